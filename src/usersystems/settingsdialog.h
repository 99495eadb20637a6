// The frame of the user-system windows (datum shift, coordinate systems, ellipsoids) on top of the
// tool frame: their settings files (chosen, saved, loaded, refusals reported), the standard button,
// whether their edits are stored, and what follows a choice among their radio buttons. Each window
// keeps its own values and the content of its file kind; this frame knows neither.
#pragma once

#include <QColor>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/layout.h"
#include "usersystems/tooldialog.h"
#include "usersystems/usersettings.h"

namespace vdm::mainwindow {
class DTAKOORDTRANS;
}

namespace vdm::usersystems {

// What sets one window's settings files apart: the pattern of their names and where the window's
// texts about them and about its standard button begin. They stand in one run in the window's
// language section, in the order of SettingsText.
struct SettingsFileTexts {
  const char* pattern;  // "*.knt", "*.knk", "*.kne"
  int firstText;
  // A loaded file refused for a value the program cannot use: the field ("#") and its text ("#"),
  // shown after the file's name and ": ".
  int unusableInFile;
  // A loaded file refused for ending before the lines of its values, shown after the file's name
  // and ": ".
  int endsEarly;
};

enum class SettingsText {
  StandardQuestion,  // asked before the standard button restores the defaults
  // Once the description of definitions held without one; they now have none, and the settings
  // window proposes its own text for them. The place keeps the numbers of the texts after it.
  FormerDefaultComment,
  LoadTitle,
  Filter,
  FilterAll,
  CannotOpen,  // a file that cannot be opened, read or written
  WrongKind,   // a file of another kind or a damaged one
  SaveTitle,
  Unusable,  // a save refused: the field ("#") and the value ("#") the program cannot use
};

// A field whose value the program cannot use: its name as the window shows it, and its text.
struct UnusableField {
  std::string name;
  std::string text;
};

// A click on one of `radios` chooses the value beside it in `values`: true, with the value in
// `chosen`; false, `chosen` untouched, when `control` is none of them.
template <std::size_t N>
bool chooseAmong(const gui::Control* control, const std::array<gui::RadioButton*, N>& radios,
                 const std::array<int, N>& values, int& chosen) {
  for (std::size_t i = 0; i < N; ++i) {
    if (control == radios[i]) {
      chosen = values[i];
      return true;
    }
  }
  return false;
}

class UserSystemDialog : public ToolDialog {
 public:
  UserSystemDialog(gui::Window* owner, const ToolDialogInfo& info, const SettingsFileTexts& files);

  // Shows the definitions the main window holds.
  virtual void UEBERNEHMEN() = 0;
  // Shows the chosen radio buttons and enables the edits the choice uses.
  virtual void ANPASSEN() = 0;
  // Hands the shown definitions to the main window.
  virtual void SPEICHERN() = 0;
  // Asks, then restores the main window's defaults of the window's definitions and shows them.
  void BUTSTANDARD();
  // Settings files: the user chooses the file. Saving applies no value, but the description becomes
  // that of the definitions in use, kept with them; a field holding a value the program cannot use
  // refuses the save, naming it, before any file is chosen. Loading applies the file at once and
  // returns its description, or the one kept when nothing was loaded; a file holding a value the
  // program cannot use is named with that value and changes nothing.
  void PROKONFSICHERN(const std::string& comment);
  std::string PROKONFLADEN();

  void BUTTONCLICK(const gui::ControlEvent& event) override;
  void EDITFOCUSCHANGE(const gui::EditFocusEvent& event) override;

  bool clean() const { return LGESPEICHERT_; }
  const std::string& comment() const { return CKOMMENTAR_; }

 protected:
  void saveEdits() override;
  // The window's controls built from `layout`: edits and push buttons in the plain face, every
  // other control bold (and `plainGroup`, when named, plain); the captions and frames of groups
  // (names starting TEXTGRUPPE or GRUPPE) in the colour `groupColour` gives their name (the group
  // colour when it is empty), each frame behind the controls it holds.
  std::vector<gui::Control*> buildControls(const gui::DialogLayout& layout,
                                           const std::function<QColor(const std::string& name)>& groupColour = {},
                                           const std::string& plainGroup = {});
  // The end of a layout window's construction: a fixed size, the caption left to the language file.
  void endLayout(const char* objectName);
  // The main window's defaults of the window's definitions.
  virtual void restoreStandard(mainwindow::DTAKOORDTRANS& main) = 0;
  // The window's file kind: the shown values written with `comment`; false when the file could
  // not be written.
  virtual bool writeSettings(const std::string& path, const std::string& comment) = 0;
  // The window's file kind read and taken over, its description into CKOMMENTAR_; false with
  // `error` and nothing taken over when the file is refused. A file is taken whole or not at all:
  // one whose number lines name a choice the window does not offer, or whose values for that
  // choice hold one a save would refuse (empty, no number, refused by the library), is refused:
  // false with that field and its text as the file holds it in `unusable`, so that the
  // definitions in use stay as they are.
  virtual bool readSettings(const std::string& path, SettingsFileError& error,
                            std::optional<UnusableField>& unusable) = 0;
  // A click on one of the window's radio buttons takes its choice: true; any other control false.
  virtual bool chooseRadio(const gui::Control* control) = 0;
  // An edit of the shown window lost the focus.
  virtual void editLeft(gui::Control& edit) = 0;
  // The first shown field the window's definitions take whose value the program cannot use;
  // nothing when all can be used.
  virtual std::optional<UnusableField> unusableField() const = 0;
  // The main window keeps `comment` as the description of the definitions in use.
  virtual void keepComment(mainwindow::DTAKOORDTRANS& main, const std::string& comment) = 0;
  // The caption of the window's control `name`, the user's name of the choice it heads.
  std::string captionOf(const char* name) const;
  // The end of UEBERNEHMEN: the held description (empty when there is none), the choices shown,
  // nothing left to store.
  void showTaken(const std::string& comment);

  bool LGESPEICHERT_ = true;
  std::string CKOMMENTAR_;
  std::string remembered_;  // the text of the focused edit when it got the focus

 private:
  // The settings-file dialog's choice, the folder of settings files following it; "" when cancelled.
  std::string chooseFile(bool open);
  // Moving the focus away ends the edit that had it, which stores its text first.
  void finishEditing();
  const std::string& text(SettingsText which) const;

  SettingsFileTexts files_;
};

}  // namespace vdm::usersystems
