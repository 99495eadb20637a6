#include "viewers/shapeviewer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "app/appglobals.h"
#include "controls/dlgmsg.h"
#include "graphics/extras/ownerdrawn.h"
#include "graphics/graphics.h"
#include "graphics/shapefile.h"
#include "graphics/shapehandle.h"
#include "helpers/placement.h"
#include "platform/gui/placement_qt.h"

namespace vdm::viewers {

namespace {

constexpr ViewerInfo kShapeQuell{
    "DTASHAPEQUELL", "SHAPEQUELL", "vdm_ShapeSorce", "ShapeQuellViewer", "a_shapeviewer", "Arial", 10};
constexpr ViewerInfo kShapeZiel{"DTASHAPEZIEL", "SHAPEZIEL", "vdm_ShapeDest", "ShapeZielViewer", "a_shapeviewer",
                                "Arial",        10};

constexpr gui::Point kShapeRowPlace{0, 2};
constexpr gui::Dimension kButton{68, 20};
constexpr int kRefreshMinHeight = 200;
constexpr long kPointCross = 3;
constexpr long kWhiteRow = 15;
// The viewer's texts of a shapefile without a point, of one cut short or otherwise damaged (with
// the byte for "#") and of one whose records hold no shape (its text 2 is of a file it cannot read).
constexpr int kTextNoPoint = 3;
constexpr int kTextDamaged = 4;
constexpr int kTextNoShape = 5;

std::string twoDecimals(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0.00");
}

}  // namespace

std::string shapePositionText(double x, double y) { return twoDecimals(x) + " / " + twoDecimals(y); }

DTASHAPEQUELL::DTASHAPEQUELL(gui::Window* owner, const std::string& file) : DTASHAPEQUELL(owner, file, kShapeQuell) {}

DTASHAPEQUELL::DTASHAPEQUELL(gui::Window* owner, const std::string& file, const ViewerInfo& info)
    : DTAVIEWERBASIS(owner, info) {
  CFILENAME_ = file;
  beginInit();
  std::vector<gui::Control*> row;
  row.push_back(
      addControl<graphics::GTRANSPUSHBUTTON>(Align::Left, WidthMode::Fixed, "BUTFARBE", kShapeRowPlace, kButton));
  row.push_back(
      addControl<graphics::GTRANSPUSHBUTTON>(Align::Left, WidthMode::Fixed, "BUTAKTUAL", kShapeRowPlace, kButton));
  row.push_back(
      addControl<graphics::GTRANSPUSHBUTTON>(Align::Left, WidthMode::Fixed, "BUTHILFE", kShapeRowPlace, kButton));
  row.push_back(
      addControl<graphics::GTRANSPUSHBUTTON>(Align::Left, WidthMode::Fixed, "BUTBEENDEN", kShapeRowPlace, kButton));
  OFITPOSITION_ = addControl<gui::FixedText>(Align::Right, WidthMode::Caption, "FITPOSITION", kShapeRowPlace,
                                             gui::Dimension{0, 20}, "0.0 / 0.0");
  OFITPOSITION_->setAttribute(Qt::WA_TranslucentBackground);
  OFITPOSITION_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  row.push_back(OFITPOSITION_);
  for (gui::Control* control : row) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    control->SetFont(font);
    if (auto* button = dynamic_cast<graphics::GTRANSPUSHBUTTON*>(control)) button->SETSHADOW(true);
  }
  registerCommand("BUTFARBE", [this] { BUTFARBE(); });
  // The position follows the mouse without a button held.
  if (Canvas() != nullptr) Canvas()->setMouseTracking(true);
  finishInit();
  built_ = true;
}

DTASHAPEZIEL::DTASHAPEZIEL(gui::Window* owner, const std::string& file) : DTASHAPEQUELL(owner, file, kShapeZiel) {}

