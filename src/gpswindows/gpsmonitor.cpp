#include "gpswindows/gpsmonitor.h"

#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>
#include <vector>

#include "app/appglobals.h"
#include "controls/pictures.h"
#include "gpswindows/windowgeometry.h"
#include "graphics/extras/ownerdrawn.h"
#include "helpers/codepages.h"
#include "platform/gui/statusbar.h"

namespace vdm::gpswindows {

QPointer<DTAGPSMON> gGpsMonitor;

namespace {

constexpr const char* kMonitorClassName = "DTAGPSMON";
constexpr const char* kMonitorSection = "GpsPosMonitor";
constexpr const char* kMonitorFileStem = "vdm_GpsMon";
constexpr const char* kMonitorHelpTopic = "a_gpsmonitor";
constexpr long kMonitorPrinterDevice = 1;
constexpr int kWhiteRow = 15;

struct ButtonRow {
  const char* name;
  int x;
  const char* caption;
  const char* description;
};
// Right-aligned from right to left: Close, Help, Stop, Start.
constexpr std::array<ButtonRow, 4> kButtons{{{"BUTBEENDEN", 62, "", ""},
                                             {"BUTHILFE", 124, "", ""},
                                             {"BUTSTOP", 191, "Stop", "Stop monitoring"},
                                             {"BUTSTART", 253, "Start", "Start monitoring"}}};

QString shownText(const std::string& bytes) {
  const std::u16string text = CONVANSI2UNICODE(bytes);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

DTAGPSMON::DTAGPSMON(gui::Window* owner) : GCHILDAPPWINDOW(owner) {
  if (app::gShell != nullptr)
    app::gShell->REGISTERCHILD(this, kKey, app::kChildViewer, kMonitorFileStem, app::kPrintImage);
  SetMinMaxBoxes(false, false);
  SetIcon(controls::ICOAPP_VO());
  PROFILLADEN();
  const gui::BoundingBox canvas = CanvasArea();
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    const ButtonRow& row = kButtons[i];
    auto* button = new graphics::GTRANSPUSHBUTTON(this, row.name, {canvas.Width() - row.x, kButtonMarginPx},
                                                  {kButtonWidthPx, kButtonHeightPx}, row.caption);
    button->SETSHADOW(true);
    button->SetDescription(row.description);
    button->Show();
    AELEMENTE_[i] = {button, row.x};
  }
  auto* area = new gui::MultiLineEdit(this, "MLESERIAL", {0, kStripHeightPx},
                                      {canvas.Width(), std::max(0, canvas.Height() - kStripHeightPx)});
  area->setReadOnly(true);
  area->setUndoRedoEnabled(false);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area->Show();
  OANZEIGE_ = area;
  registerCommand("BUTBEENDEN", [this] { BUTBEENDEN(); });
  registerCommand("BUTHILFE", [this] { BUTHILFE(); });
  registerCommand("BUTSTOP", [this] { BUTSTOP(); });
  registerCommand("BUTSTART", [this] { BUTSTART(); });
  gGpsMonitor = this;
  controls::watchDescriptions(*this);
  TOOLTIPNEU();
  SPRACHE();
}

void DTAGPSMON::character(unsigned char c) {
  const MonitorStream::Step step = stream_.take(c);
  if (step.kind == MonitorStream::Step::Kind::None || OANZEIGE_ == nullptr) return;
  // The line break of the display stands for the CR LF the text keeps.
  std::string text = step.text;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  if (step.kind == MonitorStream::Step::Kind::Replace) {
    OANZEIGE_->setPlainText(shownText(text));
  } else {
    QTextCursor end(OANZEIGE_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(shownText(text));
  }
  OANZEIGE_->verticalScrollBar()->setValue(OANZEIGE_->verticalScrollBar()->maximum());
}

void DTAGPSMON::BUTSTART() {
  stream_.start();
  if (OANZEIGE_ != nullptr) OANZEIGE_->clear();
}

void DTAGPSMON::BUTSTOP() { stream_.stop(); }

void DTAGPSMON::BUTBEENDEN() { EndWindow(); }

void DTAGPSMON::BUTHILFE() {
  if (app::gShell != nullptr) app::gShell->showHelp(kMonitorHelpTopic);
}

void DTAGPSMON::PAINT(graphics::GRAPHICS& graphics) {
  if (graphics.GETDEVICETYPE() == kMonitorPrinterDevice) {
    graphics.SETBACKGROUNDCOLOR(kWhiteRow);
    graphics.PAINTFRAMECANVAS();
    return;
  }
  graphics.SETBACKGROUNDCOLOR(app::gFarben[3]);
  graphics.SETGRADIENTCOLOR(app::gFarben[4]);
  graphics.PAINTSPOTCANVAS(app::gGradient, app::gGradRichtung);
}

void DTAGPSMON::EXPOSE(const gui::ExposeEvent& event) {
  GCHILDAPPWINDOW::EXPOSE(event);
  if (!IsVisible() || resizing()) return;
  layout();
}

void DTAGPSMON::layout() {
  const gui::BoundingBox canvas = CanvasArea();
  // The buttons are as wide as their captions need, so the row is placed by their widths.
  std::vector<int> design, widths;
  for (const Element& element : AELEMENTE_) {
    design.push_back(element.x);
    widths.push_back(element.control != nullptr ? element.control->width() : kButtonWidthPx);
  }
  const std::vector<int> distances = graphics::distancesFromRight(design, kButtonWidthPx, widths);
  int widest = 0;
  for (std::size_t i = 0; i < AELEMENTE_.size(); ++i) {
    const Element& element = AELEMENTE_[i];
    if (element.control == nullptr) continue;
    const gui::Point wanted{canvas.Width() - distances[i], kButtonMarginPx};
    const gui::Point now = element.control->Origin();
    if (now.x != wanted.x || now.y != wanted.y) element.control->SetOrigin(wanted);
    widest = std::max(widest, distances[i]);
  }
  // Never narrower than the four buttons need.
  const gui::Dimension outer = Size();
  const int smallest = widest + kButtonMarginPx + (outer.width - canvas.Width());
  if (outer.width < smallest) {
    SetSize({smallest, outer.height});
    return;  // the resize exposes the window again
  }
  if (OANZEIGE_ != nullptr) {
    const gui::Dimension wanted{canvas.Width(), std::max(0, canvas.Height() - kStripHeightPx)};
    const gui::Dimension now = OANZEIGE_->Size();
    if (now.width != wanted.width || now.height != wanted.height) OANZEIGE_->SetSize(wanted);
    const gui::Point origin = OANZEIGE_->Origin();
    if (origin.x != 0 || origin.y != kStripHeightPx) OANZEIGE_->SetOrigin({0, kStripHeightPx});
  }
}

void DTAGPSMON::DESTROY() {
  if (!ended_) {
    ended_ = true;
    PROFILSICHERN();
    if (gGpsMonitor == this) gGpsMonitor = nullptr;
    for (gui::Control* control : GetAllChildren()) control->Hide();
    if (app::gShell != nullptr) app::gShell->REMOVECHILD(this);
  }
  GCHILDAPPWINDOW::DESTROY();
}

void DTAGPSMON::SPRACHE() {
  std::vector<gui::Control*> children;
  const std::vector<ControlText> rows = GETSPRACHFILECONTROL(kMonitorClassName, *this, children);
  ATEXTE_ = GETSPRACHFILETEXT(kMonitorClassName);
  SetCaption(ATEXTE_[1]);
  applyControlTexts(rows, children);
  TOOLTIPNEU();
  if (IsVisible()) layout();
}

void DTAGPSMON::TOOLTIPNEU() {
  for (gui::Control* control : GetAllChildren()) {
    control->Widget()->setToolTip(app::gTooltip ? QString::fromStdString(control->Description()) : QString());
  }
}

void DTAGPSMON::PROFILLADEN() { loadGeometry(*this, kMonitorSection); }

void DTAGPSMON::PROFILSICHERN() { saveGeometry(*this, kMonitorSection); }

void openGpsMonitor() {
  gui::Window* open = app::gShell != nullptr ? app::gShell->WINGET(DTAGPSMON::kKey) : nullptr;
  if (open == nullptr) {
    (new DTAGPSMON(nullptr))->Show();
    return;
  }
  if (open->IsIconic()) open->Restore();
  app::bringToTop(*open);
}

}  // namespace vdm::gpswindows
