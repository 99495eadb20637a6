#include "graphics/shapehandle.h"

#include "graphics/graphics.h"

#include <QString>

#include <algorithm>

namespace vdm::graphics {

std::string SHAPEHANDLE::upper(const std::string& key) { return QString::fromStdString(key).toUpper().toStdString(); }

void SHAPEHANDLE::DESTROY() {
  for (std::unique_ptr<SHAPEFILE>& file : AFILES_) file->DESTROY();
  AFILES_.clear();
  AKEYS_.clear();
}

SHAPEFILE* SHAPEHANDLE::find(const std::string& key) const {
  const auto it = std::find(AKEYS_.begin(), AKEYS_.end(), upper(key));
  return it == AKEYS_.end() ? nullptr : AFILES_[std::size_t(it - AKEYS_.begin())].get();
}

void SHAPEHANDLE::SETSHAPEFILEOBJECT(const std::string& key, const std::string& path) {
  const std::string wanted = upper(key);
  if (std::find(AKEYS_.begin(), AKEYS_.end(), wanted) != AKEYS_.end()) return;
  const std::size_t first = path.find_first_not_of(' ');
  const std::string trimmed =
      first == std::string::npos ? std::string() : path.substr(first, path.find_last_not_of(' ') - first + 1);
  auto reader = std::make_unique<SHAPEFILE>(wanted, this, OGRAPHICS_, trimmed, OGRAPHICS_->GETDEVICEWIDTH(),
                                            OGRAPHICS_->GETDEVICEHEIGHT());
  if (!reader->READFILEHEADER()) {
    reader->DESTROY();
    return;
  }
  AKEYS_.push_back(wanted);
  AFILES_.push_back(std::move(reader));
}

void SHAPEHANDLE::SETSHAPEFILECLOSE(const std::string& key) {
  const auto it = std::find(AKEYS_.begin(), AKEYS_.end(), upper(key));
  if (it == AKEYS_.end()) return;
  const std::size_t at = std::size_t(it - AKEYS_.begin());
  std::unique_ptr<SHAPEFILE> reader = std::move(AFILES_[at]);
  AKEYS_.erase(it);
  AFILES_.erase(AFILES_.begin() + static_cast<std::ptrdiff_t>(at));
  reader->DESTROY();
}

// ---------------------------------------------------------------- the engine's shape methods

SHAPEHANDLE& GRAPHICS::shapeHandle() {
  if (!OSHAPEHANDLE_) OSHAPEHANDLE_ = std::make_unique<SHAPEHANDLE>(*this);
  return *OSHAPEHANDLE_;
}

GRAPHICS& GRAPHICS::SETSHAPEFILEOBJECT(const std::string& key, const std::string& path) {
  shapeHandle().SETSHAPEFILEOBJECT(key, path);
  return *this;
}

GRAPHICS& GRAPHICS::SETSHAPEFILECLOSE(const std::string& key) {
  shapeHandle().SETSHAPEFILECLOSE(key);
  return *this;
}

GRAPHICS& GRAPHICS::PAINTSHAPECANVAS(const std::string& file, bool randomColors, long marker) {
  SHAPEHANDLE& cache = shapeHandle();
  cache.SETSHAPEFILEOBJECT(file, file);
  SHAPEFILE* reader = cache.find(file);
  if (reader) {
    if (randomColors) {
      reader->SETSHAPECOLORRANDOM();
    } else {
      reader->SETSHAPECOLORTRANS();
    }
  }
  const long saved = NMARKERSURF_;
  NMARKERSURF_ = marker == 1 ? 1 : 3;
  if (reader) reader->PAINTSHAPEFIGURES();
  NMARKERSURF_ = saved;
  return *this;
}

GRAPHICS& GRAPHICS::PAINTSHAPEFIGURES(const std::string& key) {
  if (SHAPEFILE* r = shapeHandle().find(key)) r->PAINTSHAPEFIGURES();
  return *this;
}

GRAPHICS& GRAPHICS::SETSHAPECOLORRANDOM(const std::string& key) {
  if (SHAPEFILE* r = shapeHandle().find(key)) r->SETSHAPECOLORRANDOM();
  return *this;
}

GRAPHICS& GRAPHICS::SETSHAPECOLORNORMAL(const std::string& key) {
  if (SHAPEFILE* r = shapeHandle().find(key)) r->SETSHAPECOLORNORMAL();
  return *this;
}

GRAPHICS& GRAPHICS::SETSHAPECOLORTRANS(const std::string& key) {
  if (SHAPEFILE* r = shapeHandle().find(key)) r->SETSHAPECOLORTRANS();
  return *this;
}

GRAPHICS& GRAPHICS::SETSHAPECOLORARRAY(const std::string& key, const std::vector<std::uint32_t>& colors) {
  if (SHAPEFILE* r = shapeHandle().find(key)) r->SETSHAPECOLORARRAY(colors);
  return *this;
}

GRAPHICS& GRAPHICS::SETSHAPESELECTBOX(const std::string& key, double xMin, double yMin, double xMax, double yMax) {
  if (SHAPEFILE* r = shapeHandle().find(key)) r->SETSHAPESELECTBOX(xMin, yMin, xMax, yMax);
  return *this;
}

GRAPHICS& GRAPHICS::SETSHAPEUNSELECTBOX(const std::string& key) {
  if (SHAPEFILE* r = shapeHandle().find(key)) r->SETSHAPEUNSELECTBOX();
  return *this;
}

GRAPHICS& GRAPHICS::SETSHAPESELECTAREA(const std::string& key, double x, double y, double width, double height) {
  if (SHAPEFILE* r = shapeHandle().find(key)) r->SETSHAPESELECTAREA(x, y, width, height);
  return *this;
}

GRAPHICS& GRAPHICS::SETSHAPEUNSELECTAREA(const std::string& key) {
  if (SHAPEFILE* r = shapeHandle().find(key)) r->SETSHAPEUNSELECTAREA();
  return *this;
}

GRAPHICS& GRAPHICS::SETSHAPEEXTRACTREC(const std::string& key, const std::vector<long>& positions, bool exclude) {
  if (SHAPEFILE* r = shapeHandle().find(key)) r->SETSHAPEEXTRACTREC(positions, exclude);
  return *this;
}

GRAPHICS& GRAPHICS::SETSHAPEUNEXTRACTREC(const std::string& key) {
  if (SHAPEFILE* r = shapeHandle().find(key)) r->SETSHAPEUNEXTRACTREC();
  return *this;
}

GRAPHICS& GRAPHICS::GETSHAPEFILEBOX(const std::string& key, long& records, ShapeBox& box) {
  if (SHAPEFILE* r = shapeHandle().find(key)) {
    r->GETSHAPEFILEBOX(records, box);
  } else {
    records = 0;
  }
  return *this;
}

GRAPHICS& GRAPHICS::GETSHAPEFIGCOORDREC(const std::string& key, long position, long& recNo, long& type,
                                        ShapeCoords& coords) {
  if (SHAPEFILE* r = shapeHandle().find(key)) {
    r->GETSHAPEFIGCOORDREC(position, recNo, type, coords);
  } else {
    type = -1;
  }
  return *this;
}

GRAPHICS& GRAPHICS::GETSHAPEFIGCOORDID(const std::string& key, long recNo, long& position, long& type,
                                       ShapeCoords& coords) {
  if (SHAPEFILE* r = shapeHandle().find(key)) {
    r->GETSHAPEFIGCOORDID(recNo, position, type, coords);
  } else {
    type = -1;
  }
  return *this;
}

GRAPHICS& GRAPHICS::GETSHAPEFIGBOXREC(const std::string& key, long position, long& recNo, long& type, ShapeBox& box,
                                      long& parts) {
  if (SHAPEFILE* r = shapeHandle().find(key)) {
    r->GETSHAPEFIGBOXREC(position, recNo, type, box, parts);
  } else {
    type = -1;
  }
  return *this;
}

GRAPHICS& GRAPHICS::GETSHAPEFIGBOXID(const std::string& key, long recNo, long& position, long& type, ShapeBox& box,
                                     long& parts) {
  if (SHAPEFILE* r = shapeHandle().find(key)) {
    r->GETSHAPEFIGBOXID(recNo, position, type, box, parts);
  } else {
    type = -1;
  }
  return *this;
}

}  // namespace vdm::graphics
