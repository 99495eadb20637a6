// The folder of the shapefiles the drawing and reading tests take as their sources.
#pragma once

#include <string>

namespace vdm::graphics::drawtest {

inline const std::string kShapes = std::string(VELDOMAR_FIXTURES_DIR) + "/graphics/shapes/";

}  // namespace vdm::graphics::drawtest
