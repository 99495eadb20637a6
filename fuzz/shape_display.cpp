// The display reader of shapefiles on arbitrary bytes: the first byte splits the input into
// .shp and .shx; whatever they hold, the header check, the index pass and every query end with
// a result and read nothing outside the files.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "graphics/shapefile.h"
#include "private_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(data[0]) * 8);
  const std::string& folder = fuzzsource::privateFolder("vdm-fuzz-display");
  if (folder.empty()) return 0;
  const std::string base = folder + "input";
  std::ofstream(base + ".shp", std::ios::binary | std::ios::trunc) << bytes.substr(split);
  if (split > 0) {
    std::ofstream(base + ".shx", std::ios::binary | std::ios::trunc) << bytes.substr(0, split);
  } else {
    ::unlink((base + ".shx").c_str());
  }
  vdm::graphics::SHAPEFILE reader("K", nullptr, nullptr, base + ".shp", 200, 100);
  if (!reader.READFILEHEADER()) return 0;
  long records = 0;
  vdm::graphics::ShapeBox box;
  reader.GETSHAPEFILEBOX(records, box);
  for (long i = 0; i <= records + 1 && i < 64; ++i) {
    long recNo = 0, type = 0, parts = 0, position = 0;
    vdm::graphics::ShapeCoords coords;
    reader.GETSHAPEFIGCOORDREC(i, recNo, type, coords);
    reader.GETSHAPEFIGBOXREC(i, recNo, type, box, parts);
    reader.GETSHAPEFIGCOORDID(recNo, position, type, coords);
  }
  double w = 0, h = 0;
  vdm::graphics::GETSHAPESIZE(base + ".shp", w, h);
  return 0;
}
