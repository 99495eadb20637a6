// The desktop services of the GUI layer: the GUI thread as the place where failures of started
// programs are told, the beep, the standard buttons' captions, and the clipboard. Knows nothing of
// windows.
#pragma once

#include <string>
#include <vector>

#include "platform/system/shell.h"

namespace vdm::gui {

// Installs the desktop's own opener (the built-in one of vdm::shellOpener), the GUI thread as the
// place where failures of started programs are told, the Qt beep as the tone of the sound output
// and the desktop theme's button captions; App does it when it starts. Safe to call again.
void installDesktopServices();

// The caption the desktop's theme puts on a standard button (kButtonOk ... kButtonHelp), with
// its "&" mnemonic where the theme gives one; "" for another number.
std::string qtStandardButtonCaption(int button);

// Plain text on the desktop's clipboard.
class Clipboard {
 public:
  std::string GetText() const;  // "" when the clipboard holds no text
  bool HasText() const;
  void SetText(const std::string& text);
  void Clear();
};

}  // namespace vdm::gui
