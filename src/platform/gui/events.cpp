#include "platform/gui/events.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gui/convert_p.h"

namespace vdm::gui {

int keyCodeFromQt(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return kKeyF1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return kKeyBackspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Shift: return kKeyShift;
    case Qt::Key_Control: return kKeyControl;
    case Qt::Key_Alt: return kKeyAlt;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Space: return kKeySpace;
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Insert: return kKeyInsert;
    case Qt::Key_Delete: return kKeyDelete;
    default: return kKeyUnknown;
  }
}

unsigned modifiersFromQt(unsigned qtModifiers) {
  unsigned result = kModNone;
  if (qtModifiers & Qt::ShiftModifier) result |= kModShift;
  if (qtModifiers & Qt::ControlModifier) result |= kModCtrl;
  if (qtModifiers & Qt::AltModifier) result |= kModAlt;
  return result;
}

KeyEvent keyEventFromQt(const QKeyEvent& event) {
  KeyEvent key;
  key.keyCode = keyCodeFromQt(event.key());
  key.text = event.text().toStdString();
  if (key.text.size() == 1 && static_cast<unsigned char>(key.text[0]) < 0x80) key.asciiChar = key.text[0];
  if (key.keyCode == kKeyReturn) key.asciiChar = '\r';
  key.modifiers = modifiersFromQt(static_cast<unsigned>(event.modifiers().toInt()));
  key.autoRepeat = event.isAutoRepeat();
  return key;
}

MouseEvent mouseEventFromQt(const QMouseEvent& event, int areaHeight) {
  MouseEvent mouse;
  const QPoint pos = event.position().toPoint();
  mouse.position = {pos.x(), areaHeight - 1 - pos.y()};
  switch (event.button() != Qt::NoButton ? event.button() : Qt::MouseButton(event.buttons().toInt())) {
    case Qt::LeftButton: mouse.button = MouseButton::Left; break;
    case Qt::RightButton: mouse.button = MouseButton::Right; break;
    case Qt::MiddleButton: mouse.button = MouseButton::Middle; break;
    default: mouse.button = MouseButton::None; break;
  }
  mouse.modifiers = modifiersFromQt(static_cast<unsigned>(event.modifiers().toInt()));
  return mouse;
}

}  // namespace vdm::gui
