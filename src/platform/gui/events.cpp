#include "platform/gui/events.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gui/convert_p.h"

namespace vdm::gui {

namespace {

// Named keys in both directions; the first row of a code is the Qt key it maps back to.
constexpr struct {
  int qtKey;
  int keyCode;
} kNamedKeys[] = {
    {Qt::Key_Backspace, kKeyBackspace},
    {Qt::Key_Tab, kKeyTab},
    {Qt::Key_Backtab, kKeyTab},
    {Qt::Key_Return, kKeyReturn},
    {Qt::Key_Enter, kKeyReturn},
    {Qt::Key_Shift, kKeyShift},
    {Qt::Key_Control, kKeyControl},
    {Qt::Key_Alt, kKeyAlt},
    {Qt::Key_Escape, kKeyEscape},
    {Qt::Key_Space, kKeySpace},
    {Qt::Key_PageUp, kKeyPageUp},
    {Qt::Key_PageDown, kKeyPageDown},
    {Qt::Key_End, kKeyEnd},
    {Qt::Key_Home, kKeyHome},
    {Qt::Key_Left, kKeyLeft},
    {Qt::Key_Up, kKeyUp},
    {Qt::Key_Right, kKeyRight},
    {Qt::Key_Down, kKeyDown},
    {Qt::Key_Insert, kKeyInsert},
    {Qt::Key_Delete, kKeyDelete},
};

constexpr int kKeyF24 = kKeyF1 + 23;

}  // namespace

int keyCodeFromQt(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return kKeyF1 + (qtKey - Qt::Key_F1);
  for (const auto& named : kNamedKeys) {
    if (named.qtKey == qtKey) return named.keyCode;
  }
  return kKeyUnknown;
}

int qtKeyFromKeyCode(int keyCode) {
  if (keyCode >= 'A' && keyCode <= 'Z') return Qt::Key_A + (keyCode - 'A');
  if (keyCode >= '0' && keyCode <= '9') return Qt::Key_0 + (keyCode - '0');
  if (keyCode >= kKeyF1 && keyCode <= kKeyF24) return Qt::Key_F1 + (keyCode - kKeyF1);
  for (const auto& named : kNamedKeys) {
    if (named.keyCode == keyCode) return named.qtKey;
  }
  return 0;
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
    case Qt::LeftButton:
      mouse.button = MouseButton::Left;
      break;
    case Qt::RightButton:
      mouse.button = MouseButton::Right;
      break;
    case Qt::MiddleButton:
      mouse.button = MouseButton::Middle;
      break;
    default:
      mouse.button = MouseButton::None;
      break;
  }
  mouse.modifiers = modifiersFromQt(static_cast<unsigned>(event.modifiers().toInt()));
  return mouse;
}

}  // namespace vdm::gui
