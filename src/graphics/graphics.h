// GRAPHICS, the kit's drawing engine bound to one output device: drawing area, world-to-device
// mapping, colours, pen, fill, marker, shadow and font settings, the refresh bitmap of a window,
// and the paint and text methods. Draw objects do the painting; the engine knows no window class.
#pragma once

#include "graphics/colortable.h"
#include "graphics/fractaloptions.h"
#include "graphics/graphicsdevice.h"
#include "graphics/shapefile.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVersionNumber>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vdm::graphics {

// The conversion of a world product to whole device pixels, the same everywhere in the kit:
// rounding to the nearest whole number, halves away from zero.
long whole(double value);

// An area narrower or lower than this many pixels is not drawn into.
inline constexpr int kMinDrawablePixels = 11;
inline constexpr double kInchesPerMeter = 39.37007874015748;
inline constexpr double kDegPerRad = 57.29577951308232;  // 180 / pi

// The kit's four-quadrant arc tangent in radians (-pi for x < 0, y = 0).
double GATAN2(double y, double x);

// Colour argument of the setters: a colour-table row number or a colour object.
class KitColor {
 public:
  KitColor(int row) : value_(static_cast<long>(row)) {}       // NOLINT: implicit like the kit's numbers
  KitColor(long row) : value_(row) {}                         // NOLINT
  KitColor(const QColor& color) : value_(color) {}            // NOLINT
  KitColor(Qt::GlobalColor color) : value_(QColor(color)) {}  // NOLINT
  const std::variant<long, QColor>& value() const { return value_; }

 private:
  std::variant<long, QColor> value_;
};

// A font face: a pitch-and-family number or a face name; monostate means neither.
using FontFace = std::variant<std::monostate, long, std::string>;

// One point row of the group methods: {x, y} or {x, y, colour}; a line-group row may hold
// four values {x1, y1, x2, y2}.
struct WorldRow {
  WorldRow(std::vector<double> v) : values(std::move(v)) {}  // NOLINT: rows are written as brace lists
  WorldRow(std::vector<double> v, KitColor c) : values(std::move(v)), color(c) {}
  std::vector<double> values;
  std::optional<KitColor> color;
};

// Alignment codes: which point of a box a given position is.
enum : long {
  kAlignBottomLeft = 0,
  kAlignLeftMiddle = 1,
  kAlignTopLeft = 2,
  kAlignTopMiddle = 3,
  kAlignTopRight = 4,
  kAlignRightMiddle = 5,
  kAlignBottomRight = 6,
  kAlignBottomMiddle = 7,
  kAlignCentre = 10
};

// Fill codes.
enum : long { kFillSolid = 32, kFillPattern = 64, kFillTransparent = 128, kFillNone = 160 };

constexpr std::uint32_t kInvalidColor = 0xFFFFFFFFu;

// Pictures and image files: the source of a picture (imagedraw.h) and the transparent-colour
// value that takes the picture's top-left pixel.
struct PictureSource;
constexpr std::uint32_t kTransparentTopLeft = 9999;

class GRAPHICS {
 public:
  // The whole canvas (less a window's own toolbar).
  explicit GRAPHICS(GraphicsDevice& device);
  // An area of that size with its bottom-left corner on device pixel (0, 0).
  GRAPHICS(GraphicsDevice& device, long width, long height);
  // An area of that size at device pixel (x, y).
  GRAPHICS(GraphicsDevice& device, unsigned long x, unsigned long y, long width, long height);
  ~GRAPHICS();
  GRAPHICS(const GRAPHICS&) = delete;
  GRAPHICS& operator=(const GRAPHICS&) = delete;

  // ---- life and device parameters
  GRAPHICS& DESTROY();
  GRAPHICS& INTERNSETDEVPAR();
  GRAPHICS& INTERNGETDEVVALUES();
  GRAPHICS& INTERNGENSTRINGFONT();
  GRAPHICS& INTERNGENREFRESHBMP();
  // Copies a box of the refresh bitmap (device pixels, y-up: left, bottom, width, height) back.
  GRAPHICS& INTERNREFRESH(const QRect& box);
  GRAPHICS& INTERNFREEREFRESHBMP();
  GRAPHICS& INTERNFREESAVEDBMP();

