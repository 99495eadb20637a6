// Shapefiles drawn through the engine's shape methods: the view box on the target area's corner
// pixels, holes, colours kept per record, point symbols, the figure objects each record becomes,
// extraction, the reader cache, and the device-pixel figures on their own.
#include "graphics/devicefigures.h"
#include "graphics/graphics.h"
#include "graphics/shapehandle.h"

#include "shape_fixtures.h"
#include "surfaces.h"
#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>

namespace vdm::graphics {
namespace {

using drawtest::pixelAt;
using drawtest::surfaces;

using drawtest::kShapes;
const std::string kPoly = kShapes + "poly.shp";
using drawtest::kBlack;
using drawtest::kWhite;

std::vector<std::string> kinds(const RecordingDevice& device) {
  std::vector<std::string> all;
  for (const DrawRecord& r : device.records()) all.push_back(r.kind);
  return all;
}

TEST(ShapeDrawing, PolygonWithHoleOnDeviceAndRefreshBitmap) {
  // Random colours from a fixed seed: the rows it draws for the two polygons are not white.
  constexpr std::uint32_t kColorSeed = 1;
  for (long type : {kDeviceWindow, kDeviceMemory}) {
    SCOPED_TRACE(type);
    seedShapeColors(kColorSeed);
    // 201 x 101 pixels for the 200 x 100 box: one pixel per world unit.
    RecordingDevice device(QSize(201, 101), type);
    GRAPHICS g(device);
    g.PAINTSHAPECANVAS(kPoly, true, 3);
    for (const QImage* image : surfaces(device, g)) {
      EXPECT_EQ(pixelAt(*image, 50, 50), kWhite);   // inside the hole
      EXPECT_NE(pixelAt(*image, 10, 50), kWhite);   // between the rings
      EXPECT_NE(pixelAt(*image, 160, 25), kWhite);  // the second polygon
      EXPECT_EQ(pixelAt(*image, 110, 25), kWhite);  // between the polygons
      EXPECT_EQ(pixelAt(*image, 50, 25), kBlack);   // the inner ring's outline
    }
  }
}

TEST(ShapeDrawing, ViewBoxCornersLandOnTheTargetAreaCorners) {
  struct Case {
    bool area;
    QRect target;  // x, y (from the lower left), width, height
  };
  for (const Case& c : {Case{false, QRect(0, 0, 201, 101)}, Case{true, QRect(20, 10, 101, 51)}}) {
    SCOPED_TRACE(c.area);
    RecordingDevice device(QSize(201, 101));
    GRAPHICS g(device);
    g.SETSHAPEFILEOBJECT(kPoly, kPoly);
    if (c.area) g.SETSHAPESELECTAREA(kPoly, c.target.x(), c.target.y(), c.target.width(), c.target.height());
    g.PAINTSHAPECANVAS(kPoly, false);
    const int left = c.target.x(), bottom = c.target.y();
    const int right = left + c.target.width() - 1, top = bottom + c.target.height() - 1;
    const QImage& image = device.image();
    EXPECT_EQ(pixelAt(image, left, bottom), kBlack);   // world (0, 0)
    EXPECT_EQ(pixelAt(image, left, top), kBlack);      // world (0, 100)
    EXPECT_EQ(pixelAt(image, right, bottom), kBlack);  // world (200, 0)
    // World (110, 25) lies between the polygons; (50, 50) in the hole; (10, 50) in the outlined ring.
    for (const auto& [x, y] : {std::pair{110, 25}, std::pair{50, 50}, std::pair{10, 50}}) {
      EXPECT_EQ(pixelAt(image, left + x * (right - left) / 200, bottom + y * (top - bottom) / 100), kWhite);
    }
    if (c.area) {
      EXPECT_EQ(pixelAt(image, left - 1, bottom), kWhite);
      EXPECT_EQ(pixelAt(image, left, bottom - 1), kWhite);
      EXPECT_EQ(pixelAt(image, right + 1, bottom), kWhite);
    }
  }
}

// Where the corners of a view box land on a target area of 201 x 101 pixels, for boxes with and
// without width or height; boxes that cannot be mapped get no mapping.
TEST(ShapeDrawing, ViewBoxesWithoutWidthOrHeightLieInTheMiddleAtTheOtherDirectionsScale) {
  struct Case {
    const char* what;
    double xMin, yMin, xMax, yMax;
    // The pixels of the lower-left and the upper-right corner, from the area's lower-left pixel.
    double left, bottom, right, top;
  };
  const Case cases[] = {
      {"both ways", 0, 0, 1000, 500, 0, 0, 200, 100},
      {"no height", 0, 7, 1000, 7, 0, 50, 200, 50},
      {"no width", 3, 0, 3, 500, 100, 0, 100, 100},
      {"one point", 3, 7, 3, 7, 100, 50, 100, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<ViewMapping> mapping = mapViewBox(c.xMin, c.yMin, c.xMax, c.yMax, 201, 101);
    ASSERT_TRUE(mapping.has_value());
    EXPECT_NEAR((c.xMin - mapping->originX) * mapping->factorX, c.left, 1e-9);
    EXPECT_NEAR((c.yMin - mapping->originY) * mapping->factorY, c.bottom, 1e-9);
    EXPECT_NEAR((c.xMax - mapping->originX) * mapping->factorX, c.right, 1e-9);
    EXPECT_NEAR((c.yMax - mapping->originY) * mapping->factorY, c.top, 1e-9);
    // A direction without extent keeps the other's scale, a point a pixel a unit.
    if (c.xMax == c.xMin || c.yMax == c.yMin) {
      EXPECT_EQ(mapping->factorX, mapping->factorY);
    }
  }
  const double nan = std::nan("");
  for (const auto& [xMin, yMin, xMax, yMax] : {std::tuple{0.0, 0.0, -1.0, 1.0}, std::tuple{0.0, 1.0, 1.0, 0.0},
                                               std::tuple{nan, 0.0, 1.0, 1.0}, std::tuple{0.0, 0.0, 1.0, HUGE_VAL}}) {
    EXPECT_FALSE(mapViewBox(xMin, yMin, xMax, yMax, 201, 101).has_value()) << xMin << " " << yMax;
  }
}

TEST(ShapeDrawing, RandomColoursStayWithTheirRecordsAndTheEngineIsRestored) {
  RecordingDevice device(QSize(201, 101));
  GRAPHICS g(device);
  g.SETFILLCOLOR(3).SETLINECOLOR(9);
  const auto before =
      std::make_tuple(g.FFACTORX_, g.FFACTORY_, g.NOFFSETX_, g.NOFFSETY_, g.NLINECOLOR_, g.NFILLCOLOR_, g.NMARKERSURF_);
  g.SETSHAPEFILEOBJECT(kPoly, kPoly).SETSHAPECOLORRANDOM(kPoly).PAINTSHAPEFIGURES(kPoly);
  SHAPEFILE* reader = g.shapeHandle().find(kPoly);
  ASSERT_NE(reader, nullptr);
  const std::vector<SHAPEINDEXENTRY> first = reader->index();
  const QColor ring = pixelAt(device.image(), 10, 50);
  const QColor other = pixelAt(device.image(), 160, 25);
  EXPECT_EQ(before, std::make_tuple(g.FFACTORX_, g.FFACTORY_, g.NOFFSETX_, g.NOFFSETY_, g.NLINECOLOR_, g.NFILLCOLOR_,
                                    g.NMARKERSURF_));
  for (int round = 0; round < 3; ++round) {
    device.image().fill(Qt::white);
    g.PAINTSHAPECANVAS(kPoly, true, 3);
    ASSERT_EQ(reader->index().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NE(reader->index()[i].COLOR, kNoFigureColor);
      EXPECT_EQ(reader->index()[i].COLOR, first[i].COLOR);
    }
    EXPECT_EQ(pixelAt(device.image(), 10, 50), ring);
    EXPECT_EQ(pixelAt(device.image(), 160, 25), other);
  }
  EXPECT_EQ(GRAPHICS::qcolor(first[0].COLOR), ring);
  // Without random colours the same cached file is drawn as outlines.
  device.image().fill(Qt::white);
  g.PAINTSHAPECANVAS(kPoly, false);
  EXPECT_EQ(pixelAt(device.image(), 10, 50), kWhite);
}

TEST(ShapeDrawing, ColourArrayFillsByPositionAndBlackBeyondItsEnd) {
  RecordingDevice device(QSize(201, 101));
  GRAPHICS g(device);
  const std::uint32_t red = g.CHANGENUM2RGB(12);
  g.SETSHAPEFILEOBJECT(kPoly, kPoly).SETSHAPECOLORARRAY(kPoly, {red}).PAINTSHAPEFIGURES(kPoly);
  EXPECT_EQ(pixelAt(device.image(), 10, 50), GRAPHICS::qcolor(red));
  EXPECT_EQ(pixelAt(device.image(), 160, 25), kBlack);
}

TEST(ShapeDrawing, EachRecordBecomesOneFigureObject) {
  struct Case {
    std::string file;
    long marker;
    std::vector<std::string> kinds;
  };
  const std::vector<Case> cases = {
      {"poly.shp", 1, {"OBJECTPOLYGONGROUPDEV", "OBJECTPOLYGONDEV"}},
      {"line.shp", 1, {"OBJECTLINEDEV", "OBJECTLINEGROUPDEV"}},
      {"pt.shp", 1, {"OBJECTPOINT", "OBJECTPOINT", "OBJECTPOINT"}},
      {"pt.shp", 0, {"OBJECTCROSS", "OBJECTCROSS", "OBJECTCROSS"}},
      {"pt.shp", 7, {"OBJECTCROSS", "OBJECTCROSS", "OBJECTCROSS"}},
      {"mpt.shp", 1, {"OBJECTPOINTGROUP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + std::to_string(c.marker));
    RecordingDevice device(QSize(201, 101));
    GRAPHICS g(device);
    device.clear();
    g.SETMARKERSURFACE(5);
    const long marker = g.NMARKERSURF_;
    g.PAINTSHAPECANVAS(kShapes + c.file, false, c.marker);
    EXPECT_EQ(kinds(device), c.kinds);
    EXPECT_EQ(g.NMARKERSURF_, marker);
  }
  // The polygon's two rings are one group of two counts with all ten device points.
  RecordingDevice device(QSize(201, 101));
  GRAPHICS g(device);
  device.clear();
  g.PAINTSHAPECANVAS(kPoly, false);
  const std::vector<double>& group = device.records().at(0).values;
  ASSERT_GE(group.size(), 4u);
  EXPECT_EQ(std::vector<double>(group.begin(), group.begin() + 4), (std::vector<double>{0, 2, 5, 5}));
  EXPECT_EQ(group.size(), 4u + 20u);
}

TEST(ShapeDrawing, ExtractionListAndSelectionBox) {
  struct Case {
    std::vector<long> positions;
    bool exclude;
    std::vector<std::string> kinds;
  };
  for (const Case& c : {Case{{2}, false, {"OBJECTPOLYGONDEV"}}, Case{{2}, true, {"OBJECTPOLYGONGROUPDEV"}},
                        Case{{}, true, {"OBJECTPOLYGONGROUPDEV", "OBJECTPOLYGONDEV"}}}) {
    RecordingDevice device(QSize(201, 101));
    GRAPHICS g(device);
    device.clear();
    g.SETSHAPEFILEOBJECT(kPoly, kPoly).SETSHAPEEXTRACTREC(kPoly, c.positions, c.exclude).PAINTSHAPEFIGURES(kPoly);
    EXPECT_EQ(kinds(device), c.kinds);
    // The later pass over the index follows the same list.
    device.clear();
    g.PAINTSHAPEFIGURES(kPoly);
    EXPECT_EQ(kinds(device), c.kinds);
  }
  // A selection box over the second polygon alone skips the first by its index box.
  RecordingDevice device(QSize(201, 101));
  GRAPHICS g(device);
  device.clear();
  g.SETSHAPEFILEOBJECT(kPoly, kPoly).SETSHAPESELECTBOX(kPoly, 110, 0, 210, 60).PAINTSHAPEFIGURES(kPoly);
  EXPECT_EQ(kinds(device), std::vector<std::string>{"OBJECTPOLYGONDEV"});
}

TEST(ShapeDrawing, CacheKeysFilesByUpperCaseAndIgnoresUnknownKeys) {
  RecordingDevice device(QSize(201, 101));
  GRAPHICS g(device);
  device.clear();
  g.SETSHAPEFILEOBJECT("roads.shp", kPoly);
  SHAPEFILE* reader = g.shapeHandle().find("ROADS.SHP");
  ASSERT_NE(reader, nullptr);
  g.SETSHAPEFILEOBJECT("Roads.Shp", kShapes + "line.shp");  // already cached: the first file stays
  EXPECT_EQ(g.shapeHandle().find("roads.shp"), reader);
  EXPECT_EQ(g.shapeHandle().find(" roads.shp"), nullptr);
  g.SETSHAPEFILEOBJECT("other", "  " + kShapes + "line.shp  ");  // the path is trimmed
  EXPECT_EQ(g.shapeHandle().keys(), (std::vector<std::string>{"ROADS.SHP", "OTHER"}));

  g.SETSHAPEFILECLOSE("ROADS.shp").SETSHAPEFILECLOSE("roads.shp").SETSHAPEFILECLOSE("never");
  long records = -1;
  ShapeBox box = {{7, 7}};
  g.GETSHAPEFILEBOX("roads.shp", records, box);
  EXPECT_EQ(records, 0);
  EXPECT_EQ(box, (ShapeBox{{7, 7}}));
  g.GETSHAPEFILEBOX("other", records, box);
  EXPECT_EQ(records, 2);
  EXPECT_EQ(box, (ShapeBox{{0, 0}, {80, 90}}));

  long recNo = 5, type = 0;
  ShapeCoords coords = ShapePoint{1, 2};
  g.GETSHAPEFIGCOORDREC("roads.shp", 1, recNo, type, coords);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(recNo, 5);
  EXPECT_EQ(coords, ShapeCoords(ShapePoint{1, 2}));

  // A file whose header fails is not cached, and painting it draws nothing.
  g.PAINTSHAPECANVAS(kShapes + "poly.dbf", true);
  EXPECT_EQ(g.shapeHandle().keys().size(), 1u);
  EXPECT_TRUE(device.records().empty());
}

TEST(ShapeDrawing, DamagedFigureDataDrawsNothingAndTheNextFigureStill) {
  const ::vdm::test::ScratchFolder scratch;
  ASSERT_FALSE(scratch.path().empty());
  std::string bytes = ::vdm::test::readAll(kPoly);
  ASSERT_GT(bytes.size(), 144u);
  bytes[144] = 0x7F;  // the first polygon claims a huge part count
  const std::string path = scratch.write("bad.shp", bytes);
  RecordingDevice device(QSize(201, 101));
  GRAPHICS g(device);
  device.clear();
  g.PAINTSHAPECANVAS(path, true);
  EXPECT_EQ(kinds(device), std::vector<std::string>{"OBJECTPOLYGONDEV"});
}

TEST(DeviceFigures, RingsInsideRingsAreHolesOnBothSurfaces) {
  RecordingDevice device(QSize(100, 100), kDeviceWindow);
  GRAPHICS g(device);
  g.SETFILLCOLOR(12);
  const std::vector<QPoint> points{{10, 10}, {90, 10}, {90, 90}, {10, 90}, {30, 30}, {70, 30}, {70, 70}, {30, 70}};
  const std::vector<std::int32_t> counts{4, 4};
  OBJECTPOLYGONGROUPDEV figure(g, points, counts, 2, 1);
  device.Draw(figure);
  for (const QImage* image : surfaces(device, g)) {
    EXPECT_EQ(pixelAt(*image, 20, 50), QColor(255, 0, 0));
    EXPECT_EQ(pixelAt(*image, 50, 50), kWhite);
    EXPECT_EQ(pixelAt(*image, 10, 10), kBlack);
  }
}

TEST(DeviceFigures, FillFlagAndFillCodes) {
  const std::vector<QPoint> square{{10, 10}, {40, 10}, {40, 40}, {10, 40}};
  struct Case {
    long fillCode;
    long fillFlag;
    QColor inside;
  };
  for (const Case& c : {Case{kFillNone, 1, QColor(255, 0, 0)}, Case{kFillSolid, 1, QColor(255, 0, 0)},
                        Case{kFillSolid, 0, kWhite}, Case{kFillNone, 0, kWhite}}) {
    RecordingDevice device(QSize(50, 50));
    GRAPHICS g(device);
    g.SETFILLCOLOR(12).SETFILLHATCH(double(c.fillCode));
    OBJECTPOLYGONDEV figure(g, square, 4, c.fillFlag);
    device.Draw(figure);
    EXPECT_EQ(pixelAt(device.image(), 25, 25), c.inside) << c.fillCode << " " << c.fillFlag;
    EXPECT_EQ(pixelAt(device.image(), 10, 25), kBlack);
    // A line ignores every fill setting.
    OBJECTLINEDEV line(g, square, 4, 1);
    device.image().fill(Qt::white);
    device.Draw(line);
    EXPECT_EQ(pixelAt(device.image(), 25, 25), kWhite);
    EXPECT_EQ(pixelAt(device.image(), 25, 10), kBlack);
  }
}

TEST(DeviceFigures, CountsThatDoNotFitThePointsDrawNothing) {
  RecordingDevice device(QSize(50, 50), kDeviceWindow);
  GRAPHICS g(device);
  const QImage blank = device.image().copy();
  const QImage refreshBlank = g.PREFRESHMEMDC_->copy();
  const std::vector<QPoint> points{{10, 10}, {40, 10}, {40, 40}};
  const std::vector<std::int32_t> tooMany{2, 2};
  const std::vector<std::int32_t> negative{-1, 3};
  OBJECTPOLYGONDEV a(g, points, 4, 1);
  OBJECTPOLYGONDEV b(g, points, -3, 1);
  OBJECTLINEDEV c(g, points, 99);
  OBJECTPOLYGONGROUPDEV d(g, points, tooMany, 2, 1);
  OBJECTPOLYGONGROUPDEV e(g, points, negative, 2, 1);
  OBJECTLINEGROUPDEV f(g, points, tooMany, 3);  // more parts than counts
  OBJECTPOLYGONGROUPDEV h(g, points, negative, -1, 1);
  for (OBJECTSHAPE* figure : std::initializer_list<OBJECTSHAPE*>{&a, &b, &c, &d, &e, &f, &h}) device.Draw(*figure);
  EXPECT_EQ(device.image(), blank);
  EXPECT_EQ(*g.PREFRESHMEMDC_, refreshBlank);
}

}  // namespace
}  // namespace vdm::graphics
