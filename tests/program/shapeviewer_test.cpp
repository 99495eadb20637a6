// The shape-file viewers as the user reaches them in the started program: opened from the
// shell's menu for the source and the target file, fitted to the file's box, drawn, and showing
// the world position under the mouse.
#include <gtest/gtest.h>

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "graphics/graphics.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/testharness.h"
#include "started_program.h"
#include "viewers/shapeviewer.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::program::test {
namespace {

using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

const std::string kShapes = std::string(VELDOMAR_FIXTURES_DIR) + "/graphics/shapes/";

class ShapeViewerTest : public StartedProgram {
 protected:
  static viewers::DTASHAPEQUELL* open(const std::string& file, bool source) {
    mainwindow::DTAKOORDTRANS& w = main();
    // The target may be the source's own file, which a file run would refuse: the viewers take
    // the names as they are.
    const mainwindow::FileNames names = w.fileNames();
    w.setFileNamesAsGiven(source ? mainwindow::FileNames{file, names.target}
                                 : mainwindow::FileNames{names.source, file});
    changeFileSettings([source](mainwindow::FileSettings& s) { (source ? s.sourceFormat : s.targetFormat) = "SHP"; });
    if (!app::gShell->invokeCommand(source ? "FENDATEIBEARBQUELL" : "FENDATEIBEARBZIEL")) return nullptr;
    auto* viewer = dynamic_cast<viewers::DTASHAPEQUELL*>(app::gShell->WINGET(source ? "SHAPEQUELL" : "SHAPEZIEL"));
    if (viewer != nullptr) runUntil([viewer] { return viewer->factorX() > 0.0; });
    return viewer;
  }

  // A point shapefile in the scratch folder, made by the GDAL tools from the points' text.
  std::string pointFile(const std::string& name, const std::vector<QPointF>& points) const {
    std::string csv = "id,WKT\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
      csv += std::to_string(i + 1) + ",\"POINT (" + QString::number(points[i].x(), 'f', 2).toStdString() + " " +
             QString::number(points[i].y(), 'f', 2).toStdString() + ")\"\n";
    }
    writeAll(root_ + name + ".csv", csv);
    const std::string shape = root_ + name + ".shp";
    EXPECT_EQ(QProcess::execute("ogr2ogr", {"-f", "ESRI Shapefile", "-nlt", "POINT", QString::fromStdString(shape),
                                            QString::fromStdString(root_ + name + ".csv")}),
              0);
    return shape;
  }

  static void close(viewers::DTASHAPEQUELL* viewer) {
    viewer->BUTBEENDEN();
    ASSERT_TRUE(runUntil([] { return app::gShell->WINGET("SHAPEQUELL") == nullptr; }));
  }

