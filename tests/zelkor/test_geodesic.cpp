/*
 * Checks the inverse geodesic solution, from two points to distance and two azimuths, against
 * reference lines read from a fixture file. WGS84 lines go through the library call
 * vincentyinverse, which takes a reference system number, and GRS80 lines go straight to the
 * solver with axis and flattening. A second test feeds refused input and checks that the outputs
 * stay untouched and an error text is set. The library call needs setdllinit first, so both tests
 * begin with it.
 */
#include "platform/zelkor/geodesic_inverse.h"
#include "platform/zelkor/zelkor.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using zelkor_test::lastError;

// A tenth of a millimetre in distance. The azimuth tolerance is of the same order: on a sphere of
// 6371 km radius, turning a line by 1e-9 degrees moves its end by at most about 0.11 mm.
constexpr double kDistanceToleranceM = 1e-4;
constexpr double kAzimuthToleranceDeg = 1e-9;

// Reference lines solved by `geod -I` (tools/zelkor/make_geodesic_fixture.py).
struct ReferenceLine {
    // The members stand in the order of the fixture's fields, which the loader relies on when it
    // fills them by position. Angles are in degrees, longitude before latitude.
    std::string ellipsoid;
    double lon1, lat1, lon2, lat2;
    double forwardAzimuthDeg, backwardAzimuthDeg, distanceM;
};

// Reads semicolon-separated lines, passing over blank ones and those that begin with #. A file
// that cannot be opened gives an empty list, which the caller must check for.
std::vector<ReferenceLine> loadReferenceLines() {
    std::ifstream in(std::string(VELDOMAR_FIXTURES_DIR) + "/zelkor/geodesic_inverse.csv");
    std::vector<ReferenceLine> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        // The loop takes the fields that end in a semicolon, the line after it the rest. Empty
        // fields are kept, so "a;;b" gives three.
        for (std::size_t end; (end = line.find(';', start)) != std::string::npos; start = end + 1)
            fields.push_back(line.substr(start, end - start));
        fields.push_back(line.substr(start));
        EXPECT_EQ(fields.size(), 8u) << line;
        // EXPECT_EQ lets the function go on, and ASSERT_EQ cannot be used in a function that
        // returns a value. Leaving the row here keeps the loop below from reading past the fields.
        if (fields.size() != 8) continue;
        double v[7];
        for (int i = 0; i < 7; ++i) {
            const std::string& f = fields[static_cast<std::size_t>(i) + 1];
            EXPECT_EQ(std::from_chars(f.data(), f.data() + f.size(), v[i]).ec, std::errc()) << line;
        }
        lines.push_back({fields[0], v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
    }
    return lines;
}

// Compares directions around the circle: 359.9999 and 0.0001 differ by 359.9998 as numbers, and
// the smaller of that and its complement is 0.0002.
double angleDifferenceDeg(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST(Geodesic, InverseMatchesGeodOnLongShortAndAntipodalLines) {
    ASSERT_TRUE(setdllinit());
    const std::vector<ReferenceLine> lines = loadReferenceLines();
    // Without this an empty fixture would pass, as the loop would check nothing.
    ASSERT_GE(lines.size(), 10u);
    for (const ReferenceLine& ref : lines) {
        SCOPED_TRACE(ref.ellipsoid + " " + std::to_string(ref.lon1) + " " + std::to_string(ref.lat1) + " -> " +
                     std::to_string(ref.lon2) + " " + std::to_string(ref.lat2));
        // None of the three results can be -1, so an output that is not written shows up.
        double distance = -1, forward = -1, backward = -1;
        if (ref.ellipsoid == "WGS84") {
            // The receiver's reference system is the one the GPS track passes.
            ASSERT_TRUE(
                vincentyinverse(ref.lon1, ref.lat1, ref.lon2, ref.lat2, distance, forward, backward, kZelkorRefSysGps));
        } else {
            ASSERT_EQ(ref.ellipsoid, "GRS80");
            zelkor::GeodesicInverse result;
            // The solver takes the flattening itself, not its inverse, hence 1.0 / 298.257222101.
            ASSERT_TRUE(zelkor::solveGeodesicInverse(6378137.0, 1.0 / 298.257222101, ref.lon1, ref.lat1, ref.lon2,
                                                     ref.lat2, result));
            distance = result.distanceM;
            forward = result.forwardAzimuthDeg;
            backward = result.backwardAzimuthDeg;
        }
        EXPECT_NEAR(distance, ref.distanceM, kDistanceToleranceM);
        EXPECT_LE(angleDifferenceDeg(forward, ref.forwardAzimuthDeg), kAzimuthToleranceDeg) << forward;
        EXPECT_LE(angleDifferenceDeg(backward, ref.backwardAzimuthDeg), kAzimuthToleranceDeg) << backward;
        // angleDifferenceDeg treats -10 and 350 as equal, so the range from 0 up to but not
        // including 360 needs a check of its own.
        for (double azimuth : {forward, backward}) {
            EXPECT_GE(azimuth, 0.0);
            EXPECT_LT(azimuth, 360.0);
        }
    }
}

// Each case has one bad argument. A comparison with NaN is false, so a plain test for values
// beyond a limit would let it through.
TEST(Geodesic, RefusesOutOfRangeInputWithText) {
    ASSERT_TRUE(setdllinit());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double lon1, lat1, lon2, lat2;
        int referenceSystem;
    };
    const Case cases[] = {
        {"latitude above 90", 8, 90.5, 9, 50, kZelkorRefSysGps},
        {"latitude below -90", 8, 50, 9, -91, kZelkorRefSysGps},
        {"longitude not a number", nan, 50, 9, 50, kZelkorRefSysGps},
        {"latitude not a number", 8, 50, 9, nan, kZelkorRefSysGps},
        {"longitude infinite", 8, 50, inf, 50, kZelkorRefSysGps},
        {"unknown reference system", 8, 50, 9, 51, 4711},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recognisable values that a refused call must leave as they are.
        double distance = 123, forward = 45, backward = 67;
        EXPECT_FALSE(vincentyinverse(c.lon1, c.lat1, c.lon2, c.lat2, distance, forward, backward, c.referenceSystem));
        EXPECT_EQ(distance, 123);
        EXPECT_EQ(forward, 45);
        EXPECT_EQ(backward, 67);
        EXPECT_FALSE(lastError().empty());
    }
    double distance = 0, forward = 0, backward = 0;
    // A sound line still succeeds after the refusals, so no error state sticks.
    EXPECT_TRUE(vincentyinverse(8, 50, 9, 51, distance, forward, backward, kZelkorRefSysGps));
}

}  // namespace
