// The chart legend: a box of line samples and texts, framed or filled on request, placed by an
// alignment code and scaled with the device. Reads no chart options.
#include "graphics/charts/charts.h"

#include "graphics/charts/chartparts.h"

#include <algorithm>

namespace vdm::graphics {

namespace {

constexpr long kLegendFontFace = 32;  // pitch-and-family number of a proportional sans-serif face
constexpr long kLegendSizeMode = 4;   // font sizes relative to a 560-unit device
constexpr double kRowShare = 0.75;    // row height per text height
constexpr double kSampleSteps = 8.0;  // sample length in half steps
constexpr double kRowSteps = 3.0;     // distance between row centre lines in half steps

struct LegendSettings {
  long thickness = 5;
  QSize font{6, 9};
  long frameWidth = 1;
  KitColor frameColor = 0L;
  bool frameShown = false;
  KitColor backgroundColor = 0L;
  bool backgroundShown = false;
};

LegendSettings checkLegendOptions(const GRAPHICS& g, ChartOptions& options) {
  chartparts::Checker c(g, options, kLegendOptionCount);
  LegendSettings s;
  s.thickness = c.whole(kLegendThickness, 1, 10, 5);
  s.font = c.size(kLegendFont, QSize(6, 9));
  s.frameWidth = c.whole(kLegendFrameWidth, 0, 50, 1);
  s.frameColor = c.color(kLegendFrameColor, g.NLINECOLOR_);
  s.frameShown = c.whole(kLegendFrameShown, 0, 1, 0) == 1;
  s.backgroundColor = c.color(kLegendBackgroundColor, g.NFILLCOLOR_);
  s.backgroundShown = c.whole(kLegendBackgroundShown, 0, 1, 0) == 1;
  return s;
}

}  // namespace

GRAPHICS& PAINTCHARTLEGEND(GRAPHICS& g, double x, double y, ChartOptions* options, const std::vector<LegendItem>& items,
                           long align) {
  ChartOptions fresh;
  const LegendSettings s = checkLegendOptions(g, options ? *options : fresh);

  const std::uint32_t keptText = g.NTEXTCOLOR_;
  const std::uint32_t keptLine = g.NLINECOLOR_;
  const std::uint32_t keptFill = g.NFILLCOLOR_;
  const long keptWidth = g.NLINEWIDTH_;
  const long keptPattern = g.NLINEPATTERN_;
  const std::optional<QFont> keptFont = g.PFONT_;

  g.SETSTRINGFONT(FontFace{kLegendFontFace}, static_cast<double>(s.font.width()), static_cast<double>(s.font.height()),
                  0L, kLegendSizeMode, 0.0);
  double textWidth = 0.0;
  for (const LegendItem& item : items) textWidth = std::max(textWidth, g.GETSTRINGWIDTH(item.text));
  const double row = kRowShare * g.GETSTRINGHEIGHT("A");
  const double half = row / 2.0;
  const double n = static_cast<double>(items.size());
  const double margin = s.frameShown ? 2.0 * half : 0.0;
  const double boxWidth = (kSampleSteps + 1.0) * half + margin + textWidth;
  const double boxHeight = margin + (n - 1.0) * half + n * row;

  double bx = x;
  double by = y;
  if (align > 0) g.GETORIGINPOINT(bx, by, boxWidth, boxHeight, align);
  const double cx = s.frameShown ? bx + half : bx;
  const double cy = s.frameShown ? by + half : by;

  if (s.frameShown || s.backgroundShown) {
    long fill = 0;
    if (s.frameShown) {
      g.SETLINEWIDTH(static_cast<double>(s.frameWidth)).SETLINECOLOR(s.frameColor);
    }
    if (s.backgroundShown) {
      if (!s.frameShown) g.SETLINECOLOR(s.backgroundColor);
      g.SETFILLCOLOR(s.backgroundColor);
      fill = 1;
    }
    g.PAINTRECTANGLE(bx, by, boxWidth, boxHeight, fill);
    g.NLINEWIDTH_ = keptWidth;
    g.NLINECOLOR_ = keptLine;
  }

  g.SETLINEWIDTH(std::max(static_cast<double>(s.thickness) / 10.0 * row * g.FFACTORY_, 1.0));
  g.SETSTRINGCOLOR(QColor(0, 0, 0));
  double rowY = cy + half;
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    g.SETLINECOLOR(item->color);
    if (item->pattern) g.SETLINEPATTERN(*item->pattern);
    g.PAINTLINE(cx, rowY, cx + kSampleSteps * half, rowY);
    g.PAINTSTRING(cx + kSampleSteps * half + half, rowY, item->text, kAlignLeftMiddle);
    rowY += kRowSteps * half;
  }

  g.NLINEWIDTH_ = keptWidth;
  g.NTEXTCOLOR_ = keptText;
  g.NLINECOLOR_ = keptLine;
  g.NFILLCOLOR_ = keptFill;
  g.NLINEPATTERN_ = keptPattern;
  // The caller's font object comes back; the font settings stay the legend's.
  g.PFONT_ = keptFont;
  return g;
}

}  // namespace vdm::graphics
