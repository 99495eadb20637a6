// Big-endian 32-bit fields as shapefile headers store them, and the orientation of polygon rings
// (clockwise outer rings, counter-clockwise holes, X to the right and Y upward).
// Owns nothing; knows nothing of the files the fields and rings come from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vdm {

// The signed 32-bit integer held big-endian by the first 4 bytes; 0 for fewer than 4 bytes.
std::int32_t CHBIGENDTOL(std::string_view bytes);
// The 4 bytes that hold `value` big-endian.
std::string CHLTOBIGEND(std::int32_t value);

// Twice the signed area of the ring given by `count` vertices: positive when it runs counter-clockwise.
// A closing vertex equal to the first adds nothing. `x(i)` and `y(i)` give vertex i's coordinates.
template <class XOf, class YOf>
double ringDoubleArea(std::size_t count, XOf x, YOf y) {
    if (count < 3) return 0;
    // Relative to the first vertex, so that large projected coordinates keep their precision.
    const double x0 = x(0);
    const double y0 = y(0);
    double sum = 0;
    for (std::size_t i = 1; i + 1 < count; ++i) {
        sum += (x(i) - x0) * (y(i + 1) - y0) - (x(i + 1) - x0) * (y(i) - y0);
    }
    return sum;
}

// True when the ring is a hole: it runs counter-clockwise, or it encloses no area. Each vertex `ring[i]` gives
// X as `ring[i][0]` and Y as `ring[i][1]` (further items, such as a height, are ignored); the ring may be
// closed or open. Decided by the signed area, so duplicated or collinear vertices cannot mislead it.
template <class Ring>
bool ISPOLYGONHOLE(const Ring& ring) {
    const double area = ringDoubleArea(
        ring.size(), [&](std::size_t i) { return static_cast<double>(ring[i][0]); },
        [&](std::size_t i) { return static_cast<double>(ring[i][1]); });
    return area >= 0;
}

}  // namespace vdm
