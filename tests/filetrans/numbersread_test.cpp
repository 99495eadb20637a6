// Whole runs over sources whose numbers are written in unusual ways: each line is either read as
// the whole number it holds (the same point as its plain form) or refused with the line named;
// never a part of a number becomes a coordinate.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>

#include "../support/field_oracle.h"
#include "../support/reader_factory.h"
#include "engine_fixture.h"
#include "filetrans/dbasewriter.h"
#include "helpers/codepages.h"
#include "helpers/csv.h"
#include "ogrinfo_probe.h"
#include "platform/table/table.h"

namespace vdm::filetrans {
namespace {

struct NumberRow {
  const char* what;
  std::string line;
  std::string plain;  // the same point written plainly; empty: the line is refused
};

class NumbersReadTest : public EngineTest {
 protected:
  // Runs `rows` and their plain forms and compares the targets: every accepted row gives the same
  // point as its plain form, every refused row an error line that names it.
  void expectSamePoints(FileOptions o, const std::vector<NumberRow>& rows) {
    std::string source, plain;
    long accepted = 0;
    for (const NumberRow& row : rows) {
      source += row.line + "\r\n";
      if (!row.plain.empty()) {
        plain += row.plain + "\r\n";
        ++accepted;
      }
    }
    writeAll(dir_ + "plain.txt", plain);
    o.sourcePath = dir_ + "plain.txt";
    o.targetPath = dir_ + "plain.out";
    RecordingHost plainHost;
    const RunResult expected = runFile(o, texts_, folders_, plainHost);
    ASSERT_FALSE(expected.failed) << expected.message;
    ASSERT_EQ(expected.points, accepted);
    ASSERT_EQ(expected.errors, 0);

    writeAll(dir_ + "in.txt", source);
    o.sourcePath = dir_ + "in.txt";
    o.targetPath = dir_ + "in.out";
    RecordingHost host;
    const RunResult r = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(r.failed) << r.message;
    EXPECT_EQ(r.points, accepted);
    EXPECT_EQ(r.errors, long(rows.size()) - accepted);
    EXPECT_EQ(linesOf(readAll(dir_ + "in.out")), linesOf(readAll(dir_ + "plain.out")));
    const std::string protocol = this->protocol();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(rows[i].what);
      const std::string named = texts_[kTextLine] + " " + std::to_string(i + 1) + ": ";
      EXPECT_EQ(protocol.find(named) != std::string::npos, rows[i].plain.empty()) << protocol;
    }
  }
};

std::string threeDecimals(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  return std::string(buf, r.ptr);
}

// Lines written by other programs: editors, spreadsheets, code page 1252, typographic characters.
struct GrammarRow {
  const char* what;
  std::string line;
  bool plain = false;  // every reader must read it
  // Across lines the row leaves a value to no point, named at the next place: the rows behind it
  // move one place on.
  bool valueApart = false;
};

std::vector<GrammarRow> grammarRows() {
  const std::string minus = "\xE2\x88\x92";
  return {
      {"plain", "691602.325;5334778.894", true},
      {"plain, negative", "-691602.325;-5334778.894", true},
      {"U+2212 minus", minus + "691602.325;" + minus + "5334778.894", true},
      {"exponent", "6.91602325e5;5.334778894E6", true},
      {"exponent with the U+2212 minus", "6916023.25e" + minus + "1;5.334778894E6", true},
      {"name in front", "P1 600 000.000;5827473.090"},
      {"comma glued in front", ",5;5827473.090"},
      {"blank inside the second", "796987.274;5 827473.090"},
      {"blank after four digits", "796987.274;5827 473.090"},
      {"digits in front", "79 6987.274;5827473.090"},
      {"double underscore", "1__000;2"},
      {"two marks", "1 000'000;2"},
      {"two marks behind", "2;1'000 000.5"},
      {"apostrophes", "796'987.274;5'827'473.090"},
      {"U+2019 apostrophe",
       "796\xE2\x80\x99"
       "987.274;5827473.090"},
      {"U+2018 quote",
       "796\xE2\x80\x98"
       "987.274;5827473.090"},
      {"U+02BC letter apostrophe",
       "796\xCA\xBC"
       "987.274;5827473.090"},
      {"cp1252 0x91",
       "796\x91"
       "987.274;5827473.090"},
      {"cp1252 0x92",
       "796\x92"
       "987.274;5827473.090"},
      {"cp1252 0xB4",
       "796\xB4"
       "987.274;5827473.090"},
      {"middle dot",
       "796987\xC2\xB7"
       "274;5827473.090"},
      {"NUL inside", std::string("796987.274;5827\0"
                                 "473.090",
                                 22)},
      {"full-width digit",
       "796987.274;5827\xEF\xBC\x94"
       "73.090"},
      {"en dash in front",
       "\xE2\x80\x93"
       "796987.274;5827473.090"},
      {"hyphen in front",
       "\xE2\x80\x90"
       "796987.274;5827473.090"},
      {"full-width hyphen-minus in front",
       "\xEF\xBC\x8D"
       "796987.274;5827473.090"},
      {"cp1252 en dash in front",
       "\x96"
       "796987.274;5827473.090"},
      {"en dash behind",
       "796987.274;\xE2\x80\x93"
       "5827473.090"},
      {"sign parted by a blank", "- 796987.274;5827473.090"},
      {"sign parted behind", "796987.274;- 5827473.090"},
      {"letter behind", "796987.274;5827473.090x"},
      {"nan", "nan;5827473.090"},
      {"second point", "796987.2.74;5827473.090"},
      {"comma as decimal mark", "796987,274;5827473,090"},
      {"no-break space groups",
       "796\xC2\xA0"
       "987.274;5\xC2\xA0"
       "827\xC2\xA0"
       "473.090"},
      {"thin space groups",
       "796\xE2\x80\x89"
       "987.274;5827473.090"},
      // A point that may group thousands or be the decimal mark; names that end in digits; quotes.
      {"point and three digits", "796.987;5.827"},
      {"point and one digit, comma", "796987.5;5827473,5"},
      {"point groups, comma decimal", "796.987,274;5.827.473,090"},
      {"one thousand", "1.000;5827473,090"},
      {"point and four digits", "796987.2745;5827473.0905"},
      {"name ending in digits alone", "Pkt 12 345.678;5827473.090"},
      {"name ending in a digit", "P 1 345.5;5827473.090"},
      {"name with digits, number apart", "Pkt 12 3450500.5;5827473.5"},
      {"name beyond ASCII ending in digits",
       "S\xC3\xBC"
       "d 2 345.678;5827473.090"},
      {"name beyond ASCII, number apart", "\xC3\xA9\xC3\xA9 2 3450500.5;5827473.5"},
      // Across lines the quoted word is one word, the separator inside it its own: one refused point.
      {"quote opened, not closed", "\"796;987.274\";5827473.090", false, false},
      {"quotes around each value", "\"796987.5\";\"5827473.5\""},
      {"quote glued behind y", "796987.5;5827473.5\""},
  };
}

class NumberGrammarTest : public EngineTest {
 protected:
  // The reader a row goes through: a text reader of values, or none where a table's character
  // fields hold the row (a dBase source).
  using Reader = std::optional<test::ReaderKind>;
  static constexpr std::nullopt_t kTable = std::nullopt;

