// The value array that chooses a fractal picture: 22 entries, each empty, a whole number, a real
// or anything else (text). Shared by the engine's PAINTFRACTAL and the fractal draw object;
// knows nothing of drawing.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace vdm::graphics {

using FractalValue = std::variant<std::monostate, long, double, std::string>;
using FractalOptions = std::vector<FractalValue>;

constexpr std::size_t kFractalOptionCount = 22;

}  // namespace vdm::graphics
