// Text and CSV targets in one encoding: a target that copies text of a source in the 8-bit code
// page is written in that code page, its separator and error lines too; every other target in
// UTF-8, also where the code page cannot hold the target's separator. The program reads each such
// target back to the same points. A target that is appended to keeps the encoding it has, or the
// run is refused. A source whose first byte beyond ASCII stands behind a long ASCII header is read
// in its code page.
#include <algorithm>

#include "engine_fixture.h"
#include "filetrans/targettext.h"
#include "helpers/codepages.h"

namespace vdm::filetrans {
namespace {

std::string inCodePage(const std::string& utf8, bool eightBit) {
  return eightBit ? CONVUNICODE2ANSI(CONVUTF82UNICODE(utf8)) : utf8;
}

class TargetEncodingTest : public EngineTest {
 protected:
  // A run of `format` at `separator` that reads its values from field 2, with the source's text
  // copied or not, its error lines written into the target.
  FileOptions run(SourceFormat format, const std::string& separator, bool copies, const std::string& source,
                  const std::string& target) const {
    FileOptions o = textRun(source, target);
    o.source = format;
    o.target = format == SourceFormat::Csv ? TargetFormat::Csv : TargetFormat::Text;
    o.sourceSeparator = o.targetSeparator = separator;
    o.readPosition = copies ? 2 : 1;
    o.textTakeOver = copies && format == SourceFormat::Text;
    o.fieldTakeOver = copies && format == SourceFormat::Csv;
    o.errorsIntoTarget = true;
    return o;
  }
};

TEST_F(TargetEncodingTest, ATargetIsOneEncodingAndReadsBackToTheSamePoints) {
  struct Case {
    const char* what;
    SourceFormat format;
    std::string separator;
    bool eightBitSource;
    bool copies;
    int kind;  // the encoding the target is written in
  };
  const Case cases[] = {
      {"CSV from 8-bit at \u00a6", SourceFormat::Csv, "\u00a6", true, true, kText8Bit},
      {"CSV from 8-bit at \u00a7", SourceFormat::Csv, "\u00a7", true, true, kText8Bit},
      {"text from 8-bit at \u00a6", SourceFormat::Text, "\u00a6", true, true, kText8Bit},
      {"text from 8-bit at \u00a7", SourceFormat::Text, "\u00a7", true, true, kText8Bit},
      {"CSV from UTF-8 at \u00a6", SourceFormat::Csv, "\u00a6", false, true, kTextUtf8},
      {"text from UTF-8 at \u00a7", SourceFormat::Text, "\u00a7", false, true, kTextUtf8},
      {"text from 8-bit, nothing copied", SourceFormat::Text, "\u00a6", true, false, kTextUtf8},
      {"CSV from 8-bit, nothing copied", SourceFormat::Csv, "\u00a7", true, false, kTextUtf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string& s = c.separator;
    // The second line has too few fields: its error line names the separator.
    const std::vector<std::string> lines =
        c.copies ? std::vector<std::string>{"M\u00fcnchen" + s + "3500000" + s + "5500000" + s + "Stra\u00dfe",
                                            "K\u00f6ln" + s + "3500100",
                                            "S\u00fcd" + s + "3500200" + s + "5500200" + s + "\u00d6lweg"}
                 : std::vector<std::string>{"3500000" + s + "5500000" + s + "S\u00fcd", "3500100",
                                            "3500200" + s + "5500200"};
    std::string source;
    for (const std::string& line : lines) source += inCodePage(line, c.eightBitSource) + "\r\n";
    writeAll(dir_ + "in.txt", source);
    FileOptions first = run(c.format, s, c.copies, dir_ + "in.txt", dir_ + "out.txt");
    RecordingHost host;
    const RunResult r = runFile(first, texts_, folders_, host);
    ASSERT_FALSE(r.failed) << r.message;
    EXPECT_EQ(r.points, 2);
    EXPECT_EQ(r.errors, 1);

    const std::string target = readAll(dir_ + "out.txt");
    EXPECT_EQ(TESTCODETYP(target), c.kind);
    const std::vector<std::string> written = linesOf(c.kind == kText8Bit ? CONVANSI2UTF8(target) : target);
    ASSERT_EQ(written.size(), c.copies ? 4u : 3u);
    const std::vector<std::string> protocolLines = linesOf(CONVANSI2UTF8(protocol()));
    EXPECT_NE(written[1].find(s), std::string::npos) << written[1];
    EXPECT_NE(std::find(protocolLines.begin(), protocolLines.end(), written[1]), protocolLines.end()) << written[1];
    if (c.copies) {
      EXPECT_TRUE(written[0].starts_with("M\u00fcnchen" + s)) << written[0];
      EXPECT_TRUE(written[0].ends_with(s + "Stra\u00dfe")) << written[0];
      EXPECT_EQ(written[2], lines[1]);
      EXPECT_TRUE(written[3].ends_with(s + "\u00d6lweg")) << written[3];
    }

    // Read back as its own source (the target's system on both sides): the same points, and with
    // the copied text the same target; without it, the same points alone.
    FileOptions second = run(c.format, s, c.copies, dir_ + "out.txt", dir_ + "back.txt");
    second.sourceSelection = second.targetSelection;
    second.errorsIntoTarget = false;
    const RunResult back = runFile(second, texts_, folders_, host);
    ASSERT_FALSE(back.failed) << back.message;
    EXPECT_EQ(back.points, 2);
    if (c.copies) {
      EXPECT_EQ(readAll(dir_ + "back.txt"), target);
    } else {
      const std::vector<std::string> points = linesOf(target);
      EXPECT_EQ(linesOf(readAll(dir_ + "back.txt")), (std::vector<std::string>{points[0], points[2]}));
    }
  }
}

TEST(TargetText, TheTargetsEncodingFollowsTheSourceWhereItsTextIsCopied) {
  struct Case {
    const char* what;
    void (*set)(FileOptions&);
    bool eightBitSource;
    bool eightBit;
    std::string own;         // "\u00a6 f\u00fcr" as the target holds it
    std::string fromSource;  // "\xFC" (8-bit) as the target holds it
  };
  const Case cases[] = {
      {"CSV fields copied from 8-bit", [](FileOptions& o) { o.fieldTakeOver = true; }, true, true, "\xA6 f\xFCr",
       "\xFC"},
      {"text copied from 8-bit", [](FileOptions& o) { o.target = TargetFormat::Text, o.textTakeOver = true; }, true,
       true, "\xA6 f\xFCr", "\xFC"},
      {"filtered lines copied from 8-bit", [](FileOptions& o) { o.filterTakeOver = true; }, true, true, "\xA6 f\xFCr",
       "\xFC"},
      {"lines outside the window copied from 8-bit", [](FileOptions& o) { o.valueTakeOver = true; }, true, true,
       "\xA6 f\xFCr", "\xFC"},
      {"the source's notation from 8-bit", [](FileOptions& o) { o.sourceAndTarget = true, o.notationSource = 1; }, true,
       true, "\xA6 f\xFCr", "\xFC"},
      {"nothing copied from 8-bit", [](FileOptions&) {}, true, false, "\u00a6 f\u00fcr", "\xFC"},
      {"copied from UTF-8", [](FileOptions& o) { o.fieldTakeOver = true; }, false, false, "\u00a6 f\u00fcr", "\xFC"},
      {"a separator the code page cannot hold",
       [](FileOptions& o) { o.fieldTakeOver = true, o.targetSeparator = "\u2192"; }, true, false, "\u00a6 f\u00fcr",
       "\u00fc"},
      {"fixed columns copied from 8-bit",
       [](FileOptions& o) {
         o.target = TargetFormat::Text, o.textTakeOver = true, o.targetBySeparator = false,
         o.targetSeparator = "\u2192";
       },
       true, true, "\xA6 f\xFCr", "\xFC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileOptions o;
    o.source = SourceFormat::Csv;
    o.target = TargetFormat::Csv;
    o.targetSeparator = "\u00a6";
    c.set(o);
    const TargetText text(o, c.eightBitSource);
    EXPECT_EQ(text.eightBit(), c.eightBit);
    EXPECT_EQ(text.own("\u00a6 f\u00fcr"), c.own);
    EXPECT_EQ(text.fromSource("\xFC"), c.fromSource);
  }
}

// A target separator the 8-bit code page cannot hold makes the target UTF-8: the text copied from
// the source is converted into it, and the target reads back.
TEST_F(TargetEncodingTest, ASeparatorTheCodePageCannotHoldMakesTheTargetUtf8) {
  const std::string arrow = "\u2192";
  for (const SourceFormat format : {SourceFormat::Csv, SourceFormat::Text}) {
    SCOPED_TRACE(format == SourceFormat::Csv ? "CSV" : "text");
    writeAll(dir_ + "in.txt", inCodePage("M\u00fcnchen;3500000;5500000;Stra\u00dfe\r\nK\u00f6ln;x\r\n", true));
    FileOptions o = run(format, ";", true, dir_ + "in.txt", dir_ + "out.txt");
    o.targetSeparator = arrow;
    RecordingHost host;
    const RunResult r = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(r.failed) << r.message;
    EXPECT_EQ(r.points, 1);
    const std::string target = readAll(dir_ + "out.txt");
    EXPECT_EQ(TESTCODETYP(target), kTextUtf8);
    const std::vector<std::string> lines = linesOf(target);
    ASSERT_EQ(lines.size(), 3u);
    // A text target keeps the source's separators in the text it carries.
    const std::string carried = format == SourceFormat::Csv ? arrow : ";" + arrow;
    EXPECT_TRUE(lines[0].starts_with("M\u00fcnchen" + carried)) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(arrow + (format == SourceFormat::Csv ? "" : ";") + "Stra\u00dfe")) << lines[0];
    EXPECT_EQ(lines[2], "K\u00f6ln;x");

    FileOptions back = run(format, arrow, true, dir_ + "out.txt", dir_ + "back.txt");
    back.sourceSelection = back.targetSelection;
    back.errorsIntoTarget = false;
    const RunResult again = runFile(back, texts_, folders_, host);
    ASSERT_FALSE(again.failed) << again.message;
    EXPECT_EQ(again.points, 1);
    EXPECT_EQ(linesOf(readAll(dir_ + "back.txt")).front(), lines[0]);
  }
}

// A run that appends to an existing target writes in the encoding the target has, told as a
// source's is: the copied text of an 8-bit source goes into a UTF-8 target converted, the program's
// own text into an 8-bit one. Where the target's encoding cannot take what the run writes (UTF-8
// text beyond ASCII, a separator the code page lacks, a target in UTF-16) the run is refused,
// naming why, and the target stays as it was.
TEST_F(TargetEncodingTest, AnAppendedTargetStaysInTheEncodingItHas) {
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("Z\0\xFC\0r\0\r\0\n\0", 10);
  struct Case {
    const char* what;
    std::string existing;  // the target's bytes before the run
    bool eightBitSource;
    std::string sourceName;  // the copied text of the source's point, in UTF-8
    std::string separator;
    bool copies;
    int kind;     // the whole target's encoding after the run
    int refusal;  // the text the run is refused with, 0 when it appends
  };
  const Case cases[] = {
      {"8-bit text into UTF-8", "Z\u00fcrich\r\n", true, "M\u00fcnchen", ";", true, kTextUtf8, 0},
      {"8-bit text into UTF-8 with its mark", "\xEF\xBB\xBFZ\u00fcrich\r\n", true, "M\u00fcnchen", ";", true,
       kTextUtf8Bom, 0},
      {"ASCII text into 8-bit", "Z\xFCrich\r\n", false, "Koeln", ";", true, kText8Bit, 0},
      {"UTF-8 source, nothing copied, into 8-bit: the separator converted", "Z\xFCrich\r\n", false, "M\u00fcnchen",
       "\u00a6", false, kText8Bit, 0},
      {"8-bit text into 8-bit", "Z\xFCrich\r\n", true, "M\u00fcnchen", ";", true, kText8Bit, 0},
      {"8-bit text into ASCII: the run's own encoding", "Zurich\r\n", true, "M\u00fcnchen", ";", true, kText8Bit, 0},
      {"UTF-8 text into ASCII: the run's own encoding", "Zurich\r\n", false, "M\u00fcnchen", ";", true, kTextUtf8, 0},
      {"UTF-8 text into 8-bit", "Z\xFCrich\r\n", false, "M\u00fcnchen", ";", true, kText8Bit, kTextAppendUtf8Text},
      {"a separator the code page lacks into 8-bit", "Z\xFCrich\r\n", true, "M\u00fcnchen", "\u2192", true, kText8Bit,
       kTextAppendSeparator},
      {"anything into UTF-16", utf16, true, "M\u00fcnchen", ";", true, kTextUtf16LeBom, kTextAppendWideTarget},
  };
  for (const SourceFormat format : {SourceFormat::Text, SourceFormat::Csv}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(format == SourceFormat::Csv ? "CSV: " : "text: ") + c.what);
      const std::string& s = c.separator;
      // The second line has too few fields: its error line, the program's own text, names the separator.
      writeAll(dir_ + "in.txt",
               inCodePage(c.sourceName + s + "3500000" + s + "5500000\r\n" + c.sourceName + s + "3500100\r\n",
                          c.eightBitSource));
      writeAll(dir_ + "out.txt", c.existing);
      FileOptions o = run(format, s, c.copies, dir_ + "in.txt", dir_ + "out.txt");
      o.readPosition = 2;
      o.extendTarget = true;
      RecordingHost host;
      const RunResult r = runFile(o, texts_, folders_, host);
      const std::string target = readAll(dir_ + "out.txt");
      EXPECT_EQ(TESTCODETYP(target), c.kind);
      if (c.refusal != 0) {
        EXPECT_TRUE(r.failed);
        std::string why = texts_[c.refusal];
        why = why.substr(0, why.find('#'));
        EXPECT_NE(r.message.find(dir_ + "out.txt: " + why), std::string::npos) << r.message;
        EXPECT_EQ(target, c.existing);
        continue;
      }
      EXPECT_FALSE(r.failed) << r.message;
      EXPECT_EQ(r.points, 1);
      if (!target.starts_with(c.existing)) {
        ADD_FAILURE() << "the target lost what it held";
        continue;
      }
      const std::string appended = target.substr(c.existing.size());
      // The whole file is told 8-bit by its first byte beyond ASCII: what is appended must be too.
      if (c.kind == kText8Bit) {
        EXPECT_EQ(ISSTRUTF8(appended), kTextNone);
      }
      const std::vector<std::string> lines = linesOf(c.kind == kText8Bit ? CONVANSI2UTF8(appended) : appended);
      // A copied line that was refused stands behind its error line.
      EXPECT_EQ(lines.size(), c.copies ? 3u : 2u);
      if (lines.size() < 2) continue;
      EXPECT_NE(lines[1].find(s), std::string::npos) << lines[1];
      if (c.copies && lines.size() == 3) {
        EXPECT_TRUE(lines[0].starts_with(c.sourceName + s)) << lines[0];
        EXPECT_EQ(lines[2], c.sourceName + s + "3500100");
      }
    }
  }
}

// The code page is told at the first byte beyond ASCII, however long the ASCII header in front
// of it: the lines behind it are read at the separator as their code page holds it.
TEST_F(TargetEncodingTest, TheCodePageIsToldBehindALongAsciiHeader) {
  const std::string header(70, '#');
  constexpr int kHeaderLines = 1000;  // 71,000 bytes: more than the first read holds
  for (const bool eightBit : {true, false}) {
    SCOPED_TRACE(eightBit ? "8-bit" : "UTF-8");
    std::string source;
    for (int i = 0; i < kHeaderLines; ++i) source += header + "\n";
    source += inCodePage("M\u00fcnchen\u00a63500000\u00a65500000\u00a6Stra\u00dfe\n", eightBit);
    source += inCodePage("S\u00fcd\u00a63500200\u00a65500200\n", eightBit);
    writeAll(dir_ + "in.txt", source);
    FileOptions o = run(SourceFormat::Text, "\u00a6", true, dir_ + "in.txt", dir_ + "out.txt");
    o.filterActive = true;
    o.headerLines = kHeaderLines;
    RecordingHost host;
    const RunResult r = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(r.failed) << r.message;
    EXPECT_EQ(r.points, 2);
    EXPECT_EQ(r.errors, 0);
    const std::vector<std::string> lines = linesOf(readAll(dir_ + "out.txt"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with(inCodePage("M\u00fcnchen\u00a6", eightBit))) << lines[0];
  }
}

}  // namespace
}  // namespace vdm::filetrans
