// Feeds arbitrary bytes to the NTv2 grid readers, binary and ASCII, headers only and with nodes.
#include "platform/zelkor/ntv2grid.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> bytes(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (zelkor::Ntv2Read what : {zelkor::Ntv2Read::HeadersOnly, zelkor::Ntv2Read::WithNodes}) {
    zelkor::Ntv2Grid grid;
    zelkor::Ntv2Error error;
    if (zelkor::parseNtv2Binary(bytes, what, grid, error)) (void)zelkor::formatNtv2SubGridHeaders(grid, 0);
    if (zelkor::parseNtv2Ascii(text, what, grid, error)) {
      std::vector<unsigned char> out;
      (void)zelkor::serializeNtv2Binary(grid, out, error);
    }
  }
  return 0;
}
