#include "usersystems/dlgextrapar.h"

#include <QString>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

#include "app/appglobals.h"
#include "app/printouts.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "helpers/numbers.h"
#include "helpers/sysquery.h"
#include "helpers/tokens.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/layout.h"
#include "platform/zelkor/zelkor.h"
#include "usersystems/dlgaktpar.h"

namespace vdm::usersystems {

DLGEXTRAPAR* gExtraParFenster = nullptr;

namespace {

using K = gui::ControlKind;

constexpr int kExtraParWidthDlu = 275;
constexpr int kExtraParHeightDlu = 119;
constexpr int kExtraParMinHeightPx = 250;
constexpr int kCoordinateWidth = 17;
constexpr int kNumberWidth = 17;
constexpr int kNumberDecimals = 5;

constexpr int kTextNoExtraValues = 2;

constexpr ToolDialogInfo kExtraParInfo{
    "DLGEXTRAPAR", DLGEXTRAPAR::kKey, "vdm_ExtraPar", "ExtraParamFenster", "MENUE1_3_14", "a_extraparameter", 2};

gui::DialogLayout extraParLayout() {
  gui::DialogLayout l;
  l.fontFamily = "Microsoft Sans Serif";
  l.width = kExtraParWidthDlu;
  l.height = kExtraParHeightDlu;
  auto add = [&l](K kind, std::string name, std::string caption, int x, int y, int w, int h) {
    l.items.push_back({kind, std::move(name), std::move(caption), x, y, w, h});
  };
  add(K::MultiLineEdit, "EXTRAPAR", "", 0, 0, 275, 100);
  add(K::PushButton, "BUTAKTUAL", "Aktualisieren", 0, 103, 66, 15);
  add(K::PushButton, "BUTDRUCKEN", "Parameter drucken", 69, 103, 80, 15);
  add(K::PushButton, "BUTHILFE", "Hilfe", 152, 103, 45, 15);
  add(K::PushButton, "BUTBEENDEN",
      "Fenster schlie\xC3\x9F"
      "en",
      199, 103, 76, 15);
  return l;
}

// The fixed texts of a report in one language.
struct ReportTexts {
  const char* sourceHeading;
  const char* targetHeading;
  const char* none;
  // Markers of the first and second coordinate labels, two each.
  std::array<const char*, 2> firstMarkers, secondMarkers;
  const char* sourceWithMarker;
  const char* sourceWithout;
  const char* targetWithMarker;
  const char* targetWithout;
  std::array<const char*, 8> valueTexts;
};

const ReportTexts kGerman{
    "Extra-Parameter des Quellkoordinatensystems:",
    "Extra-Parameter des Zielkoordinatensystems:",
    "F\xC3\xBCr dieses System k\xC3\xB6nnen keine Extra-Parameter berechnet werden!",
    {"L\xC3\xA4nge", "1."},
    {"Breite", "2."},
    " der Quellkoordinate",
    "-Wert der Quellkoordinate",
    " der Zielkoordinate",
    "-Wert der Zielkoordinate",
    {" L\xC3\xA4nge des geographischen Punkts an der Quellkoordinate",
     " Breite des geographischen Punkts an der Quellkoordinate", " Zentralmeridian des Quellkoordinatensystems",
     " Meridiankonvergenz an der Quellkoordinate", " L\xC3\xA4nge des geographischen Punkts an der Zielkoordinate",
     " Breite des geographischen Punkts an der Zielkoordinate", " Zentralmeridian des Zielkoordinatensystems",
     " Meridiankonvergenz an der Zielkoordinate"}};

const ReportTexts kEnglish{
    "Extra Parameters of the source Coordinate System:",
    "Extra Parameters of the target Coordinate System:",
    "For this system the calculation of Extra Parameters is not possible!",
    {"Longitude", "1st"},
    {"Latitude", "2nd"},
    " of the source coordinate",
    " value of the source coordinate",
    " of the target coordinate",
    " value of the target coordinate",
    {" Longitude of the Geographical Point at the source coordinate",
     " Latitude of the Geographical Point at the source coordinate",
     " Meridian of Origin Center of the source coordinate system", " Meridian Convergence at the source coordinate",
     " Longitude of the Geographical Point at the target coordinate",
     " Latitude of the Geographical Point at the target coordinate",
     " Meridian of Origin Center of the target coordinate system", " Meridian Convergence at the target coordinate"}};

bool hasMarker(const std::string& label, const std::array<const char*, 2>& markers) {
  return label.find(markers[0]) != std::string::npos || label.find(markers[1]) != std::string::npos;
}

// A coordinate text filled or cut to 17 characters (not bytes, so a degree sign stays whole).
std::string coordinateField(const std::string& text) {
  QString field = QString::fromStdString(text).left(kCoordinateWidth);
  field = field.leftJustified(kCoordinateWidth, QLatin1Char(' '));
  return field.toStdString();
}

std::string coordinateLine(const std::string& text, const std::string& label, bool hasMarkerText,
                           const char* withMarker, const char* without) {
  return coordinateField(text) + " " + label + (hasMarkerText ? withMarker : without) + kCrLf;
}

std::string valueLine(double value, const char* text) {
  return FORMNUMTAIL(value, kNumberWidth, kNumberDecimals) + text + kCrLf;
}

// Lines of the values of one side: geographic point, central meridian, convergence.
std::string sideValues(const std::array<double, 8>& v, std::size_t first, const ReportTexts& t) {
  std::string lines;
  if (v[first] != kNoExtraValue) {
    lines += valueLine(v[first], t.valueTexts[first]);
    lines += valueLine(v[first + 1], t.valueTexts[first + 1]);
  }
  if (v[first + 2] != kNoExtraValue) lines += valueLine(v[first + 2], t.valueTexts[first + 2]);
  if (v[first + 3] != kNoExtraValue) lines += valueLine(v[first + 3], t.valueTexts[first + 3]);
  if (lines.empty()) lines = std::string(t.none) + kCrLf;
  return lines;
}

void showError(const std::string& text) {
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(text);
}

}  // namespace

std::string extraReport(const ExtraReportInput& in, bool german) {
  const ReportTexts& t = german ? kGerman : kEnglish;
  std::string r = std::string(t.sourceHeading) + kCrLf;
  r += coordinateLine(in.sourceX, in.label1, hasMarker(in.label1, t.firstMarkers), t.sourceWithMarker, t.sourceWithout);
  if (!in.label2.empty()) {
    r += coordinateLine(in.sourceY, in.label2, hasMarker(in.label2, t.secondMarkers), t.sourceWithMarker,
                        t.sourceWithout);
  }
  r += sideValues(in.values, 0, t);
  r += kCrLf;
  r += std::string(t.targetHeading) + kCrLf;
  r += coordinateLine(in.targetX, in.label3, hasMarker(in.label3, t.firstMarkers), t.targetWithMarker, t.targetWithout);
  if (!in.label4.empty()) {
    r += coordinateLine(in.targetY, in.label4, hasMarker(in.label4, t.secondMarkers), t.targetWithMarker,
                        t.targetWithout);
  }
  r += sideValues(in.values, 4, t);
  r.resize(r.size() - 2);
  return r;
}

std::string trimmedPane(const std::string& pane, std::size_t incoming) {
  if (pane.size() + incoming <= kExtraPaneLimit) return pane;
  const std::size_t separator = pane.find(kReportSeparator, kExtraPaneTrim);
  // Without a report boundary after the first part nothing of it is worth keeping.
  if (separator == std::string::npos) return std::string();
  return pane.substr(separator + std::string(kReportSeparator).size());
}

DLGEXTRAPAR_VO::DLGEXTRAPAR_VO(gui::Window* owner) : ToolDialog(owner, kExtraParInfo) {
  const gui::DialogLayout layout = extraParLayout();
  const std::vector<gui::Control*> controls = gui::buildLayout(*this, layout);
  const QFont fixed = gui::makeFont("Courier New", 8, true);
  const QFont plain = gui::makeFont("Arial", 8, false);
  for (gui::Control* control : controls) control->SetFont(control->Name() == "EXTRAPAR" ? fixed : plain);
  EXTRAPAR = findControl<gui::MultiLineEdit>(*this, "EXTRAPAR");
  OCCBUTAKTUAL = findControl<gui::PushButton>(*this, "BUTAKTUAL");
  OCCBUTDRUCKEN = findControl<gui::PushButton>(*this, "BUTDRUCKEN");
  EXTRAPAR->setReadOnly(true);
  EXTRAPAR->setLineWrapMode(QPlainTextEdit::NoWrap);
  EXTRAPAR->setUndoRedoEnabled(false);
  SetResizable(true);
  SetCaption("");
  setObjectName("DLGEXTRAPAR_VO");
  POSTINIT();
}

DLGEXTRAPAR::DLGEXTRAPAR(gui::Window* owner) : DLGEXTRAPAR_VO(owner) {
  registerCommand("BUTAKTUAL", [this] { BUTAKTUAL(); });
  registerCommand("BUTDRUCKEN", [this] { BUTDRUCKEN(); });
  gExtraParFenster = this;
  initFrame({EXTRAPAR});
  // The laid-out size may be below the minimum, and no resize comes to say so while the placement
  // keeps it; each call mends one side, and the window is placed again with the size it keeps.
  const bool grown = keepMinimumSize(*this, kExtraParMinHeightPx, buttonRowWidth(*this));
  if (keepMinimumSize(*this, kExtraParMinHeightPx, buttonRowWidth(*this)) || grown) PROFILLADEN();
  setcalcextra(1);
  // A point already in the main window is reported at once.
  AKTUALISIEREN(true);
  if (gui::Control* help = FindControl("BUTHILFE")) help->SetFocus();
}

void DLGEXTRAPAR::BEENDEN() {
  // Off before the window leaves, so no transformation computes for a window that is gone.
  setcalcextra(0);
  ToolDialog::BEENDEN();
  if (gExtraParFenster == this) gExtraParFenster = nullptr;
}

void DLGEXTRAPAR::SPRACHE() {
  ToolDialog::SPRACHE();
  LDEUTSCH_ = gSprache == "ger";
  if (IsVisible()) AKTUALISIEREN(true);
}

DLGEXTRAPAR& DLGEXTRAPAR::AKTUALISIEREN(bool recalculate) {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return *this;
  if (recalculate) {
    if (w->ODCKOORDQX->TextValue().empty()) return *this;
    w->BERECHNENWERT();
    app::bringToTop(*this);
    return *this;
  }
  ExtraReportInput in;
  auto& v = in.values;
  if (!coordcalcextra(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7])) {
    showError(ATEXTE_[kTextNoExtraValues]);
    return *this;
  }
  in.sourceX = w->ODCKOORDQX->TextValue();
  in.sourceY = w->ODCKOORDQY->TextValue();
  in.targetX = w->ODCKOORDZX->TextValue();
  in.targetY = w->ODCKOORDZY->TextValue();
  in.label1 = w->ODCTEXT1->Caption();
  in.label2 = w->ODCTEXT2->Caption();
  in.label3 = w->ODCTEXT3->Caption();
  in.label4 = w->ODCTEXT4->Caption();
  append(extraReport(in, LDEUTSCH_));
  return *this;
}

