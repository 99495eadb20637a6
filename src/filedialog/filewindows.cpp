// The file-run dialog's place in the program's start-up: its factory in the shell's table and the
// main window's hooks that raise it, show it new file names and pass a loaded profile on.
#include "app/winshell.h"
#include "filedialog/dlgdatei.h"
#include "mainwindow/koordtrans.h"

namespace vdm::filedialog {

namespace {

DLGDATEI* openDialog() {
  return app::gShell != nullptr ? dynamic_cast<DLGDATEI*>(app::gShell->WINGET(DLGDATEI::kKey)) : nullptr;
}

}  // namespace

void registerFileDialog() {
  app::registerWindowFactory(DLGDATEI::kKey, [](app::WINSHELL& /*shell*/) {
    // A top-level window of its own: the shell passes no owner.
    auto* window = new DLGDATEI(nullptr);
    window->Show();
  });
  static bool linked = false;
  if (linked) return;
  linked = true;
  auto& links = mainwindow::DTAKOORDTRANS::shellLinks();
  links.openFileDialog = [] {
    if (DLGDATEI* open = openDialog()) {
      app::bringToTop(*open);
      return;
    }
    auto* window = new DLGDATEI(nullptr);
    window->Show();
  };
  links.fileDialogTakeOver = [] {
    if (DLGDATEI* open = openDialog()) open->UEBERNEHMDATEIEN();
  };
  links.dialogsTakeOver = [before = links.dialogsTakeOver] {
    if (before) before();
    if (DLGDATEI* open = openDialog()) open->UEBERNEHMEN();
  };
}

}  // namespace vdm::filedialog
