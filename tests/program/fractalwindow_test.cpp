// The fractal windows as the user opens them with the main window's button in the started program:
// numbers and registry keys, place and saved geometry, drawing, clicks, the colour table, and
// closing while a picture is still being drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QSet>
#include <QApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "controls/dlgmsg.h"
#include "fractalwindow/fractalwindow.h"
#include "graphics/colortable.h"
#include "graphics/fractal.h"
#include "graphics/graphicsdevice.h"
#include "started_program.h"
#include "../graphics/golden.h"
#include "../support/run_until.h"

namespace vdm::program::test {
namespace {

using fractalwindow::DTAFRAKTALE;
using ::vdm::test::runUntil;

class FractalWindows : public StartedProgram {
 protected:
  // Presses the fractal button and returns the window it opened; the first press is confirmed.
  DTAFRAKTALE* press() {
    const std::vector<DTAFRAKTALE*> before = open();
    if (before.empty()) dialogs_.messageBoxAnswers.push_back(kButtonYes);
    gui::clickWidget(main().OCCBUTFRAKTAL);
    for (DTAFRAKTALE* window : open()) {
      if (std::find(before.begin(), before.end(), window) == before.end()) return window;
    }
    return nullptr;
  }
  static std::vector<DTAFRAKTALE*> open() {
    std::vector<DTAFRAKTALE*> windows;
    for (const app::ChildRow& row : app::gChildList) {
      if (row.kind != app::kChildFractal) continue;
      if (auto* window = dynamic_cast<DTAFRAKTALE*>(row.window.data())) windows.push_back(window);
    }
    return windows;
  }
  static std::vector<std::string> keys() {
    std::vector<std::string> result;
    for (const app::ChildRow& row : app::gChildList) {
      if (row.kind == app::kChildFractal) result.push_back(row.key);
    }
    return result;
  }
  static bool drawn(DTAFRAKTALE& window) {
    return window.programme().position() != 0 && !graphics::isFractalDrawing(window.graphics());
  }
  // The window has its final frame and has drawn its picture for the canvas it has now.
  static bool settle(DTAFRAKTALE& window) {
    if (!runUntil([&] { return window.dragWatch().settled() && !window.resizing(); })) return false;
    gui::deliverQueuedEvents();
    return runUntil([&] { return drawn(window); });
  }
  static int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
      for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
  }
  static void release(DTAFRAKTALE& window, Qt::MouseButton button) {
    const QPointF at(40, 40);
    QMouseEvent press(QEvent::MouseButtonPress, at, window.Canvas()->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(window.Canvas(), &press);
    QMouseEvent up(QEvent::MouseButtonRelease, at, window.Canvas()->mapToGlobal(at), button, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(window.Canvas(), &up);
  }
};

TEST_F(FractalWindows, TheFirstWindowOpensAtItsDefaultPlaceDrawsAndKeepsItsGeometry) {
  DTAFRAKTALE* window = press();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->number(), 1);
  EXPECT_EQ(keys(), std::vector<std::string>{"FRAKTAL_1"});
  EXPECT_EQ(window->Caption(), "Fractal 1");
  EXPECT_EQ(window->Origin().x, 50);
  EXPECT_EQ(window->Origin().y, 50);
  EXPECT_EQ(window->Size().width, 350);
  EXPECT_EQ(window->Size().height, 350);
  ASSERT_TRUE(settle(*window));
  EXPECT_EQ((window->programme().position() - 1) % 5, 0);
  EXPECT_EQ(window->timerInterval(), DTAFRAKTALE::kPictureIntervalMs);
  // A fractal covers the canvas in many colours.
  EXPECT_GT(colourCount(window->Canvas()->grab().toImage()), 8);
  // The close button keeps to the bottom-right corner.
  const gui::Point button = window->closeButton()->Origin();
  EXPECT_EQ(button.x, window->CanvasArea().Width() - DTAFRAKTALE::kCloseButtonDistancePx);
  EXPECT_EQ(button.y, DTAFRAKTALE::kCloseButtonMarginPx);

  window->SetOrigin({120, 90});
  const gui::Point origin = window->Origin();
  const gui::Dimension size = window->Size();
  window->BUTBEENDEN();
  ASSERT_TRUE(runUntil([] { return open().empty(); }));
  const std::string saved = GETINISTRING("FraktalFenster", "Ansicht", ini());
  ASSERT_EQ(saved.size(), 20u);
  EXPECT_EQ(std::stoi(saved.substr(0, 5)), origin.x);
  EXPECT_EQ(std::stoi(saved.substr(5, 5)), origin.y);
  EXPECT_EQ(std::stoi(saved.substr(10, 5)), size.width);
  EXPECT_EQ(std::stoi(saved.substr(15, 5)), size.height);
}

TEST_F(FractalWindows, ASeededSeriesDrawsTheKeptPicture) {
  DTAFRAKTALE* window = press();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(settle(*window));
  std::mt19937 random(7);
  window->setRandomSource([&random] { return std::uniform_real_distribution<double>(0.0, 1.0)(random); });
  release(*window, Qt::LeftButton);
  ASSERT_TRUE(settle(*window));
  // The random pixel order would make a heat-ramped inside differ from run to run.
  ASSERT_NE(std::get<long>(window->programme().storedOptions()[16]), 4);
  const QImage picture = window->Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  graphics::drawtest::expectMatchesGolden(picture, "fractal_window.png");

  // Worked out independently of the drawing code: the kept options give the complex window and
  // the iteration (z -> x^2 - y^2 + c_re + i (k x y + c_im) from z = c; a point is outside once
  // |z| passes the bailout within the step limit); canvas column u lies at left + (u - 1) / (W - 1) of the width,
  // row v (counted from the bottom) likewise. Pixels whose whole 5 x 5 neighbourhood agrees are
  // safely inside or outside. Inside points are darkened from the line colour's complement (black
  // to 255 - line), outside points lightened from the background colour (background to white).
  const graphics::FractalOptions& options = window->programme().storedOptions();
  const auto real = [&options](std::size_t i) { return std::get<double>(options[i]); };
  const double top = real(0), bottom = real(1), right = real(2), left = real(3);
  const double bailout = real(6), k = real(7);
  const long steps = std::get<long>(options[4]);
  ASSERT_EQ(options[8].index(), 0u) << "no Julia constant";
  ASSERT_EQ(std::get<long>(options[13]), 4);  // inside darkened from the line colour's complement
  ASSERT_EQ(std::get<long>(options[10]), 5);  // outside lightened from the background colour
  ASSERT_EQ(std::get<long>(options[21]), 6);  // leaving on |z|
  const int width = picture.width();
  const int height = picture.height();
  const auto escapes = [&](int u, int v) {
    const double cRe = left + (right - left) * (u - 1) / (width - 1);
    const double cIm = bottom + (top - bottom) * (v - 1) / (height - 1);
    double x = cRe, y = cIm;
    if (std::hypot(x, y) > bailout) return true;
    for (long n = 0; n < steps; ++n) {
      const double xOld = x;
      x = x * x - y * y + cRe;
      y = k * xOld * y + cIm;
      if (std::hypot(x, y) > bailout) return true;
    }
    return false;
  };
  std::vector<char> outside(static_cast<std::size_t>(width * height));
  for (int v = 0; v < height; ++v) {
    for (int u = 0; u < width; ++u) outside[static_cast<std::size_t>(v * width + u)] = escapes(u, v);
  }
  const auto channels = [](long bgr) {
    return std::array<int, 3>{int(bgr & 255), int((bgr >> 8) & 255), int((bgr >> 16) & 255)};
  };
  const std::array<int, 3> line = channels(window->graphics().NLINECOLOR_);
  const std::array<int, 3> background = channels(window->graphics().NBACKGRCOLOR_);
  const QRect button = window->closeButton()->geometry().adjusted(-4, -4, 4, 4);
  long checked[2] = {0, 0};
  long wrong = 0;
  for (int v = 2; v < height - 2; ++v) {
    for (int u = 2; u < width - 2; ++u) {
      const int row = height - 1 - v;
      if (button.contains(u, row)) continue;
      const bool out = outside[static_cast<std::size_t>(v * width + u)];
      bool agreed = true;
      for (int dv = -2; dv <= 2 && agreed; ++dv) {
        for (int du = -2; du <= 2 && agreed; ++du) {
          agreed = outside[static_cast<std::size_t>((v + dv) * width + u + du)] == out;
        }
      }
      if (!agreed) continue;
      ++checked[out];
      const QRgb p = picture.pixel(u, row);
      const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
      for (int i = 0; i < 3; ++i) {
        if (out ? c[i] < background[i] : c[i] > 255 - line[i]) {
          if (++wrong <= 3) {
            ADD_FAILURE() << (out ? "outside" : "inside") << " pixel " << u << ", " << v << " has colour " << c[0]
                          << ", " << c[1] << ", " << c[2];
          }
          break;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // The picture holds both, far from its edges.
  EXPECT_GT(checked[0], width * height / 10);
  EXPECT_GT(checked[1], width * height / 100);

  // A printout shows the picture on the screen and leaves the programme where it is.
  const int position = window->programme().position();
  graphics::MemoryDevice paper(picture.size());
  graphics::GRAPHICS printer(paper);
  window->PAINT(printer);
  EXPECT_EQ(window->programme().position(), position);
  const QImage printed = paper.image().convertToFormat(QImage::Format_RGB32);
  long differing = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (!graphics::drawtest::closeEnough(printed.pixel(x, y), picture.pixel(x, y))) ++differing;
    }
  }
  // Only the close button is missing on paper.
  EXPECT_LT(differing, picture.width() * picture.height() / 20);
}

TEST_F(FractalWindows, AMinimisedWindowWaitsAndKeepsTheSavedGeometry) {
  DTAFRAKTALE* window = press();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(settle(*window));
  ASSERT_TRUE(WRITEINISTRING("FraktalFenster", "Ansicht", "00100001000030000300", ini()));
  const int position = window->programme().position();
  window->Minimize();
  ASSERT_TRUE(runUntil([&] { return window->IsIconic(); }));
  window->TIMEREVENT(window->timerInterval());
  EXPECT_EQ(window->programme().position(), position);
  EXPECT_EQ(window->timerInterval(), DTAFRAKTALE::kHiddenIntervalMs);
  window->BUTBEENDEN();
  ASSERT_TRUE(runUntil([] { return open().empty(); }));
  EXPECT_EQ(GETINISTRING("FraktalFenster", "Ansicht", ini()), "00100001000030000300");
}

TEST_F(FractalWindows, EightWindowsOpenWithTheLowestFreeNumbersAndTheNinthIsRefused) {
  std::vector<DTAFRAKTALE*> windows;
  for (int n = 1; n <= 3; ++n) windows.push_back(press());
  ASSERT_EQ(keys(), (std::vector<std::string>{"FRAKTAL_1", "FRAKTAL_2", "FRAKTAL_3"}));
  const std::size_t colourRows = graphics::gColorArray.size();
  windows[0]->BUTBEENDEN();
  ASSERT_TRUE(runUntil([] { return open().size() == 2; }));
  DTAFRAKTALE* reopened = press();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->number(), 1);
  EXPECT_EQ(reopened->Caption(), "Fractal 1");
  for (int n = 4; n <= 8; ++n) ASSERT_NE(press(), nullptr) << n;
  std::vector<std::string> all = keys();
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::string>{"FRAKTAL_1", "FRAKTAL_2", "FRAKTAL_3", "FRAKTAL_4", "FRAKTAL_5", "FRAKTAL_6",
                                           "FRAKTAL_7", "FRAKTAL_8"}));
  // Opening windows does not make the colour table grow.
  EXPECT_EQ(graphics::gColorArray.size(), colourRows);

