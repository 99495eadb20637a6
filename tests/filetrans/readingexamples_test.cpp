// The reading examples the README and the help page on source settings give, kept as a data file
// (tests/fixtures/filetrans/reading_examples.txt, its format described in its head): each example
// the bytes of a source, the settings it is read with and what comes out, the written points as a
// text target writes them and the protocol lines in English, in the order the run gives them.
// Each example also names the text it stands for, which must still stand in the README or the
// help page: an example there changes only with its entry here. The examples read otherwise
// today stand in reading_examples_open.txt, each of which must still fail; one that passes is
// to be moved to the first file.
#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filetrans/textwriter.h"
#include "helpers/fieldseparator.h"
#include "reader_fixture.h"
#include "../support/reader_factory.h"

namespace vdm::filetrans {
namespace readingexamples {

using test::ReaderKind;

// One way of reading an example: the reader and the settings a user picks.
struct Reading {
  long line = 0;  // its line in the data file
  std::string text;
  ReaderKind kind = ReaderKind::ValuesLineSeparator;
  FileOptions options;
};

struct Example {
  long line = 0;      // the line of its "example" entry
  std::string where;  // "README" or "help"
  std::string quoted;
  std::vector<Reading> readings;
  std::string source;
  std::vector<std::string> out;
  bool nothing = false;
};

struct Parsed {
  std::vector<Example> examples;
  std::vector<std::string> faults;  // "line N: what is wrong"
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendUtf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The bytes an escaped text stands for: \n LF, \r CR, \t tab, \s a space, \\ a backslash, \xHH a
// byte, \u{HHHH} a character in UTF-8. False, with `fault` set, for an escape it does not know.
bool unescaped(std::string_view text, std::string& out, std::string& fault) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) {
      fault = "a backslash at the end";
      return false;
    }
    const char c = text[i];
    if (c == 'n') {
      out += '\n';
    } else if (c == 'r') {
      out += '\r';
    } else if (c == 't') {
      out += '\t';
    } else if (c == 's') {
      out += ' ';
    } else if (c == '\\') {
      out += '\\';
    } else if (c == 'x' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else if (c == 'u' && i + 1 < text.size() && text[i + 1] == '{') {
      const std::size_t close = text.find('}', i);
      unsigned long code = 0;
      const char* first = text.data() + i + 2;
      const char* last = close == std::string_view::npos ? first : text.data() + close;
      const auto [end, ec] = std::from_chars(first, last, code, 16);
      if (close == std::string_view::npos || ec != std::errc() || end != last || code > 0x10FFFF) {
        fault = "a \\u{...} that names no character";
        return false;
      }
      appendUtf8(out, code);
      i = close;
    } else {
      fault = std::string("an unknown escape \\") + c;
      return false;
    }
  }
  return true;
}

// The separator a setting names: B a blank, T a tab, else the character (escapes allowed).
bool separatorOf(std::string_view value, std::string& out, std::string& fault) {
  if (value == "B") {
    out = " ";
    return true;
  }
  if (value == "T") {
    out = "\t";
    return true;
  }
  return unescaped(value, out, fault) && !out.empty();
}

bool numberOf(std::string_view text, int& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

struct KindName {
  const char* name;
  ReaderKind kind;
};
const KindName kKinds[] = {
    {"values-lines", ReaderKind::ValuesLineSeparator},
    {"values-columns", ReaderKind::ValuesLineColumn},
    {"values-csv", ReaderKind::ValuesCsv},
    {"values-across", ReaderKind::ValuesAcrossSeparator},
    {"values-across-width", ReaderKind::ValuesAcrossWidth},
    {"mgrs-lines", ReaderKind::NotationLineSeparator},
    {"mgrs-columns", ReaderKind::NotationLineColumn},
    {"mgrs-csv", ReaderKind::NotationCsv},
    {"mgrs-across", ReaderKind::NotationAcrossSeparator},
    {"mgrs-across-width", ReaderKind::NotationAcrossWidth},
    {"tk25-lines", ReaderKind::BlankLineSeparator},
    {"tk25-lines-blank", ReaderKind::BlankLineBlank},
    {"tk25-across", ReaderKind::BlankAcrossSeparator},
    {"tk25-across-blank", ReaderKind::BlankAcrossBlank},
};

// The settings of a "read" entry: the reader kind first, then settings in any order.
bool readingOf(std::string_view text, Reading& r, std::string& fault) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (words.empty()) {
    fault = "a read entry without a reader";
    return false;
  }
  const auto known =
      std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindName& k) { return words[0] == k.name; });
  if (known == std::end(kKinds)) {
    fault = "an unknown reader \"" + std::string(words[0]) + "\"";
    return false;
  }
  r.kind = known->kind;
  FileOptions& o = r.options;
  o.readPosition = 1;
  bool copy = false;
  for (std::size_t k = 1; k < words.size(); ++k) {
    const std::string_view w = words[k];
    const std::size_t eq = w.find('=');
    const std::string_view key = w.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : w.substr(eq + 1);
    bool ok = true;
    if (key == "sep") {
      ok = separatorOf(value, o.sourceSeparator, fault);
    } else if (key == "target-sep") {
      ok = separatorOf(value, o.targetSeparator, fault);
    } else if (key == "position") {
      ok = numberOf(value, o.readPosition);
    } else if (key == "widths") {
      int* widths[] = {&o.widthX, &o.widthY, &o.widthH};
      std::size_t n = 0;
      for (std::size_t at = 0; ok && at <= value.size(); ++n) {
        const std::size_t end = std::min(value.find(',', at), value.size());
        ok = n < 3 && numberOf(value.substr(at, end - at), *widths[n]);
        at = end + 1;
      }
    } else if (w == "3D") {
      o.threeD = true;
    } else if (w == "comma") {
      o.decimalCommaSource = true;
    } else if (w == "swapped") {
      o.swappedSource = true;
    } else if (w == "cp1252") {
      o.eightBitSource = true;
    } else if (w == "leading-blanks") {
      o.leadingBlanksInField = true;
    } else if (w == "copy") {
      copy = true;
    } else {
      ok = false;
    }
    if (!ok) {
      if (fault.empty()) fault = "a setting it does not know or cannot read: \"" + std::string(w) + "\"";
      return false;
    }
  }
  // The run holds the separator as the source's code page does once it has found the code page.
  if (o.eightBitSource) o.sourceSeparator = separatorInAnsi(o.sourceSeparator);
  o = test::optionsFor(r.kind, o);
  (test::csv(r.kind) ? o.fieldTakeOver : o.textTakeOver) = copy;
  o.notationTarget = o.notationSource;
  o.decimals = 3;
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

