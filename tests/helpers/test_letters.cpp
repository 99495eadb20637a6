#include "helpers/letters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vdm {
namespace {

TEST(Letters, SelectsCasesFoldsAndReplaces) {
    struct Case {
        std::string text;
        std::uint32_t options;
        std::string expected;
    };
    const std::vector<Case> cases{
        // what a menu accepts as a mnemonic
        {"x", 0x0450, "x"},
        {"7", 0x0450, "7"},
        {"-", 0x0450, ""},
        {"X", 0x0450, ""},
        {"&", 0x0450, ""},
        {"é", 0x0450, "é"},
        // selection and replacement of dropped characters
        {"Abc1", 0x0020, "A"},
        {"Abc1", 0x00200020, "A   "},
        {"Abc1", 0x00400020, "A???"},
        {"Abc1", 0x00600020, "A   "},  // a blank wins over "?"
        {"€Ж", 0x00200010, "  "},      // one blank per dropped character, also outside code page 1252
        {"\xE4", 0x00400400, "?"},     // a byte that is no UTF-8 is a dropped character
        // case actions
        {"abc", 0x00040040, "ABC"},
        {"aB", 0x000C0060, "Ab"},
        {"É", 0x00080200, "é"},
        {"é", 0x00040400, "É"},
        {"ß", 0x00040400, "ß"},
        {"ÿ", 0x00040400, "ÿ"},
        {"abc", 0x00040020, ""},  // upper-case action without a lower-case class selected
        // folding
        {"Äpfel", 0x00100600, "Ae"},
        {"Straße", 0x00100600, "ss"},
        {"ä", 0x00140600, "AE"},
        {"ß", 0x00140600, "SS"},
        {"ÿ", 0x00140600, "y"},
        {"Ö", 0x00180200, "oe"},
        {"ÇÐÑÞçðñþ", 0x00100600, "CDhNThcdhnth"},
        {"Šž", 0x00100800, "Sz"},
        {"ŒœŸ", 0x00100800, "OEoeY"},
        {"¢", 0x00100900, "c"},  // taken by 160-191, still a special letter to fold
        {"a_Š", 0x1800, "_Š"},
        {"ÿ", 0x0200, ""},
        {"ÿ", 0x0400, "ÿ"},
        // × and ÷ are no letters: no case change, no folding
        {"×÷", 0x000C0600, "×÷"},
        {"×÷", 0x00100600, "×÷"},
        {"×÷", 0x001C0600, "×÷"},
        // edges
        {"", 0x0450, ""},
        {"text", 0, "text"},
        {std::string("a\0b", 3), 0x0001, std::string("\0", 1)},
        {"a\tb", 0x0002, "\t"},
        {"a b!", 0x000C, " !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.options));
        EXPECT_EQ(FASTANSISELECT(c.text, c.options), c.expected);
    }
}

TEST(Letters, ConvertsOemInputFirst) {
    EXPECT_EQ(FASTANSISELECT("\x84", 0x00010400), "ä");
    EXPECT_EQ(FASTANSISELECT("\x84"
                             "b",
                             0x00110440),
              "aeb");
    EXPECT_EQ(FASTANSISELECT("ä", 0x00020400), "ä");  // the program's text is UTF-8 already
}

}  // namespace
}  // namespace vdm
