// Output devices of the drawing engine: a window (QWidget), a printer (PDF), a memory image,
// a metafile (SVG) and a recording device for tests. Owns each device's surface and the
// per-pass drawing context; knows nothing of world coordinates or engine settings.
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

class QIODevice;
class QPrinter;
class QSvgGenerator;

namespace vdm::graphics {

class OBJECTSHAPE;

enum : long { kDeviceWindow = 0, kDevicePrinter = 1, kDeviceMemory = 2, kDeviceMetafile = 3 };

// Raster operations of the pen mix, 1..16; 13 copies the pen.
constexpr long kRasterCopyPen = 13;
constexpr long kRasterNop = 11;

// One draw pass's surface: a begun painter, the surface height for the y flip (device y grows
// upward from the bottom row), and the raster image when the surface is one.
class DrawContext {
 public:
  // A painter of its own on `target`; `image` is the same surface when it is a raster image.
  DrawContext(QPaintDevice* target, int surfaceHeight, QImage* image, std::function<void()> onEnd = {});
  // A device's long-lived painter (printer, metafile), saved now and restored at the end.
  DrawContext(QPainter* shared, int surfaceHeight);
  ~DrawContext();
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  QPainter& painter() { return *painter_; }
  QImage* image() const { return image_; }
  QPaintDevice* paintDevice() const { return painter_->device(); }
  int surfaceHeight() const { return surfaceHeight_; }
  // Qt row of device row y (y-up, 0 = bottom row).
  int qtY(long deviceY) const { return surfaceHeight_ - 1 - static_cast<int>(deviceY); }
  // Sets the pen mix; returns false when nothing is to be drawn (the no-operation mix).
  // Mixes other than copy act on raster surfaces (images, a window's screen); vector surfaces
  // (printer, metafile) draw as copy.
  bool setRasterMode(long mode);
  int dpiX() const;
  int dpiY() const;

 private:
  std::unique_ptr<QPainter> own_;
  QPainter* painter_ = nullptr;
  QImage* image_ = nullptr;
  int surfaceHeight_ = 0;
  std::function<void()> onEnd_;
};

// What the engine needs of its device.
class GraphicsDevice {
 public:
  explicit GraphicsDevice(long deviceType) : NDEVICETYP_(deviceType) {}
  virtual ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  const long NDEVICETYP_;  // 0 window, 1 printer, 2 memory image, 3 metafile

  // Canvas size in pixels; for a window this includes the band of its own toolbar.
  virtual QSize CanvasArea() const = 0;
  // Height of a toolbar the window owns itself (not one of another window); 0 when none.
  virtual int ownToolBarHeight() const { return 0; }
  // Shell and scrolling windows keep their full canvas even with a toolbar.
  virtual bool toolBarExempt() const { return false; }
  // The surface of draw pass 1, or nullptr when the device cannot draw now.
  virtual std::unique_ptr<DrawContext> passOneContext() = 0;
  // The device's background brush (a window fills new screen areas with it).
  virtual void setBackgroundBrush(const QColor& color) { background_ = color; }
  QColor backgroundBrush() const { return background_; }
  // Binds the object to the device and runs its DRAW.
  virtual void Draw(OBJECTSHAPE& object);

 private:
  QColor background_ = Qt::white;
};

// A memory image (32-bit RGB), y-up like every device.
class MemoryDevice : public GraphicsDevice {
 public:
  explicit MemoryDevice(QSize size, long deviceType = kDeviceMemory, int dpi = 96);
  QSize CanvasArea() const override { return image_.size(); }
  std::unique_ptr<DrawContext> passOneContext() override;
  QImage& image() { return image_; }
  const QImage& image() const { return image_; }

 private:
  QImage image_;
};

// A PDF printer page. begin() opens the file; finish() closes it and reports the write.
class PrinterDevice : public GraphicsDevice {
 public:
  explicit PrinterDevice(const QString& pdfPath, int dpi = 300);
  ~PrinterDevice() override;
  bool begin();
  bool newPage();
  bool finish();
  QSize CanvasArea() const override;
  std::unique_ptr<DrawContext> passOneContext() override;
  QPrinter& printer() { return *printer_; }

 private:
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
};

// An SVG metafile of a fixed size, written to a file or an open QIODevice.
class MetafileDevice : public GraphicsDevice {
 public:
  MetafileDevice(QSize size, const QString& svgPath);
  MetafileDevice(QSize size, QIODevice* output);
  ~MetafileDevice() override;
  bool begin();
  bool finish();
  QSize CanvasArea() const override { return size_; }
  std::unique_ptr<DrawContext> passOneContext() override;

 private:
  QSize size_;
  std::unique_ptr<QSvgGenerator> generator_;
  std::unique_ptr<QPainter> painter_;
};

// A plain QWidget as a window device. Pass 1 paints the window's screen image, which the widget
// shows on every paint event; the engine's refresh bitmap is pass 2. A window base plugs its own
// widget in and tells the device about its toolbar.
class WindowDevice : public QObject, public GraphicsDevice {
 public:
  explicit WindowDevice(QWidget* widget);
  ~WindowDevice() override;
  QSize CanvasArea() const override;
  int ownToolBarHeight() const override { return toolBarHeight_; }
  bool toolBarExempt() const override { return toolBarExempt_; }
  void setOwnToolBarHeight(int pixels) { toolBarHeight_ = pixels; }
  void setToolBarExempt(bool exempt) { toolBarExempt_ = exempt; }
  std::unique_ptr<DrawContext> passOneContext() override;
  void setBackgroundBrush(const QColor& color) override;
  QWidget* widget() const { return widget_; }
  QImage& screenImage() { return screen_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void syncScreenSize();
  QPointer<QWidget> widget_;
  QImage screen_;
  int toolBarHeight_ = 0;
  bool toolBarExempt_ = false;
};

// One logged draw object: its class and its arguments in world coordinates.
struct DrawRecord {
  std::string kind;            // e.g. "OBJECTLINE"
  std::vector<double> values;  // world values in argument order (point arrays flattened)
  std::string text;            // the text of text objects
};

// A memory device that logs every draw object before drawing it, for tests of geometry.
// It can pose as any device kind, with a toolbar band of its own.
class RecordingDevice : public MemoryDevice {
 public:
  explicit RecordingDevice(QSize size, long deviceType = kDeviceMemory, int toolBarHeight = 0);
  int ownToolBarHeight() const override { return toolBarHeight_; }
  void Draw(OBJECTSHAPE& object) override;
  const std::vector<DrawRecord>& records() const { return records_; }
  void clear() { records_.clear(); }

 private:
  int toolBarHeight_;
  std::vector<DrawRecord> records_;
};

}  // namespace vdm::graphics
