// The desktop services of the GUI layer: the Qt opener of web addresses, files and programs, the
// beep, the standard buttons' captions, and the clipboard. Owns the opener it installs; knows
// nothing of windows.
#pragma once

#include <string>
#include <vector>

#include "platform/system/shell.h"

namespace vdm::gui {

// Opens addresses and files with the desktop's opener, xdg-open, whose failure is reported later
// through vdm::reportOpenFailure on the GUI thread; starts programs with QProcess::startDetached
// (an argument list, never a shell).
class QtShellOpener : public vdm::ShellOpener {
 public:
  bool openUrl(const std::string& address, std::string* error) override;
  bool openFile(const std::string& path, std::string* error) override;
  bool startProgram(const std::string& program, const std::vector<std::string>& arguments, std::string* error) override;
};

// Installs the Qt opener, the Qt beep as the tone of the sound output and the desktop theme's
// button captions; App does it when it starts. Safe to call again.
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
