// Shapefile into shapefile: the target read back by ogrinfo, its coordinates against GDAL's own
// reprojection of the same file, the attribute table and companions carried over, and targets
// that a stop or a damaged source leave untouched.
#include <shapefil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>

#include "document_lines.h"
#include "engine_fixture.h"
#include "filetrans/shaperun.h"
#include "ogrinfo_probe.h"

namespace vdm::filetrans {
namespace {

// Runs a program found through PATH and waits for it. True means it started, ended normally and
// returned 0. The arguments are taken by value because execvp wants writable char pointers, and
// these point into the vector's own strings.
bool runProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // execvp finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  // execvp returns only when it could not start the program; the child then ends with 127, which
  // the parent reads as failure.
  if (pid == 0) {
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  // A failed fork gives -1, and the first condition then keeps waitpid from being called at all.
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const Selection kUtm32{3, 10, 1, 32, true, false};
// The default target side. The references are made with EPSG:4326, so results on this side can be
// compared with them number by number.
const Selection kGeographic{6, 10, 1000, 1000, false, false};

// A shape type and the vertices of its records; an empty record is a null shape.
struct Layer {
  int type;
  // Vertices are x, y, z. The height is given for 2D types too, where it is 0 in the fixtures.
  std::vector<std::vector<std::array<double, 3>>> records;
};

// Writes one single-part shape per record and, on request, a table with a row for each. The base
// path has no suffix. The function returns void because ASSERT_NE needs that, and a failure there
// leaves only this helper, not the calling test.
void writeLayer(const std::string& base, const Layer& layer, bool withTable) {
  SHPHandle shp = SHPCreate(base.c_str(), layer.type);
  ASSERT_NE(shp, nullptr);
  // A null handle stands for "no table" and switches off the table steps below.
  DBFHandle dbf = withTable ? DBFCreate(base.c_str()) : nullptr;
  if (dbf != nullptr) DBFAddField(dbf, "NAME", FTString, 10, 0);
  int row = 0;
  for (const auto& rec : layer.records) {
    std::vector<double> x, y, z;
    for (const auto& p : rec) x.push_back(p[0]), y.push_back(p[1]), z.push_back(p[2]);
    // A null shape needs its own type; the layer's type with no vertices would be a different
    // record.
    SHPObject* o = rec.empty()
                       ? SHPCreateSimpleObject(SHPT_NULL, 0, nullptr, nullptr, nullptr)
                       : SHPCreateSimpleObject(layer.type, static_cast<int>(x.size()), x.data(), y.data(), z.data());
    // The index -1 appends, so shapes land in the order of the layer's records.
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    // Null shapes get a row as well, which keeps row k beside shape k. The names run n1, n2, n3 by
    // position.
    if (dbf != nullptr) DBFWriteStringAttribute(dbf, row, 0, ("n" + std::to_string(row + 1)).c_str());
    ++row;
  }
  // Closing completes the headers, so the files must not be read before this point.
  SHPClose(shp);
  if (dbf != nullptr) DBFClose(dbf);
}

// Reads all records of a file. The caller owns the objects and must release them with
// SHPDestroyObject; they remain usable after the file is closed. A file that cannot be opened
// gives an empty vector, which the callers' size checks turn into a failure.
std::vector<SHPObject*> readShapes(const std::string& path) {
  std::vector<SHPObject*> shapes;
  SHPHandle shp = SHPOpen(path.c_str(), "rb");
  if (shp == nullptr) return shapes;
  int count = 0;
  SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
  for (int k = 0; k < count; ++k) shapes.push_back(SHPReadObject(shp, k));
  SHPClose(shp);
  return shapes;
}

// Adds to the engine fixture a run from shapefile to shapefile and a listing of a folder, with
// which the tests prove that no unexpected file is left.
class ShapeRunTest : public EngineTest {
 protected:
  // Starts from the text run's options and replaces formats and selections on both sides. Tests
  // that need another format or system change the returned options before the run.
  FileOptions shapeRun(const std::string& source, const std::string& target) const {
    FileOptions o = textRun(source, target);
    o.source = SourceFormat::Shape;
    o.target = TargetFormat::Shape;
    o.sourceSelection = kUtm32;
    o.targetSelection = kGeographic;
    return o;
  }
  std::vector<std::string> filesIn(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted for comparison. The order is by
    // character code: a.CPG comes before a.aih. Subfolders are not listed.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ShapeRunTest, UtmShapesBecomeGeographicAsGdalReprojectsThem) {
  // One layer for each kind of record: single points, lines with heights, polygons and
  // multipoints. Null shapes stand in the middle of the lines and at the start of the polygons, so
  // a lost or shifted record shows up in the comparison.
  const std::vector<Layer> layers = {
      {SHPT_POINT, {{{500000, 5500000, 0}}, {{650000.5, 5300000.25, 0}}, {{399999, 6000000, 0}}}},
      {SHPT_ARCZ,
       {{{500000, 5500000, 100}, {501000, 5501000, 120.5}}, {}, {{480000, 5400000, -3}, {480100, 5400200, 7}}}},
      {SHPT_POLYGON, {{}, {{500000, 5500000, 0}, {500000, 5501000, 0}, {501000, 5501000, 0}, {500000, 5500000, 0}}}},
      {SHPT_MULTIPOINT, {{{500000, 5500000, 0}, {510000, 5510000, 0}, {520000, 5490000, 0}}}},
  };
  for (const Layer& layer : layers) {
    SCOPED_TRACE("shape type " + std::to_string(layer.type));
    // Source and target folders are separate for each shape type, so the listing of the target
    // folder contains nothing from another pass.
    const std::string src = dir_ + "src" + std::to_string(layer.type) + "/";
    const std::string out = dir_ + "out" + std::to_string(layer.type) + "/";
    std::filesystem::create_directories(src);
    std::filesystem::create_directories(out);
    writeLayer(src + "roads", layer, true);
    writeAll(src + "roads.prj", projectionText(kUtm32));
    writeAll(src + "roads.cpg", "1252");
    // Index and metadata files that describe the old coordinates. They must be missing from the
    // target's list below, while the code page file must be there.
    for (const char* stale : {".sbn", ".qix", ".shp.xml"}) writeAll(src + "roads" + stale, "x");

    FileOptions o = shapeRun(src + "roads.shp", out + "roads.shp");
    RecordingHost host;
    const RunResult result = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(result.failed) << result.message;
    ASSERT_TRUE(host.errors.empty()) << host.errors.front();
    EXPECT_EQ(filesIn(out),
              (std::vector<std::string>{"roads.cpg", "roads.dbf", "roads.prj", "roads.shp", "roads.shx"}));
    // The table is compared byte for byte, so rewriting it with equal values but another header
    // would fail.
    EXPECT_EQ(readAll(out + "roads.dbf"), readAll(src + "roads.dbf"));

    const ProbeResult target = ogrinfo({"-ro", "-al", out + "roads.shp"});
    const ProbeResult source = ogrinfo({"-ro", "-al", src + "roads.shp"});
    ASSERT_EQ(target.exitCode, 0) << target.output;
    EXPECT_NE(target.output.find("GEOGCRS[\"WGS 84\""), std::string::npos) << target.output;
    EXPECT_EQ(target.output.find("ERROR"), std::string::npos) << target.output;
    // Takes the whole line from the source's listing and looks for it in the target's. A text the
    // source lacks is skipped: the multipoint layer has one record and so no n2.
    for (const char* line : {"Geometry: ", "Feature Count: ", "NAME (String) = n1", "NAME (String) = n2"}) {
      const auto at = source.output.find(line);
      if (at == std::string::npos) continue;
      const std::string whole = source.output.substr(at, source.output.find('\n', at) - at);
      EXPECT_NE(target.output.find(whole), std::string::npos) << whole;
    }

    // ogr2ogr takes the source system from the roads.prj written above, so that file has to exist
    // before this call.
    ASSERT_TRUE(runProgram({"ogr2ogr", "-f", "ESRI Shapefile", "-t_srs", "EPSG:4326",
                            dir_ + "ref" + std::to_string(layer.type) + ".shp", src + "roads.shp"}));
    const std::vector<SHPObject*> ours = readShapes(out + "roads.shp");
    const std::vector<SHPObject*> theirs = readShapes(dir_ + "ref" + std::to_string(layer.type) + ".shp");
    // Null shapes count as records. Both sizes are asserted because the loop indexes the two
    // vectors side by side.
    ASSERT_EQ(ours.size(), layer.records.size());
    ASSERT_EQ(theirs.size(), ours.size());
    long points = 0;
    for (std::size_t r = 0; r < ours.size(); ++r) {
      // Asserted, not expected: the vertex loop below reads both arrays up to this length.
      ASSERT_EQ(ours[r]->nVertices, theirs[r]->nVertices);
      points += ours[r]->nVertices;
      for (int v = 0; v < ours[r]->nVertices; ++v) {
        // In degrees, 1e-7 is about one centimetre on the ground.
        EXPECT_NEAR(ours[r]->padfX[v], theirs[r]->padfX[v], 1e-7);
        EXPECT_NEAR(ours[r]->padfY[v], theirs[r]->padfY[v], 1e-7);
        EXPECT_NEAR(ours[r]->padfZ[v], theirs[r]->padfZ[v], 1e-6);
      }
      SHPDestroyObject(ours[r]);
      SHPDestroyObject(theirs[r]);
    }
    // The run counts vertices, not records. The line layer has three records but 2 + 0 + 2 = 4
    // points, as the null shape adds none.
    EXPECT_EQ(result.points, points);
    EXPECT_NE(host.successes.at(0).find(std::to_string(points) + " "), std::string::npos);
  }
}

// Files that only share the source's stem are the user's, not the shapefile's: a run into a
// target beside them carries the table, its code page and attribute index (suffixes in any letter
// case) and leaves every other file of either stem as it was.
TEST_F(ShapeRunTest, OnlyTheShapefilesOwnFilesAreCarriedBesideTheTarget) {
  writeAll(dir_ + "points.csv",
           "WKT,id\n\"POINT(500000 5500000)\",1\n\"POINT(501000 5501000)\",2\n"
           "\"POINT(502000 5502000)\",3\n");
  // The folder holds just the shapefile and the files planted beside it, so points.csv does not
  // turn up in its listing.
  std::filesystem::create_directory(dir_ + "data");
  const std::string folder = dir_ + "data/";
  ASSERT_TRUE(runProgram({"ogr2ogr", "-f", "ESRI Shapefile", folder + "pts.shp", dir_ + "points.csv"}));
  // With no source projection present, the a.prj expected below can only come from the run itself.
  // Removing a file that does not exist is no error here.
  std::filesystem::remove(folder + "pts.prj");
  // The pts files share the source's stem and the a files the target's. pts.SBN is a spatial index
  // in capitals: it is neither carried over nor removed.
  const std::vector<std::pair<std::string, std::string>> userFiles = {
      {"pts.txt", "note on the source\r\n"}, {"pts.csv", "1;2\r\n"},         {"pts.kna", "[Profile]\r\n"},
      {"pts.aux.xml", "<PAMDataset/>"},      {"pts.SBN", "stale index"},     {"a.txt", "the user's own note\r\n"},
      {"a.csv", "the user's own table\r\n"}, {"a.bak", "the user's backup"},
  };
  for (const auto& [name, content] : userFiles) writeAll(folder + name, content);
  // The suffix is in capitals on purpose of the check below: the copy is expected as a.CPG, with
  // the letter case kept.
  writeAll(folder + "pts.CPG", "UTF-8");
  writeAll(folder + "pts.aih", "attribute index");
  // Taken before the run, so that afterwards old files plus new ones must give exactly the
  // folder's contents.
  const std::vector<std::string> before = filesIn(folder);

  FileOptions o = shapeRun(folder + "pts.shp", folder + "a.shp");
  RecordingHost host;
  const RunResult result = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(result.failed) << result.message;
  EXPECT_EQ(result.points, 3);
  for (const auto& [name, content] : userFiles) EXPECT_EQ(readAll(folder + name), content) << name;
  std::vector<std::string> expected = before;
  // Three of these are carried over from the source (.CPG, .aih, .dbf), the other three are
  // written for the new coordinates.
  for (const char* made : {"a.CPG", "a.aih", "a.dbf", "a.prj", "a.shp", "a.shx"}) expected.push_back(made);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(filesIn(folder), expected);
  EXPECT_EQ(readAll(folder + "a.dbf"), readAll(folder + "pts.dbf"));
  EXPECT_EQ(readAll(folder + "a.CPG"), "UTF-8");
}

// Layers that GDAL writes itself from WKT, with rings and parts our own fixtures do not make:
// the run keeps every part and ring where GDAL's reprojection has them, holes included.
TEST_F(ShapeRunTest, LayersWrittenByGdalKeepTheirPartsAndRings) {
  // Outer rings run clockwise and holes counter-clockwise, the orientation by which a shapefile
  // tells them apart.
  const struct {
    const char* what;
    const char* type;  // ogr2ogr's -nlt
    const char* wkt;
  } cases[] = {
      {"polygon with two holes", "POLYGON",
       "POLYGON ((500000 5500000,500000 5502000,502000 5502000,502000 5500000,500000 5500000),"
       "(500200 5500200,500400 5500200,500400 5500400,500200 5500400,500200 5500200),"
       "(501200 5501200,501400 5501200,501400 5501400,501200 5501400,501200 5501200))"},
      {"PolygonZ with a hole", "POLYGON25D",
       "POLYGON Z ((500000 5500000 10,500000 5501000 11,501000 5501000 12,501000 5500000 13,500000 5500000 10),"
       "(500100 5500100 5,500300 5500100 6,500300 5500300 7,500100 5500100 5))"},
      {"multi-part polyline", "MULTILINESTRING",
       "MULTILINESTRING ((500000 5500000,501000 5501000,502000 5500500),(480000 5400000,480100 5400200))"},
      {"multipolygon", "MULTIPOLYGON",
       "MULTIPOLYGON (((500000 5500000,500000 5501000,501000 5501000,500000 5500000)),"
       "((510000 5510000,510000 5511000,511000 5511000,510000 5510000)))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The geometry type names the folder, so two cases with the same type would share it.
    const std::string src = dir_ + c.type + "/";
    std::filesystem::create_directories(src);
    // The geometry is quoted because its text contains commas, which would otherwise split the
    // column.
    writeAll(src + "in.csv", std::string("id,WKT\n1,\"") + c.wkt + "\"\n");
    // -a_srs only labels the coordinates and leaves them as they are; -nlt fixes the layer's
    // geometry type.
    ASSERT_TRUE(runProgram({"ogr2ogr", "-f", "ESRI Shapefile", "-a_srs", "EPSG:32632", "-nlt", c.type,
                            src + "shapes.shp", src + "in.csv"}));
    // Replaces the projection GDAL wrote. This has to come before the next call, which reads its
    // source system from this file for the reference.
    writeAll(src + "shapes.prj", projectionText(kUtm32));
    ASSERT_TRUE(
        runProgram({"ogr2ogr", "-f", "ESRI Shapefile", "-t_srs", "EPSG:4326", src + "ref.shp", src + "shapes.shp"}));
    FileOptions o = shapeRun(src + "shapes.shp", src + "out.shp");
    RecordingHost host;
    const RunResult result = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(result.failed) << result.message;

    const std::vector<SHPObject*> ours = readShapes(src + "out.shp");
    const std::vector<SHPObject*> theirs = readShapes(src + "ref.shp");
    ASSERT_EQ(ours.size(), 1u);
    ASSERT_EQ(theirs.size(), 1u);
    const SHPObject& a = *ours[0];
    const SHPObject& b = *theirs[0];
    EXPECT_EQ(a.nSHPType, b.nSHPType);
    EXPECT_GE(b.nParts, 2);  // every case has two rings or parts
    // Asserted because the loop below indexes the part starts of both shapes.
    ASSERT_EQ(a.nParts, b.nParts);
    // Part starts are vertex indexes. The polygon with two holes has three rings of five vertices,
    // so they are 0, 5 and 10; a moved ring or a dropped closing vertex would shift them.
    for (int k = 0; k < a.nParts; ++k) EXPECT_EQ(a.panPartStart[k], b.panPartStart[k]);
    ASSERT_EQ(a.nVertices, b.nVertices);
    for (int v = 0; v < a.nVertices; ++v) {
      EXPECT_NEAR(a.padfX[v], b.padfX[v], 1e-7);
      EXPECT_NEAR(a.padfY[v], b.padfY[v], 1e-7);
      EXPECT_NEAR(a.padfZ[v], b.padfZ[v], 1e-6);
    }
    SHPDestroyObject(ours[0]);
    SHPDestroyObject(theirs[0]);

    // GDAL reads the target back as the same geometry: same kind, same rings.
    const ProbeResult target = ogrinfo({"-ro", "-al", src + "out.shp"});
    const ProbeResult reference = ogrinfo({"-ro", "-al", src + "ref.shp"});
    ASSERT_EQ(target.exitCode, 0) << target.output;
    // Returns the first geometry line of a listing, or an empty text if there is none.
    const auto geometryLine = [](const std::string& text) {
      const auto at = text.find("Geometry: ");
      return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    EXPECT_EQ(geometryLine(target.output), geometryLine(reference.output));
    // Counts all opening brackets of the listing, field types included, so the number means
    // something only against the reference. A polygon with two holes contributes four: one around
    // the whole and one for each ring.
    const auto rings = [](const std::string& text) { return std::count(text.begin(), text.end(), '('); };
    EXPECT_EQ(rings(target.output), rings(reference.output)) << target.output;
  }
}

// Shows what the run makes for itself when the source has neither table nor projection: a table of
// record numbers, and a header box computed from real vertices.
TEST_F(ShapeRunTest, WithoutATableTheTargetGetsRecordIdsAndABoxOfItsPointsOnly) {
  // A null shape first: the header's box must not take in (0, 0).
  writeLayer(dir_ + "pts", {SHPT_POINT, {{}, {{500000, 5500000, 0}}, {{501000, 5501000, 0}}}}, false);
  FileOptions o = shapeRun(dir_ + "pts.shp", dir_ + "geo.shp");
  RecordingHost host;
  ASSERT_FALSE(runFile(o, texts_, folders_, host).failed);
  const ProbeResult info = ogrinfo({"-ro", "-al", dir_ + "geo.shp"});
  ASSERT_EQ(info.exitCode, 0) << info.output;
  // Every record, the null shape too, has its row holding its record number.
  for (const char* row : {"RID (Integer64) = 1", "RID (Integer64) = 3"})
    EXPECT_NE(info.output.find(row), std::string::npos) << info.output;
  SHPHandle shp = SHPOpen((dir_ + "geo.shp").c_str(), "rb");
  ASSERT_NE(shp, nullptr);
  // The box has four values per corner: x, y, z and m.
  double lo[4], hi[4];
  SHPGetInfo(shp, nullptr, nullptr, lo, hi);
  SHPClose(shp);
  // An easting of 500000 lies on the zone's central meridian, 9 degrees east, and a northing of
  // 5500000 at about 49.65 degrees north. If the null shape counted as (0, 0), both lower bounds
  // would be 0 and fail.
  EXPECT_GT(lo[0], 8.9);
  EXPECT_GT(lo[1], 49.6);
  EXPECT_LT(hi[0], 9.1);
  EXPECT_NE(protocol().find(texts_[kTextShapeSideFile] + ": " + dir_ + "geo.dbf"), std::string::npos);
}

// Ends a run halfway in two ways and checks that the file already at the target path keeps its
// content and no other file remains.
TEST_F(ShapeRunTest, AStopOrADamagedSourceLeavesTheTargetAsItWas) {
  // With 3000 records the host is expected to be asked more than 100 times before the run is
  // through.
  std::vector<std::vector<std::array<double, 3>>> many(3000, {{500000, 5500000, 0}});
  writeLayer(dir_ + "pts", {SHPT_POINT, many}, true);
  writeAll(dir_ + "old.shp", "old");
  struct Case {
    const char* what;
    int stopAfterEvents;
    bool cutSource;
  };
  // The order matters: the second case shortens the source for good, so the stop has to be tried
  // first.
  for (const Case& c : {Case{"stop", 1, false}, Case{"source shorter than its header says", 0, true}}) {
    SCOPED_TRACE(c.what);
    // A point record takes 28 bytes, so the file shrinks from 84100 to 84060: the last record is
    // gone and the one before has 16 bytes left. Header and index still speak of 3000 records.
    if (c.cutSource) std::filesystem::resize_file(dir_ + "pts.shp", std::filesystem::file_size(dir_ + "pts.shp") - 40);
    FileOptions o = shapeRun(dir_ + "pts.shp", dir_ + "old.shp");
    struct SlowHost : RecordingHost {
      // Answers no a hundred times and yes from the 101st question on, which stops the run with
      // work already done. With stopAfterEvents at 0 it stays at no and does not count. The
      // counter is mutable because the method is const.
      bool stopRequested() const override { return stopAfterEvents > 0 && ++asked > 100; }
      mutable int asked = 0;
    } host;
    host.stopAfterEvents = c.stopAfterEvents;
    const RunResult r = runFile(o, texts_, folders_, host);
    EXPECT_TRUE(c.cutSource ? r.failed : r.stopped) << r.message;
    // back() on an empty list would be undefined, hence the assertion first.
    ASSERT_FALSE(host.errors.empty());
    EXPECT_NE(host.errors.back().find(c.cutSource ? texts_[kTextReadFailed] : texts_[kTextCancelled]),
              std::string::npos)
        << host.errors.back();
    EXPECT_EQ(readAll(dir_ + "old.shp"), "old");
    // Beyond the old content, this shows that no temporary file and no old.dbf or old.shx stayed
    // behind.
    EXPECT_EQ(filesIn(dir_), (std::vector<std::string>{"old.shp", "pts.dbf", "pts.shp", "pts.shx"}));
  }
}

// A projection file left from an earlier target would describe the new coordinates wrongly, so the
// run has to remove it even though it has no other to put in its place.
TEST_F(ShapeRunTest, ATargetSystemWithoutEpsgCodeGetsNoStaleProjection) {
  writeLayer(dir_ + "pts", {SHPT_POINT, {{{500000, 5500000, 0}}}}, true);
  writeAll(dir_ + "pts.prj", projectionText(kUtm32));
  writeAll(dir_ + "geo.prj", "stale");
  FileOptions o = shapeRun(dir_ + "pts.shp", dir_ + "geo.shp");
  o.targetSelection.system = 1;  // packed degrees, minutes and seconds: no EPSG system
  RecordingHost host;
  ASSERT_FALSE(runFile(o, texts_, folders_, host).failed);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "geo.prj"));
  // The run succeeds all the same: the missing projection is reported through the host as a single
  // message and does not count as a failure.
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], texts_[kTextNoProjectionFile]);
}

// A refused point is named by its record's place in the file, whatever the records in front of it
// held: a line of two points, a null shape, and a line with a point the target system cannot take.
TEST_F(ShapeRunTest, ARefusedPointIsNamedByItsRecord) {
  // The refused vertex is the fourth in the file, the second of its line, and its line is the
  // second that is not null. Only counting all records, the null shape included, gives 3.
  writeLayer(dir_ + "lines", {SHPT_ARC, {{{10, 50, 0}, {10.01, 50.01, 0}}, {}, {{10, 50, 0}, {0, 90, 0}}}}, true);
  RecordingHost host;
  FileOptions o = shapeRun(dir_ + "lines.shp", dir_ + "out.shp");
  o.sourceSelection = kGeographic;
  o.targetSelection = {661, 10, 1, 1000, false, false};
  const RunResult r = runFile(o, texts_, folders_, host);
  EXPECT_TRUE(r.failed);
  // The colon and blank after the number keep a longer number such as 30 from matching.
  EXPECT_NE(r.message.find(texts_[kTextPoint] + " 3: "), std::string::npos) << r.message;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "out.shp"));
}