  // The middles of the crosses in the window's picture (canvas pixels, y downward): a point is a
  // cross of five black pixels, its middle and the four around it.
  static std::vector<QPoint> crosses(viewers::DTASHAPEQUELL& viewer) {
    const QImage picture = viewer.graphics().PREFRESHMEMDC_->copy();
    const auto black = [&](int x, int y) { return picture.valid(x, y) && (picture.pixel(x, y) & 0xFFFFFF) == 0; };
    std::vector<QPoint> found;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        if (black(x, y) && black(x - 1, y) && black(x + 1, y) && black(x, y - 1) && black(x, y + 1)) {
          found.emplace_back(x, y);
        }
      }
    }
    return found;
  }

  // Where the drawing may go, in canvas pixels (y downward): the canvas less the drawing's margin
  // all round, above the highest control of the button row.
  static QRect drawing(const viewers::DTASHAPEQUELL& viewer) {
    const QWidget* canvas = viewer.Canvas();
    int rowTop = canvas->height();
    for (const char* name : {"BUTFARBE", "BUTAKTUAL", "BUTHILFE", "BUTBEENDEN", "FITPOSITION"}) {
      const QWidget* control = viewer.FindControl(name)->Widget();
      rowTop = std::min(rowTop, control->mapTo(canvas, QPoint(0, 0)).y());
    }
    const int margin = viewers::DTASHAPEQUELL::kDrawingMargin;
    return QRect(QPoint(margin, margin), QPoint(canvas->width() - 1 - margin, rowTop - 1 - margin));
  }

  // The points (in the order of their x, then of their y) are drawn as crosses spanning the drawing
  // in each direction in which they differ and in its middle in one in which they do not, and the
  // readout on each cross is its point, to the world size of a pixel or two: in a direction without
  // extent the other's, and for a single point a unit.
  static void expectDrawn(viewers::DTASHAPEQUELL& viewer, const std::vector<QPointF>& points) {
    const QRect area = drawing(viewer);
    std::vector<QPoint> found = crosses(viewer);
    ASSERT_EQ(found.size(), points.size());
    std::sort(found.begin(), found.end(),
              [](const QPoint& a, const QPoint& b) { return a.x() != b.x() ? a.x() < b.x() : a.y() > b.y(); });
    const QPointF first = points.front(), last = points.back();
    const bool across = last.x() > first.x(), up = last.y() > first.y();
    if (across) {
      EXPECT_NEAR(found.front().x(), area.left(), 1);
      EXPECT_NEAR(found.back().x(), area.right(), 1);
    }
    if (up) {
      EXPECT_NEAR(found.front().y(), area.bottom(), 1);
      EXPECT_NEAR(found.back().y(), area.top(), 1);
    }
    for (const QPoint& cross : found) {
      if (!across) {
        EXPECT_NEAR(cross.x(), area.center().x(), 1);
      }
      if (!up) {
        EXPECT_NEAR(cross.y(), area.center().y(), 1);
      }
    }
    const double unitX = (last.x() - first.x()) / area.width();
    const double unitY = (last.y() - first.y()) / area.height();
    const double alone = across ? unitX : up ? unitY : 1.0;
    for (std::size_t i = 0; i < found.size(); ++i) {
      const QPointF read = readout(viewer, found[i]);
      EXPECT_NEAR(read.x(), points[i].x(), 2 * (across ? unitX : alone)) << i;
      EXPECT_NEAR(read.y(), points[i].y(), 2 * (up ? unitY : alone)) << i;
    }
  }

  // The world position the label shows with the mouse on a canvas pixel (y downward).
  static QPointF readout(viewers::DTASHAPEQUELL& viewer, const QPoint& pixel) {
    gui::MouseEvent event;
    event.position = {pixel.x(), viewer.Canvas()->height() - 1 - pixel.y()};
    viewer.MOUSEMOVE(event);
    const QStringList parts = QString::fromStdString(viewer.positionLabel().Caption()).split(" / ");
    if (parts.size() != 2) return {std::nan(""), std::nan("")};
    return {parts[0].toDouble(), parts[1].toDouble()};
  }
};

TEST_F(ShapeViewerTest, SourceAndTargetOpenFittedToTheirBoxesAndDrawTheShapes) {
  viewers::DTASHAPEQUELL* source = open(kShapes + "poly.shp", true);
  ASSERT_NE(source, nullptr);
  viewers::DTASHAPEQUELL* target = open(kShapes + "pt.shp", false);
  ASSERT_NE(target, nullptr);
  EXPECT_NE(source, target);
  EXPECT_NE(dynamic_cast<viewers::DTASHAPEZIEL*>(target), nullptr);
  EXPECT_EQ(source->Caption(), "Source shapefile");
  EXPECT_EQ(target->Caption(), "Target shapefile");

  // No stored geometry: 500 wide, the height in the box's proportions (200 x 100, 8 x 4.75).
  EXPECT_EQ(source->Size().width, 500);
  EXPECT_EQ(source->Size().height, 250);
  EXPECT_EQ(target->Size().height, std::lround(500 * 4.75 / 8));

  // The refresh bitmap holds the drawing: the outlines in black over the background.
  const QImage picture = source->graphics().PREFRESHMEMDC_->copy();
  ASSERT_FALSE(picture.isNull());
  int black = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) black += (picture.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
  }
  EXPECT_GT(black, 300);

  // Colours fill the polygons: the middle of the first polygon's ring is no longer background.
  const int h = source->graphics().GETDEVICEHEIGHT();
  const gui::BoundingBox area = source->drawingArea();
  const int aw = area.right - area.left;
  const int ah = area.top - area.bottom;
  const QPoint ring(area.left + 10 * (aw - 1) / 200, h - 1 - (area.bottom + 50 * (ah - 1) / 100));
  const QRgb before = picture.pixel(ring);
  source->BUTFARBE();
  EXPECT_TRUE(source->randomColours());
  EXPECT_NE(source->graphics().PREFRESHMEMDC_->pixel(ring), before);
}

