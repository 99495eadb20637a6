// The dialogs behind the shell's program options (language, colours, file tools) and its about
// box, and the broadcast of new colours.
#include <QPointer>

#include "app/appglobals.h"
#include "app/dlgeditor.h"
#include "app/dlgfarben.h"
#include "app/dlgfenout.h"
#include "app/dlgsprache.h"
#include "app/dlgurheber.h"
#include "app/winshell.h"
#include "platform/system/shell.h"

namespace vdm::app {

namespace {

// Calls `tell` for every registered window that answers the shell's broadcasts and passes
// `wanted`, first row first. A window closed meanwhile is skipped.
template <class Wanted, class Tell>
void tellChildren(Wanted wanted, Tell tell) {
  std::vector<QPointer<gui::Window>> windows;
  for (const ChildRow& row : gChildList) {
    if (wanted(row)) windows.push_back(row.window);
  }
  for (const QPointer<gui::Window>& window : windows) {
    if (auto* child = dynamic_cast<ShellChild*>(window.data())) tell(*child);
  }
}

}  // namespace

void installShellDialogs() {
  ShellDialogs& hooks = shellDialogs();
  hooks.chooseLanguage = [](WINSHELL& shell) -> std::optional<std::string> {
    DLGSPRACHE dialog(&shell);
    if (dialog.ShowModal() == 0 || dialog.CSPRACHE().empty()) return std::nullopt;
    return dialog.CSPRACHE();
  };
  hooks.colours = [](WINSHELL& shell) {
    DLGFARBEN dialog(&shell);
    dialog.ShowModal();
  };
  hooks.editors = [](WINSHELL& shell) {
    DLGEDITOR dialog(&shell);
    dialog.ShowModal();
  };
  hooks.windowOutput = [](WINSHELL& shell, int mode) {
    DLGFENOUT dialog(&shell, mode);
    dialog.ShowModal();
  };
  hooks.about = [](gui::Window& owner) {
    DLGURHEBER dialog(&owner);
    dialog.ShowModal();
  };
}

void tellColoursChanged() {
  if (gShell != nullptr && gShell->mainWindow() != nullptr) gShell->mainWindow()->FARBENNEU();
  // Fractal windows keep the colours they were drawn with.
  tellChildren([](const ChildRow& row) { return row.kind == kChildDialog || row.kind == kChildViewer; },
               [](ShellChild& child) { child.FARBENNEU(); });
}

std::string homePageAddress() {
  return std::string(kWebSiteAddress) + (gSprache == "ger" ? "home.de.htm" : "home.en.htm");
}

}  // namespace vdm::app