// Records of parts: each part its vertices, written with their part starts as one shape.
void writeParts(const std::string& base, int type, const std::vector<std::vector<std::array<double, 3>>>& parts) {
  SHPHandle shp = SHPCreate(base.c_str(), type);
  ASSERT_NE(shp, nullptr);
  std::vector<int> starts;
  std::vector<double> x, y, z;
  for (const auto& part : parts) {
    // A part starts at the number of vertices collected so far. The polygon below, with rings of
    // 4, 4 and 3 vertices, gets 0, 4 and 8.
    starts.push_back(static_cast<int>(x.size()));
    for (const auto& p : part) x.push_back(p[0]), y.push_back(p[1]), z.push_back(p[2]);
  }
  // Multipoints have no parts in the format, so the count passed is 0 although one start was
  // collected.
  const bool multipoint = type == SHPT_MULTIPOINT || type == SHPT_MULTIPOINTZ;
  // The null pointers leave part types and measures at the library's defaults.
  SHPObject* o = SHPCreateObject(type, -1, multipoint ? 0 : static_cast<int>(starts.size()), starts.data(), nullptr,
                                 static_cast<int>(x.size()), x.data(), y.data(), z.data(), nullptr);
  SHPWriteObject(shp, -1, o);
  SHPDestroyObject(o);
  SHPClose(shp);
}

