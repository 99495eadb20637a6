// Transformations of the geodetic library against results of cs2cs on the same definitions.
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/zelkor/zelkor.h"
#include "test_support.h"
#include "platform/zelkor/zelkortables.h"

namespace {

using zelkor_test::lastError;
using zelkor_test::toDouble;

int toInt(const std::string& s) { return static_cast<int>(toDouble(s)); }

class Transform : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(setdllinit()) << lastError();
        ASSERT_TRUE(setlanguage(2));
        setcoordarea(0);
    }
};

TEST_F(Transform, AgreesWithCs2csOnEveryContinent) {
    std::ifstream in(std::string(VELDOMAR_FIXTURES_DIR) + "/zelkor/transformations.csv");
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);
    int cases = 0;
    while (std::getline(in, line)) {
        auto f = zelkor::splitCsvLine(line);
        ASSERT_EQ(f.size(), 18u) << line;
        SCOPED_TRACE(f[0]);
        const bool threeD = f[1] == "3";
        double x2 = 0, y2 = 0, h2 = 0;
        std::string text;
        bool ok = threeD ? coordtrans3dex(toDouble(f[7]), toDouble(f[8]), {}, toDouble(f[9]), toInt(f[2]), toInt(f[3]),
                                          toInt(f[4]), toInt(f[5]), f[6] == "1", x2, y2, text, h2, toInt(f[10]),
                                          toInt(f[11]), toInt(f[12]), toInt(f[13]), f[14] == "1")
                         : coordtransex(toDouble(f[7]), toDouble(f[8]), {}, toInt(f[2]), toInt(f[3]), toInt(f[4]),
                                        toInt(f[5]), f[6] == "1", x2, y2, text, toInt(f[10]), toInt(f[11]),
                                        toInt(f[12]), toInt(f[13]), f[14] == "1");
        ASSERT_TRUE(ok) << lastError();
        const bool geographic = toInt(f[10]) == 6;
        const double tol = geographic ? 1e-9 : 1e-4;
        EXPECT_NEAR(x2, toDouble(f[15]), tol);
        EXPECT_NEAR(y2, toDouble(f[16]), tol);
        if (threeD) {
            EXPECT_NEAR(h2, toDouble(f[17]), 1e-4);
        }
        ++cases;
    }
    EXPECT_GE(cases, 40);
}

// WGS 84 in two dimensions to EPSG systems whose datum link is a Helmert set: the way from WGS 84
// is PROJ's inverse of the set, starting at height 0. Values by cct over PROJ's pipeline of the
// same operation (projinfo -s EPSG:4326 -t EPSG:<code>; Reunion through EPSG:1926, the set the
// library holds).
TEST_F(Transform, HelmertWayFromWgs84AgreesWithProj) {
    const struct {
        int epsg;
        double lon, lat, x, y;
    } cases[] = {
        {2056, 8.0, 47.0, 2642695.420154925, 1205590.522287224},   // CH1903+ / LV95, EPSG:1676
        {2100, 23.7, 38.0, 473511.081099383, 4205569.560462016},   // GGRS87 / Greek Grid, EPSG:1272
        {26191, -6.8, 34.0, 370554.797818904, 378772.299376660},   // Merchich / Nord Maroc, EPSG:1166
        {3123, 121.0, 14.6, 499853.537328089, 1614717.322006205},  // PRS92 / zone 3, EPSG:15708
        {3727, 55.5, -21.1, 157143.217552672, 53221.980259573},    // Reunion 1947 / TM Reunion, EPSG:1926
        {4657, -21.9, 64.1, -21.903572620, 64.098267911},          // Reykjavik 1900, EPSG:1994
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.epsg);
        int system = 0, ref = 0, strip = 0, unit = 0;
        bool withoutStrip = false, threeD = false;
        std::string continent, country, text;
        ASSERT_TRUE(getepsg2zelkor(c.epsg, system, ref, strip, withoutStrip, threeD, unit, continent, country))
            << lastError();
        double x = 0, y = 0;
        ASSERT_TRUE(coordtransex(c.lon, c.lat, {}, 6, 10, 1000, 1000, false, x, y, text, system, ref, unit, strip,
                                 withoutStrip))
            << lastError();
        const double tol = system == 6 ? 1e-9 : 1e-3;
        EXPECT_NEAR(x, c.x, tol);
        EXPECT_NEAR(y, c.y, tol);
    }
}