TEST_F(ShapeViewerTest, TheMouseShowsTheWorldPositionInEachWindowsOwnLabel) {
  viewers::DTASHAPEQUELL* source = open(kShapes + "pt.shp", true);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->positionLabel().Caption(), "0.0 / 0.0");
  // The corners of the area the box is drawn into show the box's corners.
  const gui::BoundingBox area = source->drawingArea();
  struct Case {
    gui::Point pixel;
    std::string text;
  };
  for (const Case& c :
       {Case{{area.left, area.bottom}, "-3.00 / 2.25"}, Case{{area.right - 1, area.top - 1}, "5.00 / 7.00"}}) {
    gui::MouseEvent event;
    event.position = c.pixel;
    source->MOUSEMOVE(event);
    EXPECT_EQ(source->positionLabel().Caption(), c.text);
  }
  EXPECT_EQ(viewers::shapePositionText(12.5, 3), "12.50 / 3.00");

  // The target viewer of the same file shows the same text although the source showed it last.
  viewers::DTASHAPEQUELL* target = open(kShapes + "pt.shp", false);
  ASSERT_NE(target, nullptr);
  gui::MouseEvent event;
  event.position = {target->drawingArea().right - 1, target->drawingArea().top - 1};
  target->MOUSEMOVE(event);
  EXPECT_EQ(target->positionLabel().Caption(), "5.00 / 7.00");
}

// A file far wider than high asks for a window lower than the bottom row needs: the window grows
// upward inside the shell's canvas, so its buttons and position label stay where the user can
// reach them, also when the place it closed with brings it back.
TEST_F(ShapeViewerTest, AFlatFilesViewerKeepsItsButtonsInsideTheShellOverReopens) {
  writeAll(root_ + "flat.csv", "id,WKT\n1,\"POLYGON ((0 0,70 0,70 10,0 10,0 0))\"\n");
  ASSERT_EQ(QProcess::execute("ogr2ogr",
                              {"-f", "ESRI Shapefile", "-nlt", "POLYGON", QString::fromStdString(root_ + "flat.shp"),
                               QString::fromStdString(root_ + "flat.csv")}),
            0);
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    viewers::DTASHAPEQUELL* viewer = open(root_ + "flat.shp", true);
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->SubWindow(), nullptr);
    const QWidget* canvas = viewer->SubWindow()->mdiArea()->viewport();
    EXPECT_GE(viewer->Size().height, viewers::DTAVIEWERBASIS::kMinHeight);
    EXPECT_TRUE(canvas->rect().contains(viewer->SubWindow()->geometry()));
    for (const char* name : {"BUTFARBE", "BUTAKTUAL", "BUTHILFE", "BUTBEENDEN", "FITPOSITION"}) {
      SCOPED_TRACE(name);
      const QWidget* control = viewer->FindControl(name)->Widget();
      const QRect place(control->mapTo(canvas, QPoint(0, 0)), control->size());
      EXPECT_TRUE(canvas->rect().contains(place));
    }
    // A refresh fits the window to the file again, as low as the bottom row lets it be.
    viewer->BUTAKTUAL();
    EXPECT_TRUE(canvas->rect().contains(viewer->SubWindow()->geometry()));
    viewer->BUTBEENDEN();
    ASSERT_TRUE(runUntil([] { return app::gShell->WINGET("SHAPEQUELL") == nullptr; }));
  }
}

