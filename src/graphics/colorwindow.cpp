#include "graphics/colorwindow.h"

#include "graphics/colortable.h"

#include <cmath>

namespace vdm::graphics {

unsigned short gColorCurrent = static_cast<unsigned short>(kBlackRow);

namespace {

constexpr const char* kCurrentLabel = "Current Color";

}  // namespace

std::string colorWindowCaption(long number) {
  return "Color Window - Current color number is " + std::to_string(number);
}

GCOLORWINDOW::GCOLORWINDOW(gui::Window* owner) : GCHILDAPPWINDOW(owner) {
  SetSize({kWidthPx, kHeightPx});
  LNURAKTUELL_ = false;
  SetCaption(colorWindowCaption(gColorCurrent));
}

void GCOLORWINDOW::PAINT(GRAPHICS& g) {
  if (IsIconic()) return;
  g.SETSTRINGFONT(FontFace{32L}, 6.0, 12.0, 2L, 0L, 0.0);
  g.SETSTRINGSHADOW(2.0, 7L, 7.0);
  g.SETLINECOLOR(kBlackRow);
  if (LNURAKTUELL_) {
    paintCurrentField(g);
    LNURAKTUELL_ = false;
    return;
  }

  const long n = static_cast<long>(gColorArray.size());
  const long width = g.GETDEVICEWIDTH();
  const long height = g.GETDEVICEHEIGHT();
  long columns = static_cast<long>(std::sqrt(static_cast<double>(n)));
  long rows = columns;
  if (rows * columns < n) ++rows;
  if (rows * columns < n) ++columns;
  columns = std::max(columns, 1L);
  rows = std::max(rows, 1L);
  const long stepWidth = width / columns;
  const long stepHeight = height / rows;
  const long restWidth = width - stepWidth * columns;
  const long restHeight = height - stepHeight * rows;

  AFELDER_.clear();
  long k = 0;
  long x = 0;
  long y = height - 1;
  long h = stepHeight;
  bool done = false;
  for (long r = 1; r <= rows && !done; ++r) {
    h = r == rows ? y : (r < restHeight ? stepHeight + 1 : stepHeight);
    x = 0;
    for (long j = 1; j <= columns; ++j) {
      if (++k > n) {
        done = true;
        break;
      }
      const long w = j == columns ? width - x - 1 : (j < restWidth ? stepWidth + 1 : stepWidth);
      g.SETFILLCOLOR(k);
      g.PAINTRECTANGLE(double(x), double(y), double(w + 1), double(h + 1), 1, kAlignTopLeft);
      g.PAINTSTRING(double(x + w / 2), double(y - h / 2), std::to_string(k), kAlignCentre);
      AFELDER_.push_back({x, y, w + 1, h + 1});
      x += w;
    }
    if (!done) y -= h;
  }
  // When the colours fill the grid exactly the loop ends behind the last row, at the right edge:
  // the field is then 0 wide and lies below the canvas.
  NAKTX_ = x;
  NAKTY_ = y;
  NAKTBREITE_ = width - x - 1;
  NAKTHOEHE_ = h;
  paintCurrentField(g);
}

void GCOLORWINDOW::paintCurrentField(GRAPHICS& g) {
  g.SETFILLCOLOR(static_cast<long>(gColorCurrent));
  g.PAINTRECTANGLE(double(NAKTX_), double(NAKTY_), double(NAKTBREITE_ + 1), double(NAKTHOEHE_ + 1), 1, kAlignTopLeft);
  if (double(NAKTBREITE_) > g.GETSTRINGWIDTH(kCurrentLabel)) {
    g.PAINTSTRINGSHADOW(double(NAKTX_ + NAKTBREITE_ / 2), double(NAKTY_ - NAKTHOEHE_ / 2), kCurrentLabel, kAlignCentre);
  }
}

long GCOLORWINDOW::cellAt(long x, long y) const {
  for (std::size_t i = 0; i < AFELDER_.size(); ++i) {
    const ColorCell& c = AFELDER_[i];
    if (c.x <= x && x < c.x + c.width && c.y - c.height < y && y <= c.y) return static_cast<long>(i + 1);
  }
  return 0;
}

void GCOLORWINDOW::MOUSEBUTTONUP(const gui::MouseEvent& event) {
  GCHILDAPPWINDOW::MOUSEBUTTONUP(event);
  if (!event.IsLeftButton()) return;
  const long picked = cellAt(event.position.x, event.position.y);
  if (picked == 0 || picked == gColorCurrent) return;
  gColorCurrent = static_cast<unsigned short>(picked);
  SetCaption(colorWindowCaption(picked));
  LNURAKTUELL_ = true;
  PAINTNEW();
  COLORCHANGED(picked);
}

void GCOLORWINDOW::DESTROY() {
  AFELDER_.clear();
  GCHILDAPPWINDOW::DESTROY();
}

}  // namespace vdm::graphics