// Links to WGS 84 that EPSG gives as a chain (prime meridian rotation, null step, geographic offset onto
// another datum) or as a Molodensky-Badekas set, against PROJ's own pipeline of that EPSG operation.
TEST_F(Transform, ChainedEpsgLinksAgreeWithTheirOperation) {
    const struct {
        const char* what;
        int ref;
        double lon, lat, wgsLon, wgsLat;
    } cases[] = {
        {"Greek: offset onto GGRS87, EPSG:8643", 3204, 23.7, 38.0, 23.70177215303, 38.00097143673},
        {"Greek (Athens): rotation and offset, EPSG:8644", 3205, 23.7, 38.0, 23.70177215303, 38.00097143673},
        {"LUREF: Molodensky-Badekas, EPSG:5484", 3111, 6.1, 49.6, 6.10145175508, 49.60106071965},
        {"Monte Mario (Rome), EPSG:8175", 3135, 12.5, 41.9, 12.49982212200, 41.90064817642},
        {"ED50 via ETRS89, EPSG:8569", 3200, 10.0, 60.0, 9.99860712589, 59.99955460256},
        {"NGO 1948 (Oslo), EPSG:8639", 3197, 10.8, 60.0, 10.79515897350, 60.00077881682},
        {"Lisbon (Lisbon), EPSG:5838", 3157, -8.5, 39.0, -8.50121177204, 39.00157961838},
        {"Lisbon 1890 (Lisbon), EPSG:8649", 3160, -8.5, 39.0, -8.50131635715, 39.00153880015},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double lon = 0, lat = 0;
        std::string text;
        ASSERT_TRUE(
            coordtransex(c.lon, c.lat, {}, 6, c.ref, 1000, 1000, false, lon, lat, text, 6, 10, 1000, 1000, false))
            << lastError();
        EXPECT_NEAR(lon, c.wgsLon, 1e-8);
        EXPECT_NEAR(lat, c.wgsLat, 1e-8);
    }
}

// West- and south-orientated conversions count the easting (and northing) the other way from their
// false origin: westing = FE - E, northing = FN + N, southing = FN - N of the plain method.
TEST_F(Transform, OrientatedConversionsCountFromTheirFalseOrigin) {
    const struct {
        const char* what;
        int system, ref;
        double lon, lat, x, y;
    } cases[] = {
        // Plain Lambert 1SP (65 N, 18 W, international ellipsoid) gives E -72082.873766, N -54892.471938.
        {"Hjorsey 1955 / Lambert 1955, west orientated", 3246, 3242, -19.5, 64.5, 572082.873766, 445107.528062},
        // Plain Bonne (39 40 N, 8 07 54.862 W, Bessel) gives E -66715.304504, N -95921.485162.
        {"Lisbon 1890 / Portugal Bonne New, south orientated", 3142, 3158, -8.9, 38.8, 66715.304504, 95921.485162},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double x = 0, y = 0, lon = 0, lat = 0;
        std::string text;
        ASSERT_TRUE(
            coordtransex(c.lon, c.lat, {}, 6, c.ref, 1000, 1000, false, x, y, text, c.system, c.ref, 1, 1000, false))
            << lastError();
        EXPECT_NEAR(x, c.x, 1e-4);
        EXPECT_NEAR(y, c.y, 1e-4);
        ASSERT_TRUE(
            coordtransex(x, y, {}, c.system, c.ref, 1, 1000, false, lon, lat, text, 6, c.ref, 1000, 1000, false))
            << lastError();
        EXPECT_NEAR(lon, c.lon, 1e-9);
        EXPECT_NEAR(lat, c.lat, 1e-9);
    }
}

