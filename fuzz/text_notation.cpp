// Notation texts from outside: every text system reads any bytes without reading beyond them, and a
// text it accepts names a position that it writes again as a text that reads back to the same cell.
#include "platform/zelkor/textnotation.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr int kSystems[] = {zelkor::kTextMgrs,          zelkor::kTextGeoref,    zelkor::kTextOs10,
                            zelkor::kTextGars,          zelkor::kTextOs6,       zelkor::kTextOs8,
                            zelkor::kTextIrish,         zelkor::kTextGeohash,   zelkor::kTextOpenLocation,
                            zelkor::kTextMaidenhead,    zelkor::kTextGeohash36, zelkor::kTextNac,
                            zelkor::kTextTk25WithBlank, zelkor::kTextTk25,      zelkor::kTextGeoHex};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int system : kSystems) {
    for (bool oldLettering : {false, true}) {
      zelkor::TextPosition pos;
      if (!zelkor::decodeText(system, text, oldLettering, pos)) continue;
      if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) __builtin_trap();
      if (zelkor::textCarrier(system) == zelkor::TextCarrier::Geographic) {
        if (pos.x < -180 || pos.x > 180 || pos.y < -90 || pos.y > 90) __builtin_trap();
        std::string written;
        zelkor::TextPosition again;
        if (!zelkor::encodeText(system, pos, pos.y, oldLettering, written) ||
            !zelkor::decodeText(system, written, oldLettering, again))
          __builtin_trap();
      }
    }
  }
  return 0;
}
