// Every short line made of the pieces numbers are written with, through every point reader and
// setting, against a second statement of what a field means (tests/support/field_oracle.h): a
// reader gives a point exactly when each of its fields has one reading, and then that reading; a
// line it does not read it names, by its own number: every call reads exactly the next line.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>

#include "../support/field_oracle.h"
#include "../sweepsample.h"
#include "filetrans/csvreader.h"
#include "filetrans/dbasereader.h"
#include "filetrans/textcolumnreader.h"
#include "filetrans/textlinereader.h"
#include "platform/table/table.h"
#include "reader_fixture.h"

namespace vdm::filetrans {
namespace {

// The pieces: digit runs of one to four digits, the marks and signs, a quote, a word, and the
// separator (";").
const std::vector<std::string>& pieces() {
  static const std::vector<std::string> p = {"5", "12", "345", "6789",         " ",  ".",   ",",
                                             "'", "-",  "+",   "\xE2\x88\x92", "\"", "Pkt", ";"};
  return p;
}

// Every line of one to `most` of the `from` pieces.
std::vector<std::string> joinedPieces(int most, const std::vector<std::string>& from) {
  std::vector<std::string> all;
  std::vector<std::string> level = {""};
  for (int n = 1; n <= most; ++n) {
    std::vector<std::string> next;
    next.reserve(level.size() * from.size());
    for (const std::string& head : level) {
      for (const std::string& piece : from) next.push_back(head + piece);
    }
    all.insert(all.end(), next.begin(), next.end());
    level = std::move(next);
  }
  return all;
}

// Every line of one to `most` pieces, the separator left out when `withSeparator` is false.
std::vector<std::string> linesOfPieces(int most, bool withSeparator) {
  std::vector<std::string> from = pieces();
  if (!withSeparator) from.pop_back();
  return joinedPieces(most, from);
}

std::string shown(const std::string& line) {
  std::string out = "\"";
  for (const char c : line) {
    if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20) {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[static_cast<unsigned char>(c) >> 4];
      out += hex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A source in memory that a reader reads as a file.
class MemorySource {
 public:
  explicit MemorySource(std::size_t bufferBytes) : bufferBytes_(bufferBytes) {
    fd_ = ::memfd_create("lines", MFD_CLOEXEC);
    EXPECT_GE(fd_, 0);
  }
  ~MemorySource() {
    file_.close();
    if (fd_ >= 0) ::close(fd_);
  }
  // Replaces the source's bytes and reads it again from its start.
  void hold(std::string_view bytes) {
    EXPECT_EQ(::ftruncate(fd_, 0), 0);
    EXPECT_EQ(::pwrite(fd_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    if (!file_.isOpen()) {
      EXPECT_TRUE(file_.open("/proc/self/fd/" + std::to_string(fd_), bufferBytes_));
    } else {
      EXPECT_TRUE(FSEEKLARGE(file_, 0, 0).has_value());
    }
  }
  LargeFile& file() { return file_; }

 private:
  std::size_t bufferBytes_;
  int fd_ = -1;
  LargeFile file_;
};

// The error lines are checked as the readers hand them back: the sink keeps none.
class NoLines : public ErrorSink {
 public:
  void errorLine(const std::string&) override {}
};

struct Setting {
  bool decimalComma;
  int readPosition;
  bool threeD;
  bool swapped;
  std::string separator = ";";
  int widthX = 0, widthY = 0, widthH = 0;
};

std::string settingName(const Setting& s) {
  std::string name = std::string(s.decimalComma ? "decimal comma" : "decimal point") + ", read position " +
                     std::to_string(s.readPosition) + (s.threeD ? ", 3D" : ", 2D") + (s.swapped ? ", swapped" : "") +
                     ", separator " + shown(s.separator);
  if (s.widthX + s.widthY + s.widthH > 0) {
    name += ", widths " + std::to_string(s.widthX) + " " + std::to_string(s.widthY) + " " + std::to_string(s.widthH);
  }
  return name;
}

// The lines with the separator piece written as `separator`.
std::vector<std::string> withSeparator(const std::vector<std::string>& lines, const std::string& separator) {
  if (separator == ";") return lines;
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string& l : lines) {
    std::string t;
    for (const char c : l) c == ';' ? t += separator : t += c;
    out.push_back(std::move(t));
  }
  return out;
}

const Setting kSettings[] = {
    {false, 1, false, false}, {false, 2, false, true}, {false, 1, true, false}, {false, 2, true, false},
    {true, 1, false, false},  {true, 2, false, false}, {true, 1, true, true},   {true, 2, true, false},
};

class FieldOracleTest : public ReaderTest {
 protected:
  FileOptions optionsFor(const Setting& s) const {
    FileOptions o;
    o.sourceSeparator = s.separator;
    o.decimalCommaSource = s.decimalComma;
    o.readPosition = s.readPosition;
    o.threeD = s.threeD;
    o.swappedSource = s.swapped;
    o.widthX = s.widthX;
    o.widthY = s.widthY;
    o.widthH = s.widthH;
    return o;
  }
  static oracle::Settings oracleFor(const Setting& s) {
    oracle::Settings o;
    o.separator = s.separator;
    o.decimalComma = s.decimalComma;
    o.readPosition = s.readPosition;
    o.threeD = s.threeD;
    o.swapped = s.swapped;
    o.widthX = s.widthX;
    o.widthY = s.widthY;
    o.widthH = s.widthH;
    return o;
  }

  // Compares the reader's answer for `line` with the oracle's; keeps the first disagreements.
  void compare(const std::string& line, int code, const PointValues& p, const std::string& errorLine,
               const oracle::Point& expected) {
    const bool read = code == kPointRead;
    bool agree = read == expected.read;
    if (agree && read) agree = p.x == expected.x && p.y == expected.y && p.h == expected.h;
    // A line that is not read is named, unless it is empty.
    if (agree && !read && line.find_first_not_of(" \t") != std::string::npos) agree = !errorLine.empty();
    if (agree) return;
    ++disagreements_;
    if (shownLines_.size() < 12) {
      std::string text = shown(line) + ": reader ";
      text += read ? "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.h) + ")"
                   : "refused" + std::string(errorLine.empty() ? " without a word" : "");
      text += ", oracle ";
      text += expected.read ? "(" + std::to_string(expected.x) + ", " + std::to_string(expected.y) + ", " +
                                  std::to_string(expected.h) + ")"
                            : "refused";
      shownLines_.push_back(text);
    }
  }
  void report(const std::string& what) {
    std::string all;
    for (const std::string& l : shownLines_) all += "\n  " + l;
    EXPECT_EQ(disagreements_, 0) << what << all;
    disagreements_ = 0;
    shownLines_.clear();
  }

  // Reads every line with one reader, one record a line, from one source in memory.
  template <class Reader>
  void everyLineOneSource(const std::vector<std::string>& lines, const Setting& s, bool csv,
                          const std::function<oracle::Point(std::string_view, const oracle::Settings&)>& expected) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    MemorySource source(1 << 20);
    source.hold(all);
    const FileOptions o = optionsFor(s);
    RecordTexts record;
    NoLines errors;
    std::unique_ptr<PointReader> reader;
    if (csv) {
      reader = std::make_unique<CsvPointReader>(source.file(), o, texts_, record, errors, false, LineFilter());
    } else {
      reader = std::make_unique<Reader>(source.file(), o, texts_, record, errors, false, LineFilter());
    }
    const oracle::Settings os = oracleFor(s);
    PointValues p;
    std::int64_t lineEnd = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string errorLine;
      p = PointValues{};
      const int code = reader->read(p, errorLine, static_cast<long>(i + 1));
      lineEnd += static_cast<std::int64_t>(lines[i].size() + 1);
      // A record is its line: a reader that reads past it reads the next lines as parts of it.
      if (source.file().position() != lineEnd) {
        ADD_FAILURE() << shown(lines[i]) << " (line " << i + 1 << ") read as a record up to byte "
                      << source.file().position() << ", the line ends at " << lineEnd;
        return;
      }
      compare(lines[i], code, p, errorLine, expected(lines[i], os));
    }
    PointValues end;
    std::string errorLine;
    EXPECT_EQ(reader->read(end, errorLine, 0), kSourceEnd);
  }

  long disagreements_ = 0;
  std::vector<std::string> shownLines_;
};

TEST_F(FieldOracleTest, EveryShortLineIsReadAsItsOnlyReadingOrRefusedByEveryReader) {
  const std::vector<std::string> lines = test::sweepSample(linesOfPieces(5, true));
  for (const Setting& s : kSettings) {
    everyLineOneSource<TextLineSeparatorReader>(lines, s, false, oracle::separatorLine);
    report("separator, " + settingName(s));
    everyLineOneSource<TextLineColumnReader>(lines, s, false, oracle::columnLine);
    report("column, " + settingName(s));
    everyLineOneSource<CsvPointReader>(lines, s, true, oracle::csvLine);
    report("CSV, " + settingName(s));
  }
}

// Separators a user may type beside ";": the decimal mark's twin with the other mark, a bar,
// several characters. A text separator that holds the decimal mark is refused before the run; in
// CSV only one whose first character is a digit is, and a separator that is the decimal mark
// refuses each line whose values are not in double quotes.
TEST_F(FieldOracleTest, EveryShortLineUnderEverySeparatorIsReadAsItsOnlyReadingOrRefused) {
  std::vector<std::string> base = test::sweepSample(linesOfPieces(4, true));
  // Quoted values, too long for the enumeration: the one reading CSV gives them under any separator.
  for (const char* quoted : {"\"5\";\"12\"", "\"5,5\";\"12\";\"345\"", "\"5.5\";\"12,5\"", "\"5\";12",
                             "Pkt;\"5,5\";\"12.5\";\"-5\"", "\"5\";\"12\";345"}) {
    base.emplace_back(quoted);
  }
  for (const std::string separator : {".", ",", "|", "::", "; ", "0", ", "}) {
    const std::vector<std::string> lines = withSeparator(base, separator);
    for (const bool comma : {false, true}) {
      // The run refuses the settings the independent reading refuses, and no other, before a
      // line is read.
      for (const bool csv : {false, true}) {
        EXPECT_EQ(oracle::settingRefused(oracleFor(Setting{comma, 1, false, false, separator}), csv),
                  separatorRefusal(separator, comma, csv) != SeparatorRefusal::None)
            << (csv ? "CSV, separator " : "separator ") << shown(separator)
            << (comma ? ", decimal comma" : ", decimal point");
      }
      for (const Setting& s : {Setting{comma, 1, false, false, separator}, Setting{comma, 2, true, true, separator}}) {
        if (!oracle::settingRefused(oracleFor(s))) {
          everyLineOneSource<TextLineSeparatorReader>(lines, s, false, oracle::separatorLine);
          report("separator, " + settingName(s));
        }
        if (oracle::settingRefused(oracleFor(s), true)) continue;
        everyLineOneSource<CsvPointReader>(lines, s, true, oracle::csvLine);
        report("CSV, " + settingName(s));
      }
    }
  }
}

// Blanks beside the values: tabs, no-break and thin spaces, and runs of them beside the separator
// (";", the blank, the tab, and `¦`, whose first byte is the no-break space's too), a quote among
// them; the blank separator with a blank at the line's start, which no reader may read from fields
// moved one place on.
TEST_F(FieldOracleTest, EveryShortLineWithTabsAndWideBlanksIsReadAsItsOnlyReadingOrRefused) {
  const std::vector<std::string> from = {"5", "12", "-", ".", " ", "\t", "\xC2\xA0", "\xE2\x80\x89", "\"", "Pkt", ";"};
  const std::vector<std::string> base = test::sweepSample(joinedPieces(5, from));
  for (const std::string separator : {";", " ", "\t", "\xC2\xA6"}) {
    const std::vector<std::string> lines = withSeparator(base, separator);
    for (const bool threeD : {false, true}) {
      for (const int position : {1, 2}) {
        const Setting s{false, position, threeD, false, separator};
        everyLineOneSource<TextLineSeparatorReader>(lines, s, false, oracle::separatorLine);
        report("separator, " + settingName(s));
        everyLineOneSource<CsvPointReader>(lines, s, true, oracle::csvLine);
        report("CSV, " + settingName(s));
      }
    }
  }
  for (const bool threeD : {false, true}) {
    const Setting s{false, 1, threeD, false, ";", 99, 99, 99};
    everyLineOneSource<TextLineColumnReader>(base, s, false, oracle::columnLine);
    report("column, " + settingName(s));
  }
}

// Column widths count characters: a sign of three bytes or a no-break space of two is one, and
// the standard width 99 is a width like any other.
TEST_F(FieldOracleTest, EveryShortLineInColumnsOfEveryWidthIsReadAsItsOnlyReadingOrRefused) {
  std::vector<std::string> from = pieces();
  from.push_back("\xC2\xA0");
  const std::vector<std::string> lines = test::sweepSample(joinedPieces(4, from));
  const int widths[][3] = {{1, 1, 1}, {2, 3, 2}, {3, 4, 5}, {5, 2, 3}, {7, 9, 4}, {99, 99, 99}};
  for (const auto& w : widths) {
    for (const bool comma : {false, true}) {
      for (const bool threeD : {false, true}) {
        const Setting s{comma, threeD ? 2 : 1, threeD, false, ";", w[0], w[1], w[2]};
        everyLineOneSource<TextLineColumnReader>(lines, s, false, oracle::columnLine);
        report("column, " + settingName(s));
      }
    }
  }
}

// CSV lines read as notations, by the reader and by the independent reading alike, each as the
// table says: a line of blanks and tabs alone is an empty line, however many blanks it holds,
// while three blanks in quotes are a notation like any other three characters. A tab or a no-break
// space in front of the first field is the field's edge at the blank separator, and a blank, kept
// as a space, at another; the text in quotes stands as written, and no notation is read from
// inside a quoted field.
TEST_F(FieldOracleTest, CsvNotationLinesAreReadAsTheirOneReadingByReaderAndOracle) {
  struct Row {
    std::string line;
    bool threeD;
    bool read;
    std::string notation = {};
    double h = 0.0;
    std::string separator = ";";
    int readPosition = 1;
  };
  const Row rows[] = {
      {"                       ", false, false},
      {" \t ", false, false},
      {"\t\t\t", true, false},
      {"\"   \"", false, true, "   "},
      {"  x", false, true, "  x"},
      {"ab", false, false},
      {"32U 1 2", false, true, "32U 1 2"},
      {"abc;1.5", true, true, "abc", 1.5},
      // The height is read with the run's decimal mark, as in every notation reader.
      {"abc;1,5", true, false},
      {"abc;", true, false},
      {"\t32UMU1234567890", false, true, "32UMU1234567890", 0.0, " "},
      {"\t\t32UMU1234567890 12.5", true, true, "32UMU1234567890", 12.5, " "},
      {"\t\"32UMU1234567890\"", false, true, "32UMU1234567890", 0.0, " "},
      {"\xC2\xA0"
       "32UMU1234567890",
       false, true, "32UMU1234567890", 0.0, " "},
      {"\xA0"
       "32UMU1234567890",
       false, true, "32UMU1234567890", 0.0, " "},
      {"\t\"a 32UMU1234567890\"", false, false, "", 0.0, " ", 2},
      {"\t32UMU1234567890;", false, true, " 32UMU1234567890"},
      {"32UMU1234567890\t;1", true, true, "32UMU1234567890 ", 1.0},
      {"\"\t32UMU1234567890\";", false, true, "\t32UMU1234567890"},
  };
  MemorySource source(4096);
  NoLines errors;
  for (const Row& row : rows) {
    SCOPED_TRACE(shown(row.line) + (row.threeD ? ", 3D" : ", 2D") + ", separator " + shown(row.separator));
    const Setting s{false, row.readPosition, row.threeD, false, row.separator};
    const oracle::NotationPoint expected = oracle::csvNotationLine(row.line, oracleFor(s));
    EXPECT_EQ(expected.read, row.read);
    if (expected.read && row.read) {
      EXPECT_EQ(expected.notation, row.notation);
      EXPECT_EQ(expected.h, row.h);
    }
    source.hold(row.line + "\n");
    RecordTexts record;
    // The reader keeps a reference to its options: they must outlive it.
    const FileOptions options = optionsFor(s);
    CsvPointReader reader(source.file(), options, texts_, record, errors, true, LineFilter());
    PointValues p;
    std::string errorLine;
    const int code = reader.read(p, errorLine, 1);
    EXPECT_EQ(code == kPointRead, row.read) << code;
    if (code == kPointRead && row.read) {
      EXPECT_EQ(p.notation, row.notation);
      EXPECT_EQ(p.h, row.h);
    } else {
      EXPECT_FALSE(errorLine.empty());
    }
  }
}

// Character fields of a table: the whole field is the number, with either decimal mark. A table
// holds its texts in its code page, which has no minus sign U+2212: those fields are left out.
TEST_F(FieldOracleTest, EveryShortTableFieldIsReadAsItsOnlyReadingOrRefused) {
  std::vector<std::string> fields;
  for (std::string& f : linesOfPieces(4, false)) {
    if (f.find("\xE2") == std::string::npos) fields.push_back(std::move(f));
  }
  const std::string path = dir_ + "fields.dbf";
  ASSERT_TRUE(table::createTable(path, {{"X", 'C', 30, 0}, {"Y", 'C', 30, 0}}, "MAKE"));
  table::WorkArea* area = table::workArea("MAKE");
  for (const std::string& f : fields) {
    ASSERT_TRUE(area->appendBlank());
    ASSERT_TRUE(area->fieldPut(1, f));
    ASSERT_TRUE(area->fieldPut(2, std::string("1")));
  }
  ASSERT_TRUE(table::closeArea("MAKE"));
  for (const bool comma : {false, true}) {
    FileOptions o;
    o.source = SourceFormat::DBase;
    o.sourcePath = path;
    o.decimalCommaSource = comma;
    RecordTexts record;
    NoLines errors;
    std::string message;
    std::unique_ptr<DBaseReader> reader = openDBaseSource(o, texts_, record, errors, message);
    ASSERT_TRUE(reader) << message;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      PointValues p;
      std::string errorLine;
      const int code = reader->read(p, errorLine, static_cast<long>(i + 1));
      const std::optional<double> x = oracle::tableField(fields[i], comma);
      oracle::Point expected;
      if (x) expected = {true, *x, 1.0, 0.0};
      compare(fields[i], code, p, errorLine, expected);
    }
    reader.reset();
    report(comma ? "table, decimal comma" : "table, decimal point");
  }
}

}  // namespace
}  // namespace vdm::filetrans
