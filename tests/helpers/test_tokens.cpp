/*
 * Pins down the text helpers: splitting, picking one token, searching, testing for a number,
 * replacing, trimming and wrapping. The tests are mostly tables of input and expected result, with
 * the edge cases beside the plain ones. Two conventions run through them: positions and token
 * numbers count from 1, and a search without a hit gives 0 or an empty text.
 */
#include "helpers/tokens.h"

#include <gtest/gtest.h>

#include "field_items.h"

namespace vdm {
namespace {

using test::Items;
using test::N;
using test::T;
using Texts = std::vector<std::string>;

TEST(Tokens, Splitters) {
    // Longer than any ordinary token, to show that neither splitter cuts a long token or loses the
    // one after it.
    const std::string big(3000, 'x');
    // The white splitters treat a run of delimiters as one and yield no empty tokens; the sep
    // splitters keep the empty token between two separators. In numeric mode a decimal comma is
    // read, an empty token stays an empty text and "x" becomes the number 0. The third argument
    // caps the number of tokens.
    const struct {
        const char* name;
        Items actual;
        Items expected;
    } cases[] = {
        {"white numeric", FASTTOKENWHITEARRAY("  12,5  7 ", " ", 10, true), {N(12.5), N(7)}},
        {"white texts", FASTTOKENWHITEARRAY("a  b c", " ", 10, false), {T("a"), T("b"), T("c")}},
        {"white only delimiters", FASTTOKENWHITEARRAY(" ;; ", " ;", 10, false), {}},
        {"white max 0", FASTTOKENWHITEARRAY("a b", " ", 0, false), {}},
        {"sep numeric keeps empty text", FASTTOKENSEPARRAY("1;;2,5;x", ";", 4, true), {N(1), T(""), N(2.5), N(0)}},
        {"sep max", FASTTOKENSEPARRAY("1;;2,5", ";", 2, true), {N(1), T("")}},
        {"sep empty text", FASTTOKENSEPARRAY("", ";", 5, false), {}},
        {"sep long token keeps the rest", FASTTOKENSEPARRAY(big + ";b", ";", 5, false), {T(big.c_str()), T("b")}},
        {"white long token keeps the rest",
         FASTTOKENWHITEARRAY("a " + big + " b", " ", 5, false),
         {T("a"), T(big.c_str()), T("b")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }

    // A separator closes the token before it, and the end of the text opens no further one: "a;b;"
    // gives two tokens, "a;b;;" gives three with the last empty. Each character of the set
    // separates by itself, and an empty set leaves the text whole.
    const struct {
        const char* name;
        Texts actual;
        Texts expected;
    } texts[] = {
        {"white3 max", FASTTOKENWHITEARRAY3("a  b c", " ", 2), {"a", "b"}},
        {"white3 any of set", FASTTOKENWHITEARRAY3("GPS\r\nline\n", "\r\n", 9), {"GPS", "line"}},
        {"sep3 leading, doubled, trailing", FASTTOKENSEPARRAY3(";a;;b;", ";", 10), {"", "a", "", "b"}},
        {"sep3 max 1", FASTTOKENSEPARRAY3("a;b", ";", 1), {"a"}},
        {"sep3 one separator", FASTTOKENSEPARRAY3(";", ";", 10), {""}},
        {"sep3 two separators", FASTTOKENSEPARRAY3(";;", ";", 10), {"", ""}},
        {"sep3 trailing adds none", FASTTOKENSEPARRAY3("a;b;", ";", 10), {"a", "b"}},
        {"sep3 double trailing", FASTTOKENSEPARRAY3("a;b;;", ";", 10), {"a", "b", ""}},
        {"sep3 NMEA", FASTTOKENSEPARRAY3("$GPRMC,1,A*6A\r", ",*\r", 9), {"$GPRMC", "1", "A", "6A"}},
        {"sep3 empty set", FASTTOKENSEPARRAY3("a;b", "", 9), {"a;b"}},
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(Tokens, SingleTokenByNumberAndPosition) {
    const std::string big(2500, 'y');
    EXPECT_EQ(FASTTOKENWHITECOUNT3(" a b  ", " ", 2), "b");
    EXPECT_EQ(FASTTOKENWHITECOUNT3(" a b  ", " ", 3), "");
    EXPECT_EQ(FASTTOKENWHITECOUNT3(" a b  ", " ", 0), "");
    EXPECT_EQ(FASTTOKENWHITECOUNT3("", " ", 1), "");
    EXPECT_EQ(FASTTOKENWHITECOUNT3(big + " z", " ", 1), big);

    // The search begins at start and does not step back to the beginning of a word: in "ab  cd",
    // start 2 yields "b" at 2 to 2, while start 3 skips the blanks and yields "cd" at 5 to 6.
    // Start 0 acts like 1.
    const struct {
        std::string text;
        std::size_t start;
        std::string token;
        std::size_t first;
        std::size_t last;
    } cases[] = {
        {"ab  cd", 3, "cd", 5, 6}, {"ab  cd", 2, "b", 2, 2}, {"ab  cd", 0, "ab", 1, 2},     {"ab  ", 3, "", 0, 0},
        {"ab", 3, "", 0, 0},       {"", 1, "", 0, 0},        {big + " q", 1, big, 1, 2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 10) + " @" + std::to_string(c.start));
        // Preset to a value no case expects, so an output left unwritten is noticed even where 0
        // is due.
        std::size_t first = 99;
        std::size_t last = 99;
        EXPECT_EQ(FASTTOKENWHITEPOS(c.text, " ", c.start, first, last), c.token);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST(Tokens, SearchAndNumberTest) {
    // Occurrences may overlap: the second "aa" in "aaa" starts at position 2. Number 0 and an
    // empty search text find nothing.
    const struct {
        const char* search;
        const char* text;
        std::size_t n;
        std::size_t expected;
    } at[] = {
        {";", "1;2;3", 2, 4},  {";", "1;2;3", 3, 0}, {"aa", "aaa", 2, 2},
        {"abcd", "abc", 1, 0}, {";", "1;2", 0, 0},   {"", "abc", 1, 0},
    };
    for (const auto& c : at) {
        SCOPED_TRACE(std::string(c.search) + " in " + c.text);
        EXPECT_EQ(FASTAT(c.search, c.text, c.n), c.expected);
    }

    // Accepted are leading blanks, then at most one sign, at most one point and then a digit; what
    // follows is ignored. "  -.5x" passes at the 5, while "- 5" fails at the blank after the sign.
    const struct {
        const char* text;
        bool expected;
    } isval[] = {
        {"  -.5x", true}, {"- 5", false}, {"5abc", true}, {"", false},  {"+-5", false},
        {".-5", false},   {"..5", false}, {" ", false},   {"-", false}, {"x5", false},
    };
    for (const auto& c : isval) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FASTISVAL(c.text), c.expected);
    }
}

TEST(Tokens, TranslateOverwriteTrimWrap) {
    EXPECT_EQ(FASTCHARREPLACE("1,5;2", ",;", ".:"), "1.5:2");
    EXPECT_EQ(FASTCHARREPLACE("a,b;c", ",;", "."), "a.b;c");  // from-set cut to the to-set's length
    EXPECT_EQ(FASTCHARREPLACE("aa", "aa", "xy"), "xx");       // first occurrence in the from-set wins
    EXPECT_EQ(FASTCHARREPLACE("", ",", "."), "");

    std::string header(10, '0');
    // Overwrites header in place from position 3, so each of the following lines builds on the
    // text the previous one left.
    EXPECT_EQ(FASTREPLACE(header, 3, "abc"), "00abc00000");
    EXPECT_EQ(FASTREPLACE(header, 0, "Z"), "Z0abc00000");
    EXPECT_EQ(FASTREPLACE(header, 9, "xyz"), "Z0abc00000");  // would run past the end
    EXPECT_EQ(FASTREPLACE(header, 99, ""), "Z0abc00000");
    EXPECT_EQ(header, "Z0abc00000");

    EXPECT_EQ(FASTALLTRIMCHAR(";;5;;", ";"), "5");
    // Blanks at the ends go along with the given characters, in whatever order they are mixed; the
    // blank inside stays.
    EXPECT_EQ(FASTALLTRIMCHAR(" ;a b; ", ";"), "a b");
    EXPECT_EQ(FASTALLTRIMCHAR("5", ";"), "5");
    EXPECT_EQ(FASTALLTRIMCHAR(" ;; ", ";"), "");

    // Words are joined by one blank while the line fits the width: "one two" has 7 characters, and
    // " three" would make it 13, over 10. A longer word is not split but gets its own line. Line
    // breaks in the input count as blanks, and the indent precedes continuation lines only.
    const struct {
        const char* text;
        std::size_t width;
        const char* indent;
        const char* expected;
    } wrap[] = {
        {"one two three", 10, "", "one two\r\nthree"},
        {"abcdefghijkl one two", 10, "", "abcdefghijkl\r\none two"},
        {"one abcdefghijkl two", 10, "", "one\r\nabcdefghijkl\r\ntwo"},
        {"one\r\ntwo  three", 10, "> ", "one two\r\n> three"},
        {" \r\n ", 10, "", ""},
        {"", 10, "", ""},
    };
    for (const auto& c : wrap) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FASTMAKELINES(c.text, c.width, c.indent), c.expected);
    }
}

}  // namespace
}  // namespace vdm
