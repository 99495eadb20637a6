/*
 * Shows the parameters of the systems chosen in the main window in two read-only panes: coordinate
 * systems on the left, ellipsoids and reference systems on the right. A refresh reads the
 * selection from the main window's combo boxes, compares it with the remembered one, and only on a
 * difference asks Zelkor for new texts. Language, the two check boxes and the refresh button reach
 * the same refresh by spoiling that comparison or forcing it. The rest places the controls on each
 * resize, counted from the bottom edge, and keeps geometry and options in the settings file; the
 * sizing helpers take any tool window with the same button names.
 */
#include "usersystems/dlgaktpar.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "app/appglobals.h"
#include "app/printouts.h"
#include "app/winshell.h"
#include "graphics/extras/ownerdrawn.h"
#include "controls/dlgmsg.h"
#include "controls/pictures.h"
#include "helpers/geometrytext.h"
#include "helpers/ini.h"
#include "helpers/placement.h"
#include "helpers/tokens.h"
#include "helpers/sysquery.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/layout.h"
#include "platform/gui/placement_qt.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::usersystems {

namespace {

using K = gui::ControlKind;

constexpr int kAktParWidthDlu = 343;
constexpr int kAktParHeightDlu = 270;
// In pixels, unlike the two sizes above, which are dialog units: this one is compared with the
// real window.
constexpr int kAktParMinHeightPx = 400;
// Lower bound for a stored width and height, so that a damaged or tiny entry cannot open a window
// too small to handle.
constexpr int kStoredMinPx = 200;

// The user-defined systems: coordinate systems 1 and 2, and the user reference system.
constexpr int kUserSystem1 = 1000;
constexpr int kUserSystem2 = 1100;
constexpr int kUserReference = 1000;

// These are positions in the numbered texts of the window, shown in place of a description that
// Zelkor refuses.
constexpr int kTextNoSourceSystem = 3;
constexpr int kTextNoTargetSystem = 4;
constexpr int kTextNoEllipsoids = 5;
constexpr int kTextNoReferences = 6;

constexpr ToolDialogInfo kAktParInfo{
    "DLGAKTPAR", DLGAKTPAR::kKey, "vdm_SysPar", "AktuellParamFenster", "MENUE1_3_2", "a_systempara", 2};

// The order of the items matters: the constructor pairs the built controls with them by position.
gui::DialogLayout aktParLayout() {
  gui::DialogLayout l;
  l.fontFamily = "MS Sans Serif";
  l.width = kAktParWidthDlu;
  l.height = kAktParHeightDlu;
  auto add = [&l](K kind, std::string name, std::string caption, int x, int y, int w, int h) {
    l.items.push_back({kind, std::move(name), std::move(caption), x, y, w, h});
  };
  add(K::MultiLineEdit, "AKTPAR1", "", 0, 0, 170, 224);
  add(K::MultiLineEdit, "AKTPAR2", "", 170, 0, 171, 224);
  add(K::PushButton, "BUTVORRUECK", "?", 0, 226, 12, 11);
  // The caption is split after \xBC because the following c is a hexadecimal digit and would be
  // read as part of the escape. The close button's caption is split before "en" for the same
  // reason.
  add(K::CheckBox, "CHECKVORRUECK",
      "Helmert Vorw\xC3\xA4rts-/R\xC3\xBC"
      "ckw\xC3\xA4rts-Transformationsparameter",
      13, 228, 328, 8);
  add(K::PushButton, "BUTZELKOR", "?", 0, 238, 12, 11);
  add(K::CheckBox, "CHECKZELKOR", "Zelkor-Nummern der Koordinaten- und Bezugssysteme zeigen", 13, 241, 328, 7);
  add(K::PushButton, "BUTAKTUAL", "Aktualisieren", 0, 253, 66, 15);
  add(K::PushButton, "BUTDRUCKEN", "Parameter drucken", 130, 253, 80, 15);
  add(K::PushButton, "BUTHILFE", "Hilfe", 216, 253, 45, 15);
  add(K::PushButton, "BUTBEENDEN",
      "Fenster schlie\xC3\x9F"
      "en",
      264, 253, 76, 15);
  return l;
}

// A system number as the texts show it: at most four places, no blanks.
std::string numberText(int number) { return std::to_string(number); }

// Without a main window the selection keeps its default values.
ParameterSelection currentSelection() {
  ParameterSelection s;
  const mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return s;
  s.sourceSystem = mainwindow::DTAKOORDTRANS::comboValue(w->ODCCOMKOORDQ);
  s.targetSystem = mainwindow::DTAKOORDTRANS::comboValue(w->ODCCOMKOORDZ);
  s.sourceRef = mainwindow::DTAKOORDTRANS::comboValue(w->ODCCOMBEZQ);
  s.targetRef = mainwindow::DTAKOORDTRANS::comboValue(w->ODCCOMBEZZ);
  return s;
}

bool isUserSystem(int system) { return system == kUserSystem1 || system == kUserSystem2; }

}  // namespace

