// Keys and mouse releases of edits and text controls passed on to the owner window, for owners
// that want them: editing keys of single-line edits (TASTEKEYBOARD), a left release over a
// control (TASTEGEDRMOUSE) and the release of Tab (STATUSDESC; the control's description goes to the
// status bar directly in windows without it). Installed once for every control;
// knows the owners only through the interfaces below.
#pragma once

#include <string>

#include "controls/descriptions.h"  // StatusDescOwner: the owners Tab describes a control to
#include "platform/gui/controls.h"

namespace vdm::controls {

// An owner that handles editing keys of its single-line edits. `ctrl` tells whether Ctrl was held
// with this very key.
class TasteKeyboardOwner {
 public:
  virtual ~TasteKeyboardOwner() = default;
  virtual void TASTEKEYBOARD(const std::string& editName, bool ctrl, int keyCode, char asciiChar) = 0;
};

// An owner told of a left release in one of its single-line edits, with the control under the
// pointer (not necessarily that edit).
class TasteMouseOwner {
 public:
  virtual ~TasteMouseOwner() = default;
  virtual void TASTEGEDRMOUSE(gui::Control& control) = 0;
};

// Adds the forwarding to the GUI layer's control hooks, after any hook already installed.
// Safe to call more than once.
void installControlForwarding();

}  // namespace vdm::controls
