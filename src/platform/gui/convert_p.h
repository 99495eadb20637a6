// Conversions between Qt and the layer's own types. Private to the GUI layer.
#pragma once

#include <QString>
#include <string>
#include <utility>

#include "platform/gui/events.h"

class QKeyEvent;
class QMouseEvent;

namespace vdm::gui {

KeyEvent keyEventFromQt(const QKeyEvent& event);
// A pixel row counts from the bottom: the lowest row of an area `areaHeight` high is y 0.
MouseEvent mouseEventFromQt(const QMouseEvent& event, int areaHeight);

inline QString qtText(const std::string& text) { return QString::fromStdString(text); }

// Gives the reason of a failure to a caller that asked for it (error not null).
inline void setError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

}  // namespace vdm::gui