  // The line as the reader's source holds it: the column reader's values stand in columns.
  static std::string asSource(const std::string& line, Reader reader) {
    if (reader != test::ReaderKind::ValuesLineColumn) return line;
    std::string out = line;
    for (char& c : out) {
      if (c == ';') c = ' ';
    }
    return out;
  }

  // What the line means to the reader, by the independent statement of a field's meaning. Values
  // across lines, one point a line here, mean what a line of separator text means, each no-break,
  // thin or narrow no-break space a tab: across lines such a space parts words and groups no digits.
  static oracle::Point expected(const std::string& line, Reader reader, bool comma) {
    oracle::Settings s;
    s.decimalComma = comma;
    if (!reader) {
      // The fields as the table holds them, in its code page, joined by a tab.
      const std::size_t at = line.find('\t');
      const std::optional<double> x = oracle::tableField(line.substr(0, at), comma);
      const std::optional<double> y = oracle::tableField(line.substr(at + 1), comma);
      if (!x || !y) return {};
      return {true, *x, *y, 0.0};
    }
    switch (*reader) {
      case test::ReaderKind::ValuesLineSeparator:
        return oracle::separatorLine(line, s);
      case test::ReaderKind::ValuesLineColumn:
        return oracle::columnLine(asSource(line, reader), s);
      case test::ReaderKind::ValuesCsv:
        return oracle::csvLine(line, s);
      case test::ReaderKind::ValuesAcrossSeparator: {
        std::string blanked;
        for (std::size_t k = 0; k < line.size(); ++k) {
          const std::string_view rest = std::string_view(line).substr(k);
          if (rest.starts_with("\xC2\xA0") || rest.starts_with("\xE2\x80\x89") || rest.starts_with("\xE2\x80\xAF")) {
            blanked += '\t';
            k += rest[0] == '\xC2' ? 1 : 2;
          } else {
            blanked += line[k];
          }
        }
        return oracle::separatorLine(blanked, s);
      }
      default:
        return {};
    }
  }

