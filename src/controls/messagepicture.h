// The picture of a message window (wait box, free-button box): resolves the picture argument,
// creates its control on the window and tells which icon the title bar shows.
// Knows the picture resources and the GUI layer's picture controls, nothing of message texts.
#pragma once

#include <QIcon>

#include "controls/pictures.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"

namespace vdm::controls {

struct MessagePicture {
  gui::Control* control = nullptr;  // null when the window shows no picture
  QIcon titleIcon;                  // the picture's icon, or the information icon
};

// A predefined number becomes its icon; an icon or bitmap gets a control named "PICTURE" at the
// owner's origin, for the window to place.
MessagePicture createMessagePicture(gui::Window& owner, Picture picture);

}  // namespace vdm::controls
