// The shapefile source on arbitrary bytes: the first byte splits the input into .shp and .shx;
// whatever they hold, the conversion ends with a result and reads nothing outside the files, and so
// does the record walk of a copy that keeps the header's shape type.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "objectfiles/shaperecords.h"
#include "objectfiles/shapesource.h"
#include "private_folder.h"

namespace {
struct Host : vdm::objectfiles::ConversionHost {
  bool stopRequested() override { return false; }
  void hint(int) override {}
  void sideFile(int, const std::string&) override {}
  void progress(long) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(data[0]) * 8);
  const std::string& folder = fuzzsource::privateFolder("vdm-fuzz-shape");
  if (folder.empty()) return 0;
  const std::string base = folder + "input";
  std::ofstream(base + ".shp", std::ios::binary | std::ios::trunc) << bytes.substr(split);
  if (split > 0) {
    std::ofstream(base + ".shx", std::ios::binary | std::ios::trunc) << bytes.substr(0, split);
  } else {
    ::unlink((base + ".shx").c_str());
  }
  const int temp = ::memfd_create("objects", MFD_CLOEXEC);
  if (temp < 0) return 0;
  Host host;
  vdm::objectfiles::convertShapeToTemp(base + ".shp", temp, data[0] & 1, host);
  ::close(temp);
  vdm::objectfiles::ShapeRecords records;
  if (records.open(base + ".shp", true) == vdm::objectfiles::ShapeRecords::Open::Ok) {
    std::int32_t number = 0;
    std::vector<char> content;
    while (records.next(number, content) == vdm::objectfiles::ShapeRecords::Next::Record) {
    }
  }
  return 0;
}
