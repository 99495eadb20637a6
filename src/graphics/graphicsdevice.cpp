/*
 * Gives each output device a surface to draw on and wraps one draw pass over it in a DrawContext.
 * Memory images and windows get a fresh painter per pass on a QImage, while the printer and the
 * metafile keep one painter from begin() to finish() and lend it to the contexts, which save and
 * restore its state. Those two hand out no context outside that span, so begin() must succeed
 * first. A window's pass paints only the screen image; the end of the context requests an update,
 * and the event filter then copies the image to the widget.
 */
#include "graphics/graphicsdevice.h"

#include "graphics/drawobjects.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPrinter>
#include <QSvgGenerator>
#include <QWidget>

namespace vdm::graphics {

namespace {

// Mode 11 also lands in the default branch, but setRasterMode returns before asking for it. Mode 7
// is XOR, so drawing the same shape twice brings the old pixels back.
std::optional<QPainter::CompositionMode> compositionFor(long mode) {
  switch (mode) {
    case 1:
      return QPainter::RasterOp_ClearDestination;
    case 2:
      return QPainter::RasterOp_NotSourceAndNotDestination;
    case 3:
      return QPainter::RasterOp_NotSourceAndDestination;
    case 4:
      return QPainter::RasterOp_NotSource;
    case 5:
      return QPainter::RasterOp_SourceAndNotDestination;
    case 6:
      return QPainter::RasterOp_NotDestination;
    case 7:
      return QPainter::RasterOp_SourceXorDestination;
    case 8:
      return QPainter::RasterOp_NotSourceOrNotDestination;
    case 9:
      return QPainter::RasterOp_SourceAndDestination;
    case 10:
      return QPainter::RasterOp_NotSourceXorDestination;
    case 12:
      return QPainter::RasterOp_NotSourceOrDestination;
    case 14:
      return QPainter::RasterOp_SourceOrNotDestination;
    case 15:
      return QPainter::RasterOp_SourceOrDestination;
    case 16:
      return QPainter::RasterOp_SetDestination;
    default:
      return std::nullopt;  // 13 and undefined mixes copy the pen
  }
}

// Antialiased edges would be blends of pen and background, which the bitwise mixes would turn into
// stray colours.
void preparePainter(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

}  // namespace

// painter_ can take own_.get() because own_ is declared, and so initialised, before it. Target and
// image are borrowed and must outlive the context.
DrawContext::DrawContext(QPaintDevice* target, int surfaceHeight, QImage* image, std::function<void()> onEnd)
    : own_(std::make_unique<QPainter>(target)),
      painter_(own_.get()),
      image_(image),
      surfaceHeight_(surfaceHeight),
      onEnd_(std::move(onEnd)) {
  preparePainter(*painter_);
}

DrawContext::DrawContext(QPainter* shared, int surfaceHeight) : painter_(shared), surfaceHeight_(surfaceHeight) {
  // Paired with restore() in the destructor, so pen, transform or mix changes of one pass don't
  // leak into the next one on the same painter.
  painter_->save();
  preparePainter(*painter_);
}

DrawContext::~DrawContext() {
  if (own_) {
    // A reader of the surface may have ended the painter already; ending twice makes Qt warn.
    if (own_->isActive()) own_->end();
  } else {
    // The shared painter must still exist here, so a context has to be gone before its device runs
    // finish().
    painter_->restore();
  }
  // Runs after the own painter has ended, when the surface already holds the complete drawing.
  if (onEnd_) onEnd_();
}

bool DrawContext::setRasterMode(long mode) {
  if (mode == kRasterNop) return false;
  const auto composition = compositionFor(mode);
  // The screen of a window is a raster surface too: it must mix like the refresh bitmap, or an
  // expose would show another picture than the copies served from the bitmap later.
  const QPaintEngine* engine = painter_->paintEngine();
  // The shared painters of printer and metafile come without an image, so for them the engine type
  // decides.
  const bool rasterSurface = image_ != nullptr || (engine != nullptr && engine->type() == QPaintEngine::Raster);
  // Set on every call, so a plain pen also undoes the mix of an earlier object in the same
  // context.
  painter_->setCompositionMode(composition && rasterSurface ? *composition : QPainter::CompositionMode_SourceOver);
  return true;
}

// Needs an active painter: QPainter::device() is null once the painter has ended.
int DrawContext::dpiX() const { return painter_->device()->logicalDpiX(); }
int DrawContext::dpiY() const { return painter_->device()->logicalDpiY(); }

GraphicsDevice::~GraphicsDevice() = default;

void GraphicsDevice::Draw(OBJECTSHAPE& object) { object.DRAW(); }

// ---- memory image

MemoryDevice::MemoryDevice(QSize size, long deviceType, int dpi)
    : GraphicsDevice(deviceType), image_(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32) {
  // A new QImage has undefined pixels.
  image_.fill(Qt::white);
  // Rounds to the nearest whole number: 96 dpi is about 3779.5 dots per metre and becomes 3780,
  // which Qt reports back as 96.
  const int dotsPerMeter = static_cast<int>(dpi * kInchesPerMeter + 0.5);
  image_.setDotsPerMeterX(dotsPerMeter);
  image_.setDotsPerMeterY(dotsPerMeter);
}

std::unique_ptr<DrawContext> MemoryDevice::passOneContext() {
  return std::make_unique<DrawContext>(&image_, image_.height(), &image_);
}

// ---- printer

PrinterDevice::PrinterDevice(const QString& pdfPath, int dpi)
    : GraphicsDevice(kDevicePrinter), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  printer_->setOutputFormat(QPrinter::PdfFormat);
  printer_->setOutputFileName(pdfPath);
  // Has to be set before begin(), since QPrinter refuses the change while printing. It also fixes
  // how many pixels CanvasArea() reports.
  printer_->setResolution(dpi);
}

// Closes a document left open, but the result is lost here; call finish() directly to learn
// whether writing worked.
PrinterDevice::~PrinterDevice() { finish(); }

bool PrinterDevice::begin() {
  if (painter_) return true;
  auto painter = std::make_unique<QPainter>();
  // On failure painter_ stays empty, so newPage() and passOneContext() keep refusing.
  if (!painter->begin(printer_.get())) return false;
  painter_ = std::move(painter);
  return true;
}

bool PrinterDevice::newPage() { return painter_ && printer_->newPage(); }

bool PrinterDevice::finish() {
  if (!painter_) return false;
  const bool ok = painter_->end();
  painter_.reset();
  return ok;
}

QSize PrinterDevice::CanvasArea() const { return printer_->pageRect(QPrinter::DevicePixel).size().toSize(); }

std::unique_ptr<DrawContext> PrinterDevice::passOneContext() {
  if (!painter_) return nullptr;
  return std::make_unique<DrawContext>(painter_.get(), CanvasArea().height());
}

// ---- metafile

MetafileDevice::MetafileDevice(QSize size, const QString& svgPath)
    : GraphicsDevice(kDeviceMetafile),
      size_(size.expandedTo(QSize(1, 1))),
      generator_(std::make_unique<QSvgGenerator>()) {
  generator_->setFileName(svgPath);
  generator_->setSize(size_);
  // A view box equal to the size makes one SVG unit one device pixel.
  generator_->setViewBox(QRect(QPoint(0, 0), size_));
  generator_->setResolution(96);
}

MetafileDevice::MetafileDevice(QSize size, QIODevice* output)
    : GraphicsDevice(kDeviceMetafile),
      size_(size.expandedTo(QSize(1, 1))),
      generator_(std::make_unique<QSvgGenerator>()) {
  // Only borrowed: it must stay open until finish(), which the destructor also calls.
  generator_->setOutputDevice(output);
  generator_->setSize(size_);
  generator_->setViewBox(QRect(QPoint(0, 0), size_));
  generator_->setResolution(96);
}

MetafileDevice::~MetafileDevice() { finish(); }

bool MetafileDevice::begin() {
  if (painter_) return true;
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(generator_.get())) return false;
  painter_ = std::move(painter);
  return true;
}

