// Pictures drawn by the engine: the picture source (an image file, a picture resource of the
// program, a caller's image), the loaders that read image files, the draw objects that put a
// picture on a device (own size, stretched, tiled, turned, mirrored, inverted, with a transparent
// colour) and the one that plays a metafile (SVG) into an area. Each object lives for one draw.
#pragma once

#include "graphics/drawobjects.h"
#include "graphics/graphics.h"

#include <QImage>
#include <QPixmap>

#include <optional>
#include <string>
#include <variant>

namespace vdm::graphics {

// A picture resource of the program by name; the module it came from has no meaning here, one
// program holds all of them.
struct ResourceId {
  std::string name;
};

// Where a picture comes from. A text names an existing file, else a picture resource; a number
// names no picture (the memory device takes 2 as "a new empty canvas"); an image is the
// caller's and is only ever read.
struct PictureSource {
  PictureSource() = default;
  PictureSource(std::string text) : value(std::move(text)) {}        // NOLINT: sources are written as values
  PictureSource(const char* text) : value(std::string(text)) {}      // NOLINT
  PictureSource(ResourceId id) : value(std::move(id)) {}             // NOLINT
  PictureSource(QImage image) : value(std::move(image)) {}           // NOLINT
  PictureSource(const QPixmap& pixmap) : value(pixmap.toImage()) {}  // NOLINT
  PictureSource(long number) : value(number) {}                      // NOLINT
  PictureSource(int number) : value(static_cast<long>(number)) {}    // NOLINT
  std::variant<std::monostate, std::string, ResourceId, QImage, long> value;
};

// Layout codes in place of an alignment code: the rectangle starts at world point (0, 0).
enum : long { kLayoutOriginal = 101, kLayoutTiled = 102, kLayoutStretched = 103 };

// Resolution at which a picture's own pixels count as its natural size.
constexpr int kPictureDpi = 96;

// Whether a picture of that size may be made: at least 1 pixel and at most 32767 each way, at
// most 64 Mi pixels in all. Larger requests (a stretch to an absurd size) are not carried out.
bool pictureSizeFits(long width, long height);

// Any picture format the image readers know, at the natural size for a device of `dpi` dots per
// inch, which `width` and `height` receive. With `dpi` 0 the size is measured and no picture is
// returned. None when the file is missing or unreadable.
std::optional<QImage> LOADIMAGEOLE(const std::string& file, long& width, long& height, int dpi);
// Only .BMP files, at their own size.
std::optional<QImage> LOADIMAGEAPI(const std::string& file, long& width, long& height);
// Kept for the loader order; reads nothing.
std::optional<QImage> LOADIMAGEVO(const std::string& file, long& width, long& height, int dpi);

// The picture of a source, at its own pixel size, for a device of `dpi` dots per inch: a file by
// the loaders in their order, a resource by name, a caller's image as a copy. None otherwise.
std::optional<QImage> resolvePicture(const PictureSource& source, int dpi);

// The picture after an effect code: remainder 1 quarter turn clockwise, 2 half turn, 3 quarter
// turn counter-clockwise, 4 upside down, 5 mirrored left to right; 10 and more also inverts.
QImage applyPictureEffect(const QImage& picture, long effect);

// A device rectangle: bottom-left corner (y-up) and size in whole pixels.
struct DeviceBox {
  long x, y, width, height;
};
// A world rectangle on the device: the corner mapped, the sizes in whole pixels, the corner moved
// by the alignment code when it is above 0.
DeviceBox worldBox(const GRAPHICS& g, double x, double y, double width, double height, long align);

class OBJECTSOURCEBMP : public OBJECTSHAPE {
 public:
  OBJECTSOURCEBMP(GRAPHICS& g, double x, double y, double width, double height, PictureSource source, long align,
                  bool transparent, std::uint32_t color, long effect)
      : OBJECTSHAPE(g),
        FX_(x),
        FY_(y),
        FWIDTH_(width),
        FHEIGHT_(height),
        USOURCE_(std::move(source)),
        NALIGN_(align),
        NEFFECT_(effect),
        LTRANSBMP_(transparent),
        NTRANSCOLOR_(color) {}
  void DRAW() override;
  DrawRecord record() const override;

  double FX_, FY_, FWIDTH_, FHEIGHT_;
  PictureSource USOURCE_;
  long NALIGN_;
  long NEFFECT_;
  bool LTRANSBMP_;
  std::uint32_t NTRANSCOLOR_;  // 0x00BBGGRR, or kTransparentTopLeft
};

// A rectangle in world units (either size 0 = the object's default) with a file to draw from.
class PictureFileObject : public OBJECTSHAPE {
 public:
  PictureFileObject(GRAPHICS& g, double x, double y, double width, double height, std::string file, long align)
      : OBJECTSHAPE(g), FX_(x), FY_(y), FWIDTH_(width), FHEIGHT_(height), UFILE_(std::move(file)), NALIGN_(align) {}

  double FX_, FY_, FWIDTH_, FHEIGHT_;
  std::string UFILE_;
  long NALIGN_;
};

// Renders an image file at its natural size or stretched to the rectangle.
class OBJECTDIRECTBMP : public PictureFileObject {
 public:
  using PictureFileObject::PictureFileObject;
  void DRAW() override;
  DrawRecord record() const override;
};

// Plays a metafile of the metafile device (SVG) stretched onto the rectangle or the whole canvas.
class OBJECTENHMETA : public PictureFileObject {
 public:
  using PictureFileObject::PictureFileObject;
  void DRAW() override;
  DrawRecord record() const override;
};

}  // namespace vdm::graphics
