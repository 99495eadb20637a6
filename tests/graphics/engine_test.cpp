/*
 * Checks the drawing engine's groundwork against real devices: the area it draws in, the
 * world-to-device mapping, the refresh bitmap of windows, file output and the version numbers. A
 * test builds a device, puts a GRAPHICS on it, then reads back fields, pixels or output bytes. On
 * windows a drawing goes to the screen image and to the bitmap behind PREFRESHMEMDC_, so several
 * tests look at both. World y grows upward while Qt image rows count downward, which matters
 * wherever raw Qt images are read. The generation number is a global shared by the process, so its
 * test clears it first.
 */
#include "graphics/graphics.h"
#include "surfaces.h"

#include <QBuffer>
#include <QFile>
#include <QLibraryInfo>
#include <QWidget>

#include <gtest/gtest.h>
#include "../support/scratch_folder.h"

#include <cmath>

namespace vdm::graphics {
namespace {

using drawtest::pixelAt;

TEST(EngineArea, ToolbarAndAreaFormsGiveTheDrawingArea) {
  const struct {
    const char* name;
    long deviceType;
    int toolBar;
    int args;  // 1 whole device, 3 size, 5 position and size
    long expectWidth, expectHeight, expectTop;
    QPoint expectOrigin;
  } cases[] = {
      {"window with own toolbar", kDeviceWindow, 28, 1, 400, 272, 28, {0, 0}},
      {"window without toolbar", kDeviceWindow, 0, 1, 400, 300, 0, {0, 0}},
      {"memory image ignores a toolbar", kDeviceMemory, 28, 1, 400, 300, 0, {0, 0}},
      {"size of 0 becomes 1 pixel", kDeviceMemory, 0, 3, 1, 50, 0, {0, 0}},
      {"area at a position", kDeviceMemory, 0, 5, 100, 60, 0, {30, 40}},
  };
  // The toolbar is cut from the height of a window: 300 - 28 = 272, with 28 kept as the top space.
  // A memory image keeps all 300 rows with the same toolbar value.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDevice device(QSize(400, 300), c.deviceType, c.toolBar);
    std::unique_ptr<GRAPHICS> g;
    if (c.args == 1) g = std::make_unique<GRAPHICS>(device);
    if (c.args == 3) g = std::make_unique<GRAPHICS>(device, 0L, 50L);
    if (c.args == 5) g = std::make_unique<GRAPHICS>(device, 30UL, 40UL, 100L, 60L);
    EXPECT_EQ(g->GETDEVICEWIDTH(), c.expectWidth);
    EXPECT_EQ(g->GETDEVICEHEIGHT(), c.expectHeight);
    EXPECT_EQ(g->ODIM_, QSize(int(c.expectWidth), int(c.expectHeight)));
    EXPECT_EQ(g->NTOPSPACE_, c.expectTop);
    EXPECT_EQ(g->OORIGIN_, c.expectOrigin);
    EXPECT_EQ(g->PREFRESHMEMDC_ != nullptr, c.deviceType == kDeviceWindow);
    if (g->PREFRESHMEMDC_) {
      // The bitmap holds the area plus the toolbar band.
      EXPECT_EQ(g->PREFRESHMEMDC_->size(), QSize(400, 300));
    }
  }
}

TEST(EngineMapping, WorldPointLandsOnScaledPixelPlusOffset) {
  RecordingDevice device(QSize(400, 300), kDeviceWindow, 28);
  GRAPHICS g(device);
  // The factor applies before the offset: 5 x 2 + 10 = 20 and 5 x 2 + 20 = 30. Adding the origin
  // first would give 30 and 50.
  g.SETWORLDSYSTEM(2.0, 2.0).SETWORLDORIGIN(10, 20);
  EXPECT_EQ(g.toDevice(5, 5), QPoint(20, 30));
  g.SETLINECOLOR(12).PAINTPOINT(5, 5);
  EXPECT_EQ(pixelAt(device.image(), 20, 30), QColor(255, 0, 0));
  EXPECT_EQ(pixelAt(*g.PREFRESHMEMDC_, 20, 30), QColor(255, 0, 0));
  ASSERT_FALSE(device.records().empty());
  const DrawRecord& last = device.records().back();
  EXPECT_EQ(last.kind, "OBJECTPOINT");
  EXPECT_EQ(last.values, (std::vector<double>{5, 5}));
}

TEST(EngineMapping, PositionedAreaAddsItsCornerToTheOffsets) {
  MemoryDevice device(QSize(200, 200));
  GRAPHICS g(device, 30UL, 40UL, 100L, 60L);
  // The origin is rounded to whole pixels before the area's corner is added: 10.7 becomes 11 and
  // 30 + 11 = 41, 3.2 becomes 3 and 40 + 3 = 43.
  g.SETWORLDORIGIN(10.7, 3.2);
  EXPECT_EQ(g.NORIGINX_, 11);
  EXPECT_EQ(g.NORIGINY_, 3);
  EXPECT_EQ(g.NOFFSETX_, 41);
  EXPECT_EQ(g.NOFFSETY_, 43);
}

TEST(EngineMapping, AlignmentCodesMoveThePointToTheBoxCorner) {
  MemoryDevice device(QSize(10, 10));
  GRAPHICS g(device);
  // Codes 0 to 7 walk round the box from its lower-left corner and 10 is its centre. The point
  // given is the named spot, the answer the lower-left corner: for code 5, the middle of the right
  // edge, x = 100 - 40 and y = 100 - 20 / 2. Code 9 moves nothing, like 0.
  const struct {
    long code;
    double x, y;
  } cases[] = {
      {0, 100, 100}, {1, 100, 90}, {2, 100, 80}, {3, 80, 80},  {4, 60, 80},
      {5, 60, 90},   {6, 60, 100}, {7, 80, 100}, {10, 80, 90}, {9, 100, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // GETORIGINPOINT changes both arguments in place, so each case needs fresh ones.
    double x = 100;
    double y = 100;
    g.GETORIGINPOINT(x, y, 40, 20, c.code);
    EXPECT_DOUBLE_EQ(x, c.x);
    EXPECT_DOUBLE_EQ(y, c.y);
  }
}

TEST(EngineMapping, PhysicalAndWorldCoordinatesAreInverses) {
  MemoryDevice device(QSize(400, 300));
  GRAPHICS g(device);
  EXPECT_DOUBLE_EQ(g.GETPHYSCOORDX(10), 10);
  EXPECT_DOUBLE_EQ(g.GETWORLDCOORDY(25), 25);
  EXPECT_DOUBLE_EQ(g.GETWORLDPOINTX(72), 96.0);
  // Physical is world x factor + origin: 10 x 2 + 100 = 120 and 10 x 0.5 + 50 = 55. A size in
  // points ignores the origin: 72 points are 96 pixels here, and 96 / 2 = 48 world units.
  g.SETWORLDSYSTEM(2.0, 0.5).SETWORLDORIGIN(100, 50);
  EXPECT_DOUBLE_EQ(g.GETPHYSCOORDX(10), 120);
  EXPECT_DOUBLE_EQ(g.GETPHYSCOORDY(10), 55);
  EXPECT_DOUBLE_EQ(g.GETWORLDCOORDX(120), 10);
  EXPECT_DOUBLE_EQ(g.GETWORLDCOORDY(55), 10);
  EXPECT_DOUBLE_EQ(g.GETWORLDPOINTX(72), 48.0);

  // A factor of 0 has no inverse: the answers stay finite instead of dividing by zero.
  g.SETWORLDSYSTEM(0.0, 0.0);
  for (double v : {g.GETWORLDCOORDX(5), g.GETWORLDCOORDY(5), g.GETWORLDPOINTX(72), g.GETWORLDPOINTY(72),
                   g.GETSTRINGWIDTH("abc"), g.GETSTRINGHEIGHT("abc")}) {
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(v, 0.0);
  }
}

TEST(EngineMapping, NormalisedWorldSystem) {
  MemoryDevice device(QSize(400, 300));
  GRAPHICS g(device);
  // The world becomes 1000 units wide and high whatever the device size: 400 / 1000 = 0.4 and 300
  // / 1000 = 0.3. The offset of one pixel puts 1000 at 401 and 301. With true, world zero moves to
  // the middle of the device.
  g.SETWORLDSYSNORM(false);
  EXPECT_DOUBLE_EQ(g.FFACTORX_, 0.4);
  EXPECT_DOUBLE_EQ(g.FFACTORY_, 0.3);
  EXPECT_EQ(g.toDevice(0, 0), QPoint(1, 1));
  EXPECT_EQ(g.toDevice(1000, 1000), QPoint(401, 301));
  g.SETWORLDSYSNORM(true);
  EXPECT_EQ(g.toDevice(0, 0), QPoint(200, 150));
}

TEST(EngineRefresh, RebuiltOnlyWhenTheSizeChanges) {
  QWidget widget;
  widget.resize(200, 100);
  WindowDevice device(&widget);
  GRAPHICS g(device);
  const QImage* first = g.PREFRESHMEMDC_;
  ASSERT_NE(first, nullptr);
  g.SETLINECOLOR(16).PAINTLINE(0, 50, 199, 50);
  g.INTERNSETDEVPAR();
  // The same pointer shows that no new bitmap was made, and the line still in it shows that the
  // old one was not wiped.
  EXPECT_EQ(g.PREFRESHMEMDC_, first);
  EXPECT_EQ(pixelAt(*g.PREFRESHMEMDC_, 10, 50), QColor(0, 0, 0));
  // One pixel of extra width is enough for a rebuild. The new bitmap starts white, so earlier
  // drawings are gone from it.
  widget.resize(201, 100);
  g.INTERNSETDEVPAR();
  ASSERT_NE(g.PREFRESHMEMDC_, nullptr);
  EXPECT_EQ(g.PREFRESHMEMDC_->size(), QSize(201, 100));
  EXPECT_EQ(pixelAt(*g.PREFRESHMEMDC_, 10, 50), QColor(255, 255, 255));
  g.DESTROY();
  EXPECT_EQ(g.PREFRESHMEMDC_, nullptr);
  g.DESTROY();  // a second release releases nothing
}

TEST(EngineRefresh, ExposedPartsComeBackFromTheBitmap) {
  QWidget widget;
  widget.resize(100, 80);
  WindowDevice device(&widget);
  GRAPHICS g(device);
  g.SETFILLCOLOR(9).PAINTRECTANGLE(10, 10, 30, 20, 1);
  QImage& screen = device.screenImage();
  EXPECT_EQ(pixelAt(screen, 20, 20), QColor(0, 0, 255));
  EXPECT_EQ(pixelAt(*g.PREFRESHMEMDC_, 20, 20), QColor(0, 0, 255));
  // Colours hold red in the lowest byte and blue in the third, so blue reads as 0xFF0000.
  EXPECT_EQ(g.GETPOINTCOLOR(20, 20), 0xFF0000u);
  EXPECT_EQ(widget.grab().toImage().pixelColor(20, 79 - 20), QColor(0, 0, 255));  // the widget shows it

  screen.fill(Qt::green);  // another window painted over ours
  // A rectangle of width 0 has nothing to restore, so the green stays.
  g.INTERNREFRESH(QRect(0, 0, 0, 80));
  EXPECT_EQ(pixelAt(screen, 20, 20), QColor(0, 255, 0));
  g.INTERNREFRESH(QRect(15, 15, 10, 10));
  EXPECT_EQ(pixelAt(screen, 20, 20), QColor(0, 0, 255));
  EXPECT_EQ(pixelAt(screen, 14, 20), QColor(0, 255, 0));
  EXPECT_EQ(g.GETPOINTCOLOR(20, 20), 0xFF0000u);  // from the bitmap, not the screen

  // Screen x = 5 now takes its pixel from bitmap x = 5 + 10 = 15, inside the blue rectangle.
  // Without the offset it would come from the white ground at 5.
  g.NSCROLLOFFSX_ = 10;  // a scrolled window copies from further right
  g.INTERNREFRESH(QRect(5, 15, 1, 1));
  EXPECT_EQ(pixelAt(screen, 5, 15), QColor(0, 0, 255));
}

TEST(EngineDevices, PrinterAndMetafileDrawOnceWithoutBitmap) {
  // Declared first and so destroyed last, after the printer and the file that use a path in it.
  const ::vdm::test::ScratchFolder folder;
  const QString pdf = QString::fromStdString(folder.path() + "engine_test.pdf");
  PrinterDevice printer(pdf, 150);
  ASSERT_TRUE(printer.begin());
  GRAPHICS onPrinter(printer);
  EXPECT_EQ(onPrinter.GETDEVICETYPE(), kDevicePrinter);
  EXPECT_EQ(onPrinter.PREFRESHMEMDC_, nullptr);
  EXPECT_EQ(onPrinter.NPIXPROINCHX_, 150U);
  // With no refresh bitmap to read from, the answer is the invalid colour.
  EXPECT_EQ(onPrinter.GETPOINTCOLOR(1, 1), kInvalidColor);
  onPrinter.PAINTLINE(0, 0, 100, 100).PAINTSTRING(10, 10, "Printer");
  EXPECT_TRUE(printer.finish());
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5).startsWith("%PDF"));

