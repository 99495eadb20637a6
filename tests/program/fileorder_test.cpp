// File runs of the started program take and write each point's easting and northing by what they
// are, whatever order the system shows them in: a text line's first value is the easting unless
// "E and N coordinates are swapped" is ticked, the X of a shapefile and of a Generate file and a
// dBase table's first field are the easting, and a target's first value is the easting unless
// "Write E and N swapped" is ticked. Checked for an easting-first system, the northing-first zones
// of a fresh start, Krovak (southing first) and South African Lo29 (westing first) against PROJ,
// each system against another system of its own datum (its geographic coordinates where the
// program offers them) so that no datum change stands between the program and PROJ.
#include <gtest/gtest.h>

#include <proj.h>
#include <shapefil.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "helpers/numbers.h"
#include "started_program.h"
#include "../support/file_bytes.h"
#include "../support/proj_handle.h"

namespace vdm::program {
namespace {

using test::StartedProgram;
using ::vdm::test::writeAll;

struct OrderLonLat {
  double lon = 0.0, lat = 0.0;
};
struct OrderEastNorth {
  double east = 0.0, north = 0.0;
};

// Whether PROJ's first axis of the system points north or south (a northing, southing or latitude).
bool projFirstAxisNorthward(int code) {
  const vdm::test::Pj crs(proj_create(PJ_DEFAULT_CTX, ("EPSG:" + std::to_string(code)).c_str()));
  const vdm::test::Pj cs(crs ? proj_crs_get_coordinate_system(PJ_DEFAULT_CTX, crs.get()) : nullptr);
  const char* direction = nullptr;
  if (!cs || !proj_cs_get_axis_info(PJ_DEFAULT_CTX, cs.get(), 0, nullptr, nullptr, &direction, nullptr, nullptr,
                                    nullptr, nullptr))
    return false;
  const std::string d = direction != nullptr ? direction : "";
  return d == "north" || d == "south";
}

// PROJ's easting and northing (westing and southing, longitude and latitude), by the directions
// of its axes, of a position on the geographic system `geographic`.
OrderEastNorth projEastNorthOf(const OrderLonLat& p, int geographic, int code) {
  const vdm::test::Pj operation(proj_create_crs_to_crs(PJ_DEFAULT_CTX, ("EPSG:" + std::to_string(geographic)).c_str(),
                                                       ("EPSG:" + std::to_string(code)).c_str(), nullptr));
  if (!operation) return {};
  const bool latitudeFirst = projFirstAxisNorthward(geographic);
  const PJ_COORD out = proj_trans(
      operation.get(), PJ_FWD, latitudeFirst ? proj_coord(p.lat, p.lon, 0.0, 0.0) : proj_coord(p.lon, p.lat, 0.0, 0.0));
  if (projFirstAxisNorthward(code)) return {out.xy.y, out.xy.x};
  return {out.xy.x, out.xy.y};
}

// One system of the table: what the user types into the source's EPSG field ("" keeps the fresh
// start's source, ETRS89-TMzn with the zone in the easting's millions) and PROJ's code of it; the
// other side of its runs, an easting-first system on the same datum, typed and as PROJ's code; the
// geographic system of the datum and two positions in the system's area on it.
struct OrderSystem {
  const char* name;
  const char* code;
  int projCode;
  double zoneMillions;
  const char* other;
  int otherProjCode;
  double otherTolerance;  // about a millimetre, in degrees or metres
  int geographic;
  OrderLonLat points[2];
};

constexpr double kOrderDegrees = 1e-8;
constexpr double kOrderMetres = 1e-3;
constexpr OrderSystem kOrderSystems[] = {
    {"ETRS89 / UTM zone 32N", "25832", 25832, 0.0, "4258", 4258, kOrderDegrees, 4258, {{9.6, 49.2}, {10.4, 49.7}}},
    {"ETRS89-TMzn of a fresh start", "", 3044, 32e6, "4258", 4258, kOrderDegrees, 4258, {{9.6, 49.2}, {10.4, 49.7}}},
    {"S-JTSK / Krovak", "5513", 5513, 0.0, "5514", 5514, kOrderMetres, 4156, {{15.0, 49.8}, {16.5, 49.2}}},
    {"Hartebeesthoek94 / Lo29", "2053", 2053, 0.0, "4148", 4148, kOrderDegrees, 4148, {{29.2, -26.0}, {28.6, -25.5}}},
};

enum class OrderFile { TextEastFirst, TextNorthFirst, Shape, ShapeToShape, Table, Generate };

const char* orderFileName(OrderFile f) {
  switch (f) {
    case OrderFile::TextEastFirst:
      return "text, easting first";
    case OrderFile::TextNorthFirst:
      return "text, northing first, swapped";
    case OrderFile::Shape:
      return "shapefile";
    case OrderFile::ShapeToShape:
      return "shapefile into a shapefile";
    case OrderFile::Table:
      return "dBase table";
    case OrderFile::Generate:
      return "Generate file";
  }
  return "";
}

class FileOrder : public StartedProgram {
 protected:
  // The source on the row's system, the target on `other` (or the reverse): typed codes, the fresh
  // start's source restored for the row without a code.
  void selectSystems(const OrderSystem& s, bool systemIsSource) {
    mainwindow::DTAKOORDTRANS& w = main();
    w.SYSTEMEINSTELLUNG(fresh_, 0, true);
    gui::SingleLineEdit* mine = systemIsSource ? w.ODCSLEEPSGQ : w.ODCSLEEPSGZ;
    gui::SingleLineEdit* other = systemIsSource ? w.ODCSLEEPSGZ : w.ODCSLEEPSGQ;
    if (*s.code != 0) enterEpsgCode(mine, s.code);
    enterEpsgCode(other, s.other);
  }

