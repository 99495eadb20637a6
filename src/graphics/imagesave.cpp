// Image files of a device's picture. The rectangle is cut to the drawing area; one lying wholly
// outside it is refused rather than replaced by some edge pixel, and every failure reaches the
// caller with the file named.
#include "graphics/imagesave.h"

#include "graphics/imagedraw.h"
#include "graphics/imagefiles.h"

#include <algorithm>

namespace vdm::graphics {

const QImage* readableSurface(OBJECTSHAPE& object) {
  GRAPHICS* g = object.OGRAPH_;
  if (!g || !g->ODEVICE_) return nullptr;
  // A window's refresh bitmap also holds what other windows cover on the screen.
  if (g->ODEVICE_->NDEVICETYP_ == kDeviceWindow) return g->PREFRESHMEMDC_;
  std::unique_ptr<DrawContext> context = object.SELECTDRAWDC(1);
  return context ? context->image() : nullptr;
}

std::optional<QRect> savedRectangle(const GRAPHICS& g, double x, double y, double width, double height, long align) {
  const QRect area(g.OORIGIN_, g.ODIM_);
  if (area.isEmpty()) return std::nullopt;
  if (width == 0.0 || height == 0.0) return area;
  DeviceBox box = worldBox(g, x, y, width, height, align);
  const long left = box.x;
  const long bottom = box.y;
  const long w = std::max(1L, box.width);
  const long h = std::max(1L, box.height);
  // Cut in 64-bit numbers first: a far-away world point must not wrap around into the area.
  const long long x1 = std::max<long long>(left, area.left());
  const long long y1 = std::max<long long>(bottom, area.top());
  const long long x2 =
      std::min<long long>(static_cast<long long>(left) + w, static_cast<long long>(area.left()) + area.width());
  const long long y2 =
      std::min<long long>(static_cast<long long>(bottom) + h, static_cast<long long>(area.top()) + area.height());
  if (x2 <= x1 || y2 <= y1) return std::nullopt;
  return QRect(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1), static_cast<int>(y2 - y1));
}

DrawRecord ImageFileObject::record() const {
  static constexpr const char* kNames[] = {"OBJECTBMPFILE", "OBJECTIMGFILE", "OBJECTGIFFILE"};
  return {kNames[static_cast<int>(kind_)], {FX_, FY_, FWIDTH_, FHEIGHT_, double(NALIGN_)}, CFILE_};
}

void ImageFileObject::DRAW() {
  written_ = false;
  const QImage* surface = readableSurface(*this);
  if (!surface || surface->isNull()) {
    error_ = CFILE_ + ": the device holds no picture that could be saved";
    return;
  }
  const std::optional<QRect> box = savedRectangle(*OGRAPH_, FX_, FY_, FWIDTH_, FHEIGHT_, NALIGN_);
  if (!box) {
    error_ = CFILE_ + ": the rectangle lies outside the drawing area";
    return;
  }
  // Device rows grow upward from the surface's bottom row.
  const QRect rows(box->x(), surface->height() - box->y() - box->height(), box->width(), box->height());
  const QImage picture = surface->copy(rows.intersected(surface->rect()));
  written_ = kind_ == Kind::Gif ? SAVEIMAGEGIF(CFILE_, picture, &error_) : SAVEIMAGEBMP(CFILE_, picture, &error_);
  if (written_) error_.clear();
}

namespace {

// Creates the object, lets the device draw it once and reports the result. A printer's pixels
// cannot be read, so nothing is made there.
template <class Object>
bool saveThroughDevice(GRAPHICS& g, double x, double y, double width, double height, const std::string& file,
                       long align, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = file + ": " + why;
    return false;
  };
  if (!g.ODEVICE_) return fail("the drawing has no device");
  if (g.ODEVICE_->NDEVICETYP_ == kDevicePrinter) return fail("a printer's page cannot be saved as a picture");
  Object object(g, x, y, width, height, file, align);
  g.ODEVICE_->Draw(object);
  if (!object.written()) {
    if (error) *error = object.error().empty() ? file + ": the picture was not saved" : object.error();
    return false;
  }
  return true;
}

}  // namespace

bool GRAPHICS::SETBMPCANVASTOFILE(const std::string& file, std::string* error) {
  return saveThroughDevice<OBJECTBMPFILE>(*this, 0.0, 0.0, 0.0, 0.0, file, 0, error);
}

bool GRAPHICS::SETBMPAREATOFILE(double x, double y, double width, double height, const std::string& file, long align,
                                std::string* error) {
  return saveThroughDevice<OBJECTBMPFILE>(*this, x, y, width, height, file, align, error);
}

bool GRAPHICS::SETIMGCANVASTOFILE(const std::string& file, std::string* error) {
  return saveThroughDevice<OBJECTIMGFILE>(*this, 0.0, 0.0, 0.0, 0.0, file, 0, error);
}

bool GRAPHICS::SETIMGAREATOFILE(double x, double y, double width, double height, const std::string& file, long align,
                                std::string* error) {
  return saveThroughDevice<OBJECTIMGFILE>(*this, x, y, width, height, file, align, error);
}

bool GRAPHICS::SETGIFCANVASTOFILE(const std::string& file, std::string* error) {
  return saveThroughDevice<OBJECTGIFFILE>(*this, 0.0, 0.0, 0.0, 0.0, file, 0, error);
}

bool GRAPHICS::SETGIFAREATOFILE(double x, double y, double width, double height, const std::string& file, long align,
                                std::string* error) {
  return saveThroughDevice<OBJECTGIFFILE>(*this, x, y, width, height, file, align, error);
}

}  // namespace vdm::graphics
