// Fractal pictures: the kept default picture, option correction, escape metrics, colouring,
// pixel orders, and drawings on windows that are replaced, clicked away or closed midway.
#include "graphics/fractal.h"

#include "surfaces.h"
#include "../support/run_until.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>

namespace vdm::graphics {
namespace {

using drawtest::pixelAt;
using ::vdm::test::runUntil;

// Options are numbered from 1 but stored from 0, so o[10] is option 11 and o[17] is option 18, the
// zoom mode. Entries left empty take their defaults. With both colour modes black, a painted pixel
// is easy to tell from the white ground.
FractalOptions blackPicture(long zoomMode) {
  FractalOptions o(kFractalOptionCount);
  o[10] = 1L;  // outside black
  o[13] = 1L;  // inside black
  o[17] = zoomMode;
  return o;
}

TEST(FractalPicture, DefaultMandelbrotMatchesTheKeptPictureExactly) {
  MemoryDevice device(QSize(200, 200));
  GRAPHICS g(device);
  g.PAINTFRACTAL(0, 0, 200, 200);
  const QImage actual = device.image();
  const QString golden = QStringLiteral(VELDOMAR_FIXTURES_DIR "/graphics/fractal_default.png");
  // Setting this variable rewrites the kept picture from the current drawing, and the comparison
  // below then runs against the new file. Set it only when a changed picture is intended.
  if (std::getenv("VELDOMAR_UPDATE_GOLDEN")) {
    ASSERT_TRUE(actual.save(golden));
  }
  // Converted because a PNG may load in another pixel format, while the comparison needs plain
  // 32-bit values. A file that cannot be read stays a null image, caught by the next line.
  const QImage expected = QImage(golden).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull()) << golden.toStdString();
  ASSERT_EQ(expected.size(), actual.size());
  // Differences are counted instead of checked pixel by pixel, so a changed picture gives one
  // number and not up to 40,000 failures.
  long differing = 0;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) differing += actual.pixel(x, y) != expected.pixel(x, y);
  }
  EXPECT_EQ(differing, 0);

  // Worked out from the mathematics and the mapping, not from the kept picture: the default
  // window, -1.5 to 0.5 by -1.1 to 1.1, lies evenly about the real axis, about which the set is
  // symmetric; world (0, 0) lands on device pixel (1, 1), so the area covers device rows 1 to 200
  // (image rows 198 up to -1) and its real axis runs between image rows 98 and 99. Rows r and
  // 197 - r mirror each other, but for a few pixels where single-precision steps round apart.
  long unmirrored = 0;
  // The pairs run from rows 0 and 197 to rows 98 and 99, which lie next to the real axis. Rows 198
  // and 199 have no partner and are left out.
  for (int r = 0; r <= 98; ++r) {
    for (int x = 0; x < actual.width(); ++x) unmirrored += actual.pixel(x, r) != actual.pixel(x, 197 - r);
  }
  EXPECT_LE(unmirrored, 10);
  // c = 0 (device pixel 151, 100.5) lies inside the set, c = 0.49 + 1.09i far outside it.
  EXPECT_NE(actual.pixel(151, 99), actual.pixel(199, 0));
}

