#include "controls/progressbar.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace vdm {

namespace {

struct SharedProgress {
  QTimer* timer = nullptr;  // created at the first SETMAX, lives as long as the program
  bool timeOk = true;
  double maximum = PROGRESSBAR::kDefaultMaximum;
  int intervalMs = 35;
};

SharedProgress& shared() {
  static SharedProgress state;
  return state;
}

}  // namespace

// Destroying a bar ends the shared timer, as DESTROY does.
PROGRESSBAR::~PROGRESSBAR() { stopTimer(); }

PROGRESSBAR& PROGRESSBAR::START() {
  SetRange(0, 100);
  SetPosition(0);
  return *this;
}

PROGRESSBAR& PROGRESSBAR::SETMAX(double maximum, int intervalMs) {
  SharedProgress& state = shared();
  state.intervalMs = intervalMs > 0 ? intervalMs : kDefaultIntervalMs;
  state.maximum = std::isfinite(maximum) ? maximum : kDefaultMaximum;
  if (state.timer == nullptr) {
    state.timer = new QTimer();
    QObject::connect(state.timer, &QTimer::timeout, [] { TIMERPROGRESS(); });
  }
  if (!state.timer->isActive()) state.timer->start(state.intervalMs);
  return *this;
}

bool PROGRESSBAR::TIMEOK() {
  if (!shared().timeOk) return false;
  shared().timeOk = false;
  return true;
}

PROGRESSBAR& PROGRESSBAR::UPDATE(double value) {
  const double maximum = shared().maximum;
  const double percent = maximum != 0.0 ? value / maximum * 100.0 : 0.0;
  const int position = std::isfinite(percent) ? static_cast<int>(std::lround(std::clamp(percent, -1e6, 1e6))) : 0;
  if (position != Position()) {
    SetPosition(position);
    ++positionSets_;
  }
  return *this;
}

PROGRESSBAR& PROGRESSBAR::FINISH() {
  stopTimer();
  SetPosition(100);
  shared().timeOk = false;
  return *this;
}

PROGRESSBAR& PROGRESSBAR::DESTROY() {
  stopTimer();
  return *this;
}

void PROGRESSBAR::TIMERPROGRESS() { shared().timeOk = true; }

void PROGRESSBAR::stopTimer() {
  if (shared().timer != nullptr) shared().timer->stop();
}

bool PROGRESSBAR::timerRunning() { return shared().timer != nullptr && shared().timer->isActive(); }
int PROGRESSBAR::timerIntervalMs() { return timerRunning() ? shared().timer->interval() : 0; }
int PROGRESSBAR::storedIntervalMs() { return shared().intervalMs; }
double PROGRESSBAR::sharedMaximum() { return shared().maximum; }

}  // namespace vdm
