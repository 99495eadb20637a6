// The small dialog through which a window saves its settings under a description or loads a
// settings file: it edits the description and hands the choice to its owner. Owns only the edit;
// the file choice, the file format and every message stay with the owner.
#pragma once

#include <functional>
#include <string>

#include "helpers/language.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"

namespace vdm::app {

// What the owner does with the user's choice: write its settings file with the description, or
// read one and return the description read from it.
struct KonfigOwner {
  std::function<void(const std::string& description)> PROKONFSICHERN;
  std::function<std::string()> PROKONFLADEN;
};

class DLGKONFIG : public gui::DialogWindow {
 public:
  DLGKONFIG(gui::Window* owner, const std::string& description, KonfigOwner calls);

  void BUTKONFSICHERN();
  void BUTKONFLADEN();
  void BUTABBRECHEN();
  void BUTHILFE();
  void SPRACHE();

  gui::SingleLineEdit* KOM() const { return KOM_; }
  const NumberedTexts& texts() const { return ATEXTE_; }

 private:
  NumberedTexts ATEXTE_;
  KonfigOwner owner_;
  std::string description_;
  gui::SingleLineEdit* KOM_ = nullptr;
};

// Opens the dialog modally over `owner` with the owner's current description.
void openSettingsFileDialog(gui::Window* owner, const std::string& description, KonfigOwner calls);

}  // namespace vdm::app
