#include "fractalwindow/fractalwindow.h"

#include <QFont>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "app/appglobals.h"
#include "controls/pictures.h"
#include "graphics/colortable.h"
#include "graphics/extras/ownerdrawn.h"
#include "graphics/fractal.h"
#include "helpers/geometrytext.h"
#include "helpers/ini.h"
#include "helpers/numbers.h"
#include "helpers/placement.h"
#include "helpers/sysquery.h"
#include "platform/gui/app.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/placement_qt.h"
#include "platform/gui/statusbar.h"

namespace vdm::fractalwindow {

namespace {

constexpr const char* kClassName = "DTAFRAKTALE";
constexpr const char* kFileStemPrefix = "vdm_Fraktal_";
constexpr const char* kSection = "FraktalFenster";
constexpr const char* kGeometryKey = "Ansicht";
constexpr int kCloseButtonWidthPx = 65;
constexpr int kCloseButtonHeightPx = 20;
constexpr int kButtonFontPoints = 9;
// The shell's text that names a settings file it could not write.
constexpr graphics::ColorRow kFractalColour = {64, 128, 192};

// The highest colour number the pictures may use: the table with the fractal windows' own colour.
// Only the first window adds that row, so opening windows again and again does not grow the table.
long fractalColourCount(graphics::GRAPHICS& engine) {
  const auto& table = graphics::gColorArray;
  if (std::find(table.begin(), table.end(), kFractalColour) == table.end()) {
    return engine.SETCOLORCODE(kFractalColour[0], kFractalColour[1], kFractalColour[2]);
  }
  return static_cast<long>(table.size());
}

std::string decimal(long value) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  return ec == std::errc() ? std::string(digits, end) : std::string();
}

// The time-seeded shared generator, as every picture of the runtime draws from it.
double timeSeededUniform() { return graphics::sharedRandomUniform(); }

void seedSharedRandom() {
  const long seconds = QTime::currentTime().msecsSinceStartOfDay() / 1000;
  graphics::sharedRandom().seed(static_cast<std::mt19937::result_type>(seconds));
}

std::string keyOf(int number) { return kFractalKeyPrefix + decimal(number); }

}  // namespace

DTAFRAKTALE::DTAFRAKTALE(gui::Window* owner, int number)
    : GCHILDAPPWINDOW(owner), WFENSTERNR_(number), programme_(fractalColourCount(graphics())) {
  if (app::gShell != nullptr) {
    app::gShell->REGISTERCHILD(this, keyOf(number), app::kChildFractal, kFileStemPrefix + decimal(number),
                               app::kPrintRedraw);
  }
  SetIcon(controls::ICOAPP_VO());
  PROFILLADEN();
  QFont bold = Font();
  bold.setPointSize(kButtonFontPoints);
  bold.setBold(true);
  const int canvasWidth = CanvasArea().Width();
  auto* close =
      new graphics::GTRANSPUSHBUTTON(this, "BUTBEENDEN", {canvasWidth - kCloseButtonDistancePx, kCloseButtonMarginPx},
                                     {kCloseButtonWidthPx, kCloseButtonHeightPx});
  close->SETSHADOW(true);
  closeButton_ = close;
  closeButton_->SetFont(bold);
  closeButton_->show();
  registerCommand("BUTBEENDEN", [this] { BUTBEENDEN(); });
  controls::watchDescriptions(*this);
  TOOLTIPNEU();
  SPRACHE();
}

void DTAFRAKTALE::PAINT(graphics::GRAPHICS& graphics) {
  if (&graphics != OGRAPHICS_.get()) {
    printCurrent(graphics);
    return;
  }
  const long width = graphics.GETDEVICEWIDTH();
  const long height = graphics.GETDEVICEHEIGHT();
  SETTIMER(0);
  UniformSource uniform = randomSource_;
  if (!uniform) {
    seedSharedRandom();
    uniform = timeSeededUniform;
  }
  const FractalPicture picture = programme_.next(width, height, uniform);
  if (!picture.redraw) {
    graphics.SETBACKGROUNDCOLOR(picture.background);
    graphics.SETLINECOLOR(picture.line);
  }
  // The next picture is due one interval after this one is finished; a drawing that is stopped
  // by a newer one leaves the timer to that one.
  QPointer<DTAFRAKTALE> self(this);
  graphics.PAINTFRACTAL(0.0, 0.0, static_cast<double>(width), static_cast<double>(height), 0, picture.options, true,
                        [self] {
                          if (self != nullptr && !self->IsDestroyed()) self->SETTIMER(self->NINTERVALL_);
                        });
  SETTIMER(NINTERVALL_);
}

void DTAFRAKTALE::Show(gui::ShowState state) {
  if (placedShown_ || state != gui::ShowState::Normal) {
    GCHILDAPPWINDOW::Show(state);
    return;
  }
  placedShown_ = true;
  const gui::Point origin = Origin();
  const gui::Dimension size = Size();
  GCHILDAPPWINDOW::Show(state);
  const QPointer<DTAFRAKTALE> self(this);
  gui::App::ProcessEvents();
  if (self == nullptr || IsDestroyed()) return;
  FENAUFFENPOSITIONIEREN(*this, origin.x, origin.y, size.width, size.height);
}

