// Printouts: page geometry by orientation, page numbers, and a multi-page text printed to PDF and
// read back word by word with its positions (pdftotext -bbox), and a window printed onto a page.
#include "app/printouts.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include "../support/pdf_text.h"
#include "../support/required.h"

#include <string>
#include <vector>

#include "apptest.h"
#include "graphics/graphics.h"
#include "graphics/windowbases.h"
#include "platform/gui/testharness.h"
#include "platform/gui/window.h"

namespace vdm::app {
namespace {

struct Word {
  double x, y;  // top-left, in PDF points from the top of the page
  std::string text;
};
using Page = std::vector<Word>;

// The words of each page with their positions; none when the file cannot be read.
std::vector<Page> pdfWords(const std::string& pdf) {
  const std::optional<QString> read = ::vdm::test::pdfText(pdf, {"-bbox"});
  if (!read) return {};
  const QString& html = *read;
  std::vector<Page> pages;
  static const QRegularExpression tag(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith("<page")) {
      pages.emplace_back();
    } else if (!pages.empty()) {
      pages.back().push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toStdString()});
    }
  }
  return pages;
}

const Word* findWord(const Page& page, const std::string& text) {
  for (const Word& word : page)
    if (word.text == text) return &word;
  return nullptr;
}

TEST(PageGeometry, MarginsLinesAndSidesByOrientation) {
  struct Case {
    int orientation;
    bool rounded;
    long marginLines;  // line heights between the two margin lines
    long left;
  };
  const Case cases[] = {{gui::kOrientationPortrait, false, 65, 200},
                        {gui::kOrientationPortrait, true, 65, 200},
                        {gui::kOrientationLandscape, false, 45, 140},
                        {gui::kOrientationLandscape, true, 45, 140}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << (c.rounded ? " rounded" : " cut"));
    const PageGeometry g = pageGeometry(2000, 2805, c.orientation, c.rounded);
    EXPECT_EQ(g.topMargin, 2805 - g.bottomMargin);
    EXPECT_NEAR(double(g.topMargin - g.bottomMargin) / double(g.lineHeight), double(c.marginLines), 1.0);
    EXPECT_EQ(g.topLine, g.topMargin + g.lineHeight);
    EXPECT_EQ(g.bottomLine, g.bottomMargin + g.lineHeight);
    EXPECT_EQ(g.left, c.left);
    EXPECT_EQ(g.printWidth, 2000 - 2 * c.left);
  }
  // 2805 x 0.07 = 196.35: cut to 196; the distance 2413 / 65 = 37.1 lines cut to 37.
  const PageGeometry cut = pageGeometry(2000, 2805, gui::kOrientationPortrait, false);
  EXPECT_EQ(cut.bottomMargin, 196);
  EXPECT_EQ(cut.lineHeight, 37);
}

TEST(PageNumbers, ShowTheNumberInFullHoweverLong) {
  const std::pair<int, const char*> cases[] = {
      {1, "- 1 -"}, {12, "- 12 -"}, {999, "- 999 -"}, {1000, "- 1000 -"}, {12345, "- 12345 -"}};
  for (const auto& [number, text] : cases) EXPECT_EQ(pageNumberText(number), text);
}

class PrintoutTest : public testing::Test {
 protected:
  void SetUp() override {
    gui::testApp();
    device = std::make_unique<gui::PrintingDevice>();
    device->SetOutputFile(pdf);
  }
  test::TempFolder folder;
  std::string pdf = folder.path() + "out.pdf";
  std::unique_ptr<gui::PrintingDevice> device;
};

TEST_F(PrintoutTest, ThreePageTextHasHeadingOnceAndNumberedPages) {
  // 60 lines fill the first portrait page, 63 each later one; 150 lines take three pages.
  std::string text;
  for (int i = 1; i <= 150; ++i) text += "Zeile" + std::to_string(i) + " 4500000.125\r\n";
  PRNSTRING job("Protokoll", text, device.get());
  ASSERT_TRUE(job.IsValid());
  std::string error;
  ASSERT_TRUE(job.Start(&error)) << error;

  const std::vector<Page> pages = pdfWords(pdf);
  ASSERT_EQ(pages.size(), 3u);
  const Word* heading = findWord(pages[0], "Protokoll");
  ASSERT_NE(heading, nullptr);
  EXPECT_NE(findWord(pages[0], "VELDOMARpro"), nullptr);
  const std::pair<int, int> firstAndLast[] = {{1, 60}, {61, 123}, {124, 150}};
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(testing::Message() << "page " << p + 1);
    const Word* first = findWord(pages[p], "Zeile" + std::to_string(firstAndLast[p].first));
    const Word* last = findWord(pages[p], "Zeile" + std::to_string(firstAndLast[p].second));
    const Word* beyond = findWord(pages[p], "Zeile" + std::to_string(firstAndLast[p].second + 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(beyond, nullptr);
    if (p > 0) {
      EXPECT_EQ(findWord(pages[p], "Protokoll"), nullptr);
    }
    // The page number stands centred in the lower margin, at the same place on every page.
    const Word* number = findWord(pages[p], std::to_string(p + 1));
    ASSERT_NE(number, nullptr);
    EXPECT_GT(number->y, last->y);
    EXPECT_GT(number->y, 841.89 * 0.9);
    EXPECT_NEAR(number->x, 595.0 / 2, 20.0);
    EXPECT_NEAR(number->y, findWord(pages[0], "1")->y, 0.5);
  }
  EXPECT_LT(heading->y, findWord(pages[0], "Zeile1")->y);
  // The first line of a later page stands three line heights higher than that of page 1.
  EXPECT_LT(findWord(pages[1], "Zeile61")->y, findWord(pages[0], "Zeile1")->y);
}

TEST_F(PrintoutTest, TextEndsOnThePageOfItsLastLine) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t pages;
  };
  std::string fullPage;
  for (int i = 1; i <= 60; ++i) fullPage += "Z" + std::to_string(i) + "\r\n";
  const Case cases[] = {{"empty text", "", 1},
                        {"trailing blank lines", "Eins\r\nZwei\r\n\r\n \t\r\n\r\n", 1},
                        {"first page exactly full, ends with CR LF", fullPage, 1},
                        {"one more line", fullPage + "Z61", 2},
                        {"lines ended by LF alone", "Eins\nZwei\n", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PRNSTRING job("Titel", c.text, device.get());
    std::string error;
    ASSERT_TRUE(job.Start(&error)) << error;
    const std::vector<Page> pages = pdfWords(pdf);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.size(), c.pages);
    EXPECT_NE(findWord(pages.back(), std::to_string(c.pages)), nullptr);
    if (std::string(c.name) == "lines ended by LF alone") {
      EXPECT_NE(findWord(pages[0], "Zwei"), nullptr);
    }
  }
}

