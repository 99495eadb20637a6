#include "app/dialogtexts.h"

#include <vector>

#include "app/winshell.h"
#include "controls/descriptions.h"
#include "platform/gui/controls.h"
#include "platform/gui/help.h"

namespace vdm::app {

NumberedTexts refreshDialogTexts(gui::Window& dialog, std::string_view className) {
  std::vector<gui::Control*> children;
  const std::vector<ControlText> rows = GETSPRACHFILECONTROL(className, dialog, children);
  NumberedTexts texts = GETSPRACHFILETEXT(className);
  dialog.SetCaption(texts[1]);
  applyControlTexts(rows, children);
  // The descriptions reach the status bar when the pointer enters a control (Tab does it anyway).
  controls::watchDescriptions(dialog);
  return texts;
}

void showShellHelp(const std::string& keyword) {
  if (gShell != nullptr) gShell->showHelp(keyword);
}

}  // namespace vdm::app
