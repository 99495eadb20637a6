// The memory and metafile devices and the image files written from a drawing: canvas sizes and
// sources, the y-up canvas, saved files read back by ImageMagick and by our own reader, the
// metafile rendered by an independent SVG renderer and played back by the kit, and refusals.
#include "graphics/imagedraw.h"
#include "graphics/imagesave.h"
#include "graphics/offscreendevices.h"
#include "../support/scratch_folder.h"

#include "surfaces.h"
#include "../support/required.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>

namespace vdm::graphics {
namespace {

using ::vdm::test::ScratchFolder;

using drawtest::pixelAt;

using drawtest::kBlack;
using drawtest::kBlue;
using drawtest::kRed;
using drawtest::kWhite;

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

ToolRun runTool(const QString& program, const QStringList& arguments) {
  ToolRun run;
  if (QStandardPaths::findExecutable(program).isEmpty()) return run;
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(-1)) return run;
  run.exitCode = process.exitCode();
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

// Pixels that differ by more than 10 % between two pictures, as ImageMagick counts them.
long differingPixels(const QString& a, const QString& b) {
  const ToolRun run = runTool("compare", {"-metric", "AE", "-fuzz", "10%", a, b, "null:"});
  if (run.exitCode < 0 || run.exitCode > 1) return -1;
  return std::stol(run.err);
}

// A small scene of solid figures and a line, the same on every device.
void drawScene(GRAPHICS& g) {
  g.SETLINECOLOR(kWhite).SETFILLCOLOR(kWhite).PAINTRECTANGLE(0, 0, g.ODIM_.width(), g.ODIM_.height(), 1);
  g.SETLINECOLOR(kRed).SETFILLCOLOR(kRed).PAINTRECTANGLE(10, 10, 60, 30, 1);
  g.SETLINECOLOR(kBlue).SETFILLCOLOR(kBlue).PAINTRECTANGLE(80, 50, 30, 40, 1);
  g.SETLINECOLOR(kBlack).PAINTLINE(0, 0, 119, 0);
}

// A path below a plain file: no one can write there, whoever runs the test.
std::string pathBelowAFile(const ScratchFolder& dir, const std::string& name) {
  dir.write("plain", "");
  return dir.file("plain/" + name);
}

QImage readImage(const std::string& path) {
  return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

TEST(MemoryDevice, CanvasSizeFromSourceAndRequest) {
  ScratchFolder dir;
  const std::string picture = dir.file("p320x200.png");
  QImage file(320, 200, QImage::Format_RGB32);
  file.fill(kBlue);
  ASSERT_TRUE(file.save(QString::fromStdString(picture)));
  const struct {
    PictureSource source;
    long width, height;
    QSize canvas;  // empty: no canvas
  } cases[] = {
      {2L, 0, 0, {500, 500}},
      {2L, 800, 0, {800, 500}},
      {picture, 0, 0, {320, 200}},
      {picture, 640, 0, {640, 200}},
      {3L, 10, 10, {}},
      {dir.file("none.bmp"), 0, 0, {}},
      {ResourceId{"bmpSmiley"}, 0, 0, {}},  // size checked below: it is the resource's own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.canvas.width());
    GMEMORY device(c.source, c.width, c.height);
    if (std::holds_alternative<ResourceId>(c.source.value)) {
      ASSERT_TRUE(device.hasCanvas());
      EXPECT_GT(device.CANVASAREA().width(), 0);
      continue;
    }
    EXPECT_EQ(device.hasCanvas(), !c.canvas.isEmpty());
    EXPECT_EQ(device.CANVASAREA().size(), c.canvas.isEmpty() ? QSize(0, 0) : c.canvas);
    EXPECT_EQ(device.GETMEMORYDC() != nullptr, !c.canvas.isEmpty());
  }
  // A stretched picture keeps its colour; a new canvas starts white.
  EXPECT_EQ(pixelAt(*GMEMORY(picture, 640, 0).GETMEMORYDC(), 639, 199), kBlue);
  EXPECT_EQ(pixelAt(*GMEMORY(2L).GETMEMORYDC(), 250, 250), kWhite);
}

TEST(MemoryDevice, PaintsThroughItsEngineOnAnUpwardCanvas) {
  int painted = 0;
  GMEMORY device(2L, 40, 30, true, [&](GRAPHICS& g) {
    ++painted;
    g.SETLINECOLOR(kBlack).PAINTLINE(0, 0, 39, 0);
  });
  EXPECT_EQ(painted, 1);
  // World y = 0 is the bottom row of the canvas.
  EXPECT_EQ(pixelAt(*device.GETMEMORYDC(), 20, 0), kBlack);
  EXPECT_EQ(pixelAt(*device.GETMEMORYDC(), 20, 29), kWhite);
  device.PAINTNEW();
  EXPECT_EQ(painted, 2);

  // An area of 10 pixels or less either way is not painted.
  const struct {
    long width, height;
    int paints;
  } sizes[] = {{10, 300, 0}, {300, 10, 0}, {11, 11, 1}};
  for (const auto& s : sizes) {
    int count = 0;
    GMEMORY small(2L, s.width, s.height, true, [&](GRAPHICS&) { ++count; });
    EXPECT_EQ(count, s.paints) << s.width << " x " << s.height;
  }
  // Without a canvas nothing is painted and nothing fails.
  int never = 0;
  GMEMORY none(7L, 50, 50, true, [&](GRAPHICS&) { ++never; });
  none.PAINTNEW();
  EXPECT_EQ(never, 0);
  std::string error;
  EXPECT_FALSE(none.GETMEMORYFILE("/tmp/never.bmp", &error));
  EXPECT_NE(error.find("never.bmp"), std::string::npos);
}

TEST(MemoryDevice, CopiesAreFirstCallSnapshotsAndCallerImagesStayUntouched) {
  QImage caller(30, 20, QImage::Format_RGB32);
  caller.fill(kBlue);
  const QImage before = caller.copy();
  GMEMORY device(caller, 0, 0, true,
                 [](GRAPHICS& g) { g.SETLINECOLOR(kRed).SETFILLCOLOR(kRed).PAINTRECTANGLE(0, 0, 29, 19, 1); });
  EXPECT_EQ(caller, before);

  const QImage first = device.GETMEMORYHANDLE();
  const QPixmap& object = device.GETMEMORYOBJECT();
  device.graphics()->SETLINECOLOR(kBlack).SETFILLCOLOR(kBlack).PAINTRECTANGLE(0, 0, 29, 19, 1);
  const QImage second = device.GETMEMORYHANDLE();
  EXPECT_EQ(first.cacheKey(), second.cacheKey());
  EXPECT_EQ(pixelAt(second, 5, 5), kRed);
  EXPECT_EQ(&object, &device.GETMEMORYOBJECT());
  EXPECT_EQ(pixelAt(object.toImage(), 5, 5), kRed);
  EXPECT_EQ(pixelAt(*device.GETMEMORYDC(), 5, 5), kBlack);

  device.DESTROY();
  device.DESTROY();
  EXPECT_FALSE(device.hasCanvas());
  EXPECT_TRUE(device.GETMEMORYHANDLE().isNull());
}

TEST(ImageFiles, CanvasSavedAsBmpReadsBackPixelForPixel) {
  ScratchFolder dir;
  GMEMORY device(2L, 120, 100, true, drawScene);
  const std::string bmp = dir.file("scene.bmp");
  const std::string gif = dir.file("scene.gif");
  std::string error;
  ASSERT_TRUE(device.GETMEMORYFILE(bmp, &error)) << error;
  ASSERT_TRUE(device.graphics()->SETGIFCANVASTOFILE(gif, &error)) << error;
  const QImage& canvas = *device.GETMEMORYDC();
  EXPECT_EQ(readImage(bmp), canvas);
  // Pure red, blue, black and white are colours of the GIF's table, so the GIF is exact too.
  EXPECT_EQ(readImage(gif), canvas);
  // The file is 24-bit, rows padded to 4 bytes: 14 + 40 + 100 rows of 360 bytes.
  EXPECT_EQ(QFile(QString::fromStdString(bmp)).size(), 54 + 100 * 360);

  ASSERT_TRUE(::vdm::test::installed({"identify", "compare"}, "imagemagick"));
  const ToolRun identify = runTool("identify", {"-format", "%m %w %h", QString::fromStdString(bmp)});
  EXPECT_EQ(identify.out, "BMP3 120 100");  // version 3: the 40-byte info header
  const QString reference = QString::fromStdString(dir.file("reference.png"));
  ASSERT_TRUE(canvas.save(reference));
  EXPECT_EQ(differingPixels(reference, QString::fromStdString(bmp)), 0);
  EXPECT_EQ(differingPixels(reference, QString::fromStdString(gif)), 0);
}

TEST(ImageFiles, AreasAreCutToTheDrawingAreaAndOutsideOnesRefused) {
  ScratchFolder dir;
  // Every pixel its own colour: x in red, y (upward) in green.
  GMEMORY device(2L, 100, 80, false);
  QImage& canvas = *device.GETMEMORYDC();
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 80; ++y) canvas.setPixelColor(x, 79 - y, QColor(x, y, 0));
  const struct {
    const char* name;
    double x, y, width, height;
    long align;
    QRect expected;  // device pixels, bottom-left corner; empty = refused
  } cases[] = {
      {"inside", 10, 20, 30, 15, 0, {10, 20, 30, 15}},
      {"width 0 is the canvas", 10, 20, 0, 15, 10, {0, 0, 100, 80}},
      {"centred", 50, 40, 20, 10, kAlignCentre, {40, 35, 20, 10}},
      {"past the top right", 90, 70, 30, 30, 0, {90, 70, 10, 10}},
      {"left of and below", -5, -10, 20, 30, 0, {0, 0, 15, 20}},
      {"beyond the right edge", 150, 10, 20, 20, 0, {}},
      {"below the canvas", 10, -50, 20, 20, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string(c.name) + ".bmp");
    std::string error;
    const bool ok = device.graphics()->SETBMPAREATOFILE(c.x, c.y, c.width, c.height, path, c.align, &error);
    ASSERT_EQ(ok, !c.expected.isEmpty()) << error;
    if (!ok) {
      EXPECT_NE(error.find(path), std::string::npos);
      EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
      continue;
    }
    const QImage saved = readImage(path);
    ASSERT_EQ(saved.size(), c.expected.size());
    // Bottom-left and top-right pixels name their device pixel.
    EXPECT_EQ(pixelAt(saved, 0, 0), QColor(c.expected.left(), c.expected.top(), 0));
    EXPECT_EQ(pixelAt(saved, saved.width() - 1, saved.height() - 1),
              QColor(c.expected.left() + c.expected.width() - 1, c.expected.top() + c.expected.height() - 1, 0));
  }
}

TEST(ImageFiles, FailedSavesAreReportedWithTheFile) {
  ScratchFolder dir;
  const std::string unwritable = pathBelowAFile(dir, "scene.bmp");
  GMEMORY device(2L, 50, 50, true, drawScene);
  std::string error;
  EXPECT_FALSE(device.GETMEMORYFILE(unwritable, &error));
  EXPECT_NE(error.find(unwritable), std::string::npos);
  EXPECT_FALSE(device.graphics()->SETGIFAREATOFILE(0, 0, 10, 10, unwritable + ".gif", 0, &error));
  EXPECT_NE(error.find(".gif"), std::string::npos);

  // A printer's page and a metafile hold no pixels to read back: no file, and the caller is told.
  const std::string kept = dir.file("kept.bmp");
  RecordingDevice printer(QSize(60, 60), kDevicePrinter);
  GRAPHICS onPrinter(printer);
  EXPECT_FALSE(onPrinter.SETBMPCANVASTOFILE(kept, &error));
  GENHMETAFILE metafile(dir.file("m.svg"));
  EXPECT_FALSE(metafile.graphics()->SETIMGCANVASTOFILE(kept, &error));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(kept)));
}