  std::string path(const std::string& name) const { return root_ + name; }

  void writeText(const std::string& file, const std::vector<std::pair<double, double>>& values) const {
    std::string text;
    for (const auto& [a, b] : values) text += FORMNUM(a, 30, 4) + ";" + FORMNUM(b, 30, 4) + "\r\n";
    writeAll(path(file), text);
  }

  void writeShape(const std::string& file, const std::vector<OrderEastNorth>& points) const {
    SHPHandle shp = SHPCreate(path(file).c_str(), SHPT_POINT);
    ASSERT_NE(shp, nullptr);
    for (const OrderEastNorth& p : points) {
      double x = p.east, y = p.north;
      SHPObject* o = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, nullptr);
      SHPWriteObject(shp, -1, o);
      SHPDestroyObject(o);
    }
    SHPClose(shp);
  }

  void writeTable(const std::string& file, const std::vector<OrderEastNorth>& points) const {
    DBFHandle dbf = DBFCreate(path(file).c_str());
    ASSERT_NE(dbf, nullptr);
    DBFAddField(dbf, "EAST", FTDouble, 16, 4);
    DBFAddField(dbf, "NORTH", FTDouble, 16, 4);
    for (int row = 0; row < static_cast<int>(points.size()); ++row) {
      DBFWriteDoubleAttribute(dbf, row, 0, points[static_cast<std::size_t>(row)].east);
      DBFWriteDoubleAttribute(dbf, row, 1, points[static_cast<std::size_t>(row)].north);
    }
    DBFClose(dbf);
  }

  // Runs the source into a text target of `decimals`, as the file dialog hands the settings over.
  void run(const std::string& source, const char* format, bool swappedSource, const std::string& target,
           const char* targetFormat, bool swappedTarget, int decimals) {
    main().ACTIVATEDATEIQ(path(source));
    main().ACTIVATEDATEIZ(path(target));
    changeFileSettings([&](mainwindow::FileSettings& s) {
      s.sourceFormat = format;
      s.sourceBySeparator = true;
      s.sourceSeparator = ";";
      s.readPosition = 1;
      s.swappedSource = swappedSource;
      s.targetFormat = targetFormat;
      s.targetBySeparator = true;
      s.targetSeparator = ";";
      s.swappedTarget = swappedTarget;
      s.decimalsAuto = false;
      s.decimalsMax = false;
      s.decimals = decimals;
    });
    main().BERECHNENDATEI();
  }

