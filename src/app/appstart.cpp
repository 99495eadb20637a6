#include "app/appstart.h"

#include <QPointer>

#include <string>

#include "app/startpaths.h"
#include "controls/keyforwarding.h"
#include "graphics/graphics.h"
#include "helpers/sysquery.h"
#include "platform/gui/dialogs.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::app {

namespace {

// Set when the user closed the shell while it greeted: the program then ends normally.
bool gClosedDuringGreeting = false;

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
  gClosedDuringGreeting = false;
  // The window bases choose their branches by the runtime generation, known from here on.
  graphics::INITFUNCTION();
  if (!GETPFADE()) return nullptr;
  // Numbers are formatted with "." by the helpers whatever the locale, and the GUI layer keeps
  // the numeric locale at "C"; dates are shown day.month.year by the windows that show them.
  if (!initGeodeticLibrary()) return nullptr;
  // Enter, the editing keys and clicks in the edits reach their windows only through this.
  controls::installControlForwarding();
  auto* shell = new WINSHELL(nullptr);
  const QPointer<WINSHELL> alive(shell);
  shell->SHOW();
  // The shell can be closed while it greets; nothing may then be attached to it.
  if (alive == nullptr || alive->IsDestroyed()) {
    gClosedDuringGreeting = true;
    return nullptr;
  }
  if (const MainWindowFactory& create = mainWindowFactory()) shell->ATTACHMAINWINDOW(create(*shell));
  shell->FENSTEROEFFNEN();
  return shell;
}

int APP::START() {
  WINSHELL* shell = STARTWINDOWS();
  if (shell == nullptr) {
    ProcessEvents();
    const int exitCode = gClosedDuringGreeting ? 0 : 1;
    Quit(exitCode);
    return exitCode;
  }
  return Exec(shell);
}

}  // namespace vdm::app
