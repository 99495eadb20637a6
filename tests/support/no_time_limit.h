// The bound a test gives a wait for an event: none of its own. On a busy machine an event may come
// late, but it comes; a wait for one that never comes is ended by ctest's limit on the whole test.
#pragma once

#include <limits>

namespace vdm::test {

// For waits that take a bound in milliseconds (gui::waitUntil): some 24 days, never reached.
inline constexpr int kNoTimeLimitMs = std::numeric_limits<int>::max();

}  // namespace vdm::test
