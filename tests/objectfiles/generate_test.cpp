// Generate files read into point records and written back; Generate, KML and GPX text targets
// from records (the last two their document writers'): holes, parts, styles, closed rings and
// documents closed after a stop.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "filetrans/gpxwriter.h"
#include "filetrans/kmlwriter.h"
#include "objectfiles/generatesource.h"
#include "objectfiles/objecttargets.h"
#include "objectfiles/tempobject.h"
#include "recording_host.h"
#include "../support/file_bytes.h"

namespace vdm::objectfiles {
namespace {

using ::vdm::test::writeAll;

// Collects the text in memory and never reports a write failure, so a failing conversion in these
// tests stems from its records or from the host's stop.
struct StringOutput : TextOutput {
  bool write(std::string_view text) override {
    out.append(text);
    return true;
  }
  std::string out;
};

class GenerateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An anonymous file in memory: it has no name to remove and vanishes when its descriptor is
    // closed.
    temp_ = ::memfd_create("objects", MFD_CLOEXEC);
    ASSERT_GE(temp_, 0);
    // The process id keeps test processes running side by side from overwriting each other's file.
    path_ = ::testing::TempDir() + "vdm_generate_" + std::to_string(::getpid()) + ".gen";
  }
  void TearDown() override {
    ::close(temp_);
    std::filesystem::remove(path_);
  }
  // Does not empty the temporary file first; a test that examines the records of several texts
  // must do so itself.
  Conversion read(const std::string& text, bool threeD = false) {
    writeAll(path_, text);
    return convertGenerateToTemp(path_, temp_, threeD, host_);
  }
  std::vector<TempRecord> records() {
    std::vector<TempRecord> all;
    TempScanner scanner(temp_);
    TempRecord r;
    while (scanner.next(r)) all.push_back(r);
    return all;
  }
  // An ASSERT in a helper leaves only the helper, not the calling test, though the test is still
  // marked as failed.
  void put(const std::vector<TempRecord>& records) {
    TempAppender out(temp_);
    for (const TempRecord& r : records) ASSERT_TRUE(out.append(r));
    ASSERT_TRUE(out.flush());
  }
  // -1 means not opened yet.
  int temp_ = -1;
  std::string path_;
  test::RecordingConversionHost host_;
};

// Gives "rid shp prt rec x y z" on one line, so that a mismatch can be read directly in the test
// output.
std::string recordText(const TempRecord& r) {
  auto num = [](double v) {
    std::string s = std::to_string(v);
    // to_string writes six decimals. Removing the trailing zeros keeps the point, so 100.5 becomes
    // "100.5" and 5 becomes "5.". The point also guarantees that there is a last character other
    // than '0' to find.
    s.erase(s.find_last_not_of('0') + 1);
    return s;
  };
  return std::to_string(r.rid) + " " + std::to_string(r.shp) + " " + std::to_string(r.prt) + " " +
         std::to_string(r.rec) + " " + num(r.x) + " " + num(r.y) + " " + num(r.z);
}

