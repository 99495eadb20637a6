// Systems written as text through the library's transformations: published and worked examples,
// round trips within the cell a text names, and refusals of texts that name no cell.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "platform/zelkor/cellcodes.h"
#include "platform/zelkor/textnotation.h"
#include "platform/zelkor/zelkor.h"
#include "test_support.h"
#include "../support/metres_per_degree.h"

namespace {

using zelkor_test::lastError;

using zelkor_test::kDegrees;
constexpr int kUtmNorth = 3;
constexpr int kBritishGrid = 5;
constexpr int kIrishGrid = 56;
using zelkor_test::kWgs84;
constexpr int kOsgb36 = 13;
constexpr int kTm75 = 35;
constexpr int kNad27 = 66;
constexpr int kDhdn = 1;
using ::vdm::test::kMetresPerDegree;

// A numeric point to text on the same reference.
bool toText(double x, double y, int system, int ref, int strip, int textSystem, std::string& text) {
    double x2 = 1, y2 = 1;
    return coordtransex(x, y, {}, system, ref, 1000, strip, strip != 1000, x2, y2, text, textSystem, ref, 1000, 1000,
                        false);
}

// A text to a numeric system on the same reference.
bool fromText(const std::string& text, int textSystem, int ref, int system, int strip, double& x, double& y) {
    std::string none;
    return coordtransex(0, 0, text, textSystem, ref, 1000, 1000, false, x, y, none, system, ref, 1000, strip,
                        strip != 1000);
}

class TextNotation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(setdllinit()) << lastError();
        ASSERT_TRUE(setlanguage(2));
        setcoordarea(0);
    }
};