void DTAFRAKTALE::printCurrent(graphics::GRAPHICS& printer) {
  if (programme_.storedOptions().empty()) return;
  // The printer's engine knows nothing of the window's last picture: it gets the window's complex
  // window and colours, and draws at once at its own size.
  const graphics::GRAPHICS& own = *OGRAPHICS_;
  printer.R4TOPV_ = own.R4TOPV_;
  printer.R4BOTTOMV_ = own.R4BOTTOMV_;
  printer.R4LEFTV_ = own.R4LEFTV_;
  printer.R4RIGHTV_ = own.R4RIGHTV_;
  printer.NBACKGRCOLOR_ = own.NBACKGRCOLOR_;
  printer.NLINECOLOR_ = own.NLINECOLOR_;
  graphics::FractalOptions options = programme_.storedOptions();
  printer.PAINTFRACTAL(0.0, 0.0, static_cast<double>(printer.GETDEVICEWIDTH()),
                       static_cast<double>(printer.GETDEVICEHEIGHT()), 0, &options, false);
}

void DTAFRAKTALE::TIMEREVENT(unsigned long /*intervalMs*/) {
  if (!IsIconic() && IsVisible()) {
    PAINTNEW();
    return;
  }
  SETTIMER(NWARTEZEIT_);
}

void DTAFRAKTALE::MOUSEBUTTONUP(const gui::MouseEvent& event) {
  GCHILDAPPWINDOW::MOUSEBUTTONUP(event);
  if (!event.IsLeftButton()) return;
  programme_.newSeries();
  PAINTNEW();
}

void DTAFRAKTALE::EXPOSE(const gui::ExposeEvent& event) {
  GCHILDAPPWINDOW::EXPOSE(event);
  if (!IsVisible() || resizing()) return;
  placeButtons();
}

void DTAFRAKTALE::placeButtons() {
  if (closeButton_ == nullptr) return;
  // The button is as wide as its caption needs; its right edge keeps its place.
  const int distance =
      graphics::distancesFromRight({kCloseButtonDistancePx}, kCloseButtonWidthPx, {closeButton_->width()}).front();
  const gui::Point wanted{CanvasArea().Width() - distance, kCloseButtonMarginPx};
  const gui::Point now = closeButton_->Origin();
  if (now.x != wanted.x || now.y != wanted.y) closeButton_->SetOrigin(wanted);
}

void DTAFRAKTALE::DESTROY() {
  if (!ended_) {
    ended_ = true;
    PROFILSICHERN();
    if (closeButton_ != nullptr) closeButton_->hide();
    if (app::gShell != nullptr) app::gShell->REMOVECHILD(this);
  }
  GCHILDAPPWINDOW::DESTROY();
}

void DTAFRAKTALE::BUTBEENDEN() { EndWindow(); }

void DTAFRAKTALE::SPRACHE() {
  std::vector<gui::Control*> children;
  const std::vector<ControlText> rows = GETSPRACHFILECONTROL(kClassName, *this, children);
  ATEXTE_ = GETSPRACHFILETEXT(kClassName);
  std::string caption = ATEXTE_[1];
  for (auto mark = caption.find('#'); mark != std::string::npos; mark = caption.find('#', mark)) {
    const std::string digits = decimal(WFENSTERNR_);
    caption.replace(mark, 1, digits);
    mark += digits.size();
  }
  ATEXTE_.set(1, caption);
  SetCaption(caption);
  applyControlTexts(rows, children);
  TOOLTIPNEU();
  if (IsVisible()) placeButtons();
}

void DTAFRAKTALE::TOOLTIPNEU() {
  for (gui::Control* control : GetAllChildren()) {
    control->Widget()->setToolTip(app::gTooltip ? QString::fromStdString(control->Description()) : QString());
  }
}

void DTAFRAKTALE::PROFILLADEN() {
  const std::string stored =
      app::gShell != nullptr ? GETINISTRING(kSection, kGeometryKey, app::gShell->settingsFile()) : std::string();
  if (stored.empty()) {
    FENAUFFENPOSITIONIEREN(*this, kDefaultPlacePx, kDefaultPlacePx, kDefaultSizePx, kDefaultSizePx);
    return;
  }
  FENAUFFENPOSITIONIEREN(*this, geometryValue(stored, 0), geometryValue(stored, 1), geometryValue(stored, 2),
                         geometryValue(stored, 3));
}

void DTAFRAKTALE::PROFILSICHERN() {
  if (IsIconic() || app::gShell == nullptr) return;
  const gui::Point origin = Origin();
  const gui::Dimension size = Size();
  const std::string text = geometryText({origin.x, origin.y, size.width, size.height});
  const std::string file = app::gShell->settingsFile();
  if (!WRITEINISTRING(kSection, kGeometryKey, text, file)) {
    gui::ErrorBox(nullptr, app::gShell->texts()[app::kShellTextSettingsNotSaved] + "\n" + file, gProgTitel);
  }
}

int lowestFreeFractalNumber() {
  bool taken[kMaxFractalWindows + 1] = {};
  for (const app::ChildRow& row : app::gChildList) {
    if (row.kind != app::kChildFractal || row.window == nullptr) continue;
    if (auto* fractal = dynamic_cast<DTAFRAKTALE*>(row.window.data())) {
      if (fractal->number() >= 1 && fractal->number() <= kMaxFractalWindows) taken[fractal->number()] = true;
    }
  }
  for (int number = 1; number <= kMaxFractalWindows; ++number) {
    if (!taken[number]) return number;
  }
  return 0;
}

DTAFRAKTALE* createFractalWindow() {
  const int number = lowestFreeFractalNumber();
  return number == 0 ? nullptr : new DTAFRAKTALE(nullptr, number);
}

}  // namespace vdm::fractalwindow