TEST(FractalOptionsTest, InvalidEntriesAreCorrectedInTheCallersArray) {
  const FractalValue empty;
  // Each case gives the caller's options, the entries expected in that array afterwards, and some
  // of the settings returned. The two can differ: swapped edges stay swapped in the array, and an
  // out-of-range option 9 is stored as 0.0 while this call still draws no Julia set. Options 1 to
  // 4 are the top, bottom, right and left edge.
  const struct {
    const char* name;
    FractalOptions input;
    std::vector<std::pair<std::size_t, FractalValue>> expectInArray;  // 1-based index
    bool julia;
    float juliaRe;
    int threshold;
  } cases[] = {
      {"all empty gives every default",
       FractalOptions(22),
       {{1, 1.1f},
        {2, -1.1f},
        {3, 0.5f},
        {4, -1.5f},
        {5, 64L},
        {6, 65L},
        {7, 4.0f},
        {8, 2.0f},
        {9, empty},
        {10, empty},
        {11, 3L},
        {14, 5L},
        {16, 1L},
        {20, 5L},
        {22, 0L}},
       false,
       0.0f,
       65},
      {"short array grows to 22", FractalOptions(10), {{11, 3L}, {17, 0L}, {22, 0L}}, false, 0.0f, 65},
      {"300 steps is too many", {0.0, 0.0, 0.0, 0.0, 300L}, {{5, 64L}}, false, 0.0f, 65},
      {"256 steps is valid", {empty, empty, empty, empty, 256L}, {{5, 256L}, {6, 257L}}, false, 0.0f, 257},
      {"threshold 64 with 64 steps", {empty, empty, empty, empty, 64L, 64L}, {{6, 64L}}, false, 0.0f, 65},
      {"threshold 65 is replaced by 65", {empty, empty, empty, empty, 64L, 65L}, {{6, 65L}}, false, 0.0f, 65},
      {"swapped edges stay in the array", {-1.0, 1.0}, {{1, -1.0}, {2, 1.0}}, false, 0.0f, 65},
      {"Julia from option 9 alone",
       {empty, empty, empty, empty, empty, empty, empty, empty, 0.3},
       {{9, 0.3}, {10, empty}},
       true,
       0.3f,
       65},
      {"option 9 out of range",
       {empty, empty, empty, empty, empty, empty, empty, empty, 5.0},
       {{9, 0.0}, {10, empty}},
       false,
       0.0f,
       65},
      {"text in option 9 empties it",
       {empty, empty, empty, empty, empty, empty, empty, empty, std::string("x"), 9.0},
       {{9, empty}, {10, empty}},
       false,
       0.0f,
       65},
      {"option 10 out of range beside a valid 9",
       {empty, empty, empty, empty, empty, empty, empty, empty, 0.5, 9.0},
       {{9, 0.5}, {10, 0.0}},
       true,
       0.5f,
       65},
      {"text in an integer entry", {empty, empty, empty, empty, std::string("many")}, {{5, 64L}}, false, 0.0f, 65},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because validation writes its corrections into the array it is given.
    FractalOptions options = c.input;
    const FractalSettings s = validateFractalOptions(options);
    // The size must be certain before the entries are indexed, since some inputs are far shorter,
    // such as the one with two entries.
    ASSERT_EQ(options.size(), kFractalOptionCount);
    for (const auto& [index, value] : c.expectInArray) {
      SCOPED_TRACE(index);
      // A double is compared as float, the precision of the settings, after a check that the entry
      // still holds a double. Other values compare as variants, where the held type counts too:
      // 64L does not equal 64.0f.
      if (const double* d = std::get_if<double>(&value)) {
        ASSERT_TRUE(std::holds_alternative<double>(options[index - 1]));
        EXPECT_FLOAT_EQ(static_cast<float>(std::get<double>(options[index - 1])), static_cast<float>(*d));
      } else {
        EXPECT_EQ(options[index - 1], value);
      }
    }
    EXPECT_EQ(s.julia, c.julia);
    EXPECT_FLOAT_EQ(s.juliaRe, c.juliaRe);
    // A valid option 6 is used one higher, so 64 gives a threshold of 65. The default written into
    // the array is already steps + 1 and is used unchanged: 64 steps give 65 and 256 steps give
    // 257.
    EXPECT_EQ(s.threshold, c.threshold);
  }
  // Corrected once, the out-of-range Julia constant now draws the Julia set for p = (0, 0).
  FractalOptions again{FractalValue(), FractalValue(), FractalValue(),
                       FractalValue(), FractalValue(), FractalValue(),
                       FractalValue(), FractalValue(), 5.0};
  // The first pass turns 5.0 into 0.0 in the array. The second finds 0.0, a valid constant, and
  // switches the Julia set on, so validating the same array twice is not the same as doing it
  // once.
  validateFractalOptions(again);
  EXPECT_TRUE(validateFractalOptions(again).julia);
}