  // Every row is either read as its only reading or refused with its line named, with the decimal
  // point and with the decimal comma.
  void expectOnlyReadingOrRefusal(Reader reader) {
    for (const bool comma : {false, true}) {
      SCOPED_TRACE(comma ? "decimal comma" : "decimal point");
      ProtocolFile::forgetOpenedBefore();
      std::filesystem::remove(folders_.protocol + kProtocolFileName);
      const std::vector<GrammarRow> rows = grammarRows();
      // A source is one code page: across lines, where the whole source is cut by it, a row of code
      // page 1252 stands as its characters in UTF-8, beside the others.
      const auto inOneCodePage = [&](const std::string& line) {
        const bool eightBit = ISSTRUTF8(line) == kTextNone &&
                              std::any_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; });
        return reader == test::ReaderKind::ValuesAcrossSeparator && eightBit ? CONVANSI2UTF8(line) : line;
      };
      std::vector<std::string> stored;
      FileOptions o = textRun(dir_ + (reader == kTable                        ? "in.dbf"
                                      : reader == test::ReaderKind::ValuesCsv ? "in.csv"
                                                                              : "in.txt"),
                              dir_ + "out.txt");
      if (reader == kTable) {
        std::filesystem::remove(o.sourcePath);
        ASSERT_TRUE(table::createTable(o.sourcePath, {{"X", 'C', 40, 0}, {"Y", 'C', 40, 0}}, "MAKE"));
        table::WorkArea* area = table::workArea("MAKE");
        for (const GrammarRow& row : rows) {
          const std::size_t at = row.line.find(';');
          ASSERT_TRUE(area->appendBlank());
          ASSERT_TRUE(area->fieldPut(1, row.line.substr(0, at)));
          ASSERT_TRUE(area->fieldPut(2, at == std::string::npos ? std::string() : row.line.substr(at + 1)));
        }
        ASSERT_TRUE(table::closeArea("MAKE"));
        ASSERT_TRUE(table::DBUSEUNIVERSAL(o.sourcePath, "LOOK", true, true));
        table::WorkArea* look = table::workArea("LOOK");
        for (look->goTop(); !look->eof(); look->skip())
          stored.push_back(look->fieldText(1) + "\t" + look->fieldText(2));
        ASSERT_TRUE(table::closeArea("LOOK"));
        o.source = SourceFormat::DBase;
      } else {
        std::string source;
        for (const GrammarRow& row : rows) source += asSource(inOneCodePage(row.line), reader) + "\r\n";
        writeAll(o.sourcePath, source);
      }
      o.sourceSelection = o.targetSelection;
      o.decimalCommaSource = comma;
      if (reader) o = test::optionsFor(*reader, o);
      RecordingHost host;
      const RunResult r = runFile(o, texts_, folders_, host);
      ASSERT_FALSE(r.failed) << r.message;
      const std::vector<std::string> out = linesOf(readAll(o.targetPath));
      const std::string protocol = this->protocol();
      std::size_t written = 0;
      std::size_t place = 0;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        ++place;
        SCOPED_TRACE(rows[i].what);
        const oracle::Point p = expected(reader == kTable ? stored.at(i) : inOneCodePage(rows[i].line), reader, comma);
        // Values across lines name the point, here the one of each line.
        const int name = reader == test::ReaderKind::ValuesAcrossSeparator ? kTextPoint : kTextLine;
        const bool named = protocol.find(texts_[name] + " " + std::to_string(place) + ": ") != std::string::npos;
        if (reader == test::ReaderKind::ValuesAcrossSeparator && rows[i].valueApart) ++place;
        // A table holds its code page's characters only: U+2212 is not among them.
        EXPECT_FALSE(rows[i].plain && !p.read && reader != kTable);
        EXPECT_EQ(named, !p.read) << protocol;
        if (named || !p.read) continue;
        ASSERT_LT(written, out.size());
        EXPECT_EQ(out[written++], threeDecimals(p.x) + ";" + threeDecimals(p.y));
      }
      EXPECT_EQ(written, out.size());
      EXPECT_EQ(r.points, long(written));
      EXPECT_EQ(r.errors, long(place - written));
    }
  }
};