bool DTASHAPEQUELL::fitToFile(int width, int& y, int& height, int minHeight) const {
  double dx = 0.0, dy = 0.0;
  graphics::GETSHAPESIZE(CFILENAME_, dx, dy);
  if (dx == 0.0 || dy == 0.0 || !std::isfinite(dx / dy)) return false;
  const int monitorHeight = static_cast<int>(graphics::GETMONITORHEIGHT());
  const double wanted = std::abs(double(width) * dy / dx);
  height = static_cast<int>(std::lround(std::min(wanted, 1.0e6)));
  if (y + height > monitorHeight) y = std::max(monitorHeight - height, 0);
  height = std::max(minHeight, std::min(height, monitorHeight - y));
  return true;
}

void DTASHAPEQUELL::PROFILLADEN() {
  DTAVIEWERBASIS::PROFILLADEN();
  const gui::Point origin = Origin();
  const gui::Dimension size = Size();
  int y = origin.y;
  int height = size.height;
  if (fitToFile(size.width, y, height, kMinSize)) FENAUFFENPOSITIONIEREN(*this, origin.x, y, size.width, height);
}

gui::BoundingBox DTASHAPEQUELL::areaOn(long deviceWidth, long deviceHeight, bool window) const {
  // The row's height, not its controls' places: those stand where the last layout put them, and a
  // paint for a canvas of a new height comes before the layout that moves them to its bottom.
  int bottom = kDrawingMargin;
  if (window) {
    for (const gui::Control* control : ACONTROLS_) {
      if (control->IsVisible()) bottom = std::max(bottom, kRowY + control->Size().height + kDrawingMargin);
    }
  }
  // A device too small for the margins still gets an area of one pixel.
  const int width = std::max(static_cast<int>(deviceWidth) - 2 * kDrawingMargin, 1);
  const int height = std::max(static_cast<int>(deviceHeight) - bottom - kDrawingMargin, 1);
  return {kDrawingMargin, bottom, kDrawingMargin + width, bottom + height};
}

void DTASHAPEQUELL::PAINT(graphics::GRAPHICS& g) {
  if (IsIconic() || !IsVisible()) return;
  if (g.GETDEVICETYPE() == graphics::kDevicePrinter) {
    g.SETBACKGROUNDCOLOR(kWhiteRow);
    g.PAINTERASECANVAS();
    g.PAINTFRAMECANVAS();
  } else {
    DTAVIEWERBASIS::PAINT(g);
  }
  // The box is drawn inside a margin and above the buttons, so that a figure on its edge, a
  // point's cross too, is seen whole and none lies under the row.
  const bool window = g.GETDEVICETYPE() != graphics::kDevicePrinter;
  const gui::BoundingBox area = areaOn(g.GETDEVICEWIDTH(), g.GETDEVICEHEIGHT(), window);
  g.SETSHAPEFILEOBJECT(CFILENAME_, CFILENAME_);
  g.SETSHAPESELECTAREA(CFILENAME_, area.left, area.bottom, area.right - area.left, area.top - area.bottom);
  g.PAINTSHAPECANVAS(CFILENAME_, LZUFALLSFARBEN_, kPointCross);
  long records = 0;
  graphics::ShapeBox box;
  g.GETSHAPEFILEBOX(CFILENAME_, records, box);
  // A damaged file keeps no index, but the records before the damage were drawn into the header's
  // box: the mouse reads them through that box.
  const graphics::SHAPEFILE* reader = g.shapeHandle().find(CFILENAME_);
  const bool damaged = records == 0 && reader != nullptr && reader->damagedAt();
  if (damaged) {
    box = {{reader->R8FILEXMIN_, reader->R8FILEYMIN_}, {reader->R8FILEXMAX_, reader->R8FILEYMAX_}};
  }
  // A page has its own size: the mapping of the window, which the mouse position uses, stays. It
  // is the drawing's own, so that the position under the mouse is that of the figure there, for a
  // box without width or height too.
  if (window && (records > 0 || damaged) && box.size() == 2) {
    if (const std::optional<graphics::ViewMapping> mapping = graphics::mapViewBox(
            box[0][0], box[0][1], box[1][0], box[1][1], area.right - area.left, area.top - area.bottom)) {
      NXMIN_ = box[0][0];
      NYMIN_ = box[0][1];
      NXMAX_ = box[1][0];
      NYMAX_ = box[1][1];
      area_ = area;
      mapping_ = *mapping;
      NFAKTORX_ = mapping->factorX;
      NFAKTORY_ = mapping->factorY;
    }
  }
  // The file is read afresh at every paint, so a file changed on disk shows at the next one.
  g.SETSHAPEFILECLOSE(CFILENAME_);
}