  gui::clickWidget(main().OCCBUTFRAKTAL);
  EXPECT_EQ(open().size(), 8u);
  EXPECT_EQ(controls::gMeldung->GETFEHLER(), "At most 8 fractal windows are possible");
}

TEST_F(FractalWindows, ALeftClickStartsANewSeriesAndARightClickChangesNothing) {
  DTAFRAKTALE* window = press();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(settle(*window));
  window->PAINTNEW();
  ASSERT_TRUE(runUntil([&] { return drawn(*window); }));
  ASSERT_EQ(window->programme().step(), 2);
  release(*window, Qt::RightButton);
  EXPECT_EQ(window->programme().step(), 2);
  // Even while a picture is being drawn.
  window->PAINTNEW();
  release(*window, Qt::LeftButton);
  EXPECT_EQ(window->programme().step(), 1);
  EXPECT_EQ((window->programme().position() - 1) % 5, 0);
  ASSERT_TRUE(runUntil([&] { return drawn(*window); }));
}

TEST_F(FractalWindows, ClosingDuringADrawingEndsItSafely) {
  DTAFRAKTALE* first = press();
  DTAFRAKTALE* second = press();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first->PAINTNEW();
  second->PAINTNEW();
  ASSERT_TRUE(graphics::isFractalDrawing(first->graphics()));
  QPointer<DTAFRAKTALE> watched(first);
  first->BUTBEENDEN();
  ASSERT_TRUE(runUntil([&] { return watched == nullptr; }));
  EXPECT_EQ(keys(), std::vector<std::string>{"FRAKTAL_2"});
  // The other window's drawing goes on to its end.
  ASSERT_TRUE(runUntil([&] { return drawn(*second); }));
  // So does the shell's end while a picture is being drawn.
  second->PAINTNEW();
}

}  // namespace
}  // namespace vdm::program::test
