// Long runs of blanks, tabs and empty lines in a source read across lines: every reader passes
// them in one look, whatever separator parts its points, and reads the points around them. A
// reader that looked through the rest of a run from each of its blanks would take minutes on
// these megabytes.
#include "reader_fixture.h"
#include "../support/reader_factory.h"
#include "helpers/numbers.h"

namespace vdm::filetrans {
namespace {

using test::ReaderKind;

// Empty lines, and lines of blanks and tabs (CR LF), a third of a megabyte.
std::string blankLines() {
  std::string run;
  for (int i = 0; i < 64 * 1024; ++i) run += "  \t\r\n";
  return run;
}

// Blanks and tabs on one line, more than a call of a reader passes over without a point.
std::string blankLine() { return std::string(600 * 1000, ' ') + std::string(500 * 1000, '\t'); }

class LongBlanksTest : public ReaderTest {};

TEST_F(LongBlanksTest, EveryReaderAcrossLinesReadsThePointsAroundALongRunOfBlanks) {
  struct Case {
    ReaderKind kind;
    std::string separator;
    std::vector<std::string> points;  // as written
    std::vector<std::string> read;    // the notations read; empty for values
  };
  const std::vector<std::string> values = {"612345.678 5712345.25", "612346.5 5712346.5", "612347.5 5712347.5"};
  const std::vector<std::string> grid = {"32UMV1234512345", "32UMV1234512346", "32UMV1234512347"};
  const std::vector<std::string> sheets = {"3546 NW12", "3547 SO", "3548 SW4"};
  const auto behind = [](std::vector<std::string> texts, const std::string& separator) {
    for (std::string& text : texts) text += separator;
    return texts;
  };
  const auto parted = [](std::vector<std::string> texts, const std::string& separator) {
    for (std::string& text : texts) text.replace(text.find(' '), 1, separator);
    return texts;
  };
  const std::vector<Case> cases = {
      {ReaderKind::ValuesAcrossSeparator, " ", values, {}},
      {ReaderKind::ValuesAcrossSeparator, "\t", parted(values, "\t"), {}},
      {ReaderKind::ValuesAcrossSeparator, ";", behind(parted(values, ";"), ";"), {}},
      {ReaderKind::ValuesAcrossWidth, " ", values, {}},
      {ReaderKind::NotationAcrossSeparator, ";", behind(grid, ";"), grid},
      {ReaderKind::NotationAcrossSeparator, " ", grid, grid},
      {ReaderKind::NotationAcrossSeparator, "\t", behind(grid, "\t"), grid},
      {ReaderKind::NotationAcrossWidth, " ", grid, grid},
      {ReaderKind::BlankAcrossSeparator, ";", behind(sheets, ";"), sheets},
      {ReaderKind::BlankAcrossSeparator, " ", sheets, sheets},
      {ReaderKind::BlankAcrossBlank, " ", sheets, sheets},
  };
  const std::vector<std::string> valuesRead = {"612345.678 5712345.250", "612346.500 5712346.500",
                                               "612347.500 5712347.500"};
  const std::string lines = blankLines(), line = blankLine();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(test::nameOf(c.kind)) + ", separator \"" + c.separator + "\"");
    // Blank lines between two points and at the source's end, blanks between two points on a line.
    SourceFile source;
    ASSERT_NO_FATAL_FAILURE(
        openSource(source, "blanks.txt",
                   c.points[0] + "\r\n" + lines + c.points[1] + " " + line + " " + c.points[2] + "\r\n" + lines));
    const FileOptions o = test::optionsFor(c.kind, with([&](FileOptions& o) {
                                             o.sourceSeparator = c.separator;
                                             o.widthX = 99;
                                           }));
    RecordTexts record;
    ErrorLines sink;
    const auto reader = test::makeReader(c.kind, source.file(), source.startPosition(), o, texts_, record, sink);
    std::vector<std::string> got, errors;
    for (int call = 1, code = kSkipped; call < 100 && code != kSourceEnd; ++call) {
      PointValues p;
      std::string error;
      code = reader->read(p, error, call);
      if (code == kPointRead)
        got.push_back(p.notation.empty() ? FORMNUM(p.x, 17, 3) + " " + FORMNUM(p.y, 17, 3) : p.notation);
      if (code == kReadError) errors.push_back(error);
    }
    EXPECT_EQ(got, c.read.empty() ? valuesRead : c.read);
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(sink.lines, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace vdm::filetrans
