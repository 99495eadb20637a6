// The shell's registry of open tool, viewer and fractal windows and the table of window factories.
#include <QObject>

#include <algorithm>
#include <map>

#include "app/startpaths.h"
#include "app/winshell.h"
#include "helpers/ini.h"
#include "helpers/tokens.h"
#include "platform/gui/app.h"

namespace vdm::app {

std::vector<ChildRow> gChildList;

namespace {

std::map<std::string, WindowFactory>& factories() {
  static std::map<std::string, WindowFactory> table;
  return table;
}

bool isRegistered(const gui::Window* window) {
  return std::any_of(gChildList.begin(), gChildList.end(),
                     [window](const ChildRow& row) { return row.window.data() == window; });
}

// Closes a registered window as its own close command would.
void closeWindow(gui::Window& window) {
  if (auto* child = dynamic_cast<ShellChild*>(&window)) {
    child->BUTBEENDEN();
  } else {
    window.Destroy();
  }
}

}  // namespace

void registerWindowFactory(const std::string& key, WindowFactory factory) { factories()[key] = std::move(factory); }

void removeWindowFactory(const std::string& key) { factories().erase(key); }

bool hasWindowFactory(const std::string& key) { return factories().count(key) > 0; }

const std::vector<std::string>& reopenableWindowKeys() {
  static const std::vector<std::string> keys = {"DATEIKONF", "BEZSYS",  "KOORDSYS", "ELLIPSOID", "AKTPAR",
                                                "EXTRAPAR",  "SUMMULT", "GPS",      "NTV2"};
  return keys;
}

void WINSHELL::WININIT() { gChildList.clear(); }

void WINSHELL::WINEXIT() { gChildList.clear(); }

void WINSHELL::REGISTERCHILD(gui::Window* window, const std::string& key, long kind, const std::string& fileStem,
                             long printWay) {
  gChildList.push_back({window, key, kind, fileStem, printWay});
  if (window == nullptr) return;
  // A window that ends without leaving the registry leaves it now, so no row outlives its window.
  QObject::connect(window, &gui::Window::ended, this, [this, window] {
    if (isRegistered(window)) REMOVECHILD(window);
  });
}

void WINSHELL::REMOVECHILD(gui::Window* window) {
  const auto row = std::find_if(gChildList.begin(), gChildList.end(),
                                [window](const ChildRow& r) { return r.window.data() == window; });
  if (row != gChildList.end()) gChildList.erase(row);
  // Rows of windows deleted meanwhile have a null pointer and are skipped for the front.
  for (auto it = gChildList.rbegin(); it != gChildList.rend(); ++it) {
    if (it->window != nullptr && !it->window->IsDestroyed()) {
      if (!closing_) bringToTop(*it->window);
      break;
    }
  }
}

bool WINSHELL::WINGET(const std::string& key, gui::Window*& window) const {
  for (const ChildRow& row : gChildList) {
    if (row.key == key && row.window != nullptr) {
      window = row.window.data();
      return true;
    }
  }
  return false;
}

gui::Window* WINSHELL::WINGET(const std::string& key) const {
  gui::Window* window = nullptr;
  return WINGET(key, window) ? window : nullptr;
}

long WINSHELL::WINCOUNT() const { return static_cast<long>(gChildList.size()); }

bool WINSHELL::WININDEX(long n, ChildRow& row) const {
  if (n < 1 || n > WINCOUNT()) return false;
  row = gChildList[static_cast<std::size_t>(n - 1)];
  return true;
}

bool WINSHELL::TOGGLEWINDOW(const std::string& key) {
  if (gui::Window* open = WINGET(key)) {
    closeWindow(*open);
    return true;
  }
  const auto factory = factories().find(key);
  if (factory == factories().end()) return false;
  // A copy: the factory may register further factories while it runs.
  const WindowFactory create = factory->second;
  create(*this);
  return true;
}

void WINSHELL::FENSTEROEFFNEN() {
  const std::string stored = GETINISTRING("Config", "FensOffen", settingsFile());
  const std::vector<std::string>& reopenable = reopenableWindowKeys();
  for (const std::string& key : FASTTOKENWHITEARRAY3(stored, " ", kMaxReopenedWindows)) {
    gui::App::ProcessEvents();
    if (std::find(reopenable.begin(), reopenable.end(), key) != reopenable.end()) TOGGLEWINDOW(key);
  }
  bringToTop(*this);
  if (mainWindow_ != nullptr && mainWindow_->summandOrMultiplierOn()) {
    if (gui::Window* summands = WINGET("SUMMULT")) {
      bringToTop(*summands);
    } else {
      TOGGLEWINDOW("SUMMULT");
    }
  }
  keepMenuFree();
}

void WINSHELL::FENFENSTERSCHLIESSEN() {
  // Each window removes its own row while it closes; a row that stays is dropped here.
  while (!gChildList.empty()) {
    const std::size_t before = gChildList.size();
    ChildRow last = gChildList.back();
    if (last.window != nullptr && !last.window->IsDestroyed()) closeWindow(*last.window);
    if (gChildList.size() == before && !gChildList.empty() && gChildList.back().window == last.window) {
      gChildList.pop_back();
    }
  }
}

}  // namespace vdm::app