TEST(Metafile, DescriptionFrameAndDefaults) {
  using namespace std::string_literals;
  const struct {
    std::string text, expected;
  } descriptions[] = {
      {"Enhanced Meta File", "Ravelune\0Enhanced Meta File\0\0"s},
      {"Maps;Sheet 4", "Ravelune / Maps\0Sheet 4\0\0"s},
      {"A;B;C", "Ravelune / A\0B;C\0\0"s},
      {";B", "Ravelune / \0B\0\0"s},
  };
  for (const auto& d : descriptions) EXPECT_EQ(metafileDescription(d.text), d.expected) << d.text;

  ScratchFolder dir;
  const struct {
    double width, height;
    std::optional<QSize> frame;
  } sizes[] = {{210, 297, QSize(21000, 29700)}, {210, 0, std::nullopt}, {0, 0, std::nullopt}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.width);
    GENHMETAFILE device(dir.file("f.svg"), s.width, s.height, "x;y", false);
    EXPECT_EQ(device.frame(), s.frame);
    if (s.frame) {
      EXPECT_NEAR(device.NPIXWIDTH_, s.width * screenPixelsPerMm(Qt::Horizontal), 1.0);
    } else {
      EXPECT_EQ(device.CANVASAREA().size(), QSize(500, 500));
    }
    EXPECT_TRUE(device.DESTROY()) << device.error();
  }
  // Without a path the file lands in the working folder under its default name.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path())));
  {
    GENHMETAFILE device;
    EXPECT_EQ(device.description(), metafileDescription("Enhanced Meta File"));
  }
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.file("ravlun.svg"))));
  QDir::setCurrent(previous);
}

