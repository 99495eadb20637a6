// The engine's off-screen devices: GMEMORY draws into a picture in memory (a loaded picture or a
// new canvas) that can be saved or taken out; GENHMETAFILE records the drawing as a metafile
// (SVG) that is written when the device is destroyed. Neither opens a window; each owns its
// engine, its surface and the copies it hands out.
#pragma once

#include "graphics/graphics.h"
#include "graphics/graphicsdevice.h"
#include "graphics/imagedraw.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSvgGenerator;

namespace vdm::graphics {

// What an off-screen device's PAINT draws, through the device's engine.
using PaintProcedure = std::function<void(GRAPHICS&)>;

// What both off-screen devices share: the drawing size, the engine bound to it, and the paint
// procedure that PAINTNEW runs.
class OffscreenDevice : public GraphicsDevice {
 public:
  // Runs the paint procedure. A subclass overriding it calls PAINTNEW itself after construction.
  virtual void PAINT();
  // Recomputes the engine's area; paints when it is more than 10 pixels each way.
  OffscreenDevice& PAINTNEW();
  // Draws each object in order; null entries are passed over.
  OffscreenDevice& DRAW(const std::vector<OBJECTSHAPE*>& objects);
  QRect CANVASAREA() const { return {0, 0, static_cast<int>(NPIXWIDTH_), static_cast<int>(NPIXHEIGHT_)}; }
  QSize CanvasArea() const override { return CANVASAREA().size(); }
  // The device's engine; null without a canvas or once destroyed.
  GRAPHICS* graphics() { return OGRAPHICS_.get(); }

  long NPIXWIDTH_ = 0;
  long NPIXHEIGHT_ = 0;

 protected:
  OffscreenDevice(long deviceType, PaintProcedure procedure)
      : GraphicsDevice(deviceType), procedure_(std::move(procedure)) {}
  std::unique_ptr<GRAPHICS> OGRAPHICS_;

 private:
  PaintProcedure procedure_;
};

class GMEMORY : public OffscreenDevice {
 public:
  // Source: an image file, a picture resource, a caller's image (copied, never changed), or the
  // number 2 for a new white canvas (a size of 0 becomes 500). A size of 0 keeps the picture's;
  // another size stretches it. With `paint` the device runs PAINTNEW at once.
  explicit GMEMORY(const PictureSource& source = {}, long width = 0, long height = 0, bool paint = true,
                   PaintProcedure procedure = {});
  ~GMEMORY() override;

  // The canvas itself; null without a canvas.
  QImage* GETMEMORYDC() { return hasCanvas() ? &canvas_ : nullptr; }
  // A snapshot of the canvas taken at the first call; later drawing does not reach it.
  QImage GETMEMORYHANDLE();
  // The same snapshot as a platform picture object; null without a canvas.
  const QPixmap& GETMEMORYOBJECT();
  // Writes the canvas as a BMP file; false with the reason when there is no canvas or the write fails.
  bool GETMEMORYFILE(const std::string& path, std::string* error = nullptr);
  // Releases the engine, the canvas and the copies; safe to call again.
  GMEMORY& DESTROY();

  bool hasCanvas() const { return !canvas_.isNull(); }
  std::unique_ptr<DrawContext> passOneContext() override;

 private:
  QImage canvas_;
  std::optional<QImage> PCOPYHANDLE_;
  std::optional<QPixmap> OCOPYBITMAP_;
};

// The metafile description: application part, NUL, picture part, NUL, NUL. Text before the first
// ";" names the application after "Ravelune / "; without ";" the whole text is the picture part.
std::string metafileDescription(const std::string& description);

class GENHMETAFILE : public OffscreenDevice {
 public:
  // Path: the file to write (default "ravlun.svg" in the working folder). With both sizes above 0
  // the drawing is that many millimetres at the screen's resolution; otherwise 500 x 500 pixels.
  // The file is created (or emptied) at once; when it cannot be, the device records nothing and
  // ok() is false with the reason in error().
  explicit GENHMETAFILE(std::optional<std::string> path = std::nullopt, double widthMm = 0.0, double heightMm = 0.0,
                        std::optional<std::string> description = std::nullopt, bool paint = true,
                        PaintProcedure procedure = {});
  ~GENHMETAFILE() override;

  // Ends the recording and writes the file; false when it could not be written completely. A
  // second call does nothing and repeats the first answer.
  bool DESTROY();

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }
  const std::string& description() const { return description_; }
  // The frame in hundredths of a millimetre; none without a size.
  std::optional<QSize> frame() const { return frame_; }
  std::unique_ptr<DrawContext> passOneContext() override;

 private:
  std::string path_;
  std::string description_;
  std::optional<QSize> frame_;
  QBuffer recording_;
  std::unique_ptr<QSvgGenerator> generator_;
  std::unique_ptr<QPainter> PMETAFILEDC_;
  bool closed_ = false;
  std::string error_;
};

// Pixels per millimetre of the primary screen (96 dots per inch without a screen).
double screenPixelsPerMm(Qt::Orientation direction);

}  // namespace vdm::graphics
