#include "gpswindows/windowgeometry.h"

#include <charconv>
#include <cstdlib>

#include "app/winshell.h"
#include "helpers/ini.h"
#include "helpers/numbers.h"
#include "helpers/placement.h"
#include "helpers/sysquery.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/placement_qt.h"

namespace vdm::gpswindows {

namespace {

constexpr const char* kGeometryKey = "Ansicht";
constexpr int kFieldWidth = 5;
// The shell's text that names a settings file it could not write.
constexpr int kShellTextSettingsNotSaved = 20;

std::string field(int value) {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, std::abs(value));
  std::string text = ec == std::errc() ? std::string(digits, end) : std::string("0");
  const std::size_t width = value < 0 ? kFieldWidth - 1 : kFieldWidth;
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return value < 0 ? "-" + text : text;
}

int fieldValue(const std::string& text, int index) {
  const std::size_t from = static_cast<std::size_t>(index) * kFieldWidth;
  return from < text.size() ? static_cast<int>(readNumber(text.substr(from, kFieldWidth))) : 0;
}

}  // namespace

std::string geometryText(int x, int y, int width, int height) {
  return field(x) + field(y) + field(width) + field(height);
}

void loadGeometry(gui::Window& window, const std::string& section) {
  const std::string stored =
      app::gShell != nullptr ? GETINISTRING(section, kGeometryKey, app::gShell->settingsFile()) : std::string();
  if (stored.empty()) {
    FENAUFFENPOSITIONIEREN(window, kDefaultPlacePx, kDefaultPlacePx, kDefaultSizePx, kDefaultSizePx);
    return;
  }
  FENAUFFENPOSITIONIEREN(window, fieldValue(stored, 0), fieldValue(stored, 1), fieldValue(stored, 2),
                         fieldValue(stored, 3));
}

void saveGeometry(const gui::Window& window, const std::string& section) {
  if (window.IsIconic() || app::gShell == nullptr) return;
  const gui::Point origin = window.Origin();
  const gui::Dimension size = window.Size();
  const std::string file = app::gShell->settingsFile();
  if (!WRITEINISTRING(section, kGeometryKey, geometryText(origin.x, origin.y, size.width, size.height), file)) {
    gui::ErrorBox(nullptr, app::gShell->texts()[kShellTextSettingsNotSaved] + "\n" + file, gProgTitel);
  }
}

}  // namespace vdm::gpswindows
