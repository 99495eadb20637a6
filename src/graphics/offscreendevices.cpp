// Off-screen devices. The memory canvas is a 32-bit image at 96 dots per inch; the metafile is
// recorded into memory and written in one checked step when the device is destroyed, after the
// file was created at the start so that an unwritable place is known before anything is drawn.
#include "graphics/offscreendevices.h"

#include "graphics/imagefiles.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace vdm::graphics {

namespace {

constexpr long kDefaultSizePx = 500;
constexpr long kSmallestPaintedPx = 10;  // an area this small or smaller is not painted
constexpr double kMmPerInch = 25.4;
constexpr int kDotsPerMeter96 = 3780;

}  // namespace

void OffscreenDevice::PAINT() {
  if (procedure_ && OGRAPHICS_) procedure_(*OGRAPHICS_);
}

OffscreenDevice& OffscreenDevice::PAINTNEW() {
  GRAPHICS* g = OGRAPHICS_.get();
  if (!g) return *this;
  g->INTERNSETDEVPAR();
  if (g->ODIM_.width() <= kSmallestPaintedPx || g->ODIM_.height() <= kSmallestPaintedPx) return *this;
  g->SETCLIPREGION(0.0, 0.0, g->ODIM_.width(), g->ODIM_.height(), 0);
  PAINT();
  return *this;
}

OffscreenDevice& OffscreenDevice::DRAW(const std::vector<OBJECTSHAPE*>& objects) {
  for (OBJECTSHAPE* object : objects)
    if (object) Draw(*object);
  return *this;
}

double screenPixelsPerMm(Qt::Orientation direction) {
  const QScreen* screen =
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  if (screen) {
    const QSizeF mm = screen->physicalSize();
    const QSize px = screen->geometry().size();
    const double millimetres = direction == Qt::Horizontal ? mm.width() : mm.height();
    const double pixels = direction == Qt::Horizontal ? px.width() : px.height();
    if (millimetres > 0.0 && pixels > 0.0) return pixels / millimetres;
  }
  return kPictureDpi / kMmPerInch;
}

// ---- GMEMORY

GMEMORY::GMEMORY(const PictureSource& source, long width, long height, bool paint, PaintProcedure procedure)
    : OffscreenDevice(kDeviceMemory, std::move(procedure)) {
  width = std::max(0L, width);
  height = std::max(0L, height);
  QImage picture;
  if (const long* number = std::get_if<long>(&source.value)) {
    if (*number == 2) {
      if (width == 0) width = kDefaultSizePx;
      if (height == 0) height = kDefaultSizePx;
      if (pictureSizeFits(width, height)) {
        picture = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
        // A new canvas starts white: whatever memory held before must never reach a saved file.
        picture.fill(Qt::white);
      }
    }
  } else if (std::optional<QImage> loaded = resolvePicture(source, kPictureDpi)) {
    picture = std::move(*loaded);
  }
  if (picture.isNull()) return;
  const long wantedWidth = width > 0 ? width : picture.width();
  const long wantedHeight = height > 0 ? height : picture.height();
  if (wantedWidth != picture.width() || wantedHeight != picture.height()) {
    if (!pictureSizeFits(wantedWidth, wantedHeight)) return;
    picture = picture.scaled(static_cast<int>(wantedWidth), static_cast<int>(wantedHeight), Qt::IgnoreAspectRatio,
                             Qt::FastTransformation);
    if (picture.isNull()) return;
  }
  canvas_ = picture.convertToFormat(QImage::Format_RGB32);
  canvas_.setDotsPerMeterX(kDotsPerMeter96);
  canvas_.setDotsPerMeterY(kDotsPerMeter96);
  NPIXWIDTH_ = canvas_.width();
  NPIXHEIGHT_ = canvas_.height();
  OGRAPHICS_ = std::make_unique<GRAPHICS>(*this, NPIXWIDTH_, NPIXHEIGHT_);
  if (paint) PAINTNEW();
}

GMEMORY::~GMEMORY() { DESTROY(); }

std::unique_ptr<DrawContext> GMEMORY::passOneContext() {
  if (canvas_.isNull()) return nullptr;
  return std::make_unique<DrawContext>(&canvas_, canvas_.height(), &canvas_);
}

QImage GMEMORY::GETMEMORYHANDLE() {
  if (!hasCanvas()) return {};
  if (!PCOPYHANDLE_) PCOPYHANDLE_ = canvas_.copy();
  return *PCOPYHANDLE_;
}

const QPixmap& GMEMORY::GETMEMORYOBJECT() {
  static const QPixmap kNone;
  if (!hasCanvas()) return OCOPYBITMAP_ ? *OCOPYBITMAP_ : kNone;
  if (!OCOPYBITMAP_) OCOPYBITMAP_ = QPixmap::fromImage(canvas_.copy());
  return *OCOPYBITMAP_;
}

