// The shapefile source on files built byte by byte: shapes flattened into point records, and
// damaged files refused with their text.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/mman.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "objectfiles/shapesource.h"
#include "objectfiles/tempobject.h"
#include "recording_host.h"
#include "../support/scratch_folder.h"

namespace vdm::objectfiles {
namespace {

// Appends v with its high byte first, as the file code, lengths and record headers need it: 9994
// (0x270A) becomes 00 00 27 0A. The cast to unsigned keeps the shift free of sign bits.
void be32(std::string& s, std::int32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}
// The low byte goes first, so 1000 (0x3E8) becomes E8 03 00 00; shape types and counts are written
// this way.
void le32(std::string& s, std::int32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}
// Copies the double's bytes in the host's own order, which gives the little-endian form only on a
// little-endian host.
void le64(std::string& s, double d) {
  char b[8];
  std::memcpy(b, &d, 8);
  s.append(b, 8);
}

// A .shp of the given record contents; `lengthWords` overrides the header's file length.
std::string shapeFile(const std::vector<std::string>& contents, int lengthWords = -1) {
  std::string body;
  int number = 0;
  for (const std::string& c : contents) {
    be32(body, ++number);
    // Lengths count 16-bit words and leave out the 8-byte record header: a point's 20 bytes give
    // 10.
    be32(body, static_cast<std::int32_t>(c.size() / 2));
    body += c;
  }
  std::string h;
  be32(h, 9994);
  for (int i = 0; i < 5; ++i) be32(h, 0);
  // The total counts the header too: one point gives (100 + 8 + 20) / 2 = 64 words.
  be32(h, lengthWords >= 0 ? lengthWords : static_cast<std::int32_t>((100 + body.size()) / 2));
  le32(h, 1000);
  // Only 32 bytes are set so far; the header's shape type and bounding box stay zero.
  h.resize(100, '\0');
  return h + body;
}

std::string point(double x, double y) {
  std::string c;
  le32(c, 1);
  le64(c, x);
  le64(c, y);
  return c;
}

// PolygonZ of two parts (5 and 4 points) with heights.
std::string polygonZ() {
  std::string c;
  le32(c, 15);
  for (int i = 0; i < 4; ++i) le64(c, 0.0);
  le32(c, 2);
  le32(c, 9);
  // Parts are given by their first point, counted from 0: points 0 to 4, then 5 to 8.
  le32(c, 0);
  le32(c, 5);
  for (int k = 0; k < 9; ++k) {
    le64(c, k);
    le64(c, 10.0 * k);
  }
  // The height range comes before the nine heights and is left at zero.
  le64(c, 0.0);
  le64(c, 0.0);
  for (int k = 0; k < 9; ++k) le64(c, 100.0 + k);
  return c;
}

class ShapeSource : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    temp_ = ::memfd_create("objects", MFD_CLOEXEC);
  }
  void TearDown() override { ::close(temp_); }
  // An empty shx writes no index but leaves an earlier a.shx in place, so a test that converts
  // repeatedly must remove it itself.
  Conversion convert(const std::string& shp, const std::string& shx = {}) {
    const std::string path = scratch_.write("a.shp", shp);
    if (!shx.empty()) scratch_.write("a.shx", shx);
    return convertShapeToTemp(path, temp_, threeD_, host_);
  }
  std::vector<TempRecord> records() {
    std::vector<TempRecord> out;
    TempScanner scanner(temp_);
    for (TempRecord r; scanner.next(r);) out.push_back(r);
    return out;
  }
  ::vdm::test::ScratchFolder scratch_;
  // Bound to scratch_'s own path, so it must be declared after scratch_.
  const std::string& dir_ = scratch_.path();  // ends in "/"
  int temp_ = -1;
  bool threeD_ = false;
  test::RecordingConversionHost host_;
};

TEST_F(ShapeSource, PartsHeightsAndObjectNumbersOfEveryPoint) {
  std::string nullShape;
  le32(nullShape, 0);
  threeD_ = true;
  const Conversion c = convert(shapeFile({point(1, 2), nullShape, polygonZ()}));
  ASSERT_TRUE(c.ok()) << c.text;
  const std::vector<TempRecord> r = records();
  // One point, none from the null shape, nine from the polygon.
  ASSERT_EQ(r.size(), 10u);
  EXPECT_EQ(r[0].shp, 1);
  EXPECT_EQ(r[0].rec, 1);
  EXPECT_EQ(r[0].x, 1.0);
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(r[1 + k].rid, 3);
    EXPECT_EQ(r[1 + k].rec, 3);  // the null shape takes a number
    EXPECT_EQ(r[1 + k].shp, 15);
    EXPECT_EQ(r[1 + k].prt, k < 5 ? 1 : 2);
    EXPECT_EQ(r[1 + k].y, 10.0 * k);
    EXPECT_EQ(r[1 + k].z, 100.0 + k);
  }
  EXPECT_EQ(host_.hints, std::vector<int>{kTextNoHeights});  // the 2D point first, in 3D mode
}

TEST_F(ShapeSource, DamagedFilesAreRefusedWithTheirText) {
  const std::string good = shapeFile({point(1, 2), polygonZ()});
  std::string badCode = good;
  // Clears the low byte of the file code, turning 0x270A into 0x2700.
  badCode[3] = 0;
  std::string tooManyPoints = polygonZ();
  // The low byte of the point count at offset 40.
  tooManyPoints[40] = 100;  // 100 points in a record of 9
  std::string partPastPoints = polygonZ();
  // The second part now starts at point 50 of 9.
  partPastPoints[48] = 50;
  std::string unknownType = point(1, 2);
  unknownType[0] = 7;
  std::string pastIndex;
  be32(pastIndex, 9994);
  pastIndex.resize(100, '\0');
  // Offsets are in words too: 5000 means byte 10000, while the .shp has 420 bytes.
  be32(pastIndex, 5000);  // a record far behind the end of the .shp
  be32(pastIndex, 10);
  struct Case {
    const char* name;
    std::string shp;
    std::string shx;
    int text;
  };
  // Each row damages one thing. The length of 60 words ends at byte 120, inside the point record
  // that runs to 128.
  const Case cases[] = {
      {"short header", good.substr(0, 60), {}, kTextReadFailed},
      {"no file code", badCode, {}, kTextDamagedShape},
      {"cut record", good.substr(0, good.size() - 10), {}, kTextReadFailed},
      {"record longer than the file length", shapeFile({point(1, 2)}, 60), {}, kTextDamagedShape},
      {"points beyond the record", shapeFile({tooManyPoints}), {}, kTextDamagedShape},
      {"part beyond the points", shapeFile({partPastPoints}), {}, kTextDamagedShape},
      {"unknown shape type", shapeFile({unknownType}), {}, kTextUnusableShapeType},
      {"index past the end", good, pastIndex, kTextDamagedShape},
  };
  // All rows share one descriptor and one folder, so the records and index of the row before are
  // cleared first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::ftruncate(temp_, 0);
    ::unlink((dir_ + "a.shx").c_str());
    EXPECT_EQ(convert(c.shp, c.shx).text, c.text);
  }
  // A header that holds no record converts nothing and succeeds.
  ::ftruncate(temp_, 0);
  ::unlink((dir_ + "a.shx").c_str());
  // 50 words are the 100 header bytes alone, so the record behind them lies outside the stated
  // length.
  EXPECT_TRUE(convert(shapeFile({point(1, 2)}, 50)).ok());
  EXPECT_TRUE(records().empty());
}

}  // namespace
}  // namespace vdm::objectfiles
