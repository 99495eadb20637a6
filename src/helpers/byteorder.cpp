/*
 * Packs and unpacks big-endian 32-bit integers by shifting, so the machine's own byte order does
 * not matter.
 */
#include "helpers/byteorder.h"

namespace vdm {

std::int32_t CHBIGENDTOL(std::string_view bytes) {
    if (bytes.size() < 4) return 0;
    std::uint32_t value = 0;
    // Without the unsigned cast a byte such as 0xFF could sign-extend and overwrite the higher
    // bits.
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return static_cast<std::int32_t>(value);
}

std::string CHLTOBIGEND(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<char>(bits >> 24), static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
            static_cast<char>(bits)};
}

}  // namespace vdm
