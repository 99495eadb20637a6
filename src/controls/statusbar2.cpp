#include "controls/statusbar2.h"

#include "platform/gui/window.h"

namespace vdm::controls {

STATUSBAR2::STATUSBAR2(gui::Window* owner) : gui::StatusBar(owner) {
  if (owner == nullptr) return;
  if (gui::StatusBar* previous = owner->GetStatusBar(); previous != nullptr && previous != this) {
    owner->SetStatusBar(nullptr);
    delete previous;
  }
}

void STATUSBAR2::SetMessage(const std::optional<std::string>& text, int level) {
  if (!text || level < gui::kMessageLevelPermanent || level > gui::kMessageLevelError) return;
  // An empty text lets a lower level show again but keeps this level's last message.
  storeMessage(*text, level, false);
}

}  // namespace vdm::controls
