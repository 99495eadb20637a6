// A window's place and size as the settings files keep them under "Ansicht": fields of five
// characters (x, y, then width and height where kept), each a whole number zero-padded on the
// left, a minus sign taking the first place. Pure text; knows nothing of windows or files.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vdm {

inline constexpr int kGeometryFieldChars = 5;
inline constexpr int kGeometryFieldMin = -9999;
inline constexpr int kGeometryFieldMax = 99999;

// One field: 50 gives "00050", -50 gives "-0050"; a value beyond the field's range is taken as the
// nearest end of it.
std::string geometryField(int value);
// The fields one after another, in the order given.
std::string geometryText(std::initializer_list<int> values);
// The number in field `index` (0 for the first); 0 when the text ends before it.
int geometryValue(std::string_view text, int index);

}  // namespace vdm