TEST_F(TextNotation, GridReferencesOfKnownGridPoints) {
    struct Case {
        const char* name;
        int grid, ref, strip;
        double e, n;
        int textSystem;
        const char* text;
    };
    const Case cases[] = {
        {"OS 10 figures", kBritishGrid, kOsgb36, 1000, 530042.7, 180512.3, 53, "TQ3004280512"},
        {"OS 8 figures", kBritishGrid, kOsgb36, 1000, 530042.7, 180512.3, 658, "TQ30048051"},
        {"OS 6 figures", kBritishGrid, kOsgb36, 1000, 530042.7, 180512.3, 657, "TQ300805"},
        {"OS north of Scotland", kBritishGrid, kOsgb36, 1000, 446110.0, 1205000.0, 53, "HP4611005000"},
        {"Irish grid Dublin", kIrishGrid, kTm75, 1000, 315945.2, 234082.9, 659, "O1594534082"},
        // The Washington Monument's USNG/MGRS reference of its UTM position.
        {"MGRS zone 18", kUtmNorth, kWgs84, 18, 323371.4, 4306519.6, 51, "18SUJ2337106519"},
        // The same figures on Clarke 1866: the older lettering shifts the row letter by ten.
        {"MGRS older lettering", kUtmNorth, kNad27, 18, 323371.4, 4306519.6, 51, "18SUU2337106519"},
        {"MGRS zone below 10", kUtmNorth, kWgs84, 4, 618000.0, 2362000.0, 51, "04QFJ1800062000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        ASSERT_TRUE(toText(c.e, c.n, c.grid, c.ref, c.strip, c.textSystem, text)) << lastError();
        EXPECT_EQ(text, c.text);
        // Read back: the centre of the square the figures name.
        const double cellM = c.textSystem == 657 ? 100 : c.textSystem == 658 ? 10 : 1;
        double e = 0, n = 0;
        ASSERT_TRUE(fromText(c.text, c.textSystem, c.ref, c.grid, c.strip, e, n)) << lastError();
        EXPECT_NEAR(e, std::floor(c.e / cellM) * cellM + cellM / 2, 1e-6);
        EXPECT_NEAR(n, std::floor(c.n / cellM) * cellM + cellM / 2, 1e-6);
    }
}

TEST_F(TextNotation, CellCodesOfKnownPlaces) {
    struct Case {
        int textSystem;
        double lon, lat;    // a place inside the cell
        const char* text;   // what the place is written as (a prefix of the full text)
        const char* given;  // a published or worked text of the place
        double centreLon, centreLat, tolDeg;
    };
    const Case cases[] = {
        {961, 13.4, 52.52, "JO62QM", "JO62QM", 13.375, 52.5208333, 1e-6},
        {959, -5.603, 42.605, "ezs42", "ezs42", -5.6030273, 42.6049805, 1e-6},
        {962, -0.086667, 51.504444, "bdrdC26BqH", "bdrdC26BqH", -0.086667, 51.504444, 3e-6},
        {960, 8.52494, 47.36556, "8FVC9G8F+6X", "8FVC9G8F+6X", 8.5249375, 47.3655625, 1e-9},
        {52, -1.79, 51.07, "MKPG", "MKPG1204", -1.7916667, 51.075, 1e-6},
        {98, 0.04, 0.04, "361HN37", "361HN37", 1.0 / 24, 1.0 / 24, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        std::string text;
        ASSERT_TRUE(toText(c.lon, c.lat, kDegrees, kWgs84, 1000, c.textSystem, text)) << lastError();
        EXPECT_EQ(text.substr(0, std::string(c.text).size()), c.text) << text;
        double lon = 0, lat = 0;
        ASSERT_TRUE(fromText(c.given, c.textSystem, kWgs84, kDegrees, 1000, lon, lat)) << lastError();
        EXPECT_NEAR(lon, c.centreLon, c.tolDeg);
        EXPECT_NEAR(lat, c.centreLat, c.tolDeg);
    }
}

// Published examples of the map sheet, area and hexagon codes: the TK25 sheet 6926 Stimpfach
// whose south-west corner is 49 deg N 10 deg E, the Natural Area Code of the centre of Brussels
// and the GeoHex codes of Tokyo (level 9, with its centre) and Cape Town (level 4).
TEST_F(TextNotation, MapSheetAreaAndHexagonCodesOfPublishedExamples) {
    struct Case {
        int textSystem, ref;
        double lon, lat;  // a place inside the cell
        const char* text;
        double centreLon, centreLat, tolDeg;
    };
    const Case cases[] = {
        {894, kDhdn, 10.001, 49.001, "6926 SW", 10.0 + 2.5 / 60, 49.0 + 1.5 / 60, 1e-12},
        {895, kDhdn, 10.16, 49.09, "6926NO", 10.0 + 7.5 / 60, 49.0 + 4.5 / 60, 1e-12},
        // A corner belongs to the sheet south and east of it.
        {894, kDhdn, 10.0, 49.0, "7026 NW", 10.0 + 2.5 / 60, 49.0 - 1.5 / 60, 1e-12},
        {893, kWgs84, 4.349681, 50.848411, "HBV6RRG77T", 4.349681, 50.848411, 1e-5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text;
        ASSERT_TRUE(toText(c.lon, c.lat, kDegrees, c.ref, 1000, c.textSystem, text)) << lastError();
        EXPECT_EQ(text, c.text);
        double lon = 0, lat = 0;
        ASSERT_TRUE(fromText(c.text, c.textSystem, c.ref, kDegrees, 1000, lon, lat)) << lastError();
        EXPECT_NEAR(lon, c.centreLon, c.tolDeg);
        EXPECT_NEAR(lat, c.centreLat, c.tolDeg);
    }
    // Coarser levels read as their cells' centres: a whole sheet, quarters of a quadrant, a NAC of
    // four letters a part, and GeoHex levels published with their centres.
    const struct {
        int textSystem;
        const char* text;
        double lon, lat, tolDeg;
    } read[] = {
        {894, "6926", 10.0 + 5.0 / 60, 49.0 + 3.0 / 60, 1e-12},
        {895, "6926", 10.0 + 5.0 / 60, 49.0 + 3.0 / 60, 1e-12},
        {894, "6926 SW4", 10.0 + 3.75 / 60, 49.0 + 0.75 / 60, 1e-12},
        {895, "6926sw 41", 10.0 + 3.125 / 60, 49.0 + 1.125 / 60, 1e-12},
        {893, "HBV6R RG77T", 4.3497, 50.8484, 1e-4},
        {893, "8KDB PGFD", -77.0353, 38.8894, 1e-3},
        {964, "XM566370240", 139.57018747142203, 35.78044332128247, 1e-12},
    };
    for (const auto& r : read) {
        SCOPED_TRACE(r.text);
        double lon = 0, lat = 0;
        ASSERT_TRUE(fromText(r.text, r.textSystem, r.textSystem == 893 || r.textSystem == 964 ? kWgs84 : kDhdn,
                             kDegrees, 1000, lon, lat))
            << lastError();
        EXPECT_NEAR(lon, r.lon, r.tolDeg);
        EXPECT_NEAR(lat, r.lat, r.tolDeg);
    }
    // The library writes GeoHex at level 15; the published codes of coarser levels come from the
    // same cell arithmetic.
    std::string code;
    ASSERT_TRUE(zelkor::encodeGeoHex(139.57031250000003, 35.780516755235475, 9, code));
    EXPECT_EQ(code, "XM566370240");
    ASSERT_TRUE(zelkor::encodeGeoHex(18.3758784, -33.91522085, 4, code));
    EXPECT_EQ(code, "OM4138");
    // The map sheets stand on DHDN unless another reference is chosen.
    for (int system : {894, 895}) {
        std::string name;
        int standard = 0;
        ASSERT_TRUE(getcoordstdrefsys(system, name, standard));
        EXPECT_EQ(standard, kDhdn) << system;
    }
}

// Every level of the hexagon and area codes, not only the one the library writes: a place's code
// reads back to a centre within one cell of it, and that centre is written as the same code.
TEST_F(TextNotation, EveryLevelOfGeoHexAndNacKeepsItsCell) {
    const std::pair<double, double> places[] = {{139.7, 35.7},  {-74.0, 40.7},    {151.2, -33.9}, {-43.2, -22.9},
                                                {179.99, 60.0}, {-179.99, -60.0}, {0.0, 0.0}};
    for (auto [lon, lat] : places) {
        for (int level = 0; level <= zelkor::kGeoHexMaxLevel; ++level) {
            SCOPED_TRACE("GeoHex level " + std::to_string(level) + " at " + std::to_string(lon));
            std::string code, again;
            ASSERT_TRUE(zelkor::encodeGeoHex(lon, lat, level, code));
            EXPECT_EQ(code.size(), static_cast<std::size_t>(level) + 2);
            double cLon = 0, cLat = 0;
            ASSERT_TRUE(zelkor::decodeGeoHex(code, cLon, cLat)) << code;
            // A hexagon's width in degrees of longitude at this level.
            const double widthDeg = 180.0 * 2 / std::pow(3.0, level + 2);
            EXPECT_LT(std::fabs(std::remainder(cLon - lon, 360.0)), widthDeg) << code;
            ASSERT_TRUE(zelkor::encodeGeoHex(cLon, cLat, level, again));
            EXPECT_EQ(again, code);
        }
        for (int chars = 1; chars <= zelkor::kNacMaxChars; ++chars) {
            SCOPED_TRACE("NAC of " + std::to_string(chars) + " at " + std::to_string(lon));
            std::string code, again;
            ASSERT_TRUE(zelkor::encodeNac(lon, lat, chars, code));
            double cLon = 0, cLat = 0;
            ASSERT_TRUE(zelkor::decodeNac(code, cLon, cLat)) << code;
            // Half a cell, and a rounding's width for places on a cell's border.
            EXPECT_LE(std::fabs(cLon - lon), 180.0 / std::pow(30.0, chars) + 1e-12);
            EXPECT_LE(std::fabs(cLat - lat), 90.0 / std::pow(30.0, chars) + 1e-12);
            ASSERT_TRUE(zelkor::encodeNac(cLon, cLat, chars, again));
            EXPECT_EQ(again, code);
        }
    }
}

TEST_F(TextNotation, PolesAndSpecialZonesOfMgrs) {
    struct Case {
        double lon, lat;
        const char* prefix;
    };
    const Case cases[] = {
        {0, 90, "ZAH0000000000"}, {0, -90, "BAN0000000000"},
        {-100, 85, "Y"},          {100, -85, "B"},
        {5, 60, "32V"},           {8, 78, "31X"},
        {10, 78, "33X"},          {40, 83.9, "37X"},
        {-70, -79.9, "19C"},      {179.9, 0.1, "60N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        std::string text;
        ASSERT_TRUE(toText(c.lon, c.lat, kDegrees, kWgs84, 1000, 51, text)) << lastError();
        EXPECT_EQ(text.rfind(c.prefix, 0), 0u) << text;
        double lon = 0, lat = 0;
        ASSERT_TRUE(fromText(text, 51, kWgs84, kDegrees, 1000, lon, lat)) << lastError();
        const double dx = std::remainder(lon - c.lon, 360.0) * kMetresPerDegree * std::cos(c.lat * M_PI / 180);
        EXPECT_LT(std::hypot(dx, (lat - c.lat) * kMetresPerDegree), 1.5);
    }
}

// Every supported text system, from degrees to text and back, on points of its area: the point
// read back lies within the cell, and it is written as the same text again.
TEST_F(TextNotation, RoundTripsStayInTheCell) {
    struct Case {
        int textSystem, ref;
        double cellM;  // the written cell's largest side
        std::vector<std::pair<double, double>> points;
    };
    const std::vector<std::pair<double, double>> world = {{13.4, 52.5},   {-74.0, 40.7},  {151.2, -33.9},
                                                          {-43.2, -22.9}, {179.99, 89.9}, {-179.99, -89.9}};
    const Case cases[] = {
        {51, kWgs84, 1.0, world},
        {51, 2, 1.0, {{10.0, 50.0}, {-3.7, 40.4}}},  // ED50
        {53, kOsgb36, 1.0, {{-0.1, 51.5}, {-3.2, 55.95}, {-1.3, 60.2}}},
        {658, kOsgb36, 10.0, {{-0.1, 51.5}}},
        {657, kOsgb36, 100.0, {{-0.1, 51.5}}},
        {659, kTm75, 1.0, {{-6.26, 53.35}, {-9.05, 53.27}, {-5.93, 54.6}}},
        {52, kWgs84, 18.6, world},
        {98, kWgs84, 9300.0, world},
        {961, kWgs84, 39.0, world},
        {959, kWgs84, 0.2, world},
        {960, kWgs84, 3.5, world},
        {962, kWgs84, 0.7, world},
        {893, kWgs84, 1.9, world},
        {964,
         kWgs84,
         0.4,
         {{13.4, 52.5}, {-74.0, 40.7}, {151.2, -33.9}, {-43.2, -22.9}, {179.999, 85.0}, {-179.999, -85.0}, {0.0, 0.0}}},
        {894, kDhdn, 7300.0, {{13.4, 52.5}, {6.0, 55.8}, {10.0, 49.0}, {15.0, 47.3}}},
        {895, kDhdn, 7300.0, {{13.4, 52.5}, {6.0, 55.8}, {10.0, 49.0}, {15.0, 47.3}}},
    };
    for (const Case& c : cases) {
        for (auto [lon0, lat0] : c.points) {
            SCOPED_TRACE("system " + std::to_string(c.textSystem) + " at " + std::to_string(lon0) + " " +
                         std::to_string(lat0));
            std::string text, again;
            ASSERT_TRUE(toText(lon0, lat0, kDegrees, c.ref, 1000, c.textSystem, text)) << lastError();
            double lon = 0, lat = 0;
            ASSERT_TRUE(fromText(text, c.textSystem, c.ref, kDegrees, 1000, lon, lat)) << lastError() << " " << text;
            const double dx = std::remainder(lon - lon0, 360.0) * kMetresPerDegree * std::cos(lat0 * M_PI / 180);
            EXPECT_LT(std::hypot(dx, (lat - lat0) * kMetresPerDegree), c.cellM) << text;
            ASSERT_TRUE(toText(lon, lat, kDegrees, c.ref, 1000, c.textSystem, again)) << lastError();
            EXPECT_EQ(again, text);
        }
    }
}

TEST_F(TextNotation, TextsThatNameNoCellAreRefused) {
    struct Case {
        int textSystem;
        std::string text;
    };
    const Case cases[] = {
        {51, "32UMV123"},                 // odd count of figures
        {51, "61UMV1234512345"},          // no zone 61
        {51, "32IMV1234512345"},          // no band I
        {51, "32UAV1234512345"},          // column A is not in zone 32
        {51, "32UMM1234512345"},          // row M does not lie in band U
        {51, "ZZZ0000000000"},            // no such polar column
        {51, "32U"},                      // no square
        {53, "TQ30048051"},               // 8 figures for the 10-figure system
        {53, "TI3004280512"},             // no letter I
        {53, "ZZ3004280512"},             // square outside the grid
        {657, "TQ30x805"},                // a letter among the figures
        {659, "I1594534082"},             // no letter I
        {52, "MKPG"},                     // no minutes
        {52, "MKPG6004"},                 // 60 minutes
        {52, "MNPG1204"},                 // no latitude letter N
        {98, "721HN37"},                  // band beyond 720
        {98, "361HN07"},                  // quadrant 0
        {98, "361RA"},                    // latitude band beyond 90 degrees
        {894, "0026 NW"},                 // no row 0
        {894, "6926 NX"},                 // no such quadrant
        {894, "6926  NW"},                // two blanks
        {894, "692 NW"},                  // three figures
        {894, "6926 NW5"},                // sub-quadrants are 1..4
        {894, "6926 NW1234"},             // more than three sub-quadrants
        {895, "6926N"},                   // half a quadrant
        {893, "HBV6R RG77"},              // parts of unequal length
        {893, "HBV6A"},                   // a vowel
        {893, "HBV"},                     // odd length
        {893, "HBV6RRG77THBV6RRG77TX0"},  // parts longer than ten letters
        {964, "XM9"},                     // 9 is no base-9 digit
        {964, "zz1"},                     // letters beyond the first three digits
        {964, "X"},                       // no level
        {964, "XM5663702401234567"},      // beyond level 15
        {961, "JS62"},                    // field letter beyond R
        {961, "JO6"},                     // odd length
        {959, "ezs4a"},                   // not in the alphabet
        {960, "GC2Q+8X"},                 // short code without a reference place
        {960, "8FVC9G8F+6"},              // one character after the separator
        {960, "8F000000+6X"},             // padding with digits after the separator
        {962, "bdrda"},                   // not in the alphabet (case matters)
        {962, ""},                        // empty
        {959, std::string(200, 'e')},
        {51, std::string("32UMV\0"
                         "12",
                         8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.textSystem) + " " + c.text);
        double x = 7, y = 7;
        EXPECT_FALSE(fromText(c.text, c.textSystem, c.textSystem == 53 ? kOsgb36 : kWgs84, kDegrees, 1000, x, y));
        // The system is named as the lists name it, not by its number.
        std::string name;
        ASSERT_TRUE(getcoordname(c.textSystem, name));
        EXPECT_NE(lastError().find("is not a valid notation text of coordinate system " + name + "."),
                  std::string::npos)
            << lastError();
        EXPECT_EQ(x, 7);
    }
}

TEST_F(TextNotation, PointsOutsideAreRefusedInBothLanguages) {
    for (int language : {1, 2}) {
        ASSERT_TRUE(setlanguage(language));
        std::string text;
        EXPECT_FALSE(toText(10, 50, kDegrees, kOsgb36, 1000, 53, text));  // Germany on the British grid
        EXPECT_NE(lastError().find(language == 1 ? "außerhalb" : "outside"), std::string::npos);
        EXPECT_FALSE(toText(10, 50, kDegrees, kWgs84, 1000, 659, text));
    }
}

// Grid references stand on their grid's own datum unless another reference is chosen.
TEST_F(TextNotation, GridReferencesDefaultToTheirGridsDatum) {
    for (auto [system, ref] : {std::pair{53, kOsgb36}, {657, kOsgb36}, {658, kOsgb36}, {659, kTm75}}) {
        std::string name;
        int standard = 0;
        ASSERT_TRUE(getcoordstdrefsys(system, name, standard));
        EXPECT_EQ(standard, ref) << system;
    }
}

// A numeric value passed with a text, and a text passed to a numeric system, are refused.
TEST_F(TextNotation, TextOnlyWhereTheSystemIsWrittenAsText) {
    double x = 0, y = 0;
    std::string text;
    EXPECT_FALSE(coordtransex(10, 50, "JO62QM", kDegrees, kWgs84, 1000, 1000, false, x, y, text, 961, kWgs84, 1000,
                              1000, false));
    EXPECT_NE(lastError().find("not a valid number"), std::string::npos);
}

TEST_F(TextNotation, HeightsPassThroughInThreeDimensions) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    double x = 0, y = 0, h = 0;
    std::string text;
    ASSERT_TRUE(coordtrans3dex(0, 0, "18SUJ2337106519", 123.25, 51, kWgs84, 1000, 1000, false, x, y, text, h, 961,
                               kWgs84, 1000, 1000, false))
        << lastError();
    EXPECT_EQ(text.substr(0, 6), "FM18LV");
    EXPECT_NEAR(h, 123.25, 1e-6);
    std::setlocale(LC_ALL, "C");
}

}  // namespace
