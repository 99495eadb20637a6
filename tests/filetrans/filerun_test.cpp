// Whole file runs: the numbers of a text run against PROJ, the protocol's error lines and the
// end message, a stop request, source and target that are one file, failed writes, the
// extension of a target, and the protocol's first opening.
#include <proj.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>

#include "engine_fixture.h"
#include "helpers/numbers.h"

namespace vdm::filetrans {
namespace {

// GK zone 3 on DHDN with the library's standard DHDN set (EPSG:1673, coordinate frame) to
// UTM 32 on ETRS89, as PROJ computes it.
class ProjReference {
 public:
  ProjReference() {
    ctx_ = proj_context_create();
    pj_ = proj_create_crs_to_crs(ctx_,
                                 "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel "
                                 "+towgs84=582,105,414,1.04,0.35,-3.08,8.3 +type=crs",
                                 "+proj=utm +zone=32 +ellps=GRS80 +towgs84=0,0,0 +type=crs", nullptr);
  }
  ~ProjReference() {
    proj_destroy(pj_);
    proj_context_destroy(ctx_);
  }
  void forward(double x, double y, double& e, double& n) const {
    const PJ_COORD c = proj_trans(pj_, PJ_FWD, proj_coord(x, y, 0, 0));
    e = c.xy.x;
    n = c.xy.y;
  }

 private:
  PJ_CONTEXT* ctx_ = nullptr;
  PJ* pj_ = nullptr;
};

std::string pointFile(int count, std::vector<std::pair<double, double>>& points) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const double x = 3450000.0 + 97.123 * i;
    const double y = 5450000.0 + 53.711 * i;
    points.emplace_back(x, y);
    text += FORMNUM(x, 17, 3) + ";" + FORMNUM(y, 17, 3) + "\r\n";
  }
  return text;
}

TEST_F(EngineTest, ThousandPointsAgreeWithProjAndTheEndMessageCountsThem) {
  std::vector<std::pair<double, double>> points;
  writeAll(dir_ + "in.txt", "\xEF\xBB\xBF" + pointFile(1000, points));
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  RecordingHost host;
  const RunResult result = runFile(o, texts_, folders_, host);
  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(result.points, 1000);
  EXPECT_EQ(result.errors, 0);
  ASSERT_EQ(host.successes.size(), 1u);
  EXPECT_EQ(host.successes[0], "1000 " + texts_[kTextPointsTransformed]);
  EXPECT_EQ(host.sounds.back(), "SystemAsterisk");
  EXPECT_EQ(host.accessCalls, (std::vector<bool>{false, true}));

  const std::vector<std::string> lines = linesOf(readAll(dir_ + "out.txt"));
  ASSERT_EQ(lines.size(), 1000u);
  ProjReference proj;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    double e = 0, n = 0;
    proj.forward(points[i].first, points[i].second, e, n);
    EXPECT_EQ(lines[i], FORMNUM(e, 17, 3) + ";" + FORMNUM(n, 17, 3)) << "point " << i + 1;
  }
  // Nothing of the run is left beside the target.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);
}

