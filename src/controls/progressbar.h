// A progress bar that a long loop drives in percent without redrawing on every step: a program-wide timer
// raises a flag at a fixed interval, the loop asks TIMEOK on each step and calls UPDATE only when it answers true.
// Owns the program-wide timer, flag and maximum shared by all such bars; knows nothing of the loops that use it.
#pragma once

#include "platform/gui/controls.h"

namespace vdm {

class PROGRESSBAR : public gui::ProgressBar {
  Q_OBJECT
 public:
  using gui::ProgressBar::ProgressBar;
  ~PROGRESSBAR() override;

  static constexpr int kDefaultIntervalMs = 25;
  static constexpr double kDefaultMaximum = 100.0;

  // Range 0..100, position 0.
  PROGRESSBAR& START();
  // The loop value that means 100 % and the timer interval; starts the timer when none runs (a running
  // timer keeps its interval). Missing values: 100.0 and 25 ms.
  PROGRESSBAR& SETMAX(double maximum = kDefaultMaximum, int intervalMs = kDefaultIntervalMs);
  // True once per timer tick: answers the flag and clears it.
  static bool TIMEOK();
  // Position := value / maximum × 100, rounded to a whole percent; the bar is set only when that changes.
  PROGRESSBAR& UPDATE(double value);
  // Stops the timer, sets 100 % and clears the flag.
  PROGRESSBAR& FINISH();
  // Stops the timer (destroying the bar does the same); the control itself goes with its owner.
  PROGRESSBAR& DESTROY();

  // The timer's tick.
  static void TIMERPROGRESS();

  // Program-wide state, for inspection.
  static bool timerRunning();
  static int timerIntervalMs();  // of the running timer, 0 when none
  static int storedIntervalMs();
  static double sharedMaximum();
  int positionSets() const { return positionSets_; }  // how often UPDATE changed the bar

 private:
  static void stopTimer();
  int positionSets_ = 0;
};

}  // namespace vdm
