// Control descriptions in the status bar: the one path by which the description of a control reaches
// the bar, whether the pointer entered the control or Tab moved the focus to it. Owns the hover filter
// and the record of the shell's bar; knows windows only as the GUI layer's windows and the owner
// interface below.
#pragma once

#include "platform/gui/controls.h"

namespace vdm::gui {
class StatusBar;
class Window;
}  // namespace vdm::gui

namespace vdm::controls {

// The bar that shows descriptions for windows without an owner that has one (the shell's); nullptr
// forgets it. Not owned.
void setDescriptionBar(gui::StatusBar* bar);
// The bar of the nearest owner of `window` that has one, else the shell's; nullptr when there is none.
gui::StatusBar* descriptionBar(const gui::Window& window);
// Puts the control's description into its window's bar as the control text; an empty description
// withdraws the control text.
void showDescription(const gui::Control& control);

// An owner that describes the control the pointer entered or Tab moved the focus to. The base shows
// the control's description.
class StatusDescOwner {
 public:
  virtual ~StatusDescOwner() = default;
  virtual void STATUSDESC(const gui::Control& control) { showDescription(control); }
};

// Shows the description of each control of `window` the pointer enters, once per change of control:
// through the window's STATUSDESC when it is a StatusDescOwner, else directly. Call once the window's
// controls exist; controls added later are watched too when this is called again.
void watchDescriptions(gui::Window& window);

}  // namespace vdm::controls
