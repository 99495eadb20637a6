#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "helpers/codepages.h"
#include "viewers/textload.h"
#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"
#include "../support/utf16.h"

namespace vdm::viewers {
namespace {

using ::vdm::test::writeAll;

namespace fs = std::filesystem;

class TextLoadTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string path = (folder_ / name).string();
    writeAll(path, bytes);
    return path;
  }

  vdm::test::ScratchFolder scratch_;
  fs::path folder_ = scratch_.dir();
};

// The lines a viewer shows of its text: each LF ends one, a CR is no part of any, and the text
// behind the last LF is a line even when empty.
std::vector<std::u16string> shownLines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  std::u16string line;
  for (char16_t c : text) {
    if (c == u'\r') continue;
    if (c == u'\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

using ::vdm::test::utf16;

// Many lines of a known form, so that a file passes the shown limit.
std::string manyLines(int count, const std::string& end) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Point " + std::to_string(i) + " 3456789.123 5678901.456" + end;
  return text;
}

TEST_F(TextLoadTest, EveryEncodingShowsItsLinesWhole) {
  const std::u16string umlauts = u"Gauß-Krüger Ä";
  const std::u16string cyrillic = u"Пулково";
  const struct {
    const char* name;
    std::string bytes;
    EightBitChoice choice;
    int kind;
    const char* label;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"ascii_lf", "R 1 2\nR 3 4\n", {}, kText8Bit, "ANSI", {u"R 1 2", u"R 3 4", u""}},
      {"ascii_crlf", "R 1 2\r\nR 3 4", {}, kText8Bit, "ANSI", {u"R 1 2", u"R 3 4"}},
      {"cp850", "Gau\xE1-Kr\x81ger \x8E\r\n", {true, 0}, kText8Bit, "OEM", {umlauts, u""}},
      {"cp1251", "\xCF\xF3\xEB\xEA\xEE\xE2\xEE\nX", {false, 1251}, kText8Bit, "ANSI", {cyrillic, u"X"}},
      {"cp1252_default", "Gau\xDF-Kr\xFCger \xC4", {false, 99999}, kText8Bit, "ANSI", {umlauts}},
      {"utf8", "Gau\xC3\x9F-Kr\xC3\xBCger \xC3\x84\nB", {}, kTextUtf8, "UTF8", {umlauts, u"B"}},
      {"utf8_bom", "\xEF\xBB\xBFGau\xC3\x9F-Kr\xC3\xBCger \xC3\x84\r\nB", {}, kTextUtf8Bom, "UTF8", {umlauts, u"B"}},
      {"utf16le_bom", utf16(cyrillic + u"\r\nA 1", false, true), {}, kTextUtf16LeBom, "UTF16", {cyrillic, u"A 1"}},
      {"utf16be_bom", utf16(cyrillic + u"\nA 1", true, true), {}, kTextUtf16BeBom, "UTF16", {cyrillic, u"A 1"}},
      {"utf16le",
       utf16(u"Line one\r\nLine two\r\n", false, false),
       {},
       kTextUtf16Le,
       "UTF16",
       {u"Line one", u"Line two", u""}},
      {"utf16be", utf16(u"Line one\nLine two", true, false), {}, kTextUtf16Be, "UTF16", {u"Line one", u"Line two"}},
      {"nul_bytes", std::string("A\0B\r\nC", 6), {}, kText8Bit, "ANSI", {u"A B", u"C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewText view = loadHead(write(c.name, c.bytes), c.choice);
    ASSERT_TRUE(view.opened);
    EXPECT_FALSE(view.partial);
    EXPECT_EQ(view.kind, c.kind);
    EXPECT_EQ(charsetLabel(view.kind, c.choice.oem), c.label);
    EXPECT_EQ(shownLines(view.text), c.lines);
  }
}

// Line i (from 1) of the large fixtures: a survey line, or Cyrillic UTF-16 whose units hold 0x0A bytes.
std::u16string surveyLine(int i) {
  const std::string line = "Point " + std::to_string(i) + " 3456789.123 5678901.456";
  return std::u16string(line.begin(), line.end());
}
std::u16string cyrillicLine(int i) {
  return u"\u040A\u0A0A Пулково " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
}

TEST_F(TextLoadTest, LargeFilesEndWithTheLastWholeLineWithinTheLimit) {
  std::string bigUtf16 = "\xFF\xFE";
  for (int i = 1; i <= 9000; ++i) bigUtf16 += utf16(cyrillicLine(i) + u"\r\n", false, false);
  const struct {
    const char* name;
    std::string bytes;
    std::u16string (*line)(int);
  } cases[] = {
      {"large_crlf", manyLines(6000, "\r\n"), surveyLine},
      {"large_lf", manyLines(6000, "\n"), surveyLine},
      {"large_utf16le_bom", bigUtf16, cyrillicLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), kViewBytes);
    const ViewText view = loadHead(write(c.name, c.bytes), {});
    ASSERT_TRUE(view.partial);
    const std::vector<std::u16string> lines = shownLines(view.text);
    ASSERT_GT(lines.size(), 1000u);
    for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], c.line(static_cast<int>(i) + 1)) << i;
  }
}

