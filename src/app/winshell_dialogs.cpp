// The shell's commands for the program options (language, colours, file tools), the about box
// and the opening of web addresses.
#include <QPointer>

#include "app/appglobals.h"
#include "app/dlgeditor.h"
#include "app/dlgfarben.h"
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

void WINSHELL::PROSPRACHE() {
  std::string chosen;
  {
    DLGSPRACHE dialog(this);
    if (dialog.ShowModal() == 0) return;
    chosen = dialog.CSPRACHE();
  }
  if (chosen.empty() || chosen == gSprache) return;
  gSprache = chosen;
  SPRACHE();
  if (mainWindow_ == nullptr) return;
  mainWindow_->SPRACHE();
  tellChildren([](const ChildRow&) { return true; }, [](ShellChild& child) { child.SPRACHE(); });
}

void WINSHELL::PROFARBENEINSTELLEN() {
  DLGFARBEN dialog(this);
  dialog.ShowModal();
}

void tellColoursChanged() {
  if (gShell != nullptr && gShell->mainWindow() != nullptr) gShell->mainWindow()->FARBENNEU();
  // Fractal windows keep the colours they were drawn with.
  tellChildren([](const ChildRow& row) { return row.kind == kChildDialog || row.kind == kChildViewer; },
               [](ShellChild& child) { child.FARBENNEU(); });
}

void WINSHELL::PROEDITOREINSTELLEN() {
  DLGEDITOR dialog(this);
  dialog.ShowModal();
}

WINSHELL& WINSHELL::HILURHEBERHINWEIS(gui::Window* owner) {
  DLGURHEBER dialog(owner != nullptr ? owner : this);
  dialog.ShowModal();
  return *this;
}

WINSHELL& WINSHELL::OPENURL(const std::string& address) {
  openWebAddress(address.empty() ? homePageAddress() : address);
  return *this;
}

std::string homePageAddress() { return std::string(kSiteAddress) + (gSprache == "ger" ? "home.de.htm" : "home.en.htm"); }

}  // namespace vdm::app