TEST_F(NumberGrammarTest, SeparatorTextReadsTheOnlyReadingOrRefuses) {
  expectOnlyReadingOrRefusal(test::ReaderKind::ValuesLineSeparator);
}
TEST_F(NumberGrammarTest, ColumnTextReadsTheOnlyReadingOrRefuses) {
  expectOnlyReadingOrRefusal(test::ReaderKind::ValuesLineColumn);
}
TEST_F(NumberGrammarTest, CsvReadsTheOnlyReadingOrRefuses) { expectOnlyReadingOrRefusal(test::ReaderKind::ValuesCsv); }
TEST_F(NumberGrammarTest, ValuesAcrossLinesReadTheOnlyReadingOrRefuse) {
  expectOnlyReadingOrRefusal(test::ReaderKind::ValuesAcrossSeparator);
}
TEST_F(NumberGrammarTest, TableCharacterFieldsReadTheOnlyReadingOrRefuse) { expectOnlyReadingOrRefusal(kTable); }

// Values across lines found by their digits: a refused value takes the rest of its point with it,
// so that the values behind it stay with their own points.
TEST_F(NumberGrammarTest, ValuesAcrossLinesNeverPairValuesOfDifferentPoints) {
  struct Case {
    const char* what;
    std::string source;
    std::vector<std::string> written;
    std::vector<int> named;  // the points named in the protocol
  };
  const std::string minus = "\xE2\x88\x92";
  const Case cases[] = {
      {"nan in front",
       "nan 5827473.090\r\n691602.325 5334778.894\r\n565833.193 5934036.377\r\n",
       {"691602.325;5334778.894", "565833.193;5934036.377"},
       {1}},
      {"name in front", "P1 796987.274 5827473.090\r\n", {"796987.274;5827473.090"}, {}},
      {"letter behind", "796987.274 5827473.090x\r\n691602.325 5334778.894\r\n", {"691602.325;5334778.894"}, {1}},
      {"sign parted from its digits",
       "796987.274 - 5827473.090\r\n691602.325 5334778.894\r\n",
       {"691602.325;5334778.894"},
       {1}},
      {"dash in front",
       "\xE2\x80\x93"
       "796987.274 5827473.090\r\n691602.325 5334778.894\r\n",
       {"691602.325;5334778.894"},
       {1}},
      {"U+2212 minus", minus + "796987.274 5827473.090\r\n", {"-796987.274;5827473.090"}, {}},
      {"point across lines", "796987.274\r\n5827473.090\r\n", {"796987.274;5827473.090"}, {}},
      {"value alone at the end", "796987.274 5827473.090\r\n691602.325\r\n", {"796987.274;5827473.090"}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeAll(dir_ + "in.txt", c.source);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
    o.sourceSelection = o.targetSelection;
    o.acrossLines = true;
    o.bySeparator = false;
    RecordingHost host;
    ProtocolFile::forgetOpenedBefore();
    std::filesystem::remove(folders_.protocol + kProtocolFileName);
    const RunResult r = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(r.failed) << r.message;
    EXPECT_EQ(linesOf(readAll(o.targetPath)), c.written);
    EXPECT_EQ(r.errors, long(c.named.size()));
    const std::string protocol = this->protocol();
    for (const int point : c.named) {
      EXPECT_NE(protocol.find(texts_[kTextPoint] + " " + std::to_string(point) + ": "), std::string::npos) << protocol;
    }
  }
}

TEST_F(NumbersReadTest, DigitGroupsAreReadWholeOrRefused) {
  const std::string minus = "\xE2\x88\x92";
  const std::string thin = "\xE2\x80\x89";
  const std::string noBreak = "\xC2\xA0";
  expectSamePoints(
      textRun("", ""),
      {
          {"apostrophes", "3'450'000.000;5'450'000.000", "3450000.000;5450000.000"},
          {"blanks", "3 450 000.125;5 450 000.5", "3450000.125;5450000.5"},
          {"underscores", "3_450_100;5_450_200", "3450100;5450200"},
          {"thin spaces", "3" + thin + "450" + thin + "300;5" + thin + "450" + thin + "300", "3450300;5450300"},
          {"no-break spaces", "3" + noBreak + "450" + noBreak + "400;5450400", "3450400;5450400"},
          {"text in front stays text", "P1 3450500.0;5450500.0", "3450500.0;5450500.0"},
          {"groups behind a text in front", "P1 3'450'600;5450600", "3450600;5450600"},
          {"minus sign U+2212", "3450700;" + minus + "5450700", "3450700;-5450700"},
          {"groups of two", "3'45'0000;5450000", ""},
          {"four digits in a group", "3'4500'000;5450000", ""},
          {"group of two in the second value", "3450000;5'45'0000", ""},
          {"mixed marks", "3_450'000;5450000", ""},
          {"mark behind four digits", "3450'000;5450000", ""},
          {"two signs in front", "--3450000;5450000", ""},
          {"two signs behind", "3450000;--5450000", ""},
          {"grouped value glued to a word", "P1'450'000;5450000", ""},
      });
  // Signed values: geographic degrees into geographic degrees.
  FileOptions degrees = textRun("", "");
  degrees.sourceSelection = degrees.targetSelection = {6, 10, 1000, 0, false, false};
  expectSamePoints(degrees, {
                                {"minus sign U+2212 in front", minus + "5.5;40.25", "-5.5;40.25"},
                                {"minus sign U+2212 behind", "5.5;" + minus + "40.25", "5.5;-40.25"},
                                {"minus sign U+2212 before a sign", minus + "-5.5;40.25", ""},
                                {"plus before minus", "+-5.5;40.25", ""},
                            });
}

TEST_F(NumbersReadTest, ColumnValuesMissingFromTheirColumnAreRefused) {
  FileOptions o = textRun("", "");
  o.bySeparator = false;
  o.readPosition = 5;
  expectSamePoints(
      o, {
             {"values in their columns", "P1  3450000.000 5450000.000 Berlin", "P1  3450000.000 5450000.000 Berlin"},
             {"semicolon between the values", "P2  3450100.000;5450100.000", "P2  3450100.000 5450100.000"},
             {"empty easting", "P3              5450000.000 Potsdam 7", ""},
             {"nan easting", "P4  nan         5450000.000 7", ""},
             {"nan northing", "P5  3450000.000 nan         7", ""},
             {"word between the values", "P6  3450000.000 x 5450000.000", ""},
             {"control character in the line", "P7  3450000.000 5450000.000\x01", ""},
         });
  o.readPosition = 1;
  expectSamePoints(o, {
                          {"name apart from the values", "PA 3450200.000 5450200.000", "PA 3450200.000 5450200.000"},
                          {"digits of a name", "P2              5450000.000 Potsdam 7", ""},
                      });
}

TEST_F(NumbersReadTest, RandomBytesInColumnsGiveNoPoint) {
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(1 << 20, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(random));
  writeAll(dir_ + "random.txt", bytes);
  FileOptions o = textRun(dir_ + "random.txt", dir_ + "random.out");
  o.bySeparator = false;
  RecordingHost host;
  const RunResult r = runFile(o, texts_, folders_, host);
  EXPECT_EQ(r.points, 0) << r.message;
}

class CsvNumbersTest : public EngineTest {
 protected:
  FileOptions csvRun(const std::string& separator) const {
    FileOptions o = textRun(dir_ + "in.csv", dir_ + "out.csv");
    o.source = SourceFormat::Csv;
    o.target = TargetFormat::Csv;
    o.sourceSeparator = separator;
    o.targetSeparator = separator;
    o.readPosition = 2;
    o.fieldTakeOver = true;
    return o;
  }
  bool protocolNames(long line, int text) const {
    return protocol().find(texts_[kTextLine] + " " + std::to_string(line) + ": " + texts_[text]) != std::string::npos;
  }
};

TEST_F(CsvNumbersTest, DecimalCommaWithCommaSeparatorNeedsQuotes) {
  writeAll(dir_ + "in.csv",
           "1,3450000,274,5450000,090,A\r\n"
           "2,\"3450000,274\",\"5450000,090\",B\r\n"
           "3,3450000,5450000,C\r\n");
  FileOptions o = csvRun(",");
  o.decimalCommaSource = true;
  RecordingHost host;
  const RunResult r = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(r.points, 1);
  EXPECT_EQ(r.errors, 2);
  EXPECT_TRUE(protocolNames(1, kTextCommaNeedsQuotes)) << protocol();
  EXPECT_TRUE(protocolNames(3, kTextCommaNeedsQuotes)) << protocol();

  // The quoted line gives the point its plain form gives.
  writeAll(dir_ + "plain.csv", "2;3450000.274;5450000.090;B\r\n");
  FileOptions plain = csvRun(";");
  plain.sourcePath = dir_ + "plain.csv";
  plain.targetPath = dir_ + "plain.out";
  plain.targetSeparator = ",";
  RecordingHost plainHost;
  ASSERT_EQ(runFile(plain, texts_, folders_, plainHost).points, 1);
  const std::vector<std::string> out = linesOf(readAll(dir_ + "out.csv"));
  ASSERT_EQ(out.size(), 3u);  // the refused lines are copied
  EXPECT_EQ(out[1], linesOf(readAll(dir_ + "plain.out")).at(0));
}

// A record is a line: a quoted field never goes on in the next line. The line that opens the
// quote is refused by its own number, and every line behind it is read on its own.
TEST_F(CsvNumbersTest, AQuotedFieldNeverSpansLines) {
  writeAll(dir_ + "in.csv",
           "P1;3450000;5450000;\"two\r\nlines\"\r\n"
           "P2;3450100;5450100;\"three\nshort\nlines\"\r\n"
           "P3;x;5450000;bad\r\n"
           "P4;3450200;5450200;plain\r"
           "P5;3450300;5450300;\"\"\"closed\"\"\"\r\n");
  FileOptions o = csvRun(";");
  RecordingHost host;
  const RunResult r = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(r.points, 2);
  EXPECT_EQ(r.errors, 6);
  // An open quote, lines without the fields of a point, a field that is no number.
  const std::pair<long, int> said[] = {{1, kTextQuoteOpen},  {2, kTextNotANumber}, {3, kTextQuoteOpen},
                                       {4, kTextNotANumber}, {5, kTextNotANumber}, {6, kTextNotANumber}};
  for (const auto& [line, text] : said) EXPECT_TRUE(protocolNames(line, text)) << line << protocol();

  // The refused lines are copied as they stand, one target line each.
  const std::vector<std::string> out = linesOf(readAll(dir_ + "out.csv"));
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[0], "P1;3450000;5450000;\"two");
  EXPECT_EQ(out[4], "lines\"");
}

