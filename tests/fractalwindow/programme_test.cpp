// The picture programme of a fractal window driven by a seeded random source: the cycle of families
// and zoom steps, the options of every picture, the colours and the redraw after a size change.
#include <gtest/gtest.h>

#include <random>
#include <variant>

#include "fractalwindow/fractalprogramme.h"

namespace vdm::fractalwindow {
namespace {

using graphics::FractalOptions;
using graphics::FractalValue;

// The colour table size handed to every programme here; colour numbers run from 1 to this value
// inclusive.
constexpr long kColours = 412;

// Each test gets a fresh fixture, so it starts from the same seed and an unused programme, and its
// draws don't depend on which tests ran before.
class Programme : public ::testing::Test {
 protected:
  // The returned source draws from the fixture's own generator through this, so successive
  // pictures continue one random sequence instead of repeating it. It must not outlive the
  // fixture.
  UniformSource uniform() {
    return [this] { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); };
  }
  // The default size matters: two calls without arguments have equal sizes, so the second one
  // moves on and is not a redraw.
  FractalPicture next(long width = 300, long height = 200) { return programme_.next(width, height, uniform()); }

  std::mt19937 random_{20261213};
  FractalProgramme programme_{kColours};
};

// std::get throws if the option holds another type, so reading a value this way also checks that
// it is stored as a long.
long whole(const FractalValue& value) { return std::get<long>(value); }
// Takes either number type, because one family stores its window corners as long and the others as
// double.
double real(const FractalValue& value) {
  return std::holds_alternative<long>(value) ? static_cast<double>(std::get<long>(value)) : std::get<double>(value);
}
bool empty(const FractalValue& value) { return std::holds_alternative<std::monostate>(value); }
// Step 1 gives 1, step 5 gives 2, and the steps 2 to 4 between them give 3.
long zoomModeOfStep(int step) { return step == 1 ? 1 : (step == 5 ? 2 : 3); }

TEST_F(Programme, RunsTheCycleOfFamiliesAndZoomStepsWithSeriesNumbersFixedPerSeries) {
  FractalPicture first = next();
  ASSERT_FALSE(first.redraw);
  // Positions run from 1 to 25, five steps for each of five families, so a family starts at 1, 6,
  // 11, 16 or 21.
  EXPECT_EQ((programme_.position() - 1) % 5, 0);
  EXPECT_EQ(programme_.step(), 1);
  int position = programme_.position();
  long seriesEscapeTest = whole((*first.options)[21]);
  double seriesBailout = real((*first.options)[6]);
  bool wrapped = false;
  // Sixty pictures are more than two full cycles of 25, so the step from 25 back to 1 occurs
  // wherever the first draw started.
  for (int picture = 1; picture <= 60; ++picture) {
    SCOPED_TRACE(picture);
    FractalPicture shown = next();
    ASSERT_FALSE(shown.redraw);
    // Position 7 is followed by 8, and 25 by 25 % 25 + 1 = 1.
    const int expected = position % 25 + 1;
    wrapped = wrapped || expected == 1;
    EXPECT_EQ(programme_.position(), expected);
    EXPECT_EQ(programme_.step(), (expected - 1) % 5 + 1);
    position = expected;
    const FractalOptions& o = *shown.options;
    EXPECT_EQ(whole(o[17]), zoomModeOfStep(programme_.step()));
    // Only the bailout must differ from the last series: it is a real number, while the escape
    // test is a small whole number that may well be drawn twice running.
    if (programme_.step() == 1) {
      // A new series draws five new series numbers.
      EXPECT_NE(real(o[6]), seriesBailout);
      seriesEscapeTest = whole(o[21]);
      seriesBailout = real(o[6]);
    } else if ((expected - 1) / 5 == (expected - 2) / 5) {
      EXPECT_EQ(whole(o[21]), seriesEscapeTest);
      EXPECT_EQ(real(o[6]), seriesBailout);
    }
    // The stored set holds the redraw mode at every step while the picture's own mode changes, so
    // the two must be separate sets.
    EXPECT_EQ(whole(programme_.storedOptions()[17]), kRedrawZoomMode);
  }
  EXPECT_TRUE(wrapped);
}

TEST_F(Programme, EveryPictureHasTheFamilysWindowAndOptionsInTheirRanges) {
  // Each range includes its start and excludes start plus width: 48 and 16 allow 48 to 63.
  struct Family {
    double top, bottom, right, left;
    double bailoutFrom, bailoutWidth;
    bool julia;
    long lowestCurve;
    long stepsFrom, stepsWidth;
  };
  const Family families[5] = {
      {0.4, -0.4, 0.7, -0.7, 3.9, 0.2, true, 2, 48, 16},   {-0.625, -0.69, -0.419, -0.475, 3.9, 0.2, false, 2, 48, 16},
      {0.5, -0.5, 0.7, -0.7, 3.99, 0.02, true, 2, 48, 16}, {1, -1, 1, -1, 2.09, 0.26, true, 1, 32, 32},
      {0.7, -0.7, 1.6, -1.6, 4.1, 0.2, true, 1, 48, 16},
  };
  bool seen[5] = {};
  for (int picture = 0; picture < 200; ++picture) {
    // Seven pictures between restarts cover steps 1 to 5 of one family and steps 1 and 2 of the
    // next.
    if (picture % 7 == 0) programme_.newSeries();
    const FractalPicture shown = next();
    const int family = (programme_.position() - 1) / 5;
    SCOPED_TRACE(testing::Message() << "picture " << picture << " family " << family + 1);
    seen[family] = true;
    const Family& f = families[family];
    const FractalOptions& o = *shown.options;
    ASSERT_EQ(o.size(), graphics::kFractalOptionCount);
    // The table lists the window of the first step only, so the corners are compared there and
    // nowhere else.
    if (programme_.step() == 1) {
      EXPECT_EQ(real(o[0]), f.top);
      EXPECT_EQ(real(o[1]), f.bottom);
      EXPECT_EQ(real(o[2]), f.right);
      EXPECT_EQ(real(o[3]), f.left);
    }
    EXPECT_EQ(family == 3, std::holds_alternative<long>(o[0]));
    EXPECT_GE(whole(o[4]), f.stepsFrom);
    EXPECT_LT(whole(o[4]), f.stepsFrom + f.stepsWidth);
    EXPECT_TRUE(empty(o[5]));
    EXPECT_GE(real(o[6]), f.bailoutFrom);
    EXPECT_LT(real(o[6]), f.bailoutFrom + f.bailoutWidth);
    EXPECT_EQ(empty(o[8]), !f.julia);
    EXPECT_EQ(empty(o[9]), !f.julia);
    for (int mode : {10, 13}) {
      EXPECT_GE(whole(o[mode]), 3);
      EXPECT_LE(whole(o[mode]), 7);
    }
    for (int curve : {12, 15}) {
      EXPECT_GE(whole(o[curve]), f.lowestCurve);
      EXPECT_LE(whole(o[curve]), 4);
    }
    EXPECT_LE(whole(o[16]), 4);
    EXPECT_LE(whole(o[18]), 2);
    EXPECT_EQ(whole(o[19]), 5);
    EXPECT_EQ(whole(o[20]), 0);
    EXPECT_LE(whole(o[21]), 14);
    EXPECT_GE(shown.background, 1);
    EXPECT_LE(shown.background, kColours);
    EXPECT_GE(shown.line, 1);
    EXPECT_LE(shown.line, kColours);
  }
  for (bool family : seen) EXPECT_TRUE(family);
}

TEST_F(Programme, ANewSeriesStartsAFamilyWithZoomModeOne) {
  next();
  next();
  for (int click = 0; click < 20; ++click) {
    SCOPED_TRACE(click);
    programme_.newSeries();
    const FractalPicture shown = next();
    EXPECT_EQ((programme_.position() - 1) % 5, 0);
    EXPECT_EQ(programme_.step(), 1);
    EXPECT_EQ(whole((*shown.options)[17]), 1);
  }
}

// The size of the last picture decides: a new size repeats that picture, and an equal size moves
// the cycle on.
TEST_F(Programme, ASizeChangeRedrawsTheLastPictureWithoutMovingOn) {
  // The first picture is never a redraw, whatever the size.
  EXPECT_FALSE(next(50, 60).redraw);
  next(50, 60);
  const int position = programme_.position();
  const FractalPicture redrawn = next(80, 60);
  EXPECT_TRUE(redrawn.redraw);
  // Compares addresses: a redraw hands out the stored set itself, not a copy.
  EXPECT_EQ(redrawn.options, &programme_.storedOptions());
  EXPECT_EQ(whole((*redrawn.options)[17]), kRedrawZoomMode);
  EXPECT_EQ(programme_.position(), position);
  // The redraw has taken 80 by 60 as the last size, so the same size now brings the next picture.
  const FractalPicture following = next(80, 60);
  EXPECT_FALSE(following.redraw);
  EXPECT_EQ(programme_.position(), position % 25 + 1);
  // A left click during a size change still starts a new series.
  programme_.newSeries();
  EXPECT_FALSE(next(90, 90).redraw);
  EXPECT_EQ(programme_.step(), 1);
}

TEST(ProgrammeColours, DrawsStayWithinTheTable) {
  struct Case {
    double drawn;
    long colour;
  };
  // Half of 412 is 206; a draw of 0.0 must give 1 and not 0, and 0.999999 (411.9996) must reach
  // the last colour.
  const Case cases[] = {{0.0, 1}, {0.5, 206}, {0.999999, kColours}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawn);
    FractalProgramme programme(kColours);
    const FractalPicture shown = programme.next(100, 100, [&] { return c.drawn; });
    EXPECT_EQ(shown.background, c.colour);
    EXPECT_EQ(shown.line, c.colour);
  }
}

}  // namespace
}  // namespace vdm::fractalwindow