TEST(Metafile, RecordedDrawingRendersLikeTheMemoryCanvas) {
  ScratchFolder dir;
  const std::string svg = dir.file("scene.svg");
  GENHMETAFILE metafile(svg, 0, 0, "Tests;scene", false);
  // The drawing area is 500 x 500; the scene fills its lower-left corner on white.
  metafile.graphics()->SETLINECOLOR(kWhite).SETFILLCOLOR(kWhite).PAINTRECTANGLE(0, 0, 500, 500, 1);
  drawScene(*metafile.graphics());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(svg)));
  ASSERT_TRUE(metafile.DESTROY()) << metafile.error();
  EXPECT_TRUE(metafile.DESTROY());  // a second close writes nothing and fails nothing

  GMEMORY direct(2L, 500, 500, false);
  drawScene(*direct.graphics());
  const QImage& expected = *direct.GETMEMORYDC();

  // Played back by the kit over the whole canvas of another device.
  GMEMORY played(2L, 500, 500, false);
  played.graphics()->PAINTENHMETACANVAS(svg);
  long differing = 0;
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 500; ++x)
      if (played.GETMEMORYDC()->pixel(x, y) != expected.pixel(x, y)) ++differing;
  EXPECT_LT(differing, 500 * 500 / 100);
  EXPECT_EQ(pixelAt(*played.GETMEMORYDC(), 30, 25), kRed);
  EXPECT_EQ(pixelAt(*played.GETMEMORYDC(), 95, 70), kBlue);

  ASSERT_TRUE(::vdm::test::installed({"rsvg-convert"}, "librsvg2-bin"));
  ASSERT_TRUE(::vdm::test::installed({"compare"}, "imagemagick"));
  const QString rendered = QString::fromStdString(dir.file("rendered.png"));
  const ToolRun rsvg =
      runTool("rsvg-convert", {"-b", "white", "-w", "500", "-h", "500", "-o", rendered, QString::fromStdString(svg)});
  ASSERT_EQ(rsvg.exitCode, 0) << rsvg.err;
  const QString reference = QString::fromStdString(dir.file("reference.png"));
  ASSERT_TRUE(expected.save(reference));
  const long peer = differingPixels(reference, rendered);
  ASSERT_GE(peer, 0);
  EXPECT_LT(peer, 500 * 500 / 100) << peer;
}

