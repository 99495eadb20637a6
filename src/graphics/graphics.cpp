/*
 * Holds the drawing state of one area on a device and turns paint calls into shape objects.
 * Setters store colours, line, fill, font, scale and origin in GRAPHICS; a paint method then
 * builds a short-lived object from its arguments and that state, and drawObject passes it to the
 * device's Draw. INTERNSETDEVPAR works out the area's size and offsets, on which the font, the
 * normalised world system and toDevice depend, so it has to run before them. For windows it also
 * creates a refresh bitmap, from which SETSAVEAREA copies and without which GETPOINTCOLOR gives no
 * colour. After DESTROY the device pointer is null and drawing calls do nothing.
 */
#include "graphics/graphics.h"
#include "graphics/shapehandle.h"

#include "graphics/areaobjects.h"
#include "graphics/curveobjects.h"
#include "graphics/drawobjects.h"
#include "graphics/fractal.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QVersionNumber>
#include <QFontMetricsF>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vdm::graphics {

// Stays 0 until GETVOVERSION has run, which INITFUNCTION triggers.
long gLaufzeitVersion = 0;

namespace {

constexpr double kPi = std::numbers::pi;
// Below the 32-bit maximum of 2,147,483,647, so a result of whole() fits an int as well as a
// 32-bit long.
constexpr long kLongLimit = 2'000'000'000L;

// A scale factor of 0 gives 0 instead of infinity, so a collapsed world system yields a usable
// coordinate.
double safeDiv(double value, double factor) { return factor == 0.0 ? 0.0 : value / factor; }

// Red sits in the lowest byte and blue in the third: (255, 128, 0) becomes 0x000080FF. The masks
// keep only eight bits of each channel, so 256 wraps to 0 instead of spilling into its neighbour.
std::uint32_t packRgb(long r, long g, long b) {
  return static_cast<std::uint32_t>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
long redOf(std::uint32_t c) { return c & 255; }
long greenOf(std::uint32_t c) { return (c >> 8) & 255; }
long blueOf(std::uint32_t c) { return (c >> 16) & 255; }

// Maps a face name of the original platform to the installed metric twin.
QString mappedFamily(const std::string& name) {
  // The comparison ignores case, but a name without a twin is returned in its original spelling.
  const QString face = QString::fromStdString(name);
  const QString lower = face.toLower();
  if (lower == "arial" || lower == "ms shell dlg" || lower == "ms shell dlg 2" || lower == "ms sans serif" ||
      lower == "helvetica" || lower == "system")
    return QStringLiteral("Liberation Sans");
  if (lower == "times new roman" || lower == "times") return QStringLiteral("Liberation Serif");
  if (lower == "courier new" || lower == "courier") return QStringLiteral("Liberation Mono");
  return face;
}

// The two low bits are tested before the family bits, so fixed pitch wins over a serif family. The
// value 32 that init() passes is 0x20: its low bits are 0 and no case matches, which gives
// Liberation Sans.
QString familyForPitchAndFamily(long value) {
  if ((value & 3) == 1) return QStringLiteral("Liberation Mono");  // fixed pitch
  switch (value & 0xF0) {
    case 0x10:
      return QStringLiteral("Liberation Serif");
    case 0x30:
      return QStringLiteral("Liberation Mono");
    default:
      return QStringLiteral("Liberation Sans");
  }
}

}  // namespace

long whole(double value) {
  if (!std::isfinite(value)) return 0;
  return std::lround(std::clamp(value, -static_cast<double>(kLongLimit), static_cast<double>(kLongLimit)));
}

// Differs from std::atan2 on the negative x axis: y = 0 with x < 0 gives -pi here, not +pi. The
// point (0, 0) gives 0.
double GATAN2(double y, double x) {
  if (x > 0) return std::atan(y / x);
  if (x < 0) return y > 0 ? std::atan(y / x) + kPi : std::atan(y / x) - kPi;
  if (y > 0) return kPi / 2;
  if (y < 0) return -kPi / 2;
  return 0.0;
}

// ---------------------------------------------------------------- construction

GRAPHICS::GRAPHICS(GraphicsDevice& device) : LWHOLEDEVICE_(true), ODEVICE_(&device) { init(); }

GRAPHICS::GRAPHICS(GraphicsDevice& device, long width, long height)
    : ODEVICE_(&device), NWIDTH_(width), NHEIGHT_(height) {
  init();
}

GRAPHICS::GRAPHICS(GraphicsDevice& device, unsigned long x, unsigned long y, long width, long height)
    : ODEVICE_(&device), NPOSX_(x), NPOSY_(y), NWIDTH_(width), NHEIGHT_(height) {
  init();
}

GRAPHICS::~GRAPHICS() { DESTROY(); }

// The order matters. The colour table must be filled before rows are looked up, the refresh size
// must be 0 so that INTERNSETDEVPAR sees a change and creates a window's bitmap, and the font
// comes last because its size is derived from the area.
void GRAPHICS::init() {
  if (gColorArray.empty()) SETCOLORARRAY();
  NREFRESHWIDTH_ = 0;
  NREFRESHHEIGHT_ = 0;
  NBACKGRCOLOR_ = CHANGENUM2RGB(15);
  NLINECOLOR_ = CHANGENUM2RGB(16);
  NTEXTCOLOR_ = CHANGENUM2RGB(16);
  NSHADOWCOLOR_ = CHANGENUM2RGB(8);
  NGRADIENTCOLOR_ = CHANGENUM2RGB(16);
  NFILLCOLOR_ = CHANGENUM2RGB(15);
  NFILLHATCHCOL_ = CHANGENUM2RGB(16);
  NFILLPATTERN_ = kFillSolid;
  NLINEPATTERN_ = 0;
  NLINECAP_ = 0x11200;
  NRASTERMODE_ = kRasterCopyPen;
  NLINEWIDTH_ = 1;
  LBLACKWHITE_ = false;
  FFACTORX_ = 1.0;
  FFACTORY_ = 1.0;
  NORIGINX_ = 0;
  NORIGINY_ = 0;
  FSHADOWDIST_ = 4.0;
  NSHADOWDIR_ = 7;
  NMARKERLINEWIDTH_ = 1;
  NMARKERSURF_ = 5;
  FMARKERSIZE_ = 5.67;
  R4TOP_ = 0.0F;
  R4TOPV_ = 0.0F;
  // Pattern cells are kept with red and blue swapped, unlike the other colours set here, which is
  // why SETFILLPATTERN converts with toBgr.
  AFILLPATTERN_.fill(CHANGENUM2BGR(15));
  INTERNSETDEVPAR();
  SETSTRINGFONT(FontFace{32L}, 10.0, 10.0, 0L, 0L, 0.0);
}

// Running fractal drawings are stopped first, while the engine still has its device and bitmaps. A
// call before the destructor is allowed: the second run finds null bitmap pointers and skips
// freeing them.
GRAPHICS& GRAPHICS::DESTROY() {
  stopFractalDrawings(*this);
  if (PREFRESHMEMDC_) INTERNFREEREFRESHBMP();
  if (PSAVEMEMDC_) INTERNFREESAVEDBMP();
  PFONT_.reset();
  OSHAPEHANDLE_.reset();
  ODEVICE_ = nullptr;
  return *this;
}

// The way to the device for every object built here. Without a device the object is dropped
// silently, so a measuring call then returns whatever the object was constructed with.
void GRAPHICS::drawObject(OBJECTSHAPE& object) {
  if (ODEVICE_) ODEVICE_->Draw(object);
}

// Recomputes everything that follows from the canvas size and must run again when that changes. It
// does not rebuild the font, whose size may depend on the new ODIM_.
GRAPHICS& GRAPHICS::INTERNSETDEVPAR() {
  if (!ODEVICE_) return *this;
  NTOPSPACE_ = 0;
  QSize canvas = ODEVICE_->CanvasArea();
  // The toolbar's band is taken off the usable height: a 600 pixel canvas with a 30 pixel bar
  // leaves 570. NTOPSPACE_ keeps the 30, since the refresh bitmap and PAINTCONTROL need the full
  // height again.
  if (ODEVICE_->NDEVICETYP_ == kDeviceWindow && !ODEVICE_->toolBarExempt() && ODEVICE_->ownToolBarHeight() > 0) {
    NTOPSPACE_ = ODEVICE_->ownToolBarHeight();
    canvas.setHeight(canvas.height() - static_cast<int>(NTOPSPACE_));
  }
  // An engine for the whole device follows the canvas, while one with its own area keeps the size
  // and position given at construction.
  if (LWHOLEDEVICE_) {
    NMAXWIDTH_ = canvas.width();
    NMAXHEIGHT_ = canvas.height();
    OORIGIN_ = QPoint(0, 0);
  } else {
    NMAXWIDTH_ = NWIDTH_;
    NMAXHEIGHT_ = NHEIGHT_;
    OORIGIN_ = QPoint(static_cast<int>(NPOSX_), static_cast<int>(NPOSY_));
  }
  // A minimised or empty canvas still counts as 1 x 1, so sizes and ratios derived from the area
  // never start from 0.
  NMAXWIDTH_ = std::max(NMAXWIDTH_, 1L);
  NMAXHEIGHT_ = std::max(NMAXHEIGHT_, 1L);
  ODIM_ = QSize(static_cast<int>(NMAXWIDTH_), static_cast<int>(NMAXHEIGHT_));
  // toDevice reads these cached sums of area origin and world origin, so they must be renewed
  // whenever either part changes.
  NOFFSETX_ = OORIGIN_.x() + NORIGINX_;
  NOFFSETY_ = OORIGIN_.y() + NORIGINY_;
  // A new bitmap starts filled with the background and loses the picture held so far, so it is
  // made only when the area's size differs from the one last used.
  if (ODEVICE_->NDEVICETYP_ == kDeviceWindow && (NREFRESHWIDTH_ != NMAXWIDTH_ || NREFRESHHEIGHT_ != NMAXHEIGHT_)) {
    INTERNGENREFRESHBMP();
    NREFRESHWIDTH_ = NMAXWIDTH_;
    NREFRESHHEIGHT_ = NMAXHEIGHT_;
  }
  // The device's brush is set again from NBACKGRCOLOR_. In black-and-white mode this repeats the
  // grey conversion, which leaves a grey unchanged.
  SETBACKGROUNDCOLOR();
  INTERNGETDEVVALUES();
  return *this;
}

GRAPHICS& GRAPHICS::INTERNGETDEVVALUES() {
  OBJECTDEVICEVALUES object(*this);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::INTERNGENREFRESHBMP() {
  // The old bitmap goes before the new one is allocated, so the two are not in memory together. If
  // the allocation fails, PREFRESHMEMDC_ stays null, and SETSAVEAREA and GETPOINTCOLOR then return
  // early.
  if (PREFRESHMEMDC_) INTERNFREEREFRESHBMP();
  // Same height as the window canvas (area plus toolbar band), so both passes flip y alike.
  const int width = std::max(1, OORIGIN_.x() + ODIM_.width());
  const int height = std::max(1, OORIGIN_.y() + ODIM_.height() + static_cast<int>(NTOPSPACE_));
  auto bitmap = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
  if (bitmap->isNull()) return *this;  // no memory: windows then draw in pass 1 only
  bitmap->fill(qcolor(NBACKGRCOLOR_));
  PREFRESHBMP_ = std::move(bitmap);
  // A plain pointer to the image that PREFRESHBMP_ owns; it doubles as the test for whether a
  // bitmap exists, so the two must be set and cleared together.
  PREFRESHMEMDC_ = PREFRESHBMP_.get();
  return *this;
}

GRAPHICS& GRAPHICS::INTERNREFRESH(const QRect& box) {
  OBJECTREFRESHBMP object(*this, box);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::INTERNFREEREFRESHBMP() {
  PREFRESHMEMDC_ = nullptr;
  PREFRESHBMP_.reset();
  return *this;
}

GRAPHICS& GRAPHICS::INTERNFREESAVEDBMP() {
  PSAVEMEMDC_ = nullptr;
  PSAVEBMP_.reset();
  return *this;
}

// ---------------------------------------------------------------- alignment

namespace {
// Distance from a box's bottom-left corner to the point an alignment code names.
void alignmentShift(double w, double h, long align, double& dx, double& dy) {
  // No shift means the bottom-left corner, which is also the result for 0 and for unknown codes.
  // For a box of 100 x 40, the top-middle code gives dx = 50 and dy = 40.
  dx = 0.0;
  dy = 0.0;
  switch (align) {
    case kAlignLeftMiddle:
      dy = h / 2;
      break;
    case kAlignTopLeft:
      dy = h;
      break;
    case kAlignTopMiddle:
      dx = w / 2;
      dy = h;
      break;
    case kAlignTopRight:
      dx = w;
      dy = h;
      break;
    case kAlignRightMiddle:
      dx = w;
      dy = h / 2;
      break;
    case kAlignBottomRight:
      dx = w;
      break;
    case kAlignBottomMiddle:
      dx = w / 2;
      break;
    case kAlignCentre:
      dx = w / 2;
      dy = h / 2;
      break;
    default:
      break;
  }
}
}  // namespace

// Turns the anchor point into the box's bottom-left corner, with y counting upward: the point
// (200, 100) as centre of a 100 x 40 box becomes (150, 80). Width and height must be in the same
// unit as x and y. The object itself is not changed; the cast only lets calls be chained.
GRAPHICS& GRAPHICS::GETORIGINPOINT(double& x, double& y, double width, double height, long align) const {
  double dx = 0.0;
  double dy = 0.0;
  alignmentShift(width, height, align, dx, dy);
  x -= dx;
  y -= dy;
  return const_cast<GRAPHICS&>(*this);
}

// Corrects the text angle for the area's aspect ratio, so that a slanted text follows a line drawn
// in a stretched area. In a square area 30 degrees stay 30; in one twice as wide as high they
// become about 16.1, whose tangent is half as large.
double GRAPHICS::workingFontAngle() const {
  const double angle = FFONTANGLE_;
  // A negative angle is the way to ask for the exact angle: -30 gives 30 whatever the area's
  // shape.
  if (angle < 0) return -angle;
  // Horizontal and vertical directions are not bent by stretching, so multiples of 90 pass
  // unchanged.
  if (std::fmod(angle, 90.0) == 0.0) return angle;
  const double g = (angle + 90.0) / kDegPerRad;
  const double r = GATAN2(ODIM_.width(), ODIM_.height());
  const double p = std::sin(g) * std::sin(r);
  const double q = std::cos(g) * std::cos(r);
  const double v = GATAN2(p, q) * kDegPerRad;
  // GATAN2 returns -180 to 180, so angles past the half turn come out negative and are lifted by a
  // full turn. In a square area 200 gives v = -70, then -160, and with 270 added to v again 200.
  return v - 90.0 < 0 ? v + 270.0 : v - 90.0;
}

// Like GETORIGINPOINT, but the shift is rotated by the font angle and rounded to whole units, so
// it is meant for pixel values. With angle 0 the shift stays (dx, dy). With 90 degrees, a 100 x 40
// box and top-middle alignment, the shift (50, 40) becomes (40, -50), and the point (200, 100)
// moves to (160, 150).
GRAPHICS& GRAPHICS::GETORIGINPOINTANGLE(double& x, double& y, double width, double height, long align) const {
  double dx = 0.0;
  double dy = 0.0;
  alignmentShift(width, height, align, dx, dy);
  const double f = (workingFontAngle() + 90.0) / kDegPerRad;
  const long ox = whole(dx * std::sin(f) - dy * std::cos(f));
  const long oy = whole(dx * std::cos(f) + dy * std::sin(f));
  x -= ox;
  y -= oy;
  return const_cast<GRAPHICS&>(*this);
}

// ---------------------------------------------------------------- coordinates

long GRAPHICS::GETDEVICETYPE() const { return ODEVICE_ ? ODEVICE_->NDEVICETYP_ : -1; }

// Undoes the world scaling and origin but not the area's own position, so x counts from the area's
// edge: with origin 100 and factor 2, pixel 300 is world 100.
double GRAPHICS::GETWORLDCOORDX(double x) const { return safeDiv(x - NORIGINX_, FFACTORX_); }
double GRAPHICS::GETWORLDCOORDY(double y) const { return safeDiv(y - NORIGINY_, FFACTORY_); }
// Converts points of 1/72 inch into world units: 36 points at 96 pixels per inch are 48 pixels,
// which is 24 units at factor 2.
double GRAPHICS::GETWORLDPOINTX(double points) const {
  return safeDiv(points, FFACTORX_) * static_cast<double>(NPIXPROINCHX_) / 72.0;
}
double GRAPHICS::GETWORLDPOINTY(double points) const {
  return safeDiv(points, FFACTORY_) * static_cast<double>(NPIXPROINCHY_) / 72.0;
}

// The font is not rebuilt here. One that scales with these factors (NFONTRESPOND_ 1) keeps its
// former size until INTERNGENSTRINGFONT runs again.
GRAPHICS& GRAPHICS::SETWORLDSYSTEM(double factorX, double factorY) {
  FFACTORX_ = factorX;
  FFACTORY_ = factorY;
  return *this;
}

// The origin is rounded to whole pixels, and the cached offsets are renewed with it because
// toDevice reads only those.
GRAPHICS& GRAPHICS::SETWORLDORIGIN(double x, double y) {
  NORIGINX_ = whole(x);
  NORIGINY_ = whole(y);
  NOFFSETX_ = OORIGIN_.x() + NORIGINX_;
  NOFFSETY_ = OORIGIN_.y() + NORIGINY_;
  return *this;
}

// Lays 1000 units across each side of the area: 800 x 600 pixels give the factors 0.8 and 0.6.
// Centred, the visible range is about -500 to 500. The factors are computed once and do not follow
// a later change of size.
GRAPHICS& GRAPHICS::SETWORLDSYSNORM(bool centred) {
  const double width = ODIM_.width();
  const double height = ODIM_.height();
  SETWORLDSYSTEM(width / 1000.0, height / 1000.0);
  if (centred) {
    SETWORLDORIGIN(width / 2.0, height / 2.0);
  } else {
    SETWORLDORIGIN(1, 1);
  }
  return *this;
}

// The scaled value is rounded before the whole-pixel offset is added, so moving the origin shifts
// a picture without changing its rounding. With factor 0.8 and offset 10, x = 333 gives 266.4,
// then 266, then 276.
QPoint GRAPHICS::toDevice(double x, double y) const {
  return QPoint(static_cast<int>(whole(x * FFACTORX_) + NOFFSETX_), static_cast<int>(whole(y * FFACTORY_) + NOFFSETY_));
}

std::uint32_t GRAPHICS::GETPOINTCOLOR(double x, double y) {
  if (!PREFRESHMEMDC_) return kInvalidColor;
  OBJECTPOINTCOLOR object(*this, x, y);
  drawObject(object);
  return object.GETCOLOR();
}

// ---------------------------------------------------------------- colours

std::uint32_t GRAPHICS::CHANGENUM2RGB(long row) const {
  const ColorRow c = colorRow(row);
  return packRgb(c[0], c[1], c[2]);
}

std::uint32_t GRAPHICS::CHANGENUM2BGR(long row) const {
  const ColorRow c = colorRow(row);
  return packRgb(c[2], c[1], c[0]);
}

std::uint32_t GRAPHICS::CHANGECOLOR2RGB(const QColor& color) const {
  return packRgb(color.red(), color.green(), color.blue());
}

std::uint32_t GRAPHICS::CHANGECOLOR2BGR(const QColor& color) const {
  return packRgb(color.blue(), color.green(), color.red());
}

QColor GRAPHICS::CHANGERGB2COLOR(std::uint32_t rgb) const { return qcolor(rgb); }

QColor GRAPHICS::qcolor(std::uint32_t rgb) {
  return QColor(static_cast<int>(redOf(rgb)), static_cast<int>(greenOf(rgb)), static_cast<int>(blueOf(rgb)));
}

// Applied twice it gives the original colour; 0x000080FF becomes 0x00FF7F00.
std::uint32_t GRAPHICS::CHANGERGB2INVERT(std::uint32_t rgb) const {
  return packRgb(255 - redOf(rgb), 255 - greenOf(rgb), 255 - blueOf(rgb));
}

std::uint32_t GRAPHICS::CHANGERGB2GRAY(std::uint32_t rgb) const {
  const long r = redOf(rgb);
  const long g = greenOf(rgb);
  const long b = blueOf(rgb);
  // Greys stay as they are, which makes the conversion repeatable: SETBACKGROUNDCOLOR may apply it
  // to its own result without brightening the colour further.
  if (r == g && g == b) return packRgb(r, g, b);
  // A weighted mean is moved halfway towards white, so colours become light greys. Pure red gives
  // 85 / 3 = 28, then 28 + 227 / 2 = 141 in integer arithmetic.
  const long mean = (r / 3 + g + b / 2) / 3;
  const long level = mean + (255 - mean) / 2;
  return packRgb(level, level, level);
}

// Finds the nearest table row by the sum of the three channel differences and returns its number
// counted from 1. On a tie the earlier row wins. The result is 0 when the table is empty or no row
// is closer than 765, the distance between black and white.
long GRAPHICS::CHANGERGB2NUM(std::uint32_t rgb) const {
  long best = 765;
  long result = 0;
  for (size_t i = 0; i < gColorArray.size(); ++i) {
    const ColorRow& row = gColorArray[i];
    const long d = std::labs(redOf(rgb) - row[0]) + std::labs(greenOf(rgb) - row[1]) + std::labs(blueOf(rgb) - row[2]);
    if (d == 0) return static_cast<long>(i + 1);
    if (d < best) {
      best = d;
      result = static_cast<long>(i + 1);
    }
  }
  return result;
}

// A row number is resolved at this moment, so later changes to the colour table do not affect a
// colour already set.
std::uint32_t GRAPHICS::toRgb(const KitColor& color) const {
  if (const long* row = std::get_if<long>(&color.value())) return CHANGENUM2RGB(*row);
  return CHANGECOLOR2RGB(std::get<QColor>(color.value()));
}

std::uint32_t GRAPHICS::toBgr(const KitColor& color) const {
  if (const long* row = std::get_if<long>(&color.value())) return CHANGENUM2BGR(*row);
  return CHANGECOLOR2BGR(std::get<QColor>(color.value()));
}

// ---------------------------------------------------------------- settings

long GRAPHICS::SETCOLORCODE(long red, long green, long blue) { return vdm::graphics::SETCOLORCODE(red, green, blue); }

GRAPHICS& GRAPHICS::SETBACKGROUNDCOLOR() {
  if (LBLACKWHITE_) NBACKGRCOLOR_ = CHANGERGB2GRAY(NBACKGRCOLOR_);
  // The refresh bitmap's opaque texts read NBACKGRCOLOR_ directly, so only the device needs it.
  if (ODEVICE_) ODEVICE_->setBackgroundBrush(qcolor(NBACKGRCOLOR_));
  return *this;
}

GRAPHICS& GRAPHICS::SETBACKGROUNDCOLOR(const KitColor& color) {
  NBACKGRCOLOR_ = toRgb(color);
  return SETBACKGROUNDCOLOR();
}

// In black-and-white mode the colour is ignored, not remembered, so switching the mode off later
// does not bring it in. Line and hatch colours behave the same, while fill and gradient colours
// are stored as greys.
GRAPHICS& GRAPHICS::SETSTRINGCOLOR(const KitColor& color) {
  if (!LBLACKWHITE_) NTEXTCOLOR_ = toRgb(color);
  return *this;
}

GRAPHICS& GRAPHICS::SETLINECOLOR(const KitColor& color) {
  if (!LBLACKWHITE_) NLINECOLOR_ = toRgb(color);
  return *this;
}

GRAPHICS& GRAPHICS::SETFILLCOLOR(const KitColor& color) {
  NFILLCOLOR_ = LBLACKWHITE_ ? CHANGERGB2GRAY(toRgb(color)) : toRgb(color);
  return *this;
}

GRAPHICS& GRAPHICS::SETFILLHATCHCOLOR(const KitColor& color) {
  if (!LBLACKWHITE_) NFILLHATCHCOL_ = toRgb(color);
  return *this;
}

GRAPHICS& GRAPHICS::SETGRADIENTCOLOR(const KitColor& color) {
  NGRADIENTCOLOR_ = LBLACKWHITE_ ? CHANGERGB2GRAY(toRgb(color)) : toRgb(color);
  return *this;
}

GRAPHICS& GRAPHICS::SETFILLHATCH(double fillCode) {
  NFILLPATTERN_ = whole(fillCode);
  return *this;
}

GRAPHICS& GRAPHICS::SETFILLPATTERN(const std::vector<std::vector<KitColor>>& rows) {
  // The pattern holds exactly 8 x 8 cells; rows or colours beyond that are ignored.
  for (size_t i = 0; i < rows.size() && i < 8; ++i) {
    for (size_t j = 0; j < rows[i].size() && j < 8; ++j) {
      // Rows are stored from the bottom up: the first row given fills cells 56 to 63, the eighth
      // cells 0 to 7. Cells for which no colour is given keep their former one.
      AFILLPATTERN_[(7 - i) * 8 + j] = toBgr(rows[i][j]);
    }
  }
  return *this;
}

GRAPHICS& GRAPHICS::SETLINEPATTERN(double style) {
  NLINEPATTERN_ = whole(style);
  return *this;
}

GRAPHICS& GRAPHICS::SETLINEWIDTH(double width) {
  NLINEWIDTH_ = whole(width);
  return *this;
}

GRAPHICS& GRAPHICS::SETLINECAP(long cap) {
  // Any code other than 1 or 2 selects the value that init() also sets.
  NLINECAP_ = cap == 1 ? 0x10000 : cap == 2 ? 0x11100 : 0x11200;
  return *this;
}

GRAPHICS& GRAPHICS::SETRASTERMODE(double mode) {
  if (!LBLACKWHITE_) NRASTERMODE_ = whole(mode);
  return *this;
}

GRAPHICS& GRAPHICS::SETMARKERSIZE(double size) {
  FMARKERSIZE_ = size;
  return *this;
}

GRAPHICS& GRAPHICS::SETMARKERSURFACE(double shape) {
  NMARKERSURF_ = whole(shape);
  return *this;
}

GRAPHICS& GRAPHICS::SETMARKERLINEWIDTH(double width) {
  NMARKERLINEWIDTH_ = whole(width);
  return *this;
}

// Arguments left out keep their current value, and an empty face counts as left out. The font is
// rebuilt on every call, so a call without arguments adapts it to a changed area or scale.
GRAPHICS& GRAPHICS::SETSTRINGFONT(std::optional<FontFace> face, std::optional<double> width,
                                  std::optional<double> height, std::optional<long> design, std::optional<long> respond,
                                  std::optional<double> angle, std::optional<long> quality) {
  if (face && !std::holds_alternative<std::monostate>(*face)) UFONTFACE_ = *face;
  if (width) FFONTWIDTH_ = *width;
  if (height) FFONTHEIGHT_ = *height;
  if (design) NFONTDESIGN_ = static_cast<unsigned long>(*design);
  if (respond) NFONTRESPOND_ = static_cast<unsigned long>(*respond);
  if (angle) FFONTANGLE_ = *angle;
  if (quality) NFONTQUALITY_ = static_cast<unsigned long>(*quality);
  return INTERNGENSTRINGFONT();
}

// Derives pixel width and height from the stored font settings and builds the Qt font from them.
// The result depends on ODIM_, the world factors and the pixels per inch at the time of the call.
GRAPHICS& GRAPHICS::INTERNGENSTRINGFONT() {
  PFONT_.reset();
  const double a = workingFontAngle();
  const double width = ODIM_.width();
  const double height = ODIM_.height();
  double fx = 0.0;
  double fy = 0.0;
  // Chooses what the font size scales with. In mode 0 an area of 1280 x 960 doubles it, so height
  // 10 becomes 20 pixels. Modes 2 and 5 do not use these factors; an unknown mode leaves them 0,
  // which ends in Qt's default size.
  switch (NFONTRESPOND_) {
    case 0:
      fx = width / 640.0;
      fy = height / 480.0;
      break;
    case 1:
      fx = FFACTORX_;
      fy = FFACTORY_;
      break;
    case 3:
      fx = width / 1000.0;
      fy = height / 1000.0;
      break;
    case 4:
      fx = width / 560.0;
      fy = height / 560.0;
      break;
    default:
      break;
  }
  long w = 0;
  long h = 0;
  // Here the size is in points: 10 points at 96 pixels per inch are 13.33, rounded to 13 pixels.
  if (NFONTRESPOND_ == 5) {
    w = whole(FFONTWIDTH_ * static_cast<double>(NPIXPROINCHX_) / 72.0);
    h = whole(FFONTHEIGHT_ * static_cast<double>(NPIXPROINCHY_) / 72.0);
  } else if (NFONTRESPOND_ == 2) {
    w = whole(FFONTWIDTH_);
    h = whole(FFONTHEIGHT_);
  } else if (a != 0.0) {
    // For slanted text both axis factors are mixed according to the direction. At 90 degrees the
    // character width runs along the y axis and so takes fy, while the height takes fx.
    const double e = (a + 90.0) / kDegPerRad;
    w = whole(std::hypot(fx * std::sin(e), fy * std::cos(e)) * FFONTWIDTH_);
    h = whole(std::hypot(fy * std::sin(e), fx * std::cos(e)) * FFONTHEIGHT_);
  } else {
    w = whole(fx * FFONTWIDTH_);
    h = whole(fy * FFONTHEIGHT_);
  }
  // Kept for shadowPixels, which measures relative shadow distances against it.
  NFONTPIXHEIGHT_ = h;
  // In tenths of a degree: a working angle of 16.1 is stored as 161.
  fontEscapement_ = a > 0 ? whole(a * 10.0) : 0;

  QFont font;
  if (const long* pitchAndFamily = std::get_if<long>(&UFONTFACE_)) {
    font.setFamily(familyForPitchAndFamily(*pitchAndFamily));
  } else if (const std::string* name = std::get_if<std::string>(&UFONTFACE_); name && !name->empty()) {
    font.setFamily(mappedFamily(*name));
  } else {
    font.setFamily(QStringLiteral("Liberation Sans"));
  }
  // A character height (em size), as the size of the original fonts; 0 leaves the default size.
  if (h != 0) font.setPixelSize(static_cast<int>(std::min(std::labs(h), 32000L)));
  // The design is read as decimal digits, taken off from the left: 1112 is struck out, leaving
  // 112, underlined, leaving 12, italic, leaving 2, which is bold. A last digit of 1 is light, and
  // others are normal.
  long design = static_cast<long>(NFONTDESIGN_);
  if (design > 999) {
    font.setStrikeOut(true);
    design -= 1000;
  }
  if (design > 99) {
    font.setUnderline(true);
    design -= 100;
  }
  if (design > 9) {
    font.setItalic(true);
    design -= 10;
  }
  font.setWeight(design == 1 ? QFont::Light : design == 2 ? QFont::Bold : QFont::Normal);
  font.setStyleStrategy(NFONTQUALITY_ == 4 ? QFont::PreferAntialias : QFont::NoAntialias);
  // The wanted character width is reached by stretching, in percent of the font's own average: 8
  // pixels wanted against 10 measured gives 80. The measurement has to come after size, weight and
  // slant are set. A width of 0 keeps the natural proportions.
  if (w != 0 && h != 0) {
    const double average = QFontMetricsF(font).averageCharWidth();
    if (average > 0) font.setStretch(static_cast<int>(std::clamp(whole(100.0 * std::labs(w) / average), 1L, 4000L)));
  }
  PFONT_ = font;
  return *this;
}

// A distance of 0 or more is in pixels, a negative one in percent of the font height (see
// shadowPixels). A direction without a case of its own in shadowOffsets is drawn like the default
// 7.
GRAPHICS& GRAPHICS::SETSTRINGSHADOW(double distance, const KitColor& color, double direction) {
  FSHADOWDIST_ = distance;
  NSHADOWDIR_ = static_cast<unsigned long>(whole(direction));
  if (!LBLACKWHITE_) NSHADOWCOLOR_ = toRgb(color);
  return *this;
}

// Switching on overwrites the colours, and switching off only clears the flag: the earlier colours
// do not return and must be set again.
GRAPHICS& GRAPHICS::SETBLACKANDWHITE(bool on) {
  if (!on) {
    LBLACKWHITE_ = false;
    return *this;
  }
  LBLACKWHITE_ = true;
  NBACKGRCOLOR_ = CHANGENUM2RGB(15);
  NLINECOLOR_ = CHANGENUM2RGB(16);
  NTEXTCOLOR_ = CHANGENUM2RGB(16);
  NSHADOWCOLOR_ = CHANGENUM2RGB(7);
  NFILLCOLOR_ = CHANGENUM2RGB(7);
  NFILLHATCHCOL_ = CHANGENUM2RGB(16);
  NRASTERMODE_ = kRasterCopyPen;
  return SETBACKGROUNDCOLOR();
}

// Copies from the refresh bitmap, so it works only where one exists. The previous copy is released
// before the size is checked, which means that a call with an empty size leaves no saved area.
GRAPHICS& GRAPHICS::SETSAVEAREA(double x, double y, double width, double height, long align) {
  if (!PREFRESHMEMDC_) return *this;
  if (PSAVEMEMDC_) INTERNFREESAVEDBMP();
  const QPoint corner = toDevice(x, y);
  const long w = lengthX(width);
  const long h = lengthY(height);
  double xd = corner.x();
  double yd = corner.y();
  if (align > 0) GETORIGINPOINT(xd, yd, static_cast<double>(w), static_cast<double>(h), align);
  if (w < 1 || h < 1) return *this;
  // The bitmap counts rows from the top, the coordinates from the bottom. With a bitmap 600 high,
  // a lower edge at 100 and a height of 50, the top row is 600 - 1 - 149 = 450, and rows 450 to
  // 499 are copied.
  const int top = PREFRESHMEMDC_->height() - 1 - static_cast<int>(whole(yd) + h - 1);
  auto saved = std::make_unique<QImage>(
      PREFRESHMEMDC_->copy(QRect(static_cast<int>(whole(xd)), top, static_cast<int>(w), static_cast<int>(h))));
  if (saved->isNull()) return *this;
  PSAVEBMP_ = std::move(saved);
  PSAVEMEMDC_ = PSAVEBMP_.get();
  return *this;
}

// ---------------------------------------------------------------- paint primitives

GRAPHICS& GRAPHICS::PAINTPOINT(double x, double y) {
  // The object lives on the stack and ends with this call, so the device must be done with it when
  // Draw returns. The other paint methods follow the same pattern.
  OBJECTPOINT object(*this, x, y);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTPOINTGROUP(const std::vector<WorldRow>& points, double offsetX, double offsetY) {
  OBJECTPOINTGROUP object(*this, points, offsetX, offsetY);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTLINE(double x1, double y1, double x2, double y2) {
  OBJECTLINE object(*this, x1, y1, x2, y2);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTLINEGROUP(const std::vector<WorldRow>& rows, double offsetX, double offsetY) {
  OBJECTLINIENGROUP object(*this, rows, offsetX, offsetY);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTPOLYGON(const std::vector<QPointF>& points, long fill) {
  OBJECTPOLYGON object(*this, points, fill);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTRECTANGLE(double x, double y, double width, double height, long fill, long align) {
  OBJECTRECTANGLE object(*this, x, y, width, height, fill, align, 0);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTRECTANGLEALIGNED(double x1, double y1, double x2, double y2, long fill, long align) {
  // The final 1 tells the shared object that the second pair of numbers is the opposite corner;
  // PAINTRECTANGLE passes 0 for width and height.
  OBJECTRECTANGLE object(*this, x1, y1, x2, y2, fill, align, 1);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTELLIPSE(double x, double y, double radiusX, double radiusY, long fill, long align) {
  OBJECTELLIPSE object(*this, x, y, radiusX, radiusY, fill, align);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTMARKER(double x, double y) {
  OBJECTMARKER object(*this, x, y);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTMARKERGROUP(const std::vector<WorldRow>& points, double offsetX, double offsetY) {
  OBJECTMARKERGROUP object(*this, points, offsetX, offsetY);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTCROSS(double x, double y) {
  OBJECTCROSS object(*this, x, y);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTSAVEDAREA(double x, double y, double width, double height, long align) {
  if (!PSAVEMEMDC_) return *this;
  OBJECTSAVEDAREA object(*this, x, y, width, height, align);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTRECTANGLEROUNDED(double x, double y, double width, double height, double cornerWidth,
                                          double cornerHeight, long fill, long align) {
  OBJECTRECTANGLEROUNDED object(*this, x, y, width, height, cornerWidth, cornerHeight, fill, align);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTELLIPSECURVE(double x, double y, double radiusX, double radiusY, double startAngle,
                                      double endAngle, long align) {
  // One class draws all three ellipse parts: 0 is the open curve, which has no fill, 1 the segment
  // and 2 the sector.
  OBJECTELLIPSEPART object(*this, x, y, radiusX, radiusY, startAngle, endAngle, 0, 0, align);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTELLIPSESEGMENT(double x, double y, double radiusX, double radiusY, double startAngle,
                                        double endAngle, long fill, long align) {
  OBJECTELLIPSEPART object(*this, x, y, radiusX, radiusY, startAngle, endAngle, 1, fill, align);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTELLIPSESECTOR(double x, double y, double radiusX, double radiusY, double startAngle,
                                       double endAngle, long fill, long align) {
  OBJECTELLIPSEPART object(*this, x, y, radiusX, radiusY, startAngle, endAngle, 2, fill, align);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTSPLINE(const std::vector<WorldRow>& points, double smoothing) {
  OBJECTSPLINE object(*this, points, smoothing);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTBEZIER(const std::vector<QPointF>& points, bool smooth, long fill) {
  OBJECTBEZIER object(*this, points, smooth, fill);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTFLOODFILL(double x, double y) {
  // On a printer the call returns without drawing anything.
  if (GETDEVICETYPE() == kDevicePrinter) return *this;
  OBJECTFILLING object(*this, x, y);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTERASECANVAS() {
  OBJECTERASECANVAS object(*this);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTFRAMECANVAS() {
  OBJECTFRAMECANVAS object(*this);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTERASEAREA(double x, double y, double width, double height, long align) {
  OBJECTERASEAREA object(*this, x, y, width, height, align);
  drawObject(object);
  return *this;
}

namespace {
// Colour transitions in black-and-white mode run with strength 5 on white; the background comes back after.
template <class Draw>
void withTransitionColours(GRAPHICS& g, double& strength, Draw&& draw) {
  // The strength is a reference to the caller's variable, which the drawing lambdas also capture
  // by reference, so the value set here reaches the object they build. The background must be read
  // before it is replaced by white.
  const std::uint32_t background = g.NBACKGRCOLOR_;
  if (g.LBLACKWHITE_) {
    strength = 5.0;
    g.NBACKGRCOLOR_ = 0x00FFFFFFu;
  }
  draw();
  if (g.LBLACKWHITE_) g.NBACKGRCOLOR_ = background;
}
}  // namespace

GRAPHICS& GRAPHICS::PAINTGRADIENTCANVAS(double strength, long direction) {
  withTransitionColours(*this, strength, [&] {
    OBJECTGRADIENTCANVAS object(*this, strength, direction);
    drawObject(object);
  });
  return *this;
}

GRAPHICS& GRAPHICS::PAINTSPOTCANVAS(double strength, long spotType) {
  withTransitionColours(*this, strength, [&] {
    OBJECTSPOTCANVAS object(*this, strength, spotType);
    drawObject(object);
  });
  return *this;
}

GRAPHICS& GRAPHICS::PAINTGRADIENTAREA(double x, double y, double width, double height, double strength, long direction,
                                      long align) {
  withTransitionColours(*this, strength, [&] {
    OBJECTGRADIENTAREA object(*this, x, y, width, height, direction, strength, align);
    drawObject(object);
  });
  return *this;
}

// Paints a canvas-wide spot through a temporary clip region of the wanted size, so the spot is
// limited by the clip and not by its own geometry.
GRAPHICS& GRAPHICS::PAINTSPOTAREA(double x, double y, double width, double height, double strength, long align,
                                  long spotType) {
  const std::optional<QRect> savedBox = clipBox_;
  const unsigned long saved[4] = {NCLIPX_, NCLIPY_, NCLIPWIDTH_, NCLIPHEIGHT_};
  // Tells the clip region whether the numbers are scaled world units (1) or plain pixels (0).
  const long units = (FFACTORX_ != 1.0 || FFACTORY_ != 1.0) ? 1 : 0;
  SETCLIPREGION(x, y, width, height, units, align);
  PAINTSPOTCANVAS(strength, spotType);
  // The former clip comes back exactly, also when there was none.
  clipBox_ = savedBox;
  NCLIPX_ = saved[0];
  NCLIPY_ = saved[1];
  NCLIPWIDTH_ = saved[2];
  NCLIPHEIGHT_ = saved[3];
  return *this;
}

// Draws a shape around a window control. The control's geometry is in pixels, so the world system
// is switched to factor 1 and origin 0 for the drawing and put back at the end.
GRAPHICS& GRAPHICS::PAINTCONTROL(const QWidget* control, long shape, long fill) {
  if (GETDEVICETYPE() != kDeviceWindow || !control) return *this;
  const long originX = NORIGINX_, originY = NORIGINY_, offsetX = NOFFSETX_, offsetY = NOFFSETY_;
  const double factorX = FFACTORX_, factorY = FFACTORY_;
  NORIGINX_ = 0;
  NORIGINY_ = 0;
  // The offsets have to change along with the origins, since toDevice uses them; only the area's
  // own position remains.
  NOFFSETX_ = OORIGIN_.x();
  NOFFSETY_ = OORIGIN_.y();
  FFACTORX_ = 1.0;
  FFACTORY_ = 1.0;

  const long w = control->width();
  const long h = control->height();
  // The control's lower-left corner, counted upward from the bottom of its owner.
  const long ownerHeight = control->parentWidget() ? control->parentWidget()->height() : NMAXHEIGHT_ + NTOPSPACE_;
  const long left = control->x();
  // Widgets count y from the top: in an owner 400 high, a control at y = 50 with height 30 has its
  // lower edge at 400 - 50 - 30 = 320.
  const long bottom = ownerHeight - control->y() - h;
  const double cx = double(left + w / 2);
  const double cy = double(bottom + h / 2);
  const double sinA = std::sin(kPi / 4.0);
  switch (shape) {
    case 0: {
      // The corner size is half the shorter side, and the box grows so that the rounded corners do
      // not cut into the control. A control of 100 x 20 gives r = 10 and a box of 104 x 24.
      const long r = whole(double(std::min(w, h)) / 2.0);
      const long w2 = whole(double(w - r) + double(r) / sinA);
      const long h2 = whole(double(h - r) + double(r) / sinA);
      PAINTRECTANGLEROUNDED(cx, cy, double(w2), double(h2), double(r), double(r), fill, kAlignCentre);
      break;
    }
    case 1:
      // Half the side divided by sin 45 degrees puts the control's four corners on the ellipse:
      // 100 x 20 gives the radii 71 and 14.
      PAINTELLIPSE(cx, cy, double(whole(double(w) / 2.0 / sinA)), double(whole(double(h) / 2.0 / sinA)), fill,
                   kAlignCentre);
      break;
    case 2:
      // The longer side serves for both radii, which makes a circle.
      PAINTELLIPSE(cx, cy, double(whole(std::max(double(w), double(h)) / 2.0 / sinA)),
                   double(whole(std::max(double(w), double(h)) / 2.0 / sinA)), fill, kAlignCentre);
      break;
    case 3:
    case 4: {
      // A star whose vertices alternate between two radii, starting at the top. For a longer side
      // of 100 the outer radius is 86.6 and the inner one 50, half the side. Shape 3 has 6 tips,
      // shape 4 has 12.
      const double m = double(std::max(w, h));
      const double cos30 = std::cos(kPi / 6.0);
      const double outer = m * cos30;
      const double inner = outer / 2.0 / cos30;
      const int count = shape == 3 ? 12 : 24;
      const double step = shape == 3 ? 30.0 : 15.0;
      std::vector<QPointF> vertices;
      for (int i = 0; i < count; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = i * step / kDegPerRad;
        vertices.emplace_back(cx + std::sin(angle) * radius, cy + std::cos(angle) * radius);
      }
      PAINTPOLYGON(vertices, fill);
      break;
    }
    default:
      break;
  }
  NORIGINX_ = originX;
  NORIGINY_ = originY;
  NOFFSETX_ = offsetX;
  NOFFSETY_ = offsetY;
  FFACTORX_ = factorX;
  FFACTORY_ = factorY;
  return *this;
}

GRAPHICS& GRAPHICS::SETCLIPREGION() {
  // Without arguments the clip covers the whole area, given in pixels.
  return SETCLIPREGION(0.0, 0.0, double(ODIM_.width()), double(ODIM_.height()), 0, 0);
}

GRAPHICS& GRAPHICS::SETCLIPREGION(double x, double y, double width, double height, long units, long align) {
  OBJECTCLIPREGION object(*this, x, y, width, height, units, align);
  drawObject(object);
  return *this;
}

// ---------------------------------------------------------------- text

GRAPHICS& GRAPHICS::PAINTSTRINGRING(double x, double y, double radius, double angle, long justify, long direction,
                                    const std::string& text, long align) {
  OBJECTSTRINGRING object(*this, x, y, radius, angle, justify, direction, text, align);
  drawObject(object);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTSTRING(double x, double y, const std::string& text, long align, long bkMode) {
  OBJECTSTRING object(*this, x, y, text, align, bkMode, false);
  drawObject(object);
  return *this;
}

// Moves shadow and text by d pixels in opposite directions, so the pair stays centred on (x, y)
// and lies 2d apart. With direction 7, d = 2 and factor 1, the point (100, 100) puts the shadow at
// (102, 98), lower right, and the text at (98, 102).
void GRAPHICS::shadowOffsets(double d, double& shadowX, double& shadowY, double& textX, double& textY, double x,
                             double y) const {
  const double dx = safeDiv(d, FFACTORX_);
  const double dy = safeDiv(d, FFACTORY_);
  switch (NSHADOWDIR_) {
    case 2:
    case 4:
      shadowX = x - dx, shadowY = y - dy, textX = x + dx, textY = y + dy;
      break;
    case 1:
    case 5:
      shadowX = x - dx, shadowY = y + dy, textX = x + dx, textY = y - dy;
      break;
    case 3:
    case 6:
      shadowX = x + dx, shadowY = y + dy, textX = x - dx, textY = y - dy;
      break;
    default:
      shadowX = x + dx, shadowY = y - dy, textX = x - dx, textY = y + dy;
      break;
  }
}

namespace {
// Returns half the gap, since shadowOffsets applies it to both sides. A distance of 4 gives 2
// pixels; -10 means 10 percent of the font height, so at 40 pixels it also gives 2.
double shadowPixels(double distance, long fontPixelHeight) {
  return distance >= 0 ? distance / 2.0 : std::fabs(distance) * static_cast<double>(fontPixelHeight) / 200.0;
}
}  // namespace

GRAPHICS& GRAPHICS::PAINTSTRINGSHADOW(double x, double y, const std::string& text, long align) {
  double sx = 0, sy = 0, tx = 0, ty = 0;
  shadowOffsets(shadowPixels(FSHADOWDIST_, NFONTPIXHEIGHT_), sx, sy, tx, ty, x, y);
  const std::uint32_t textColor = NTEXTCOLOR_;
  // The shadow text is drawn with the engine's text colour exchanged for the time of one object;
  // the real colour must be back before the front text is built.
  NTEXTCOLOR_ = NSHADOWCOLOR_;
  {
    OBJECTSTRING shadow(*this, sx, sy, text, align, 10, false);
    drawObject(shadow);
  }
  NTEXTCOLOR_ = textColor;
  OBJECTSTRING front(*this, tx, ty, text, align, 10, false);
  drawObject(front);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTSTRING3D(double x, double y, const std::string& text, long align) {
  const double d = shadowPixels(FSHADOWDIST_, NFONTPIXHEIGHT_);
  const std::uint32_t textColor = NTEXTCOLOR_;
  NTEXTCOLOR_ = NSHADOWCOLOR_;
  double lastX = -1.0;
  double lastY = -1.0;
  double sx = 0, sy = 0, tx = 0, ty = 0;
  // Walks in half pixels from the far shadow position towards the front, stacking copies into a
  // solid body. It stops half a pixel short because the front text takes the place at -d. With d =
  // 0 the loop does not run and only the front text is drawn.
  for (double s = d; s >= -d + 0.5; s -= 0.5) {
    shadowOffsets(s, sx, sy, tx, ty, x, y);
    const double cellX = std::floor(sx);
    const double cellY = std::floor(sy);
    // A copy is drawn only when both whole coordinates have changed. For (100, 100), d = 2, factor
    // 1 and direction 7, the eight steps give four copies, at x = 102, 101, 100 and 99, before the
    // front text at 98.
    if (cellX != lastX && cellY != lastY) {
      OBJECTSTRING body(*this, sx, sy, text, align, 10, false);
      drawObject(body);
      lastX = cellX;
      lastY = cellY;
    }
  }
  NTEXTCOLOR_ = textColor;
  // The shadow position for -d equals the text position for d, so the front text lands where
  // PAINTSTRINGSHADOW would put it.
  shadowOffsets(-d, sx, sy, tx, ty, x, y);
  OBJECTSTRING front(*this, sx, sy, text, align, 10, false);
  drawObject(front);
  return *this;
}

double GRAPHICS::GETSTRINGWIDTH(const std::string& text) {
  // The final true asks the object to measure only. It still passes through the device, because
  // the size depends on the font in use there.
  OBJECTSTRING object(*this, 0.0, 0.0, text, 0, 0, true);
  drawObject(object);
  return object.FWEITE_;
}

double GRAPHICS::GETSTRINGHEIGHT(const std::string& text) {
  OBJECTSTRING object(*this, 0.0, 0.0, text, 0, 0, true);
  drawObject(object);
  return object.FHOEHE_;
}

// ---------------------------------------------------------------- module functions

double GETGRAPHICSVERSION() { return 12.05; }

long generationFromVersionText(const std::string& text) {
  static constexpr std::pair<const char*, long> kGenerations[] = {
      {"2.0", 20}, {"2.5", 25}, {"2.6", 26}, {"2.7", 27}, {"2.8", 28}};
  for (const auto& [needle, generation] : kGenerations) {
    // The search takes the first entry found anywhere in the text, in table order and not by
    // position: a text holding both 2.5 and 2.0 gives 20. Without a match the result is 27.
    if (text.find(needle) != std::string::npos) return generation;
  }
  return 27;
}

long generationForQt(const QVersionNumber& qt) {
  // Qt's own version text would match by accident ("6.2.0" holds "2.0", "6.12.8" holds "2.8"),
  // so the generation follows the major version: every Qt the program builds on offers what the
  // window code's newest branches expect.
  constexpr int kFirstCurrentMajor = 6;
  constexpr long kCurrentGeneration = 28;
  constexpr long kDefaultGeneration = 27;
  // Qt 6.2 gives 28 and Qt 5.15 gives 27; only the major number counts.
  return qt.majorVersion() >= kFirstCurrentMajor ? kCurrentGeneration : kDefaultGeneration;
}

long GETVOVERSION() {
  // Asks the Qt library loaded at run time, not the headers used for building, and keeps the
  // answer in the global variable.
  gLaufzeitVersion = generationForQt(QLibraryInfo::version());
  return gLaufzeitVersion;
}

void INITFUNCTION() { GETVOVERSION(); }

// With several screens this is the width of the joined desktop: two screens of 1920 side by side
// give 3840. Without an application object or a screen the result is 0, and the application is
// tested first because screens exist only with it.
long GETMONITORWIDTH() {
  if (!qGuiApp || !QGuiApplication::primaryScreen()) return 0;
  QScreen* screen = QGuiApplication::primaryScreen();
  return QGuiApplication::screens().size() > 1 ? screen->virtualGeometry().width() : screen->geometry().width();
}

long GETMONITORHEIGHT() {
  if (!qGuiApp || !QGuiApplication::primaryScreen()) return 0;
  QScreen* screen = QGuiApplication::primaryScreen();
  // The joined desktop's height depends on the arrangement: two screens 1080 high give 1080 when
  // level side by side, but 2160 when stacked.
  return QGuiApplication::screens().size() > 1 ? screen->virtualGeometry().height() : screen->geometry().height();
}

}  // namespace vdm::graphics