TEST_F(PrintoutTest, WindowPrintoutsCarryTheCaptionOnOnePage) {
  gui::DialogWindow window(nullptr, false);
  window.SetCaption("Lagekarte");
  window.SetCanvasSize({200, 120});
  window.Show();
  for (int orientation : {gui::kOrientationPortrait, gui::kOrientationLandscape}) {
    device->SetOrientation(orientation);
    for (bool redraw : {false, true}) {
      SCOPED_TRACE(testing::Message() << "orientation " << orientation << (redraw ? " redrawn" : " image"));
      std::unique_ptr<gui::Printer> job;
      if (redraw) {
        job = std::make_unique<PRNGRAPHIK>(window, device.get());
      } else {
        job = std::make_unique<PRNFENSTER>(window, device.get());
      }
      EXPECT_EQ(job->JobName(), "Lagekarte");
      std::string error;
      ASSERT_TRUE(job->Start(&error)) << error;
      const std::vector<Page> pages = pdfWords(pdf);
      ASSERT_EQ(pages.size(), 1u);
      const Word* caption = findWord(pages[0], "Lagekarte");
      ASSERT_NE(caption, nullptr);
      EXPECT_LT(caption->y, (orientation == gui::kOrientationLandscape ? 595.0 : 841.89) * 0.15);
    }
  }
}

// A kit window whose graphic covers everything in red.
class RedGraphic : public graphics::GDIALOGWINDOW {
 public:
  RedGraphic() : GDIALOGWINDOW(nullptr, false) {}
  void PAINT(graphics::GRAPHICS& g) override {
    g.SETFILLCOLOR(QColor(255, 0, 0)).SETLINECOLOR(QColor(255, 0, 0));
    g.PAINTRECTANGLE(-5000, -5000, 40000, 40000, 1);
  }
};

// A redrawn graphic fills the square of its orientation, and nothing outside it.
TEST_F(PrintoutTest, RedrawnGraphicFillsItsSquareOfThePage) {
  ASSERT_TRUE(::vdm::test::installed({"pdftoppm"}, "poppler-utils"));
  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  RedGraphic window;
  window.SetCaption("Lageplot");
  window.SetCanvasSize({150, 150});
  struct Case {
    int orientation;
    double x, y, width;  // fractions of the printable width and height
  };
  for (const Case& c :
       {Case{gui::kOrientationPortrait, 0.125, 0.2, 0.75}, Case{gui::kOrientationLandscape, 0.22, 0.1, 0.56}}) {
    SCOPED_TRACE(c.orientation);
    device->SetOrientation(c.orientation);
    PRNGRAPHIK job(window, device.get());
    std::string error;
    ASSERT_TRUE(job.Start(&error)) << error;
    constexpr int kRenderDpi = 50;
    const QString prefix = QString::fromStdString(folder.path() + "page");
    QProcess render;
    render.start(pdftoppm,
                 {"-r", QString::number(kRenderDpi), "-png", "-singlefile", QString::fromStdString(pdf), prefix});
    ASSERT_TRUE(render.waitForFinished(-1));
    const QImage image(prefix + ".png");
    ASSERT_FALSE(image.isNull());
    QRect red;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) red |= QRect(x, y, 1, 1);
      }
    ASSERT_FALSE(red.isEmpty());
    QPrinter& printer = device->QtPrinter();
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const double scale = double(kRenderDpi) / printer.resolution();
    const double w = paint.width(), h = paint.height();
    const double side = c.width * w;
    EXPECT_NEAR(red.left(), (paint.left() + c.x * w) * scale, 2);
    EXPECT_NEAR(red.width(), side * scale, 2);
    EXPECT_NEAR(red.height(), side * scale, 2);
    EXPECT_NEAR(red.bottom(), (paint.top() + h - c.y * h) * scale, 2);
  }
}

}  // namespace
}  // namespace vdm::app