TEST(Metafile, PlayedIntoAnAreaOfAWindowAndItsRefreshBitmap) {
  ScratchFolder dir;
  const std::string svg = dir.file("red.svg");
  {
    GENHMETAFILE metafile(svg, 0, 0, std::nullopt, true, [](GRAPHICS& g) {
      g.SETLINECOLOR(kRed).SETFILLCOLOR(kRed).PAINTRECTANGLE(0, 0, 500, 500, 1);
    });
  }  // closed by going out of scope
  RecordingDevice window(QSize(100, 80), kDeviceWindow);
  GRAPHICS g(window);
  g.PAINTENHMETAAREA(50, 40, 20, 10, svg, kAlignCentre);
  const std::vector<const QImage*> all = drawtest::surfaces(window, g);
  ASSERT_EQ(all.size(), 2U);
  for (const QImage* surface : all) {
    EXPECT_EQ(pixelAt(*surface, 41, 36), kRed);
    EXPECT_EQ(pixelAt(*surface, 58, 43), kRed);
    EXPECT_EQ(pixelAt(*surface, 38, 40), kWhite);
    EXPECT_EQ(pixelAt(*surface, 50, 47), kWhite);
  }
  // A window saves its refresh bitmap, which also keeps what other windows cover.
  const std::string bmp = dir.file("window.bmp");
  std::string error;
  ASSERT_TRUE(g.SETBMPCANVASTOFILE(bmp, &error)) << error;
  EXPECT_EQ(readImage(bmp), g.PREFRESHMEMDC_->convertToFormat(QImage::Format_RGB32));
}

TEST(Metafile, UnwritablePlaceRecordsNothingAndSaysSo) {
  ScratchFolder dir;
  const std::string path = pathBelowAFile(dir, "m.svg");
  int painted = 0;
  GENHMETAFILE device(path, 0, 0, std::nullopt, true, [&](GRAPHICS& g) {
    ++painted;
    drawScene(g);
  });
  EXPECT_EQ(painted, 1);  // the engine works; the drawing only finds no metafile
  EXPECT_FALSE(device.ok());
  EXPECT_NE(device.error().find(path), std::string::npos);
  EXPECT_FALSE(device.DESTROY());
  // A file that is no metafile plays nothing.
  GMEMORY canvas(2L, 20, 20, false);
  const QImage before = *canvas.GETMEMORYDC();
  canvas.graphics()->PAINTENHMETACANVAS(dir.file("plain"));
  EXPECT_EQ(*canvas.GETMEMORYDC(), before);
}

}  // namespace
}  // namespace vdm::graphics
