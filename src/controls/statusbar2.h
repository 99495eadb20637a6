// The shell's status bar: creating one replaces the owner's previous bar, and the message area
// keeps the last message of every level until a higher level or the time-out replaces it.
// Knows nothing of the shell's items beyond the base status bar.
#pragma once

#include "platform/gui/statusbar.h"

namespace vdm::controls {

class STATUSBAR2 : public gui::StatusBar {
  Q_OBJECT

 public:
  // Removes and deletes the status bar `owner` has; the caller then gives the owner this one.
  explicit STATUSBAR2(gui::Window* owner);

  // Levels 1 to 4, higher wins. An empty text is a message only at level 1; an empty text at a
  // higher level leaves the stored messages alone and shows the highest one at or below the
  // level on display.
  void SetMessage(const std::optional<std::string>& text, int level = gui::kMessageLevelPermanent) override;
};

}  // namespace vdm::controls