// A run longer than the library takes in one go writes, line for line and byte for byte, what
// each point gives through the one-point call, with the records that are no point and the points
// the library refuses (a strip outside the system) in their places among them.
TEST_F(EngineTest, ALongRunWritesLineForLineWhatEachPointGivesAlone) {
  struct Case {
    const char* name;
    bool threeD;
  };
  for (const Case c : {Case{"2D", false}, Case{"3D, source values written too", true}}) {
    SCOPED_TRACE(c.name);
    constexpr int kLines = 10000;
    std::string source;
    std::vector<std::string> expected;
    long points = 0, errors = 0;
    for (int i = 1; i <= kLines; ++i) {
      const std::string label = texts_[kTextLine] + " " + std::to_string(i) + ": ";
      if (i % 977 == 0) {
        source += "no point\r\n";
        expected.push_back(label + texts_[kTextNotANumber]);
        ++errors;
        continue;
      }
      // Every 1301st easting names strip 0, which the system does not have, and so would its northing.
      const double x = i % 1301 == 0 ? 500000.0 + i : 3400000.0 + 37.219 * i;
      const double y = i % 1301 == 0 ? 600000.0 + i : 5300000.0 + 11.713 * i;
      const double h = 100.0 + 0.25 * i;
      source += FORMNUM(x, 17, 3) + ";" + FORMNUM(y, 17, 3) + (c.threeD ? ";" + FORMNUM(h, 17, 3) : "") + "\r\n";
      double xz = 0, yz = 0, hz = 0;
      std::string text;
      const bool ok = c.threeD ? coordtrans3dex(x, y, "", h, 2, 1, 1, 0, false, xz, yz, text, hz, 3, 4, 1, 32, true)
                               : coordtransex(x, y, "", 2, 1, 1, 0, false, xz, yz, text, 3, 4, 1, 32, true);
      if (!ok) {
        std::string reason;
        geterrorcode(reason);
        expected.push_back(label + reason);
        ++errors;
        continue;
      }
      std::string line = c.threeD ? FORMNUM(x, 17, 3) + ";" + FORMNUM(y, 17, 3) + ";" + FORMNUM(h, 17, 3) + ";" : "";
      line += FORMNUM(xz, 17, 3) + ";" + FORMNUM(yz, 17, 3) + (c.threeD ? ";" + FORMNUM(hz, 17, 3) : "");
      expected.push_back(line);
      ++points;
    }
    ASSERT_GT(errors, 10);
    writeAll(dir_ + "in.txt", source);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
    o.threeD = c.threeD;
    o.sourceAndTarget = c.threeD;
    o.errorsIntoTarget = true;
    RecordingHost host;
    const RunResult result = runFile(o, texts_, folders_, host);
    EXPECT_EQ(result.points, points);
    EXPECT_EQ(result.errors, errors);
    const std::vector<std::string> lines = linesOf(readAll(dir_ + "out.txt"));
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], expected[i]) << "line " << i + 1;
    // The first error is the one shown at once.
    EXPECT_EQ(host.errors.front(), texts_[kTextLine] + " 977: " + texts_[kTextNotANumber]);
  }
}

// A separator of two characters and numbers written with exponents reach the target as PROJ
// computes them; a number with a decimal comma the run was not told of is an error, not a point.
TEST_F(EngineTest, WideSeparatorsAndExponentsAgreeWithProj) {
  writeAll(dir_ + "in.txt", "3450000.5::5450000.25\r\n3.4501e6::5.4502E+6\r\n3450000,5::5450000,25\r\n");
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  o.sourceSeparator = "::";
  RecordingHost host;
  const RunResult result = runFile(o, texts_, folders_, host);
  EXPECT_EQ(result.points, 2);
  EXPECT_EQ(result.errors, 1);
  const std::vector<std::string> protocolLines = linesOf(protocol());
  EXPECT_NE(std::find(protocolLines.begin(), protocolLines.end(), texts_[kTextLine] + " 3: " + texts_[kTextNotANumber]),
            protocolLines.end());
  const std::vector<std::string> lines = linesOf(readAll(dir_ + "out.txt"));
  ASSERT_EQ(lines.size(), 2u);
  ProjReference proj;
  const std::pair<double, double> points[] = {{3450000.5, 5450000.25}, {3450100.0, 5450200.0}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    double e = 0, n = 0;
    proj.forward(points[i].first, points[i].second, e, n);
    EXPECT_EQ(lines[i], FORMNUM(e, 17, 3) + ";" + FORMNUM(n, 17, 3)) << "point " << i + 1;
  }
}