std::string shownText(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops only a carriage return that stands directly before a line feed: "A\r\nB" becomes
    // "A\nB", while a single one stays in the text.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    shown += text[i];
  }
  return shown;
}

// Works only on its arguments and Zelkor, with no access to the window. Each part falls back to
// its own missing text, so one refused system does not suppress the others.
ParameterPanes describeSelection(const ParameterSelection& s, bool german, bool zelkorNumbers, bool bothDirections,
                                 const NumberedTexts& texts) {
  ParameterPanes panes;
  // The heading and the number appear only with a description; the missing text stands alone.
  auto systemPart = [&](int system, const char* germanHeading, const char* englishHeading, int missing) {
    std::string description;
    if (getcoordsys(system, description)) {
      panes.left += std::string(german ? germanHeading : englishHeading) + kCrLf;
      if (zelkorNumbers) panes.left += "Zelkor " + numberText(system) + kCrLf;
      panes.left += description + kCrLf;
    } else {
      panes.left += texts[missing] + kCrLf;
    }
  };
  systemPart(s.sourceSystem, "Quellkoordinatensystem:", "Source Coordinate System:", kTextNoSourceSystem);
  panes.left += kCrLf;
  systemPart(s.targetSystem, "Zielkoordinatensystem:", "Target Coordinate System:", kTextNoTargetSystem);

  std::string description;
  if (getellsys(s.sourceRef, s.targetRef, s.sourceSystem, s.targetSystem, description)) {
    panes.right += description + kCrLf;
  } else {
    panes.right += texts[kTextNoEllipsoids] + kCrLf;
  }
  panes.right += kCrLf;
  // The string has just held the ellipsoid text and is reused, so it is emptied before the next
  // query.
  description.clear();
  if (getrefsys(s.sourceRef, s.targetRef, s.sourceSystem, s.targetSystem, description, bothDirections)) {
    panes.right += std::string(german ? "Geod\xC3\xA4tische Bezugssysteme:" : "Geodetic Reference Systems:") + kCrLf;
    if (zelkorNumbers) {
      panes.right += "Zelkor " + numberText(s.sourceRef) + " / " + numberText(s.targetRef) + kCrLf;
    }
    panes.right += description;
  } else {
    panes.right += texts[kTextNoReferences];
  }
  return panes;
}

// Corrects at most one dimension per call, height first, and returns true if it did. The caller
// then stops and leaves the layout to the resize that follows. With minima of 400, a window of 300
// by 350 becomes 300 by 400 and in the next round 400 by 400.
bool keepMinimumSize(gui::Window& window, int minimumHeight, int minimumWidth) {
  const gui::Dimension size = window.Size();
  if (size.height < minimumHeight) {
    window.SetSize({size.width, minimumHeight});
    // A window that grew above the top of the screen comes down to it.
    QWidget* top = window.TopWidget();
    if (top != nullptr && top->isWindow()) {
      const QScreen* screen = top->screen() != nullptr ? top->screen() : QGuiApplication::primaryScreen();
      // Measured with the frame, since move() also places the frame of a top-level window;
      // otherwise the title bar could stay above the edge.
      if (screen != nullptr && top->frameGeometry().top() < screen->geometry().top()) {
        top->move(top->frameGeometry().left(), screen->geometry().top());
      }
    }
    return true;
  }
  if (size.width < minimumWidth) {
    window.SetSize({minimumWidth, size.height});
    return true;
  }
  return false;
}