  // Moves (x, y) from the point an alignment code names to the box's bottom-left corner.
  GRAPHICS& GETORIGINPOINT(double& x, double& y, double width, double height, long align) const;
  // The same with the offset turned by the text angle; whole pixels.
  GRAPHICS& GETORIGINPOINTANGLE(double& x, double& y, double width, double height, long align) const;
  // The text angle in degrees after the sign rule and the correction for the area's shape.
  double workingFontAngle() const;

  // ---- coordinates and device queries
  long GETDEVICEWIDTH() const { return NMAXWIDTH_; }
  long GETDEVICEHEIGHT() const { return NMAXHEIGHT_; }
  long GETDEVICETYPE() const;
  double GETPHYSCOORDX(double x) const { return x * FFACTORX_ + NORIGINX_; }
  double GETPHYSCOORDY(double y) const { return y * FFACTORY_ + NORIGINY_; }
  // The inverses answer 0.0 for a scale factor of 0, which has no inverse.
  double GETWORLDCOORDX(double x) const;
  double GETWORLDCOORDY(double y) const;
  double GETWORLDPOINTX(double points) const;
  double GETWORLDPOINTY(double points) const;
  GRAPHICS& SETWORLDSYSTEM(double factorX, double factorY);
  GRAPHICS& SETWORLDORIGIN(double x, double y);
  GRAPHICS& SETWORLDSYSNORM(bool centred = false);
  std::uint32_t GETPOINTCOLOR(double x, double y);

  // World point to device pixel (y-up) and world length to pixels.
  QPoint toDevice(double x, double y) const;
  long lengthX(double w) const { return whole(w * FFACTORX_); }
  long lengthY(double h) const { return whole(h * FFACTORY_); }

  // ---- colours
  std::uint32_t CHANGENUM2RGB(long row) const;
  std::uint32_t CHANGENUM2BGR(long row) const;
  std::uint32_t CHANGECOLOR2RGB(const QColor& color) const;
  std::uint32_t CHANGECOLOR2BGR(const QColor& color) const;
  QColor CHANGERGB2COLOR(std::uint32_t rgb) const;
  std::uint32_t CHANGERGB2INVERT(std::uint32_t rgb) const;
  std::uint32_t CHANGERGB2GRAY(std::uint32_t rgb) const;
  long CHANGERGB2NUM(std::uint32_t rgb) const;
  std::uint32_t toRgb(const KitColor& color) const;
  std::uint32_t toBgr(const KitColor& color) const;
  static QColor qcolor(std::uint32_t rgb);

  // ---- settings
  long SETCOLORCODE(long red, long green, long blue);
  GRAPHICS& SETBACKGROUNDCOLOR();
  GRAPHICS& SETBACKGROUNDCOLOR(const KitColor& color);
  GRAPHICS& SETSTRINGCOLOR(const KitColor& color);
  GRAPHICS& SETLINECOLOR(const KitColor& color);
  GRAPHICS& SETFILLCOLOR(const KitColor& color);
  GRAPHICS& SETFILLHATCHCOLOR(const KitColor& color);
  GRAPHICS& SETGRADIENTCOLOR(const KitColor& color);
  GRAPHICS& SETFILLHATCH(double fillCode);
  // Rows given top row first, each left to right; cells not given keep their colour.
  GRAPHICS& SETFILLPATTERN(const std::vector<std::vector<KitColor>>& rows);
  GRAPHICS& SETLINEPATTERN(double style);
  GRAPHICS& SETLINEWIDTH(double width);
  GRAPHICS& SETLINECAP(long cap = 0);
  GRAPHICS& SETRASTERMODE(double mode);
  GRAPHICS& SETMARKERSIZE(double size);
  GRAPHICS& SETMARKERSURFACE(double shape);
  GRAPHICS& SETMARKERLINEWIDTH(double width);
  // Each argument is stored only when given; the font is then rebuilt.
  GRAPHICS& SETSTRINGFONT(std::optional<FontFace> face = std::nullopt, std::optional<double> width = std::nullopt,
                          std::optional<double> height = std::nullopt, std::optional<long> design = std::nullopt,
                          std::optional<long> respond = std::nullopt, std::optional<double> angle = std::nullopt,
                          std::optional<long> quality = std::nullopt);
  GRAPHICS& SETSTRINGSHADOW(double distance, const KitColor& color, double direction);
  GRAPHICS& SETBLACKANDWHITE(bool on = true);
  GRAPHICS& SETSAVEAREA(double x, double y, double width, double height, long align = 0);