// A factor text that is not a finite number other than 0 would collapse every point to one value
// or make it no number: it counts as 1, and the run names it in the protocol and on screen.
TEST_F(EngineTest, UnusableFactorsCountAsOneAndAreNamed) {
  writeAll(dir_ + "in.txt", "3450000.5;5450000.25\r\n3450100;5450200\r\n");
  FileOptions plain = textRun(dir_ + "in.txt", dir_ + "plain.txt");
  RecordingHost host;
  ASSERT_EQ(runFile(plain, texts_, folders_, host).points, 2);
  const std::string expected = readAll(dir_ + "plain.txt");
  const struct {
    const char* x;
    const char* y;
  } cases[] = {{"0", "abc"}, {"", "nan"}, {"-0.0", "1e999"}, {"0x2", "2 0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.x) + "|" + c.y);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
    o.sourceScaling = {true, c.x, c.y, false, "", ""};
    o.targetScaling = {true, c.y, c.x, false, "", ""};
    RecordingHost h;
    const RunResult r = runFile(o, texts_, folders_, h);
    EXPECT_EQ(r.points, 2);
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(readAll(dir_ + "out.txt"), expected);
    std::string note = texts_[kTextValuesReplaced];
    note.replace(note.find('#'), 1,
                 "ParaMultiplikQuell \"" + std::string(c.x) + "\" \"" + c.y + "\", ParaMultiplikZiel \"" + c.y +
                     "\" \"" + c.x + "\"");
    ASSERT_FALSE(h.errors.empty());
    EXPECT_EQ(h.errors.front(), note);
    const std::vector<std::string> lines = linesOf(protocol());
    EXPECT_NE(std::find(lines.begin(), lines.end(), note), lines.end());
  }
  // A usable factor still applies, and nothing is named.
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  o.targetScaling = {true, "1e0", " 1.0 ", false, "", ""};
  RecordingHost h;
  ASSERT_EQ(runFile(o, texts_, folders_, h).points, 2);
  EXPECT_EQ(readAll(dir_ + "out.txt"), expected);
  EXPECT_TRUE(h.errors.empty());
}

// The protocol's error line of a record; empty when there is none.
std::string errorLineOf(const std::vector<std::string>& lines, const RunTexts& texts, int record) {
  const std::string start = texts[kTextLine] + " " + std::to_string(record) + ": ";
  const auto found =
      std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  return found == lines.end() ? std::string() : *found;
}

// A point where the target's projection has no value is a record error naming the system, also
// after points of the same file that passed (World Mercator at the poles).
TEST_F(EngineTest, PointsOutsideTheTargetsDomainAreErrorsNamingTheSystem) {
  writeAll(dir_ + "in.txt", "10;50\r\n10.01;50.01\r\n0;90\r\n0;89.99\r\n0;-90\r\n10;50.02\r\n");
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  o.sourceSelection = {6, 10, 1000, 1000, false, false};
  o.targetSelection = {661, 10, 1, 1000, false, false};
  RecordingHost host;
  const RunResult r = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(r.points, 4);
  EXPECT_EQ(r.errors, 2);
  for (const int record : {3, 5}) {
    const std::string line = errorLineOf(linesOf(protocol()), texts_, record);
    EXPECT_NE(line.find("coordinate system 661 ("), std::string::npos) << record << ": " << line;
  }
}

// Across lines a point refused by the library is named by its place among the points read, those
// refused by the reader and the library counted, not by the points written before it.
TEST_F(EngineTest, AcrossLinesARefusedPointIsNamedByItsPlace) {
  writeAll(dir_ + "in.txt", "0;90 10;50\r\n0;-90\r\n1,5;50 0;90\r\n10;50.02\r\n");
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  o.acrossLines = true;
  o.sourceSelection = {6, 10, 1000, 1000, false, false};
  o.targetSelection = {661, 10, 1, 1000, false, false};
  RecordingHost host;
  const RunResult r = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(r.points, 2);
  EXPECT_EQ(r.errors, 4);
  std::vector<int> named;
  for (const std::string& line : linesOf(protocol())) {
    if (line.rfind(texts_[kTextPoint] + " ", 0) == 0)
      named.push_back(std::stoi(line.substr(texts_[kTextPoint].size() + 1)));
  }
  EXPECT_EQ(named, (std::vector<int>{1, 3, 4, 5}));
}

// Geocentric X/Y/Z in 2D: read, it has no Z; written, it would lose its Z. Every point is an error
// saying so, and none is written as if Z were 0 or dropped.
TEST_F(EngineTest, GeocentricSystemsIn2DAreRefusedPointForPoint) {
  struct Row {
    const char* what;
    const char* points;
    bool geocentricSource;
    const char* said;
  };
  const Row rows[] = {
      {"source", "0;0\r\n4000000;700000\r\n", true, "geocentric (X/Y/Z): without Z"},
      {"target", "10;50\r\n0;-90\r\n", false, "geocentric (X/Y/Z): in 2D its Z would be lost"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    writeAll(dir_ + "in.txt", row.points);
    std::filesystem::remove(folders_.protocol + kProtocolFileName);  // each row reads its own run
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
    const Selection geocentric{500, 10, 1, 1000, false, false};
    const Selection degrees{6, 10, 1000, 1000, false, false};
    o.sourceSelection = row.geocentricSource ? geocentric : degrees;
    o.targetSelection = row.geocentricSource ? degrees : geocentric;
    RecordingHost host;
    const RunResult r = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(r.failed) << r.message;
    EXPECT_EQ(r.points, 0);
    EXPECT_EQ(r.errors, 2);
    for (const int record : {1, 2}) {
      const std::string line = errorLineOf(linesOf(protocol()), texts_, record);
      EXPECT_NE(line.find(row.said), std::string::npos) << record << ": " << line;
    }
  }
}

// The end message counts one point and one error as one, more as more.
TEST_F(EngineTest, TheEndMessageSaysOnePointAndOneErrorInTheSingular) {
  struct Row {
    const char* source;
    std::string message;
  };
  const Row rows[] = {
      {"3500000;5500000\r\nno point\r\n", "1 " + texts_[kTextOnePointTransformed] + ", 1 " + texts_[kTextOneError]},
      {"3500000;5500000\r\n3500100;5500100\r\nno point\r\nnone\r\n",
       "2 " + texts_[kTextPointsTransformed] + ", 2 " + texts_[kTextErrors]},
  };
  ASSERT_NE(texts_[kTextOnePointTransformed], texts_[kTextPointsTransformed]);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    writeAll(dir_ + "in.txt", row.source);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
    RecordingHost host;
    EXPECT_EQ(runFile(o, texts_, folders_, host).message, row.message);
    EXPECT_EQ(linesOf(protocol()).back(), row.message);
  }
}

// A separator refused before the run names the pair it was refused for, in front of the reason.
TEST_F(EngineTest, ARefusedSeparatorNamesItsPairInTheProtocol) {
  writeAll(dir_ + "in.txt", "3500000,5;5500000,5\r\n");
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  o.sourceSeparator = ",";
  o.decimalCommaSource = true;
  RecordingHost host;
  const RunResult r = runFile(o, texts_, folders_, host);
  EXPECT_TRUE(r.failed);
  const std::string reason = separatorNamed(texts_[kTextSeparatorIsDecimalMark], ",");
  EXPECT_EQ(r.message, reason);
  const std::string expected =
      std::string(50, '-') + "\r\n" + o.sourcePath + "\r\n   -->\r\n" + o.targetPath + "\r\n" + reason + "\r\n";
  const std::string written = protocol();
  ASSERT_GE(written.size(), expected.size());
  EXPECT_EQ(written.substr(written.size() - expected.size()), expected) << written;
  EXPECT_FALSE(std::filesystem::exists(o.targetPath));
}

TEST_F(EngineTest, ErrorLinesGoToTheProtocolAndCountInTheEndMessage) {
  writeAll(dir_ + "in.txt", "3500000;5500000\r\n\r\nno point\r\n500000;5500000\r\n3500100;5500100\r\n");
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  RecordingHost host;
  const RunResult result = runFile(o, texts_, folders_, host);
  EXPECT_EQ(result.points, 2);
  EXPECT_EQ(result.errors, 3);
  const std::string message = "2 " + texts_[kTextPointsTransformed] + ", 3 " + texts_[kTextErrors];
  EXPECT_EQ(result.message, message);
  ASSERT_FALSE(host.errors.empty());
  EXPECT_EQ(host.errors.front(), texts_[kTextLine] + " 2: " + texts_[kTextEmptyLine]);
  EXPECT_EQ(host.sounds.front(), "SystemHand");
  EXPECT_EQ(host.errors.back(), message);
  const std::vector<std::string> lines = linesOf(protocol());
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has(texts_[kTextLine] + " 2: " + texts_[kTextEmptyLine]));
  EXPECT_TRUE(has(texts_[kTextLine] + " 3: " + texts_[kTextNotANumber]));
  bool libraryLine = false;
  for (const std::string& line : lines) libraryLine = libraryLine || line.rfind(texts_[kTextLine] + " 4: ", 0) == 0;
  EXPECT_TRUE(libraryLine);
  EXPECT_EQ(lines.back(), message);
  EXPECT_EQ(linesOf(readAll(dir_ + "out.txt")).size(), 2u);
}

