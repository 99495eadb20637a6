// The display reader of shapefiles: header, record index, boxes and coordinates against what
// ogrinfo reports for the committed fixtures (made with ogr2ogr from WKT), the index-file lookup,
// reading without an index file, and damaged files that must fail without a crash.
#include "graphics/shapefile.h"
#include "shape_fixtures.h"
#include "../support/scratch_folder.h"
#include "../support/file_bytes.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace vdm::graphics {
namespace {

namespace fs = std::filesystem;
using drawtest::kShapes;

std::vector<std::uint8_t> bytesOf(const std::string& path) {
  const std::string bytes = vdm::test::readAll(path);
  return {bytes.begin(), bytes.end()};
}

using ::vdm::test::writeAll;

// Overwrites four bytes in place, highest first, as the format stores its file code, file length
// and record headers: 9995 becomes 00 00 27 0B. The vector is not grown, so at + 4 must lie within
// it.
void putBig(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
}
// Lowest byte first, the order of the figure data: shape type, counts and part starts. The value 2
// becomes 02 00 00 00.
void putLittle(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

class ShapeFileScratch : public ::testing::Test {
 protected:
  // An empty path would make dir_ + name point into the working directory. A fatal failure in
  // SetUp keeps the test body from running.
  void SetUp() override { ASSERT_FALSE(scratch_.path().empty()); }
  ::vdm::test::ScratchFolder scratch_;
  // Initialised from scratch_, so it must stay declared after it.
  const std::string& dir_ = scratch_.path();  // ends in "/"
};

// Only builds the reader; each caller runs READFILEHEADER before its first query.
SHAPEFILE open(const std::string& path) { return SHAPEFILE("KEY", nullptr, nullptr, path, 201, 101); }

using Part = ShapePart;

// What `ogrinfo -al` reports for the fixtures: extent, feature count and each geometry.
struct Expected {
  std::string file;
  ShapeBox fileBox;
  // The four vectors hold one entry per record, since expectMatches indexes them together. Types
  // are the format's numbers: 1 point, 3 polyline, 5 polygon, 8 multipoint.
  std::vector<long> types;
  // Zero for points and multipoints, which the format does not divide into parts.
  std::vector<long> parts;
  std::vector<ShapeBox> boxes;
  // What is held depends on the type: a single ShapePoint for a point, one Part for a multipoint,
  // a list of Parts for lines and polygons.
  std::vector<ShapeCoords> coords;
};

// The table is built on the first call and lives until the program ends, so callers may keep
// references into it.
const std::vector<Expected>& expectations() {
  static const std::vector<Expected> all = {
      {"poly.shp",
       {{0, 0}, {200, 100}},
       {5, 5},
       {2, 1},
       {{{0, 0}, {100, 100}}, {{120, 0}, {200, 50}}},
       {std::vector<Part>{{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}},
                          {{25, 25}, {75, 25}, {75, 75}, {25, 75}, {25, 25}}},
        std::vector<Part>{{{120, 0}, {120, 50}, {200, 50}, {200, 0}, {120, 0}}}}},
      {"line.shp",
       {{0, 0}, {80, 90}},
       {3, 3},
       {1, 2},
       {{{0, 0}, {30, 20}}, {{40, 40}, {80, 90}}},
       {std::vector<Part>{{{0, 0}, {10, 20}, {30, 5}}},
        std::vector<Part>{{{40, 40}, {50, 50}}, {{60, 60}, {70, 65}, {80, 90}}}}},
      {"pt.shp",
       {{-3, 2.25}, {5, 7}},
       {1, 1, 1},
       {0, 0, 0},
       {{{1.5, 2.25}, {1.5, 2.25}}, {{5, 7}, {5, 7}}, {{-3, 4}, {-3, 4}}},
       {ShapePoint{1.5, 2.25}, ShapePoint{5, 7}, ShapePoint{-3, 4}}},
      {"mpt.shp", {{1, 1}, {4, 3}}, {8}, {0}, {{{1, 1}, {4, 3}}}, {Part{{1, 1}, {2, 3}, {4, 2}}}},
  };
  return all;
}

// Queries each record by position and again by record number. It suits only files whose record
// numbers run 1, 2, 3 in index order, because recNo and position are both compared with i.
void expectMatches(SHAPEFILE& reader, const Expected& e) {
  long records = -1;
  ShapeBox box;
  reader.GETSHAPEFILEBOX(records, box);
  // Must be fatal: the loop runs up to records and reads the expected vectors at i - 1, so a count
  // too high would read past their ends.
  ASSERT_EQ(records, long(e.types.size()));
  EXPECT_EQ(box, e.fileBox);
  for (long i = 1; i <= records; ++i) {
    SCOPED_TRACE(i);
    long recNo = 0, type = 0, parts = -1;
    ShapeBox figureBox;
    ShapeCoords coords;
    reader.GETSHAPEFIGBOXREC(i, recNo, type, figureBox, parts);
    EXPECT_EQ(recNo, i);
    EXPECT_EQ(type, e.types[std::size_t(i - 1)]);
    EXPECT_EQ(parts, e.parts[std::size_t(i - 1)]);
    EXPECT_EQ(figureBox, e.boxes[std::size_t(i - 1)]);
    reader.GETSHAPEFIGCOORDREC(i, recNo, type, coords);
    EXPECT_EQ(coords, e.coords[std::size_t(i - 1)]);
    // Starts at 0, which is no valid position, so the lookup by record number has to set it.
    long position = 0;
    reader.GETSHAPEFIGCOORDID(i, position, type, coords);
    EXPECT_EQ(position, i);
    EXPECT_EQ(coords, e.coords[std::size_t(i - 1)]);
  }
}

TEST(ShapeFile, HeaderIndexBoxesAndCoordinatesMatchOgrinfo) {
  for (const Expected& e : expectations()) {
    SCOPED_TRACE(e.file);
    SHAPEFILE reader = open(kShapes + e.file);
    ASSERT_TRUE(reader.READFILEHEADER());
    // Reading the header does not count the records; that happens in the queries that follow.
    EXPECT_EQ(reader.NRECORDS_, 0u);
    expectMatches(reader, e);
    // The length is compared in bytes, while the header stores it in 16-bit words: pt.shp has 100
    // + 3 * 28 = 184 bytes and stores 92.
    EXPECT_EQ(reader.NFILELENGTH_, fs::file_size(kShapes + e.file));
  }
}

TEST_F(ShapeFileScratch, WithoutIndexFileTheRecordsAreReadInTurn) {
  for (const Expected& e : expectations()) {
    SCOPED_TRACE(e.file);
    // Only the .shp is copied, so there is no .shx beside it and the records have to be found from
    // their own headers.
    fs::copy_file(kShapes + e.file, dir_ + e.file);
    SHAPEFILE reader = open(dir_ + e.file);
    ASSERT_TRUE(reader.READFILEHEADER());
    expectMatches(reader, e);
  }
}

// The folder name contains ".shp" as well, so replacing the first match in the path instead of the
// trailing suffix would look in the wrong folder. The index files are empty and the .shp files do
// not exist, because the lookup goes by name alone. A path without the suffix gives an empty
// result even though plain.shx is there.
TEST_F(ShapeFileScratch, IndexFileIsFoundByItsTrailingSuffixWithoutRegardToCase) {
  fs::create_directory(dir_ + "maps.shp.d");
  writeAll(dir_ + "maps.shp.d/roads.SHX", "");
  writeAll(dir_ + "maps.shp.d/Rivers.sHx", "");
  writeAll(dir_ + "plain.shx", "");
  struct Case {
    std::string shp;
    std::string shx;
  };
  const std::vector<Case> cases = {
      {dir_ + "maps.shp.d/roads.shp", dir_ + "maps.shp.d/roads.SHX"},
      {dir_ + "maps.shp.d/Rivers.SHP", dir_ + "maps.shp.d/Rivers.sHx"},
      {dir_ + "PLAIN.shp", dir_ + "plain.shx"},
      {dir_ + "plain.Shp", dir_ + "plain.shx"},
      {dir_ + "maps.shp.d/lakes.shp", ""},
      {dir_ + "plain", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SHAPEFILE::indexFileFor(c.shp), c.shx) << c.shp;
}

TEST_F(ShapeFileScratch, IndexFileLengthsWinWhenTheyFitAndOrderTheRecords) {
  std::vector<std::uint8_t> shp = bytesOf(kShapes + "pt.shp");
  std::vector<std::uint8_t> shx = bytesOf(kShapes + "pt.shx");
  // The index file lists the third record first: the positions follow the index file.
  std::vector<std::uint8_t> swapped = shx;
  // Index entries take 8 bytes each after a 100-byte header, so entry 1 is at 100 and entry 3 at
  // 116. Copying from the untouched shx lets the two lines exchange them without a temporary.
  std::copy(shx.begin() + 116, shx.begin() + 124, swapped.begin() + 100);
  std::copy(shx.begin() + 100, shx.begin() + 108, swapped.begin() + 116);
  writeAll(dir_ + "p.shp", shp);
  writeAll(dir_ + "p.shx", swapped);
  SHAPEFILE reader = open(dir_ + "p.shp");
  ASSERT_TRUE(reader.READFILEHEADER());
  long recNo = 0, type = 0;
  ShapeCoords coords;
  // Position 1 now leads to the record that calls itself number 3, so position and record number
  // must be kept apart.
  reader.GETSHAPEFIGCOORDREC(1, recNo, type, coords);
  EXPECT_EQ(recNo, 3);
  EXPECT_EQ(coords, ShapeCoords(ShapePoint{-3, 4}));
}

TEST(ShapeFile, QueriesOutsideTheIndexFail) {
  SHAPEFILE reader = open(kShapes + "poly.shp");
  ASSERT_TRUE(reader.READFILEHEADER());
  // Positions count from 1 and poly.shp has two records, so 0 and 3 are the nearest values
  // outside.
  for (long position : {0L, 3L, -1L}) {
    // The outputs start with values a failed query must replace, apart from parts, which it must
    // not touch.
    long recNo = 9, type = 9, parts = 7;
    ShapeCoords coords = ShapePoint{1, 1};
    ShapeBox box = {{1, 1}};
    reader.GETSHAPEFIGCOORDREC(position, recNo, type, coords);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(recNo, 0);
    EXPECT_EQ(coords, ShapeCoords{});
    reader.GETSHAPEFIGBOXREC(position, recNo, type, box, parts);
    EXPECT_TRUE(box.empty());
    EXPECT_EQ(parts, 7);  // left as it was
  }
  // An unknown record number gives position 0, which is itself outside the index.
  long position = 5, type = 0;
  ShapeCoords coords;
  reader.GETSHAPEFIGCOORDID(42, position, type, coords);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(type, -1);
}

// The four bytes form a signed 32-bit number whose sign must survive where long is wider: FF FF FF
// FF is -1, not 4294967295. In the first case 0x270A = 39 * 256 + 10 = 9994. Fewer than four bytes
// give 0.
TEST(ShapeFile, BigEndianNumbers) {
  const std::vector<std::pair<std::vector<std::uint8_t>, long>> cases = {
      {{0x00, 0x00, 0x27, 0x0A}, 9994}, {{0xFF, 0xFF, 0xFF, 0xFF}, -1}, {{0x80, 0, 0, 0}, -2147483648L}, {{1, 2}, 0}};
  for (const auto& [bytes, value] : cases) EXPECT_EQ(GCHBIGENDTOL(bytes), value);
}

// Each mutation of a fixture and what the reader must make of it.
struct Damage {
  const char* name;
  const char* fixture;
  std::function<void(std::vector<std::uint8_t>&)> mutate;
  bool header;   // the header check passes
  long records;  // record count of the file-box query (0 when the pass fails)
  // When set, an index file with one extra, impossible entry is put beside the damaged file;
  // otherwise there is none.
  bool keepShx;
};

TEST_F(ShapeFileScratch, DamagedFilesFailWithoutACrash) {
  // Offsets used below: file code at 0, file length at 24, Xmin at 36, Xmax at 52, and the first
  // record at 100 with its content length at 104 and its shape type at 108.
  const std::vector<Damage> cases = {
      {"cut header", "poly.shp", [](auto& b) { b.resize(60); }, false, 0, false},
      {"wrong file code", "poly.shp", [](auto& b) { putBig(b, 0, 9995); }, false, 0, false},
      // A box without width is that of points on one line, and can be drawn; one upside down cannot.
      {"flat box", "poly.shp", [](auto& b) { std::copy(b.begin() + 36, b.begin() + 44, b.begin() + 52); }, true, 2,
       false},
      {"box upside down", "poly.shp", [](auto& b) { std::swap_ranges(b.begin() + 36, b.begin() + 44, b.begin() + 52); },
       false, 0, false},
      {"huge content length", "poly.shp", [](auto& b) { putBig(b, 104, 0x7FFFFFFF); }, true, 0, false},
      {"negative content length", "poly.shp", [](auto& b) { putBig(b, 104, 0xFFFFFFF0); }, true, 0, false},
      {"header length beyond the file", "poly.shp",
       [](auto& b) {
         // The raised length hides the cut from the header, so the missing 20 bytes only show when
         // the last record runs past the end of the file.
         putBig(b, 24, 0x00FFFFFF);
         b.resize(b.size() - 20);
       },
       true, 0, false},
      {"header length beyond, cut at a record", "pt.shp", [](auto& b) { putBig(b, 24, 0x00FFFFFF); }, true, 3, false},
      {"cut record header", "pt.shp",
       [](auto& b) {
         // The three spare bytes are too few for an 8-byte record header, so the whole pass fails;
         // the case above ends exactly after a record and keeps its three.
         putBig(b, 24, 0x00FFFFFF);
         b.resize(b.size() + 3, 0);
       },
       true, 0, false},
      {"index offsets beyond the file", "poly.shp", [](auto&) {}, true, 2, true},
      {"unknown shape type", "pt.shp", [](auto& b) { putLittle(b, 108, 2); }, true, 3, false},
      // Record 1 cut to its shape type; the rest of it reads as a null record of 8 bytes.
      {"record too short for its type", "pt.shp",
       [](auto& b) {
         // Two words make 4 bytes of content, so the next header is read at 112, in the old X
         // value, and its content runs from 120 to 128. The low half of 2.25 at 120 is zero, the
         // null type. With the two untouched records that makes four.
         putBig(b, 104, 2);
         putBig(b, 112, 8);
         putBig(b, 116, 4);
       },
       true, 4, false},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = bytesOf(kShapes + c.fixture);
    c.mutate(bytes);
    const std::string path = dir_ + "d.shp";
    writeAll(path, bytes);
    // The cases share one file name, so an index file left by an earlier case would be paired with
    // this one.
    fs::remove(dir_ + "d.shx");
    if (c.keepShx) {
      // Position 5 is the start of the suffix only for a four-letter stem such as "poly".
      std::vector<std::uint8_t> shx = bytesOf(kShapes + std::string(c.fixture).replace(5, 3, "shx"));
      shx.resize(shx.size() + 8);
      putBig(shx, shx.size() - 8, 0x7FFFFFF0);  // one entry far past the end
      writeAll(dir_ + "d.shx", shx);
    }
    SHAPEFILE reader = open(path);
    ASSERT_EQ(reader.READFILEHEADER(), c.header);
    if (!c.header) continue;
    long records = -1;
    ShapeBox box;
    reader.GETSHAPEFILEBOX(records, box);
    EXPECT_EQ(records, c.records);
    // No result is checked here: the queries only have to return, also for records whose type or
    // length makes no sense.
    for (long i = 1; i <= records; ++i) {
      long recNo = 0, type = 0;
      ShapeCoords coords;
      reader.GETSHAPEFIGCOORDREC(i, recNo, type, coords);
    }
  }
}

// The record headers stay intact, so the index can still be built and only decoding the figure can
// fail. Record 1 has 10 points and part starts 0 and 5, at 152 and 156: a start of 50 lies past
// the points, and a first start of 7 lies behind the second.
TEST_F(ShapeFileScratch, FigureCountsBeyondTheirDataFailTheCoordinateQueryOnly) {
  // Record 1 of poly.shp: contents at 108, parts at 144, points at 148.
  const std::vector<std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>>> cases = {
      {"huge part count", [](auto& b) { putLittle(b, 144, 1000000); }},
      {"negative point count", [](auto& b) { putLittle(b, 148, 0xFFFFFFFF); }},
      {"part start beyond the points", [](auto& b) { putLittle(b, 156, 50); }},
      {"part starts running backward", [](auto& b) { putLittle(b, 152, 7); }},
  };
  for (const auto& [name, mutate] : cases) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = bytesOf(kShapes + "poly.shp");
    mutate(bytes);
    writeAll(dir_ + "f.shp", bytes);
    SHAPEFILE reader = open(dir_ + "f.shp");
    ASSERT_TRUE(reader.READFILEHEADER());
    long recNo = 0, type = 0, parts = 0;
    ShapeCoords coords;
    ShapeBox box;
    reader.GETSHAPEFIGCOORDREC(1, recNo, type, coords);
    EXPECT_EQ(type, -1);
    reader.GETSHAPEFIGBOXREC(1, recNo, type, box, parts);
    EXPECT_EQ(type, 5);  // the box still answers from the index
    // One bad record must not spoil the reader for the next.
    reader.GETSHAPEFIGCOORDREC(2, recNo, type, coords);
    EXPECT_EQ(type, 5);
  }
}

TEST_F(ShapeFileScratch, ShapeSizeOfHeaderBox) {
  double w = -1, h = -1;
  EXPECT_TRUE(GETSHAPESIZE(kShapes + "poly.shp", w, h));
  EXPECT_EQ(w, 200.0);
  EXPECT_EQ(h, 100.0);
  std::vector<std::uint8_t> bytes = bytesOf(kShapes + "poly.shp");
  std::copy(bytes.begin() + 36, bytes.begin() + 44, bytes.begin() + 52);  // Xmax := Xmin
  writeAll(dir_ + "flat.shp", bytes);
  // Stricter than READFILEHEADER, which accepts the flat box: a zero width gives false, yet both
  // sizes are still set.
  EXPECT_FALSE(GETSHAPESIZE(dir_ + "flat.shp", w, h));
  EXPECT_EQ(w, 0.0);
  EXPECT_EQ(h, 100.0);
  EXPECT_FALSE(GETSHAPESIZE(dir_ + "missing.shp", w, h));
}

}  // namespace
}  // namespace vdm::graphics
