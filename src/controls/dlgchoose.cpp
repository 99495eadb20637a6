#include "controls/dlgchoose.h"

#include "controls/pictures.h"
#include "platform/gui/dialogunits.h"

namespace vdm::controls {

const gui::DialogLayout& chooseDialogLayout() {
  static const gui::DialogLayout layout = {
      "MS Shell Dlg",
      8,
      204,
      128,
      // The buttons stand one unit above the bottom edge: position and height, each rounded to
      // pixels on its own, would otherwise end a pixel below the dialog's last row.
      {
          {gui::ControlKind::PushButton, "CHOOSEHILFE", "Hilfe", 2, 112, 62, 15},
          {gui::ControlKind::PushButton, "CHOOSEABBRECHEN", "Abbrechen", 69, 112, 64, 15},
          {gui::ControlKind::PushButton, "CHOOSEWEITER", "Übernehmen", 138, 112, 64, 15},
          {gui::ControlKind::ListBox, "COMCHOOSE", "", 0, 0, 202, 110},
      }};
  return layout;
}

DLGCHOOSE_VO::DLGCHOOSE_VO(gui::Window* owner) : gui::DialogWindow(owner, true) {
  const std::vector<gui::Control*> controls = gui::buildLayout(*this, chooseDialogLayout());
  help_ = dynamic_cast<gui::PushButton*>(controls.at(0));
  cancel_ = dynamic_cast<gui::PushButton*>(controls.at(1));
  apply_ = dynamic_cast<gui::PushButton*>(controls.at(2));
  list_ = dynamic_cast<gui::ListBox*>(controls.at(3));
  const QFont bold = gui::makeFont("Arial", 8, true);
  for (gui::PushButton* button : {help_, cancel_, apply_}) button->SetFont(bold);
  list_->SetFont(gui::makeFont("Arial", 8));
  registerCommand("CHOOSEHILFE", [this] { CHOOSEHILFE(); });
  registerCommand("CHOOSEABBRECHEN", [this] { CHOOSEABBRECHEN(); });
  registerCommand("CHOOSEWEITER", [this] { CHOOSEWEITER(); });
  SetCaption("");
  SetIcon(ICOAPP_VO());
}

}  // namespace vdm::controls
