// Pictures and metafiles on a device. Every picture is worked on as a top-down 32-bit image and
// put on the device with its bottom-left corner on the device pixel the engine computed; the
// device context turns that into the surface's own rows.
#include "graphics/imagedraw.h"

#include "controls/pictures.h"

#include <QCursor>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace vdm::graphics {

namespace {

constexpr long kMaxPictureSide = 32767;
// Checked on top of the side limit: 8192 x 8192 is exactly 67108864 pixels and still fits, while
// 32767 x 32767 does not.
constexpr long long kMaxPicturePixels = 64LL * 1024 * 1024;

}  // namespace

// Used for pictures read from files and for the target sizes they are scaled to. Zero and negative
// sides fail, and a size that passes can be cast to int without loss.
bool pictureSizeFits(long width, long height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         static_cast<long long>(width) * height <= kMaxPicturePixels;
}

namespace {

bool isFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload turns a failed file query into false instead of an exception.
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

bool namesBmp(const std::string& file) {
  std::string upper = file;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 may be.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find(".BMP") != std::string::npos;
}

// A picture as opaque 32-bit pixels; transparent parts of the file show white.
QImage opaque(const QImage& image) {
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
  QImage out(image.size(), QImage::Format_RGB32);
  // Drawing over white also blends half-transparent pixels, so the result needs no alpha later on.
  out.fill(Qt::white);
  QPainter painter(&out);
  painter.drawImage(0, 0, image);
  painter.end();
  return out;
}

// Device pixels of a picture's own pixels on a device of `dpi` dots per inch.
long atDpi(long pixels, int dpi) {
  if (dpi <= 0 || dpi == kPictureDpi) return pixels;
  return static_cast<long>(std::llround(static_cast<double>(pixels) * dpi / kPictureDpi));
}

std::optional<QImage> readPicture(const std::string& file, const char* format) {
  if (!isFile(file)) return std::nullopt;
  QImageReader reader(QString::fromStdString(file), format);
  // A named format is the only one tried: the BMP loader must not read other formats.
  if (format) reader.setAutoDetectImageFormat(false);
  // The size from the file header is checked first, so an oversized picture is refused before it
  // is decoded. Some formats give no size up front, hence the second check after reading.
  const QSize size = reader.size();
  if (size.isValid() && !pictureSizeFits(size.width(), size.height())) return std::nullopt;
  QImage image = reader.read();
  if (image.isNull() || !pictureSizeFits(image.width(), image.height())) return std::nullopt;
  return opaque(image);
}

std::optional<QImage> resourcePicture(const std::string& name) {
  const QPixmap pixmap = controls::loadBitmapResource(name);
  if (pixmap.isNull()) return std::nullopt;
  return opaque(pixmap.toImage());
}

// The wait pointer on a window device while a picture is prepared; the window's own pointer
// comes back however the drawing ends.
class BusyPointer {
 public:
  // For any other device, or none, widget_ stays null and the destructor has nothing to undo.
  explicit BusyPointer(GraphicsDevice* device) {
    auto* window = dynamic_cast<WindowDevice*>(device);
    if (!window || !window->widget()) return;
    widget_ = window->widget();
    // cursor() also returns a pointer inherited from the parent. Without this flag the destructor
    // would pin that inherited pointer on the widget instead of unsetting it.
    hadCursor_ = widget_->testAttribute(Qt::WA_SetCursor);
    saved_ = widget_->cursor();
    widget_->setCursor(Qt::WaitCursor);
  }
  ~BusyPointer() {
    // The QPointer is also null if the widget was deleted during the drawing.
    if (!widget_) return;
    if (hadCursor_) {
      widget_->setCursor(saved_);
    } else {
      widget_->unsetCursor();
    }
  }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  QPointer<QWidget> widget_;
  QCursor saved_;
  bool hadCursor_ = false;
};

// The Qt rectangle of a device rectangle (bottom-left corner x, y; y-up) on a pass's surface.
QRect surfaceRect(const DrawContext& context, long x, long y, long width, long height) {
  return {static_cast<int>(x), context.qtY(y + height - 1), static_cast<int>(width), static_cast<int>(height)};
}

// Red sits in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
QRgb bgrToRgb(std::uint32_t bgr) {
  return qRgb(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
              static_cast<int>((bgr >> 16) & 0xFFu));
}

}  // namespace

