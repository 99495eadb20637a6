/*
 * Checks the text form of a window geometry: numbers in fields of five characters, joined without
 * separators. The second test reads back what the writer made, and also text that is too short.
 */
#include "helpers/geometrytext.h"

#include <gtest/gtest.h>

#include <string>

namespace vdm {
namespace {

TEST(GeometryText, FieldsArePaddedSignedAndKeptInTheirPlaces) {
    // A minus sign takes one of the five places, so values are held between -9999 and 99999;
    // -12345 becomes -9999.
    const struct {
        int value;
        const char* field;
    } cases[] = {
        {0, "00000"},     {50, "00050"},     {12345, "12345"},  {-50, "-0050"},
        {-9999, "-9999"}, {-12345, "-9999"}, {123456, "99999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(geometryField(c.value), c.field);
    }
    EXPECT_EQ(geometryText({7, -3, 500, 12345}), "00007-00030050012345");
}

TEST(GeometryText, StoredFieldsReadBackAndMissingOnesAreZero) {
    const std::string stored = geometryText({-120, 40, 640, 480});
    // Field n begins at character 5 * n, so index 2 reads characters 10 to 14. A cut field is read
    // as far as it goes: 0005 gives 5.
    const struct {
        std::string text;
        int index;
        int value;
    } cases[] = {
        {stored, 0, -120}, {stored, 1, 40}, {stored, 2, 640}, {stored, 3, 480},
        {stored, 4, 0},    {"00050", 1, 0}, {"0005", 0, 5},   {"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " field " + std::to_string(c.index));
        EXPECT_EQ(geometryValue(c.text, c.index), c.value);
    }
}

}  // namespace
}  // namespace vdm
