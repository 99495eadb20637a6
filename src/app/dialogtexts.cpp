#include "app/dialogtexts.h"

#include <vector>

#include "app/winshell.h"
#include "platform/gui/controls.h"
#include "platform/gui/help.h"

namespace vdm::app {

NumberedTexts refreshDialogTexts(gui::Window& dialog, std::string_view className) {
  std::vector<gui::Control*> children;
  const std::vector<ControlText> rows = GETSPRACHFILECONTROL(className, dialog, children);
  NumberedTexts texts = GETSPRACHFILETEXT(className);
  dialog.SetCaption(texts[1]);
  applyControlTexts(rows, children);
  return texts;
}

void showShellHelp(const std::string& keyword) {
  if (gShell != nullptr && gShell->helpDisplay() != nullptr) gShell->helpDisplay()->Show(keyword);
}

}  // namespace vdm::app