TEST(FractalIteration, EscapeMetricsOfEveryTest) {
  const float x2 = 4.0f, y2 = 9.0f;
  // The inputs are the squares of x = 2 and y = 3. Test 0 is their sum, 13, tests 1 and 2 take one
  // square each, and test 10 squares the sum to 169. All fifteen results differ, so a test that
  // used its neighbour's formula would be noticed.
  const float expected[15] = {13.0f,
                              4.0f,
                              9.0f,
                              11.0f,
                              7.0f,
                              5.0f,
                              std::sqrt(13.0f),
                              25.0f,
                              85.0f,
                              97.0f,
                              169.0f,
                              83.0f,
                              19.0f,
                              std::log10(4.0f) + 9.0f,
                              std::sqrt(std::log10(4.0f)) + 9.0f};
  for (int test = 0; test <= 14; ++test) {
    SCOPED_TRACE(test);
    // escapeMetric takes this square by reference and may change it, so every test starts from a
    // new copy.
    float square = x2;
    EXPECT_FLOAT_EQ(escapeMetric(test, square, y2), expected[test]);
  }
  // Tests 13 and 14 raise a tiny square, and the raised value stays for the next step.
  float tiny = 0.0f;
  // The logarithm of 0 is minus infinity, so the square is first raised to 0.000001. Its logarithm
  // is -6, and the metric uses the size of it, 6.
  EXPECT_FLOAT_EQ(escapeMetric(13, tiny, 0.0f), 6.0f);
  EXPECT_FLOAT_EQ(tiny, 0.000001f);
}

TEST(FractalIteration, StepCountsAtTheEdges) {
  FractalSettings s;
  // A point that never escapes gets n = steps + 1, here 64 + 1 = 65. That value marks the inside
  // of the set in the colouring too.
  EXPECT_EQ(iterateFractal(s, 0.0f, 0.0f).n, 65) << "the origin stays bounded";
  EXPECT_EQ(iterateFractal(s, 2.0f, 2.0f).n, 1) << "starting beyond the bailout";
  // The comparison is strict: the origin's metric of 0 is not above a bailout of 0, so that point
  // still runs through all steps.
  s.bailout = 0.0f;  // everything escapes at once but the exact origin
  EXPECT_EQ(iterateFractal(s, 0.1f, 0.0f).n, 1);
  EXPECT_EQ(iterateFractal(s, 0.0f, 0.0f).n, 65);
  s = FractalSettings{};
  // Test 1 looks at x² alone, which is 0 at this starting point. The sum, 2.5² = 6.25, ends it at
  // the first step.
  s.escapeTest = 1;  // the first comparison still uses x² + y²
  EXPECT_EQ(iterateFractal(s, 0.0f, 2.5f).n, 1);
}

