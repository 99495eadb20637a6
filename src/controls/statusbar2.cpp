#include "controls/statusbar2.h"

#include <QApplication>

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
  levelTexts_[level] = *text;
  const bool blank = isBlank(*text);
  if (level == gui::kMessageLevelError && !blank && errorMessageBeep_) QApplication::beep();
  const bool message = !blank || level == gui::kMessageLevelPermanent;
  if (message) messages_[level] = *text;
  if (level >= displayedLevel_) {
    if (message) {
      showMessage(*text, level);
    } else {
      int shown = displayedLevel_;
      while (shown > 0 && (!messages_[shown] || messages_[shown]->empty())) --shown;
      showMessage(shown > 0 ? *messages_[shown] : std::string(), shown);
    }
  }
  if (level != gui::kMessageLevelPermanent && timeOut_ >= 1) timeOutPending_ = true;
}

}  // namespace vdm::controls
