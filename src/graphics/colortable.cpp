#include "graphics/colortable.h"

#include <cstddef>
#include <iterator>

namespace vdm::graphics {

std::vector<ColorRow> gColorArray;

namespace {
constexpr ColorRow kDefaultRows[] = {
#include "graphics/colortable_data.inc"
};
static_assert(std::size(kDefaultRows) == kDefaultColorRows);
constexpr ColorRow kBlack{0, 0, 0};
}  // namespace

void SETCOLORARRAY() { gColorArray.assign(std::begin(kDefaultRows), std::end(kDefaultRows)); }

long SETCOLORCODE(long red, long green, long blue) {
  gColorArray.push_back({red, green, blue});
  return static_cast<long>(gColorArray.size());
}

ColorRow colorRow(long number) {
  if (number < 1 || number > static_cast<long>(gColorArray.size())) {
    number = kBlackRow;
  }
  if (number > static_cast<long>(gColorArray.size())) {
    return kBlack;  // table not filled yet
  }
  return gColorArray[static_cast<size_t>(number - 1)];
}

}  // namespace vdm::graphics
