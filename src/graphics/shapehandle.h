// SHAPEHANDLE, one engine's cache of open shape-file readers under upper-cased keys. It owns the
// readers; a file enters when its header passes the check and leaves when it is closed or the
// engine goes. Calls for a key that is not cached give the not-found values and change nothing.
#pragma once

#include "graphics/shapefile.h"

#include <memory>
#include <string>
#include <vector>

namespace vdm::graphics {

class SHAPEHANDLE {
 public:
  explicit SHAPEHANDLE(GRAPHICS& graphics) : OGRAPHICS_(&graphics) {}
  ~SHAPEHANDLE() { DESTROY(); }
  SHAPEHANDLE(const SHAPEHANDLE&) = delete;
  SHAPEHANDLE& operator=(const SHAPEHANDLE&) = delete;

  void DESTROY();
  void SETSHAPEFILEOBJECT(const std::string& key, const std::string& path);
  void SETSHAPEFILECLOSE(const std::string& key);
  // The cached reader of a key, or null.
  SHAPEFILE* find(const std::string& key) const;
  const std::vector<std::string>& keys() const { return AKEYS_; }

  static std::string upper(const std::string& key);

 private:
  std::vector<std::string> AKEYS_;
  std::vector<std::unique_ptr<SHAPEFILE>> AFILES_;
  GRAPHICS* OGRAPHICS_;
};

}  // namespace vdm::graphics
