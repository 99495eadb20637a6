// The main window's way of telling an error: the program's message box, once it exists.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "controls/dlgmsg.h"

namespace vdm::mainwindow {

inline void showError(const std::string& text, std::optional<std::string> sound = std::nullopt) {
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(text, std::move(sound));
}

}  // namespace vdm::mainwindow