  // ---- paint primitives (world values; fill switch 1 fills)
  GRAPHICS& PAINTPOINT(double x, double y);
  GRAPHICS& PAINTPOINTGROUP(const std::vector<WorldRow>& points, double offsetX = 0.0, double offsetY = 0.0);
  GRAPHICS& PAINTLINE(double x1, double y1, double x2, double y2);
  GRAPHICS& PAINTLINEGROUP(const std::vector<WorldRow>& rows, double offsetX = 0.0, double offsetY = 0.0);
  GRAPHICS& PAINTPOLYGON(const std::vector<QPointF>& points, long fill = 0);
  GRAPHICS& PAINTRECTANGLE(double x, double y, double width, double height, long fill = 0, long align = 0);
  GRAPHICS& PAINTRECTANGLEALIGNED(double x1, double y1, double x2, double y2, long fill = 0, long align = 0);
  GRAPHICS& PAINTELLIPSE(double x, double y, double radiusX, double radiusY, long fill = 0, long align = 10);
  GRAPHICS& PAINTMARKER(double x, double y);
  GRAPHICS& PAINTMARKERGROUP(const std::vector<WorldRow>& points, double offsetX = 0.0, double offsetY = 0.0);
  GRAPHICS& PAINTCROSS(double x, double y);
  GRAPHICS& PAINTSAVEDAREA(double x, double y, double width, double height, long align = 0);
  // Corners are quarter ellipses of the given corner width and height.
  GRAPHICS& PAINTRECTANGLEROUNDED(double x, double y, double width, double height, double cornerWidth,
                                  double cornerHeight, long fill = 0, long align = 0);
  // Ellipse parts between two compass angles in degrees (0 up, 90 right), swept clockwise from the first.
  GRAPHICS& PAINTELLIPSECURVE(double x, double y, double radiusX, double radiusY, double startAngle, double endAngle,
                              long align = 10);
  GRAPHICS& PAINTELLIPSESEGMENT(double x, double y, double radiusX, double radiusY, double startAngle, double endAngle,
                                long fill = 0, long align = 10);
  GRAPHICS& PAINTELLIPSESECTOR(double x, double y, double radiusX, double radiusY, double startAngle, double endAngle,
                               long fill = 0, long align = 10);
  // The graph of y(x) through the points (rows {x, y} or {x, y, weight}), smoothed when the parameter is above 0.
  GRAPHICS& PAINTSPLINE(const std::vector<WorldRow>& points, double smoothing = 0.0);
  // Cubic segments over 3k + 1 points; `smooth` mirrors the control points at every joint.
  GRAPHICS& PAINTBEZIER(const std::vector<QPointF>& points, bool smooth = false, long fill = 0);
  // Fills the connected area of the seed pixel's colour; nothing on a printer or a metafile.
  GRAPHICS& PAINTFLOODFILL(double x, double y);
  GRAPHICS& PAINTERASECANVAS();
  GRAPHICS& PAINTFRAMECANVAS();
  GRAPHICS& PAINTERASEAREA(double x, double y, double width, double height, long align = 0);
  // Colour transitions from the background to the gradient colour; strength 0..20, 10 ends on the colour.
  GRAPHICS& PAINTGRADIENTCANVAS(double strength = 6.0, long direction = 0);
  GRAPHICS& PAINTSPOTCANVAS(double strength = 6.0, long spotType = 7);
  GRAPHICS& PAINTGRADIENTAREA(double x, double y, double width, double height, double strength = 6.0,
                              long direction = 0, long align = 0);
  GRAPHICS& PAINTSPOTAREA(double x, double y, double width, double height, double strength, long align, long spotType);
  // A figure around a child control of the window (shapes 0 to 4), in pixels of the canvas.
  GRAPHICS& PAINTCONTROL(const QWidget* control, long shape, long fill);
  // Restricts later drawing to a rectangle: world units with units 1, else device pixels of the canvas.
  GRAPHICS& SETCLIPREGION();
  GRAPHICS& SETCLIPREGION(double x, double y, double width, double height, long units = 0, long align = 0);
  // The clip in device pixels (y-up, x and y the lower-left pixel); none until a clip is requested.
  const std::optional<QRect>& clipBox() const { return clipBox_; }
  void setClipBox(std::optional<QRect> box) { clipBox_ = box; }

