// Printer base: the printout area from page percentages, kept on the page, and a PDF printout
// whose ink stays inside that area (rendered back with pdftoppm).
#include "graphics/printerbase.h"
#include "../support/required.h"
#include "../support/scratch_folder.h"

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vdm::graphics {
namespace {

using ::vdm::test::ScratchFolder;

using Pct = std::optional<double>;

TEST(PrintArea, FromPercentagesOfThePage) {
  const struct Case {
    const char* what;
    QSize page;
    // An empty value or a width of 0 takes the full extent, a height of -1 copies the width in
    // pixels, and a left margin of -1 copies the lower margin in pixels.
    Pct x, y, width, height;
    // Pixels, with y counted up from the bottom of the page. For the 4000 x 6000 page cut at its
    // edge, 60 % puts x at 2400, which leaves 1600 of the 3200 pixels that 80 % asks for.
    PrintArea expected;
  } cases[] = {
      {"square from the width", {4800, 6800}, 12.5, 20, 75, -1, {600, 1360, 3600, 3600}},
      {"square on a landscape page", {6800, 4800}, 22, 10, 56, -1, {1496, 480, 3808, 3808}},
      {"left margin equals the lower one", {4000, 6000}, -1, 10, 50, 50, {600, 600, 2000, 3000}},
      {"nothing given: the whole page", {4000, 6000}, {}, {}, {}, {}, {0, 0, 4000, 6000}},
      {"width 0: the whole width", {4000, 6000}, 0, 10, 0, 50, {0, 600, 4000, 3000}},
      {"negative left with lower 0", {4000, 6000}, -1, 0, 50, 50, {0, 0, 2000, 3000}},
      {"width beyond the page is cut at its edge", {4000, 6000}, 60, 50, 80, 80, {2400, 3000, 1600, 3000}},
      {"square beyond the top is cut", {4000, 6000}, 10, 90, 50, -1, {400, 5400, 2000, 600}},
      {"margin beyond the page leaves nothing", {4000, 6000}, 150, 0, 10, 10, {4000, 0, 0, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(printAreaFromPercent(c.page, c.x, c.y, c.width, c.height), c.expected);
  }
}

// A printout that tries to cover far more than its area in black.
class Flood : public GPRINTER {
 public:
  using GPRINTER::GPRINTER;
  // The rectangle starts well outside the area and runs far past it, so ink that ends at the
  // area's edges shows that the drawing was clipped there.
  void PAINT(GRAPHICS& g) override {
    ++paints;
    g.SETFILLCOLOR(16).SETLINECOLOR(16);
    g.PAINTRECTANGLE(-5000, -5000, 40000, 40000, 1);
  }
  // Lets the tests tell a job that painted once from one that never reached the drawing.
  int paints = 0;
};

// Box of the pixels darker than mid grey; empty when there are none.
QRect darkPixelBox(const QImage& image) {
  // A default QRect is null, and uniting it with a pixel's rectangle gives just that rectangle, so
  // the first dark pixel needs no special case.
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

TEST(Printout, InkStaysInsideTheAreaOnThePage) {
  ASSERT_TRUE(::vdm::test::installed({"pdftoppm"}, "poppler-utils"));
  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  ScratchFolder dir;
  ASSERT_FALSE(dir.path().empty());
  constexpr int kPrinterDpi = 300;
  // One rendered pixel stands for 300 / 50 = 6 printer pixels.
  constexpr int kRenderDpi = 50;
  const struct Case {
    const char* name;
    Pct x, y, width, height;
  } cases[] = {
      {"inside", 20, 10, 50, 30},
      {"beyond", 60, 50, 80, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pdf = QString::fromStdString(dir.file(std::string(c.name) + ".pdf"));
    gui::PrintingDevice printer;
    printer.SetOutputFile(pdf.toStdString());
    // The area is worked out in printer pixels, so the resolution has to be set before the job is
    // built.
    printer.QtPrinter().setResolution(kPrinterDpi);
    Flood job("Test printout", &printer, c.x, c.y, c.width, c.height);
    std::string error;
    // The PDF must be complete when Start returns, because pdftoppm reads it while the job still
    // exists.
    ASSERT_TRUE(job.Start(&error)) << error;
    EXPECT_EQ(job.paints, 1);

    const QString prefix = QString::fromStdString(dir.file(c.name));
    QProcess render;
    // With -singlefile the output is the prefix plus .png, without a page number, which is the
    // name loaded below.
    render.start(pdftoppm, {"-r", QString::number(kRenderDpi), "-png", "-singlefile", pdf, prefix});
    ASSERT_TRUE(render.waitForFinished(-1));
    const QImage image(prefix + ".png");
    ASSERT_FALSE(image.isNull());

    // The area in page pixels (top-left origin), moved by the page's margins on the paper.
    const QSize page(job.CanvasArea().Width(), job.CanvasArea().Height());
    const QPointF margin = printer.QtPrinter().pageRect(QPrinter::DevicePixel).topLeft();
    const PrintArea& a = job.area();
    EXPECT_LE(a.x + a.width, page.width());
    EXPECT_LE(a.y + a.height, page.height());
    // The cast matters: 50 / 300 in whole numbers would be 0.
    const double scale = double(kRenderDpi) / kPrinterDpi;
    // The area counts y upward and the image downward, so its top edge is the page height less y
    // and height. For the first case that is 100 - 10 - 30 = 60 % down the page, plus the top
    // margin.
    const QRect expected(qRound((margin.x() + a.x) * scale),
                         qRound((margin.y() + page.height() - a.y - a.height) * scale), qRound(a.width * scale),
                         qRound(a.height * scale));
    const QRect ink = darkPixelBox(image);
    ASSERT_FALSE(ink.isEmpty());
    // Two rendered pixels of tolerance, 12 printer pixels, absorb rounding and softened edges.
    EXPECT_NEAR(ink.left(), expected.left(), 2);
    EXPECT_NEAR(ink.top(), expected.top(), 2);
    EXPECT_NEAR(ink.right(), expected.right(), 2);
    EXPECT_NEAR(ink.bottom(), expected.bottom(), 2);
  }
}

TEST(Printout, FailuresAreReported) {
  ScratchFolder dir;
  gui::PrintingDevice unwritable;
  // The folders in this path are not created, so the output file cannot be opened.
  unwritable.SetOutputFile(dir.file("missing/folder/out.pdf"));
  gui::PrintingDevice noPrinter("no such printer,,");
  const struct Case {
    const char* what;
    gui::PrintingDevice* device;
    const char* errorPart;
  } cases[] = {
      {"no printer set up", &noPrinter, "no printer is set up"},
      {"file cannot be written", &unwritable, "out.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Flood job("Job", c.device);
    std::string error;
    EXPECT_FALSE(job.Start(&error));
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    // A failed start must not have called PAINT at all.
    EXPECT_EQ(job.paints, 0);
  }
}

TEST(Printout, AreaOfTenPixelsOrLessPrintsNothing) {
  ScratchFolder dir;
  const struct Case {
    const char* file;
    int widthPx;
    int paints;
  } cases[] = {{"thin.pdf", 10, 0}, {"wide.pdf", 11, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    gui::PrintingDevice printer;
    printer.SetOutputFile(dir.file(c.file));
    printer.QtPrinter().setResolution(300);
    // A temporary job, never started, is built just to learn the page width in pixels.
    const int page = Flood("Page", &printer).CanvasArea().Width();
    // Turns the wanted pixel width into a percentage, which the job turns back into pixels; the
    // next check confirms that rounding did not move it off 10 or 11.
    Flood job("Job", &printer, 0, 0, c.widthPx * 100.0 / page, 50);
    EXPECT_EQ(job.area().width, c.widthPx);
    std::string error;
    // Too narrow an area is not an error: Start still succeeds and only the painting is left out.
    EXPECT_TRUE(job.Start(&error)) << error;
    EXPECT_EQ(job.paints, c.paints);
  }
}

}  // namespace
}  // namespace vdm::graphics
