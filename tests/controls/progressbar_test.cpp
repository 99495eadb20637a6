#include "controls/progressbar.h"

#include "../gui/recorder.h"
#include "../support/run_until.h"

namespace vdm {
namespace {

using gui::testing::GuiTest;
using gui::testing::Recorder;
using ::vdm::test::runUntil;

class ProgressBarTest : public GuiTest {
 protected:
  Recorder<gui::TopAppWindow> owner{nullptr};
};

TEST_F(ProgressBarTest, ALoopDrivesTheBarInPercentOnlyWhenTheTimerAllows) {
  PROGRESSBAR bar(&owner, "Progress", {10, 10}, {200, 20});
  bar.SETMAX(400.0, 20);
  bar.START();
  EXPECT_EQ(bar.minimum(), 0);
  EXPECT_EQ(bar.maximum(), 100);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_TRUE(PROGRESSBAR::timerRunning());
  EXPECT_EQ(PROGRESSBAR::timerIntervalMs(), 20);

  // A tick raises the flag once; asking takes it down.
  PROGRESSBAR::TIMEOK();
  EXPECT_FALSE(PROGRESSBAR::TIMEOK());
  EXPECT_TRUE(runUntil([] { return PROGRESSBAR::TIMEOK(); }));
  EXPECT_FALSE(PROGRESSBAR::TIMEOK());

  const struct {
    double value;
    int position;
    int sets;
  } steps[] = {{100, 25, 1}, {101, 25, 1}, {102, 26, 2}, {400, 100, 3}, {0, 0, 4}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.value);
    bar.UPDATE(s.value);
    EXPECT_EQ(bar.Position(), s.position);
    EXPECT_EQ(bar.positionSets(), s.sets);  // the same percentage sets the bar only once
  }

  // A second SETMAX changes the maximum and the stored interval, not the running timer.
  bar.SETMAX(50.0, 500);
  EXPECT_EQ(PROGRESSBAR::sharedMaximum(), 50.0);
  EXPECT_EQ(PROGRESSBAR::storedIntervalMs(), 500);
  EXPECT_EQ(PROGRESSBAR::timerIntervalMs(), 20);

  bar.FINISH();
  EXPECT_EQ(bar.Position(), 100);
  EXPECT_FALSE(PROGRESSBAR::timerRunning());
  gui::runUntilWitnessFires(60);        // three intervals of the stopped timer
  EXPECT_FALSE(PROGRESSBAR::TIMEOK());  // no timer, no tick

  bar.SETMAX();  // missing values: 100 % at 100, 25 ms
  EXPECT_EQ(PROGRESSBAR::sharedMaximum(), 100.0);
  EXPECT_EQ(PROGRESSBAR::timerIntervalMs(), 25);
  bar.DESTROY();
  EXPECT_FALSE(PROGRESSBAR::timerRunning());
}

}  // namespace
}  // namespace vdm