// Points on the corners of the file's box are drawn whole, each clear of the canvas's edges and
// of the button row.
TEST_F(ShapeViewerTest, PointsOnTheBoxsCornersAreSeenWholeAboveTheButtons) {
  writeAll(root_ + "three.csv",
           "id,WKT\n1,\"POINT (500000 5700000)\"\n"
           "2,\"POINT (510000 5710000)\"\n"
           "3,\"POINT (520000 5720000)\"\n");
  ASSERT_EQ(QProcess::execute("ogr2ogr",
                              {"-f", "ESRI Shapefile", "-nlt", "POINT", QString::fromStdString(root_ + "three.shp"),
                               QString::fromStdString(root_ + "three.csv")}),
            0);
  viewers::DTASHAPEQUELL* viewer = open(root_ + "three.shp", true);
  ASSERT_NE(viewer, nullptr);
  const QWidget* canvas = viewer->Canvas();
  ASSERT_NE(canvas, nullptr);
  ASSERT_EQ(viewer->graphics().PREFRESHMEMDC_->size(), canvas->size());
  const std::vector<QPoint> found = crosses(*viewer);
  ASSERT_EQ(found.size(), 3u);
  for (const QPoint& cross : found) {
    const QRect drawn(cross - QPoint(1, 1), QSize(3, 3));
    for (const char* name : {"BUTFARBE", "BUTAKTUAL", "BUTHILFE", "BUTBEENDEN", "FITPOSITION"}) {
      SCOPED_TRACE(name);
      const QWidget* control = viewer->FindControl(name)->Widget();
      EXPECT_FALSE(QRect(control->mapTo(canvas, QPoint(0, 0)), control->size()).intersects(drawn))
          << cross.x() << "," << cross.y();
    }
  }
}

// The window takes each file's proportions when it opens, so its height changes from one file to
// the next (and its width with the German captions): the first picture of each file already spans
// the drawing above the buttons, and the mouse there reads positions inside the file's range.
TEST_F(ShapeViewerTest, TheFirstPictureAfterTheHeightChangedSpansTheDrawingAboveTheButtons) {
  const std::vector<QPointF> wide = {{500000, 5700000}, {600000, 5700500}, {700000, 5701000}};
  const std::vector<QPointF> square = {{500000, 5700000}, {510000, 5705000}, {520000, 5710000}};
  const std::string one = pointFile("one", {{600000, 5700000}});
  const std::string wideFile = pointFile("wide", wide);
  const std::string squareFile = pointFile("square", square);
  const struct {
    std::string file;
    const char* language;
    std::vector<QPointF> points;  // none: the file is only opened, changing the stored height
  } steps[] = {
      {one, "eng", {}},
      {wideFile, "eng", wide},
      {squareFile, "eng", square},
      {wideFile, "ger", wide},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.file + " " + step.language);
    switchLanguage(step.language);
    viewers::DTASHAPEQUELL* viewer = open(step.file, true);
    ASSERT_NE(viewer, nullptr);
    if (!step.points.empty()) expectDrawn(*viewer, step.points);
    close(viewer);
  }
}

// A box without width or height still has a picture: one point in the middle of the drawing,
// points on one line across it at the middle of the other direction; the readout on each cross is
// its point.
TEST_F(ShapeViewerTest, OnePointAndPointsOnOneLineAreDrawnInTheMiddleAndAcross) {
  const struct {
    const char* name;
    std::vector<QPointF> points;  // in the order of their x, then of their y
  } files[] = {
      {"point", {{600000, 5700000}}},
      {"horizontal", {{500000, 5700000}, {510000, 5700000}, {530000, 5700000}}},
      {"vertical", {{500000, 5700000}, {500000, 5701000}, {500000, 5704000}}},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    viewers::DTASHAPEQUELL* viewer = open(pointFile(file.name, file.points), true);
    ASSERT_NE(viewer, nullptr);
    expectDrawn(*viewer, file.points);
    close(viewer);
  }
}