// A quote that no line closes is no field over lines: its first line is refused by name and the
// lines behind it are records of their own.
TEST_F(CsvNumbersTest, AQuoteLeftOpenRefusesOnlyItsLine) {
  for (const std::string open : {"\"Muenchen", "\"y\"\""}) {
    SCOPED_TRACE(open);
    writeAll(dir_ + "in.csv", "M;691602.325;5334778.894;" + open +
                                  "\r\n"
                                  "H;565833.193;5934036.377;Hamburg\r\n"
                                  "K;356000.000;5645000.000;Koeln\r\n");
    FileOptions o = csvRun(";");
    o.sourceSelection = o.targetSelection;
    o.fieldTakeOver = false;
    RecordingHost host;
    ProtocolFile::forgetOpenedBefore();
    std::filesystem::remove(folders_.protocol + kProtocolFileName);
    const RunResult r = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(r.failed) << r.message;
    EXPECT_EQ(r.points, 2);
    EXPECT_EQ(r.errors, 1);
    EXPECT_TRUE(protocolNames(1, kTextQuoteOpen)) << protocol();
    const std::vector<std::string> out = linesOf(readAll(o.targetPath));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NE(out[0].find("565833.193"), std::string::npos) << out[0];
    EXPECT_NE(out[1].find("356000.000"), std::string::npos) << out[1];
  }
}