  // ---- fractal
  // Draws an escape-time fractal into the area (world units) as the options choose; writes the
  // defaults of invalid options back into `options`. An interruptible drawing on a window runs
  // as a job in timer slices and returns at once; it stops when the next one starts on the same
  // engine, and `finished` runs when it has painted its last pixel. Otherwise it draws at once.
  GRAPHICS& PAINTFRACTAL(double x, double y, double width, double height, long align = 0,
                         FractalOptions* options = nullptr, bool interruptible = false,
                         std::function<void()> finished = {});

  // ---- pictures and metafiles (imagedraw.cpp); transparent colours are 0x00BBGGRR values
  GRAPHICS& PAINTBMPCANVAS(const PictureSource& source, bool transparent = false,
                           std::uint32_t color = kTransparentTopLeft, long effect = 0);
  GRAPHICS& PAINTBMPREPEAT(const PictureSource& source, bool transparent = false,
                           std::uint32_t color = kTransparentTopLeft, long effect = 0);
  GRAPHICS& PAINTBMPRESTORE(const PictureSource& source, bool transparent = false,
                            std::uint32_t color = kTransparentTopLeft, long effect = 0);
  GRAPHICS& PAINTBMPORIGINAL(double x, double y, const PictureSource& source, long align = 0, bool transparent = false,
                             std::uint32_t color = kTransparentTopLeft, long effect = 0);
  GRAPHICS& PAINTBMPSTRETCHED(double x, double y, double width, double height, const PictureSource& source,
                              long align = 0, bool transparent = false, std::uint32_t color = kTransparentTopLeft,
                              long effect = 0);
  GRAPHICS& PAINTBMPDIRECT(double x, double y, double width, double height, const std::string& file, long align = 0);
  GRAPHICS& PAINTENHMETAAREA(double x, double y, double width, double height, const std::string& file, long align = 0);
  GRAPHICS& PAINTENHMETACANVAS(const std::string& file);

  // ---- image files of what the device shows (imagesave.cpp); false with the reason in `error`
  bool SETBMPCANVASTOFILE(const std::string& file, std::string* error = nullptr);
  bool SETBMPAREATOFILE(double x, double y, double width, double height, const std::string& file, long align = 0,
                        std::string* error = nullptr);
  bool SETIMGCANVASTOFILE(const std::string& file, std::string* error = nullptr);
  bool SETIMGAREATOFILE(double x, double y, double width, double height, const std::string& file, long align = 0,
                        std::string* error = nullptr);
  bool SETGIFCANVASTOFILE(const std::string& file, std::string* error = nullptr);
  bool SETGIFAREATOFILE(double x, double y, double width, double height, const std::string& file, long align = 0,
                        std::string* error = nullptr);

