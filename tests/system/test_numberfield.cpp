#include "platform/system/numberfield.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vdm {
namespace {

struct Row {
    std::string field;
    std::optional<double> value;  // none: refused
    FieldRules rules = {};
};

constexpr FieldRules kFront{'.', ";", true, false};
constexpr FieldRules kBehind{'.', ";", false, true};

TEST(NumberField, AFieldIsItsWholeNumberOrNone) {
    const std::string minus = "\xE2\x88\x92";
    const Row rows[] = {
        {"796987.274", 796987.274},
        {"  -796987.274\t", -796987.274},
        {"+5", 5.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1.5e3", 1500.0},
        {"1E-03", 0.001},
        {minus + "796987.274", -796987.274},
        {"1'000'000.5", 1000000.5},
        {"1 000 000.5", 1000000.5},
        {"1_000", 1000.0},
        {"1\xC2\xA0"
         "000",
         1000.0},
        {"1\xA0"
         "000",
         1000.0},
        {"1\xE2\x80\x99"
         "000",
         1000.0},
        {"1\x92"
         "000",
         1000.0},
        {"1\xE2\x80\xAF"
         "000\xE2\x80\xAF"
         "000",
         1000000.0},
        {"12,5", 12.5, {',', ";", false, false}},
        // With a decimal comma a point groups digits, or is the decimal mark in a field without a
        // comma: a field it may be either in has two readings.
        {"1.000,5", 1000.5, {',', ";", false, false}},
        {"1.234.567", 1234567.0, {',', ";", false, false}},
        {"1.000", std::nullopt, {',', ";", false, false}},
        {"796.987", std::nullopt, {',', ";", false, false}},
        {"5.8", 5.8, {',', ";", false, false}},
        {"5.8274", 5.8274, {',', ";", false, false}},
        {"1.234.5", std::nullopt, {',', ";", false, false}},
        {"1.2,5", std::nullopt, {',', ";", false, false}},
        {"1 000", std::nullopt, {'.', " ", false, false}},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"0x1F", std::nullopt},
        {"1e", std::nullopt},
        {"1e400", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--5", std::nullopt},
        {"+-5", std::nullopt},
        {minus + "-5", std::nullopt},
        {"- 5", std::nullopt},
        {"\xE2\x80\x93"
         "5",
         std::nullopt},
        {"\xE2\x80\x90"
         "5",
         std::nullopt},
        {"\xEF\xBC\x8D"
         "5",
         std::nullopt},
        {"\x96"
         "5",
         std::nullopt},
        {"5 827473.090", std::nullopt},
        {"5827 473.090", std::nullopt},
        {"1__000", std::nullopt},
        {"1 000'000", std::nullopt},
        {"1'000 000.5", std::nullopt},
        {"1'00'000", std::nullopt},
        {"1234'567", std::nullopt},
        {"1'234.567'8", std::nullopt},
        {"796\xE2\x80\x98"
         "987.274",
         std::nullopt},
        {"796\xCA\xBC"
         "987.274",
         std::nullopt},
        {"796\x91"
         "987.274",
         std::nullopt},
        {"796\xB4"
         "987.274",
         std::nullopt},
        {"796987\xC2\xB7"
         "274",
         std::nullopt},
        {std::string("5827\0"
                     "473.090",
                     12),
         std::nullopt},
        {"5827\xEF\xBC\x94"
         "73.090",
         std::nullopt},
        // A text in front of the number.
        {"P1 796987.274", 796987.274, kFront},
        {"X: 796987.274", 796987.274, kFront},
        {"P1;796987.274", 796987.274, kFront},
        // A decimal mark of either kind glued to the digits makes a fraction, never a name's end.
        {",5", std::nullopt, kFront},
        {"P1,5", std::nullopt, kFront},
        {"P,5", std::nullopt, {',', ";", true, false}},
        {"P1, 5", 5.0, kFront},
        // A quote a field opens is closed in it; a pair around the number is neither name nor text.
        {"\"796987.274", std::nullopt, kFront},
        {"\"796987.274\"", 796987.274, kFront},
        {"\" 796987.274 \"", 796987.274},
        {"P1 \"796987.274\"", 796987.274, kFront},
        {"\"P1\" 796987.274", 796987.274, kFront},
        {"P1 600 000.000", std::nullopt, kFront},
        {"P1 345.5", std::nullopt, kFront},
        // A name's last word of digits alone may be a group of the number, or stay the name's.
        {"Pkt 12 345.678", std::nullopt, kFront},
        {"P 1 345.5", std::nullopt, kFront},
        {"Pkt 12 3450500.0", 3450500.0, kFront},
        // Letters beyond ASCII are a name's letters; a full-width digit is no name's digit.
        {"\xC3\xA9\xC3\xA9 2 45.678", 45.678, kFront},
        {"\xCE\xA9 12 345.678", std::nullopt, kFront},
        {"\xC3\xA9\xEF\xBC\x92 45.678", std::nullopt, kFront},
        {"\xC3\x97 2 45.678", std::nullopt, kFront},
        {"12 3450500.0", std::nullopt, kFront},
        {"79 6987.274", std::nullopt, kFront},
        {"1 000'000", std::nullopt, kFront},
        {"- 796987.274", std::nullopt, kFront},
        {"\xE2\x80\x93"
         "796987.274",
         std::nullopt, kFront},
        {"796\xE2\x80\x98"
         "987.274",
         std::nullopt, kFront},
        {"P1796987.274", std::nullopt, kFront},
        {"P1 796987.274", std::nullopt},
        // A text behind it.
        {"5827473.090 Berlin", 5827473.090, kBehind},
        {"5827473.090\"", std::nullopt, kBehind},
        {"5827473.090 \"Berlin\"", 5827473.090, kBehind},
        {"5827473.090x", std::nullopt, kBehind},
        {"2;P7", 2.0, kBehind},
        {"2,5", std::nullopt, kBehind},
        {"5827473.090 7", std::nullopt, kBehind},
        {"5 827473.090", std::nullopt, kBehind},
        {"1.5 e3", std::nullopt, kBehind},
        // An exponent's sign is a number's sign; a detached exponent, complete or not, leaves the
        // field no whole number, whichever sign it has.
        {"1e" + minus + "3", 0.001},
        {"1e" + minus, std::nullopt},
        {"5 e-", std::nullopt, kBehind},
        {"5 e" + minus, std::nullopt, {',', ";", false, true}},
        {"5 e" + minus + "3", std::nullopt, kBehind},
        {"5 east", 5.0, kBehind},
        {"5 \xC3\xA9"
         "2",
         5.0, kBehind},
        // A mark glued to the digits, in front or behind, makes the field no number: it is never read
        // in part, with text allowed beside it or not. A blank or the separator parts a text.
        {"X=796987.274", std::nullopt, kFront},
        {"(12)", std::nullopt, {'.', ";", true, true}},
        {"[12]", std::nullopt, {'.', ";", true, true}},
        {"#612346.5", std::nullopt, kFront},
        {"5712346.5%", std::nullopt, kBehind},
        {"12.5m", std::nullopt, kBehind},
        {"45\xC2\xB0", std::nullopt, kBehind},
        {"2,P7", std::nullopt, kBehind},
        {"P1 \"796987.274\"%", std::nullopt, {'.', ";", true, true}},
        {"P1=\"796987.274\"", std::nullopt, kFront},
        // A separator of several characters that holds a point, with the decimal comma: the point
        // glued behind the digits is the decimal mark, never a text of its own.
        {"5827473.", 5827473.0, {',', ". \t", false, true}},
        {"58.x", std::nullopt, {',', ". \t", false, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        const FieldNumber n = readFieldNumber(row.field, row.rules);
        ASSERT_EQ(n.ok(), row.value.has_value()) << int(n.refusal);
        if (row.value) {
            EXPECT_DOUBLE_EQ(n.value, *row.value);
        }
    }
}

TEST(NumberField, AMarkGluedToTheDigitsMakesNoNumber) {
    constexpr FieldRules kBoth{'.', ";", true, true};
    for (const char* mark : {"%", "#", "*", "!", ")", "]", "/", "&", "$", "@", "~", "^", "<", "=", "?", "(", "["}) {
        for (const std::string& field : {mark + std::string("612346.5"), "612346.5" + std::string(mark),
                                         "-12" + std::string(mark), std::string(mark) + "\"12\""}) {
            SCOPED_TRACE(field);
            EXPECT_FALSE(readFieldNumber(field, kBoth).ok());
            EXPECT_FALSE(readFieldNumber(field).ok());
        }
        // Parted by a blank, the mark is a text's.
        const std::string parted = mark + std::string(" 612346.5 ") + mark;
        SCOPED_TRACE(parted);
        EXPECT_DOUBLE_EQ(readFieldNumber(parted, kBoth).value, 612346.5);
    }
}

TEST(NumberField, TellsWhereTheNumberStandsAndWhyItIsRefused) {
    const FieldNumber n = readFieldNumber(" P1 796987.274 ", kFront);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.begin, 4u);
    EXPECT_EQ(n.end, 14u);
    EXPECT_EQ(readFieldNumber("\xE2\x80\x93"
                              "5")
                  .refusal,
              FieldRefusal::Sign);
    EXPECT_EQ(readFieldNumber("- 5", kFront).refusal, FieldRefusal::Sign);
    // A full-width plus is no minus: its reason must not say to write one.
    EXPECT_EQ(readFieldNumber("\xEF\xBC\x8B"
                              "1234.5")
                  .refusal,
              FieldRefusal::WidePlus);
    EXPECT_EQ(readFieldNumber("P1 600 000.000", kFront).refusal, FieldRefusal::Ambiguous);
    EXPECT_EQ(readFieldNumber("796.987", {',', ";", false, false}).refusal, FieldRefusal::Ambiguous);
    EXPECT_EQ(readFieldNumber("1e400").refusal, FieldRefusal::Range);
    EXPECT_EQ(readFieldNumber("  ").refusal, FieldRefusal::Empty);
    EXPECT_EQ(readFieldNumber("abc").refusal, FieldRefusal::NotANumber);
    EXPECT_EQ(readFieldNumber("\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x91.5").refusal, FieldRefusal::WideDigits);
    EXPECT_EQ(readFieldNumber("\"501111.111").refusal, FieldRefusal::OpenQuote);
    EXPECT_EQ(readFieldNumber("P1 \"x 501111.111", kFront).refusal, FieldRefusal::OpenQuote);
}

// A word of digits beyond a double's range is one number the run cannot compute with, whatever its
// length (a word of a megabyte of digits among them), and so with a sign or a decimal point; one
// that long in range, or with text glued to it, is not.
TEST(NumberFieldTest, DigitsBeyondADoublesRangeAreOutOfRange) {
    const std::string nines(400, '9');
    const std::string million(std::size_t{1} << 20, '7');
    const FieldRules comma{',', ";", false, false};
    const struct {
        std::string field;
        FieldRules rules;
        FieldRefusal refusal;
    } cases[] = {
        {nines, {}, FieldRefusal::Range},
        {million, {}, FieldRefusal::Range},
        {million, comma, FieldRefusal::Range},
        {"-" + nines, {}, FieldRefusal::Range},
        {"+" + nines, {}, FieldRefusal::Range},
        {" " + nines + ".25 ", {}, FieldRefusal::Range},
        {nines + "%", {}, FieldRefusal::NotANumber},
        {"#" + million, {}, FieldRefusal::NotANumber},
        {"0." + std::string(400, '0') + "5", {}, FieldRefusal::Range},
        {std::string(std::size_t{1} << 20, '0') + "12.5", {}, FieldRefusal::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.substr(0, 12) + "... of " + std::to_string(c.field.size()) + " bytes");
        EXPECT_EQ(readFieldNumber(c.field, c.rules).refusal, c.refusal);
    }
}

}  // namespace
}  // namespace vdm
