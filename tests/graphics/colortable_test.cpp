/*
 * Checks the colour table and the engine's conversions between row numbers, packed colour values
 * and QColor. The table is one global, gColorArray, which the tests read directly and also reach
 * through GRAPHICS objects. Rows count from 1, so row n sits at index n - 1. Tests append rows or
 * empty the table, so SETCOLORARRAY() has to rebuild the 411 default rows around each of them.
 */
#include "graphics/colortable.h"
#include "graphics/graphics.h"
#include "surfaces.h"

#include <gtest/gtest.h>

namespace vdm::graphics {
namespace {

using drawtest::rgb;

class ColorTableTest : public ::testing::Test {
 protected:
  void SetUp() override { SETCOLORARRAY(); }
  void TearDown() override { SETCOLORARRAY(); }
  MemoryDevice device_{QSize(10, 10)};
  // The engine is built on device_, so it must be declared after it: members are built in this
  // order and destroyed in reverse.
  GRAPHICS g_{device_};
};

TEST_F(ColorTableTest, DefaultRowsFollowTheNamingRule) {
  ASSERT_EQ(gColorArray.size(), 411U);
  const struct {
    long row;
    ColorRow value;
  } cases[] = {
      {1, {0, 0, 160}},      {7, {192, 192, 192}},   {8, {128, 128, 128}},   {16, {0, 0, 0}},
      {17, {240, 248, 255}},  // aliceblue
      {23, {127, 255, 212}},  // aquamarine, its copy aquamarine1 skipped
      {37, {0, 0, 238}},     {39, {0, 0, 139}},      {41, {255, 64, 64}},    {142, {139, 105, 20}},  // goldenrod4
      {143, {32, 32, 32}},   {146, {128, 128, 128}}, {150, {240, 240, 240}}, {151, {0, 238, 0}},
      {232, {139, 0, 139}},  {287, {144, 238, 144}}, {323, {139, 0, 0}},     {383, {205, 133, 63}},
      {411, {139, 139, 0}},  // yellow4
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(gColorArray[static_cast<size_t>(c.row - 1)], c.value);
  }
}

// CHANGENUM2RGB puts red in the lowest byte and blue in the third: row 1 with blue 160 gives 160 *
// 65536, row 12 with red 255 gives 255. CHANGENUM2BGR swaps the two.
TEST_F(ColorTableTest, NumbersConvertAndOutOfRangeMeansBlack) {
  const struct {
    long row;
    std::uint32_t rgb;
    std::uint32_t bgr;
  } cases[] = {
      {0, 0, 0}, {-3, 0, 0}, {412, 0, 0}, {15, 16777215, 16777215}, {1, 160u * 65536u, 160}, {12, 255, 255u * 65536u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(g_.CHANGENUM2RGB(c.row), c.rgb);
    EXPECT_EQ(g_.CHANGENUM2BGR(c.row), c.bgr);
  }
  EXPECT_EQ(g_.CHANGECOLOR2RGB(QColor(1, 2, 3)), rgb(1, 2, 3));
  EXPECT_EQ(g_.CHANGECOLOR2BGR(QColor(1, 2, 3)), rgb(3, 2, 1));
  EXPECT_EQ(g_.CHANGERGB2COLOR(rgb(10, 20, 30)), QColor(10, 20, 30));
}

TEST_F(ColorTableTest, AppendedRowsAreSharedByLaterEngines) {
  EXPECT_EQ(g_.SETCOLORCODE(10, 20, 30), 412);
  g_.SETLINECOLOR(412);
  EXPECT_EQ(g_.NLINECOLOR_, rgb(10, 20, 30));
  MemoryDevice other(QSize(5, 5));
  GRAPHICS second(other);
  EXPECT_EQ(second.CHANGENUM2RGB(412), rgb(10, 20, 30));
}

// Equal channels keep their level, as 128 and 255 show. Full red, green and blue give 141, 170 and
// 148, so the channels do not count alike.
TEST_F(ColorTableTest, GreyInvertAndNearestRow) {
  const struct {
    std::uint32_t in, grey;
  } greys[] = {
      {rgb(128, 128, 128), rgb(128, 128, 128)}, {rgb(220, 250, 235), rgb(200, 200, 200)},
      {rgb(0, 0, 160), rgb(140, 140, 140)},     {rgb(255, 0, 0), rgb(141, 141, 141)},
      {rgb(0, 255, 0), rgb(170, 170, 170)},     {rgb(0, 0, 255), rgb(148, 148, 148)},
      {rgb(255, 255, 0), rgb(184, 184, 184)},   {rgb(255, 255, 255), rgb(255, 255, 255)},
  };
  for (const auto& c : greys) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(g_.CHANGERGB2GRAY(c.in), c.grey);
  }
  EXPECT_EQ(g_.CHANGERGB2INVERT(rgb(255, 255, 255)), 0U);
  EXPECT_EQ(g_.CHANGERGB2INVERT(rgb(0, 0, 160)), rgb(255, 255, 95));

  const struct {
    std::uint32_t in;
    long row;
  } nearest[] = {{rgb(255, 0, 1), 12}, {rgb(64, 64, 64), 144}, {rgb(1, 2, 3), 16}, {rgb(128, 128, 128), 8}};
  // Rows 8 and 146 both hold 128, 128, 128; the lower number wins.
  for (const auto& c : nearest) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(g_.CHANGERGB2NUM(c.in), c.row);
  }
  // An empty table has no nearest row, and 0 is the answer because no row has that number.
  gColorArray.clear();
  EXPECT_EQ(g_.CHANGERGB2NUM(rgb(1, 2, 3)), 0);
}

}  // namespace
}  // namespace vdm::graphics