  // ---- shape files, cached per engine under the upper-cased key (shapehandle.cpp)
  GRAPHICS& SETSHAPEFILEOBJECT(const std::string& key, const std::string& path);
  // Opens or reuses the file, colours it randomly or draws outlines, points as pixels (marker 1) or crosses.
  GRAPHICS& PAINTSHAPECANVAS(const std::string& file, bool randomColors, long marker = 1);
  GRAPHICS& PAINTSHAPEFIGURES(const std::string& key);
  GRAPHICS& SETSHAPEFILECLOSE(const std::string& key);
  GRAPHICS& SETSHAPECOLORRANDOM(const std::string& key);
  GRAPHICS& SETSHAPECOLORNORMAL(const std::string& key);
  GRAPHICS& SETSHAPECOLORTRANS(const std::string& key);
  GRAPHICS& SETSHAPECOLORARRAY(const std::string& key, const std::vector<std::uint32_t>& colors);
  GRAPHICS& SETSHAPESELECTBOX(const std::string& key, double xMin, double yMin, double xMax, double yMax);
  GRAPHICS& SETSHAPEUNSELECTBOX(const std::string& key);
  GRAPHICS& SETSHAPESELECTAREA(const std::string& key, double x, double y, double width, double height);
  GRAPHICS& SETSHAPEUNSELECTAREA(const std::string& key);
  GRAPHICS& SETSHAPEEXTRACTREC(const std::string& key, const std::vector<long>& positions, bool exclude = false);
  GRAPHICS& SETSHAPEUNEXTRACTREC(const std::string& key);
  GRAPHICS& GETSHAPEFILEBOX(const std::string& key, long& records, ShapeBox& box);
  GRAPHICS& GETSHAPEFIGCOORDREC(const std::string& key, long position, long& recNo, long& type, ShapeCoords& coords);
  GRAPHICS& GETSHAPEFIGCOORDID(const std::string& key, long recNo, long& position, long& type, ShapeCoords& coords);
  GRAPHICS& GETSHAPEFIGBOXREC(const std::string& key, long position, long& recNo, long& type, ShapeBox& box,
                              long& parts);
  GRAPHICS& GETSHAPEFIGBOXID(const std::string& key, long recNo, long& position, long& type, ShapeBox& box,
                             long& parts);
  // The cache, made the first time a shape method needs it.
  SHAPEHANDLE& shapeHandle();

  // ---- text
  GRAPHICS& PAINTSTRING(double x, double y, const std::string& text, long align = 0, long bkMode = 10);
  GRAPHICS& PAINTSTRINGSHADOW(double x, double y, const std::string& text, long align = 0);
  GRAPHICS& PAINTSTRING3D(double x, double y, const std::string& text, long align = 0);
  double GETSTRINGWIDTH(const std::string& text);
  double GETSTRINGHEIGHT(const std::string& text);
  // The first 200 characters of the text along a circle; justify 0 starts, 2 centres, others end at the angle.
  GRAPHICS& PAINTSTRINGRING(double x, double y, double radius, double angle, long justify, long direction,
                            const std::string& text, long align = 10);
  // Escapement of the current font in tenths of a degree.
  long fontEscapement() const { return fontEscapement_; }

