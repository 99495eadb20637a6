/*
 * Checks conversion between 32-bit integers and their four big-endian bytes, and the test that
 * tells a hole from an outer ring by its direction. The integer cases run both ways over one
 * table, and the same pair of functions then fills and reads a shapefile header. The ring cases
 * pin down which way counts as a hole, including rings with no area and coordinates too large for
 * a careless area sum.
 */
#include "helpers/byteorder.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

namespace vdm {
namespace {

TEST(ByteOrder, BigEndianIntegers) {
    struct Case {
        std::string bytes;
        std::int32_t value;
    };
    // Strings that hold a zero byte carry an explicit length, since a plain literal would end at
    // the first NUL. First row: 0x270A = 39 * 256 + 10 = 9994.
    const std::vector<Case> cases{
        {std::string("\x00\x00\x27\x0A", 4), 9994},
        {std::string("\x00\x00\x00\x00", 4), 0},
        {"\xFF\xFF\xFF\xFF", -1},
        {std::string("\x80\x00\x00\x00", 4), INT_MIN},
        {"\x7F\xFF\xFF\xFF", INT_MAX},
        {std::string("\x01\x02\x03\x04", 4), 0x01020304},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CHBIGENDTOL(c.bytes), c.value);
        EXPECT_EQ(CHLTOBIGEND(c.value), c.bytes);
    }
    // Input shorter than four bytes gives 0 instead of a value built from the bytes present.
    EXPECT_EQ(CHBIGENDTOL("\x01\x02"), 0);
}

TEST(ByteOrder, ShapefileHeaderFields) {
    // Header of a polyline file of 1234 16-bit words: file code and length big-endian, version and shape
    // type little-endian.
    std::string header(100, '\0');
    header.replace(0, 4, CHLTOBIGEND(9994));
    header.replace(24, 4, CHLTOBIGEND(1234));
    header.replace(28, 4, std::string("\xE8\x03\x00\x00", 4));
    header.replace(32, 4, std::string("\x03\x00\x00\x00", 4));
    EXPECT_EQ(header.substr(0, 4), std::string("\x00\x00\x27\x0A", 4));
    EXPECT_EQ(header.substr(24, 4), std::string("\x00\x00\x04\xD2", 4));
    EXPECT_EQ(CHBIGENDTOL(header.substr(0, 4)), 9994);
    EXPECT_EQ(CHBIGENDTOL(header.substr(24, 4)), 1234);
    // Bytes E8 03 00 00 taken as big-endian are 0xE8030000, which is negative as a signed 32-bit
    // number; read little-endian they are 1000.
    EXPECT_EQ(CHBIGENDTOL(header.substr(28, 4)), -402456576);  // a little-endian field read the wrong way
    EXPECT_EQ(header.size(), 100u);
}

TEST(ByteOrder, RingOrientation) {
    using Ring = std::vector<std::array<double, 3>>;
    struct Case {
        const char* name;
        Ring ring;
        bool hole;
    };
    // A strictly clockwise ring is no hole; anything else, including a ring without area, counts
    // as one. In the projected case the square covers about 1e-6, while products of the raw
    // coordinates reach 2.75e12, where neighbouring doubles lie about 0.0005 apart, so a sum of
    // such products would lose the sign.
    const std::vector<Case> cases{
        {"clockwise square", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, false},
        {"counter-clockwise square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, true},
        {"open clockwise square", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, false},
        {"flat", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}}, true},
        {"duplicated rightmost vertex, clockwise",
         {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}},
         false},
        {"duplicated rightmost vertex, counter-clockwise",
         {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}},
         true},
        {"rightmost vertex between collinear neighbours, clockwise",
         {{2, 1, 0}, {2, 0, 0}, {0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 1, 0}},
         false},
        {"rightmost vertex first, clockwise", {{3, 1, 0}, {0, 0, 0}, {0, 2, 0}, {3, 1, 0}}, false},
        {"projected coordinates, clockwise",
         {{500000.001, 5500000.001, 0},
          {500000.001, 5500000.002, 0},
          {500000.002, 5500000.002, 0},
          {500000.002, 5500000.001, 0},
          {500000.001, 5500000.001, 0}},
         false},
        {"concave clockwise outline", {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {2, 2, 0}, {4, 0, 0}, {0, 0, 0}}, false},
        {"two vertices", {{0, 0, 0}, {1, 1, 0}}, true},
        {"empty", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ISPOLYGONHOLE(c.ring), c.hole);
    }
}

}  // namespace
}  // namespace vdm