TEST_F(Transform, RefusesPointsOutsideTheSystemsRange) {
    struct Case {
        const char* what;
        double x, y;
        int system, ref, strip;
        bool withoutStrip;
        int targetSystem, targetRef, targetStrip;
        const char* textPart;
    };
    const Case cases[] = {
        {"latitude beyond 90", 10.0, 91.0, 6, 10, 1000, false, 3, 4, 32, "latitude"},
        {"packed latitude beyond 90", 100000.0, 903000.0, 1, 10, 1000, false, 3, 4, 32, "latitude"},
        {"NaN easting", std::nan(""), 5500000.0, 2, 17, 3, false, 3, 4, 32, "not a valid number"},
        {"infinite northing", 3500000.0, INFINITY, 2, 17, 3, false, 3, 4, 32, "not a valid number"},
        {"packed seconds of 60", 93060.0, 500000.0, 1, 10, 1000, false, 3, 4, 32, "60 or more"},
        {"packed minutes of 60", 1060.0, 5000.0, 32, 10, 1000, false, 3, 4, 32, "60 or more"},
        {"strip outside the list", 3500000.0, 5500000.0, 2, 17, 121, false, 3, 4, 32, "Strip 121"},
        {"strip from easting outside", 99500000.0, 5500000.0, 3, 4, 0, false, 6, 10, 1000, "Strip 99"},
        {"target strip outside", 9.0, 50.0, 6, 10, 1000, false, 3, 4, 61, "Strip 61"},
        {"no strip in easting, none chosen", 500000.0, 5500000.0, 2, 17, 0, true, 3, 4, 32, "strip must be chosen"},
        {"reference without parameters", 50500000.0, 5500000.0, 3, 336, 50, false, 6, 10, 1000, "no known"},
        {"grid file not present", 500000.0, 5500000.0, 5, 681, 1000, false, 6, 10, 1000, "OSTN15"},
        {"active grid not chosen", 9.0, 50.0, 6, 208, 1000, false, 3, 4, 32, "active NTv2"},
        {"text notation", 0.0, 0.0, 51, 10, 1000, false, 6, 10, 1000, "notation text"},
        {"unknown system", 0.0, 0.0, 4999, 10, 1000, false, 6, 10, 1000, "4999 is unknown"},
        {"unknown reference", 9.0, 50.0, 6, 4999, 1000, false, 3, 4, 32, "4999 is unknown"},
        {"negative system number", 9.0, 50.0, -6, 10, 1000, false, 3, 4, 32, "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double x2 = 1.5, y2 = 2.5;
        std::string text;
        EXPECT_FALSE(coordtransex(c.x, c.y, {}, c.system, c.ref, 1, c.strip, c.withoutStrip, x2, y2, text,
                                  c.targetSystem, c.targetRef, 1, c.targetStrip, false));
        EXPECT_NE(lastError().find(c.textPart), std::string::npos) << lastError();
        EXPECT_EQ(x2, 1.5);
        EXPECT_EQ(y2, 2.5);
    }
}

TEST_F(Transform, RefusalTextsFollowTheLanguage) {
    double x2 = 0, y2 = 0;
    std::string text;
    ASSERT_TRUE(setlanguage(1));
    EXPECT_FALSE(coordtransex(10, 95, {}, 6, 10, 1000, 1000, false, x2, y2, text, 3, 4, 1, 32, false));
    EXPECT_EQ(lastError(), "Die Breite liegt außerhalb von -90 bis 90 Grad.");
    ASSERT_TRUE(setlanguage(2));
    EXPECT_FALSE(coordtransex(10, 95, {}, 6, 10, 1000, 1000, false, x2, y2, text, 3, 4, 1, 32, false));
    EXPECT_EQ(lastError(), "The latitude lies outside -90 to 90 degrees.");
    EXPECT_FALSE(setlanguage(3));
    EXPECT_NE(lastError().find("Language 3"), std::string::npos);
}

// A number outside its range is named as the argument it is, on either side.
TEST_F(Transform, RefusalsNameTheWrongArgument) {
    struct Case {
        int sourceSystem, sourceRef, sourceUnit, targetRef, targetUnit, targetStrip;
        const char* en;
        const char* de;
    };
    const Case cases[] = {
        {-3, 10, 1000, 4, 1, 32, "Coordinate system -3 is unknown.", "Koordinatensystem -3 ist unbekannt."},
        {6, -1, 1000, 4, 1, 32, "Reference system -1 is unknown.", "Bezugssystem -1 ist unbekannt."},
        {6, 10, 1000, 70000, 1, 32, "Reference system 70000 is unknown.", "Bezugssystem 70000 ist unbekannt."},
        {6, 10, 99999, 4, 1, 32, "Unit 99999 is unknown.", "Einheit 99999 ist unbekannt."},
        {6, 10, 1000, 4, -5, 32, "Unit -5 is unknown.", "Einheit -5 ist unbekannt."},
        {6, 10, 1000, 4, 1, -3, "Strip -3 does not exist (0 automatic, 1 to 360, 1000 without strip).",
         "Streifen -3 gibt es nicht (0 automatisch, 1 bis 360, 1000 ohne Streifen)."},
        {6, 10, 1000, 4, 1, 70000, "Strip 70000 does not exist (0 automatic, 1 to 360, 1000 without strip).",
         "Streifen 70000 gibt es nicht (0 automatisch, 1 bis 360, 1000 ohne Streifen)."},
        {6, 10, 1000, 4, 1, 400, "Strip 400 does not exist in coordinate system 3 (allowed 1 to 60).",
         "Streifen 400 gibt es in Koordinatensystem 3 nicht (erlaubt 1 bis 60)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.en);
        for (int language : {2, 1}) {
            ASSERT_TRUE(setlanguage(language));
            double x2 = 0, y2 = 0;
            std::string text;
            EXPECT_FALSE(coordtransex(9, 50, {}, c.sourceSystem, c.sourceRef, c.sourceUnit, 1000, false, x2, y2, text,
                                      3, c.targetRef, c.targetUnit, c.targetStrip, false));
            EXPECT_EQ(lastError(), language == 2 ? c.en : c.de);
        }
    }
    setlanguage(2);
}

// A value beyond a projection's domain is refused in the name of the system it was given in or
// asked for, whichever side the point left, in both languages.
TEST_F(Transform, ADomainRefusalNamesTheSystemThePointLeft) {
    struct Case {
        const char* what;
        double x, y;
        int system, ref, strip;
        int targetSystem, targetRef, targetStrip;
        const char* en;
        const char* de;
    };
    const char* utm = "coordinate system 3 (UTM northern hemisphere)";
    const char* utmDe = "Koordinatensystem 3 (UTM Nordhalbkugel)";
    const Case cases[] = {
        {"UTM easting of 1e11 to geographic", 1e11, 5500000.0, 3, 4, 32, 6, 10, 1000, utm, utmDe},
        {"UTM easting of 1e11 to the British grid", 1e11, 5500000.0, 3, 4, 32, 5, 13, 1000, utm, utmDe},
        {"UTM easting of -1e11 to GK", -1e11, 5500000.0, 3, 4, 32, 2, 17, 3, utm, utmDe},
        {"GK northing of 1e12 to UTM", 500000.0, 1e12, 2, 17, 3, 3, 4, 32,
         "coordinate system 2 (Gauss-Krueger 3-degree zones)", "Koordinatensystem 2 (Gauß-Krüger 3°-Meridianstreifen)"},
        {"geographic 90 degrees off the meridian to UTM", 99.0, 0.0, 6, 10, 1000, 3, 4, 32, utm, utmDe},
        {"geographic south pole to the Swiss grid", 0.0, -90.0, 6, 10, 1000, 7, 10, 1000, "coordinate system 7 (",
         "Koordinatensystem 7 ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int language : {2, 1}) {
            ASSERT_TRUE(setlanguage(language));
            double x2 = 0, y2 = 0;
            std::string text;
            EXPECT_FALSE(coordtransex(c.x, c.y, {}, c.system, c.ref, 1, c.strip, true, x2, y2, text, c.targetSystem,
                                      c.targetRef, 1, c.targetStrip, true))
                << x2 << " " << y2;
            EXPECT_NE(lastError().find(language == 2 ? c.en : c.de), std::string::npos) << lastError();
        }
    }
    setlanguage(2);
}

// A point has the fate it has alone, whatever points were asked before it. Far from its central
// meridian Cassini-Soldner's inverse fails on small islands inside a 10 km cell whose corners all invert,
// and so does the polyconic's in the last tenth of a degree before a pole: each island point, asked
// alone and after a neighbour of its cell, one by one and as a block, is refused every time or accepted
// every time, and then with a value PROJ's inverse leads back to the point.
TEST_F(Transform, AProjectionFarFromItsCentreGivesEachPointItsOwnFate) {
    constexpr int kWgs84 = 10;
    const struct {
        int system, sourceRef, ref;
        const char* definition;  // on the reference's ellipsoid
        double neighbourLon, neighbourLat, lon, lat;
    } rows[] = {
        {42, 10, 10, "+proj=cass +lat_0=52.4186482777778 +lon_0=13.6272036666667 +x_0=0 +y_0=0 +ellps=WGS84", 154.52,
         45, 154.56, 45},
        {42, 10, 10, "+proj=cass +lat_0=52.4186482777778 +lon_0=13.6272036666667 +x_0=0 +y_0=0 +ellps=WGS84", -49.95,
         60, -49.92, 60},
        {27, 1, 1, "+proj=cass +lat_0=52.4186482777778 +lon_0=13.6272036666667 +x_0=40000 +y_0=10000 +ellps=bessel",
         154.53, 45, 154.56, 45},
        {530, 202, 202,
         "+proj=cass +lat_0=31.7340969444444 +lon_0=35.2120805555556 +x_0=170251.555 +y_0=126867.909 "
         "+a=6378300.789 +b=6356566.435",
         106.56, 31.74, 106.59, 31.74},
        {744, 552, 552,
         "+proj=cass +lat_0=1.28764666666667 +lon_0=103.853002222222 +x_0=30000 +y_0=30000 +a=6377304.063 "
         "+rf=300.8017",
         14.61, 85, 14.64, 85},
        // Brazil Polyconic on SAD69 from WGS 84: the datum change moves the cell's corner off the pole,
        // where the inverse holds.
        {653, kWgs84, 314, "+proj=poly +lat_0=0 +lon_0=-54 +x_0=5000000 +y_0=10000000 +ellps=aust_SA", -143.995, 89.925,
         -143.995, 89.985},
    };
    constexpr int kDegrees = 6, kMetre = 1, kNone = 1000;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.system) + " at " + std::to_string(row.lon) + " " + std::to_string(row.lat));
        // The island point's fate after everything the library learned is forgotten, as the last of the
        // points given: one by one, or as a file run gives them (a block, then the one-point call for
        // each point the block leaves).
        const auto fate = [&](bool afterNeighbour, bool block, double& x, double& y) {
            setGridFolder({});
            std::vector<double> xs{row.lon}, ys{row.lat};
            if (afterNeighbour) {
                xs.insert(xs.begin(), row.neighbourLon);
                ys.insert(ys.begin(), row.neighbourLat);
            }
            std::vector<unsigned char> done(xs.size(), 0);
            if (block) {
                BlockWorkspace workspace;
                coordtransblock(
                    {{kDegrees, row.sourceRef, kNone, kNone, false}, {row.system, row.ref, kMetre, kNone, false}},
                    xs.size(), xs.data(), ys.data(), nullptr, done.data(), workspace);
            }
            bool accepted = done.back() != 0;
            for (std::size_t i = 0; i < xs.size(); ++i) {
                if (done[i]) continue;
                std::string text;
                accepted = coordtransex(xs[i], ys[i], {}, kDegrees, row.sourceRef, kNone, kNone, false, xs[i], ys[i],
                                        text, row.system, row.ref, kMetre, kNone, false);
            }
            x = xs.back();
            y = ys.back();
            return accepted;
        };
        double x = 0, y = 0;
        const bool alone = fate(false, false, x, y);
        for (const bool afterNeighbour : {false, true}) {
            for (const bool block : {false, true}) {
                SCOPED_TRACE(std::string(afterNeighbour ? "after its neighbour" : "alone") + (block ? ", block" : ""));
                double x2 = 0, y2 = 0;
                const bool accepted = fate(afterNeighbour, block, x2, y2);
                EXPECT_EQ(accepted, alone);
                if (!accepted || !alone) continue;
                EXPECT_EQ(x2, x);
                EXPECT_EQ(y2, y);
            }
        }
        if (!alone) continue;
        // The point on the system's own reference.
        double lon = 0, lat = 0;
        std::string text;
        ASSERT_TRUE(coordtransex(row.lon, row.lat, {}, kDegrees, row.sourceRef, kNone, kNone, false, lon, lat, text,
                                 kDegrees, row.ref, kNone, kNone, false));
        std::unique_ptr<PJ, decltype(&proj_destroy)> projection(proj_create(PJ_DEFAULT_CTX, row.definition),
                                                                proj_destroy);
        ASSERT_TRUE(projection);
        const PJ_COORD back = proj_trans(projection.get(), PJ_INV, proj_coord(x, y, 0, 0));
        ASSERT_TRUE(std::isfinite(back.lp.lam) && std::isfinite(back.lp.phi)) << x << " " << y;
        const double dLon = std::remainder(proj_todeg(back.lp.lam) - lon, 360.0) * std::cos(lat * M_PI / 180);
        EXPECT_LT(std::hypot(dLon, proj_todeg(back.lp.phi) - lat) * 111320.0, 5e-3) << x << " " << y;
    }
}

