/*
 * Checks the placing of windows in two layers. fitIntoArea and centredIn are plain arithmetic on
 * boxes of corner and size; the window forms get size and areas from a window, and store the
 * resulting origin in it. PlacedWindow gives them three different areas, so a form that asks for
 * the wrong one shows in the numbers.
 */
#include "helpers/placement.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace vdm {
namespace {

// Size is settled before position: at least 100 each way, but no more than the area. The corner is
// then pulled in, so x 5000 with width 400 becomes 1920 - 400 = 1520. Flipping measures y from the
// other edge: 1000 - 0 - 300 = 700. The extreme values must pass without integer overflow.
TEST(Placement, SavedRectanglesArePulledIntoTheArea) {
    const PlacementBox fullHd{0, 0, 1920, 1080};
    const struct {
        std::string name;
        PlacementBox area;
        PlacementBox saved;
        bool flip;
        PlacementBox expected;
    } cases[] = {
        {"far outside comes back", fullHd, {5000, 5000, 400, 300}, false, {1520, 780, 400, 300}},
        {"too small grows to the minimum", fullHd, {10, 10, 50, 20}, false, {10, 10, 100, 100}},
        {"too large shrinks to the area", fullHd, {50, 50, 3000, 2000}, false, {0, 0, 1920, 1080}},
        {"negative corner", fullHd, {-30, -40, 400, 300}, false, {0, 0, 400, 300}},
        {"inside stays", fullHd, {200, 100, 400, 300}, false, {200, 100, 400, 300}},
        {"flip from the top", {0, 0, 1920, 1000}, {0, 0, 400, 300}, true, {0, 700, 400, 300}},
        {"second monitor of a wide desktop", {0, 0, 3840, 1080}, {2500, 100, 400, 300}, false, {2500, 100, 400, 300}},
        {"one monitor pulls it back", fullHd, {2500, 100, 400, 300}, false, {1520, 100, 400, 300}},
        {"area below the minimum wins", {0, 0, 80, 60}, {5, 5, 50, 20}, false, {0, 0, 80, 60}},
        {"desktop left of the primary", {-1920, 0, 3840, 1080}, {-3000, 10, 400, 300}, false, {-1920, 10, 400, 300}},
        {"no monitor leaves it alone", {0, 0, 0, 0}, {5000, 5000, 50, 20}, false, {5000, 5000, 50, 20}},
        {"extreme values", fullHd, {INT_MAX, INT_MIN, INT_MAX, INT_MIN}, true, {0, 980, 1920, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitIntoArea(c.area, c.saved, c.flip), c.expected);
    }
}

// For width 400 in 1920, x is 960 - 200 = 760. A window larger than its owner gets a negative
// offset and is not pulled back.
TEST(Placement, CentringHalvesAreaAndWindow) {
    const struct {
        PlacementBox over;
        int width;
        int height;
        PlacementBox expected;
    } cases[] = {
        {{0, 0, 1920, 1080}, 400, 300, {760, 390, 400, 300}},
        {{100, 200, 801, 601}, 201, 101, {400, 450, 201, 101}},
        {{0, 0, 300, 200}, 500, 400, {-100, -100, 500, 400}},  // larger than the owner: centred anyway
    };
    for (const auto& c : cases) {
        EXPECT_EQ(centredIn(c.over, c.width, c.height), c.expected);
    }
}

// A window of some layer: the forms need its size, its origin and the layer's areas.
struct Point {
    int x = 0;
    int y = 0;
};
struct Dimension {
    int width = 0;
    int height = 0;
};
// Holds edges, not sizes: the owner area from 100 to 900 is 800 wide.
struct Box {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
};
struct PlacedWindow {
    Dimension size{400, 300};
    Point origin;
    Box area{0, 0, 1920, 1080};
    Box owner{100, 100, 900, 700};
    Box primary{0, 0, 1280, 1024};
    Dimension Size() const { return size; }
    void SetSize(Dimension value) { size = value; }
    void SetOrigin(Point value) { origin = value; }
};
// The window forms find these three functions through the type of their argument, so they must
// stay in the namespace of PlacedWindow.
Box placementArea(const PlacedWindow& window) { return window.area; }
Box centringArea(const PlacedWindow& window) { return window.owner; }
Box primaryMonitorArea(const PlacedWindow& window) { return window.primary; }

TEST(Placement, WindowFormsSetSizeAndOrigin) {
    PlacedWindow window;
    FENAUFFENPOSITIONIEREN(window, 5000, 5000);
    EXPECT_EQ(window.origin.x, 1520);
    EXPECT_EQ(window.origin.y, 780);

    // 50 by 20 grows to 100 by 100 before the flip, so y is 1080 - 0 - 100 = 980.
    FENAUFFENPOSITIONIEREN(window, 10, 0, 50, 20, true);
    EXPECT_EQ(window.size.width, 100);
    EXPECT_EQ(window.size.height, 100);
    EXPECT_EQ(window.origin.y, 980);

    window.size = {200, 100};
    FENAUFFENZENTRIEREN(window);
    EXPECT_EQ(window.origin.x, 400);
    EXPECT_EQ(window.origin.y, 350);

    // Uses the primary monitor instead of the owner: (1280 - 200) / 2 = 540 and (1024 - 100) / 2 =
    // 462.
    FENZENTRIEREN(window);
    EXPECT_EQ(window.origin.x, 540);
    EXPECT_EQ(window.origin.y, 462);
}

}  // namespace
}  // namespace vdm