// A refused line copied into the target stands there as it stood in the source, a line of blanks
// and an empty line too: with leading and trailing text copied, and in CSV with all fields copied,
// also where the target's separator is another than the source's.
TEST_F(EngineTest, RefusedLinesAreCopiedAsTheyStood) {
  struct Case {
    const char* what;
    SourceFormat source;
    TargetFormat target;
    bool textTakeOver, fieldTakeOver;
    std::string targetSeparator;
  };
  const Case cases[] = {
      {"text, leading and trailing text", SourceFormat::Text, TargetFormat::Text, true, false, ";"},
      {"CSV, leading and trailing text", SourceFormat::Csv, TargetFormat::Csv, true, false, ";"},
      {"CSV, all fields", SourceFormat::Csv, TargetFormat::Csv, false, true, ";"},
      {"CSV, all fields, into another separator", SourceFormat::Csv, TargetFormat::Csv, false, true, "\u00a6"},
  };
  const std::vector<std::string> refused = {" \t  ", "", "\xC2\xA0 ", "P2;no point;x"};
  std::string source = "P1;3500000;5500000\r\n";
  for (const std::string& line : refused) source += line + "\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeAll(dir_ + "in.txt", source);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
    o.source = c.source;
    o.target = c.target;
    o.readPosition = 2;
    o.textTakeOver = c.textTakeOver;
    o.fieldTakeOver = c.fieldTakeOver;
    o.targetSeparator = c.targetSeparator;
    RecordingHost host;
    const RunResult result = runFile(o, texts_, folders_, host);
    EXPECT_EQ(result.points, 1);
    EXPECT_EQ(result.errors, 4);
    const std::vector<std::string> lines = linesOf(readAll(dir_ + "out.txt"));
    ASSERT_EQ(lines.size(), 1 + refused.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), refused);
  }
}

