// Notations of geographic coordinates and strip placeholders.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/zelkor/zelkor.h"
#include "test_support.h"
#include "platform/zelkor/zelkornotation.h"

namespace {

using zelkor_test::lastError;

// One point in all five notations.
struct Point {
    double packedDms, degrees, packedDm, radians, gon;
    double in(int notation) const {
        switch (notation) {
            case 1:
                return packedDms;
            case 6:
                return degrees;
            case 32:
                return packedDm;
            case 33:
                return radians;
            default:
                return gon;
        }
    }
};

constexpr int kNotations[] = {1, 6, 32, 33, 34};

TEST(Notation, RoundTripsThroughEveryOtherNotation) {
    ASSERT_TRUE(setdllinit()) << lastError();
    const Point points[] = {
        {503000.0, 50.5, 5030.0, 50.5 * M_PI / 180, 50.5 / 0.9},
        {-123456.789, -(12 + 34 / 60.0 + 56.789 / 3600), -1234.946483333, 0, 0},
        {1795959.99999, 179.99999999999722, 17959.9999999833, 0, 0},
        {5.5, 5.5 / 3600, 0.0916666667, 0, 0},
    };
    for (const auto& p : points) {
        for (int from : kNotations) {
            for (int to : kNotations) {
                if (from == to || p.in(from) == 0) continue;
                SCOPED_TRACE(std::to_string(p.packedDms) + " " + std::to_string(from) + " -> " + std::to_string(to));
                double lon = 0, lat = 0, backLon = 0, backLat = 0;
                const double start = p.in(from);
                ASSERT_TRUE(coordtrans4(start, points[0].in(from), from, 1100, lon, lat, to, 1100, 0)) << lastError();
                ASSERT_TRUE(coordtrans4(lon, lat, to, 1100, backLon, backLat, from, 1100, 0)) << lastError();
                if (from == 1 || from == 32) {
                    EXPECT_EQ(backLon, start);  // packed values come back to the digit
                } else {
                    // decimal forms come back within 2e-13 degrees (7e-10 seconds)
                    const double degreesPerUnit = from == 33 ? 180 / M_PI : from == 34 ? 0.9 : 1;
                    EXPECT_NEAR(backLon, start, 2e-13 / degreesPerUnit);
                }
            }
        }
    }
}

TEST(Notation, ConvertsTheSamePointBetweenNotations) {
    ASSERT_TRUE(setdllinit()) << lastError();
    for (int from : kNotations) {
        for (int to : kNotations) {
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            const Point p{503000.0, 50.5, 5030.0, 50.5 * M_PI / 180, 50.5 / 0.9};
            double x = 0, y = 0;
            ASSERT_TRUE(coordtrans4(p.in(from), p.in(from), from, 1100, x, y, to, 1100, 0)) << lastError();
            EXPECT_NEAR(x, p.in(to), std::fabs(p.in(to)) * 1e-13);
        }
    }
}

TEST(Notation, CarriesAtSixtySecondsAndMinutes) {
    const struct {
        int notation;
        double degrees, expected;
    } cases[] = {
        {1, 50.5 - 1e-14, 503000.0},  // 29'59.99999999996" -> 30'00"
        {1, 51.0 - 1e-14, 510000.0},  // seconds and minutes carry
        {1, -(51.0 - 1e-14), -510000.0},
        {1, 50 + 29 / 60.0 + 59.996 / 3600, 502959.996},
        {32, 51.0 - 1e-14, 5100.0},
        {32, -(10.0 - 1e-14), -1000.0},
        {1, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(zelkor::degreesToNotation(c.notation, c.degrees), c.expected);
    }
}

TEST(Notation, RefusesPackedValuesThatAreNoAngle) {
    const struct {
        int notation;
        double value;
        bool valid;
    } cases[] = {
        {1, 503000.0, true},  {1, 505960.0, false}, {1, 506000.0, false}, {1, 505959.9999999999, true},
        {32, 5059.999, true}, {32, 5060.0, false},  {6, NAN, false},      {33, INFINITY, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.notation) + " " + std::to_string(c.value));
        EXPECT_EQ(zelkor::notationToDegrees(c.notation, c.value).has_value(), c.valid);
    }
}

TEST(StripExpression, EvaluatesLinearTermsOfTheStrip) {
    const struct {
        const char* expr;
        int strip;
        bool drop;
        double expected;
    } cases[] = {
        {"6*strip-183", 32, false, 9},
        {"3*strip", 120, false, 360},
        {"139+2*strip", 1, false, 141},
        {"strip*1000000+500000", 3, false, 3500000},
        {"strip*1000000+500000", 3, true, 500000},
        {"strip", 19, false, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        auto v = zelkor::evalStripExpression(c.expr, c.strip, c.drop);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, c.expected);
    }
    EXPECT_FALSE(zelkor::evalStripExpression("strip/2", 4, false).has_value());
    EXPECT_FALSE(zelkor::expandTemplate("+lat_0={origin_lat} +k=1", 1, false).has_value());
    EXPECT_EQ(zelkor::expandTemplate("+lon_0={6*strip-183} +x_0={strip*1000000+500000}", 32, true),
              "+lon_0=9 +x_0=500000");
}

}  // namespace
