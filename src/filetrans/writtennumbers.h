// How the writers of a run write a number: the widths of a written coordinate, of a notation field
// and of degrees in an exchange file, and the coordinate systems whose numbers are packed degrees.
// Owns these constants only; knows nothing of a target's format or of how a value is rounded.
#pragma once

#include <cstddef>

namespace vdm::filetrans {

// Coordinate systems whose numbers are packed degrees: DDD.MMSS and DDDMM.mmm.
inline constexpr int kSystemPackedSeconds = 1;
inline constexpr int kSystemPackedMinutes = 32;

// Widths of a written coordinate (at the target's own decimals) and of a notation field.
inline constexpr int kBaseWidth = 17;
inline constexpr std::size_t kNotationWidth = 19;
// Degrees in a GPS exchange file: width and decimals.
inline constexpr int kDegreeWidth = 15;
inline constexpr int kDegreeDecimals = 6;

}  // namespace vdm::filetrans