// The members are looked up by name after the layout is built, and only then can the panes be made
// read-only. Without wrapping, each parameter line stays whole and is scrolled sideways.
DLGAKTPAR_VO::DLGAKTPAR_VO(gui::Window* owner) : ToolDialog(owner, kAktParInfo) {
  const gui::DialogLayout layout = aktParLayout();
  const std::vector<gui::Control*> controls =
      gui::buildLayout(*this, layout, graphics::formPushButtons({{"BUTVORRUECK", 2}, {"BUTZELKOR", 2}}));
  const QFont bold = gui::makeFont("Arial", 8, true);
  const QFont plain = gui::makeFont("Arial", 8, false);
  // Index i means the same control in both lists, because buildLayout is given this very layout.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const std::string& name = layout.items[i].name;
    const bool isBold = name == "AKTPAR1" || name == "AKTPAR2" || name == "BUTVORRUECK" || name == "BUTZELKOR";
    controls[i]->SetFont(isBold ? bold : plain);
  }
  AKTPAR1 = findControl<gui::MultiLineEdit>(*this, "AKTPAR1");
  AKTPAR2 = findControl<gui::MultiLineEdit>(*this, "AKTPAR2");
  OCCBUTVORRUECK = findControl<gui::PushButton>(*this, "BUTVORRUECK");
  CHECKVORRUECK = findControl<gui::CheckBox>(*this, "CHECKVORRUECK");
  OCCBUTZELKOR = findControl<gui::PushButton>(*this, "BUTZELKOR");
  CHECKZELKOR = findControl<gui::CheckBox>(*this, "CHECKZELKOR");
  OCCBUTAKTUAL = findControl<gui::PushButton>(*this, "BUTAKTUAL");
  OCCBUTDRUCKEN = findControl<gui::PushButton>(*this, "BUTDRUCKEN");
  for (gui::MultiLineEdit* pane : {AKTPAR1, AKTPAR2}) {
    pane->setReadOnly(true);
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  }
  SetResizable(true);
  SetCaption("");
  setObjectName("DLGAKTPAR_VO");
  POSTINIT();
}

DLGAKTPAR::DLGAKTPAR(gui::Window* owner) : DLGAKTPAR_VO(owner) {
  // The commands are registered before the frame is initialised, so they are in place as soon as
  // the window can be used.
  registerCommand("BUTAKTUAL", [this] { BUTAKTUAL(); });
  registerCommand("BUTDRUCKEN", [this] { BUTDRUCKEN(); });
  registerCommand("BUTVORRUECK", [this] { BUTVORRUECK(); });
  registerCommand("BUTZELKOR", [this] { BUTZELKOR(); });
  // The language step describes the selection for the first time.
  initFrame({AKTPAR1, AKTPAR2});
  // Does work only if the selection has changed since the language step or contains a user system;
  // otherwise the comparison ends it at once.
  AKTUALISIEREN();
  if (gui::Control* help = FindControl("BUTHILFE")) help->SetFocus();
}

void DLGAKTPAR::SPRACHE() {
  ToolDialog::SPRACHE();
  LDEUTSCH_ = gSprache == "ger";
  // The numbers of the selection are the same in both languages, so the comparison alone would
  // keep the old texts.
  LNEUBERECHNEN_ = true;
  AKTUALISIEREN();
}

// Cheap to call often: with an unchanged selection it returns before Zelkor is asked. The chosen
// NTv2 file is compared separately, as it is not part of the selection.
DLGAKTPAR& DLGAKTPAR::AKTUALISIEREN(bool force) {
  const ParameterSelection s = currentSelection();
  const std::string ntv2 =
      mainwindow::gKoordTrans != nullptr ? mainwindow::gKoordTrans->ntv2Choice().file : std::string();
  // The user systems can change without a change of number; a target user reference alone follows
  // the source one.
  const bool changed = s.sourceSystem != merk_.sourceSystem || s.targetSystem != merk_.targetSystem ||
                       s.sourceRef != merk_.sourceRef || s.targetRef != merk_.targetRef ||
                       s.sourceRef == kUserReference || isUserSystem(s.sourceSystem) || isUserSystem(s.targetSystem) ||
                       ntv2 != CMERKNTV2_ || LNEUBERECHNEN_ || force;
  if (!changed) return *this;
  const ParameterPanes panes = describeSelection(s, LDEUTSCH_, LZELKORNR_, LVORRUECK_, ATEXTE_);
  ++descriptions_;
  // The state is remembered only now, after the description, and the request for a rebuild is
  // withdrawn with it.
  merk_ = s;
  LNEUBERECHNEN_ = false;
  CMERKNTV2_ = ntv2;
  AKTPAR1->SetTextValue(shownText(panes.left));
  AKTPAR2->SetTextValue(shownText(panes.right));
  return *this;
}

void DLGAKTPAR::BUTTONCLICK(const gui::ControlEvent& event) {
  DLGAKTPAR_VO::BUTTONCLICK(event);
  // An event that leaves the box as the option already is changes nothing. Otherwise the
  // remembered source system is set to 0, which differs from any real number, because the options
  // themselves are not part of the comparison.
  auto follow = [this](const gui::CheckBox* box, bool& option) {
    if (box->Checked() == option) return;
    option = box->Checked();
    merk_.sourceSystem = 0;
    AKTUALISIEREN();
  };
  if (event.name == "CHECKZELKOR") {
    follow(CHECKZELKOR, LZELKORNR_);
  } else if (event.name == "CHECKVORRUECK") {
    follow(CHECKVORRUECK, LVORRUECK_);
  }
}