Parsed parsed(const std::string& bytes) {
  Parsed p;
  long number = 0;
  Example* open = nullptr;
  const auto fault = [&](const std::string& what) {
    p.faults.push_back("line " + std::to_string(number) + ": " + what);
  };
  for (const std::string& raw : ::vdm::test::linesOf(bytes)) {
    ++number;
    const std::string_view line = trimmed(raw);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t gap = std::min(line.find(' '), line.size());
    const std::string_view word = line.substr(0, gap);
    const std::string_view rest = trimmed(line.substr(gap));
    std::string text, why;
    if (word == "example") {
      p.examples.emplace_back();
      open = &p.examples.back();
      open->line = number;
      const std::size_t second = std::min(rest.find(' '), rest.size());
      open->where = std::string(rest.substr(0, second));
      open->quoted = std::string(trimmed(rest.substr(second)));
      if ((open->where != "README" && open->where != "help") || open->quoted.empty()) {
        fault("an example names README or help and the text it stands for");
      }
    } else if (open == nullptr) {
      fault("an entry in front of the first example");
    } else if (word == "read") {
      Reading r;
      r.line = number;
      r.text = std::string(rest);
      if (readingOf(rest, r, why)) {
        open->readings.push_back(std::move(r));
      } else {
        fault(why);
      }
    } else if (word == "in") {
      if (unescaped(rest, text, why)) {
        open->source += text;
      } else {
        fault(why);
      }
    } else if (word == "out") {
      if (unescaped(rest, text, why)) {
        open->out.push_back(text);
      } else {
        fault(why);
      }
    } else if (word == "nothing") {
      open->nothing = true;
    } else {
      fault("an unknown entry \"" + std::string(word) + "\"");
    }
  }
  for (const Example& e : p.examples) {
    const std::string at = "the example of line " + std::to_string(e.line) + " ";
    if (e.readings.empty()) p.faults.push_back(at + "has no read entry");
    if (e.source.empty()) p.faults.push_back(at + "has no in entry");
    if (e.out.empty() == !e.nothing) p.faults.push_back(at + "needs either out entries or \"nothing\"");
  }
  return p;
}

