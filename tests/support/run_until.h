// Runs Qt's event loop for a test until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "wait_until.h"

namespace vdm::test {

// Runs the event loop until `condition` holds, with no limit of its own (wait_until.h); true. A timer
// wakes the loop now and then, so that a condition another thread makes true is seen without an
// event of its own.
template <class Condition>
bool runUntil(Condition condition) {
  QTimer wake;
  wake.start(10);
  return waitUntil(condition, [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
}

}  // namespace vdm::test
