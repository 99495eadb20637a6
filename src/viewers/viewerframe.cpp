/*
 * Builds and keeps the common frame of the viewer windows. A derived constructor calls beginInit,
 * which registers with the shell and reads place and font; it then sets its file name, adds its
 * controls and calls finishInit, which wires the buttons and loads first the texts, then the file.
 * Controls and their alignments stand in two parallel lists that LAYOUT walks in order, so the
 * order of adding decides the arrangement. On closing, DESTROY writes the profile, gives up the
 * file and leaves the shell's registry, once, before the base class does its own part.
 */
#include "viewers/viewerframe.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QString>
#include <QStyle>

#include <algorithm>
#include <charconv>

#include "app/appglobals.h"
#include "controls/descriptions.h"
#include "controls/dlgmsg.h"
#include "controls/pictures.h"
#include "app/printouts.h"
#include "graphics/graphics.h"
#include "helpers/geometrytext.h"
#include "helpers/ini.h"
#include "helpers/numbers.h"
#include "helpers/placement.h"
#include "helpers/sysquery.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/help.h"
#include "platform/gui/placement_qt.h"
#include "platform/gui/statusbar.h"

namespace vdm::viewers {

namespace {

constexpr int kButtonFontPoints = 8;
constexpr const char* kButtonFace = "Arial";
constexpr int kCaptionSlackPx = 2;

// The upper limit is applied last and wins where the limits cross: bounded(500, 100, 50) gives 50.
int bounded(int value, int low, int high) { return std::min(std::max(value, low), high); }

// The shape viewers draw their picture again on the page, sharp at the printer's resolution; the
// other viewers print their screen image.
long printWayOf(const ViewerInfo& info) {
  // Held as a std::string so that == compares characters; two const char* would compare addresses.
  const std::string key = info.key;
  return key == "SHAPEQUELL" || key == "SHAPEZIEL" ? app::kPrintRedraw : app::kPrintImage;
}

}  // namespace

// Negative values are stored as 0, so a window moved past the left or lower edge leaves no minus
// sign in the text.
std::string viewGeometryText(int x, int y, int width, int height) {
  return geometryText({std::max(x, 0), std::max(y, 0), std::max(width, 0), std::max(height, 0)});
}

// An empty text gives the defaults, not checked against the monitor. Otherwise the origin is
// bounded first because the size limits depend on it: on a monitor 1920 wide, a stored x of 1900
// becomes 1870, and a width of 500 then shrinks to the 50 that remain.
ViewGeometry readViewGeometry(const std::string& stored, int monitorWidth, int monitorHeight) {
  ViewGeometry geometry;
  if (stored.empty()) return geometry;
  geometry.x = bounded(geometryValue(stored, 0), 0, monitorWidth - DTAVIEWERBASIS::kDefaultPlace);
  geometry.y = bounded(geometryValue(stored, 1), 0, monitorHeight - DTAVIEWERBASIS::kDefaultPlace);
  geometry.width = bounded(geometryValue(stored, 2), DTAVIEWERBASIS::kMinSize, monitorWidth - geometry.x);
  geometry.height = bounded(geometryValue(stored, 3), DTAVIEWERBASIS::kMinSize, monitorHeight - geometry.y);
  return geometry;
}

DTAVIEWERBASIS::DTAVIEWERBASIS(gui::Window* owner, const ViewerInfo& info) : GCHILDAPPWINDOW(owner), info_(info) {
  SetMinMaxBoxes(false, false);
  SetIcon(controls::ICOAPP_VO());
}

// Has to run before the derived constructor makes its controls, since they take their font from
// OTEXTFONT_, which PROFILLADEN sets.
void DTAVIEWERBASIS::beginInit() {
  if (app::gShell != nullptr)
    app::gShell->REGISTERCHILD(this, info_.key, app::kChildViewer, info_.fileStem, printWayOf(info_));
  PROFILLADEN();
}

// Belongs at the end of a derived constructor's body: BUTAKTUAL is pure in this class, and the
// derived one needs its controls made and CFILENAME_ set.
void DTAVIEWERBASIS::finishInit() {
  for (const char* name : {"BUTFONT", "BUTAKTUAL", "BUTBEENDEN", "BUTHILFE", "BUTDRUCKEN"}) {
    // A viewer registers commands just for the buttons it has; the dBase viewers, for instance,
    // add no BUTDRUCKEN.
    if (FindControl(name) == nullptr) continue;
    // The handler runs long after this loop, so it captures a string of its own.
    const std::string command = name;
    registerCommand(command, [this, command] {
      if (command == "BUTFONT") BUTFONT();
      if (command == "BUTAKTUAL") BUTAKTUAL();
      if (command == "BUTBEENDEN") BUTBEENDEN();
      if (command == "BUTHILFE") BUTHILFE();
      if (command == "BUTDRUCKEN") BUTDRUCKEN();
    });
  }
  controls::watchDescriptions(*this);
  // The texts come before the file, because a load that fails shows one of them.
  SPRACHE();
  TOOLTIPNEU();
  BUTAKTUAL();
}

// Lists a control a second time without creating it. LAYOUT then counts its width twice and leaves
// it at the later place, while the earlier place stays empty.
void DTAVIEWERBASIS::addAgain(gui::Control* control, Align align, WidthMode mode) {
  ACONTROLS_.push_back(control);
  ALAYOUT_.emplace_back(align, mode);
}

// Hidden, but still counted by LAYOUT: its neighbours stand 5 + 12 + 5 = 22 pixels apart instead
// of 5.
gui::FixedText* DTAVIEWERBASIS::addSpacer(const std::string& name) {
  auto* spacer =
      addControl<gui::FixedText>(Align::Left, WidthMode::Fixed, name, gui::Point{0, 2}, gui::Dimension{12, 20});
  spacer->Hide();
  return spacer;
}

void DTAVIEWERBASIS::setButtonFont(gui::Control& control) {
  QFont font(QString::fromLatin1(kButtonFace));
  font.setPointSize(kButtonFontPoints);
  control.SetFont(font);
}

// New captions have new widths, so the row is laid out again at the end; the tooltips are copied
// from the controls' descriptions and have to be renewed as well.
void DTAVIEWERBASIS::SPRACHE() {
  std::vector<gui::Control*> children;
  const std::vector<ControlText> rows = GETSPRACHFILECONTROL(info_.className, *this, children);
  ATEXTE_ = GETSPRACHFILETEXT(info_.className);
  SetCaption(ATEXTE_[1]);
  applyControlTexts(rows, children);
  TOOLTIPNEU();
  LAYOUT();
}

void DTAVIEWERBASIS::TOOLTIPNEU() {
  for (gui::Control* control : GetAllChildren()) {
    control->Widget()->setToolTip(app::gTooltip ? QString::fromStdString(control->Description()) : QString());
  }
}

void DTAVIEWERBASIS::FARBENNEU() { PAINTNEW(); }

// Layout waits while the window is being dragged or is hidden; a later expose event catches up.
void DTAVIEWERBASIS::EXPOSE(const gui::ExposeEvent& event) {
  GCHILDAPPWINDOW::EXPOSE(event);
  if (!IsVisible() || dragWatch().dragging()) return;
  LAYOUT();
}

void DTAVIEWERBASIS::LAYOUT() {
  // Moving the controls exposes the window again; that pass finds everything in place.
  if (laying_ || ACONTROLS_.empty()) return;
  laying_ = true;
  const gui::BoundingBox area = CanvasArea();
  const int clientWidth = area.right - area.left;
  const int clientHeight = area.top - area.bottom;
  std::optional<int> left;
  std::optional<int> right;
  int rowTop = 0;
  // Each row control adds its width and one gap, so one gap is taken off in advance: two buttons
  // of 60 need 1 + 65 + 65 = 131, which is 3 + 60 + 5 + 60 + 3.
  int needed = 2 * kMargin - kGap;
  for (std::size_t i = 0; i < ACONTROLS_.size(); ++i) {
    gui::Control& control = *ACONTROLS_[i];
    const auto [align, mode] = ALAYOUT_[i];
    // Takes what the row leaves, so it must be added after the row's controls; before them rowTop
    // would still be 0. With a row 20 high, rowTop is 4 + 20 + 5 = 29.
    if (align == Align::Fill) {
      // A new size keeps the top edge, so the size comes before the origin.
      control.SetSize({clientWidth, std::max(clientHeight - rowTop + 1, 0)});
      control.SetOrigin({0, rowTop});
      continue;
    }
    gui::Dimension size = control.Size();
    if (mode != WidthMode::Fixed) {
      // Measured in the row's font: the control's own may have shrunk to the width it had before.
      QFont font(QString::fromLatin1(kButtonFace));
      font.setPointSize(kButtonFontPoints);
      const QString caption = QString::fromStdString(control.Caption()).remove(QLatin1Char('&'));
      size.width = QFontMetrics(font).horizontalAdvance(caption) + kCaptionSlackPx;
      // Room for the check mark and its spacing: a caption measuring 30 with an indicator of 13
      // gives 30 + 2 + 13 + 4 = 49.
      if (mode == WidthMode::CaptionAndMark) {
        size.width += QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth) + 2 * 2;
      }
      control.SetSize(size);
    }
    int x = 0;
    if (align == Align::Left) {
      // Uses the width of the entry just before, so the left controls have to be added in one run,
      // with no right one between them.
      x = left ? *left + ACONTROLS_[i - 1]->Size().width + kGap : kMargin;
      left = x;
    } else {
      // Right controls go from the edge inwards; the first one added stands outermost.
      x = right ? *right - (size.width + kGap) : clientWidth - kMargin - size.width;
      right = x;
    }
    control.SetOrigin({x, kRowY});
    rowTop = std::max(rowTop, kRowY + size.height + kGap);
    needed += size.width + kGap;
  }
  const gui::Dimension window = Size();
  // The width outside the client area is added, as Size() measures the whole window.
  const int neededWidth = needed + (window.width - clientWidth);
  if (neededWidth > window.width || window.height < kMinHeight) {
    // A new size keeps the upper edge, but the origin counts from the lower one: the window grows
    // upward and to the right from where it stands and stays inside its area, the bottom row with it.
    const gui::Point origin = Origin();
    FENAUFFENPOSITIONIEREN(*this, origin.x, origin.y, std::max(neededWidth, window.width),
                           std::max(kMinHeight, window.height));
  }
  laying_ = false;
}