// `text` with every run of blanks, tabs and line ends made one blank.
std::string collapsed(std::string_view text) {
  std::string out;
  bool blank = true;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!blank) out += ' ';
      blank = true;
    } else {
      out += c;
      blank = false;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A help page's text as a reader sees it: its tags dropped, its entities as characters.
std::string pageText(std::string html) {
  std::string out;
  bool inTag = false;
  for (const char c : html) {
    if (c == '<') inTag = true;
    if (!inTag) out += c;
    if (c == '>') inTag = false;
  }
  const std::pair<const char*, const char*> entities[] = {{"&nbsp;", " "}, {"&minus;", "\u2212"}, {"&lt;", "<"},
                                                          {"&gt;", ">"},   {"&quot;", "\""},      {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (std::size_t at = out.find(entity); at != std::string::npos; at = out.find(entity, at + 1)) {
      out.replace(at, std::string_view(entity).size(), character);
    }
  }
  return out;
}

// Whether a line of what came out is the one expected: in full, or where the expected ends in
// "…" (the README quotes the reason's beginning) as far as it goes.
bool sameLine(const std::string& expected, const std::string& got) {
  static const std::string kEllipsis = "\u2026";
  if (expected.ends_with(kEllipsis)) {
    const std::string_view head = trimmed(std::string_view(expected).substr(0, expected.size() - kEllipsis.size()));
    return std::string_view(got).starts_with(head);
  }
  return got == expected;
}

// `text` on one line, its line ends, tabs and bytes beyond ASCII escaped as the data file writes them.
std::string shown(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (b < 0x20) {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

class ReadingExamplesTest : public ReaderTest {
 protected:
  // What the run makes of `source` read as `r`: each point as a text target writes it, each
  // refused record as its protocol line, in the order they come.
  std::vector<std::string> outcome(const Reading& r, const std::string& source) {
    const std::string path = dir_ + "example.txt";
    writeAll(path, source);
    LargeFile file;
    if (!file.open(path, 4096)) return {"(the source could not be opened)"};
    RecordTexts record;
    ErrorLines sink;
    std::string ledgerFault;  // the word ledger is judged elsewhere
    test::ChosenReader reader(r.kind, file, 0, r.options, texts_, record, sink, TextStream::kReadBytes, {},
                              &ledgerFault);
    TargetFile target;
    TextTargetWriter writer(target, r.options, record);
    std::vector<std::string> out;
    for (long call = 1; call <= static_cast<long>(source.size()) + 2; ++call) {
      PointValues p;
      std::string error;
      const std::size_t said = sink.lines.size();
      const int code = reader.read(p, error, call);
      for (std::size_t k = said; k < sink.lines.size(); ++k) out.push_back(sink.lines[k]);
      if (code == kSourceEnd) {
        if (!reader.readFailure().empty()) out.push_back("(read failure: " + reader.readFailure() + ")");
        return out;
      }
      if (code == kPointRead) out.push_back(writer.pointLine(p, p));
    }
    out.push_back("(the reader did not come to the source's end)");
    return out;
  }

  // Empty where `e` is read as it says with each of its readings, else what was read otherwise.
  std::string failureOf(const Example& e) {
    std::string failed;
    for (const Reading& r : e.readings) {
      const std::vector<std::string> got = outcome(r, e.source);
      bool same = got.size() == e.out.size();
      for (std::size_t k = 0; same && k < got.size(); ++k) same = sameLine(e.out[k], got[k]);
      if (same) continue;
      failed += "\n  line " + std::to_string(e.line) + " (\"" + e.quoted + "\"), read at line " +
                std::to_string(r.line) + " as \"" + r.text + "\", source \"" + shown(e.source) + "\" gives:";
      for (const std::string& line : got) failed += "\n      " + shown(line);
      if (got.empty()) failed += " nothing";
    }
    return failed;
  }

  // Faults of the examples' references: each example's quoted text must stand in the text it names.
  static std::string referenceFaults(const std::vector<Example>& examples, const std::string& file) {
    static const std::string readme = collapsed(test::readAll(std::string(VELDOMAR_DATA_DIR) + "/../README.md"));
    static const std::string help =
        collapsed(pageText(test::readAll(std::string(VELDOMAR_DATA_DIR) + "/help/eng/a_Eingabe.html")));
    std::string faults;
    for (const Example& e : examples) {
      const std::string& text = e.where == "README" ? readme : help;
      if (text.find(collapsed(e.quoted)) == std::string::npos) {
        faults += "\n  " + file + " line " + std::to_string(e.line) + ": \"" + e.quoted + "\" no longer stands in " +
                  (e.where == "README" ? "README.md" : "data/help/eng/a_Eingabe.html");
      }
    }
    return faults;
  }

  static Parsed examplesOf(const std::string& name) {
    const std::string bytes = test::readAll(std::string(VELDOMAR_FIXTURES_DIR) + "/filetrans/" + name);
    Parsed p = parsed(bytes);
    if (bytes.empty()) p.faults.push_back(name + " is missing or empty");
    return p;
  }
};

TEST_F(ReadingExamplesTest, TheReadmesExamplesAreReadAsItSays) {
  const Parsed p = examplesOf("reading_examples.txt");
  ASSERT_TRUE(p.faults.empty()) << ::testing::PrintToString(p.faults);
  ASSERT_FALSE(p.examples.empty());
  const std::string moved = referenceFaults(p.examples, "reading_examples.txt");
  if (!moved.empty()) ADD_FAILURE() << "examples whose text is gone:" << moved;
  for (const Example& e : p.examples) {
    const std::string failed = failureOf(e);
    if (!failed.empty()) ADD_FAILURE() << "read otherwise than the " << e.where << " says:" << failed;
  }
}

// The examples read otherwise today: each still fails, so that a mended reader shows here.
TEST_F(ReadingExamplesTest, TheOpenExamplesStillFail) {
  const Parsed p = examplesOf("reading_examples_open.txt");
  ASSERT_TRUE(p.faults.empty()) << ::testing::PrintToString(p.faults);
  const std::string moved = referenceFaults(p.examples, "reading_examples_open.txt");
  if (!moved.empty()) ADD_FAILURE() << "examples whose text is gone:" << moved;
  for (const Example& e : p.examples) {
    EXPECT_NE(failureOf(e), "") << "reading_examples_open.txt line " << e.line << " (\"" << e.quoted
                                << "\") now passes: move it to reading_examples.txt";
  }
}

// The data file's own grammar: escapes, settings and the faults it names.
TEST(ReadingExamplesFormat, EscapesSettingsAndFaultsAreRead) {
  std::string out, fault;
  ASSERT_TRUE(unescaped("a\\tb\\r\\n\\s\\\\\\xA0\\u{A0}\\u{2212}", out, fault)) << fault;
  EXPECT_EQ(out, "a\tb\r\n \\\xA0\xC2\xA0\xE2\x88\x92");
  EXPECT_FALSE(unescaped("\\q", out, fault));
  EXPECT_FALSE(unescaped("\\u{110000}", out, fault));

  const Parsed p = parsed(
      "# a comment\n"
      "example README `a b`\n"
      "read values-across sep=B 3D widths=10,11\n"
      "read values-lines sep=\\xC2\\xA6 comma\n"
      "in 1 2\\n\n"
      "out 1.000;2.000\n"
      "example help x\n"
      "read values-lines frobnicate\n"
      "in 1\n");
  ASSERT_EQ(p.examples.size(), 2u);
  const Example& e = p.examples[0];
  EXPECT_EQ(e.quoted, "`a b`");
  ASSERT_EQ(e.readings.size(), 2u);
  EXPECT_EQ(e.readings[0].options.sourceSeparator, " ");
  EXPECT_TRUE(e.readings[0].options.threeD);
  EXPECT_TRUE(e.readings[0].options.acrossLines);
  EXPECT_EQ(e.readings[0].options.widthY, 11);
  EXPECT_EQ(e.readings[1].options.sourceSeparator, "\xC2\xA6");
  EXPECT_TRUE(e.readings[1].options.decimalCommaSource);
  EXPECT_EQ(e.source, "1 2\n");
  // The unknown setting, and the second example left without a read entry and without out entries.
  EXPECT_EQ(p.faults.size(), 3u) << ::testing::PrintToString(p.faults);

  EXPECT_TRUE(sameLine("Point 1: A word \u2026", "Point 1: A word that starts"));
  EXPECT_FALSE(sameLine("Point 1: A word", "Point 1: A word that starts"));
  EXPECT_EQ(collapsed(" a \n\t b "), "a b");
  EXPECT_EQ(collapsed(pageText("<p>x&nbsp;&minus;1</p>")), "x \u22121");
}

}  // namespace readingexamples
}  // namespace vdm::filetrans