  // ---- fields (read and written by the draw objects and the window bases)
  unsigned long NSHADOWDIR_ = 0;
  std::uint32_t NSHADOWCOLOR_ = 0;
  long NFONTPIXHEIGHT_ = 0;
  long NREFRESHWIDTH_ = 0;
  long NREFRESHHEIGHT_ = 0;
  double FSHADOWDIST_ = 0.0;
  double FFONTWIDTH_ = 0.0;
  double FFONTHEIGHT_ = 0.0;
  FontFace UFONTFACE_;
  bool LWHOLEDEVICE_ = false;
  GraphicsDevice* ODEVICE_ = nullptr;
  QPoint OORIGIN_;
  QSize ODIM_;
  std::uint32_t NBACKGRCOLOR_ = 0;
  std::uint32_t NTEXTCOLOR_ = 0;
  std::uint32_t NLINECOLOR_ = 0;
  std::uint32_t NFILLCOLOR_ = 0;
  std::uint32_t NFILLHATCHCOL_ = 0;
  std::uint32_t NGRADIENTCOLOR_ = 0;
  unsigned long NPOSX_ = 0;
  unsigned long NPOSY_ = 0;
  unsigned long NFONTDESIGN_ = 0;
  unsigned long NFONTQUALITY_ = 0;
  unsigned long NFONTRESPOND_ = 0;
  unsigned long NPIXPROINCHX_ = 0;
  unsigned long NPIXPROINCHY_ = 0;
  unsigned long NCLIPX_ = 0, NCLIPY_ = 0, NCLIPWIDTH_ = 0, NCLIPHEIGHT_ = 0;
  long NORIGINX_ = 0;
  long NORIGINY_ = 0;
  long NOFFSETX_ = 0;
  long NOFFSETY_ = 0;
  long NFILLPATTERN_ = 0;
  long NLINEWIDTH_ = 0;
  long NLINEPATTERN_ = 0;
  long NLINECAP_ = 0;
  long NRASTERMODE_ = 0;
  long NSCROLLOFFSX_ = 0;
  long NSCROLLOFFSY_ = 0;
  long NMARKERSURF_ = 0;
  long NMARKERLINEWIDTH_ = 0;
  long NWIDTH_ = 0;
  long NHEIGHT_ = 0;
  long NMAXWIDTH_ = 0;
  long NMAXHEIGHT_ = 0;
  long NTOPSPACE_ = 0;
  double FFACTORX_ = 0.0;
  double FFACTORY_ = 0.0;
  double FFONTANGLE_ = 0.0;
  double FMARKERSIZE_ = 0.0;
  bool LBLACKWHITE_ = false;
  // The refresh bitmap of a window (pass 2 of every draw object); null when there is none.
  QImage* PREFRESHMEMDC_ = nullptr;
  std::unique_ptr<QImage> PREFRESHBMP_;
  // The saved area of SETSAVEAREA; null when none is saved.
  QImage* PSAVEMEMDC_ = nullptr;
  std::unique_ptr<QImage> PSAVEBMP_;
  std::optional<QFont> PFONT_;
  std::array<std::uint32_t, 64> AFILLPATTERN_{};  // pixel values 0x00RRGGBB, bottom row first
  std::unique_ptr<SHAPEHANDLE> OSHAPEHANDLE_;     // the shape-file cache; none until first needed
  float R4TOP_ = 0, R4BOTTOM_ = 0, R4LEFT_ = 0, R4RIGHT_ = 0;
  float R4TOPV_ = 0, R4BOTTOMV_ = 0, R4LEFTV_ = 0, R4RIGHTV_ = 0;

  // The same fields under the names the other draw objects use.
  unsigned long& NSHADOWDIRECTION_ = NSHADOWDIR_;
  double& FSHADOWDISTANCE_ = FSHADOWDIST_;
  long& NFONTPIXELHEIGHT_ = NFONTPIXHEIGHT_;

 private:
  void init();
  void drawObject(class OBJECTSHAPE& object);
  void shadowOffsets(double d, double& shadowX, double& shadowY, double& textX, double& textY, double x,
                     double y) const;
  long fontEscapement_ = 0;
  std::optional<QRect> clipBox_;
};

// The kit's version number.
double GETGRAPHICSVERSION();
// The runtime generation number (20, 25, 26, 27 or 28) of the Qt the program runs on, also kept
// in gLaufzeitVersion.
long GETVOVERSION();
// The generation of a runtime version text: the first of "2.0", "2.5", "2.6", "2.7", "2.8" in it,
// else 27.
long generationFromVersionText(const std::string& text);
// The generation of a Qt version: 28 from Qt 6 on, else 27.
long generationForQt(const QVersionNumber& qt);
extern long gLaufzeitVersion;
// The kit's start-up procedure, run once before the first window opens.
void INITFUNCTION();
// Size of the virtual screen over all monitors, else of the primary screen (0 without a screen).
long GETMONITORWIDTH();
long GETMONITORHEIGHT();

}  // namespace vdm::graphics