  // The X and Y of each point of a shapefile target.
  std::vector<std::pair<double, double>> shapeValues(const std::string& target) const {
    std::vector<std::pair<double, double>> values;
    SHPHandle shp = SHPOpen(path(target).c_str(), "rb");
    if (shp == nullptr) return values;
    int count = 0;
    SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
      SHPObject* o = SHPReadObject(shp, i);
      if (o != nullptr && o->nVertices > 0) values.emplace_back(o->padfX[0], o->padfY[0]);
      SHPDestroyObject(o);
    }
    SHPClose(shp);
    return values;
  }

  // The two values of each line of a text target.
  std::vector<std::pair<double, double>> targetValues(const std::string& target) const {
    std::vector<std::pair<double, double>> values;
    std::istringstream lines(vdm::test::readAll(path(target)));
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const auto separator = line.find(';');
      if (separator == std::string::npos) continue;
      values.emplace_back(textValue(line.substr(0, separator)), textValue(line.substr(separator + 1)));
    }
    return values;
  }

  // A side's fields show the point under the captions that name its values: the northing (southing)
  // under the one that says so, whichever field that is. The fields show the system's own decimals.
  static void expectShown(gui::FixedText* firstCaption, gui::SingleLineEdit* first, gui::SingleLineEdit* second,
                          const OrderEastNorth& point) {
    constexpr double kFieldTolerance = 0.01;
    const std::string caption = firstCaption->Caption();
    const bool northingFirst = caption.starts_with("Northing") || caption.starts_with("Southing");
    const double a = textValue(first->TextValue()), b = textValue(second->TextValue());
    EXPECT_NEAR(northingFirst ? b : a, point.east, kFieldTolerance) << caption << " " << first->TextValue();
    EXPECT_NEAR(northingFirst ? a : b, point.north, kFieldTolerance) << caption << " " << first->TextValue();
  }

  std::string fresh_;
};

// Each source of each system into the other system of its datum, and that system's values back
// into the system through a text target in both orders and a shapefile target. After each run the
// main window shows the run's last point under the captions that name its values.
TEST_F(FileOrder, FilesHoldEastingAndNorthingByWhatTheyAreInEverySystem) {
  mainwindow::DTAKOORDTRANS& w = main();
  fresh_ = w.systemString();
  int runNumber = 0;
  for (const OrderSystem& s : kOrderSystems) {
    std::vector<OrderEastNorth> expected, other;
    for (const OrderLonLat& p : s.points) {
      OrderEastNorth e = projEastNorthOf(p, s.geographic, s.projCode);
      e.east += s.zoneMillions;
      expected.push_back(e);
      other.push_back(projEastNorthOf(p, s.geographic, s.otherProjCode));
    }
    for (const OrderFile f : {OrderFile::TextEastFirst, OrderFile::TextNorthFirst, OrderFile::Shape,
                              OrderFile::ShapeToShape, OrderFile::Table, OrderFile::Generate}) {
      SCOPED_TRACE(std::string(s.name) + ", " + orderFileName(f));
      selectSystems(s, true);
      const std::string stem = "in" + std::to_string(++runNumber);
      std::string source;
      const char* format = "TXT";
      if (f == OrderFile::TextEastFirst || f == OrderFile::TextNorthFirst) {
        std::vector<std::pair<double, double>> values;
        for (const OrderEastNorth& e : expected) {
          values.emplace_back(f == OrderFile::TextEastFirst ? std::pair{e.east, e.north} : std::pair{e.north, e.east});
        }
        source = stem + ".txt";
        writeText(source, values);
      } else if (f == OrderFile::Shape || f == OrderFile::ShapeToShape) {
        source = stem + ".shp";
        format = "SHP";
        writeShape(source, expected);
      } else if (f == OrderFile::Table) {
        source = stem + ".dbf";
        format = "DBF";
        writeTable(source, expected);
      } else {
        // One line object of two vertices, each X,Y.
        source = stem + ".gen";
        format = "GEN";
        std::string text = "1\r\n";
        for (const OrderEastNorth& e : expected)
          text += FORMNUM(e.east, 30, 4) + "," + FORMNUM(e.north, 30, 4) + "\r\n";
        writeAll(path(source), text + "END\r\nEND\r\n");
      }
      const bool shapeTarget = f == OrderFile::ShapeToShape;
      const std::string target = stem + (shapeTarget ? "_out.shp" : "_out.txt");
      run(source, format, f == OrderFile::TextNorthFirst, target, shapeTarget ? "SHP" : "TXT", false, 10);
      ASSERT_EQ(w.lastRun().points, 2) << w.lastRun().message;
      const auto values = shapeTarget ? shapeValues(target) : targetValues(target);
      ASSERT_EQ(values.size(), 2U);
      for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(values[i].first, other[i].east, s.otherTolerance) << "point " << i + 1;
        EXPECT_NEAR(values[i].second, other[i].north, s.otherTolerance) << "point " << i + 1;
      }
      // The source fields show the last point: the northing (southing) under the caption that names it.
      expectShown(w.ODCTEXT1, w.ODCKOORDQX, w.ODCKOORDQY, expected[1]);
    }

    // The other system's values into the system: a text target easting first, one swapped, and a
    // shapefile whose X is the easting. Degrees to four decimals are the table's positions, which
    // have one; metres to four decimals lie well within the tolerance.
    selectSystems(s, false);
    const std::string source = "other" + std::to_string(++runNumber) + ".txt";
    writeText(source, {{other[0].east, other[0].north}, {other[1].east, other[1].north}});
    for (const int kind : {0, 1, 2}) {
      const bool swapped = kind == 1, shape = kind == 2;
      SCOPED_TRACE(std::string(s.name) + (shape ? " as a shapefile target" : " as a text target") +
                   (swapped ? ", swapped" : ""));
      const std::string target = "out" + std::to_string(++runNumber) + (shape ? ".shp" : ".txt");
      run(source, "TXT", false, target, shape ? "SHP" : "TXT", swapped, 4);
      ASSERT_EQ(w.lastRun().points, 2) << w.lastRun().message;
      const auto values = shape ? shapeValues(target) : targetValues(target);
      ASSERT_EQ(values.size(), 2U);
      for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(swapped ? values[i].second : values[i].first, expected[i].east, kOrderMetres);
        EXPECT_NEAR(swapped ? values[i].first : values[i].second, expected[i].north, kOrderMetres);
      }
      expectShown(w.ODCTEXT3, w.ODCKOORDZX, w.ODCKOORDZY, expected[1]);
    }
  }
}