  PrinterDevice unwritable("/nonexistent-folder/x.pdf");
  EXPECT_FALSE(unwritable.begin());

  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  MetafileDevice metafile(QSize(200, 100), &buffer);
  ASSERT_TRUE(metafile.begin());
  GRAPHICS onMetafile(metafile);
  EXPECT_EQ(onMetafile.PREFRESHMEMDC_, nullptr);
  onMetafile.SETLINECOLOR(12).PAINTLINE(0, 0, 199, 99);
  // The output is examined after finish, once the document is complete.
  EXPECT_TRUE(metafile.finish());
  EXPECT_TRUE(buffer.data().contains("<svg"));
  EXPECT_TRUE(buffer.data().contains("#ff0000"));
}

TEST(EngineVersion, RuntimeGenerationFromVersionText) {
  // The text is searched for known numbers, so 2.85 counts as 28 through its first characters. If
  // 2.0 and 2.8 both occur, 2.0 wins. A text with no known number, such as 6.4.2, gives 27.
  const struct {
    const char* text;
    long generation;
  } cases[] = {{"Version 2.8 SP3", 28}, {"2.85", 28}, {"2.0 and 2.8", 20}, {"6.4.2", 27}, {"2.6", 26}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(generationFromVersionText(c.text), c.generation);
  }
  EXPECT_DOUBLE_EQ(GETGRAPHICSVERSION(), 12.05);
}

