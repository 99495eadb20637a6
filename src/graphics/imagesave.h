// Image files of what an engine's device shows: the draw objects that read the drawing area, or a
// rectangle of it, and write it as a BMP or GIF file through the kit's own writers. They read
// pixels and draw nothing; each lives for one engine call.
#pragma once

#include "graphics/drawobjects.h"
#include "graphics/graphics.h"

#include <QImage>
#include <QRect>

#include <optional>
#include <string>

namespace vdm::graphics {

// The picture a device holds: a window's refresh bitmap, a memory device's canvas; none for a
// printer or a metafile, whose pixels cannot be read back.
const QImage* readableSurface(OBJECTSHAPE& object);

// The device rectangle (bottom-left corner, y-up) to save: the drawing area when a size is 0,
// else the world rectangle with its alignment, cut to the drawing area. None when nothing of it
// lies inside the drawing area.
std::optional<QRect> savedRectangle(const GRAPHICS& g, double x, double y, double width, double height, long align);

// The common part of the three file objects; the kind picks the writer.
class ImageFileObject : public OBJECTSHAPE {
 public:
  enum class Kind { Bmp, Img, Gif };
  ImageFileObject(GRAPHICS& g, Kind kind, double x, double y, double width, double height, std::string file, long align)
      : OBJECTSHAPE(g),
        FX_(x),
        FY_(y),
        FWIDTH_(width),
        FHEIGHT_(height),
        CFILE_(std::move(file)),
        NALIGN_(align),
        kind_(kind) {}
  void DRAW() override;
  DrawRecord record() const override;
  // After DRAW: whether the file was written, and why not.
  bool written() const { return written_; }
  const std::string& error() const { return error_; }

  double FX_, FY_, FWIDTH_, FHEIGHT_;
  std::string CFILE_;
  long NALIGN_;

 private:
  Kind kind_;
  bool written_ = false;
  std::string error_;
};

class OBJECTBMPFILE : public ImageFileObject {
 public:
  OBJECTBMPFILE(GRAPHICS& g, double x, double y, double width, double height, std::string file, long align = 0)
      : ImageFileObject(g, Kind::Bmp, x, y, width, height, std::move(file), align) {}
};

// Written as a BMP like OBJECTBMPFILE: both once went through different platform services.
class OBJECTIMGFILE : public ImageFileObject {
 public:
  OBJECTIMGFILE(GRAPHICS& g, double x, double y, double width, double height, std::string file, long align = 0)
      : ImageFileObject(g, Kind::Img, x, y, width, height, std::move(file), align) {}
};

class OBJECTGIFFILE : public ImageFileObject {
 public:
  OBJECTGIFFILE(GRAPHICS& g, double x, double y, double width, double height, std::string file, long align = 0)
      : ImageFileObject(g, Kind::Gif, x, y, width, height, std::move(file), align) {}
};

}  // namespace vdm::graphics
