/*
 * Connects the parameter windows with the shell, which creates them by key, and with the main
 * window, which refreshes them through its shellLinks callbacks. The callbacks look a window up
 * when they run, so windows opened or closed later need no further registration. Most find it in
 * the shell under the key its factory was registered with; the extra-parameter window is reached
 * through gExtraParFenster.
 */
#include "usersystems/toolwindows.h"

#include "app/winshell.h"
#include "mainwindow/koordtrans.h"
#include "usersystems/dlgaktpar.h"
#include "usersystems/dlgbezugsys.h"
#include "usersystems/dlgellipsoid.h"
#include "usersystems/dlgextrapar.h"
#include "usersystems/dlgkoordsys.h"
#include "usersystems/dlgntv2.h"
#include "usersystems/dlgsummult.h"

namespace vdm::usersystems {

void registerToolWindows() {
  app::registerWindowFactory(DLGSUMMULT::kKey, [](app::WINSHELL& /*shell*/) {
    // A top-level window of its own: the shell passes no owner.
    auto* window = new DLGSUMMULT(nullptr);
    window->Show();
  });
  app::registerWindowFactory(DLGKOORDSYS::kKey, [](app::WINSHELL& /*shell*/) {
    auto* window = new DLGKOORDSYS(nullptr);
    window->Show();
  });
  app::registerWindowFactory(DLGELLIPSOID::kKey, [](app::WINSHELL& /*shell*/) {
    auto* window = new DLGELLIPSOID(nullptr);
    window->Show();
  });
  app::registerWindowFactory(DLGBEZUGSYS::kKey, [](app::WINSHELL& /*shell*/) {
    auto* window = new DLGBEZUGSYS(nullptr);
    window->Show();
  });
  app::registerWindowFactory(DLGNTV2::kKey, [](app::WINSHELL& /*shell*/) {
    auto* window = new DLGNTV2(nullptr);
    window->Show();
  });
  app::registerWindowFactory(DLGAKTPAR::kKey, [](app::WINSHELL& /*shell*/) {
    auto* window = new DLGAKTPAR(nullptr);
    window->Show();
  });
  app::registerWindowFactory(DLGEXTRAPAR::kKey, [](app::WINSHELL& /*shell*/) {
    auto* window = new DLGEXTRAPAR(nullptr);
    window->Show();
  });
  // A loaded profile or the main window's defaults reach the open window at once.
  static bool linked = false;
  // The factories are registered on every call, the links only on the first. A second pass would
  // wrap each chained callback around itself and run its refreshes twice.
  if (linked) return;
  linked = true;
  auto& links = mainwindow::DTAKOORDTRANS::shellLinks();
  // `before` copies the earlier callback before the assignment replaces it, so that callback still
  // runs, and runs first.
  links.dialogsTakeOver = [before = links.dialogsTakeOver] {
    if (before) before();
    if (app::gShell == nullptr) return;
    // A null from the lookup or the cast means the window is not open under this key, and it is
    // passed over.
    if (auto* summands = dynamic_cast<DLGSUMMULT*>(app::gShell->WINGET(DLGSUMMULT::kKey))) summands->UEBERNEHMEN();
    if (auto* systems = dynamic_cast<DLGKOORDSYS*>(app::gShell->WINGET(DLGKOORDSYS::kKey))) systems->UEBERNEHMEN();
    if (auto* ellipsoids = dynamic_cast<DLGELLIPSOID*>(app::gShell->WINGET(DLGELLIPSOID::kKey)))
      ellipsoids->UEBERNEHMEN();
    if (auto* datum = dynamic_cast<DLGBEZUGSYS*>(app::gShell->WINGET(DLGBEZUGSYS::kKey))) datum->UEBERNEHMEN();
    if (auto* grids = dynamic_cast<DLGNTV2*>(app::gShell->WINGET(DLGNTV2::kKey))) grids->UEBERNEHMEN();
  };
  // The report windows follow every change of the selection and every transformed point.
  links.refreshCurrentParameters = [before = links.refreshCurrentParameters] {
    if (before) before();
    if (app::gShell == nullptr) return;
    if (auto* parameters = dynamic_cast<DLGAKTPAR*>(app::gShell->WINGET(DLGAKTPAR::kKey))) parameters->AKTUALISIEREN();
  };
  // This link and the next replace earlier callbacks instead of chaining them. Both read the
  // global pointer at each call, so they follow the window as it opens and closes.
  links.extraParametersOpen = [] { return gExtraParFenster != nullptr; };
  links.refreshExtraParameters = [](bool recalculate) {
    if (gExtraParFenster != nullptr) gExtraParFenster->AKTUALISIEREN(recalculate);
  };
  // An automatic grid assignment shows in the open NTv2 window.
  links.ntv2TakeOver = [before = links.ntv2TakeOver] {
    if (before) before();
    if (app::gShell == nullptr) return;
    // Only the grid window is refreshed here; dialogsTakeOver reaches it too, together with the
    // other editing windows.
    if (auto* grids = dynamic_cast<DLGNTV2*>(app::gShell->WINGET(DLGNTV2::kKey))) grids->UEBERNEHMEN();
  };
}

}  // namespace vdm::usersystems
