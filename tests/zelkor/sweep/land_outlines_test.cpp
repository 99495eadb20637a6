// A land outline's inside, point by point and a parallel at a time, on a small outline whose answer
// is known: a square of land with a lake stored as a ring inside it, and an island east of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "land_outlines.h"

namespace {

using vdm::test::LandOutline;
using vdm::test::LonLat;

LandOutline squareWithLakeAndIsland() {
    return LandOutline({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                        {{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}},
                        {{20, 4}, {22, 4}, {22, 6}, {20, 6}, {20, 4}}});
}

TEST(LandOutlineTest, APointsInsideIsTheSameAloneAndAlongItsParallel) {
    const LandOutline outline = squareWithLakeAndIsland();
    struct Case {
        const char* what;
        double lat;
        std::vector<double> lons;
        std::vector<char> inside;
    };
    const std::vector<Case> cases = {
        {"across land, lake and island",
         5,
         {-1, 0, 0.5, 4, 4.5, 6, 7, 10, 10.5, 21, 23},
         {0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0}},
        {"a turn of 360 degrees away", 5, {360.5, -355, 381}, {1, 0, 1}},
        {"south of the lake and island", 2, {1, 5, 9, 21}, {1, 1, 1, 0}},
        {"north of the outline", 11, {1, 5}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(outline.containsAlong(c.lat, c.lons), c.inside);
        for (std::size_t i = 0; i < c.lons.size(); ++i)
            EXPECT_EQ(outline.contains(c.lons[i], c.lat), c.inside[i] != 0) << c.lons[i];
    }
}

}  // namespace
