/*
 * Checks text conversion between code pages, UTF-8 and UTF-16, the choice of a code page from a
 * language code, and the guess of an encoding from raw bytes. Most tests walk a table of byte
 * strings and expected results. They share one piece of state, the ANSI code page that stands
 * behind code page 0 and behind unknown code pages or languages. One test changes it and has to
 * put it back, as the others count on the default.
 */
#include "helpers/codepages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vdm {
namespace {

// The code page may be given as a number or as a language code, so "RU" in the table selects 1251
// just as the number does.
struct ToUtf8Case {
    std::string bytes;
    CodePageArg codePage;
    std::string utf8;
};

TEST(CodePages, ConvertsCodePageTextToUtf8) {
    // Rows with kCodePageAnsi or an unknown number expect the result of 1252, so they hold only
    // while the ANSI setting is at its default. Explicit lengths keep the embedded NUL in the
    // text.
    const std::vector<ToUtf8Case> cases{
        {"\xE4", 1252, "\xC3\xA4"},
        {"\xE4", kCodePageAnsi, "\xC3\xA4"},
        {"\xE4", std::string("de"), "\xC3\xA4"},
        {"\x80 5", 1252, "\xE2\x82\xAC 5"},
        {"\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0", 1251, "Привет, мир"},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", std::string("RU"), "Привет"},
        {"\x84\x94\x81", kCodePageOem, "äöü"},
        {"\xE4", 12345, "\xC3\xA4"},  // unknown code page: ANSI
        {"\xE4", 28595, "ф"},         // ISO-8859-5
        {"\xC3\xA4", kCodePageUtf8, "\xC3\xA4"},
        {"\x81", 1252, "\xEF\xBF\xBD"},  // a byte the code page leaves undefined
        {"", 1252, ""},
        {std::string("a\0b", 3), 1252, std::string("a\0b", 3)},
    };
    for (const ToUtf8Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(CONVANSI2UTF8(c.bytes, c.codePage), c.utf8);
    }
}

TEST(CodePages, ConvertsUtf8ToCodePageText) {
    struct Case {
        std::string utf8;
        int codePage;
        std::string bytes;
    };
    const std::vector<Case> cases{
        {"\xC3\xA4", 1252, "\xE4"},
        {"€", 1252, "\x80"},
        {"Привет", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {"aЖb", 1252, "a?b"},  // not in the code page
        {"a\xF0\x9F\x98\x80"
         "b",
         1252, "a?b"},  // one substitute for a character outside the basic plane
        {"ä", kCodePageOem, "\x84"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        // A fresh string for each row, so that no result can be left over from the row before. The
        // two functions must agree on the same bytes.
        std::string out;
        EXPECT_TRUE(CONVMULTIBYTE2MULTIBYTE(c.utf8, kCodePageUtf8, out, c.codePage));
        EXPECT_EQ(out, c.bytes);
        EXPECT_EQ(CONVUTF82ANSI(c.utf8, c.codePage), c.bytes);
    }
}

// Byte 0x81 is undefined in 1252 and would become U+FFFD on the way through UTF-16. With equal
// code pages the bytes are copied instead, so even undefined ones survive.
TEST(CodePages, EqualCodePagesCopyTheTextUnchanged) {
    std::string out;
    EXPECT_TRUE(CONVMULTIBYTE2MULTIBYTE("\x81\xE4", 1252, out, 1252));
    EXPECT_EQ(out, "\x81\xE4");
    // 0 and 1252 are different arguments: the text goes through UTF-16 and comes back the same.
    EXPECT_TRUE(CONVMULTIBYTE2MULTIBYTE("\xE4x", kCodePageAnsi, out, 1252));
    EXPECT_EQ(out, "\xE4x");
}

TEST(CodePages, ConvertsToAndFromUtf16WithoutAddingATerminator) {
    std::u16string wide;
    // Empty input is a success with an empty result, not a failure.
    EXPECT_TRUE(CONVMULTIBYTE2UNICODE("", 1252, wide));
    EXPECT_TRUE(wide.empty());
    EXPECT_TRUE(CONVMULTIBYTE2UNICODE("abc", 1252, wide));
    // Three characters make three units of two bytes, 6 in all; a terminator counted in the length
    // would make it 8.
    EXPECT_EQ(wide.size() * 2, 6u);

    EXPECT_EQ(CONVOEM2UNICODE("\x84"), u"ä");
    EXPECT_EQ(CONVANSI2UNICODE("\xCF\xE0", 1251), u"Па");
    EXPECT_EQ(CONVUTF82UNICODE("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(CONVUNICODE2ANSI(u"ab"), "ab");
    EXPECT_EQ(CONVUNICODE2ANSI(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(CONVUNICODE2ANSI(u"Па", 1251), "\xCF\xE0");
    EXPECT_EQ(CONVUNICODE2ANSI(u"Па", kCodePageUtf8), "Па");
    EXPECT_EQ(CONVUNICODE2ANSI(std::u16string(1, char16_t{0xD800}), 1252), "?");  // unpaired surrogate

    // The flag selects big-endian order. U+041F is stored as 1F 04 in the first call and as 04 1F
    // in the second.
    EXPECT_EQ(utf16FromBytes(std::string("a\0\x1F\x04", 4), false), u"aП");
    EXPECT_EQ(utf16FromBytes(std::string("\0a\x04\x1F", 4), true), u"aП");
}

TEST(CodePages, AnsiSettingChangesCodePageZero) {
    ASSERT_TRUE(setAnsiCodePage(1251));
    EXPECT_EQ(CONVANSI2UTF8("\xCF"), "П");
    EXPECT_EQ(LANG2CODEPAGE("mt"), 1251);  // written only in Unicode: the ANSI code page
    // A code page that is refused leaves the earlier setting in force.
    EXPECT_FALSE(setAnsiCodePage(99999));
    EXPECT_EQ(ansiCodePage(), 1251);
    // The setting outlives the test. Left at 1251, byte 0xE4 would read as a Cyrillic letter in
    // later tests that expect an a-umlaut from code page 0.
    ASSERT_TRUE(setAnsiCodePage(kDefaultAnsiCodePage));
    EXPECT_EQ(CONVANSI2UTF8("\xE4"), "ä");
}

TEST(CodePages, LanguageCodes) {
    struct Case {
        std::string code;
        unsigned langId;
        int codePage;
    };
    // Codes match without regard to case. A code that is unknown, empty or not two letters long
    // gets 0x400 and the ANSI code page; Serbian and Bosnian share one language id.
    const std::vector<Case> cases{
        {"de", 0x407, 1252}, {"DE", 0x407, 1252}, {"sr", 0x41A, 1250},  {"bs", 0x41A, 1250}, {"kt", 0x411, 932},
        {"ru", 0x419, 1251}, {"pl", 0x415, 1250}, {"el", 0x408, 1253},  {"zh", 0x404, 950},  {"ka", 0x437, 1252},
        {"xx", 0x400, 1252}, {"", 0x400, 1252},   {"deu", 0x400, 1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(LANG2LANGID(c.code), c.langId);
        EXPECT_EQ(LANG2CODEPAGE(c.code), c.codePage);
    }
}

TEST(CodePages, DetectsEncodings) {
    // The three results fit together: utf8 is 2 without and 3 with a byte order mark; utf16 is 4
    // or 5 for little-endian and 6 or 7 for big-endian, the odd number meaning a mark. The kind is
    // whichever of the two is not 0, or 1 for plain 8-bit text.
    struct Case {
        std::string bytes;
        int utf8;
        int utf16;
        int kind;
    };
    const std::string bom8 = "\xEF\xBB\xBF";
    // A mark decides by itself: behind the UTF-8 mark even the invalid C0 80 still gives 3. The
    // long Cyrillic UTF-16 row has a single zero byte, in its blank, so counting zero bytes alone
    // would not recognise it.
    const std::vector<Case> cases{
        {"", 0, 0, 1},
        {"plain ASCII text\r\n", 0, 0, 1},
        {bom8 + "\xC0\x80", 3, 0, 3},
        {"\xC3\xA4", 2, 0, 2},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         2, 0, 2},
        {"\xC3\x41", 0, 0, 1},
        {"\xE4", 0, 0, 1},               // Latin-1 a-umlaut alone: no complete sequence
        {"M\xE4nner", 0, 0, 1},          // Latin-1 inside a word
        {"\xC3\xA4 \xE4\xB8", 2, 0, 2},  // a sequence cut off by the end of the sample
        {"\xF0\x9F\x98\x80", 2, 0, 2},
        {"\xC0\x80", 0, 0, 1},  // C0 and C1 never lead
        {"\xC1\xBF", 0, 0, 1},
        {"\xF5\x80\x80\x80", 0, 0, 1},
        {"\xFF", 0, 0, 1},
        {"\x80", 0, 0, 1},
        {"\xED\xA0\x80", 0, 0, 1},  // a surrogate
        {"\xE0\x80\x80", 0, 0, 1},  // overlong
        {"Привет, мир", 2, 0, 2},
        {std::string("\xFF\xFE"
                     "a\0",
                     4),
         0, 5, 5},
        {std::string("\xFE\xFF\0a", 4), 0, 7, 7},
        {std::string("a\0b\0\r\0\n\0", 8), 0, 4, 4},
        {std::string("\0a\0b\0\r\0\n", 8), 0, 6, 6},
        {std::string("\x1F\x04\x40\x04\x38\x04\x20\x00\x32\x04\x35\x04\x42\x04", 14), 0, 4, 4},
        {std::string("abc\0def", 7), 0, 0, 1},  // a stray NUL in 8-bit text
        {std::string("\0\0\0\0", 4), 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Printed in escaped form, because the samples hold NULs and bytes that are not valid
        // text.
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(ISSTRUTF8(c.bytes), c.utf8);
        EXPECT_EQ(ISSTRUNICODE(c.bytes), c.utf16);
        EXPECT_EQ(TESTCODETYP(c.bytes), c.kind);
    }
}

}  // namespace
}  // namespace vdm