void DLGAKTPAR::EDITFOCUSCHANGE(const gui::EditFocusEvent& event) {
  DLGAKTPAR_VO::EDITFOCUSCHANGE(event);
  if (event.gotFocus && event.control != nullptr) STATUSDESC(*event.control);
}

void DLGAKTPAR::BUTAKTUAL() { AKTUALISIEREN(true); }

void DLGAKTPAR::BUTDRUCKEN() {
  // Prints what the panes show at this moment, left before right, without asking Zelkor again.
  app::printTextAfterSetup(ATEXTE_[1], AKTPAR1->TextValue() + "\n" + AKTPAR2->TextValue());
}

void DLGAKTPAR::BUTVORRUECK() {
  if (app::gShell != nullptr) app::gShell->showHelp("a_helmertvorrueck");
}

void DLGAKTPAR::BUTZELKOR() {
  if (app::gShell != nullptr) app::gShell->showHelp("a_zelkor");
}

void DLGAKTPAR::PROFILLADEN() {
  if (app::gShell == nullptr) return;
  loadSizedGeometry(*this);
  const std::string file = app::gShell->settingsFile();
  // The option is set before its box is ticked, so a click event raised by the ticking finds both
  // equal and triggers nothing. Any entry other than T counts as off.
  LZELKORNR_ = GETINISTRING(info().section, "ZelkorNr", file) == "T";
  if (LZELKORNR_) CHECKZELKOR->SetChecked(true);
  LVORRUECK_ = GETINISTRING(info().section, "VorRueck", file) == "T";
  if (LVORRUECK_) CHECKVORRUECK->SetChecked(true);
}

void DLGAKTPAR::PROFILSICHERN() {
  if (app::gShell == nullptr) return;
  const std::string file = app::gShell->settingsFile();
  // In the two steps below the write stands before the && so that it is carried out even when an
  // earlier one has failed; the other way round, one failure would skip the rest. The error is
  // reported once at the end.
  bool written = storeSizedGeometry(*this);
  // The options are kept also while the window is minimised.
  written = WRITEINISTRING(info().section, "ZelkorNr", LZELKORNR_ ? "T" : "F", file) && written;
  written = WRITEINISTRING(info().section, "VorRueck", LVORRUECK_ ? "T" : "F", file) && written;
  if (!written) gui::ErrorBox(nullptr, file, gProgTitel);
}

void DLGAKTPAR::RESIZE(const gui::ResizeEvent& event) {
  DLGAKTPAR_VO::RESIZE(event);
  // After a correction the sizes in this event are outdated, so the layout waits for the next one.
  if (keepMinimumSize(*this, kAktParMinHeightPx, buttonRowWidth(*this))) return;
  const int cw = event.newSize.width;
  const int ch = event.newSize.height;
  auto sizeOf = [this](const char* name) {
    const gui::Control* c = FindControl(name);
    return c == nullptr ? gui::Dimension{0, 0} : c->Size();
  };
  const int closeHeight = placeButtonRow(*this, cw, ch);
  const gui::Dimension zelkorButton = sizeOf("BUTZELKOR");
  const gui::Dimension zelkorBox = sizeOf("CHECKZELKOR");
  const gui::Dimension bothButton = sizeOf("BUTVORRUECK");
  const gui::Dimension bothBox = sizeOf("CHECKVORRUECK");
  // The box starts 8 pixels after the button, which leaves 3 pixels free at the right edge.
  const int boxWidth = cw - zelkorButton.width - 11;
  // The y values count upwards from the lower edge of the canvas. With a button row 25 high, y1 is
  // 33; a box of 14 and a button of 20 then give y2 = 33 + 20 = 53 and the panes start at 53 + 14
  // + 5 = 72.
  const int y1 = closeHeight + 8;
  placeFromBottom(*this, "BUTZELKOR", kMarginPx, y1 - 1, zelkorButton.width, zelkorButton.height, ch);
  placeFromBottom(*this, "CHECKZELKOR", zelkorButton.width + 8, y1, boxWidth, zelkorBox.height, ch);
  // The second row stands at least a button's height above the first: the check box's height and
  // a gap of 5 alone would leave the lower "?" button's top row under the upper one's bottom row.
  const int y2 = y1 + std::max(zelkorBox.height + 5, zelkorButton.height);
  placeFromBottom(*this, "BUTVORRUECK", kMarginPx, y2 - 1, bothButton.width, bothButton.height, ch);
  placeFromBottom(*this, "CHECKVORRUECK", bothButton.width + 8, y2, boxWidth, bothBox.height, ch);
  const int y3 = y2 + bothBox.height + 5;
  // For a canvas 600 wide each pane gets 296, and the right one starts at 301 and ends at 597.
  const int paneWidth = cw / 2 - 4;
  // A very low canvas would give a negative height, so it stops at 0.
  const int paneHeight = std::max(ch - y3 - kMarginPx, 0);
  placeFromBottom(*this, "AKTPAR1", kMarginPx, y3, paneWidth, paneHeight, ch);
  placeFromBottom(*this, "AKTPAR2", cw / 2 + 1, y3, paneWidth, paneHeight, ch);
}

