#include "app/appstart.h"

#include <string>

#include "app/startpaths.h"
#include "helpers/ini.h"
#include "helpers/sysquery.h"
#include "platform/gui/dialogs.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::app {

namespace {

MainWindowFactory& mainWindowFactory() {
  static MainWindowFactory factory;
  return factory;
}

// The geodetic library reads its tables from the program data; a refusal ends the start with
// the library's own text.
bool initGeodeticLibrary() {
  setDataFolder(gPfadProgData + "zelkor");
  if (!setdllinit()) {
    std::string text;
    geterrorcode(text);
    gui::ErrorBox(nullptr, text, gProgTitel);
    return false;
  }
  setmultithreading(0);
  setstaticuse(1);
  setstringallocate(1);
  return true;
}

}  // namespace

void setMainWindowFactory(MainWindowFactory factory) { mainWindowFactory() = std::move(factory); }

WINSHELL* STARTWINDOWS() {
  if (!GETPFADE()) return nullptr;
  // Numbers are formatted with "." by the helpers whatever the locale, and the GUI layer keeps
  // the numeric locale at "C"; dates are shown day.month.year by the windows that show them.
  if (!initGeodeticLibrary()) return nullptr;
  // The shell, the main window and the windows of the last run read the settings file once.
  IniGroup startLoad(gPfadUser + kIniFileName);
  auto* shell = new WINSHELL(nullptr);
  shell->SHOW();
  shell->reportSettingsNotices(settingsNotices());
  if (const MainWindowFactory& create = mainWindowFactory()) shell->ATTACHMAINWINDOW(create(*shell));
  shell->FENSTEROEFFNEN();
  startLoad.finish();  // the start writes nothing; should a window have written, it is kept
  return shell;
}

int APP::START() {
  WINSHELL* shell = STARTWINDOWS();
  if (shell == nullptr) {
    ProcessEvents();
    Quit(1);
    return 1;
  }
  return Exec(shell);
}

}  // namespace vdm::app
