#include "controls/messagepicture.h"

namespace vdm::controls {

MessagePicture createMessagePicture(gui::Window& owner, Picture picture) {
  MessagePicture result{nullptr, predefinedIcon(4)};
  if (const int* number = std::get_if<int>(&picture); number != nullptr && *number > 0) {
    picture = predefinedIcon(*number);
  }
  if (const QIcon* icon = std::get_if<QIcon>(&picture); icon != nullptr && !icon->isNull()) {
    result.titleIcon = *icon;
    auto* control = new gui::FixedIcon(&owner, "PICTURE", {0, 0});
    control->SetIcon(*icon);
    result.control = control;
  } else if (const QPixmap* bitmap = std::get_if<QPixmap>(&picture); bitmap != nullptr && !bitmap->isNull()) {
    auto* control = new gui::FixedBitmap(&owner, "PICTURE", {0, 0});
    control->SetBitmap(*bitmap);
    result.control = control;
  }
  return result;
}

}  // namespace vdm::controls