TEST_F(TextLoadTest, AFileThatCannotBeOpenedIsReportedAndAnEmptyOneShowsNothing) {
  EXPECT_FALSE(loadHead((folder_ / "missing.txt").string(), {}).opened);
  EXPECT_FALSE(loadTail(folder_.string(), kViewBytes).opened);  // a folder is no file
  const ViewText empty = loadHead(write("empty.txt", ""), {});
  EXPECT_TRUE(empty.opened);
  EXPECT_EQ(empty.kind, 0);
  EXPECT_EQ(charsetLabel(empty.kind, false), "---");
}

TEST_F(TextLoadTest, TheProtocolTailStartsAndEndsWithWholeLines) {
  std::string mega;
  for (int i = 1; mega.size() < 1024 * 1024; ++i) mega += "2026-12-13 run " + std::to_string(i) + " points 1000\r\n";
  const std::string lastLine = mega.substr(mega.rfind("\r\n", mega.size() - 3) + 2, std::string::npos);
  const std::string small = manyLines(1500, "\r\n");  // about 50 KB
  const struct {
    const char* name;
    std::string bytes;
    bool partial;
    std::u16string first;
    std::u16string last;
  } cases[] = {
      {"mega", mega, true, u"", std::u16string(lastLine.begin(), lastLine.end() - 2)},
      {"small_crlf", small, false, u"Point 1 3456789.123 5678901.456", u"Point 1500 3456789.123 5678901.456"},
      {"open_end", "first\nsecond\nthird without end", false, u"first", u"second"},
      {"utf8_bom",
       "\xEF\xBB\xBFL\xC3\xBC"
       "1\nL2\n",
       false, u"Lü1", u"L2"},
      {"utf16le_bom", utf16(u"Ä1\r\nÄ2\r\n", false, true), false, u"Ä1", u"Ä2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewText view = loadTail(write(c.name, c.bytes));
    ASSERT_TRUE(view.opened);
    EXPECT_EQ(view.partial, c.partial);
    const std::vector<std::u16string> lines = shownLines(view.text);
    if (c.partial) {
      EXPECT_LE(view.text.size(), kViewBytes);
      EXPECT_EQ(lines.front().rfind(u"2026-12-13 run ", 0), 0u);
      EXPECT_EQ(lines.front().substr(lines.front().size() - 12), u" points 1000");
      for (const std::u16string& line : lines) ASSERT_EQ(line.find(u'\uFFFD'), std::u16string::npos);
    } else {
      EXPECT_EQ(lines.front(), c.first);
    }
    EXPECT_EQ(lines.back(), c.last);
  }
}

}  // namespace
}  // namespace vdm::viewers
