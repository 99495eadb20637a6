// Differential check of the line reader: at the buffer size and maximum line length the first two bytes pick,
// the records must be those a plain splitter finds (CR, LF and CR LF end a line; an over-long line is one cut
// record), from the start and again after a seek into the middle.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/linereader.h"

namespace {

struct Record {
  std::string text;
  bool tooLong;
};

std::vector<Record> split(std::string_view bytes, std::size_t maxLength) {
  std::vector<Record> records;
  std::string line;
  bool open = false;
  auto finish = [&] {
    records.push_back({line.substr(0, maxLength), line.size() > maxLength});
    line.clear();
    open = false;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      finish();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
      open = true;
    }
  }
  if (open) finish();
  return records;
}

void check(bool condition) {
  if (!condition) std::abort();
}

void compareFrom(vdm::LargeFile& file, std::string_view bytes, std::size_t maxLength) {
  for (const Record& expected : split(bytes, maxLength)) {
    const std::string line = vdm::FREADLINELARGE(file, maxLength);
    check(file.error() == 0);
    check(line == expected.text);
    check(file.lineTooLong() == expected.tooLong);
  }
  check(vdm::FREADLINELARGE(file, maxLength).empty());
  check(file.error() == vdm::kFileErrorEndOfFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t bufferBytes = data[0] % 17 + 1;
  const std::size_t maxLength = data[1] % 40 + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  const int fd = ::memfd_create("lines", MFD_CLOEXEC);
  if (fd < 0) return 0;
  check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  vdm::LargeFile file;
  check(file.open("/proc/self/fd/" + std::to_string(fd), bufferBytes));
  ::close(fd);

  compareFrom(file, bytes, maxLength);

  const std::int64_t middle = static_cast<std::int64_t>(data[0] % (bytes.size() + 1));
  check(vdm::FSEEKLARGE(file, middle, 0) == middle);
  check(file.position() == middle);
  compareFrom(file, bytes.substr(static_cast<std::size_t>(middle)), maxLength);
  const std::int64_t end = file.position();
  check(!vdm::FSEEKLARGE(file, -1 - end, 1));
  check(file.position() == end);
  return 0;
}
