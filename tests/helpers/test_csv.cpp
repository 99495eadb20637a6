/*
 * Checks the CSV reader, the lookup of a single field and the writer, which have to agree on
 * separators and quotes. Table tests first fix what each does with quotes, blanks, empty fields
 * and separators of more than one byte. The last test then joins them: rows go through the writer,
 * and both readers must return the same fields. Separator and quote are passed to each call, so
 * nothing carries over from one call to the next.
 */
#include "helpers/csv.h"

#include <gtest/gtest.h>

#include "field_items.h"

namespace vdm {
namespace {

using test::Items;
using test::N;
using test::T;

TEST(Csv, ReadsLinesIntoFields) {
    // Longer than any other field in the table, so that a fixed buffer for fields would show.
    const std::string big(3000, 'z');
    const struct {
        std::string line;
        // With numeric set, an unquoted field becomes a number, read with a decimal comma, and
        // gives 0 where it is empty or not a number. A quoted field stays text: 1,5;;"2,5" gives
        // 1.5, 0 and the text 2,5.
        bool numeric;
        Items expected;
    } cases[] = {
        {"1;\"a;b\"; c", false, {T("1"), T("a;b"), T(" c")}},
        {"1,5;;\"2,5\"", true, {N(1.5), N(0), T("2,5")}},
        {"a;b;", false, {T("a"), T("b"), T("")}},
        {"a;b;", true, {N(0), N(0), N(0)}},
        {"\"say \"\"hi\"\"\";x", false, {T("say \"hi\""), T("x")}},
        {"ab\"c;d", false, {T("ab\"c"), T("d")}},
        {"\"a\"\"\";x", false, {T("a\""), T("x")}},
        {"\"abc;def", false, {T("abc;def")}},
        {" \"a;b\"", false, {T(" \"a"), T("b\"")}},
        {";;", false, {T(""), T(""), T("")}},
        {"\"\";x", true, {T(""), N(0)}},
        {"\"a\"b;c", false, {T("a\"b;c")}},  // a quote inside a quoted stretch is content
        // Blanks and tabs between a closing quote and the separator or the line's end belong to
        // no field; a quote with anything else behind its blanks is content.
        {"\"a\" ;\"b\"\t ", false, {T("a"), T("b")}},
        {"\"a\" b\";c", false, {T("a\" b"), T("c")}},
        {"", false, {}},
        {big + ";tail", false, {T(big), T("tail")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        EXPECT_EQ(FASTTOKENCSVARRAY(c.line, ";", "\"", c.numeric), c.expected);
    }
    EXPECT_EQ(FASTTOKENCSVARRAY("a,'b,c'", ",", "'", false), (Items{T("a"), T("b,c")}));
    EXPECT_EQ(FASTTOKENCSVARRAY("a;\"b;c\"", "", "", false), (Items{T("a"), T("b;c")}));
}

TEST(Csv, LocatesAndReadsOneField) {
    const struct {
        std::string line;
        std::size_t n;
        bool found;
        // start is the field's offset counted from 0, its opening quote included. end is the
        // position, counted from 1, of the separator that closes the field, or 0 if the field runs
        // to the line's end. length counts the content without quotes. In a;bcd;e field 2 starts
        // at 2, its separator is the 6th byte, and its length is 3.
        std::size_t start, end, length;
        std::string content;
    } cases[] = {
        {"a;bcd;e", 2, true, 2, 6, 3, "bcd"},
        {"a;bcd", 2, true, 2, 0, 3, "bcd"},
        {"a;\"b;c\";d", 2, true, 2, 8, 3, "b;c"},
        {"a;;b", 2, true, 2, 3, 0, ""},
        {"\"ab\" \t;c", 1, true, 0, 7, 2, "ab"},
        {"a;", 2, false, 0, 0, 0, ""},
        {";;", 2, true, 1, 2, 0, ""},
        {";;", 3, false, 0, 0, 0, ""},
        {"a;b", 0, true, 0, 2, 1, "a"},
        {"a;b", 3, false, 0, 0, 0, ""},
        {"x;" + std::string(2500, 'q') + ";y", 2, true, 2, 2503, 2500, std::string(2500, 'q')},
        {"x;" + std::string(2500, 'q') + ";y", 3, true, 2503, 0, 1, "y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 20) + " #" + std::to_string(c.n));
        // Start values that no row expects, so a result left unset shows. A field that is not
        // found must set all three to 0. That includes an empty last field: a; has no field 2
        // here, though the array reader returns one.
        std::size_t start = 77, end = 77, length = 77;
        EXPECT_EQ(FASTFIELDSEPLENCSV(c.line, ";", "\"", c.n, start, end, length), c.found);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(FASTTOKENCSVCOUNT(c.line, ";", "\"", c.n), c.content);
    }
    // A separator of two bytes in UTF-8 is one character: a byte of it alone parts no field.
    const std::string bar = "\xC2\xA6", line =
                                            "P\xC2\xA0"
                                            "1" +
                                            bar + "\"a" + bar + "b\"" + bar + "x\xA6";
    // Field 2 opens at offset 6, behind four bytes of text and two of separator. Its closing
    // separator begins at offset 12, hence end 13, and the content is a, two separator bytes and
    // b, 4 in all.
    std::size_t start = 7, end = 7, length = 7;
    EXPECT_TRUE(FASTFIELDSEPLENCSV(line, bar, "\"", 2, start, end, length));
    EXPECT_EQ(start, 6u);
    EXPECT_EQ(end, 13u);
    EXPECT_EQ(length, 4u);
    // The literal is split before the 1 because \xA01 would be taken as one escape. The C2 of the
    // no-break space and the lone A6 at the end stay content.
    EXPECT_EQ(FASTTOKENCSVARRAY(line, bar, "\"", false), (Items{T("P\xC2\xA0"
                                                                  "1"),
                                                                T("a" + bar + "b"), T("x\xA6")}));
    // Tells whether the line ends inside a quoted field: the quotes are balanced here, while the
    // next line opens one and does not close it.
    EXPECT_FALSE(csvQuoteOpen(line, bar, "\""));
    EXPECT_TRUE(csvQuoteOpen("1" + bar + "\"a", bar, "\""));
    start = end = length = 7;
    // An empty line returns before the results are set, unlike a field number that is too high,
    // which zeroes them.
    EXPECT_FALSE(FASTFIELDSEPLENCSV("", ";", "\"", 1, start, end, length));
    EXPECT_EQ(start + end + length, 21u);  // untouched
    EXPECT_EQ(FASTTOKENCSVCOUNT("", ";", "\"", 1), "");
}

TEST(Csv, WritesLines) {
    // Without alwaysQuote a field is quoted if it holds the separator, a quote or a line break;
    // outer blanks alone do not call for it. A numeric field is written as empty text, so the row
    // 1.5, b becomes ;b.
    const struct {
        Items fields;
        bool alwaysQuote;
        const char* expected;
    } cases[] = {
        {{T("12.5"), T("a;b"), T("say \"hi\"")}, false, "12.5;\"a;b\";\"say \"\"hi\"\"\""},
        {{T("x"), T("y")}, true, "\"x\";\"y\""},
        {{T(""), T("y")}, true, "\"\";\"y\""},
        {{T("a\nb"), T(" c ")}, false, "\"a\nb\"; c "},  // a line break is quoted: the field reads back whole
        {{N(1.5), T("b")}, false, ";b"},
        {{}, false, ""},
        {{T("")}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FASTWRITECSVARRAY(c.fields, ";", "\"", c.alwaysQuote), c.expected);
    }
    EXPECT_EQ(FASTWRITECSVARRAY(std::vector<std::string>{"a", "b,c"}, ",", "'", false), "a,'b,c'");
}

// Whatever the writer writes, the reader gives back field for field.
TEST(Csv, WriterOutputReadsBack) {
    // With separator ; the field a";b is written as "a"";b", so a reader that took the first inner
    // quote as the closing one would split the field there. A row of one empty field has no place
    // here: unquoted it becomes an empty line, which reads back as no fields at all.
    const std::vector<std::vector<std::string>> rows = {
        {"a\";b", "x"},
        {"\"", "\"\"", "\"\";\""},
        {"", "", ""},
        {";", ";;", "a;"},
        {"\"a\"", "b\"", "\"c"},
        {" lead", "trail ", "\"quoted\" and more"},
        {std::string(10240, 'k'), std::string(5000, ';') + "\"", "end"},
        {"1,5", "-3.25", "line\nfeed"},
        {"a\"\";b", "\"\";"},
        {"\xC2", "\xA6\xC2\xA6", "\xC2\xA0"},
    };
    for (const auto& sep : {std::string(";"), std::string(","), std::string("\t"), std::string("\xC2\xA6")}) {
        for (const bool alwaysQuote : {false, true}) {
            for (const auto& row : rows) {
                const auto line = FASTWRITECSVARRAY(row, sep, "\"", alwaysQuote);
                SCOPED_TRACE(line.substr(0, 60));
                const auto back = FASTTOKENCSVARRAY(line, sep, "\"", false);
                // Fatal, since the loop below indexes back by the row's size.
                ASSERT_EQ(back.size(), row.size());
                for (std::size_t i = 0; i < row.size(); ++i) {
                    EXPECT_EQ(std::get<std::string>(back[i]), row[i]) << "field " << i + 1;
                    // This lookup counts from 1. An empty last field is not found by it, but the
                    // content is empty text either way, so the comparison holds.
                    EXPECT_EQ(FASTTOKENCSVCOUNT(line, sep, "\"", i + 1), row[i]) << "field " << i + 1;
                }
            }
        }
    }
    // A blank or tab that is the quote itself is never passed over behind a closing quote.
    for (const std::string quote : {" ", "\t"}) {
        // With a blank as quote, the first field is written as blank, a, two blanks for the inner
        // one and a closing blank. Skipping blanks behind a supposed closing quote would swallow
        // part of that.
        const std::vector<std::string> row = {"a" + quote, quote + quote, "b"};
        const auto line = FASTWRITECSVARRAY(row, ";", quote, false);
        const auto back = FASTTOKENCSVARRAY(line, ";", quote, false);
        ASSERT_EQ(back.size(), row.size()) << line;
        for (std::size_t i = 0; i < row.size(); ++i) EXPECT_EQ(std::get<std::string>(back[i]), row[i]) << line;
    }
}

}  // namespace
}  // namespace vdm