TEST_F(NumbersReadTest, ARunWithoutAnyPointIsNoSuccess) {
  writeAll(dir_ + "in.txt", "3450000;5450000\r\n");
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  o.valueWindow = true;
  o.xMax = "1000";
  RecordingHost host;
  const RunResult r = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(r.points, 0);
  EXPECT_EQ(r.errors, 0);
  EXPECT_TRUE(host.successes.empty());
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], "0 " + texts_[kTextPointsTransformed]);
}

// Web Mercator eastings beyond 10,000 km keep every decimal asked for, in every target.
TEST_F(NumbersReadTest, LargeValuesKeepTheirDecimals) {
  writeAll(dir_ + "in.txt", "151.2;60\r\n-179.9;-60\r\n");
  const double eastings[] = {6378137.0 * 151.2 * std::numbers::pi / 180.0,
                             6378137.0 * -179.9 * std::numbers::pi / 180.0};
  struct Case {
    const char* what;
    TargetFormat target;
    bool separator;
    int decimals;
    std::string separatorText;
  };
  const Case cases[] = {
      {"text by separator, 3 decimals", TargetFormat::Text, true, 3, ";"},
      {"text by separator, 9 decimals", TargetFormat::Text, true, 9, ";"},
      {"text in columns, 3 decimals", TargetFormat::Text, false, 3, " "},
      {"CSV, 3 decimals", TargetFormat::Csv, true, 3, ";"},
      {"CSV, 9 decimals", TargetFormat::Csv, true, 9, ";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + (c.target == TargetFormat::Csv ? "out.csv" : "out.txt"));
    o.target = c.target;
    o.targetBySeparator = c.separator;
    o.sourceSelection = {6, 10, 1000, 0, false, false};
    o.targetSelection = {952, 10, 1, 0, false, false};
    o.decimalsAuto = false;
    o.decimals = c.decimals;
    o.ownDecimalsXZ = o.ownDecimalsYZ = 9;
    RecordingHost host;
    const RunResult r = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(r.failed) << r.message;
    ASSERT_EQ(r.points, 2);
    const std::vector<std::string> lines = linesOf(readAll(o.targetPath));
    ASSERT_EQ(lines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      std::string easting =
          lines[i].substr(0, lines[i].find_first_of(c.separatorText, lines[i].find_first_not_of(' ')));
      easting.erase(0, easting.find_first_not_of(' '));
      SCOPED_TRACE(easting);
      EXPECT_EQ(easting.size() - easting.find('.') - 1, std::size_t(c.decimals));
      EXPECT_NEAR(std::stod(easting), eastings[i], 0.5 * std::pow(10.0, -c.decimals) + 1e-7);
    }
    if (c.target == TargetFormat::Csv) {
      const ProbeResult probe = ogrinfo({"-ro", "-al", "-oo", "HEADERS=NO", o.targetPath});
      ASSERT_EQ(probe.exitCode, 0) << probe.output;
      EXPECT_NE(probe.output.find(c.decimals == 3 ? "= -20026376.394" : "= -20026376.3937"), std::string::npos)
          << probe.output;
    }
  }

  // A dBase field holds the values at the run's decimals: the 3 asked for, and with automatic
  // decimals the system's own 9, in a wider field.
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "automatic" : "3 decimals");
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.dbf");
    o.target = TargetFormat::DBase;
    o.sourceSelection = {6, 10, 1000, 0, false, false};
    o.targetSelection = {952, 10, 1, 0, false, false};
    o.ownDecimalsXZ = o.ownDecimalsYZ = 9;
    o.decimalsAuto = automatic;
    RecordingHost host;
    const RunResult r = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(r.failed) << r.message;
    const ProbeResult probe = ogrinfo({"-ro", "-al", dir_ + "out.dbf"});
    ASSERT_EQ(probe.exitCode, 0) << probe.output;
    EXPECT_NE(probe.output.find(automatic ? "= -20026376.3937099" : "= -20026376.394\n"), std::string::npos)
        << probe.output;
  }
}

}  // namespace
}  // namespace vdm::filetrans
