// The one way a test waits for an event: it looks until the event has come, with no limit of its
// own. On a busy machine an event may come late, but it comes; a wait for one that never comes is
// ended by ctest's limit on the whole test.
#pragma once

#include <chrono>
#include <thread>

namespace vdm::test {

// Looks at `condition` until it holds, doing `between` between two looks; true, so that a wait
// reads as an assertion (ASSERT_TRUE(waitUntil(...))).
template <class Condition, class Between>
bool waitUntil(Condition condition, Between between) {
  while (!condition()) between();
  return true;
}

// Looks at `condition` until it holds, sleeping a little between two looks (for the work of another
// thread or process, whose end a test sees only some time after it came).
template <class Condition>
bool waitUntil(Condition condition) {
  return waitUntil(condition, [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
}

}  // namespace vdm::test
