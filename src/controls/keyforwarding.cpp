#include "controls/keyforwarding.h"

#include <QApplication>
#include <QWidget>

#include "platform/gui/window.h"

namespace vdm::controls {

namespace {

void forwardKeyDown(gui::Control& control, const gui::KeyEvent& key) {
  if (dynamic_cast<gui::SingleLineEdit*>(&control) == nullptr || key.keyCode == gui::kKeyControl) return;
  if (auto* owner = dynamic_cast<TasteKeyboardOwner*>(control.Owner())) {
    // The state of Ctrl comes with each key: a Ctrl released over another window cannot linger.
    owner->TASTEKEYBOARD(control.Name(), key.Ctrl(), key.keyCode, key.asciiChar);
  }
}

void forwardKeyUp(gui::Control& control, const gui::KeyEvent& key) {
  if (key.keyCode == gui::kKeyTab) {
    // Every window describes the control Tab moved to, as the pointer entering it does.
    if (auto* owner = dynamic_cast<StatusDescOwner*>(control.Owner())) {
      owner->STATUSDESC(control);
    } else {
      showDescription(control);
    }
  }
  if (key.keyCode == gui::kKeyReturn && dynamic_cast<gui::SingleLineEdit*>(&control) != nullptr) {
    if (auto* owner = dynamic_cast<TasteKeyboardOwner*>(control.Owner())) {
      owner->TASTEKEYBOARD(control.Name(), false, key.keyCode, key.asciiChar);
    }
  }
}

// The control of this program under the release point; nullptr over a window's background or
// outside the program.
gui::Control* controlAt(const QPoint& global) {
  for (QWidget* widget = QApplication::widgetAt(global); widget != nullptr; widget = widget->parentWidget()) {
    if (auto* control = dynamic_cast<gui::Control*>(widget)) return control;
    if (widget->isWindow()) break;
  }
  return nullptr;
}

void forwardMouseUp(gui::Control& control, const gui::MouseEvent& mouse) {
  if (!mouse.IsLeftButton() || dynamic_cast<gui::SingleLineEdit*>(&control) == nullptr) return;
  auto* owner = dynamic_cast<TasteMouseOwner*>(control.Owner());
  if (owner == nullptr) return;
  QWidget* widget = control.Widget();
  const QPoint local(mouse.position.x, widget->height() - 1 - mouse.position.y);
  if (gui::Control* under = controlAt(widget->mapToGlobal(local))) owner->TASTEGEDRMOUSE(*under);
}

}  // namespace

void installControlForwarding() {
  // The edits act on the release of Enter: it must be the release of their own press.
  gui::keepEnterInItsWindow();
  static bool installed = false;
  if (installed) return;
  installed = true;
  gui::ControlHooks& hooks = gui::controlHooks();
  hooks.keyDown = [previous = hooks.keyDown](gui::Control& control, const gui::KeyEvent& key) {
    if (previous) previous(control, key);
    forwardKeyDown(control, key);
  };
  hooks.keyUp = [previous = hooks.keyUp](gui::Control& control, const gui::KeyEvent& key) {
    if (previous) previous(control, key);
    forwardKeyUp(control, key);
  };
  hooks.mouseButtonUp = [previous = hooks.mouseButtonUp](gui::Control& control, const gui::MouseEvent& mouse) {
    if (previous) previous(control, mouse);
    forwardMouseUp(control, mouse);
  };
}

}  // namespace vdm::controls
