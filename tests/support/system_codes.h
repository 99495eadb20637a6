// System codes that tests of several folders pass to the coordinate functions.
#pragma once

namespace vdm::test {

// Geographic coordinates in decimal degrees.
inline constexpr int kDecimalDegrees = 6;

}  // namespace vdm::test