// Where the datum change gives no value although both projections hold, the refusal names the datum
// change and not a system: a grid outside its area (Paris lies beyond the German BeTA2007 grid, well
// within Gauss-Krueger zone 3).
TEST_F(Transform, ADatumChangeWithoutValueIsNamedAsSuch) {
    constexpr int kGeographic = 6, kWgs84 = 10, kGaussKrueger = 2, kBeta2007 = 111, kNoUnit = 1000, kNoStrip = 1000;
    for (const int language : {2, 1}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(setlanguage(language));
        double x = 0, y = 0;
        std::string text;
        EXPECT_FALSE(coordtransex(2.35, 48.85, {}, kGeographic, kWgs84, kNoUnit, kNoStrip, false, x, y, text,
                                  kGaussKrueger, kBeta2007, 1, 3, false));
        EXPECT_NE(lastError().find(language == 2 ? "The datum change from reference system 10 (WGS 84) to reference "
                                                   "system 111 (DHDN (NTv2 BeTA2007"
                                                 : "Der Datumsübergang von Bezugssystem 10 (WGS 84) nach Bezugssystem "
                                                   "111 (DHDN (NTv2 BeTA2007"),
                  std::string::npos)
            << lastError();
    }
    setlanguage(2);
    // Inside the grid the same pair computes.
    double x = 0, y = 0;
    std::string text;
    EXPECT_TRUE(coordtransex(8.4, 48.99, {}, kGeographic, kWgs84, kNoUnit, kNoStrip, false, x, y, text, kGaussKrueger,
                             kBeta2007, 1, 3, false))
        << lastError();
}

