// The frame every parameter window of the user-defined systems shares: registration with the
// shell and its menu mark, colours, tooltips, language texts, geometry in "Ansicht", the control
// descriptions in the shell's status bar, the background and the close path. Owns none of the
// values a window edits; knows the shell only through its registry, menu, status bar and help.
#pragma once

#include <string>
#include <vector>

#include "app/winshell.h"
#include "controls/descriptions.h"
#include "graphics/windowbases.h"
#include "helpers/language.h"

namespace vdm::usersystems {

// What distinguishes one member of the frame from another.
struct ToolDialogInfo {
  const char* className;  // language sections className + "_CONTROL" / "_STRING"
  const char* key;        // registry key
  const char* fileStem;   // name of the window's saved image
  const char* section;    // section of veldomar.ini holding "Ansicht"
  const char* menuItem;   // the shell's menu item that carries the check mark while open
  const char* helpTopic;
  int brush;              // 1 input fields, 2 result fields
};

class ToolDialog : public graphics::GDIALOGWINDOW, public app::ShellChild, public controls::StatusDescOwner {
 public:
  ToolDialog(gui::Window* owner, const ToolDialogInfo& info);

  // Colours of the value controls from the shell's brushes, then a full repaint.
  void FARBENNEU() override;
  void TOOLTIPNEU() override;
  void SPRACHE() override;
  // The resizable members store their size with the origin.
  virtual void PROFILLADEN();
  virtual void PROFILSICHERN();
  void PAINT(graphics::GRAPHICS& graphics) override;
  void BUTHILFE();
  void BUTBEENDEN() override;
  void DESTROY() override;

  const NumberedTexts& texts() const { return ATEXTE_; }
  const ToolDialogInfo& info() const { return info_; }

 protected:
  // The frame's part of creation, once the layout's controls exist: registry, menu mark, colours,
  // tooltips, geometry, texts. The member then takes over its values and sets the focus.
  // languageFirst: the texts are read before the geometry (a window whose layout follows its texts).
  void initFrame(std::vector<gui::Control*> editFields, bool languageFirst = false);
  // The standard button's question; true unless the answer is No.
  bool askStandard();
  // Leaving the shell: geometry stored, registry row and menu mark removed, tables released.
  virtual void BEENDEN();
  // The settings file to load (open) or save, chosen in the settings folder among the files of
  // `pattern` ("*.knk" …); the folder of the choice becomes the settings folder. Empty when cancelled.
  std::string chooseSettingsFile(bool open, const std::string& pattern, const std::string& title,
                                 const std::string& filterText, const std::string& allText);

  std::vector<gui::Control*> AEDITFELDER_;
  NumberedTexts ATEXTE_;

 private:
  void setMenuMark(bool on);

  ToolDialogInfo info_;
  bool ended_ = false;
};

// The "Ansicht" text of a window origin: x and y as five-character zero-padded numbers.
std::string geometryText(int x, int y);
// One five-character field of an "Ansicht" text as a number; 0 when it holds none.
int geometryField(const std::string& text, int index);

}  // namespace vdm::usersystems
