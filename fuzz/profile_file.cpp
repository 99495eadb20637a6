// A profile file (*.kna) from outside: reading its pairs must never crash or read out of bounds, and the
// pairs written back and read again keep their number and keys.
#include "helpers/profilefile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto pairs = vdm::profileFilePairs(bytes);
  if (!pairs) return 0;
  const auto again = vdm::profileFilePairs(vdm::profileFileText(*pairs));
  if (!again || again->size() != pairs->size()) __builtin_trap();
  for (std::size_t i = 0; i < pairs->size(); ++i) {
    if ((*again)[i].first != (*pairs)[i].first) __builtin_trap();
  }
  return 0;
}