TEST_F(EngineTest, AStopRequestEndsTheRunWithTheCountsSoFar) {
  std::vector<std::pair<double, double>> points;
  writeAll(dir_ + "in.txt", pointFile(300000, points));
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  RecordingHost host;
  host.stopAfterEvents = 2;
  const RunResult result = runFile(o, texts_, folders_, host);
  ASSERT_TRUE(result.stopped);
  EXPECT_GT(result.points, 0);
  EXPECT_LT(result.points, 300000);
  EXPECT_EQ(result.errors, 1);
  // What was transformed before the stop stays in the target, whole lines only.
  EXPECT_EQ(linesOf(readAll(dir_ + "out.txt")).size(), static_cast<std::size_t>(result.points));
  const std::vector<std::string> lines = linesOf(protocol());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2],
            texts_[kTextLine] + " " + std::to_string(result.points + 1) + ": " + texts_[kTextCancelled]);
}

TEST_F(EngineTest, SourceAndTargetAsOneFileAreRefusedWhateverTheName) {
  const std::string source = dir_ + "in.txt";
  const std::string original = "3500000;5500000\r\n";
  writeAll(source, original);
  ASSERT_EQ(::symlink(source.c_str(), (dir_ + "link.txt").c_str()), 0);
  ASSERT_EQ(::link(source.c_str(), (dir_ + "hard.txt").c_str()), 0);
  for (const char* target : {"in.txt", "link.txt", "hard.txt", "sub/../in.txt"}) {
    SCOPED_TRACE(target);
    std::filesystem::create_directories(dir_ + "sub");
    FileOptions o = textRun(source, dir_ + target);
    RecordingHost host;
    const RunResult result = runFile(o, texts_, folders_, host);
    EXPECT_TRUE(result.failed);
    EXPECT_FALSE(result.started);
    ASSERT_FALSE(host.errors.empty());
    EXPECT_EQ(host.errors.back(), texts_[kTextSameFile]);
    EXPECT_EQ(readAll(source), original);
  }
}