bool GMEMORY::GETMEMORYFILE(const std::string& path, std::string* error) {
  if (!OGRAPHICS_ || !hasCanvas()) {
    if (error) *error = path + ": there is no picture to write";
    return false;
  }
  return OGRAPHICS_->SETBMPCANVASTOFILE(path, error);
}

GMEMORY& GMEMORY::DESTROY() {
  OGRAPHICS_.reset();
  canvas_ = QImage();
  PCOPYHANDLE_.reset();
  OCOPYBITMAP_.reset();
  return *this;
}

// ---- GENHMETAFILE

std::string metafileDescription(const std::string& description) {
  std::string application = "Ravelune";
  std::string picture = description;
  if (const std::size_t cut = description.find(';'); cut != std::string::npos) {
    application = "Ravelune / " + description.substr(0, cut);
    picture = description.substr(cut + 1);
  }
  std::string joined = application;
  joined.push_back('\0');
  joined += picture;
  joined.push_back('\0');
  joined.push_back('\0');
  return joined;
}

GENHMETAFILE::GENHMETAFILE(std::optional<std::string> path, double widthMm, double heightMm,
                           std::optional<std::string> description, bool paint, PaintProcedure procedure)
    : OffscreenDevice(kDeviceMetafile, std::move(procedure)) {
  if (path) {
    path_ = *path;
  } else {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    path_ = (folder / "ravlun.svg").string();
  }
  description_ = metafileDescription(description.value_or("Enhanced Meta File"));
  NPIXWIDTH_ = kDefaultSizePx;
  NPIXHEIGHT_ = kDefaultSizePx;
  double dotsPerInch = kPictureDpi;
  if (widthMm > 0.0 && heightMm > 0.0 && std::isfinite(widthMm) && std::isfinite(heightMm)) {
    const double across = screenPixelsPerMm(Qt::Horizontal);
    const double down = screenPixelsPerMm(Qt::Vertical);
    NPIXWIDTH_ = std::clamp<long>(std::lround(std::min(widthMm * across, 32767.0)), 1L, 32767L);
    NPIXHEIGHT_ = std::clamp<long>(std::lround(std::min(heightMm * down, 32767.0)), 1L, 32767L);
    frame_ = QSize(static_cast<int>(std::lround(std::min(widthMm * 100.0, 2e9))),
                   static_cast<int>(std::lround(std::min(heightMm * 100.0, 2e9))));
    dotsPerInch = across * kMmPerInch;
  }

  // Created, or emptied, now: a place that cannot be written is known before anything is drawn.
  QFile target(QString::fromStdString(path_));
  if (path_.empty() || !target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    error_ = path_ + ": cannot create the file (" + target.errorString().toStdString() + ")";
  } else {
    target.close();
    const std::size_t split = description_.find('\0');
    recording_.open(QIODevice::WriteOnly);
    generator_ = std::make_unique<QSvgGenerator>();
    generator_->setOutputDevice(&recording_);
    generator_->setSize(QSize(static_cast<int>(NPIXWIDTH_), static_cast<int>(NPIXHEIGHT_)));
    generator_->setViewBox(QRect(0, 0, static_cast<int>(NPIXWIDTH_), static_cast<int>(NPIXHEIGHT_)));
    generator_->setResolution(std::max(1, static_cast<int>(std::lround(dotsPerInch))));
    generator_->setTitle(QString::fromStdString(description_.substr(0, split)));
    generator_->setDescription(QString::fromStdString(description_.substr(split + 1, description_.size() - split - 3)));
    auto painter = std::make_unique<QPainter>();
    if (painter->begin(generator_.get())) {
      PMETAFILEDC_ = std::move(painter);
    } else {
      error_ = path_ + ": the metafile cannot be recorded";
    }
  }
  OGRAPHICS_ = std::make_unique<GRAPHICS>(*this, NPIXWIDTH_, NPIXHEIGHT_);
  if (paint) PAINTNEW();
}

GENHMETAFILE::~GENHMETAFILE() { DESTROY(); }

std::unique_ptr<DrawContext> GENHMETAFILE::passOneContext() {
  if (!PMETAFILEDC_) return nullptr;
  return std::make_unique<DrawContext>(PMETAFILEDC_.get(), static_cast<int>(NPIXHEIGHT_));
}

bool GENHMETAFILE::DESTROY() {
  if (closed_) return ok();
  closed_ = true;
  if (PMETAFILEDC_) {
    const bool ended = PMETAFILEDC_->end();
    PMETAFILEDC_.reset();
    recording_.close();
    if (!ended) {
      error_ = path_ + ": the metafile cannot be completed";
    } else {
      const QByteArray& bytes = recording_.data();
      const std::vector<std::uint8_t> content(bytes.begin(), bytes.end());
      writeImageFile(path_, content, &error_);
    }
  }
  generator_.reset();
  OGRAPHICS_.reset();
  return ok();
}

}  // namespace vdm::graphics
