// The length of one degree of latitude, a round figure that turns differences of degrees into
// metres for a tolerance or a distance that a test reports.
#pragma once

namespace vdm::test {

inline constexpr double kMetresPerDegree = 111320.0;

}  // namespace vdm::test