TEST_F(EngineTest, SourcesThatCannotBeReadAreNamed) {
  ASSERT_EQ(::mkfifo((dir_ + "pipe.txt").c_str(), 0600), 0);
  writeAll(dir_ + "empty.txt", "");
  // Points written in UTF-16 or UTF-32, as some editors save them, with and without a byte-order
  // mark: each unit is the character's byte and zeros in the unit's byte order.
  const auto wide = [](const std::string& mark, int unit, bool bigEndian) {
    std::string bytes = mark;
    for (const char c : std::string("3450000.5;5450000.25\r\n3450100;5450200\r\n")) {
      std::string units(static_cast<std::size_t>(unit), '\0');
      units[bigEndian ? units.size() - 1 : 0] = c;
      bytes += units;
    }
    return bytes;
  };
  const std::string wideText = texts_[kTextWideTextSource];
  const auto named = [&](const std::string& encoding) {
    std::string text = wideText;
    return text.replace(text.find('#'), 1, encoding);
  };
  writeAll(dir_ + "utf16le.txt", wide("\xFF\xFE", 2, false));
  writeAll(dir_ + "utf16be.txt", wide("\xFE\xFF", 2, true));
  writeAll(dir_ + "utf16le_unmarked.txt", wide("", 2, false));
  writeAll(dir_ + "utf16be_unmarked.txt", wide("", 2, true));
  writeAll(dir_ + "utf32le.txt", wide(std::string("\xFF\xFE\0\0", 4), 4, false));
  writeAll(dir_ + "utf32be.txt", wide(std::string("\0\0\xFE\xFF", 4), 4, true));
  writeAll(dir_ + "utf32le_unmarked.txt", wide("", 4, false));
  writeAll(dir_ + "utf32be_unmarked.txt", wide("", 4, true));
  const struct {
    const char* name;
    std::string text;
  } cases[] = {{"pipe.txt", texts_[kTextNotRegularFile]},    {"empty.txt", texts_[kTextEmptyFile]},
               {"missing.txt", texts_[kTextCannotOpen]},     {"utf16le.txt", named("UTF-16 LE")},
               {"utf16be.txt", named("UTF-16 BE")},          {"utf16le_unmarked.txt", named("UTF-16 LE")},
               {"utf16be_unmarked.txt", named("UTF-16 BE")}, {"utf32le.txt", named("UTF-32 LE")},
               {"utf32be.txt", named("UTF-32 BE")},          {"utf32le_unmarked.txt", named("UTF-32 LE")},
               {"utf32be_unmarked.txt", named("UTF-32 BE")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileOptions o = textRun(dir_ + c.name, dir_ + "out.txt");
    RecordingHost host;
    const RunResult result = runFile(o, texts_, folders_, host);
    EXPECT_TRUE(result.failed);
    ASSERT_FALSE(host.errors.empty());
    EXPECT_EQ(host.errors.back().rfind(dir_ + c.name + ": " + c.text, 0), 0u) << host.errors.back();
    EXPECT_FALSE(std::filesystem::exists(dir_ + "out.txt"));
    // The protocol keeps the reason.
    EXPECT_EQ(linesOf(protocol()).back(), host.errors.back());
  }
}

// A failed write ends the run as a failure naming the target, and leaves no half file behind: a
// new target does not appear, an extended one is cut back to what it held.
TEST_F(EngineTest, AFailedWriteLeavesTheTargetAsItWas) {
  std::vector<std::pair<double, double>> points;
  writeAll(dir_ + "in.txt", pointFile(200000, points));
  const std::string old = "kept line\r\n";
  writeAll(dir_ + "extended.txt", old);
  for (const char* target : {"new.txt", "extended.txt"}) {
    SCOPED_TRACE(target);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Files may grow to 1 MiB in this process only; a larger write fails with EFBIG.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{1 << 20, 1 << 20};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      FileOptions o = textRun(dir_ + "in.txt", dir_ + target);
      o.extendTarget = true;
      RecordingHost host;
      const RunResult result = runFile(o, texts_, folders_, host);
      const bool named =
          !host.errors.empty() && host.errors.back().rfind(dir_ + target + ": " + texts_[kTextWriteFailed], 0) == 0;
      ::_exit(result.failed && named ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    if (std::string(target) == "new.txt") {
      EXPECT_FALSE(std::filesystem::exists(dir_ + target));
    } else {
      EXPECT_EQ(readAll(dir_ + target), old);
    }
  }
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);
}

TEST_F(EngineTest, AnExtendedTargetKeepsWhatItHeld) {
  writeAll(dir_ + "in.txt", "3500000;5500000\r\n");
  writeAll(dir_ + "out.txt", "first run\r\n");
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  o.extendTarget = true;
  RecordingHost host;
  ASSERT_FALSE(runFile(o, texts_, folders_, host).failed);
  const std::vector<std::string> lines = linesOf(readAll(dir_ + "out.txt"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "first run");
}

TEST_F(EngineTest, TheFirstProtocolOfAProgramRunStartsAnewLaterOnesAppend) {
  ProtocolFile protocol;
  writeAll(dir_ + "blocked", "a file where the protocol folder should be");
  EXPECT_FALSE(protocol.open(dir_ + "blocked/"));
  writeAll(dir_ + kProtocolFileName, "old protocol\r\n");
  // A failed opening leaves the old protocol alone.
  EXPECT_EQ(readAll(dir_ + kProtocolFileName), "old protocol\r\n");
  ASSERT_TRUE(protocol.open(dir_));
  EXPECT_EQ(protocol.size(), 0);
  ASSERT_TRUE(protocol.writeLine("first"));
  ASSERT_TRUE(protocol.close());
  ASSERT_TRUE(protocol.open(dir_));
  ASSERT_TRUE(protocol.writeLine("second"));
  ASSERT_TRUE(protocol.close());
  EXPECT_EQ(readAll(dir_ + kProtocolFileName), "first\r\nsecond\r\n");
}

TEST_F(EngineTest, TemporaryObjectFilesOfTwoRunsNeverShareAName) {
  TemporaryObjectFile a;
  TemporaryObjectFile b;
  ASSERT_TRUE(a.create(dir_));
  ASSERT_TRUE(b.create(dir_));
  EXPECT_NE(a.path(), b.path());
  const std::string path = a.path();
  a.close();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(EngineTest, TargetsMustCarryTheirFormatsExtension) {
  writeAll(dir_ + "in.txt", "3500000;5500000\r\n");
  const struct {
    TargetFormat format;
    const char* name;
    int text;
  } cases[] = {{TargetFormat::Kml, "out.txt", kTextKmlExtension},
               {TargetFormat::Gpx, "out.kml", kTextGpxExtension},
               {TargetFormat::Shape, "out.SHX", kTextShapeExtension}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + c.name);
    o.target = c.format;
    RecordingHost host;
    EXPECT_TRUE(runFile(o, texts_, folders_, host).failed);
    ASSERT_FALSE(host.errors.empty());
    EXPECT_EQ(host.errors.back(), dir_ + c.name + ": " + texts_[c.text]);
  }
}

}  // namespace
}  // namespace vdm::filetrans
