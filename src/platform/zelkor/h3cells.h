// The H3 hexagonal cell index: cells of an icosahedron whose faces are mapped gnomonically onto
// hexagon grids, each resolution seven times finer than the one above (aperture 7), alternately
// turned (Class II at even resolutions, Class III at odd ones); 122 base cells of which 12 are
// pentagons. Owns the cell arithmetic; knows nothing of datums, PROJ or the library's tables.
//
// The text is the 64-bit index in hexadecimal (15 digits, written in lower case, read without
// regard to case): mode 1 (cell), resolution 0..15, base cell, one 3-bit digit per resolution,
// the unused digits 7.
#pragma once

#include <string>
#include <string_view>

namespace zelkor {

inline constexpr int kH3MaxResolution = 15;
inline constexpr int kH3WriteResolution = 15;

// Centre of the cell the text names (longitude -180..180, latitude in degrees on the sphere the
// index is defined on; the library passes geodetic WGS 84 degrees). False for a text that names
// no cell: not hexadecimal, another mode, a base cell beyond 121, a digit 7 within the
// resolution or a digit other than 7 beyond it, a pentagon's missing direction.
bool decodeH3(std::string_view text, double& lonDeg, double& latDeg);
// Index of the cell that holds the point at resolution 0..kH3MaxResolution.
bool encodeH3(double lonDeg, double latDeg, int resolution, std::string& text);

}  // namespace zelkor
