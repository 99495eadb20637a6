// Runs Qt's event loop for a test until a condition holds.
#pragma once

#include <QEventLoop>
#include <QTimer>

namespace vdm::test {

// Runs the event loop until `condition` holds or `limitMs` have passed; whether it holds. The limit
// only ends a wait that has failed: a test waits for the condition, never for the time.
template <class Condition>
bool runUntil(Condition condition, int limitMs) {
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.start(limitMs);
  while (!condition() && deadline.isActive()) loop.processEvents(QEventLoop::WaitForMoreEvents, 50);
  return condition();
}

}  // namespace vdm::test
