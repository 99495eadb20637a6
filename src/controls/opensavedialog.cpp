#include "controls/opensavedialog.h"

#include "helpers/language.h"

namespace vdm {

namespace {

constexpr int kTextPatternName = 1;

}  // namespace

OPENSAVEDIALOG::OPENSAVEDIALOG(gui::Window* owner, const std::string& initialPath, bool open)
    : gui::StandardFileDialog(owner, initialPath, open) {
  SetFlags(gui::kOfnPathMustExist | gui::kOfnExplorer | gui::kOfnEnableSizing |
           (open ? gui::kOfnFileMustExist : gui::kOfnHideReadOnly));
  SetPatternNameRefusal(GETSPRACHFILETEXT("OPENSAVEDIALOG")[kTextPatternName]);
}

bool OPENSAVEDIALOG::Show() {
  // The base keeps the filter index the user ended on, chosen or cancelled, for the next showing.
  const bool chosen = gui::StandardFileDialog::Show();
  const std::vector<std::string>& paths = FileNames();
  if (!chosen || paths.empty()) {
    choice_ = std::string();
    return false;
  }
  if (paths.size() == 1) {
    choice_ = paths.front();
  } else {
    choice_ = paths;
  }
  return true;
}

}  // namespace vdm
