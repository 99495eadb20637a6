// Dialog units and the fonts of layouts: font names of the layouts mapped to installed fonts,
// point sizes at 96 dots per inch, and the base units that turn dialog units into pixels
// (x: average character width / 4, y: character height / 8). Knows no window class.
#pragma once

#include <QFont>
#include <QRect>
#include <string>
#include <string_view>

namespace vdm::gui {

// "Arial", "MS Shell Dlg", "MS Sans Serif", "Microsoft Sans Serif" -> "Liberation Sans",
// "Times New Roman" -> "Liberation Serif", "Courier New" -> "Liberation Mono" (case-insensitive);
// any other family is kept.
std::string mapFontFamily(std::string_view family);

// A font of the mapped family whose height is the point size at 96 dots per inch, rounded,
// so that layouts come out the same on every screen.
QFont makeFont(std::string_view family, int points, bool bold = false, bool italic = false);

struct DialogBaseUnits {
  int x = 0;  // average width of the letters A..Z a..z, rounded
  int y = 0;  // character height of the font
  friend bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

DialogBaseUnits baseUnitsOf(const QFont& font);

// Round(value * numerator / denominator), halves away from zero.
int mulDivRound(int value, int numerator, int denominator);

int dialogUnitsToPixelsX(int units, const DialogBaseUnits& base);
int dialogUnitsToPixelsY(int units, const DialogBaseUnits& base);
// A rectangle of a layout (x, y from the top-left corner, width, height), each value converted
// on its own, as dialogs are built.
QRect dialogRectToPixels(int x, int y, int width, int height, const DialogBaseUnits& base);

}  // namespace vdm::gui
