#include "usersystems/toolwindows.h"

#include "app/winshell.h"
#include "mainwindow/koordtrans.h"
#include "usersystems/dlgsummult.h"

namespace vdm::usersystems {

void registerToolWindows() {
  app::registerWindowFactory(DLGSUMMULT::kKey, [](app::WINSHELL& /*shell*/) {
    // A top-level window of its own: the shell passes no owner.
    auto* window = new DLGSUMMULT(nullptr);
    window->Show();
  });
  // A loaded profile or the main window's defaults reach the open window at once.
  static bool linked = false;
  if (linked) return;
  linked = true;
  auto& links = mainwindow::DTAKOORDTRANS::shellLinks();
  links.dialogsTakeOver = [before = links.dialogsTakeOver] {
    if (before) before();
    if (app::gShell == nullptr) return;
    if (auto* summands = dynamic_cast<DLGSUMMULT*>(app::gShell->WINGET(DLGSUMMULT::kKey))) summands->UEBERNEHMEN();
  };
}

}  // namespace vdm::usersystems
