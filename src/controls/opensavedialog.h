// The program's open and save dialog: the platform's file dialog with the program's own flags, the filter
// last chosen kept for the next showing, and a result that is one path or, for a multiple selection,
// the list of paths. Knows nothing of the files its callers choose.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/gui/dialogs.h"

namespace vdm {

// One path, or several for a multiple selection of more than one file; "" when nothing was chosen.
using FileChoice = std::variant<std::string, std::vector<std::string>>;

class OPENSAVEDIALOG : public gui::StandardFileDialog {
 public:
  // Flags: the folder must exist, explorer style and a sizable dialog; an open dialog also demands an
  // existing file, a save dialog hides the read-only box.
  OPENSAVEDIALOG(gui::Window* owner, const std::string& initialPath, bool open = true);

  // True when the user confirmed a choice; the choice is then in FILENAME.
  bool Show() override;
  bool SHOW() { return Show(); }

  FileChoice FILENAME() const { return choice_; }

 private:
  FileChoice choice_;
};

}  // namespace vdm
