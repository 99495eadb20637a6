// The layout of the modal choose-from-list dialog: a list above three buttons (help, cancel,
// apply). Dialogs that derive from it fill the list, set the caption and texts and act on the
// buttons. Owns its controls; knows nothing of what is chosen.
#pragma once

#include "platform/gui/controls.h"
#include "platform/gui/layout.h"
#include "platform/gui/window.h"

namespace vdm::controls {

// The layout in dialog units, with the German texts the buttons show until the derived dialog
// gives them its language's.
const gui::DialogLayout& chooseDialogLayout();

class DLGCHOOSE_VO : public gui::DialogWindow {
  Q_OBJECT

 public:
  explicit DLGCHOOSE_VO(gui::Window* owner);

  // The buttons call these; derived dialogs give them their meaning.
  virtual void CHOOSEHILFE() {}
  virtual void CHOOSEABBRECHEN() {}
  virtual void CHOOSEWEITER() {}

  gui::PushButton* HelpButton() const { return help_; }
  gui::PushButton* CancelButton() const { return cancel_; }
  gui::PushButton* ApplyButton() const { return apply_; }
  gui::ListBox* List() const { return list_; }

 private:
  gui::PushButton* help_ = nullptr;
  gui::PushButton* cancel_ = nullptr;
  gui::PushButton* apply_ = nullptr;
  gui::ListBox* list_ = nullptr;
};

}  // namespace vdm::controls
