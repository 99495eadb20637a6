// Position and size of the GPS windows in the user's settings file: key "Ansicht" of the window's
// own section, four five-digit fields x, y, width and height. Knows nothing of the windows' contents.
#pragma once

#include <string>

namespace vdm::gui {
class Window;
}

namespace vdm::gpswindows {

inline constexpr int kDefaultPlacePx = 50;
inline constexpr int kDefaultSizePx = 500;

// Places the window from the section's value, or at 50/50 with 500 x 500 when there is none;
// the placing clips it to its area.
void loadGeometry(gui::Window& window, const std::string& section);
// Stores the window's place and size unless it is minimised; an unwritable file is reported.
void saveGeometry(const gui::Window& window, const std::string& section);

}  // namespace vdm::gpswindows