// The KML and GPX documents of objects, byte for byte as their layout gives them: a multipoint
// with heights, a line of two parts, and a polygon whose clockwise ring is followed by a hole and
// by a second outer ring left open.
TEST_F(ShapeRunTest, ObjectsBecomeKmlAndGpxDocumentsByteForByte) {
  using Parts = std::vector<std::vector<std::array<double, 3>>>;
  using documentlines::kGpxHead;
  using documentlines::kKmlHead;
  using documentlines::kKmlTail;
  using documentlines::Lines;
  // One part with two points; the second height is negative so that the sign is checked too.
  const Parts multipoint = {{{7.5, 51.25, 100.5}, {8.0, 51.75, -2.25}}};
  const Parts line = {{{7.5, 51.25, 0}, {7.75, 51.5, 0}}, {{8.0, 50.0, 0}, {8.5, 50.5, 0}}};
  // The third ring has three vertices and does not return to its first, so the closing vertex in
  // the documents must be added by the run.
  const Parts polygon = {{{7.0, 50.0, 0}, {7.0, 50.5, 0}, {7.5, 50.5, 0}, {7.0, 50.0, 0}},
                         {{7.1, 50.1, 0}, {7.2, 50.1, 0}, {7.2, 50.2, 0}, {7.1, 50.1, 0}},
                         {{8.0, 50.0, 0}, {8.0, 50.5, 0}, {8.5, 50.5, 0}}};
  // Builds the expected lines for a run of track points, numbered from first. Pairs are latitude,
  // then longitude, the reverse of the x, y order in the shapes above.
  const auto trackPoints = [](std::initializer_list<std::pair<const char*, const char*>> points, int first) {
    Lines out;
    for (const auto& [lat, lon] : points) {
      out.insert(out.end(),
                 {std::string("   <trkpt lat=\"") + lat + "\" lon=\"" + lon + "\">",
                  "    <name>" + std::to_string(first++) + "</name>", "    <sym>trackpoint</sym>", "   </trkpt>"});
    }
    return out;
  };
  // Puts a carriage return and line feed after each line, the last one included, as the byte
  // comparison requires.
  const auto joined = [](std::initializer_list<Lines> pieces) {
    std::string text;
    for (const std::string& l : documentlines::joinedLines(pieces)) text += l + "\r\n";
    return text;
  };
  // Two placemarks for three rings: the hole goes into the polygon of the outer ring before it.
  // Part numbers still count the hole, so the second placemark is Part 3. Coordinates are
  // longitude first, and the open ring ends with its first vertex repeated.
  const std::string polygonKml = joined({kKmlHead,
                                         {R"(  <Style id="HS_PolyStyle">)",
                                          "   <LineStyle>",
                                          "    <width>3</width>",
                                          "    <color>ff7f7f7f</color>",
                                          "   </LineStyle>",
                                          "   <PolyStyle>",
                                          "    <color>7dff0000</color>",
                                          "   </PolyStyle>",
                                          "  </Style>",
                                          "  <Placemark>",
                                          "   <name>1</name>",
                                          "   <description>Polygon; ID 1; Rec 1; Part 1</description>",
                                          "   <styleUrl>#HS_PolyStyle</styleUrl>",
                                          "   <Polygon>",
                                          "    <outerBoundaryIs>",
                                          "     <LinearRing>",
                                          "      <coordinates>",
                                          "       7.000000,50.000000",
                                          "       7.000000,50.500000",
                                          "       7.500000,50.500000",
                                          "       7.000000,50.000000",
                                          "      </coordinates>",
                                          "     </LinearRing>",
                                          "    </outerBoundaryIs>",
                                          "    <innerBoundaryIs>",
                                          "     <LinearRing>",
                                          "      <coordinates>",
                                          "       7.100000,50.100000",
                                          "       7.200000,50.100000",
                                          "       7.200000,50.200000",
                                          "       7.100000,50.100000",
                                          "      </coordinates>",
                                          "     </LinearRing>",
                                          "    </innerBoundaryIs>",
                                          "   </Polygon>",
                                          "  </Placemark>",
                                          "  <Placemark>",
                                          "   <name>1</name>",
                                          "   <description>Polygon; ID 1; Rec 1; Part 3</description>",
                                          "   <styleUrl>#HS_PolyStyle</styleUrl>",
                                          "   <Polygon>",
                                          "    <outerBoundaryIs>",
                                          "     <LinearRing>",
                                          "      <coordinates>",
                                          "       8.000000,50.000000",
                                          "       8.000000,50.500000",
                                          "       8.500000,50.500000",
                                          "       8.000000,50.000000",
                                          "      </coordinates>",
                                          "     </LinearRing>",
                                          "    </outerBoundaryIs>",
                                          "   </Polygon>",
                                          "  </Placemark>"},
                                         kKmlTail});
  // Each part becomes a placemark of its own. Both bear the object's name, 1, and differ in the
  // part number of the description.
  const std::string lineKml = joined({kKmlHead,
                                      documentlines::kKmlLineStyle,
                                      {"  <Placemark>",
                                       "   <name>1</name>",
                                       "   <description>PolyLine; ID 1; Rec 1; Part 1</description>",
                                       "   <styleUrl>#HS_LineStyle</styleUrl>",
                                       "   <LineString>",
                                       "    <coordinates>",
                                       "     7.500000,51.250000",
                                       "     7.750000,51.500000",
                                       "    </coordinates>",
                                       "   </LineString>",
                                       "  </Placemark>",
                                       "  <Placemark>",
                                       "   <name>1</name>",
                                       "   <description>PolyLine; ID 1; Rec 1; Part 2</description>",
                                       "   <styleUrl>#HS_LineStyle</styleUrl>",
                                       "   <LineString>",
                                       "    <coordinates>",
                                       "     8.000000,50.000000",
                                       "     8.500000,50.500000",
                                       "    </coordinates>",
                                       "   </LineString>",
                                       "  </Placemark>"},
                                      kKmlTail});
  // Points are named object/point. The heights in the file do not appear, because this case runs
  // without threeD.
  const std::string multipointKml =
      joined({kKmlHead,
              {"  <Placemark>", "   <name>1/1</name>", "   <description>MultiPoint; ID 1; Rec 1; Point 1</description>",
               "   <Point>", "    <coordinates>7.500000,51.250000</coordinates>", "   </Point>", "  </Placemark>",
               "  <Placemark>", "   <name>1/2</name>", "   <description>MultiPoint; ID 1; Rec 1; Point 2</description>",
               "   <Point>", "    <coordinates>8.000000,51.750000</coordinates>", "   </Point>", "  </Placemark>"},
              kKmlTail});
  // Heights with six decimals, as the coordinates.
  const std::string multipointGpx =
      joined({kGpxHead,
              {R"( <wpt lat="51.250000" lon="7.500000">)", "  <ele>100.500000</ele>", "  <name>1/1</name>",
               "  <desc>MultiPoint; ID 1; Rec 1; Point 1</desc>", "  <sym>waypoint</sym>", " </wpt>",
               R"( <wpt lat="51.750000" lon="8.000000">)", "  <ele>-2.250000</ele>", "  <name>1/2</name>",
               "  <desc>MultiPoint; ID 1; Rec 1; Point 2</desc>", "  <sym>waypoint</sym>", " </wpt>", "</gpx>"}});
  // One segment a ring, the open ring closed; points numbered through the object.
  const std::string polygonGpx = joined(
      {kGpxHead,
       {" <trk>", "  <name>1</name>", "  <desc>Polygon; ID 1; Rec 1</desc>", "  <trkseg>"},
       trackPoints(
           {{"50.000000", "7.000000"}, {"50.500000", "7.000000"}, {"50.500000", "7.500000"}, {"50.000000", "7.000000"}},
           1),
       {"  </trkseg>", "  <trkseg>"},
       trackPoints(
           {{"50.100000", "7.100000"}, {"50.100000", "7.200000"}, {"50.200000", "7.200000"}, {"50.100000", "7.100000"}},
           5),
       {"  </trkseg>", "  <trkseg>"},
       trackPoints(
           {{"50.000000", "8.000000"}, {"50.500000", "8.000000"}, {"50.500000", "8.500000"}, {"50.000000", "8.000000"}},
           9),
       {"  </trkseg>", " </trk>", "</gpx>"}});
  // Parts and document are pointers to the locals above, which live until the loop is done.
  struct Case {
    const char* what;
    int type;
    const Parts* parts;
    TargetFormat format;
    bool threeD;
    const std::string* document;
  };
  const Case cases[] = {
      {"multipoint into KML", SHPT_MULTIPOINTZ, &multipoint, TargetFormat::Kml, false, &multipointKml},
      {"multipoint into GPX in 3D", SHPT_MULTIPOINTZ, &multipoint, TargetFormat::Gpx, true, &multipointGpx},
      {"line into KML", SHPT_ARC, &line, TargetFormat::Kml, false, &lineKml},
      {"polygon into KML", SHPT_POLYGON, &polygon, TargetFormat::Kml, false, &polygonKml},
      {"polygon into GPX", SHPT_POLYGON, &polygon, TargetFormat::Gpx, false, &polygonGpx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both multipoint cases use the same base name, so the second writes the same source over the
    // first.
    const std::string base = dir_ + "shapes" + std::to_string(c.type);
    writeParts(base, c.type, *c.parts);
    const std::string target = dir_ + "out" + (c.format == TargetFormat::Kml ? ".kml" : ".gpx");
    FileOptions o = shapeRun(base + ".shp", target);
    o.target = c.format;
    // With the same system on both sides the coordinates pass through unchanged, and the documents
    // can be written down by hand from the vertices.
    o.sourceSelection = o.targetSelection = kGeographic;
    o.threeD = c.threeD;
    RecordingHost host;
    const RunResult result = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(readAll(target), *c.document);
  }
}

// A damaged shapefile is refused before anything is written, naming the file that is damaged:
// the index, the main file or the table. Index damage is refused on every road, damage that only
// a copy keeping the header and the table would carry over on the copy's.
TEST_F(ShapeRunTest, DamagedShapefilesAreRefusedNamingTheDamagedFile) {
  // Three polygons with a hole each, written by ogr2ogr.
  std::string csv = "WKT,id\n";
  // Squares of 1000 set 2000 apart, so they do not touch: the first runs from 500000 to 501000,
  // the second starts at 502000. Each hole keeps 200 from the edge of its square.
  for (int k = 0; k < 3; ++k) {
    const std::string x0 = std::to_string(500000 + 2000 * k), x1 = std::to_string(501000 + 2000 * k);
    const std::string h0 = std::to_string(500200 + 2000 * k), h1 = std::to_string(500800 + 2000 * k);
    csv += "\"POLYGON((" + x0 + " 5500000," + x0 + " 5501000," + x1 + " 5501000," + x1 + " 5500000," + x0 +
           " 5500000),(" + h0 + " 5500200," + h1 + " 5500200," + h1 + " 5500800," + h0 + " 5500800," + h0 +
           " 5500200))\"," + std::to_string(k) + "\n";
  }
  writeAll(dir_ + "polygons.csv", csv);
  // The undamaged original stays in this folder. The passes damage only copies of it.
  std::filesystem::create_directory(dir_ + "sound");
  // -select id keeps the WKT column out of the table.
  ASSERT_TRUE(
      runProgram({"ogr2ogr", "-nlt", "POLYGON", "-select", "id", dir_ + "sound/pts.shp", dir_ + "polygons.csv"}));
  // The folder listing at the end of a pass must show nothing but the shapefile and its target.
  std::filesystem::remove(dir_ + "polygons.csv");
  // Overwrites bytes in place and keeps the file's length, as long as the patch lies within the
  // file. Callers give the length of texts with zero bytes, which would otherwise end at the first
  // zero.
  auto patch = [](const std::string& path, std::size_t at, std::string bytes) {
    std::string content = readAll(path);
    content.replace(at, bytes.size(), bytes);
    writeAll(path, content);
  };
  auto cut = [](const std::string& path, std::uintmax_t drop) {
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - drop);
  };
  // Only the fixed beginning of the message is compared, up to the first '#'. A text without one
  // would be used whole.
  const std::string damagedShape = texts_[kTextDamagedShape].substr(0, texts_[kTextDamagedShape].find('#'));
  struct Case {
    const char* what;
    const char* file;  // the file named
    std::string text;
    // True if the run into text must refuse the damage as well; false limits the case to the copy
    // into a shapefile.
    bool everyRoad;
    std::function<void(const std::string& base)> damage;
  };
  // The patched places follow the file formats. An index has a 100-byte header and 8 bytes per
  // entry, so 104 is the length field of the first entry. Byte 32 of the main file holds the shape
  // type, low byte first, and byte 10 of the table the record length.
  const Case cases[] = {
      {"empty index", "pts.shx", damagedShape, true, [&](const std::string& b) { writeAll(b + ".shx", ""); }},
      {"index cut by one entry", "pts.shx", damagedShape, true, [&](const std::string& b) { cut(b + ".shx", 8); }},
      {"index cut and its length made to fit", "pts.shx", damagedShape, true,
       [&](const std::string& b) {
         // The index shrinks from 124 to 116 bytes. Its header gives the length in 16-bit words,
         // so 58, or 0x3a, makes it consistent again. The index is then faultless by itself and
         // only the main file shows that an entry is missing.
         cut(b + ".shx", 8);
         patch(b + ".shx", 24, std::string("\0\0\0\x3a", 4));  // 116 bytes: two of three entries
       }},
      {"index entry of length 0", "pts.shx", damagedShape, true,
       [&](const std::string& b) { patch(b + ".shx", 104, std::string(4, '\0')); }},
      {"header type Point over polygons", "pts.shp", damagedShape, false,
       [&](const std::string& b) { patch(b + ".shp", 32, std::string("\1\0\0\0", 4)); }},
      {"header type 77", "pts.shp", damagedShape, false,
       [&](const std::string& b) { patch(b + ".shp", 32, std::string("\x4d\0\0\0", 4)); }},
      {"table with a cut record", "pts.dbf", texts_[kTextTableCut], false,
       [&](const std::string& b) { cut(b + ".dbf", 3); }},
      {"table with record length 65535", "pts.dbf", texts_[kTextTableRecordLength], false,
       [&](const std::string& b) { patch(b + ".dbf", 10, "\xff\xff"); }},
  };
  for (const Case& c : cases) {
    for (const TargetFormat target : {TargetFormat::Shape, TargetFormat::Text}) {
      // Of the eight cases four run on both roads and four on the copy's alone, twelve passes in
      // all.
      if (target == TargetFormat::Text && !c.everyRoad) continue;
      SCOPED_TRACE(std::string(c.what) + (target == TargetFormat::Shape ? ", copy" : ", into text"));
      // Fresh copies undo the damage of the pass before, so each pass has exactly one fault. They
      // must be made before the damage is applied.
      for (const char* ext : {".shp", ".shx", ".dbf"}) {
        std::filesystem::copy_file(dir_ + "sound/pts" + ext, dir_ + "pts" + ext,
                                   std::filesystem::copy_options::overwrite_existing);
      }
      c.damage(dir_ + "pts");
      const std::string name = target == TargetFormat::Shape ? "old.shp" : "old.txt";
      // An existing target makes a premature write visible: its content would no longer be "old".
      writeAll(dir_ + name, "old");
      FileOptions o = shapeRun(dir_ + "pts.shp", dir_ + name);
      o.target = target;
      RecordingHost host;
      const RunResult r = runFile(o, texts_, folders_, host);
      EXPECT_TRUE(r.failed) << r.message;
      // The path stands in front of the text, so blaming the wrong one of the three files fails
      // even with the right message.
      EXPECT_NE(r.message.find(dir_ + c.file + ": " + c.text), std::string::npos) << r.message;
      EXPECT_EQ(readAll(dir_ + name), "old");
      std::vector<std::string> files = filesIn(dir_);
      EXPECT_EQ(files, (std::vector<std::string>{name, "pts.dbf", "pts.shp", "pts.shx"}));
      // The next pass may use the other target name, and a leftover would then break its folder
      // listing.
      std::filesystem::remove(dir_ + name);
    }
  }
}

}  // namespace
}  // namespace vdm::filetrans
