// The window output dialog: lists the shell and every visible registered window as check boxes and
// prints the checked ones on the shared printing device, or saves each as a GIF or BMP image
// named by its file stem. Owns its check boxes; knows windows only through the shell's registry.
#pragma once

#include <QPointer>

#include <string>
#include <vector>

#include "helpers/language.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"

namespace vdm::app {

class DLGFENOUT : public gui::DialogWindow {
 public:
  enum Mode : int { kPrint = 0, kSave = 1 };

  // One window offered: its check box label, the window, its image's file stem, how it prints
  // (1 its image, 2 drawn again) and its registry kind (0 for the shell's own row).
  struct Row {
    std::string label;
    QPointer<gui::Window> window;
    std::string fileStem;
    long printWay = 1;
    long kind = 0;
  };

  DLGFENOUT(gui::Window* owner, int mode);
  ~DLGFENOUT() override;

  void SPRACHE();
  void FORMATFENOUT();
  void SELECTWEITER();
  void SELECTHILFE();
  void SELECTABBRECHEN();
  // The folder for the images, ending in "/"; "" when the user cancelled. Remembered for the next run.
  std::string GETFOLDER();

  int mode() const { return NMODUS_; }
  const std::vector<Row>& rows() const { return AFENSTER_; }
  const std::vector<gui::CheckBox*>& checkBoxes() const { return ACHECKBOX_; }
  // The two format choices (GIF, BMP); empty in print mode.
  const std::vector<gui::RadioButton*>& formatButtons() const { return ARADIOBUTTON_; }
  const NumberedTexts& texts() const { return ATEXTE_; }

 private:
  void printChecked();
  void saveChecked();
  // Repaints a window's background with the current transition strength.
  void repaintRow(const Row& row, bool shellRow);

  NumberedTexts ATEXTE_;
  int NMODUS_ = kPrint;
  std::vector<Row> AFENSTER_;
  std::vector<gui::CheckBox*> ACHECKBOX_;
  std::vector<gui::RadioButton*> ARADIOBUTTON_;
  bool running_ = false;
};

}  // namespace vdm::app