// With the zone number in the easting's millions, a fixed zone holds only eastings of 0 to below a
// million: beyond that the value would read back in the next zone, hundreds of kilometres away.
TEST_F(Transform, AnEastingThatWouldNameAnotherZoneIsRefused) {
    const struct {
        double lon, lat;
        int strip;
        bool withoutStrip;
        const char* refusal;  // nullptr: accepted, and read back with the zone from the easting
    } cases[] = {
        {19.0, 50.0, 32, false, "leaves its zone"},
        {1.0, 50.0, 32, false, "leaves its zone"},
        {9.0, 50.0, 32, false, nullptr},
        {15.0, 50.0, 32, false, nullptr},
        {19.0, 50.0, 0, false, nullptr},  // the zone follows the longitude
        {19.0, 50.0, 32, true, nullptr},  // no number in the easting: nothing to spill into
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lon) + " strip " + std::to_string(c.strip) + (c.withoutStrip ? " without" : ""));
        double x = 0, y = 0;
        std::string text;
        const bool ok =
            coordtransex(c.lon, c.lat, {}, 6, 4, 1000, 1000, false, x, y, text, 3, 4, 1, c.strip, c.withoutStrip);
        if (c.refusal) {
            EXPECT_FALSE(ok) << x;
            EXPECT_NE(lastError().find(c.refusal), std::string::npos) << lastError();
            EXPECT_NE(lastError().find("the chosen strip 32 of coordinate system 3 (UTM northern hemisphere)"),
                      std::string::npos)
                << lastError();
            EXPECT_NE(lastError().find("Choose the neighbouring strip"), std::string::npos) << lastError();
            continue;
        }
        ASSERT_TRUE(ok) << lastError();
        double lon = 0, lat = 0;
        const int readStrip = c.withoutStrip ? 32 : 0;
        ASSERT_TRUE(coordtransex(x, y, {}, 3, 4, 1, readStrip, c.withoutStrip, lon, lat, text, 6, 4, 1000, 1000, false))
            << lastError();
        EXPECT_NEAR(lon, c.lon, 1e-8);
        EXPECT_NEAR(lat, c.lat, 1e-8);
    }
    // The same refusal in German.
    ASSERT_TRUE(setlanguage(1));
    double x = 0, y = 0;
    std::string text;
    EXPECT_FALSE(coordtransex(19.0, 50.0, {}, 6, 4, 1000, 1000, false, x, y, text, 3, 4, 1, 32, false));
    EXPECT_NE(lastError().find("Streifens 32 von Koordinatensystem 3 (UTM Nordhalbkugel)"), std::string::npos)
        << lastError();
    setlanguage(2);
}

