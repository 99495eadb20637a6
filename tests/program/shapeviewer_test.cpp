// The shape-file viewers as the user reaches them in the started program: opened from the
// shell's menu for the source and the target file, fitted to the file's box, drawn, and showing
// the world position under the mouse.
#include <gtest/gtest.h>

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "app/winshell.h"
#include "graphics/graphics.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/testharness.h"
#include "started_program.h"
#include "viewers/shapeviewer.h"

namespace vdm::program::test {
namespace {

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
    if (viewer != nullptr) gui::waitUntil([viewer] { return viewer->factorX() > 0.0; }, kWaitMs);
    return viewer;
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
  std::ofstream(root_ + "flat.csv", std::ios::binary) << "id,WKT\n1,\"POLYGON ((0 0,70 0,70 10,0 10,0 0))\"\n";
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
    ASSERT_TRUE(gui::waitUntil([] { return app::gShell->WINGET("SHAPEQUELL") == nullptr; }, kWaitMs));
  }
}

// Points on the corners of the file's box are drawn whole, each clear of the canvas's edges and
// of the button row.
TEST_F(ShapeViewerTest, PointsOnTheBoxsCornersAreSeenWholeAboveTheButtons) {
  std::ofstream(root_ + "three.csv", std::ios::binary) << "id,WKT\n1,\"POINT (500000 5700000)\"\n"
                                                          "2,\"POINT (510000 5710000)\"\n"
                                                          "3,\"POINT (520000 5720000)\"\n";
  ASSERT_EQ(QProcess::execute("ogr2ogr",
                              {"-f", "ESRI Shapefile", "-nlt", "POINT", QString::fromStdString(root_ + "three.shp"),
                               QString::fromStdString(root_ + "three.csv")}),
            0);
  viewers::DTASHAPEQUELL* viewer = open(root_ + "three.shp", true);
  ASSERT_NE(viewer, nullptr);
  const QImage picture = viewer->graphics().PREFRESHMEMDC_->copy();
  const QWidget* canvas = viewer->Canvas();
  ASSERT_NE(canvas, nullptr);
  ASSERT_EQ(picture.size(), canvas->size());
  // A point is a cross of five black pixels: its middle and the four around it.
  const auto black = [&](int x, int y) { return picture.valid(x, y) && (picture.pixel(x, y) & 0xFFFFFF) == 0; };
  std::vector<QPoint> crosses;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (black(x, y) && black(x - 1, y) && black(x + 1, y) && black(x, y - 1) && black(x, y + 1)) {
        crosses.emplace_back(x, y);
      }
    }
  }
  ASSERT_EQ(crosses.size(), 3u);
  for (const QPoint& cross : crosses) {
    const QRect drawn(cross - QPoint(1, 1), QSize(3, 3));
    for (const char* name : {"BUTFARBE", "BUTAKTUAL", "BUTHILFE", "BUTBEENDEN", "FITPOSITION"}) {
      SCOPED_TRACE(name);
      const QWidget* control = viewer->FindControl(name)->Widget();
      EXPECT_FALSE(QRect(control->mapTo(canvas, QPoint(0, 0)), control->size()).intersects(drawn))
          << cross.x() << "," << cross.y();
    }
  }
}

TEST_F(ShapeViewerTest, AFileThatIsNoShapefileDrawsOnlyTheBackground) {
  main().ACTIVATEDATEIQ(kShapes + "poly.dbf");
  changeFileSettings([](mainwindow::FileSettings& s) { s.sourceFormat = "SHP"; });
  ASSERT_TRUE(app::gShell->invokeCommand("FENDATEIBEARBQUELL"));
  auto* viewer = dynamic_cast<viewers::DTASHAPEQUELL*>(app::gShell->WINGET("SHAPEQUELL"));
  ASSERT_NE(viewer, nullptr);
  gui::MouseEvent event;
  viewer->MOUSEMOVE(event);
  EXPECT_EQ(viewer->positionLabel().Caption(), "0.0 / 0.0");
  EXPECT_EQ(viewer->factorX(), 0.0);
}

}  // namespace
}  // namespace vdm::program::test