bool MetafileDevice::finish() {
  if (!painter_) return false;
  const bool ok = painter_->end();
  painter_.reset();
  return ok;
}

std::unique_ptr<DrawContext> MetafileDevice::passOneContext() {
  if (!painter_) return nullptr;
  return std::make_unique<DrawContext>(painter_.get(), size_.height());
}

// ---- window

WindowDevice::WindowDevice(QWidget* widget) : GraphicsDevice(kDeviceWindow), widget_(widget) {
  syncScreenSize();
  if (widget_) widget_->installEventFilter(this);
}

WindowDevice::~WindowDevice() {
  if (widget_) widget_->removeEventFilter(this);
}

QSize WindowDevice::CanvasArea() const { return widget_ ? widget_->size() : QSize(0, 0); }

void WindowDevice::syncScreenSize() {
  const QSize size = CanvasArea().expandedTo(QSize(1, 1));
  // An equal size keeps the drawing. Any other size starts a blank image, and the old content is
  // not carried over.
  if (screen_.size() == size) return;
  QImage fresh(size, QImage::Format_RGB32);
  fresh.fill(backgroundBrush());
  screen_ = std::move(fresh);
}

std::unique_ptr<DrawContext> WindowDevice::passOneContext() {
  if (!widget_) return nullptr;
  // Must come before the painter opens, because it may replace screen_.
  syncScreenSize();
  // The callback holds its own QPointer, so a widget deleted meanwhile just gets no update.
  QPointer<QWidget> widget = widget_;
  return std::make_unique<DrawContext>(&screen_, screen_.height(), &screen_, [widget] {
    if (widget) widget->update();
  });
}

void WindowDevice::setBackgroundBrush(const QColor& color) {
  // The stored colour fills the screen image at its next size change; the present pixels stay.
  GraphicsDevice::setBackgroundBrush(color);
  if (!widget_) return;
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::Window, color);
  widget_->setPalette(palette);
}

bool WindowDevice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget_) {
    if (event->type() == QEvent::Resize) {
      syncScreenSize();
    } else if (event->type() == QEvent::Paint) {
      syncScreenSize();
      QPainter painter(widget_);
      const QRect area = static_cast<QPaintEvent*>(event)->rect();
      painter.drawImage(area, screen_, area);
      // Ends the event here, so the widget's own paintEvent doesn't run and can't paint over the
      // image. Resize events are passed on.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// ---- recording

RecordingDevice::RecordingDevice(QSize size, long deviceType, int toolBarHeight)
    : MemoryDevice(size, deviceType), toolBarHeight_(toolBarHeight) {}

void RecordingDevice::Draw(OBJECTSHAPE& object) {
  // Logged first, so an object is recorded even if its DRAW returns without painting.
  records_.push_back(object.record());
  MemoryDevice::Draw(object);
}

}  // namespace vdm::graphics
