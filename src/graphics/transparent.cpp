#include "graphics/transparent.h"

#include "graphics/graphics.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"

#include <QRect>

#include <cstdint>

namespace vdm::graphics {

namespace {

bool showsCanvasThrough(const gui::Control& control) {
  return dynamic_cast<const gui::FixedText*>(&control) != nullptr ||
         dynamic_cast<const gui::CheckBox*>(&control) != nullptr ||
         dynamic_cast<const gui::RadioButton*>(&control) != nullptr;
}

}  // namespace

void sendCheckStateNotice(gui::Control& control) {
  gui::Window* owner = control.Owner();
  if (owner == nullptr || !owner->IsVisible() || !control.IsVisible()) return;
  owner->SendMessage(kMsgUser, kUserCheckStateSet, reinterpret_cast<std::intptr_t>(&control));
}

void restoreUnderEnabledControl(gui::Control& control, bool enabled) {
  auto* owner = dynamic_cast<TransparentOwner*>(control.Owner());
  if (owner == nullptr || !owner->LTRANSPARENT_ || !showsCanvasThrough(control)) return;
  if (control.IsEnabled() != enabled) return;
  if (GRAPHICS* graphics = owner->ownerGraphics(); graphics != nullptr && graphics->PREFRESHMEMDC_ != nullptr) {
    const gui::BoundingBox box = control.ControlArea();
    graphics->INTERNREFRESH(QRect(box.left, box.bottom, box.Width(), box.Height()));
  }
  control.Widget()->update();
}

void installTransparentControlHooks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  gui::ControlHooks& hooks = gui::controlHooks();
  hooks.checkSet = [previous = hooks.checkSet](gui::Control& control) {
    if (previous) previous(control);
    sendCheckStateNotice(control);
  };
  hooks.enableChanged = [previous = hooks.enableChanged](gui::Control& control, bool enabled) {
    if (previous) previous(control, enabled);
    restoreUnderEnabledControl(control, enabled);
  };
}

}  // namespace vdm::graphics
