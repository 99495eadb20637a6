// What the shell's small settings dialogs share: their texts refreshed from the language file and
// their help button. Owns nothing; knows the shell only for its help display.
#pragma once

#include <string>
#include <string_view>

#include "helpers/language.h"
#include "platform/gui/window.h"

namespace vdm::app {

// Gives every control of `dialog` the caption and description the language file holds for it
// (controls without texts keep their own) and returns the dialog's numbered texts; the dialog's
// caption becomes text 1. The pointer entering a control puts its description into the status bar.
NumberedTexts refreshDialogTexts(gui::Window& dialog, std::string_view className);

// Opens the shell's help on `keyword`; nothing happens without a shell.
void showShellHelp(const std::string& keyword);

}  // namespace vdm::app