// Without a shell there is no settings file, and the default place and the viewer's own default
// font apply. CTEXTFONT_ is the text form of OTEXTFONT_ and is what gets saved, so both must
// change together.
void DTAVIEWERBASIS::PROFILLADEN() {
  const std::string ini = app::gShell != nullptr ? app::gShell->settingsFile() : std::string();
  const std::string stored = ini.empty() ? std::string() : GETINISTRING(info_.section, "Ansicht", ini);
  const int monitorWidth = static_cast<int>(graphics::GETMONITORWIDTH());
  const int monitorHeight = static_cast<int>(graphics::GETMONITORHEIGHT());
  const ViewGeometry place = readViewGeometry(stored, monitorWidth, monitorHeight);
  FENAUFFENPOSITIONIEREN(*this, place.x, place.y, place.width, place.height);
  const std::string font = ini.empty() ? std::string() : GETINISTRING(info_.section, "TextFont", ini);
  if (font.empty()) {
    OTEXTFONT_ = FONT::fromPointSize(info_.fontFace, info_.fontPoints);
    CTEXTFONT_ = FONTTOSTRING(OTEXTFONT_);
  } else {
    CTEXTFONT_ = font;
    OTEXTFONT_ = STRINGTOFONT(font);
  }
}

void DTAVIEWERBASIS::PROFILSICHERN() {
  if (app::gShell == nullptr) return;
  const std::string ini = app::gShell->settingsFile();
  bool written = true;
  // A minimized window has no useful place to store; the geometry saved earlier stays, and just
  // the font is written.
  if (!IsIconic()) {
    const gui::Point origin = Origin();
    const gui::Dimension size = Size();
    written =
        WRITEINISTRING(info_.section, "Ansicht", viewGeometryText(origin.x, origin.y, size.width, size.height), ini);
  }
  // The write stands before && so that it runs even when the geometry could not be written; one
  // message then covers both.
  written = WRITEINISTRING(info_.section, "TextFont", CTEXTFONT_, ini) && written;
  if (!written) gui::ErrorBox(nullptr, app::gShell->texts()[app::kShellTextSettingsNotSaved] + "\n" + ini, gProgTitel);
}