TEST_F(GenerateTest, FilesBecomeRecordsOfTheirObjects) {
  struct Case {
    const char* name;
    const char* file;
    std::vector<std::string> records;
  };
  // The types seen are 1 for points, 3 for lines and 5 for polygons, with 10 added once an object
  // has a height: 3 becomes 13 for its earlier vertices too. A polygon's label point comes first,
  // with part number -9999. An open polygon ring gets its first vertex repeated at the end. A
  // second polygon of the same id continues the part number, so 20 has parts 1 and 2.
  const Case cases[] = {
      {"points, one with a height",
       "1,100.5,200.25\n2 101.0 201.0 15.5\nEND\n",
       {"1 1 1 1 100.5 200.25 0.", "2 11 1 2 101. 201. 15.5"}},
      {"point file skips lines of two values", "1,5,6\r\n7,8\r\nEND\r\n", {"1 1 1 1 5. 6. 0."}},
      {"line", "10\n0,0\n10,0\n10,10\nEND\nEND\n", {"10 3 1 1 0. 0. 0.", "10 3 1 1 10. 0. 0.", "10 3 1 1 10. 10. 0."}},
      {"closed line is a polygon",
       "10\n0,0\n10,0\n10,10\n0,0\nEND\nEND\n",
       {"10 5 1 1 0. 0. 0.", "10 5 1 1 10. 0. 0.", "10 5 1 1 10. 10. 0.", "10 5 1 1 0. 0. 0."}},
      {"polygon with label point, ring closed",
       "20,5,5\r0,0\r10,0\r10,10\rEND\rEND\r",
       {"20 5 -9999 1 5. 5. 0.", "20 5 1 1 0. 0. 0.", "20 5 1 1 10. 0. 0.", "20 5 1 1 10. 10. 0.",
        "20 5 1 1 0. 0. 0."}},
      {"two polygons of one id are two parts",
       "20,1,1\n0,0\n2,0\n2,2\n0,0\nend\n20,6,6\n5,5\n7,5\n7,7\n5,5\nEND\nEND\n",
       {"20 5 -9999 1 1. 1. 0.", "20 5 1 1 0. 0. 0.", "20 5 1 1 2. 0. 0.", "20 5 1 1 2. 2. 0.", "20 5 1 1 0. 0. 0.",
        "20 5 -9999 2 6. 6. 0.", "20 5 2 2 5. 5. 0.", "20 5 2 2 7. 5. 0.", "20 5 2 2 7. 7. 0.", "20 5 2 2 5. 5. 0."}},
      {"a height raises the type, earlier vertices keep 0",
       "7\n0,0\n1,0,4\nEND\nEND\n",
       {"7 13 1 1 0. 0. 0.", "7 13 1 1 1. 0. 4."}},
      {"separators, exponent and comments",
       "header\n  3\n1.5E1;2\n3 4 extra\nx 5,6\nEND of object\nEND\n",
       {"3 3 1 1 15. 2. 0.", "3 3 1 1 3. 4. 0."}},
      {"decimal commas give four values and are skipped",
       "3\n1,5,2,5\n0,0\n1,1\nEND\nEND\n",
       {"3 3 1 1 0. 0. 0.", "3 3 1 1 1. 1. 0."}},
      {"several objects without the final end line are still objects",
       "1\n0,0\n1,1\nEND\n2\n2,2\n3,3\nEND\n",
       {"1 3 1 1 0. 0. 0.", "1 3 1 1 1. 1. 0.", "2 3 1 2 2. 2. 0.", "2 3 1 2 3. 3. 0."}},
      {"an object ended by the end of the file",
       "1\n0,0\n1,1\nEND\nEND\n2\n5,5\n6,6",
       {"1 3 1 1 0. 0. 0.", "1 3 1 1 1. 1. 0.", "2 3 1 2 5. 5. 0.", "2 3 1 2 6. 6. 0."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one descriptor. Truncating does not move its offset, so without the seek the
    // next write at that offset would leave a gap of zero bytes in front of the new records.
    ASSERT_EQ(::ftruncate(temp_, 0), 0);
    ASSERT_EQ(::lseek(temp_, 0, SEEK_SET), 0);
    const Conversion result = read(c.file);
    // Without a successful conversion the comparison of records would only hide the message, so
    // its text and detail are shown instead.
    ASSERT_TRUE(result.ok()) << result.text << " " << result.detail;
    std::vector<std::string> got;
    for (const TempRecord& r : records()) got.push_back(recordText(r));
    EXPECT_EQ(got, c.records);
  }
}

TEST_F(GenerateTest, FaultyFilesNameTheirLineAndEmptyFilesAreNoSuccess) {
  struct Case {
    const char* name;
    const char* file;
    int text;
    const char* detail;
  };
  const Case cases[] = {
      {"id line of two values", "1\n0,0\n1,1\nEND\n2,5\n0,0\nEND\nEND\n", kTextGenerateFormat, "5"},
      {"two values after a height", "1\n0,0,1\n1,1\nEND\nEND\n", kTextGenerateFormat, "3"},
      {"id line directly followed by its end", "1\n0,0\n1,1\nEND\n2\nEND\nEND\n", kTextGenerateFormat, "5"},
      {"line of one vertex", "1\n0,0\nEND\n2\n0,0\n1,1\nEND\nEND\n", kTextGenerateFormat, "1"},
      {"polygon of one vertex", "1,1,1\n0,0\nEND\nEND\n", kTextGenerateFormat, "1"},
      {"number out of range", "1\n0,1e999\n1E999,1\nEND\nEND\n", kTextGenerateFormat, "3"},
      {"a minus sign alone", "1\n-,1\nEND\nEND\n", kTextGenerateFormat, "2"},
      {"a value of two points", "1\n0,0\n1.2.3,1\nEND\nEND\n", kTextGenerateFormat, "3"},
      {"two values glued by a minus", "1\n0,0\n1,1-2\nEND\nEND\n", kTextGenerateFormat, "3"},
      {"two signs", "1\n0,0\n--1,1\nEND\nEND\n", kTextGenerateFormat, "3"},
      {"id beyond whole numbers", "1E12,1,1\nEND\n", kTextGenerateFormat, "1"},
      {"empty file", "", kTextGenerateEmpty, ""},
      {"only comments and end lines", "comment\nEND\nEND\n", kTextGenerateEmpty, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Conversion result = read(c.file);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.detail, c.detail);
  }
}

TEST_F(GenerateTest, ThreeDModeHintsOnceAtAFlatFirstObject) {
  // Both objects are flat, yet exactly one hint is expected.
  ASSERT_TRUE(read("1\n0,0\n1,1\nEND\n2\n0,0\n1,1\nEND\nEND\n", true).ok());
  EXPECT_EQ(host_.hints, std::vector<int>{kTextNoHeights});
  // The host keeps collecting over several calls, so the first hint must go before the second read
  // is judged.
  host_.hints.clear();
  ASSERT_TRUE(read("1\n0,0,1\n1,1,1\nEND\nEND\n", true).ok());
  EXPECT_TRUE(host_.hints.empty());
}

TEST_F(GenerateTest, WrittenGenerateTextComesBackAsItWas) {
  // Already in the writer's own form, with CR LF, at least one decimal and closed rings, so the
  // bytes can be compared directly. The two blocks of id 20 become parts of one id and must
  // separate again, each with its label point; 1251.123456789 checks that no digits are lost.
  const std::string file =
      "20,5.0,5.0\r\n0.0,0.0\r\n10.0,0.0\r\n10.0,10.0\r\n0.0,0.0\r\nEND\r\n"
      "20,2.0,2.0\r\n2.0,2.0\r\n3.0,2.0\r\n3.0,3.0\r\n2.0,2.0\r\nEND\r\n"
      "10\r\n0.0,0.0\r\n100.0,-0.5\r\n10.5,0.25\r\nEND\r\n"
      "11\r\n4512.678,1250.0\r\n4512.678,1251.123456789\r\nEND\r\nEND\r\n";
  ASSERT_TRUE(read(file).ok());
  StringOutput out;
  const Conversion result = convertTempToGenerate(temp_, false, out, host_);
  ASSERT_TRUE(result.ok()) << result.text;
  EXPECT_EQ(out.out, file);
}

TEST_F(GenerateTest, GenerateTargetWritesPartsHeightsAndMultipoints) {
  // The values are rid, shp, prt, rec, x, y, z. Object 4 has no label record and its first ring is
  // left open, while its second is closed.
  put({{4, 5, 1, 1, 0, 0, 0},
       {4, 5, 1, 1, 10, 0, 0},
       {4, 5, 1, 1, 10, 10, 0},
       {4, 5, 2, 1, 2, 2, 0},
       {4, 5, 2, 1, 3, 2, 0},
       {4, 5, 2, 1, 3, 3, 0},
       {4, 5, 2, 1, 2, 2, 0},
       {7, 13, 1, 2, 0, 0, 1},
       {7, 13, 2, 2, 1, 1, 2},
       {9, 8, 1, 3, 1, 2, 0},
       {9, 8, 1, 3, 3, 4, 0},
       {3, 1, 1, 4, 4512.678, 1250, 0}});
  StringOutput out;
  ASSERT_TRUE(convertTempToGenerate(temp_, false, out, host_).ok());
  EXPECT_EQ(out.out,
            "4,0.0,0.0\r\n0.0,0.0\r\n10.0,0.0\r\n10.0,10.0\r\n0.0,0.0\r\nEND\r\n"
            "4,2.0,2.0\r\n2.0,2.0\r\n3.0,2.0\r\n3.0,3.0\r\n2.0,2.0\r\nEND\r\n"
            "7\r\n0.0,0.0,1.0\r\nEND\r\n7\r\n1.0,1.0,2.0\r\nEND\r\n"
            "9\r\n1.0,2.0\r\n3.0,4.0\r\nEND\r\n"
            "3,4512.678,1250.0\r\n"
            "END\r\n");
}

TEST_F(GenerateTest, TargetsEndTheirDocumentAfterAFailureOrAStop) {
  struct Case {
    const char* name;
    std::vector<TempRecord> records;
    // -1 lets the conversion run through; 1 has the host stop it after the first object.
    int stopAfter;
    int text;
  };
  const Case cases[] = {
      {"empty temporary file", {}, -1, kTextNoRecords},
      {"multipatch", {{1, 1, 1, 1, 7, 50, 0}, {2, 31, 1, 2, 7, 50, 0}}, -1, kTextUnusableShapeType},
      {"stop", {{1, 1, 1, 1, 7, 50, 0}, {2, 1, 1, 2, 7, 50, 0}}, 1, kTextCancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::ftruncate(temp_, 0), 0);
    ASSERT_EQ(::lseek(temp_, 0, SEEK_SET), 0);
    put(c.records);
    StringOutput gen, kml, gpx;
    host_.stopAfter = c.stopAfter;
    // The host counts over all conversions, so the count starts anew before each of the three;
    // otherwise the second would be stopped too early.
    host_.calls = 0;
    EXPECT_EQ(convertTempToGenerate(temp_, false, gen, host_).text, c.text);
    host_.calls = 0;
    EXPECT_EQ(filetrans::convertTempToKml(temp_, false, kml, host_).text, c.text);
    host_.calls = 0;
    EXPECT_EQ(filetrans::convertTempToGpx(temp_, false, false, gpx, host_).text, c.text);
    // The closing lines are expected in every row, even for the empty temporary file.
    EXPECT_TRUE(gen.out.ends_with("END\r\n"));
    EXPECT_TRUE(kml.out.ends_with(" </Folder>\r\n</kml>\r\n"));
    EXPECT_TRUE(gpx.out.ends_with("</gpx>\r\n"));
    // The object in front of the failure or the stop is written, nothing behind it.
    const bool first = c.records.size() == 2;
    // The rows with two records are the ones that have an object in front of the failure or stop;
    // the empty row must show no waypoint.
    EXPECT_EQ(gpx.out.find("<wpt") != std::string::npos, first);
    // Looks for a second waypoint one character behind the first. If there is none at all, npos +
    // 1 wraps to 0 and the search simply covers the whole text again.
    EXPECT_EQ(gpx.out.find("<wpt", gpx.out.find("<wpt") + 1), std::string::npos);
  }
}

}  // namespace
}  // namespace vdm::objectfiles
