/*
 * Turns whole numbers into five-character fields and back. The writer clamps and pads so that
 * field n starts at character 5 * n, the offset at which the reader looks.
 */
#include "helpers/geometrytext.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "helpers/numbers.h"

namespace vdm {

std::string geometryField(int value) {
    // A value beyond the field would push the fields after it out of their places.
    value = std::clamp(value, kGeometryFieldMin, kGeometryFieldMax);
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, std::abs(static_cast<long long>(value)));
    std::string text = ec == std::errc() ? std::string(digits, end) : std::string("0");
    // The sign takes one place, so -7 is padded to "0007" before the minus goes in front.
    const std::size_t width = value < 0 ? kGeometryFieldChars - 1 : kGeometryFieldChars;
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

std::string geometryText(std::initializer_list<int> values) {
    std::string text;
    for (const int value : values) text += geometryField(value);
    return text;
}

int geometryValue(std::string_view text, int index) {
    const std::size_t from = static_cast<std::size_t>(index) * kGeometryFieldChars;
    // A last field cut short is read from the characters it has.
    return from < text.size() ? static_cast<int>(textValue(text.substr(from, kGeometryFieldChars))) : 0;
}

}  // namespace vdm
