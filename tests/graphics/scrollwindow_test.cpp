// The scrolling output window: scroll bars that follow canvas and visible area, offsets of the
// thumb positions, sections copied from the refresh bitmap without PAINT, new canvas sizes,
// the pull-back after the window grew, and timer 1.
#include "graphics/scrollwindow.h"

#include "golden.h"
#include "surfaces.h"

#include "platform/gui/testharness.h"
#include "../support/run_until.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace vdm::graphics {
namespace {

using drawtest::pixelAt;

using ::vdm::test::runUntil;
constexpr long kCellPx = 50;

// The colour of the canvas cell (column i, row j from the bottom): every cell differs.
QColor cellColour(long i, long j) {
  return QColor(int(40 + i * 10 % 200), int(30 + j * 17 % 220), int((i + j) % 2 ? 200 : 60));
}

// Paints the canvas as a chequer of distinct 50-pixel cells and counts PAINT and ticks.
class Chequer : public GSCROLLWINDOW {
 public:
  using GSCROLLWINDOW::GSCROLLWINDOW;
  void PAINT(GRAPHICS& g) override {
    ++paints;
    for (long j = 0; j * kCellPx < canvasHeight(); ++j) {
      for (long i = 0; i * kCellPx < canvasWidth(); ++i) {
        g.SETFILLCOLOR(cellColour(i, j)).SETLINECOLOR(cellColour(i, j));
        g.PAINTRECTANGLE(double(i * kCellPx), double(j * kCellPx), double(kCellPx), double(kCellPx), 1);
      }
    }
  }
  void TIMEREVENT(unsigned long interval) override {
    ++ticks;
    lastInterval = interval;
  }
  int paints = 0;
  int ticks = 0;
  unsigned long lastInterval = 0;
};

std::unique_ptr<Chequer> shownWindow(long canvasWidth, long canvasHeight, QSize visible) {
  auto window = std::make_unique<Chequer>(nullptr, canvasWidth, canvasHeight);
  window->SetDeleteOnClose(false);
  window->SetCanvasSize({visible.width(), visible.height()});
  window->Show();
  EXPECT_TRUE(runUntil([&] { return window->paints > 0 && !window->sizing(); }));
  // The bars took their room: give the canvas the wanted size again, with the bars in place.
  window->SetCanvasSize({visible.width(), visible.height()});
  EXPECT_TRUE(runUntil([&] { return window->visibleSize() == visible && !window->sizing(); }));
  return window;
}

// What the screen shows at visible pixel (x, y), both counted from the bottom-left.
QColor screenAt(Chequer& window, int x, int y) {
  const QImage screen = window.Canvas()->grab().toImage();
  return pixelAt(screen, x, y);
}

// The screen is the bitmap section at the engine's offsets.
void expectSectionShown(Chequer& window) {
  GRAPHICS& g = *window.graphics();
  const QImage screen = window.Canvas()->grab().toImage();
  const QImage& bitmap = *g.PREFRESHMEMDC_;
  const QSize visible = window.visibleSize();
  for (int x : {0, 7, visible.width() / 2, visible.width() - 1}) {
    for (int y : {0, 9, visible.height() / 2, visible.height() - 1}) {
      SCOPED_TRACE(::testing::Message() << "screen " << x << "," << y);
      EXPECT_EQ(pixelAt(screen, x, y), pixelAt(bitmap, x + int(g.NSCROLLOFFSX_), y + int(g.NSCROLLOFFSY_)));
    }
  }
}

TEST(ScrollWindow, BarsShowOnlyWhereTheCanvasExceedsTheVisibleArea) {
  gui::testApp();
  const QSize visible(300, 200);
  const struct {
    const char* label;
    long width, height;
    bool horizontal, vertical;
  } cases[] = {
      {"as large as the visible area", 300, 200, false, false},
      {"one pixel wider", 301, 100, true, false},
      {"one pixel taller", 100, 201, false, true},
      {"larger both ways", 1000, 600, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto window = shownWindow(c.width, c.height, visible);
    EXPECT_EQ(window->horizontalBar() != nullptr, c.horizontal);
    EXPECT_EQ(window->verticalBar() != nullptr, c.vertical);
    if (c.horizontal) {
      EXPECT_EQ(window->horizontalBar()->value(), 0);
    }
    if (c.vertical) {
      EXPECT_EQ(window->verticalBar()->value(), 100);
    }
    EXPECT_EQ(window->graphics()->NSCROLLOFFSX_, 0);
    EXPECT_EQ(window->graphics()->NSCROLLOFFSY_, 0);
    // The refresh bitmap holds the whole canvas.
    EXPECT_EQ(window->graphics()->PREFRESHMEMDC_->size(), QSize(int(c.width), int(c.height)));
    window->Destroy();
  }
}

TEST(ScrollWindow, ThumbPositionsMoveTheSectionWithoutPaint) {
  gui::testApp();
  auto window = shownWindow(1000, 600, QSize(400, 300));
  ASSERT_NE(window->horizontalBar(), nullptr);
  ASSERT_NE(window->verticalBar(), nullptr);
  const int paintsBefore = window->paints;
  const struct {
    const char* label;
    Qt::Orientation bar;
    int thumb;
    long offsetX, offsetY;
  } steps[] = {
      {"horizontal to 50", Qt::Horizontal, 50, 300, 0},
      {"vertical thumb at the top", Qt::Vertical, 0, 300, 300},
      {"vertical a quarter down", Qt::Vertical, 25, 300, 225},
      {"horizontal to the right end", Qt::Horizontal, 100, 600, 225},
      {"vertical back to the bottom", Qt::Vertical, 100, 600, 0},
      {"horizontal a third", Qt::Horizontal, 33, 198, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.label);
    QScrollBar* bar = s.bar == Qt::Horizontal ? window->horizontalBar() : window->verticalBar();
    bar->setSliderPosition(s.thumb);  // as a drag of the thumb reports it
    EXPECT_EQ(window->graphics()->NSCROLLOFFSX_, s.offsetX);
    EXPECT_EQ(window->graphics()->NSCROLLOFFSY_, s.offsetY);
    expectSectionShown(*window);
  }
  EXPECT_EQ(window->paints, paintsBefore);
  EXPECT_EQ(window->horizontalPosition(), 33);
  EXPECT_EQ(window->verticalPosition(), 0);

  // The visible top-left cell at the top of the canvas and a third across is cell (4, 11).
  window->verticalBar()->setSliderPosition(0);
  EXPECT_EQ(screenAt(*window, 5, 299), cellColour(4, 11));
  drawtest::expectMatchesGolden(window->Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32),
                                "scrollwindow_section.png");

  // Reports that carry no new position, or come from another bar, change nothing.
  GRAPHICS& g = *window->graphics();
  const ScrollEvent ignored[] = {{80, 0, true}, {80, 1, false}, {window->horizontalPosition(), 1, true}};
  g.NSCROLLOFFSX_ = 7;  // a stale offset shows that nothing was recomputed
  for (const ScrollEvent& e : ignored) {
    window->HORIZONTALSCROLL(e);
    EXPECT_EQ(g.NSCROLLOFFSX_, 7);
  }
  window->Destroy();
  EXPECT_EQ(window->graphics(), nullptr);
  window->HORIZONTALSCROLL({10, 1, true});  // harmless once the engine is gone
}

TEST(ScrollWindow, NewCanvasSizeResetsTheViewAndOtherSizesKeepIt) {
  gui::testApp();
  auto window = shownWindow(1000, 600, QSize(400, 300));
  window->horizontalBar()->setSliderPosition(50);
  window->verticalBar()->setSliderPosition(0);
  const struct {
    const char* label;
    std::optional<long> width, height;
    long canvasWidth, canvasHeight;
    bool reset;
    bool bars;
  } steps[] = {
      {"width 0 is ignored", 0L, std::nullopt, 1000, 600, false, true},
      {"negative sizes are ignored", -5L, -5L, 1000, 600, false, true},
      {"the current size", 1000L, 600L, 1000, 600, false, true},
      {"a new size", 1200L, 700L, 1200, 700, true, true},
      {"smaller than the window", 300L, 200L, 300, 200, true, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.label);
    const int paintsBefore = window->paints;
    const long offsetX = window->graphics()->NSCROLLOFFSX_;
    const long offsetY = window->graphics()->NSCROLLOFFSY_;
    window->PAINTNEW(s.width, s.height);
    EXPECT_EQ(window->paints, paintsBefore + 1);
    EXPECT_EQ(window->canvasWidth(), s.canvasWidth);
    EXPECT_EQ(window->canvasHeight(), s.canvasHeight);
    EXPECT_EQ(window->graphics()->PREFRESHMEMDC_->size(), QSize(int(s.canvasWidth), int(s.canvasHeight)));
    EXPECT_EQ(window->horizontalBar() != nullptr, s.bars);
    EXPECT_EQ(window->verticalBar() != nullptr, s.bars);
    if (s.reset) {
      EXPECT_EQ(window->graphics()->NSCROLLOFFSX_, 0);
      EXPECT_EQ(window->graphics()->NSCROLLOFFSY_, 0);
      EXPECT_EQ(window->horizontalPosition(), 0);
      EXPECT_EQ(window->verticalPosition(), 0);
      if (s.bars) {
        EXPECT_EQ(window->horizontalBar()->value(), 0);
        EXPECT_EQ(window->verticalBar()->value(), 100);
      }
    } else {
      EXPECT_EQ(window->graphics()->NSCROLLOFFSX_, offsetX);
      EXPECT_EQ(window->graphics()->NSCROLLOFFSY_, offsetY);
      EXPECT_EQ(window->horizontalPosition(), 50);
      EXPECT_EQ(window->verticalPosition(), 100);
    }
    if (s.bars) expectSectionShown(*window);
  }
  // A canvas smaller than the window: the canvas at the bottom-left, background beyond it.
  ASSERT_TRUE(runUntil([&] { return screenAt(*window, 350, 250) == window->Background().color(); }));
  EXPECT_EQ(screenAt(*window, 10, 10), cellColour(0, 0));
  window->Destroy();
}

TEST(ScrollWindow, GrowingWindowPullsTheOffsetBackAndBarsComeBackAtTheirStart) {
  gui::testApp();
  auto window = shownWindow(1000, 600, QSize(400, 300));
  window->horizontalBar()->setSliderPosition(100);
  window->verticalBar()->setSliderPosition(0);
  ASSERT_EQ(window->graphics()->NSCROLLOFFSX_, 600);
  ASSERT_EQ(window->graphics()->NSCROLLOFFSY_, 300);
  const int paintsBefore = window->paints;

  window->SetCanvasSize({600, 400});
  ASSERT_TRUE(runUntil([&] {
    return window->visibleSize() == QSize(600, 400) && !window->sizing() && window->graphics()->NSCROLLOFFSX_ == 400 &&
           window->graphics()->NSCROLLOFFSY_ == 200;
  }));
  EXPECT_EQ(window->horizontalBar()->value(), 100);
  EXPECT_EQ(window->verticalBar()->value(), 0);
  expectSectionShown(*window);

  // Large enough for the whole canvas: the bars go and the view is the canvas itself.
  window->SetCanvasSize({1100, 700});
  ASSERT_TRUE(runUntil([&] { return window->horizontalBar() == nullptr && window->verticalBar() == nullptr; }));
  EXPECT_EQ(window->graphics()->NSCROLLOFFSX_, 0);
  EXPECT_EQ(window->graphics()->NSCROLLOFFSY_, 0);

  // Small again: the bars return with their thumbs at the start, the view at the bottom-left.
  window->SetCanvasSize({400, 300});
  ASSERT_TRUE(runUntil([&] { return window->horizontalBar() != nullptr && window->verticalBar() != nullptr; }));
  EXPECT_EQ(window->horizontalBar()->value(), 0);
  EXPECT_EQ(window->verticalBar()->value(), 100);
  EXPECT_EQ(window->graphics()->NSCROLLOFFSX_, 0);
  EXPECT_EQ(window->graphics()->NSCROLLOFFSY_, 0);
  ASSERT_TRUE(runUntil([&] { return !window->sizing(); }));
  window->Canvas()->repaint();
  expectSectionShown(*window);
  EXPECT_EQ(window->paints, paintsBefore);
  window->Destroy();
}

TEST(ScrollWindow, TimerTicksUntilStopped) {
  gui::testApp();
  Chequer window(nullptr, 500L, 400L);
  window.SetDeleteOnClose(false);
  window.SETTIMER(20);
  ASSERT_TRUE(runUntil([&] { return window.ticks >= 2; }));
  EXPECT_EQ(window.lastInterval, 20UL);
  window.SETTIMER(0);
  EXPECT_FALSE(window.IsTimerRunning(1));
  const int ticks = window.ticks;
  gui::DispatchEvent late;
  late.message = gui::Message::Timer;
  late.wParam = 1;
  window.DISPATCH(late);  // a tick already on its way when the timer was killed
  gui::runUntilWitnessFires(60);
  EXPECT_EQ(window.ticks, ticks);
  window.Destroy();
}

}  // namespace
}  // namespace vdm::graphics
