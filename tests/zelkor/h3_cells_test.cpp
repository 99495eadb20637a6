// The H3 cell index against the outside implementation: every point of the fixture gets the
// same index at resolutions 0, 5, 9 and 15 (random points, points beside the twelve pentagons and
// at the poles) and every index the same centre; texts that name no cell are refused.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "platform/zelkor/h3cells.h"
#include "platform/zelkor/zelkor.h"
#include "test_support.h"

namespace {

using zelkor_test::lastError;

using zelkor_test::kDegrees;
using zelkor_test::kWgs84;
constexpr int kH3 = 963;
constexpr double kCentreToleranceDeg = 1e-9;

struct PeerCell {
    std::string kind;
    int res = 0;
    double lon = 0, lat = 0;
    std::string index;
    double centreLon = 0, centreLat = 0;
};

double number(const std::string& s) {
    double v = NAN;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Made by tools/zelkor/make_h3_fixture.js from the npm package h3-js.
std::vector<PeerCell> peerCells() {
    std::ifstream in(std::string(VELDOMAR_FIXTURES_DIR) + "/zelkor/h3_cells.csv");
    std::vector<PeerCell> cells;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string field; std::getline(ss, field, ',');) f.push_back(field);
        if (f.size() != 7) continue;
        cells.push_back(
            {f[0], static_cast<int>(number(f[1])), number(f[2]), number(f[3]), f[4], number(f[5]), number(f[6])});
    }
    return cells;
}

// How far the peer's latitude may stray: it takes the arcsine of the latitude's sine, which near a
// pole resolves only a few units of rounding divided by the cosine of the latitude.
double peerLatitudeToleranceDeg(double latDeg) {
    const double cosLat = std::cos(latDeg * std::numbers::pi / 180.0);
    return kCentreToleranceDeg + 2 * std::numeric_limits<double>::epsilon() / cosLat * 180.0 / std::numbers::pi;
}

// East-west distance in degrees of arc: longitudes differ by whole turns at the antimeridian, and
// near a pole the longitude of a centre is ill-conditioned while its place is not.
double eastWestDeg(double lonA, double lonB, double latDeg) {
    return std::fabs(std::remainder(lonA - lonB, 360.0)) * std::cos(latDeg * std::numbers::pi / 180.0);
}

TEST(H3Cells, IndexAndCentreAgreeWithThePeerAndRoundTrip) {
    const std::vector<PeerCell> cells = peerCells();
    ASSERT_FALSE(cells.empty());
    for (const PeerCell& c : cells) {
        SCOPED_TRACE(c.kind + " res " + std::to_string(c.res) + " " + c.index);
        std::string text;
        ASSERT_TRUE(zelkor::encodeH3(c.lon, c.lat, c.res, text));
        EXPECT_EQ(text, c.index);
        double lon = 0, lat = 0;
        ASSERT_TRUE(zelkor::decodeH3(c.index, lon, lat));
        EXPECT_NEAR(lat, c.centreLat, peerLatitudeToleranceDeg(c.centreLat));
        EXPECT_LE(eastWestDeg(lon, c.centreLon, lat), kCentreToleranceDeg) << lon << " " << c.centreLon;
        std::string again;  // the centre lies in its own cell
        ASSERT_TRUE(zelkor::encodeH3(lon, lat, c.res, again));
        EXPECT_EQ(again, c.index);
    }
}

// Through the library as the program calls it: written at resolution 15, read as the centre.
TEST(H3Cells, LibraryWritesResolution15AndReadsTheCentre) {
    ASSERT_TRUE(setdllinit()) << lastError();
    ASSERT_TRUE(setlanguage(2));
    for (const PeerCell& c : peerCells()) {
        if (c.res != 15 || std::fabs(c.lat) > 89) continue;
        SCOPED_TRACE(c.index);
        double x2 = 1, y2 = 1;
        std::string text;
        ASSERT_TRUE(coordtransex(c.lon, c.lat, {}, kDegrees, kWgs84, 1000, 1000, false, x2, y2, text, kH3, kWgs84, 1000,
                                 1000, false))
            << lastError();
        EXPECT_EQ(text, c.index);
        std::string none;
        ASSERT_TRUE(coordtransex(0, 0, c.index, kH3, kWgs84, 1000, 1000, false, x2, y2, none, kDegrees, kWgs84, 1000,
                                 1000, false))
            << lastError();
        EXPECT_LE(eastWestDeg(x2, c.centreLon, c.centreLat), kCentreToleranceDeg);
        EXPECT_NEAR(y2, c.centreLat, peerLatitudeToleranceDeg(c.centreLat));
    }
}

TEST(H3Cells, TextsThatNameNoCellAreRefused) {
    struct Case {
        const char* why;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"not hexadecimal", "8f2830828052d2g"},
        {"sign", "-8f2830828052d2"},
        {"too long", "08f2830828052d255"},
        {"mode 2 (an edge)", "115283473fffffff"},
        {"reserved bit", "95283473fffffff"},
        {"base cell 122", "85f43473fffffff"},
        {"digit 7 within the resolution", "85283773fffffff"},
        {"digit beyond the resolution", "852834707ffffff"},
        {"pentagon's missing k sector", "81087ffffffffff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        double lon = 7, lat = 7;
        EXPECT_FALSE(zelkor::decodeH3(c.text, lon, lat));
    }
    double lon = 0, lat = 0;
    EXPECT_TRUE(zelkor::decodeH3("8F2830828052D25", lon, lat));  // upper case
    EXPECT_TRUE(zelkor::decodeH3("81097ffffffffff", lon, lat));  // the pentagon's i-k sector
    std::string text;
    EXPECT_FALSE(zelkor::encodeH3(10, 50, 16, text));
    EXPECT_FALSE(zelkor::encodeH3(NAN, 50, 5, text));
}

}  // namespace