// A file that is no shapefile, one without a point, or one whose only record has no shape draws
// only the background, and the viewer says why in the message line, in the user's language.
TEST_F(ShapeViewerTest, AFileWithNothingToDrawIsRefusedWithItsReason) {
  // Without a record, and with one record whose geometry is empty: the GDAL tools write it as a
  // record without a shape.
  for (const auto& [name, rows] : {std::pair{"empty", ""}, std::pair{"shapeless", "1,\n"}}) {
    writeAll(root_ + name + ".csv", std::string("id,WKT\n") + rows);
    ASSERT_EQ(QProcess::execute("ogr2ogr",
                                {"-f", "ESRI Shapefile", "-nlt", "POINT", QString::fromStdString(root_ + name + ".shp"),
                                 QString::fromStdString(root_ + name + ".csv")}),
              0);
  }
  const struct {
    std::string file;
    const char* language;
    std::string reason;
  } cases[] = {
      {kShapes + "poly.dbf", "eng", "The file cannot be read as a shapefile"},
      {root_ + "empty.shp", "eng", "The shapefile holds no point"},
      {root_ + "shapeless.shp", "eng", "The shapefile's records hold no shape"},
      {kShapes + "poly.dbf", "ger", "Die Datei kann nicht als Shapedatei gelesen werden"},
      {root_ + "empty.shp", "ger", "Die Shapedatei enth\u00e4lt keinen Punkt"},
      {root_ + "shapeless.shp", "ger", "Die Datens\u00e4tze der Shapedatei enthalten keine Geometrie"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " " + c.language);
    switchLanguage(c.language);
    controls::gMeldung->MELDUNGFEHLER("-", std::string());
    main().ACTIVATEDATEIQ(c.file);
    changeFileSettings([](mainwindow::FileSettings& s) { s.sourceFormat = "SHP"; });
    ASSERT_TRUE(app::gShell->invokeCommand("FENDATEIBEARBQUELL"));
    auto* viewer = dynamic_cast<viewers::DTASHAPEQUELL*>(app::gShell->WINGET("SHAPEQUELL"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(controls::gMeldung->GETFEHLER(), c.reason);
    EXPECT_TRUE(crosses(*viewer).empty());
    gui::MouseEvent event;
    viewer->MOUSEMOVE(event);
    EXPECT_EQ(viewer->positionLabel().Caption(), "0.0 / 0.0");
    EXPECT_EQ(viewer->factorX(), 0.0);
    close(viewer);
  }
}

// A shapefile whose last record was cut short keeps the picture of the records before it, each
// read by the mouse as its point, and the viewer names the byte at which the damaged record
// begins, in the user's language.
TEST_F(ShapeViewerTest, AShapefileCutShortIsDrawnAsFarAsItReadsAndNamesWhereItIsDamaged) {
  const std::vector<QPointF> points = {
      {500000, 5700000}, {510000, 5710000}, {520000, 5720000}, {530000, 5730000}, {540000, 5740000}};
  const std::string file = pointFile("cut", points);
  // A header of 100 bytes, then records of 28 (8 of record header, 20 of point): the fifth record
  // begins at byte 212, and 10 bytes of its point are cut off.
  ASSERT_EQ(std::filesystem::file_size(file), 240u);
  std::filesystem::resize_file(file, 230);
  const struct {
    const char* language;
    std::string reason;
  } cases[] = {
      {"eng", "The shapefile is damaged at byte 212"},
      {"ger", "Das Shapefile ist ab Byte 212 besch\u00e4digt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    switchLanguage(c.language);
    controls::gMeldung->MELDUNGFEHLER("-", std::string());
    viewers::DTASHAPEQUELL* viewer = open(file, true);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(controls::gMeldung->GETFEHLER(), c.reason);
    std::vector<QPoint> found = crosses(*viewer);
    ASSERT_EQ(found.size(), 4u);
    std::sort(found.begin(), found.end(), [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
    // The drawing spans the header's box, which holds the fifth point too.
    const QRect area = drawing(*viewer);
    const double unitX = (points.back().x() - points.front().x()) / area.width();
    const double unitY = (points.back().y() - points.front().y()) / area.height();
    for (std::size_t i = 0; i < found.size(); ++i) {
      const QPointF read = readout(*viewer, found[i]);
      EXPECT_NEAR(read.x(), points[i].x(), 2 * unitX) << i;
      EXPECT_NEAR(read.y(), points[i].y(), 2 * unitY) << i;
    }
    close(viewer);
  }
}

}  // namespace
}  // namespace vdm::program::test
