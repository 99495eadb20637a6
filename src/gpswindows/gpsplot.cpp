#include "gpswindows/gpsplot.h"

#include <cstdint>
#include <deque>
#include <vector>

#include "app/appglobals.h"
#include "controls/dlgmsg.h"
#include "controls/pictures.h"
#include "gpswindows/windowgeometry.h"
#include "graphics/extras/ownerdrawn.h"
#include "platform/gui/statusbar.h"

namespace vdm::gpswindows {

namespace {

constexpr const char* kClassName = "DTAGPSPOS";
constexpr const char* kSection = "GpsPosFenster";
constexpr const char* kFileStem = "vdm_GpsPos";
constexpr const char* kHelpTopic = "a_gpspositions";
constexpr long kPrinterDevice = 1;
// Rows of the kit's colour table.
constexpr int kWhite = 15;
constexpr int kBlack = 16;
constexpr int kTrackRed = 321;
constexpr int kScaleBlue = 37;
// Marker shapes and sizes in points.
constexpr double kTrackMarkerPt = 7.0;
constexpr double kTrackMarkerShape = 5.0;  // hollow circle
constexpr double kScaleMarkerPt = 4.0;
constexpr double kScaleMarkHorizontal = 9.0;  // horizontal dash
constexpr double kScaleMarkVertical = 10.0;   // vertical dash
constexpr double kEdgePt = 5.0;
constexpr double kCornerPt = 20.0;
// The labels' letters; an upright label stands its letters' height inside the edge it runs along.
constexpr double kLabelWidthPt = 6.0;
constexpr double kLabelHeightPt = 10.0;

std::vector<graphics::WorldRow> rowsOf(const std::deque<PlotPoint>& points) {
  std::vector<graphics::WorldRow> rows;
  rows.reserve(points.size());
  for (const PlotPoint& p : points) rows.emplace_back(std::vector<double>{p.longitude, p.latitude});
  return rows;
}

}  // namespace

DTAGPSPOS::DTAGPSPOS(gui::Window* owner) : GCHILDAPPWINDOW(owner) {
  if (app::gShell != nullptr) app::gShell->REGISTERCHILD(this, kKey, app::kChildViewer, kFileStem, app::kPrintRedraw);
  SetMinMaxBoxes(false, false);
  SetIcon(controls::ICOAPP_VO());
  PROFILLADEN();
  const int canvasWidth = CanvasArea().Width();
  const std::pair<const char*, int> rows[] = {{"BUTBEENDEN", 62}, {"BUTHILFE", 124}};
  for (std::size_t i = 0; i < ABUTTONS_.size(); ++i) {
    auto* button = new graphics::GTRANSPUSHBUTTON(this, rows[i].first, {canvasWidth - rows[i].second, kButtonMarginPx},
                                                  {kButtonWidthPx, kButtonHeightPx});
    button->SETSHADOW(true);
    button->Show();
    ABUTTONS_[i] = {button, rows[i].second};
  }
  registerCommand("BUTBEENDEN", [this] { BUTBEENDEN(); });
  registerCommand("BUTHILFE", [this] { BUTHILFE(); });
  controls::watchDescriptions(*this);
  TOOLTIPNEU();
  SPRACHE();
  LHINTERGRUND_ = true;
}

void DTAGPSPOS::NEWPOINT(double longitude, double latitude) {
  std::string error;
  if (!plot_.add(longitude, latitude, &error)) {
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(error);
    return;
  }
  if (!resizing()) PAINTNEW();
}

void DTAGPSPOS::RESET() {
  LHINTERGRUND_ = true;
  plot_.reset();
  PAINTNEW();
}

void DTAGPSPOS::PAINT(graphics::GRAPHICS& g) {
  const bool own = &g == OGRAPHICS_.get();
  if (!own) plot_.requestFullDraw();
  if (LHINTERGRUND_ || plot_.fullDrawDue()) {
    if (g.GETDEVICETYPE() == kPrinterDevice) {
      g.SETBACKGROUNDCOLOR(kWhite);
      g.PAINTFRAMECANVAS();
    } else {
      g.SETBACKGROUNDCOLOR(app::gFarben[3]);
      g.SETGRADIENTCOLOR(app::gFarben[4]);
      g.PAINTSPOTCANVAS(app::gGradient, app::gGradRichtung);
    }
  }
  LHINTERGRUND_ = false;
  if (!IsVisible() || plot_.empty()) return;
  if (plot_.fullDrawDue()) {
    drawComplete(g);
    plot_.fullDrawDone();
    return;
  }
  // Only the newest position: the refresh bitmap keeps what was drawn before.
  const std::deque<PlotPoint>& points = plot_.points();
  const PlotPoint& last = points.back();
  g.SETLINECOLOR(kTrackRed);
  g.SETMARKERSIZE(kTrackMarkerPt);
  g.SETMARKERSURFACE(kTrackMarkerShape);
  const double x = last.longitude - plot_.lonMin();
  const double y = last.latitude - plot_.latMin();
  g.PAINTMARKER(x, y);
  if (points.size() > 1) {
    const PlotPoint& before = points[points.size() - 2];
    g.PAINTLINE(before.longitude - plot_.lonMin(), before.latitude - plot_.latMin(), x, y);
  }
}

void DTAGPSPOS::drawComplete(graphics::GRAPHICS& g) {
  const double width = static_cast<double>(static_cast<std::uint16_t>(g.GETDEVICEWIDTH()));
  const double height = static_cast<double>(static_cast<std::uint16_t>(g.GETDEVICEHEIGHT()));
  const double lonMin = plot_.lonMin(), lonMax = plot_.lonMax();
  const double latMin = plot_.latMin(), latMax = plot_.latMax();
  // Pixels per degree, each axis on its own: the plot fills the window and is not true to shape.
  g.SETWORLDSYSTEM(width / (lonMax - lonMin), height / (latMax - latMin));
  g.SETWORLDORIGIN(0.0, 0.0);
  g.SETSTRINGFONT(graphics::FontFace(std::string("Arial")), kLabelWidthPt, kLabelHeightPt, 0L, 5L, 0.0, 0L);
  g.SETSTRINGCOLOR(kBlack);

  const std::vector<graphics::WorldRow> rows = rowsOf(plot_.points());
  g.SETLINECOLOR(kTrackRed);
  g.SETMARKERSIZE(kTrackMarkerPt);
  g.SETMARKERSURFACE(kTrackMarkerShape);
  g.PAINTMARKERGROUP(rows, -lonMin, -latMin);
  g.PAINTLINEGROUP(rows, -lonMin, -latMin);

  const auto ptX = [&g](double points) { return g.GETWORLDPOINTX(points); };
  const auto ptY = [&g](double points) { return g.GETWORLDPOINTY(points); };
  const double right = g.GETWORLDCOORDX(width);
  const double top = g.GETWORLDCOORDY(height);
  const auto label = [&g](double angle, double x, double y, double value, long align) {
    g.SETSTRINGFONT(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, angle);
    g.PAINTSTRING(x, y, limitLabel(value), align);
  };
  label(0.0, ptX(kCornerPt), ptY(kEdgePt), lonMin, graphics::kAlignBottomLeft);
  label(90.0, ptX(kEdgePt + kLabelHeightPt), ptY(kCornerPt), latMin, graphics::kAlignBottomRight);
  label(0.0, right - ptX(kCornerPt), top - ptY(kEdgePt), lonMax, graphics::kAlignTopRight);
  label(270.0, right - ptX(kEdgePt + kLabelHeightPt), top - ptY(kCornerPt), latMax, graphics::kAlignBottomRight);

  labelX_.clear();
  labelY_.clear();
  const ScaleBar& barX = plot_.barX();
  if (barX.shown()) {
    const double y = ptY(kEdgePt);
    g.SETLINECOLOR(kScaleBlue);
    g.PAINTLINE(barX.from - lonMin, y, barX.to - lonMin, y);
    g.SETMARKERSIZE(kScaleMarkerPt);
    g.SETMARKERSURFACE(kScaleMarkVertical);
    g.PAINTMARKER(barX.from - lonMin, y);
    g.PAINTMARKER(barX.to - lonMin, y);
    g.SETSTRINGFONT(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.0);
    labelX_ = scaleLabel(barX.metres);
    g.PAINTSTRING((lonMax - lonMin) / 2.0, y, labelX_, graphics::kAlignBottomMiddle);
  }
  const ScaleBar& barY = plot_.barY();
  if (barY.shown()) {
    const double x = ptX(kEdgePt);
    g.SETLINECOLOR(kScaleBlue);
    g.PAINTLINE(x, barY.from - latMin, x, barY.to - latMin);
    g.SETMARKERSIZE(kScaleMarkerPt);
    g.SETMARKERSURFACE(kScaleMarkHorizontal);
    g.PAINTMARKER(x, barY.from - latMin);
    g.PAINTMARKER(x, barY.to - latMin);
    g.SETSTRINGFONT(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 90.0);
    labelY_ = scaleLabel(barY.metres);
    g.PAINTSTRING(x + ptX(kLabelHeightPt), (latMax - latMin) / 2.0, labelY_, graphics::kAlignBottomMiddle);
  }
}

void DTAGPSPOS::EXPOSE(const gui::ExposeEvent& event) {
  // A new canvas size or a lost refresh bitmap makes the base repaint: then the whole plot, on a
  // fresh background, since the bitmap no longer holds the track.
  const gui::BoundingBox canvas = CanvasArea();
  if (canvas.Width() != lastCanvas_.width || canvas.Height() != lastCanvas_.height ||
      OGRAPHICS_->PREFRESHMEMDC_ == nullptr) {
    lastCanvas_ = {canvas.Width(), canvas.Height()};
    LHINTERGRUND_ = true;
    plot_.requestFullDraw();
  }
  GCHILDAPPWINDOW::EXPOSE(event);
  if (!IsVisible()) return;
  if (!resizing()) placeButtons();
  plot_.requestFullDraw();
}

void DTAGPSPOS::placeButtons() {
  const int canvasWidth = CanvasArea().Width();
  // The buttons are as wide as their captions need, so the row is placed by their widths.
  std::vector<int> design, widths;
  for (const ButtonRow& row : ABUTTONS_) {
    design.push_back(row.distance);
    widths.push_back(row.button != nullptr ? row.button->width() : kButtonWidthPx);
  }
  const std::vector<int> distances = graphics::distancesFromRight(design, kButtonWidthPx, widths);
  for (std::size_t i = 0; i < ABUTTONS_.size(); ++i) {
    const ButtonRow& row = ABUTTONS_[i];
    if (row.button == nullptr) continue;
    const gui::Point wanted{canvasWidth - distances[i], kButtonMarginPx};
    const gui::Point now = row.button->Origin();
    if (now.x != wanted.x || now.y != wanted.y) row.button->SetOrigin(wanted);
  }
}

void DTAGPSPOS::FARBENNEU() {
  plot_.requestFullDraw();
  PAINTNEW();
}

void DTAGPSPOS::DESTROY() {
  if (!ended_) {
    ended_ = true;
    PROFILSICHERN();
    for (ButtonRow& row : ABUTTONS_) {
      if (row.button != nullptr) row.button->Hide();
    }
    plot_.reset();
    if (app::gShell != nullptr) app::gShell->REMOVECHILD(this);
  }
  GCHILDAPPWINDOW::DESTROY();
}

void DTAGPSPOS::BUTBEENDEN() { EndWindow(); }

void DTAGPSPOS::BUTHILFE() {
  if (app::gShell != nullptr) app::gShell->showHelp(kHelpTopic);
}

void DTAGPSPOS::SPRACHE() {
  std::vector<gui::Control*> children;
  const std::vector<ControlText> rows = GETSPRACHFILECONTROL(kClassName, *this, children);
  ATEXTE_ = GETSPRACHFILETEXT(kClassName);
  SetCaption(ATEXTE_[1]);
  applyControlTexts(rows, children);
  if (IsVisible()) placeButtons();
}

void DTAGPSPOS::TOOLTIPNEU() {
  for (gui::Control* control : GetAllChildren()) {
    control->Widget()->setToolTip(app::gTooltip ? QString::fromStdString(control->Description()) : QString());
  }
}

void DTAGPSPOS::PROFILLADEN() { loadGeometry(*this, kSection); }

void DTAGPSPOS::PROFILSICHERN() { saveGeometry(*this, kSection); }

DTAGPSPOS* gpsPlot() {
  return app::gShell != nullptr ? dynamic_cast<DTAGPSPOS*>(app::gShell->WINGET(DTAGPSPOS::kKey)) : nullptr;
}

void openGpsPlot() {
  gui::Window* open = app::gShell != nullptr ? app::gShell->WINGET(DTAGPSPOS::kKey) : nullptr;
  if (open == nullptr) {
    (new DTAGPSPOS(nullptr))->Show();
    return;
  }
  if (open->IsIconic()) open->Restore();
  app::bringToTop(*open);
  if (auto* plot = dynamic_cast<DTAGPSPOS*>(open)) plot->FARBENNEU();
}

}  // namespace vdm::gpswindows