void DTASHAPEQUELL::MOUSEMOVE(const gui::MouseEvent& event) {
  DTAVIEWERBASIS::MOUSEMOVE(event);
  if (!(NFAKTORX_ > 0.0 && NFAKTORY_ > 0.0)) return;
  const double x = mapping_.originX + double(event.position.x - area_.left) / NFAKTORX_;
  const double y = mapping_.originY + double(event.position.y - area_.bottom) / NFAKTORY_;
  const std::string text = shapePositionText(x, y);
  // Each window remembers its own last text, so two open viewers never hold back each other's.
  if (text == lastText_) return;
  lastText_ = text;
  OFITPOSITION_->SetCaption(text);
  LAYOUT();
}

void DTASHAPEQUELL::BUTFARBE() {
  LZUFALLSFARBEN_ = !LZUFALLSFARBEN_;
  PAINTNEW();
}

void DTASHAPEQUELL::BUTAKTUAL() {
  if (built_) {
    const gui::Point origin = Origin();
    const gui::Dimension size = Size();
    int y = origin.y;
    int height = size.height;
    // The size first: a new one keeps the upper edge, and the origin then puts the lower edge in place.
    if (fitToFile(size.width, y, height, kRefreshMinHeight) && (y != origin.y || height != size.height)) {
      FENAUFFENPOSITIONIEREN(*this, origin.x, y, size.width, height);
    }
  }
  PAINTNEW();
  Repaint();
  tellRefusal();
}

void DTASHAPEQUELL::tellRefusal() {
  int reason = 0;
  std::optional<std::uint64_t> damagedAt;
  if (!graphics::ISSHAPEFILE(CFILENAME_)) {
    reason = kTextNoFile;
  } else {
    graphics::GRAPHICS& g = graphics();
    long records = 0;
    graphics::ShapeBox box;
    g.SETSHAPEFILEOBJECT(CFILENAME_, CFILENAME_);
    g.GETSHAPEFILEBOX(CFILENAME_, records, box);
    if (const graphics::SHAPEFILE* reader = g.shapeHandle().find(CFILENAME_)) {
      damagedAt = reader->damagedAt();
      const auto& index = reader->index();
      const bool shapeless = std::none_of(index.begin(), index.end(), [](const graphics::SHAPEINDEXENTRY& entry) {
        return entry.TYPE != graphics::kShapeNull;
      });
      if (damagedAt) {
        reason = kTextDamaged;
      } else if (records == 0) {
        reason = kTextNoPoint;
      } else if (shapeless) {
        reason = kTextNoShape;
      }
    } else {
      reason = kTextNoPoint;
    }
    g.SETSHAPEFILECLOSE(CFILENAME_);
  }
  if (reason == 0) return;
  if (damagedAt) {
    // What was read before the damage stays drawn, and the mouse reads it.
    std::string text = texts()[kTextDamaged];
    if (const std::size_t mark = text.find('#'); mark != std::string::npos) {
      text.replace(mark, 1, std::to_string(*damagedAt));
    }
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(text);
    return;
  }
  // The drawing is empty: the mouse has no position to show, not even one of the file before.
  NFAKTORX_ = NFAKTORY_ = 0.0;
  error(reason);
}

}  // namespace vdm::viewers