// Converts the corner and the lengths separately, then lets GETORIGINPOINT shift the corner for
// the alignment. With align 0 the converted corner is kept.
DeviceBox worldBox(const GRAPHICS& g, double x, double y, double width, double height, long align) {
  const QPoint corner = g.toDevice(x, y);
  const long w = g.lengthX(width);
  const long h = g.lengthY(height);
  double xd = corner.x();
  double yd = corner.y();
  if (align > 0) g.GETORIGINPOINT(xd, yd, static_cast<double>(w), static_cast<double>(h), align);
  return {whole(xd), whole(yd), w, h};
}

// A dpi of zero or less only measures: width and height are filled, yet the result is nullopt.
// Callers in that mode must look at the sizes, not at the returned picture. With a positive dpi
// the picture comes back scaled to that resolution.
std::optional<QImage> LOADIMAGEOLE(const std::string& file, long& width, long& height, int dpi) {
  width = 0;
  height = 0;
  if (!isFile(file)) return std::nullopt;
  QImageReader reader(QString::fromStdString(file));
  QSize size = reader.size();
  std::optional<QImage> picture;
  // Measuring gets by with the header size where the format reports one; otherwise the picture is
  // decoded.
  if (!size.isValid() || dpi > 0) {
    picture = readPicture(file, nullptr);
    if (!picture) return std::nullopt;
    size = picture->size();
  }
  if (!pictureSizeFits(size.width(), size.height())) return std::nullopt;
  // Measuring at kPictureDpi makes atDpi return the picture's own pixels.
  const int measureDpi = dpi > 0 ? dpi : kPictureDpi;
  width = atDpi(size.width(), measureDpi);
  height = atDpi(size.height(), measureDpi);
  if (dpi <= 0) return std::nullopt;
  // Scaling up may pass the limit although the file itself was within it. The computed width and
  // height stay set in that case.
  if (!pictureSizeFits(width, height)) return std::nullopt;
  if (width != picture->width() || height != picture->height())
    return picture->scaled(static_cast<int>(width), static_cast<int>(height), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
  return picture;
}

// Accepts BMP data only and returns the picture in its own pixels, without any dpi scaling.
std::optional<QImage> LOADIMAGEAPI(const std::string& file, long& width, long& height) {
  width = 0;
  height = 0;
  std::optional<QImage> picture = readPicture(file, "bmp");
  if (!picture) return std::nullopt;
  width = picture->width();
  height = picture->height();
  return picture;
}

std::optional<QImage> LOADIMAGEVO(const std::string& /*file*/, long& width, long& height, int /*dpi*/) {
  width = 0;
  height = 0;
  return std::nullopt;
}

std::optional<QImage> resolvePicture(const PictureSource& source, int dpi) {
  if (const auto* text = std::get_if<std::string>(&source.value)) {
    // A string is taken as a path first and as a resource name only if no such file exists. A file
    // that exists but can't be decoded is not looked up as a resource.
    if (!isFile(*text)) return resourcePicture(*text);
    long width = 0;
    long height = 0;
    // A positive dpi is forced here, since LOADIMAGEOLE would otherwise measure only and return no
    // picture.
    std::optional<QImage> picture = LOADIMAGEOLE(*text, width, height, dpi > 0 ? dpi : kPictureDpi);
    if (!picture && namesBmp(*text)) picture = LOADIMAGEAPI(*text, width, height);
    if (!picture && gLaufzeitVersion >= 25) picture = LOADIMAGEVO(*text, width, height, dpi);
    return picture;
  }
  if (const auto* id = std::get_if<ResourceId>(&source.value)) return resourcePicture(id->name);
  if (const auto* image = std::get_if<QImage>(&source.value)) {
    if (image->isNull() || !pictureSizeFits(image->width(), image->height())) return std::nullopt;
    return opaque(*image);  // a copy: the caller's image is never drawn on
  }
  return std::nullopt;
}

// The last digit of the effect picks the turn or mirror, and values from 10 up invert the colours
// as well: 11 is a quarter turn inverted, 10 inverts only. The input is left unchanged; a null
// image comes back if the output can't be allocated.
QImage applyPictureEffect(const QImage& picture, long effect) {
  if (effect == 0 || picture.isNull()) return picture;
  const QImage in = picture.convertToFormat(QImage::Format_RGB32);
  const int w = in.width();
  const int h = in.height();
  const long turn = effect % 10;
  // Quarter turns exchange width and height, so a 3 x 2 picture gives a 2 x 3 output.
  const bool swap = turn == 1 || turn == 3;
  QImage out(swap ? h : w, swap ? w : h, QImage::Format_RGB32);
  if (out.isNull()) return {};
  for (int j = 0; j < h; ++j) {
    const auto* row = reinterpret_cast<const QRgb*>(in.constScanLine(j));
    for (int i = 0; i < w; ++i) {
      int tx = i;
      int ty = j;
      // Maps each source pixel to its target. For a 3 x 2 picture the top-left pixel (0,0) goes to
      // (1,0) in case 1, the top right, so that is a clockwise turn. Case 3 sends it to (0,2), the
      // bottom left, which is counter-clockwise. Case 2 is a half turn, 4 flips top to bottom and
      // 5 left to right.
      switch (turn) {
        case 1:
          tx = h - 1 - j;
          ty = i;
          break;
        case 2:
          tx = w - 1 - i;
          ty = h - 1 - j;
          break;
        case 3:
          tx = j;
          ty = w - 1 - i;
          break;
        case 4:
          ty = h - 1 - j;
          break;
        case 5:
          tx = w - 1 - i;
          break;
        default:
          break;
      }
      reinterpret_cast<QRgb*>(out.scanLine(ty))[tx] = row[i];
    }
  }
  if (effect >= 10) out.invertPixels(QImage::InvertRgb);
  return out;
}

// ---- OBJECTSOURCEBMP

DrawRecord OBJECTSOURCEBMP::record() const {
  // Only a string source leaves its name in the record; resource ids and images log an empty text.
  const auto* text = std::get_if<std::string>(&USOURCE_.value);
  return {
      "OBJECTSOURCEBMP",
      {FX_, FY_, FWIDTH_, FHEIGHT_, double(NALIGN_), double(NEFFECT_), LTRANSBMP_ ? 1.0 : 0.0, double(NTRANSCOLOR_)},
      text ? *text : std::string()};
}

void OBJECTSOURCEBMP::DRAW() {
  GRAPHICS& g = *OGRAPH_;
  // Declared before the contexts, so it is destroyed after them and every early return restores
  // the pointer.
  const BusyPointer busy(g.ODEVICE_);
  std::unique_ptr<DrawContext> device = SELECTDRAWDC(1);
  if (!device) return;
  // The dpi affects pictures loaded from files; resources and images passed in keep their own
  // pixels.
  std::optional<QImage> loaded = resolvePicture(USOURCE_, device->dpiX());
  if (!loaded) return;
  QImage picture = NEFFECT_ != 0 ? applyPictureEffect(*loaded, NEFFECT_) : *loaded;
  if (picture.isNull()) return;
  const long w = picture.width();
  const long h = picture.height();

  enum class Fit { Plain, Tiled, Stretched } fit = Fit::Plain;
  long g_ = w;
  long f = h;
  long x = 0;
  long y = 0;
  // These three layouts ignore FX_, FY_ and the object's size and start at the canvas offset.
  // Tiled and stretched also take the full canvas size, while the original layout keeps that of
  // the picture.
  if (NALIGN_ == kLayoutOriginal || NALIGN_ == kLayoutTiled || NALIGN_ == kLayoutStretched) {
    x = g.NOFFSETX_;
    y = g.NOFFSETY_;
    if (NALIGN_ != kLayoutOriginal) {
      g_ = g.ODIM_.width();
      f = g.ODIM_.height();
      fit = NALIGN_ == kLayoutTiled ? Fit::Tiled : Fit::Stretched;
    }
  } else {
    // One zero side is enough to drop both given lengths and use the picture's own size.
    const bool ownSize = FWIDTH_ == 0.0 || FHEIGHT_ == 0.0;
    const QPoint corner = g.toDevice(FX_, FY_);
    if (!ownSize) {
      g_ = g.lengthX(FWIDTH_);
      f = g.lengthY(FHEIGHT_);
      fit = Fit::Stretched;
    }
    double xd = corner.x();
    double yd = corner.y();
    if (NALIGN_ != 0) g.GETORIGINPOINT(xd, yd, static_cast<double>(g_), static_cast<double>(f), NALIGN_);
    x = whole(xd);
    y = whole(yd);
  }
  // Guards the int casts and the allocation for stretching or tiling below.
  if (!pictureSizeFits(g_, f)) return;

  // The transparent colour is taken before stretching, from the turned or mirrored picture.
  const QRgb key = NTRANSCOLOR_ == kTransparentTopLeft ? picture.pixel(0, 0) : bgrToRgb(NTRANSCOLOR_);

  if (fit == Fit::Stretched) {
    // Fast scaling only repeats or drops pixels. Smooth scaling would blend the transparent colour
    // with its neighbours, and those pixels would no longer match the key.
    picture = picture.scaled(static_cast<int>(g_), static_cast<int>(f), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  } else if (fit == Fit::Tiled) {
    QImage tiles(static_cast<int>(g_), static_cast<int>(f), QImage::Format_RGB32);
    if (tiles.isNull()) return;
    QPainter painter(&tiles);
    // The bound includes one extra tile to cover a remainder: 250 pixels with a 100 pixel picture
    // draw at 0, 100 and 200, the last one clipped. At an exact multiple the extra tile falls
    // outside and leaves no trace.
    for (long i = 0; i <= g_ / w; ++i)
      for (long j = 0; j <= f / h; ++j) painter.drawImage(static_cast<int>(i * w), static_cast<int>(j * h), picture);
    painter.end();
    picture = std::move(tiles);
  }
  if (picture.isNull()) return;

  if (!LTRANSBMP_) {
    device->painter().drawImage(surfaceRect(*device, x, y, g_, f), picture);
    // Ends pass 1 before pass 2 is opened; on a window this also requests the repaint.
    device.reset();
    if (std::unique_ptr<DrawContext> refresh = SELECTDRAWDC(2))
      refresh->painter().drawImage(surfaceRect(*refresh, x, y, g_, f), picture);
    return;
  }

  // RGB32 has no usable alpha, so the format changes before matching pixels are set to 0, fully
  // transparent. The comparison masks out the alpha byte and needs an exact colour match.
  QImage masked = picture.convertToFormat(QImage::Format_ARGB32);
  for (int row = 0; row < masked.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
    for (int col = 0; col < masked.width(); ++col)
      if ((line[col] & 0x00FFFFFFu) == (key & 0x00FFFFFFu)) line[col] = 0;
  }
  if (!g.PREFRESHMEMDC_) {
    // Without a refresh bitmap the transparent pixels leave the device as it is.
    device->painter().drawImage(surfaceRect(*device, x, y, g_, f), masked);
    return;
  }
  // On a window the picture is laid over the refresh bitmap, and the window gets the same
  // composite, so a later repaint from the bitmap shows what the window shows now.
  QImage composite;
  if (std::unique_ptr<DrawContext> refresh = SELECTDRAWDC(2)) {
    const QRect target = surfaceRect(*refresh, x, y, g_, f);
    refresh->painter().drawImage(target, masked);
    // Fetched before the reset because the context is gone afterwards; the context only borrows
    // the image. Resetting first ends the painter, so the copy is taken from the finished bitmap.
    QImage* bitmap = refresh->image();
    refresh.reset();
    if (bitmap) composite = bitmap->copy(target);
  }
  if (!composite.isNull()) {
    // Source mode replaces the window's pixels instead of mixing them, since the composite already
    // contains the background.
    device->painter().setCompositionMode(QPainter::CompositionMode_Source);
    device->painter().drawImage(surfaceRect(*device, x, y, g_, f), composite);
  }
}

// ---- OBJECTDIRECTBMP

DrawRecord OBJECTDIRECTBMP::record() const {
  return {"OBJECTDIRECTBMP", {FX_, FY_, FWIDTH_, FHEIGHT_, double(NALIGN_)}, UFILE_};
}

void OBJECTDIRECTBMP::DRAW() {
  // Only the file is tried here, with no lookup as a resource and no colour effect. Reading it
  // first means a bad file opens no context at all.
  const std::optional<QImage> picture = readPicture(UFILE_, nullptr);
  if (!picture) return;
  GRAPHICS& g = *OGRAPH_;
  std::unique_ptr<DrawContext> device = SELECTDRAWDC(1);
  if (!device) return;
  // Alignment is left at 0 for now because the size may still change below; aligning with the
  // wrong size would misplace the picture.
  DeviceBox box = worldBox(g, FX_, FY_, FWIDTH_, FHEIGHT_, 0);
  if (FWIDTH_ == 0.0 || FHEIGHT_ == 0.0) {
    // Each axis uses its own resolution, so the picture keeps its physical shape on devices whose
    // dpi differ.
    box.width = atDpi(picture->width(), device->dpiX());
    box.height = atDpi(picture->height(), device->dpiY());
  }
  if (!pictureSizeFits(box.width, box.height)) return;
  if (NALIGN_ > 0) {
    double xd = box.x;
    double yd = box.y;
    g.GETORIGINPOINT(xd, yd, static_cast<double>(box.width), static_cast<double>(box.height), NALIGN_);
    box.x = whole(xd);
    box.y = whole(yd);
  }
  // drawImage scales the picture to the rectangle, so no scaled copy is made beforehand.
  device->painter().drawImage(surfaceRect(*device, box.x, box.y, box.width, box.height), *picture);
  device.reset();
  if (std::unique_ptr<DrawContext> refresh = SELECTDRAWDC(2))
    refresh->painter().drawImage(surfaceRect(*refresh, box.x, box.y, box.width, box.height), *picture);
}

// ---- OBJECTENHMETA

DrawRecord OBJECTENHMETA::record() const {
  return {"OBJECTENHMETA", {FX_, FY_, FWIDTH_, FHEIGHT_, double(NALIGN_)}, UFILE_};
}

void OBJECTENHMETA::DRAW() {
  GRAPHICS& g = *OGRAPH_;
  // The whole canvas is the default and stays in force when either side is 0.
  DeviceBox box{g.NOFFSETX_, g.NOFFSETY_, g.ODIM_.width(), g.ODIM_.height()};
  if (FWIDTH_ != 0.0 && FHEIGHT_ != 0.0) box = worldBox(g, FX_, FY_, FWIDTH_, FHEIGHT_, NALIGN_);
  if (box.width < 1 || box.height < 1 || !isFile(UFILE_)) return;
  QSvgRenderer metafile(QString::fromStdString(UFILE_));
  if (!metafile.isValid()) return;
  // The context lives inside the loop body, so pass 1 is closed before pass 2 opens. A device
  // without a second pass simply ends the loop.
  for (int pass = 1; pass <= 2; ++pass) {
    std::unique_ptr<DrawContext> context = SELECTDRAWDC(pass);
    if (!context) return;
    // The metafile's frame is stretched onto the rectangle, whatever its own aspect.
    metafile.render(&context->painter(), QRectF(surfaceRect(*context, box.x, box.y, box.width, box.height)));
  }
}

// ---- the engine's methods

namespace {

// Goes through the device's virtual Draw instead of calling DRAW directly, which is how
// RecordingDevice gets to log the object. The object lives only for this call. Without a device
// nothing is built or drawn, and the calling method still returns the engine for chaining.
template <class Object, class... Args>
void drawOnce(GraphicsDevice* device, Args&&... args) {
  if (!device) return;
  Object object(std::forward<Args>(args)...);
  device->Draw(object);
}

}  // namespace

GRAPHICS& GRAPHICS::PAINTBMPCANVAS(const PictureSource& source, bool transparent, std::uint32_t color, long effect) {
  // The four zeros are not used for placing: the layout constant makes DRAW work from the canvas
  // offset and size.
  drawOnce<OBJECTSOURCEBMP>(ODEVICE_, *this, 0.0, 0.0, 0.0, 0.0, source, kLayoutStretched, transparent, color, effect);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTBMPREPEAT(const PictureSource& source, bool transparent, std::uint32_t color, long effect) {
  // Any effect is applied before tiling, so each tile shows the turned or inverted picture.
  drawOnce<OBJECTSOURCEBMP>(ODEVICE_, *this, 0.0, 0.0, 0.0, 0.0, source, kLayoutTiled, transparent, color, effect);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTBMPRESTORE(const PictureSource& source, bool transparent, std::uint32_t color, long effect) {
  drawOnce<OBJECTSOURCEBMP>(ODEVICE_, *this, 0.0, 0.0, 0.0, 0.0, source, kLayoutOriginal, transparent, color, effect);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTBMPORIGINAL(double x, double y, const PictureSource& source, long align, bool transparent,
                                     std::uint32_t color, long effect) {
  // Zero width and height select the picture's own size; x and y are world coordinates that align
  // refers to.
  drawOnce<OBJECTSOURCEBMP>(ODEVICE_, *this, x, y, 0.0, 0.0, source, align, transparent, color, effect);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTBMPSTRETCHED(double x, double y, double width, double height, const PictureSource& source,
                                      long align, bool transparent, std::uint32_t color, long effect) {
  // If width or height is 0, this draws at the picture's own size, just as PAINTBMPORIGINAL does.
  drawOnce<OBJECTSOURCEBMP>(ODEVICE_, *this, x, y, width, height, source, align, transparent, color, effect);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTBMPDIRECT(double x, double y, double width, double height, const std::string& file,
                                   long align) {
  drawOnce<OBJECTDIRECTBMP>(ODEVICE_, *this, x, y, width, height, file, align);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTENHMETAAREA(double x, double y, double width, double height, const std::string& file,
                                     long align) {
  drawOnce<OBJECTENHMETA>(ODEVICE_, *this, x, y, width, height, file, align);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTENHMETACANVAS(const std::string& file) {
  // The zero size makes OBJECTENHMETA fill the canvas, so the alignment has no effect.
  drawOnce<OBJECTENHMETA>(ODEVICE_, *this, 0.0, 0.0, 0.0, 0.0, file, 0L);
  return *this;
}

}  // namespace vdm::graphics
