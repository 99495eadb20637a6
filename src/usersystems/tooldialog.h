// The frame every parameter window of the user-defined systems shares: registration with the
// shell and its menu mark, colours, tooltips, language texts, geometry in "Ansicht", the control
// descriptions in the shell's status bar, the background and the close path. Owns none of the
// values a window edits; knows the shell only through its registry, menu, status bar and help.
#pragma once

#include <QColor>
#include <string>
#include <vector>

#include "app/winshell.h"
#include "controls/descriptions.h"
#include "graphics/windowbases.h"
#include "helpers/language.h"

namespace vdm::usersystems {

// Pixels between a window's controls and around them.
inline constexpr int kMarginPx = 3;
// The text colour of a group's caption.
inline const QColor kGroupTextColour(0, 0, 128);

// The window's control of that name, if it has one of that type.
template <class T>
T* findControl(const gui::Window& window, const std::string& name) {
  return dynamic_cast<T*>(window.FindControl(name));
}

// What distinguishes one member of the frame from another.
struct ToolDialogInfo {
  const char* className;  // language sections className + "_CONTROL" / "_STRING"
  const char* key;        // registry key
  const char* fileStem;   // name of the window's saved image
  const char* section;    // section of veldomar.ini holding "Ansicht"
  const char* menuItem;   // the shell's menu item that carries the check mark while open
  const char* helpTopic;
  int brush;  // 1 input fields, 2 result fields
};

class ToolDialog : public graphics::GDIALOGWINDOW, public app::ShellChild, public controls::StatusDescOwner {
 public:
  // The standard button's question in most of these dialogs' texts.
  static constexpr int kStandardQuestionText = 2;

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
  // Losing the focus while shown stores the dialog's edits (saveEdits).
  void DEACTIVATE() override;

  const NumberedTexts& texts() const { return ATEXTE_; }
  const ToolDialogInfo& info() const { return info_; }

 protected:
  // The frame's part of creation, once the layout's controls exist: registry, menu mark, colours,
  // tooltips, geometry, texts. The member then takes over its values and sets the focus.
  // languageFirst: the texts are read before the geometry (a window whose layout follows its texts).
  void initFrame(std::vector<gui::Control*> editFields, bool languageFirst = false);
  // The standard button's question, the dialog's text `text`; true unless the answer is No.
  bool askStandard(int text = kStandardQuestionText);
  // A dialog with edits of its own finishes the field being edited and stores what is new. Runs
  // when the shown dialog loses the focus and when it closes.
  virtual void saveEdits() {}
  // Leaving the shell: edits stored, geometry stored, registry row and menu mark removed, tables
  // released.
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

}  // namespace vdm::usersystems
