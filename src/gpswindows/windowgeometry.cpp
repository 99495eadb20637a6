#include "gpswindows/windowgeometry.h"

#include "app/winshell.h"
#include "helpers/geometrytext.h"
#include "helpers/ini.h"
#include "helpers/numbers.h"
#include "helpers/placement.h"
#include "helpers/sysquery.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/placement_qt.h"

namespace vdm::gpswindows {

namespace {

constexpr const char* kGeometryKey = "Ansicht";
// The shell's text that names a settings file it could not write.
constexpr int kShellTextSettingsNotSaved = 20;

}  // namespace

void loadGeometry(gui::Window& window, const std::string& section) {
  const std::string stored =
      app::gShell != nullptr ? GETINISTRING(section, kGeometryKey, app::gShell->settingsFile()) : std::string();
  if (stored.empty()) {
    FENAUFFENPOSITIONIEREN(window, kDefaultPlacePx, kDefaultPlacePx, kDefaultSizePx, kDefaultSizePx);
    return;
  }
  FENAUFFENPOSITIONIEREN(window, geometryValue(stored, 0), geometryValue(stored, 1), geometryValue(stored, 2),
                         geometryValue(stored, 3));
}

void saveGeometry(const gui::Window& window, const std::string& section) {
  if (window.IsIconic() || app::gShell == nullptr) return;
  const gui::Point origin = window.Origin();
  const gui::Dimension size = window.Size();
  const std::string file = app::gShell->settingsFile();
  if (!WRITEINISTRING(section, kGeometryKey, geometryText({origin.x, origin.y, size.width, size.height}), file)) {
    gui::ErrorBox(nullptr, app::gShell->texts()[kShellTextSettingsNotSaved] + "\n" + file, gProgTitel);
  }
}

}  // namespace vdm::gpswindows
