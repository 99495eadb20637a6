// A source in code page 1252 is cut a byte a character: its 0xA0 parts words wherever it stands, as
// a space does, even behind a byte that would begin a character in UTF-8 ("Fuß" ends in 0xDF), and
// bytes that would make a wide blank in UTF-8 stay in their word. Every reader, one point a line
// and across lines, of values and of notations.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "reader_fixture.h"
#include "../support/reader_factory.h"

namespace vdm::filetrans {
namespace codepageblank {

using test::ReaderKind;

std::string decimals3(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

struct CodePageRow {
  const char* what;
  ReaderKind reader;
  FileOptions o;
  std::string source;
  std::vector<std::string> want;
};

class CodePageBlankTest : public ReaderTest {
 protected:
  // What the reader makes of `content`, one answer a call up to the source's end: a point as its
  // values ("612346.500 5712346.500") or its notation and height ("32UMV1234512345 5.500"), a
  // refusal as "refused".
  std::vector<std::string> answersOf(ReaderKind k, const FileOptions& o, const std::string& content) {
    SourceFile source;
    openSource(source, "cp1252.txt", content);
    RecordTexts record;
    ErrorLines sink;
    const std::unique_ptr<PointReader> reader =
        test::makeReader(k, source.file(), source.startPosition(), o, texts_, record, sink);
    std::vector<std::string> got;
    for (std::size_t call = 0; call <= content.size() + 1; ++call) {
      PointValues p;
      std::string error;
      const int code = reader->read(p, error, static_cast<long>(call + 1));
      if (code == kSourceEnd) return got;
      if (code == kPointRead) {
        std::string point = p.notation.empty() ? decimals3(p.x) + " " + decimals3(p.y) : p.notation;
        if (o.threeD) point += " " + decimals3(p.h);
        got.push_back(point);
      } else if (code == kReadError || code == kErrorCopied) {
        got.push_back("refused");
      }
    }
    ADD_FAILURE() << "no end";
    return got;
  }

  // Each row reads as it wants in code page 1252, and otherwise where the same bytes are UTF-8.
  void expectOnlyIn1252(const std::vector<CodePageRow>& rows, const char* why) {
    for (const CodePageRow& r : rows) {
      SCOPED_TRACE(r.what);
      EXPECT_EQ(answersOf(r.reader, r.o, r.source), r.want);
      FileOptions utf8 = r.o;
      utf8.eightBitSource = false;
      EXPECT_NE(answersOf(r.reader, utf8, r.source), r.want) << why;
    }
  }
};

FileOptions inCodePage1252(const std::string& separator, bool threeD, int position = 1) {
  FileOptions o;
  o.eightBitSource = true;
  o.sourceSeparator = separator;
  o.threeD = threeD;
  o.readPosition = position;
  return o;
}

TEST_F(CodePageBlankTest, NoBreakSpaceIsABlankEverywhere) {
  // "Fuß" in code page 1252: its last byte would begin a character in UTF-8 and take the 0xA0 in.
  const std::string fuss = "Fu\xDF";
  const std::string nb = "\xA0";
  const std::vector<CodePageRow> rows = {
      {"values across lines at the blank, a name in front",
       ReaderKind::ValuesAcrossSeparator,
       inCodePage1252(" ", false),
       fuss + nb + "612346.5" + nb + "5712346.5\n612347.5 5712347.5\n",
       {"612346.500 5712346.500", "612347.500 5712347.500"}},
      {"values across lines at the blank, 3D, the height behind a name",
       ReaderKind::ValuesAcrossSeparator,
       inCodePage1252(" ", true),
       "612346.5" + nb + "5712346.5\n" + fuss + nb + "88.25\n612347.5 5712347.5 89.5\n",
       {"612346.500 5712346.500 88.250", "612347.500 5712347.500 89.500"}},
      {"values across lines at ';', a name in front",
       ReaderKind::ValuesAcrossSeparator,
       inCodePage1252(";", false),
       fuss + nb + "612346.5;5712346.5;\n612347.5;5712347.5;\n",
       {"612346.500 5712346.500", "612347.500 5712347.500"}},
      {"values across lines by width",
       ReaderKind::ValuesAcrossWidth,
       inCodePage1252(";", false),
       fuss + nb + "612346.5" + nb + "5712346.5\n612347.5 5712347.5\n",
       {"612346.500 5712346.500", "612347.500 5712347.500"}},
      {"notations across lines at the blank, 3D",
       ReaderKind::NotationAcrossSeparator,
       inCodePage1252(" ", true),
       fuss + nb + "32UMV1234512345" + nb + "5.5\n32UMV1234612346 6.5\n",
       {"32UMV1234512345 5.500", "32UMV1234612346 6.500"}},
      {"notations across lines at ';', 3D",
       ReaderKind::NotationAcrossSeparator,
       inCodePage1252(";", true),
       fuss + nb + "32UMV1234512345;5.5;\n32UMV1234612346;6.5;\n",
       {"32UMV1234512345 5.500", "32UMV1234612346 6.500"}},
      {"notations across lines by width, 3D",
       ReaderKind::NotationAcrossWidth,
       inCodePage1252(";", true),
       fuss + nb + "32UMV1234512345" + nb + "5.5\n32UMV1234612346 6.5\n",
       {"32UMV1234512345 5.500", "32UMV1234612346 6.500"}},
      {"sheets across lines by their blank, 3D",
       ReaderKind::BlankAcrossBlank,
       inCodePage1252(";", true),
       fuss + nb + "3546" + nb + "NW412" + nb + "5.5\n3546 NW413 6.5\n",
       {"3546 NW412 5.500", "3546 NW413 6.500"}},
      {"sheets one a line at the blank, 3D",
       ReaderKind::BlankLineSeparator,
       inCodePage1252(" ", true),
       fuss + nb + "3546" + nb + "NW412" + nb + "5.5\n3546 NW413 6.5\n",
       {"3546 NW412 5.500", "3546 NW413 6.500"}},
  };
  expectOnlyIn1252(rows, "in UTF-8 the 0xA0 is the name's last character's");
}

// The bytes of a thin space in UTF-8 are three characters of code page 1252 ("â€‰"): glued to the
// digits around them they make one word that is no number, refused, never two values.
TEST_F(CodePageBlankTest, BytesOfAWideBlankInUtf8StayInTheirWord) {
  const std::string thin = "\xE2\x80\x89";
  const std::vector<CodePageRow> rows = {
      {"values across lines at the blank",
       ReaderKind::ValuesAcrossSeparator,
       inCodePage1252(" ", false),
       "612346.5" + thin + "5712346.5\n612347.5 5712347.5\n",
       {"refused", "612347.500 5712347.500"}},
      {"values across lines by width",
       ReaderKind::ValuesAcrossWidth,
       inCodePage1252(";", false),
       "612346.5" + thin + "5712346.5\n612347.5 5712347.5\n",
       {"refused", "612347.500 5712347.500"}},
      {"sheets across lines by their blank, 3D, the height behind",
       ReaderKind::BlankAcrossBlank,
       inCodePage1252(";", true),
       "3546 NW412" + thin + "5.5\n3546 NW413 6.5\n",
       {"refused", "3546 NW413 6.500"}},
  };
  expectOnlyIn1252(rows, "the same bytes in UTF-8 hold a blank");
}

// A whole run finds the source's code page as it opens it and reads it so: the name's 0xA0 parts it
// from x, and the caller's options are left as they were.
TEST_F(CodePageBlankTest, ARunReadsTheCodePageItFinds) {
  writeAll(dir_ + "in.txt",
           "Fu\xDF\xA0"
           "3450000.5 5450000.25\r\nS\xFC"
           "d 3450100.5 5450100.25\r\n");
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  o.sourceSeparator = " ";
  o.acrossLines = true;
  RecordingHost host;
  const RunResult r = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(r.points, 2);
  EXPECT_EQ(r.errors, 0);
  EXPECT_FALSE(o.eightBitSource);
}

}  // namespace codepageblank
}  // namespace vdm::filetrans
