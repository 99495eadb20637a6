// The fields of a line that holds one point: where the read position cuts it, the text a name or a
// description takes, and both readers of one point a line by separator counting the same fields.
#include "filetrans/linefields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/reader_factory.h"
#include "reader_fixture.h"

namespace vdm::filetrans {
namespace {

// A lexer of a line's fields at `separator` (held by the caller), in code page 1252 where `eightBit`.
// The lexer keeps the separator's bytes as they are given: they must outlive it (a literal, or a
// case's own string).
TextLexer fieldLexer(std::string_view separator, bool eightBit = false) {
  LexRules rules{separator, {'.', false}, eightBit};
  rules.lineFields = true;
  return TextLexer({}, rules);
}

struct FieldCase {
  const char* what;
  std::string separator;
  std::string line;
  int n;
  std::string rest;  // the line from field n's start on
  std::string text;  // field n's text
  bool eightBit = false;
};

TEST(LineFields, StartAndTextOfEachField) {
  const std::vector<FieldCase> cases = {
      {"plain fields", ";", "a;b;c", 2, "b;c", "b"},
      {"an empty field counts", ";", "a;;c", 2, ";c", ""},
      {"blanks around a field are no text", ";", "a;  P 1  ;c", 2, "  P 1  ;c", "P 1"},
      {"fewer fields", ";", "a;b", 4, "", ""},
      {"a quoted field holds its separators", ";", "\"a;b\";P1;3546 NW12", 3, "3546 NW12", "3546 NW12"},
      {"the text between the quotes", ";", "\"M\xC3\xBCller; Hans\";P1", 1, "\"M\xC3\xBCller; Hans\";P1",
       "M\xC3\xBCller; Hans"},
      {"blanks in front of the quote and behind it", ";", "P1; \"a;b\" ;c", 3, "c", "c"},
      {"... the quoted field's text", ";", "P1; \" a;b \" ;c", 2, " \" a;b \" ;c", "a;b"},
      {"a doubled quote is one of the text", ";", "\"P\"\";1\";100;200", 2, "100;200", "100"},
      {"... and in the text one quote", ";", "\"say \"\"hi\"\"\";x", 1, "\"say \"\"hi\"\"\";x", "say \"hi\""},
      {"a quote nothing closes holds no separator", ";", "\"P;100;200", 2, "100;200", "100"},
      {"... and is no text", ";", "\"P1;x", 1, "\"P1;x", "P1"},
      {"a quote inside a field opens nothing", ";", "P\"1;2\";100", 3, "100", "100"},
      {"a quote closes only in front of a separator", ";", "\"a\" b;c\";d", 2, "d", "d"},
      {"the blank: a run of spaces and tabs parts once", " ", "P1 \t 3546 NW12", 2, "3546 NW12", "3546"},
      {"the blank: a quoted field holds its blanks", " ", "\"Pkt 12\"  3546 NW12", 2, "3546 NW12", "3546"},
      {"... its text", " ", "\"Pkt 12\"  3546 NW12", 1, "\"Pkt 12\"  3546 NW12", "Pkt 12"},
      {"the blank: a no-break space parts no field", " ",
       "P\xC2\xA0"
       "1 3546 NW12",
       2, "3546 NW12", "3546"},
      {"... nor a thin space", " ",
       "P\xE2\x80\x89"
       "1 x",
       1,
       "P\xE2\x80\x89"
       "1 x",
       "P\xE2\x80\x89"
       "1"},
      {"the blank: 1252's no-break space parts no field", " ",
       "P\xA0"
       "1 3546 NW12",
       2, "3546 NW12", "3546", true},
      {"the blank: blanks in front of the first field part none", " ", "\tP1 3546 NW12", 2, "3546 NW12", "3546"},
      {"the tab: each tab parts a field", "\t", "a\t\tb", 2, "\tb", ""},
      {"the tab: tabs in front of a quoted field", "\t", "a\t\t\"x\ty\"\tz", 3, "\"x\ty\"\tz", "x\ty"},
      {"a separator of 1252", "\xA6",
       "P\xA6\"a\xA6"
       "b\"\xA6"
       "c",
       3, "c", "c", true},
      {"a separator of two bytes", "\xC2\xA6", "P\xC2\xA6x\xC2\xA6y", 3, "y", "y"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    TextLexer lexer = fieldLexer(c.separator, c.eightBit);
    EXPECT_EQ(std::string(c.line).substr(lineFieldStart(lexer, c.line, c.n)), c.rest);
    std::string text = "room from the last line";
    lineFieldText(lexer, c.line, c.line, c.n, text);
    EXPECT_EQ(text, c.text);
  }
}

TEST(LineFields, TextIsCutFromTheLineAsWritten) {
  // The line as cut has a no-break space beside the quote made spaces; the text keeps neither.
  const std::string cut = "\"  P1\";x";
  const std::string written = "\"\xC2\xA0P1\";x";
  TextLexer lexer = fieldLexer(";");
  std::string text;
  lineFieldText(lexer, cut, written, 1, text);
  EXPECT_EQ(text, "P1");
  // One lexer, line after line: nothing of the last line stays.
  lineFieldText(lexer, "a;b", "a;b", 2, text);
  EXPECT_EQ(text, "b");
  EXPECT_EQ(lineFieldStart(lexer, "\"a;b\";c", 2), 6u);
  EXPECT_EQ(lineFieldStart(lexer, "a;b", 1), 0u);
}

struct ReaderCase {
  const char* what;
  std::string separator;
  std::string front;  // the fields in front of the point's
  int readPosition;
  int namePosition;
  std::string name;
};

class LineFieldsReaderTest : public ReaderTest {
 protected:
  // The name the reader of `kind` takes from `line`, which it reads as a point.
  std::string nameRead(test::ReaderKind kind, const ReaderCase& c, const std::string& line) {
    test::LineCaseSettings settings;
    settings.separator = c.separator;
    settings.position = c.readPosition;
    settings.namePosition = c.namePosition;
    const FileOptions o = test::optionsFor(kind, settings);
    SourceFile source;
    openSource(source, "lines.txt", line + "\n");
    RecordTexts record;
    ErrorLines sink;
    const std::unique_ptr<PointReader> reader =
        test::makeReader(kind, source.file(), source.startPosition(), o, texts_, record, sink);
    PointValues p;
    std::string error;
    EXPECT_EQ(reader->read(p, error, 1), kPointRead) << line << ": " << error;
    return record.pointName;
  }
};

// The TK25 reader one a line and the line reader by separator read their point from the same field
// and take the same name.
TEST_F(LineFieldsReaderTest, BothReadersCountTheSameFields) {
  const std::vector<ReaderCase> cases = {
      {"a quoted field in front", ";", "\"a;b\";P1;", 3, 2, "P1"},
      {"an empty field in front", ";", "P1;;", 3, 1, "P1"},
      {"a quoted name with a doubled quote", ";", "\"P\"\";1\";", 2, 1, "P\";1"},
      {"the blank: a name with a no-break space", " ",
       "Pkt\xC2\xA0"
       "12 ",
       2, 1,
       "Pkt\xC2\xA0"
       "12"},
      {"the blank: a quoted name", " ", "\"Pkt 12\"  ", 2, 1, "Pkt 12"},
      {"a quoted name holding the separator", ";", "\"Pkt; 12\";", 2, 1, "Pkt; 12"},
      {"a no-break space beside a separator of two bytes", "\xC2\xA6",
       "Pkt\xC2\xA0"
       "12\xC2\xA6",
       2, 1,
       "Pkt\xC2\xA0"
       "12"},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nameRead(test::ReaderKind::BlankLineSeparator, c, c.front + "3546 NW12"), c.name);
    EXPECT_EQ(nameRead(test::ReaderKind::ValuesLineSeparator, c, c.front + "612345.678" + c.separator + "5712345.25"),
              c.name);
  }
}

}  // namespace
}  // namespace vdm::filetrans
