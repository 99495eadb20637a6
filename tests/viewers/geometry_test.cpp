#include <gtest/gtest.h>

#include <string>

#include "viewers/viewerframe.h"

namespace vdm::viewers {
namespace {

TEST(ViewGeometryTest, StoredPlacesAreBoundedToTheMonitor) {
  const struct {
    const char* stored;
    int x, y, width, height;
  } cases[] = {
      {"", 50, 50, 500, 500},
      {"00120000800060000400", 120, 80, 600, 400},
      {"0000000000", 0, 0, 100, 100},                 // x and y only: the size is raised to its least
      {"00100001000900000300", 100, 100, 1820, 300},  // wider than the monitor: ends at its right edge
      {"xxxxx0001000050000050", 0, 10, 100, 100},     // no number reads as 0
      {"05000050000050000500", 1870, 1030, 50, 50},   // beyond the monitor: 50 pixels stay on it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const ViewGeometry g = readViewGeometry(c.stored, 1920, 1080);
    EXPECT_EQ(g.x, c.x);
    EXPECT_EQ(g.y, c.y);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
  }
  EXPECT_EQ(viewGeometryText(7, 50, 500, 12345), "00007000500050012345");
}

}  // namespace
}  // namespace vdm::viewers