// The same holds for a source: with its zone fixed, an easting whose millions name another zone is
// refused, one point or many, instead of being read as a point hundreds of kilometres outside it.
TEST_F(Transform, ASourceEastingThatNamesAnotherZoneIsRefused) {
    const struct {
        double easting;
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {33500000.0, "does not carry the number 32 of the chosen strip"},
        {31999999.0, "does not carry the number 32 of the chosen strip"},
        {32500000.0, nullptr},
        {32000000.0, nullptr},
    };
    const SideSelection utm32{3, 4, 1, 32, false}, degrees{6, 4, 1000, 1000, false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.easting);
        double lon = 0, lat = 0;
        std::string text;
        const bool ok =
            coordtransex(c.easting, 5500000.0, {}, utm32.system, utm32.ref, utm32.unit, utm32.strip, utm32.withoutStrip,
                         lon, lat, text, degrees.system, degrees.ref, degrees.unit, degrees.strip, false);
        double x = c.easting, y = 5500000.0;
        unsigned char done = 0;
        BlockWorkspace workspace;
        coordtransblock({utm32, degrees}, 1, &x, &y, nullptr, &done, workspace);
        if (c.refusal) {
            EXPECT_FALSE(ok) << lon << " " << lat;
            EXPECT_NE(lastError().find(c.refusal), std::string::npos) << lastError();
            EXPECT_NE(lastError().find("of coordinate system 3 (UTM northern hemisphere)"), std::string::npos)
                << lastError();
            EXPECT_EQ(done, 0);
            EXPECT_EQ(x, c.easting);
            continue;
        }
        ASSERT_TRUE(ok) << lastError();
        EXPECT_LT(std::fabs(lon - 9.0), 8.0);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(x, lon);
        EXPECT_EQ(y, lat);
    }
}

TEST_F(Transform, AreaTestRefusesPointsFarFromTheirZone) {
    double x2 = 0, y2 = 0;
    std::string text;
    // 20 degrees east lies far outside UTM zone 32 (central meridian 9 degrees); without the zone in
    // the easting the value is still one.
    EXPECT_TRUE(coordtransex(20, 50, {}, 6, 4, 1000, 1000, false, x2, y2, text, 3, 4, 1, 32, true)) << lastError();
    ASSERT_TRUE(setcoordarea(1));
    EXPECT_FALSE(coordtransex(20, 50, {}, 6, 4, 1000, 1000, false, x2, y2, text, 3, 4, 1, 32, false));
    EXPECT_NE(lastError().find("outside the area"), std::string::npos);
    EXPECT_TRUE(coordtransex(10, 50, {}, 6, 4, 1000, 1000, false, x2, y2, text, 3, 4, 1, 32, false)) << lastError();
    setcoordarea(0);
}

TEST_F(Transform, TargetStripZeroFollowsTheLongitude) {
    const struct {
        double lon;
        int expectedMillions;
    } cases[] = {{6.5, 2}, {7.6, 3}, {13.4, 4}, {-1.0, 120 /* central meridian 360 = 0 degrees */}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lon);
        double x2 = 0, y2 = 0;
        std::string text;
        ASSERT_TRUE(coordtransex(c.lon, 50, {}, 6, 17, 1000, 1000, false, x2, y2, text, 2, 17, 1, 0, false))
            << lastError();
        EXPECT_EQ(static_cast<int>(std::floor(x2 / 1e6)), c.expectedMillions);
    }
}

// The international and the US survey foot differ by two parts in a million: a system computed in
// one must not answer for the other, in whichever order they come (cs2cs EPSG:4326 to 3676 / 3677).
TEST_F(Transform, UnitsThatDifferInTheSeventhDigitKeepTheirOwnResults) {
    const struct {
        int unit;
        double x, y;
    } cases[] = {{4, 1627771.1556, 7090414.6237}, {3, 1627774.4116, 7090428.8045}, {4, 1627771.1556, 7090414.6237}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        double x2 = 0, y2 = 0;
        std::string text;
        ASSERT_TRUE(
            coordtransex(-111.545, 39.785, {}, 6, 10, 1000, 1000, false, x2, y2, text, 380, 465, c.unit, 1000, false))
            << lastError();
        EXPECT_NEAR(x2, c.x, 0.002);
        EXPECT_NEAR(y2, c.y, 0.002);
    }
}

