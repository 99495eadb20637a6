// CSV sources from outside: the point readers must read every line to its end without leaving it,
// under the option mix the first byte picks, and every point they give must be a finite number.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "filetrans/csvreader.h"

namespace {

class NoSink : public vdm::filetrans::ErrorSink {
 public:
  void errorLine(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  using namespace vdm::filetrans;
  const std::uint8_t flags = data[0];
  FileOptions o;
  o.sourceSeparator = std::string(1, static_cast<char>(data[1]));
  o.readPosition = data[2] % 6;
  o.threeD = (flags & 1) != 0;
  o.fieldTakeOver = (flags & 2) != 0;
  o.textTakeOver = (flags & 4) != 0;
  o.decimalCommaSource = (flags & 8) != 0;
  o.swappedSource = (flags & 16) != 0;
  o.valueWindow = (flags & 32) != 0;
  o.valueTakeOver = o.valueWindow;
  o.xMin = "0";
  o.yMax = "1e6";
  o.pointTexts = (flags & 64) != 0;
  o.pointNamePosition = data[2] % 4;
  o.pointDescriptionPosition = data[2] % 7;
  const bool notation = (flags & 128) != 0;

  const int fd = ::memfd_create("csv", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (::write(fd, data + 3, size - 3) != static_cast<ssize_t>(size - 3)) std::abort();
  vdm::LargeFile file;
  if (!file.open("/proc/self/fd/" + std::to_string(fd), 64)) std::abort();
  ::close(fd);

  RunTexts texts;
  RecordTexts record;
  NoSink sink;
  CsvPointReader reader(file, o, texts, record, sink, notation);
  PointValues point;
  std::string error;
  for (long counter = 1; counter <= static_cast<long>(size) + 2; ++counter) {
    const int code = reader.read(point, error, counter);
    if (code == kSourceEnd) return 0;
    if (code == kPointRead && !(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.h))) {
      std::abort();
    }
  }
  std::abort();  // more records than lines: the reader does not move on
}
