// The kit's global colour table: numbered {red, green, blue} rows shared by every engine.
// Owns gColorArray and the functions that fill and extend it; knows nothing of devices or painting.
#pragma once

#include <array>
#include <vector>

namespace vdm::graphics {

using ColorRow = std::array<long, 3>;  // red, green, blue, each 0..255

constexpr long kDefaultColorRows = 411;
constexpr long kBlackRow = 16;

// Row n of the table is gColorArray[n - 1]; empty until the first engine fills it.
extern std::vector<ColorRow> gColorArray;

// Sets the table to its 411 default rows, overwriting what was there.
void SETCOLORARRAY();

// Appends {red, green, blue} unchecked and returns the new row's number.
long SETCOLORCODE(long red, long green, long blue);

// The row for a colour number; numbers outside 1..size mean black (row 16).
ColorRow colorRow(long number);

}  // namespace vdm::graphics
