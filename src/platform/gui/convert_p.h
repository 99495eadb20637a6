// Conversions of Qt input events into the layer's event structs. Private to the GUI layer.
#pragma once

#include "platform/gui/events.h"

class QKeyEvent;
class QMouseEvent;

namespace vdm::gui {

KeyEvent keyEventFromQt(const QKeyEvent& event);
// A pixel row counts from the bottom: the lowest row of an area `areaHeight` high is y 0.
MouseEvent mouseEventFromQt(const QMouseEvent& event, int areaHeight);

}  // namespace vdm::gui
