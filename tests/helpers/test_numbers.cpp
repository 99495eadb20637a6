/*
 * Checks turning numbers into text of a given width and texts into numbers. One table of examples
 * drives the six formatting functions through run(), first in the current locale and then under a
 * German one, where the results must be the same. Further tests compare the reading of texts under
 * both sets of decimal marks, hold appendFixed against std::to_chars, and try truncation and
 * extreme arguments.
 */
#include "helpers/numbers.h"
#include "../support/required.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <iomanip>
#include <cmath>
#include <limits>
#include <locale>
#include <optional>
#include <string>
#include <utility>

namespace vdm {
namespace {

enum class Fn { Norm, NormZero, Form, FormTail, FormZero, FormBlank };

struct Row {
    Fn fn;
    // Holds a number or a text. A text may use a decimal comma whatever the comma field says,
    // since that field governs only the output.
    NumValue value;
    int width;
    int decimalsOrCut;  // decimals for the FORM functions, cut (0/1) for the NORM functions
    bool comma;
    const char* expected;
};

std::string run(const Row& r) {
    switch (r.fn) {
        case Fn::Norm:
            return NORMNUM(r.value, r.width, r.decimalsOrCut != 0, r.comma);
        case Fn::NormZero:
            return NORMNUMZERO(r.value, r.width, r.decimalsOrCut != 0, r.comma);
        case Fn::Form:
            return FORMNUM(r.value, r.width, r.decimalsOrCut, r.comma);
        case Fn::FormTail:
            return FORMNUMTAIL(r.value, r.width, r.decimalsOrCut, r.comma);
        case Fn::FormZero:
            return FORMNUMZERO(r.value, r.width, r.decimalsOrCut, r.comma);
        case Fn::FormBlank:
            return FORMNUMBLANK(r.value, r.width, r.decimalsOrCut, r.comma);
    }
    // Reached only by a value outside the enumerators, as every case above returns.
    return {};
}

const Row kExamples[] = {
    {Fn::Norm, 12.5, 15, 1, false, "12.5"},
    {Fn::Norm, 12.5, 15, 1, true, "12,5"},
    {Fn::Norm, 5432109.8765, 17, 1, false, "5432109.8765"},
    {Fn::Norm, 52.123456789012345, 17, 1, false, "52.123456789012"},
    {Fn::Norm, 0.000012345, 15, 1, false, "0.000012345"},
    {Fn::Norm, -3.25, 15, 1, false, "-3.25"},
    {Fn::Norm, 100, 15, 1, false, "100.0"},
    {Fn::Norm, 0, 15, 1, false, "0.0"},
    {Fn::Norm, "12,75", 15, 1, false, "12.75"},
    {Fn::Norm, 1234567.891234, 10, 1, false, "1234567.89"},
    {Fn::Norm, 99999.96, 7, 1, false, "*******"},
    {Fn::Norm, 123456789.25, 8, 1, false, "********"},
    {Fn::Norm, -177, 12, 1, false, "-177.0"},
    {Fn::Norm, 298.25722356328, 10, 1, false, "298.257224"},
    {Fn::Norm, "", 12, 1, false, "0.0"},
    {Fn::Norm, "abc", 15, 1, false, "0.0"},
    {Fn::Norm, "1,234.5", 15, 1, false, "0.0"},  // two kinds of decimal mark: no number
    {Fn::Norm, "1 000,5", 15, 1, false, "1000.5"},
    {Fn::Norm, 12345678901234.0, 15, 1, false, "12345678901234"},  // ".0" dropped to fit
    {Fn::Norm, 12345678901234.0, 16, 1, false, "12345678901234.0"},
    {Fn::Norm, 1e15, 17, 1, false, "*****************"},  // no room for a point
    {Fn::NormZero, 12.5, 17, 0, false, "0012.500000000000"},
    {Fn::NormZero, -12.5, 17, 0, false, "-0012.50000000000"},
    {Fn::NormZero, 12.5, 12, 1, false, "0000000012.5"},
    {Fn::NormZero, 12.5, 12, 1, true, "0000000012,5"},
    {Fn::NormZero, -0.125, 14, 1, false, "-000000000.125"},
    {Fn::NormZero, 1234567.891234, 10, 1, false, "1234567.89"},
    {Fn::NormZero, 123.4567, 17, 0, false, "00123.45670000000"},
    {Fn::NormZero, 99999.96, 7, 1, false, "*******"},
    {Fn::Form, 12.3456, 15, 3, false, "12.346"},
    {Fn::Form, 12.3456, 15, 2, true, "12,35"},
    {Fn::Form, "12,3456", 15, 2, false, "12.35"},
    {Fn::Form, 5432109.87654, 17, 3, false, "5432109.877"},
    {Fn::Form, 9.6, 17, 0, false, "10"},
    {Fn::Form, 49.6, 17, 0, false, "50"},
    {Fn::Form, 9.96, 15, 2, false, "9.96"},
    {Fn::Form, 123456.789, 8, 3, false, "123456.8"},
    {Fn::Form, 123.4, 4, 2, false, "123"},
    {Fn::Form, 5, 15, 0, true, "5"},
    {Fn::Form, 123456789.0, 4, 2, false, "123456789"},  // never cut: the whole integer part
    {Fn::Form, -0.001, 15, 2, false, "0.00"},
    {Fn::FormTail, 12.3456, 17, 5, false, "12.34560         "},
    {Fn::FormTail, -1.5, 10, 2, false, "-1.50     "},
    {Fn::FormTail, 123456.789, 8, 3, false, "123456.8"},
    {Fn::FormZero, 12.3456, 10, 2, false, "0000012.35"},
    {Fn::FormZero, -12.3456, 10, 2, false, "-000012.35"},
    {Fn::FormZero, 12.3456, 10, 2, true, "0000012,35"},
    {Fn::FormZero, 123456.789, 8, 3, false, "123456.8"},
    {Fn::FormZero, -3.7, 6, 0, false, "-00004"},
    {Fn::FormZero, 1234567.4, 5, 0, false, "*****"},
    {Fn::FormBlank, 12.3456, 10, 2, false, "     12.35"},
    {Fn::FormBlank, -12.3456, 10, 2, false, "    -12.35"},
    {Fn::FormBlank, 123456.789, 8, 3, false, "123456.8"},
    {Fn::FormBlank, 1234567.4, 5, 0, false, "*****"},
};

void checkExamples() {
    for (const auto& r : kExamples) {
        SCOPED_TRACE(testing::Message() << "fn " << int(r.fn) << " value " << r.value.value() << " width " << r.width
                                        << " arg " << r.decimalsOrCut << " comma " << r.comma);
        EXPECT_EQ(run(r), r.expected);
    }
    // These calls pin the default arguments: NORMNUM keeps trailing zeros up to 15 characters, and
    // FORMNUM rounds to two decimals.
    EXPECT_EQ(NORMNUM(12.5), "12.500000000000");
    EXPECT_EQ(FORMNUM(12.3456), "12.35");
    EXPECT_EQ(FORMNUM("abc"), "0.00");
    EXPECT_EQ(FORMNUMTAIL(1.0), "1.00           ");
}

TEST(Numbers, WorkedExamples) { checkExamples(); }

// A German locale's decimal comma must change no number, and formatting must not change the locale.
TEST(Numbers, WorkedExamplesUnderGermanLocale) {
    // Copied into a string because later setlocale calls may overwrite the text that the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Without a German locale the rest would pass and prove nothing about the comma, so the test
    // stops here.
    ASSERT_TRUE(vdm::test::switchToGermanLocale());
    const auto previousGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    checkExamples();
    EXPECT_DOUBLE_EQ(textValue(" -12.5 "), -12.5);
    EXPECT_DOUBLE_EQ(textValue("1 000,5", DecimalMarks::PointOrComma), 1000.5);
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    // The C++ locale goes back first, since setting a named global locale also sets the C locale;
    // the saved C locale must have the last word.
    std::locale::global(previousGlobal);
    std::setlocale(LC_ALL, previous.c_str());
}

// What a user types into a value field, a summand or a parameter, or a file gives for one: the
// whole text is the number or it holds none, and one that holds none shows as 0.
TEST(Numbers, TextsAreReadWholeByTheFieldGrammar) {
    using std::nullopt;
    // Blanks and apostrophes may separate groups of thousands, so "1 000.5" is a number and "1 2"
    // is not. A sign must touch its digits. 400 nines exceed the range of a double and give no
    // number rather than infinity.
    const struct {
        std::string text;
        std::optional<double> point;         // DecimalMarks::Point
        std::optional<double> pointOrComma;  // DecimalMarks::PointOrComma
    } cases[] = {
        {"1'000", 1000, 1000},
        {"\xE2\x88\x92"
         "5",
         -5, -5},  // the minus sign U+2212
        {"\xE2\x80\x93"
         "5",
         nullopt, nullopt},  // an en dash is no sign
        {"12.5abc", nullopt, nullopt},
        {"1 000.5", 1000.5, 1000.5},
        {"1 000,5", nullopt, 1000.5},
        {"1,5", nullopt, 1.5},
        {"1,234.5", nullopt, nullopt},
        {"1.2.3", nullopt, nullopt},
        {"1 2", nullopt, nullopt},
        {"- 5", nullopt, nullopt},
        {" \t-12.5 ", -12.5, -12.5},
        {"1e3", 1000, 1000},
        {"", nullopt, nullopt},
        {"   ", nullopt, nullopt},
        {"abc", nullopt, nullopt},
        {std::string(400, '9'), nullopt, nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (const auto& [marks, expected] :
             {std::pair{DecimalMarks::Point, c.point}, std::pair{DecimalMarks::PointOrComma, c.pointOrComma}}) {
            EXPECT_EQ(textNumber(c.text, marks), expected);
            // textValue turns "no number" into 0, so only textNumber can tell "abc" from a typed
            // zero.
            EXPECT_EQ(textValue(c.text, marks), expected.value_or(0.0));
        }
    }
}

// Fixed notation is written without std::to_chars for the common values: its text must stay
// std::to_chars's for every value, on both sides of the limits of that shortcut (halves, values
// a hair from a half, 9 and 10 decimals, 2^52, zeros with a minus sign).
TEST(Numbers, FixedTextIsToCharsText) {
    // 2.0625 is stored exactly and is a true half at three decimals; 0.0015 is not stored exactly,
    // so its rounding hangs on a tiny error. 4503599627.370495 scaled by 10^6 is one below 2^52 =
    // 4503599627370496, and the row after it is one above.
    const struct {
        double value;
        int decimals;
    } rows[] = {
        {2.0625, 3},
        {-2.0625, 3},
        {0.5, 0},
        {1.5, 0},
        {2.5, 0},
        {-2.5, 0},
        {0.0005, 3},
        {0.0015, 3},
        {1.0005, 3},
        {5298320.8875, 3},
        {3400000.0, 3},
        {0.007, 3},
        {12.0001, 3},
        {-0.0004, 3},
        {-0.0, 2},
        {0.0, 0},
        {123456.789, 9},
        {123456.789, 10},
        {4503599627.370495, 6},
        {4503599627.370497, 6},
        {1e15, 3},
        {-1e-300, 5},
        {0.1, 9},
        {99.9995, 3},
        {-99.9995, 3},
        {999999.9999999, 6},
    };
    for (const auto& r : rows) {
        // Each row also runs with the next double on either side, where a shortcut that scales and
        // rounds would most easily differ.
        for (const double v : {r.value, std::nextafter(r.value, 1e300), std::nextafter(r.value, -1e300)}) {
            SCOPED_TRACE(testing::Message() << std::setprecision(17) << v << " with " << r.decimals);
            char buf[400];
            // std::to_chars writes no terminating zero, so the returned end pointer must give the
            // length.
            std::string expected(buf,
                                 std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, r.decimals).ptr);
            // The one wanted difference: std::to_chars writes -0.0004 with three decimals as
            // "-0.000", while appendFixed drops the sign when no digit but zero remains.
            if (expected.find_first_not_of("-0.") == std::string::npos && expected[0] == '-') expected.erase(0, 1);
            std::string out;
            appendFixed(out, v, 0, r.decimals, false, '\0');
            EXPECT_EQ(out, expected);
        }
    }
}

TEST(Numbers, IntegTruncatesTowardZero) {
    // Rounding down would turn -2.7 into -3 and -0.3 into -1. The last pair lies beyond 64-bit
    // integers, so a cast through one could not return it.
    const double cases[][2] = {{2.7, 2}, {-2.7, -2}, {-0.3, 0}, {5, 5}, {-1e20, -1e20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(INTEG(c[0]), c[1]);
        EXPECT_EQ(GINTEG(c[0]), c[1]);
    }
}

TEST(Numbers, OutOfRangeArgumentsStayBounded) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(NORMNUM(inf, 6), "******");
    EXPECT_EQ(FORMNUM(std::nan(""), 4), "****");
    EXPECT_EQ(FORMNUMZERO(-inf, 3), "***");
    // A width of 0 leaves room for nothing, not even an asterisk.
    EXPECT_EQ(FORMNUMBLANK(1.5, 0, 2), "");
    // Negative decimals count as 0, so 1.5 is rounded to a whole number.
    EXPECT_EQ(FORMNUM(1.5, 15, -3), "2");
    // The requested width of 2^30 is capped at 1024, which keeps a wrong argument from filling
    // memory.
    EXPECT_EQ(FORMNUMTAIL(1.0, 1 << 30, 2).size(), 1024u);
    // 301 digits and the sign make 302; the two decimals are dropped because the width of 15 is
    // long used up.
    EXPECT_EQ(FORMNUM(-1e300, 15, 2).size(), 302u);  // the whole integer part, never cut
}

}  // namespace
}  // namespace vdm