// Without a stored entry only the position is given and the size stays with the window. The fields
// are x, y, width and height, in the order storeSizedGeometry writes them; negative positions are
// raised to 0.
void loadSizedGeometry(ToolDialog& window) {
  if (app::gShell == nullptr) return;
  const std::string stored = GETINISTRING(window.info().section, "Ansicht", app::gShell->settingsFile());
  if (stored.empty()) {
    FENAUFFENPOSITIONIEREN(window, 50, 50);
    return;
  }
  FENAUFFENPOSITIONIEREN(window, std::max(geometryValue(stored, 0), 0), std::max(geometryValue(stored, 1), 0),
                         std::max(geometryValue(stored, 2), kStoredMinPx),
                         std::max(geometryValue(stored, 3), kStoredMinPx));
}

bool storeSizedGeometry(ToolDialog& window) {
  // Having nothing to store counts as success, so the caller shows no error. The geometry of a
  // minimised window is not written, and the last stored one stays.
  if (app::gShell == nullptr || window.IsIconic()) return true;
  const gui::Point origin = window.Origin();
  const gui::Dimension size = window.Size();
  return WRITEINISTRING(window.info().section, "Ansicht", geometryText({origin.x, origin.y, size.width, size.height}),
                        app::gShell->settingsFile());
}

// Width of the whole window, not of the canvas: the frame's share, one margin at the left, then
// each button with a margin after it. It serves as the minimum width in RESIZE, so the four
// buttons never overlap.
int buttonRowWidth(const gui::Window& window) {
  int width = window.Size().width - window.CanvasArea().Width() + kMarginPx;
  for (const char* name : {"BUTAKTUAL", "BUTDRUCKEN", "BUTHILFE", "BUTBEENDEN"}) {
    if (const gui::Control* c = window.FindControl(name)) width += c->Size().width + kMarginPx;
  }
  return width;
}

// Turns a distance from the bottom into Qt's coordinates, which grow downwards from the top. On a
// canvas 400 high, a control 20 high at yUp 33 gets its top at 347. An absent control is skipped.
void placeFromBottom(gui::Window& window, const char* name, int x, int yUp, int width, int height, int canvasHeight) {
  if (gui::Control* c = window.FindControl(name))
    c->Widget()->setGeometry(x, canvasHeight - yUp - height, width, height);
}

// Three buttons are set from the right edge inwards, close first, then help and print; refresh
// stands alone at the left. The height of the close button is returned, so the caller can stack
// its own rows above.
int placeButtonRow(gui::Window& window, int canvasWidth, int canvasHeight) {
  auto sizeOf = [&window](const char* name) {
    const gui::Control* c = window.FindControl(name);
    return c == nullptr ? gui::Dimension{0, 0} : c->Size();
  };
  const gui::Dimension close = sizeOf("BUTBEENDEN");
  const gui::Dimension help = sizeOf("BUTHILFE");
  const gui::Dimension print = sizeOf("BUTDRUCKEN");
  const gui::Dimension refresh = sizeOf("BUTAKTUAL");
  int right = canvasWidth - kMarginPx;
  for (const auto& [name, size] :
       {std::pair{"BUTBEENDEN", close}, std::pair{"BUTHILFE", help}, std::pair{"BUTDRUCKEN", print}}) {
    placeFromBottom(window, name, right - size.width, kMarginPx, size.width, size.height, canvasHeight);
    right -= size.width + kMarginPx;
  }
  placeFromBottom(window, "BUTAKTUAL", kMarginPx, kMarginPx, refresh.width, refresh.height, canvasHeight);
  return close.height;
}

}  // namespace vdm::usersystems
