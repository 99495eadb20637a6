// Whole runs with shapefiles on either side: points, a line and a polygon written from a text
// source and read back by an outside reader; a shapefile source read into a text target.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "engine_fixture.h"
#include "ogrinfo_probe.h"
#include "objectfiles/conversion.h"

namespace vdm::filetrans {
namespace {

// Counts places, not separate words: the search resumes one character after a hit, so overlapping
// matches count too. A word that does not occur gives 0.
std::size_t count(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// The corners of a 1000 by 1000 square in walking order, so the same rows serve as four points,
// one line or one ring. The first corner is not repeated, so a closed ring must come from the run.
constexpr const char* kFourPoints = "3500000;5500000\r\n3501000;5500000\r\n3501000;5501000\r\n3500000;5501000\r\n";

}  // namespace

TEST_F(EngineTest, TextPointsBecomePointsLinesAndPolygonsThatOgrReads) {
  struct Case {
    const char* object;
    bool threeD;
    const char* geometry;
    const char* ogrType;
    std::size_t features;
  };
  // The geometry texts reach up to the opening brackets, which keeps "POINT (" from matching
  // "POINT Z (". As points the four rows give four features, as a line or polygon they are
  // gathered into one.
  const Case cases[] = {
      {"P", false, "POINT (", "Geometry: Point", 4},
      {"P", true, "POINT Z (", "Geometry: 3D Point", 4},
      {"L", false, "LINESTRING (", "Geometry: Line String", 1},
      {"Y", false, "POLYGON ((", "Geometry: Polygon", 1},
      {"Y", true, "POLYGON Z ((", "Geometry: 3D Polygon", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object) + (c.threeD ? " 3D" : " 2D"));
    // The 3D rows are the same four corners with a height in a third column.
    writeAll(dir_ + "in.txt", c.threeD ? "3500000;5500000;100\r\n3501000;5500000;101\r\n3501000;5501000;102\r\n"
                                         "3500000;5501000;103\r\n"
                                       : kFourPoints);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.shp");
    o.target = TargetFormat::Shape;
    o.shapeObject = c.object;
    o.threeD = c.threeD;
    RecordingHost host;
    const RunResult result = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(result.points, 4);
    const ProbeResult probe = ogrinfo({"-ro", "-al", dir_ + "out.shp"});
    ASSERT_EQ(probe.exitCode, 0) << probe.output;
    const std::string& info = probe.output;
    EXPECT_NE(info.find(c.ogrType), std::string::npos) << info;
    // Geometries printed and the layer's own feature count are checked separately, so a header
    // that disagrees with its records fails as well.
    EXPECT_EQ(count(info, c.geometry), c.features) << info;
    EXPECT_NE(info.find("Feature Count: " + std::to_string(c.features)), std::string::npos) << info;
    EXPECT_NE(info.find("RID (Integer"), std::string::npos) << info;
    if (std::string(c.object) == "Y") {
      // The ring is closed: five coordinates, the last the first again.
      const auto open = info.find("((");
      // Cuts out the text between "((" and the next ")", the two brackets skipped by the + 2.
      const std::string ring = info.substr(open + 2, info.find(')', open) - open - 2);
      EXPECT_EQ(count(ring, ","), 4u) << ring;
      EXPECT_EQ(ring.substr(0, ring.find(',')), ring.substr(ring.rfind(',') + 1)) << ring;
    }
    // Only the three files of the target are left beside the source.
    int files = 0;
    // All cases write to the same names in the same folder, so the sum stays 4 from pass to pass
    // unless a run leaves something extra behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 4);
  }
}

TEST_F(EngineTest, AShapefileSourceComesBackAsTextWithItsPointTexts) {
  writeAll(dir_ + "in.txt", kFourPoints);
  FileOptions there = textRun(dir_ + "in.txt", dir_ + "utm.shp");
  there.target = TargetFormat::Shape;
  there.shapeObject = "P";
  RecordingHost host;
  ASSERT_FALSE(runFile(there, texts_, folders_, host).failed);

  FileOptions back = textRun(dir_ + "utm.shp", dir_ + "back.txt");
  back.source = SourceFormat::Shape;
  // Exchanging the two selections makes the second run the inverse of the first, so the
  // coordinates must come back as they started.
  std::swap(back.sourceSelection, back.targetSelection);
  back.textTakeOver = true;
  back.decimals = 1;
  back.ownDecimalsXZ = back.ownDecimalsYZ = 1;
  const RunResult result = runFile(back, texts_, folders_, host);
  ASSERT_FALSE(result.failed) << result.message;
  EXPECT_EQ(result.points, 4);
  const std::vector<std::string> lines = linesOf(readAll(dir_ + "back.txt"));
  ASSERT_EQ(lines.size(), 4u);
  // RID and Rec follow the record (1 here, 3 in the third line), while Shp and Prt stay at 1
  // because a point record has a single part.
  EXPECT_EQ(lines[0], "RID:1;Shp:1;Prt:1;Rec:1;3500000.0;5500000.0");
  EXPECT_EQ(lines[2], "RID:3;Shp:1;Prt:1;Rec:3;3501000.0;5501000.0");
  EXPECT_NE(protocol().find(texts_[objectfiles::kTextSideFile] + ": " + dir_ + "utm.shx"), std::string::npos);
}

// A table takes the points of a shapefile source through its own writer, one row per point. The
// run is held to 64 MiB per file in a child process, so that a run that never ends fails instead.
TEST_F(EngineTest, AShapefileSourceIntoATableGivesOneRowPerPoint) {
  writeAll(dir_ + "in.txt", kFourPoints);
  FileOptions there = textRun(dir_ + "in.txt", dir_ + "utm.shp");
  there.target = TargetFormat::Shape;
  there.shapeObject = "P";
  RecordingHost host;
  ASSERT_FALSE(runFile(there, texts_, folders_, host).failed);

  FileOptions back = textRun(dir_ + "utm.shp", dir_ + "back.dbf");
  back.source = SourceFormat::Shape;
  back.target = TargetFormat::DBase;
  std::swap(back.sourceSelection, back.targetSelection);
  // The child does the run and answers through its exit code alone, since a failed expectation
  // inside it would not be counted in the parent.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With the signal ignored, a write beyond the limit returns an error instead of killing the
    // child, so the run can end as failed.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 << 20, 64 << 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    RecordingHost childHost;
    // The child leaves by _exit, which skips destructors and exit handlers that belong to the
    // parent's test process.
    const RunResult result = runFile(back, texts_, folders_, childHost);
    ::_exit(!result.failed && result.points == 4 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code means something only after a normal exit; a child ended by a signal fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const ProbeResult probe = ogrinfo({"-ro", "-al", dir_ + "back.dbf"});
  ASSERT_EQ(probe.exitCode, 0) << probe.output;
  const std::string& info = probe.output;
  EXPECT_EQ(count(info, "OGRFeature"), 4u) << info;
  EXPECT_NE(info.find("5501000"), std::string::npos) << info;
}

TEST_F(EngineTest, AStoppedShapefileRunLeavesNoTarget) {
  writeAll(dir_ + "in.txt", kFourPoints);
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.shp");
  o.target = TargetFormat::Shape;
  // This host says stop at the first question, so the one file left at the end has to be in.txt.
  struct StoppingHost : RecordingHost {
    bool stopRequested() const override { return true; }
  } host;
  const RunResult result = runFile(o, texts_, folders_, host);
  EXPECT_TRUE(result.stopped);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}

}  // namespace vdm::filetrans