TEST(FractalColours, ModesBitsAndCurves) {
  // Fills gColorArray, which the table below and the colouring read, so it has to come first.
  SETCOLORARRAY();
  // Packs red into the lowest byte and blue into the third.
  const auto rgb = [](long r, long g, long b) { return static_cast<std::uint32_t>(r | (g << 8) | (b << 16)); };
  // Shades move from the base colour to white or black by t = n / 64. At n = 32 half of 255 gives
  // 128, and on a black base n = 4 gives 255 x 4 / 64, rounded to 16. The table rows fit 411 x n /
  // 64, cut to a whole number, less one: n = 64 gives row 410 and n = 1 gives 6 - 1 = 5.
  const struct {
    const char* name;
    int mode, bits, curve;
    std::uint32_t line;
    int n;
    std::optional<std::uint32_t> expect;
  } cases[] = {
      {"mode 0 paints nothing", 0, 0, 1, 0, 10, std::nullopt},
      {"grey shades from red, full t gives white", 3, 0, 3, rgb(100, 100, 100), 64, rgb(255, 255, 255)},
      {"yellow base stays yellow", 3, 0, 3, rgb(255, 255, 0), 64, rgb(255, 255, 255)},
      {"olive reduces to red toward black", 3, 1, 3, rgb(200, 200, 0), 64, rgb(0, 0, 0)},
      {"half way from red toward white", 3, 0, 3, rgb(200, 200, 0), 32, rgb(255, 128, 128)},
      {"inverted base", 4, 4 | 2, 3, rgb(10, 20, 30), 64, rgb(245, 235, 225)},
      {"black base toward white, small n dark grey", 3, 4, 3, rgb(0, 0, 0), 4, rgb(16, 16, 16)},
      {"table row by ratio, n = 64", 6, 0, 1, 0, 64,
       rgb(gColorArray[410][0], gColorArray[410][1], gColorArray[410][2])},
      {"table row by ratio, n = 1", 6, 0, 1, 0, 1, rgb(gColorArray[5][0], gColorArray[5][1], gColorArray[5][2])},
      {"heat ramp top", 7, 0, 1, 0, 64, rgb(255, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FractalSettings s;
    s.outMode = c.mode, s.outBits = c.bits, s.outCurve = c.curve;
    FractalColouring colouring(s, c.line, 0, static_cast<long>(gColorArray.size()));
    // The result is optional, and an empty one means that the pixel stays unpainted.
    EXPECT_EQ(colouring.colour(c.n, 100.0f), c.expect);
  }
  FractalSettings s;
  s.threshold = 2;  // option 6 = 1: outside points below half the steps stay unpainted
  // Half of 64 steps is 32, so n = 31 is left out and n = 32 is the first to be painted.
  FractalColouring colouring(s, 0, 0, 411);
  EXPECT_FALSE(colouring.colour(31, 5.0f));
  EXPECT_TRUE(colouring.colour(32, 5.0f));
  // Starts from defaults again, or the threshold of 2 would carry over into the next check.
  s = FractalSettings{};
  s.inMode = 6;
  FractalColouring inside(s, 0, 0, 411);
  // n = 65 is an inside point, so inMode chooses the colour and not outMode. It has to give the
  // last row of the table, 410.
  EXPECT_EQ(inside.colour(65, 9.0f), rgb(gColorArray[410][0], gColorArray[410][1], gColorArray[410][2]));
}

TEST(FractalOrder, EveryOrderVisitsEachPixelOnce) {
  // The fixed seed makes any random order the same on each run. The generator is shared, so adding
  // a case changes the sequence for those after it.
  std::mt19937 random(7);
  for (int order = 0; order <= 4; ++order) {
    // A wide, an odd square, a tall and a one-pixel area, so that orders working from the middle
    // or from both ends meet unequal sides and odd counts.
    for (const QSize size : {QSize(10, 3), QSize(7, 7), QSize(4, 11), QSize(1, 1)}) {
      SCOPED_TRACE(std::to_string(order) + " " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
      const auto visits = fractalPixelOrder(order, size.width(), size.height(), random);
      std::set<std::pair<int, int>> seen;
      for (const auto& v : visits) seen.insert({v.u, v.v});
      // Equal sizes mean that no pixel is visited twice. Together with the count of width x height
      // below, this shows that none is left out either.
      EXPECT_EQ(visits.size(), seen.size());
      EXPECT_EQ(static_cast<int>(seen.size()), size.width() * size.height());
    }
  }
  // With a width of 1 each visit stands for one row, so the list is the row order itself.
  const auto rows = [&](int height) {
    std::vector<int> r;
    for (const auto& v : fractalPixelOrder(2, 1, height, random)) r.push_back(v.v);
    return r;
  };
  // Even rows come first, taken from both ends toward the middle: 0, 8, 2, 6, 4. The odd rows then
  // run from the middle outward: 5, 3, 7, 1, 9.
  EXPECT_EQ(rows(10), (std::vector<int>{0, 8, 2, 6, 4, 5, 3, 7, 1, 9}));
  EXPECT_EQ(rows(11), (std::vector<int>{0, 10, 2, 8, 4, 6, 5, 7, 3, 9, 1}));
  EXPECT_EQ(rows(2), (std::vector<int>{0, 1}));
  // The spiral starts in the centre, (3, 3) of 7 x 7, and ends in a corner.
  const auto spiral = fractalPixelOrder(3, 7, 7, random);
  EXPECT_EQ(std::make_pair(spiral.front().u, spiral.front().v), std::make_pair(3, 3));
  EXPECT_EQ(std::make_pair(spiral.back().u, spiral.back().v), std::make_pair(0, 6));
}

TEST(FractalZoom, SeriesStoresAFifthAndRedrawsTheLastWindow) {
  MemoryDevice device(QSize(200, 200));
  GRAPHICS g(device);
  FractalOptions first(kFractalOptionCount);
  // Mode 1 draws the starting window and stores a target for the next picture, mode 3 draws that
  // target, and mode 4 repeats the window drawn last.
  first[17] = 1L;
  g.PAINTFRACTAL(0, 0, 200, 200, 0, &first);
  ASSERT_NE(g.R4TOP_, 0.0f);
  // The target is a fifth of the default window: 2.2 / 5 = 0.44 high and 2.0 / 5 = 0.4 wide. One
  // pixel is about 0.01 of the plane, so the tolerance allows for about two.
  EXPECT_NEAR(g.R4TOP_ - g.R4BOTTOM_, 2.2f / 5, 0.02f);
  EXPECT_NEAR(g.R4RIGHT_ - g.R4LEFT_, 2.0f / 5, 0.02f);
  // Copied before the next call, which may store a new target in the same fields. The fields
  // ending in V hold the window actually drawn.
  const float target[4] = {g.R4TOP_, g.R4BOTTOM_, g.R4LEFT_, g.R4RIGHT_};
  FractalOptions deeper(kFractalOptionCount);
  deeper[17] = 3L;
  g.PAINTFRACTAL(0, 0, 200, 200, 0, &deeper);
  const float drawn[4] = {g.R4TOPV_, g.R4BOTTOMV_, g.R4LEFTV_, g.R4RIGHTV_};
  EXPECT_EQ(std::vector<float>(drawn, drawn + 4), std::vector<float>(target, target + 4));
  FractalOptions redraw(kFractalOptionCount);
  redraw[17] = 4L;
  g.PAINTFRACTAL(0, 0, 200, 200, 0, &redraw);
  // Compared exactly, because a redraw must use the stored edges and not work them out again.
  EXPECT_EQ(std::vector<float>({g.R4TOPV_, g.R4BOTTOMV_, g.R4LEFTV_, g.R4RIGHTV_}),
            std::vector<float>(drawn, drawn + 4));
}

TEST(FractalPicture, AreasThinnerThanTwoPixelsDrawNothing) {
  for (const QSize size : {QSize(1, 50), QSize(50, 1), QSize(0, 0)}) {
    SCOPED_TRACE(size.width());
    MemoryDevice device(QSize(60, 60));
    GRAPHICS g(device);
    // Black inside and outside, so any painting would show, and zoom mode 1, so a finished picture
    // would store a target.
    FractalOptions options = blackPicture(1);
    g.PAINTFRACTAL(5, 5, size.width(), size.height(), 0, &options);
    // Image row 54 is device row 59 - 54 = 5, so this is the corner where the area begins.
    EXPECT_EQ(device.image().pixelColor(5, 54), QColor(Qt::white));
    EXPECT_EQ(g.R4TOP_, 0.0f);
  }
}

// A window whose click starts a new picture, as a fractal window's does.
class ClickWindow : public QWidget {
 public:
  // Must be set before the first click, since calling an empty std::function throws.
  std::function<void()> onClick;

 protected:
  void mousePressEvent(QMouseEvent*) override { onClick(); }
};

TEST(FractalWindowDrawing, ClickStartsANewPictureThatReplacesTheRunningOne) {
  ClickWindow widget;
  widget.resize(300, 300);
  WindowDevice device(&widget);
  GRAPHICS g(device);
  FractalOptions slow(kFractalOptionCount);
  slow[4] = 256L;  // many steps, the search on: a drawing worth stopping
  slow[17] = 1L;
  bool firstFinished = false;
  bool secondFinished = false;
  bool drawingAtClick = false;
  // Zoom mode 0 stores no target, so a target found at the end could only come from the first
  // picture. The options and flags are captured by reference and have to outlive both drawings.
  FractalOptions black = blackPicture(0);
  widget.onClick = [&] {
    // Read before the new picture starts, because afterwards the answer would be about that one.
    drawingAtClick = isFractalDrawing(g);
    g.PAINTFRACTAL(0, 0, 300, 300, 0, &black, true, [&] { secondFinished = true; });
  };
  g.PAINTFRACTAL(0, 0, 300, 300, 0, &slow, true, [&] { firstFinished = true; });
  EXPECT_TRUE(isFractalDrawing(g)) << "an interruptible drawing returns at once";
  QCoreApplication::processEvents();  // one slice of the first picture
  const QPointF at(10, 10);
  // Posted and not sent, so the click waits in the event queue and is handled between slices, as a
  // real one is. The queue takes ownership of the event.
  QCoreApplication::postEvent(
      &widget, new QMouseEvent(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  ASSERT_TRUE(runUntil([&] { return secondFinished; }));
  // One more round gives a leftover slice of the first picture the chance to run before the flags
  // are read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(drawingAtClick) << "the click was handled while the first picture was drawn";
  EXPECT_FALSE(firstFinished);
  EXPECT_FALSE(isFractalDrawing(g));
  EXPECT_EQ(g.R4TOP_, 0.0f) << "the stopped picture stored no target";
  const QImage& screen = device.screenImage();
  // Every seventh pixel in both directions is enough to find remains of the first picture, and the
  // assertion stops at the first one.
  for (int y = 0; y < 300; y += 7) {
    for (int x = 0; x < 300; x += 7) {
      ASSERT_EQ(pixelAt(screen, x, y), QColor(Qt::black)) << x << "," << y;
      if (g.PREFRESHMEMDC_) {
        ASSERT_EQ(pixelAt(*g.PREFRESHMEMDC_, x, y), QColor(Qt::black)) << x << "," << y;
      }
    }
  }
}

TEST(FractalWindowDrawing, ClosingDuringADrawingEndsItSafely) {
  // Both orders of closing are tried: the engine goes while its window lives, then the window goes
  // while the engine still draws. The objects are held by pointer so that each can be ended at a
  // chosen moment.
  for (const bool engineFirst : {true, false}) {
    SCOPED_TRACE(engineFirst ? "engine destroyed" : "window destroyed");
    auto widget = std::make_unique<QWidget>();
    widget->resize(300, 300);
    auto device = std::make_unique<WindowDevice>(widget.get());
    auto g = std::make_unique<GRAPHICS>(*device);
    FractalOptions options(kFractalOptionCount);
    options[4] = 256L;
    options[17] = 1L;
    bool finished = false;
    g->PAINTFRACTAL(0, 0, 300, 300, 0, &options, true, [&] { finished = true; });
    // Lets the drawing begin, so that it is closed midway and not before its first slice.
    QCoreApplication::processEvents();
    if (engineFirst) {
      g.reset();
      widget.reset();
    } else {
      widget.reset();
      // The engine outlives its window here and has to notice the loss by itself, so events run
      // until it reports that the drawing has ended.
      ASSERT_TRUE(runUntil([&] { return !isFractalDrawing(*g); }));
      EXPECT_EQ(g->R4TOP_, 0.0f) << "an abandoned picture stores no target";
      g.reset();
    }
    // A slice still queued would run now, while the flag captured by the callback exists. The
    // callback must stay silent, as an abandoned picture is not a finished one.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
  }
}

}  // namespace
}  // namespace vdm::graphics
