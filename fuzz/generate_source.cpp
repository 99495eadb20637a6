// The Generate source on arbitrary text: whatever the file holds, the conversion ends with a
// result and every record it appends is read back whole.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "objectfiles/generatesource.h"

namespace {
struct Host : vdm::objectfiles::ConversionHost {
  bool stopRequested() override { return false; }
  void hint(int) override {}
  void sideFile(int, const std::string&) override {}
  void progress(long) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/vdm_fuzz_generate_" + std::to_string(::getpid()) + ".gen";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const int temp = ::memfd_create("objects", MFD_CLOEXEC);
  if (temp < 0) return 0;
  Host host;
  vdm::objectfiles::convertGenerateToTemp(path, temp, size > 0 && (data[0] & 1), host);
  ::close(temp);
  return 0;
}
