// The file-tools dialog: the program's own viewers or an outside program for text and dBase
// files, and the folder of the protocol and map files. Owns nothing but its controls; its results
// are the globals gTextIntern, gDBaseIntern, gTextEditor, gDBaseEditor and gDateiPfadP.
#pragma once

#include <string>

#include "helpers/language.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"

namespace vdm::app {

// True when `path` names an existing regular file that this user may run.
bool isRunnableProgram(const std::string& path);

class DLGEDITOR : public gui::DialogWindow {
 public:
  explicit DLGEDITOR(gui::Window* owner);

  void EDITWEITER();
  void EDITABBRECHEN();
  void EDITHILFE();
  void BUTSUCHTEXTED();
  void BUTSUCHDBASEED();
  void BUTSUCHPROTOPATH();
  void BUTTONCLICK(const gui::ControlEvent& event) override;
  void SPRACHE();

  const NumberedTexts& texts() const { return ATEXTE_; }

 private:
  void searchProgram(gui::SingleLineEdit* edit, int captionText);
  // Takes a changed program path when it names a program; false (and told) otherwise.
  bool takeProgram(gui::SingleLineEdit* edit, const std::string& atOpening, std::string& global);
  void followCheck(gui::CheckBox* check, gui::SingleLineEdit* edit, const char* button);

  NumberedTexts ATEXTE_;
  std::string CTEXTEDITOR_;
  std::string CDBASEEDITOR_;
  std::string CPROTOPFAD_;
  gui::CheckBox* checkText_ = nullptr;
  gui::CheckBox* checkDBase_ = nullptr;
  gui::SingleLineEdit* editText_ = nullptr;
  gui::SingleLineEdit* editDBase_ = nullptr;
  gui::SingleLineEdit* editProto_ = nullptr;
};

}  // namespace vdm::app