TEST(Setup, RefusesAMissingDataFolderWithAText) {
    setDataFolder("/nonexistent/zelkor");
    EXPECT_FALSE(setdllinit());
    std::string e;
    geterrorcode(e);
    EXPECT_NE(e.find("coordsystems.csv"), std::string::npos) << e;
    setDataFolder(std::string(VELDOMAR_DATA_DIR) + "/zelkor");
    EXPECT_TRUE(setdllinit());
}

}  // namespace

// Many points at once give what each gives alone, or are left to the one-point call untouched:
// points of another strip than the block's first and refused points, and every point of a pair
// decided point by point (Web Mercator, the most accurate operation, a target strip chosen by
// the longitude). The last error text stays as it was.
TEST(TransformBlock, GivesWhatEachPointGivesAloneOrLeavesThePoint) {
    ASSERT_TRUE(setdllinit()) << lastError();
    ASSERT_TRUE(setlanguage(2));
    // Gauss-Krueger: zone 3, zone 3, zone 4, no zone (refused), zone 3.
    const double gkX[] = {3500000.0, 3512345.678, 4500000.0, 500000.0, 3499999.5};
    const double gkY[] = {5500000.0, 5423456.789, 5500000.0, 5500000.0, 5600000.25};
    // UTM 32 without its zone: four points of the zone, one a million kilometres east of it.
    const double utmX[] = {441603.481, 500000.0, 650000.0, 1e9, 399963.972};
    const double utmY[] = {5438880.562, 5500000.0, 5300000.0, 5500000.0, 5298320.888};
    const double hs[] = {0.0, 120.5, 300.0, 10.0, -20.0};
    constexpr std::size_t n = std::size(hs);
    const struct {
        const char* name;
        SideSelection source, target;
        std::vector<unsigned char> done;  // per point
        bool fromUtm;
    } cases[] = {
        {"GK zone from the easting to UTM 32", {2, 1, 1, 0, false}, {3, 4, 1, 32, true}, {1, 1, 0, 0, 1}, false},
        {"UTM 32 back to GK strip 3", {3, 4, 1, 32, true}, {2, 1, 1, 3, false}, {1, 1, 1, 0, 1}, true},
        {"GK strip 3 to packed degrees", {2, 1, 1, 3, false}, {1, 10, 1000, 1000, false}, {1, 1, 0, 0, 1}, false},
        {"GK to Web Mercator tiles", {2, 1, 1, 0, false}, {582, 10, 1000, 1000, false}, {0, 0, 0, 0, 0}, false},
        {"most accurate operation", {2, 1200, 1, 0, false}, {3, 4, 1, 32, true}, {0, 0, 0, 0, 0}, false},
        {"target strip by longitude", {2, 1, 1, 0, false}, {3, 4, 1, 0, false}, {0, 0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        const double* xs = c.fromUtm ? utmX : gkX;
        const double* ys = c.fromUtm ? utmY : gkY;
        for (const bool threeD : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (threeD ? " 3D" : " 2D"));
            double x[n], y[n], h[n];
            std::copy(xs, xs + n, x);
            std::copy(ys, ys + n, y);
            std::copy(hs, hs + n, h);
            unsigned char done[n];
            std::string before, after, unused;
            double ignored = 0;
            EXPECT_FALSE(coordtransex(0, 0, {}, 65000, 1, 1, 0, false, ignored, ignored, unused, 3, 4, 1, 32, true));
            geterrorcode(before);
            BlockWorkspace workspace;
            coordtransblock({c.source, c.target}, n, x, y, threeD ? h : nullptr, done, workspace);
            geterrorcode(after);
            EXPECT_EQ(after, before);
            for (std::size_t i = 0; i < n; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(done[i], c.done[i]);
                if (!done[i]) {
                    EXPECT_EQ(x[i], xs[i]);
                    EXPECT_EQ(y[i], ys[i]);
                    EXPECT_EQ(h[i], hs[i]);
                    continue;
                }
                // The call a file run makes for the point: 2D or 3D as the block was.
                double x2 = 0, y2 = 0, h2 = 0;
                std::string text;
                const bool ok =
                    threeD ? coordtrans3dex(xs[i], ys[i], {}, hs[i], c.source.system, c.source.ref, c.source.unit,
                                            c.source.strip, c.source.withoutStrip, x2, y2, text, h2, c.target.system,
                                            c.target.ref, c.target.unit, c.target.strip, c.target.withoutStrip)
                           : coordtransex(xs[i], ys[i], {}, c.source.system, c.source.ref, c.source.unit,
                                          c.source.strip, c.source.withoutStrip, x2, y2, text, c.target.system,
                                          c.target.ref, c.target.unit, c.target.strip, c.target.withoutStrip);
                ASSERT_TRUE(ok) << lastError();
                EXPECT_EQ(x[i], x2);
                EXPECT_EQ(y[i], y2);
                if (threeD) {
                    EXPECT_EQ(h[i], h2);
                }
            }
        }
    }
}

// Geocentric X and Y without Z name no point: a 2D reading is refused in the language set, one point or
// a block alike, while the same values with Z compute (the south pole stays south).
TEST(GeocentricIn2D, IsRefusedWhileThreeDimensionsCompute) {
    ASSERT_TRUE(setdllinit()) << lastError();
    constexpr int kGeocentric = 500, kDegrees = 6, kWgs84 = 10, kMetre = 1, kNone = 1000;
    const double polarZ = -6356752.314245;
    const struct {
        int language;
        const char* text;
    } languages[] = {
        {1, "Koordinatensystem 500 ist geozentrisch (X/Y/Z): ohne Z ist der Punkt nicht bestimmt."},
        {2, "Coordinate system 500 is geocentric (X/Y/Z): without Z the point is not determined."},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        ASSERT_TRUE(setlanguage(l.language));
        double lon = 7, lat = 8;
        std::string text;
        EXPECT_FALSE(coordtransex(0, 0, {}, kGeocentric, kWgs84, kMetre, kNone, false, lon, lat, text, kDegrees, kWgs84,
                                  kNone, kNone, false));
        EXPECT_NE(lastError().find(l.text), std::string::npos) << lastError();
        EXPECT_EQ(lon, 7);
        EXPECT_EQ(lat, 8);
    }
    ASSERT_TRUE(setlanguage(2));
    double lon = 0, lat = 0, h = 0;
    std::string text;
    ASSERT_TRUE(coordtrans3dex(0, 0, {}, polarZ, kGeocentric, kWgs84, kMetre, kNone, false, lon, lat, text, h, kDegrees,
                               kWgs84, kNone, kNone, false))
        << lastError();
    EXPECT_NEAR(lat, -90, 1e-9);
    EXPECT_NEAR(h, 0, 1e-3);

    // A block leaves every 2D point to the one-point call, which refuses it; with Z it computes them.
    double x[] = {0, 4000000}, y[] = {0, 700000}, z[] = {polarZ, 4900000};
    unsigned char done[] = {1, 1};
    const BlockRequest request{{kGeocentric, kWgs84, kMetre, kNone, false}, {kDegrees, kWgs84, kNone, kNone, false}};
    BlockWorkspace workspace;
    coordtransblock(request, 2, x, y, nullptr, done, workspace);
    EXPECT_EQ(done[0] + done[1], 0);
    EXPECT_EQ(x[1], 4000000);
    coordtransblock(request, 2, x, y, z, done, workspace);
    EXPECT_EQ(done[0] + done[1], 2);
    EXPECT_NEAR(y[0], -90, 1e-9);
}

// The other way a 2D result would drop its Z without a word: a geocentric target in 2D is refused with
// a text of its own, one point or a block, while in 3D the same points compute.
TEST(GeocentricIn2D, TargetIsRefusedWhileThreeDimensionsCompute) {
    ASSERT_TRUE(setdllinit()) << lastError();
    constexpr int kGeocentric = 500, kDegrees = 6, kWgs84 = 10, kMetre = 1, kNone = 1000;
    const struct {
        int language;
        const char* text;
    } languages[] = {
        {1, "Koordinatensystem 500 ist geozentrisch (X/Y/Z): zweidimensional ginge Z verloren"},
        {2, "Coordinate system 500 is geocentric (X/Y/Z): in 2D its Z would be lost"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        ASSERT_TRUE(setlanguage(l.language));
        double x = 7, y = 8;
        std::string text;
        EXPECT_FALSE(coordtransex(10, 50, {}, kDegrees, kWgs84, kNone, kNone, false, x, y, text, kGeocentric, kWgs84,
                                  kMetre, kNone, false));
        EXPECT_NE(lastError().find(l.text), std::string::npos) << lastError();
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 8);
    }
    ASSERT_TRUE(setlanguage(2));
    double x = 0, y = 0, z = 0;
    std::string text;
    ASSERT_TRUE(coordtrans3dex(0, -90, {}, 0, kDegrees, kWgs84, kNone, kNone, false, x, y, text, z, kGeocentric, kWgs84,
                               kMetre, kNone, false))
        << lastError();
    EXPECT_NEAR(z, -6356752.314245, 1e-3);

    double lons[] = {10, 0}, lats[] = {50, -90}, hs[] = {100, 0};
    unsigned char done[] = {1, 1};
    const BlockRequest request{{kDegrees, kWgs84, kNone, kNone, false}, {kGeocentric, kWgs84, kMetre, kNone, false}};
    BlockWorkspace workspace;
    coordtransblock(request, 2, lons, lats, nullptr, done, workspace);
    EXPECT_EQ(done[0] + done[1], 0);
    EXPECT_EQ(lons[0], 10);
    coordtransblock(request, 2, lons, lats, hs, done, workspace);
    EXPECT_EQ(done[0] + done[1], 2);
    EXPECT_NEAR(hs[1], -6356752.314245, 1e-3);
}