// Leaves both font members untouched when the dialog is cancelled or yields no font. The new font
// reaches the settings file when the profile is next saved.
void DTAVIEWERBASIS::BUTFONT() {
  DLGFONTSEL dialog(this, CTEXTFONT_);
  dialog.TRUETYPEFONTS();
  if (!dialog.SHOW() || dialog.FONTNAME().empty()) return;
  const std::optional<FONT> chosen = dialog.FONT();
  if (!chosen) return;
  OTEXTFONT_ = *chosen;
  CTEXTFONT_ = dialog.FONTTOSTRING();
  if (gui::Control* filling = fillingControl()) filling->SetFont(OTEXTFONT_.toQFont());
}

void DTAVIEWERBASIS::BUTHILFE() {
  if (app::gShell != nullptr) app::gShell->showHelp(info_.helpTopic);
}

void DTAVIEWERBASIS::BUTDRUCKEN() { app::printTextAfterSetup(ATEXTE_[1], printedText()); }

void DTAVIEWERBASIS::PAINT(graphics::GRAPHICS& graphics) {
  if (IsIconic() || !IsVisible()) return;
  graphics.SETBACKGROUNDCOLOR(app::gFarben[3]);
  graphics.SETGRADIENTCOLOR(app::gFarben[4]);
  graphics.PAINTSPOTCANVAS(app::gGradient, app::gGradRichtung);
}

void DTAVIEWERBASIS::error(int text) const {
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(ATEXTE_[text]);
}

void DTAVIEWERBASIS::hint(int text) const {
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGHINWEIS(ATEXTE_[text]);
}

void DTAVIEWERBASIS::BUTBEENDEN() { EndWindow(); }

// ended_ lets a repeated call pass straight to the base class. The profile is saved first, while
// the window still has its place and size.
void DTAVIEWERBASIS::DESTROY() {
  if (!ended_) {
    ended_ = true;
    PROFILSICHERN();
    releaseFile();
    if (app::gShell != nullptr) app::gShell->REMOVECHILD(this);
    // With the list empty, LAYOUT returns at once should the closing window be exposed again.
    ACONTROLS_.clear();
    ALAYOUT_.clear();
  }
  GCHILDAPPWINDOW::DESTROY();
}

}  // namespace vdm::viewers
