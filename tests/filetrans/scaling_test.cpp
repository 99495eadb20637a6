// The factors and summands of one side, as the single point, the GPS hand-over and the runs apply
// them: factor texts read by one rule, the easting's strip kept, nothing on a side without numbers.
#include "filetrans/fileoptions.h"

#include <gtest/gtest.h>

#include <string>

namespace vdm::filetrans {
namespace {

TEST(SideFactors, FactorsThenSummandsWithTheStripKeptAndUnusableTextsNamed) {
  const Selection plain{};
  const Selection stripThree{.strip = 3, .stripInEasting = true};
  const Selection stripFromEasting{.strip = 0, .stripInEasting = true};
  const struct {
    const char* what;
    Scaling scaling;
    Selection side;
    bool numeric;
    double x, y;  // the point after scaling 3512345.5, 5400000.25
    std::string unusable;
  } cases[] = {
      {"nothing ticked", {false, "2", "2", false, "1", "1"}, plain, true, 3512345.5, 5400000.25, ""},
      {"factors", {true, "2", "0.5", false, "", ""}, plain, true, 7024691.0, 2700000.125, ""},
      {"summands", {false, "", "", true, "-12345.5", "0.75"}, plain, true, 3500000.0, 5400001.0, ""},
      {"factor, then summand", {true, "2", "1", true, "1", "-1"}, plain, true, 7024692.0, 5399999.25, ""},
      {"strip 3 kept", {true, "2", "1", false, "", ""}, stripThree, true, 4024691.0, 5400000.25, ""},
      {"strip from the easting", {true, "2", "1", false, "", ""}, stripFromEasting, true, 4024691.0, 5400000.25, ""},
      {"unusable factors count as 1",
       {true, "0", "2x", false, "", ""},
       plain,
       true,
       3512345.5,
       5400000.25,
       " \"0\" \"2x\""},
      {"no numbers on the side", {true, "2", "2", true, "1", "1"}, plain, false, 3512345.5, 5400000.25, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string unusable;
    const SideFactors f = sideFactors(c.scaling, c.side, c.numeric, &unusable);
    double x = 3512345.5, y = 5400000.25;
    f.apply(x, y);
    EXPECT_DOUBLE_EQ(x, c.x);
    EXPECT_DOUBLE_EQ(y, c.y);
    EXPECT_EQ(unusable, c.unusable);
  }
}

}  // namespace
}  // namespace vdm::filetrans