TEST(EngineVersion, GenerationOfTheRunningQtFollowsItsMajorVersion) {
  // Qt's own version texts would match the runtime texts by accident.
  EXPECT_EQ(generationFromVersionText("6.2.0"), 20);
  // The major version decides: 6 and 7 give 28, 5 gives 27. As text, 6.12.8 would match through
  // its 2.8.
  const struct {
    QVersionNumber qt;
    long generation;
  } cases[] = {{QVersionNumber(6, 2, 0), 28},
               {QVersionNumber(6, 12, 8), 28},
               {QVersionNumber(6, 5, 3), 28},
               {QVersionNumber(7, 0, 0), 28},
               {QVersionNumber(5, 15, 2), 27}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qt.toString().toStdString());
    EXPECT_EQ(generationForQt(c.qt), c.generation);
  }
  // Cleared so that a value left by an earlier call cannot satisfy the checks below.
  gLaufzeitVersion = 0;
  INITFUNCTION();
  EXPECT_EQ(gLaufzeitVersion, generationForQt(QLibraryInfo::version()));
  EXPECT_EQ(GETVOVERSION(), gLaufzeitVersion);
}

// Fails the test on any Qt warning while it lives.
class NoQtWarnings {
 public:
  // The message handler belongs to the whole process. The previous one is kept and put back by the
  // destructor, so nested guards must end in reverse order.
  NoQtWarnings() { previous_ = qInstallMessageHandler(&NoQtWarnings::handle); }
  ~NoQtWarnings() { qInstallMessageHandler(previous_); }

 private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // A non-fatal failure, so the test runs on and reports further warnings too.
    if (type != QtDebugMsg && type != QtInfoMsg) ADD_FAILURE() << "Qt said: " << message.toStdString();
  }
  QtMessageHandler previous_ = nullptr;
};

TEST(EnginePointColour, ReadsThePixelWithoutAQtWarning) {
  QWidget widget;
  widget.resize(100, 80);
  WindowDevice window(&widget);
  GRAPHICS g(window);
  g.SETFILLCOLOR(9).SETLINECOLOR(9).PAINTRECTANGLE(10, 10, 30, 20, 1);
  // Placed after the setup, so that only the reads below are watched. It is destroyed before the
  // engine and the window, which leaves their teardown out as well.
  NoQtWarnings quiet;
  EXPECT_EQ(g.GETPOINTCOLOR(20, 20), 0xFF0000u);
  EXPECT_EQ(g.GETPOINTCOLOR(5, 5), 0xFFFFFFu);
  // QImage warns when asked for a pixel outside itself, so the range has to be checked before the
  // read.
  EXPECT_EQ(g.GETPOINTCOLOR(500, 20), kInvalidColor) << "outside the bitmap";
}

}  // namespace
}  // namespace vdm::graphics
