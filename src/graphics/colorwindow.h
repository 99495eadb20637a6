// The colour-table window: every row of the kit's colour table as a numbered cell of a grid, and
// a field showing the current colour, which a left click on a cell changes. Owns the cell list of
// the last paint and the kit-wide current colour number; knows nothing of who reacts to a choice.
#pragma once

#include "graphics/windowbases.h"

#include <string>
#include <vector>

namespace vdm::graphics {

// The current colour (a row of gColorArray), shared by every colour-table window.
extern unsigned short gColorCurrent;

// A painted cell in device pixels (y upward): top-left corner and size.
struct ColorCell {
  long x = 0;
  long y = 0;
  long width = 0;
  long height = 0;
};

// "Color Window - Current color number is " and the number.
std::string colorWindowCaption(long number);

class GCOLORWINDOW : public GCHILDAPPWINDOW {
 public:
  static constexpr int kWidthPx = 512;
  static constexpr int kHeightPx = 383;

  explicit GCOLORWINDOW(gui::Window* owner = nullptr);

  // Paints the grid and the current-colour field, or only the field after a pick.
  void PAINT(GRAPHICS& graphics) override;
  void MOUSEBUTTONUP(const gui::MouseEvent& event) override;
  // Told the new number after the caption and the field show it; the kit's own does nothing.
  virtual long COLORCHANGED(long number) { return number; }
  void DESTROY() override;

  const std::vector<ColorCell>& cells() const { return AFELDER_; }
  // The current-colour field: left, top, step width and step height.
  ColorCell currentField() const { return {NAKTX_, NAKTY_, NAKTBREITE_, NAKTHOEHE_}; }
  // The number of the cell under a canvas point, 0 for none; a point on a shared outline
  // belongs to the lower number.
  long cellAt(long x, long y) const;

 private:
  void paintCurrentField(GRAPHICS& graphics);

  bool LNURAKTUELL_ = false;
  std::vector<ColorCell> AFELDER_;
  long NAKTBREITE_ = 0;
  long NAKTHOEHE_ = 0;
  long NAKTX_ = 0;
  long NAKTY_ = 0;
};

}  // namespace vdm::graphics
