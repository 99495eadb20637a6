// The event structs the window classes receive in their handlers (DISPATCH, TIMER, EXPOSE,
// RESIZE, key and mouse handlers, BUTTONCLICK, EDITCHANGE ...), and the key codes they carry.
// Built from Qt events by window.cpp and controls.cpp; knows nothing of any window class.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gui/geometry.h"

class QEvent;
class QMenu;
class QPainter;

namespace vdm::gui {

class Control;

// What reached a window's DISPATCH. User messages are those posted or sent with
// Window::PostMessage / SendMessage; their own number is in `userCode`.
enum class Message {
  Timer,  // wParam: timer id
  Expose,
  Resize,
  Move,
  KeyDown,  // wParam: key code
  KeyUp,    // wParam: key code
  MouseButtonDown,
  MouseButtonUp,
  MouseDoubleClick,
  MouseMove,
  Close,  // a request to close (QUERYCLOSE follows)
  Activate,
  Deactivate,
  StateChange,       // minimised, maximised or restored
  SplitBarReleased,  // a split window's bar was let go
  User,
};

struct DispatchEvent {
  Message message = Message::User;
  std::uint32_t userCode = 0;
  std::int64_t wParam = 0;
  std::int64_t lParam = 0;
  const QEvent* qtEvent = nullptr;  // the Qt event behind it, when there is one
};

enum Modifier : unsigned {
  kModNone = 0,
  kModShift = 1,
  kModCtrl = 2,
  kModAlt = 4,
};

// Key codes: letters and digits are their upper-case character codes, the rest follow the
// classic virtual-key numbering that the windows' key handlers compare against.
enum KeyCode : int {
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyReturn = 13,
  kKeyShift = 16,
  kKeyControl = 17,
  kKeyAlt = 18,
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyEnd = 35,
  kKeyHome = 36,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyInsert = 45,
  kKeyDelete = 46,
  kKeyF1 = 112,  // F1 to F12 follow in order
  kKeyUnknown = 0,
};

struct KeyEvent {
  int keyCode = kKeyUnknown;
  std::string text;    // UTF-8 text the key produced, empty for control keys
  char asciiChar = 0;  // first byte of text when it is plain ASCII, else 0
  unsigned modifiers = kModNone;
  bool autoRepeat = false;
  bool Ctrl() const { return (modifiers & kModCtrl) != 0; }
  bool Shift() const { return (modifiers & kModShift) != 0; }
  bool Alt() const { return (modifiers & kModAlt) != 0; }
};

enum class MouseButton { None, Left, Right, Middle };

struct MouseEvent {
  Point position;  // in the receiver's canvas, y upward
  MouseButton button = MouseButton::None;
  unsigned modifiers = kModNone;
  bool IsLeftButton() const { return button == MouseButton::Left; }
  bool IsRightButton() const { return button == MouseButton::Right; }
};

struct TimerEvent {
  int id = 0;
  int intervalMs = 0;
};

// Paint request for a canvas. `painter` is open on the canvas for the length of the handler;
// the canvas background has already been filled.
struct ExposeEvent {
  BoundingBox exposedArea;
  QPainter* painter = nullptr;
};

struct ResizeEvent {
  Dimension oldSize;
  Dimension newSize;  // the new canvas size
};

// A control's notice to its owner: button clicks, edit changes, list selections.
struct ControlEvent {
  Control* control = nullptr;
  std::string name;  // the control's name
};

struct EditFocusEvent {
  Control* control = nullptr;
  std::string name;
  bool gotFocus = false;
};

struct MenuInitEvent {
  QMenu* menu = nullptr;
};

// A menu item, its accelerator or its tool-bar button was chosen.
struct MenuCommandEvent {
  int id = 0;
  std::string name;  // the command name of the item's label
};

// Maps a key code above (letters, digits, F1 to F24, the named keys) back to a Qt::Key value;
// 0 for a code without one.
int qtKeyFromKeyCode(int keyCode);

// Maps a Qt key (Qt::Key value) to the key codes above; unknown keys give kKeyUnknown.
int keyCodeFromQt(int qtKey);
unsigned modifiersFromQt(unsigned qtModifiers);

}  // namespace vdm::gui