// Values the library cannot take in the order they were read, and takes the other way round, are
// refused with a reason that names the order and the option that reads them so.
TEST_F(FileOrder, AValueThatCannotBeAnEastingIsRefusedNamingTheOrderAndTheSwapOption) {
  const struct {
    const char* language;
    bool swappedSource;
    const char* lines;  // on the fresh start's ETRS89-TMzn
    const char* named;  // in the protocol's reason: the values as read and the option
  } cases[] = {
      {"eng", false, "5450000;32550000\r\n",
       "read as easting 5450000 and northing 32550000; the other way round they are a point: does the file hold the "
       "northing first? Then tick \"E and N coordinates are swapped\""},
      {"eng", true, "32550000;5450000\r\n",
       "read as easting 5450000 and northing 32550000 (\"E and N coordinates are swapped\" is ticked)"},
      {"ger", false, "5450000;32550000\r\n",
       "als Rechtswert 5450000 und Hochwert 32550000 gelesen; umgekehrt sind sie ein Punkt: steht in der Datei der "
       "Hochwert zuerst? Dann bitte \"E/N-Koord. sind vertauscht angeordnet\""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + (c.swappedSource ? ", swapped" : ""));
    switchLanguage(c.language);
    const std::string source = "wrong" + std::to_string(++n) + ".txt";
    writeAll(path(source), c.lines);
    run(source, "TXT", c.swappedSource, "wrong" + std::to_string(n) + "_out.txt", "TXT", false, 3);
    EXPECT_EQ(main().lastRun().points, 0);
    EXPECT_EQ(main().lastRun().errors, 1);
    const std::string protocol = vdm::test::readAll(mainwindow::protocolFolder() + "protocol_vdm.log");
    EXPECT_NE(protocol.find(c.named), std::string::npos) << protocol;
  }
}

}  // namespace
}  // namespace vdm::program