void DLGEXTRAPAR::append(const std::string& report) {
  std::string text = pane_.empty() ? report : kReportSeparator + report;
  const std::string kept = trimmedPane(pane_, text.size());
  if (kept.size() != pane_.size()) {
    pane_ = kept;
    EXTRAPAR->SetTextValue(shownText(pane_));
    if (pane_.empty()) text = report;
  }
  // Only the new report goes in at the end; the text before stays as it is.
  pane_ += text;
  QTextCursor cursor(EXTRAPAR->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QString::fromStdString(shownText(text)));
  // The newest report stays in view from the start of its lines, where the values stand.
  cursor.movePosition(QTextCursor::StartOfBlock);
  EXTRAPAR->setTextCursor(cursor);
  EXTRAPAR->horizontalScrollBar()->setValue(0);
}

void DLGEXTRAPAR::BUTAKTUAL() { AKTUALISIEREN(true); }

void DLGEXTRAPAR::BUTDRUCKEN() { app::printTextAfterSetup(ATEXTE_[1], EXTRAPAR->TextValue()); }

void DLGEXTRAPAR::EDITFOCUSCHANGE(const gui::EditFocusEvent& event) {
  DLGEXTRAPAR_VO::EDITFOCUSCHANGE(event);
  if (event.gotFocus && event.control != nullptr) STATUSDESC(*event.control);
}

void DLGEXTRAPAR::PROFILLADEN() { loadSizedGeometry(*this); }

void DLGEXTRAPAR::PROFILSICHERN() {
  if (!storeSizedGeometry(*this) && app::gShell != nullptr) {
    gui::ErrorBox(nullptr, app::gShell->settingsFile(), gProgTitel);
  }
}

void DLGEXTRAPAR::RESIZE(const gui::ResizeEvent& event) {
  DLGEXTRAPAR_VO::RESIZE(event);
  if (keepMinimumSize(*this, kExtraParMinHeightPx, buttonRowWidth(*this))) return;
  const int cw = event.newSize.width;
  const int ch = event.newSize.height;
  const int rowTop = placeButtonRow(*this, cw, ch) + kMarginPx;
  placeFromBottom(*this, "EXTRAPAR", kMarginPx, rowTop, cw - 2 * kMarginPx, std::max(ch - rowTop - kMarginPx, 0), ch);
}

}  // namespace vdm::usersystems
