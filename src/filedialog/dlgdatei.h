// The file-run dialog: the formats of source and target, how a source record is read and
// filtered, how the target is written, the two file names, and the *.knd settings files. Keeps
// no settings of its own: it shows the main window's file-run fields and writes them back when
// the user leaves it after a change. Starts no run itself; its calculate button is the main
// window's.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "filedialog/filerules.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"
#include "usersystems/tooldialog.h"

class QButtonGroup;

namespace vdm::filedialog {

class DLGDATEI_VO : public usersystems::ToolDialog {
 public:
  explicit DLGDATEI_VO(gui::Window* owner);

  gui::ComboBox* list(const std::string& name) const { return dynamic_cast<gui::ComboBox*>(FindControl(name)); }
  gui::SingleLineEdit* edit(const std::string& name) const {
    return dynamic_cast<gui::SingleLineEdit*>(FindControl(name));
  }
  gui::CheckBox* check(const std::string& name) const { return dynamic_cast<gui::CheckBox*>(FindControl(name)); }
  gui::RadioButton* radio(const std::string& name) const { return dynamic_cast<gui::RadioButton*>(FindControl(name)); }

 protected:
  // The three radio groups: filter words, selection words, object kind.
  std::array<QButtonGroup*, 3> radioGroups_{};
};

class DLGDATEI : public DLGDATEI_VO {
 public:
  static constexpr const char* kKey = "DATEIKONF";

  explicit DLGDATEI(gui::Window* owner = nullptr);

  // Main window to dialog, and back (then the run flags are derived and the dialog is in step).
  void UEBERNEHMEN();
  void SPEICHERN();
  void ANPASSEN();
  void UEBERNEHMDATEIEN();
  void BUTSTANDARD();
  void BUTDATEINAMEOEFFNENQ();
  // The target file, handed to the main window, which may refuse it.
  void BUTDATEINAMEOEFFNENZ();
  void BUTDATEISTANDARD();
  void BUTBERECHNEN();
  // Shows the source (true) or target file in its viewer.
  void viewFile(bool source);
  // Settings files; an empty path lets the user choose one. Loading applies the file at once and
  // returns the description.
  void PROKONFSICHERN(const std::string& description, const std::string& path = std::string());
  std::string PROKONFLADEN(const std::string& path = std::string());

  void SPRACHE() override;
  void FARBENNEU() override;
  // Without a saved place the dialog stands above the shell's status bar, where the descriptions of
  // its controls show.
  void PROFILLADEN() override;
  void BUTTONCLICK(const gui::ControlEvent& event) override;
  void LISTBOXSELECT(const gui::ControlEvent& event) override;
  void EDITFOCUSCHANGE(const gui::EditFocusEvent& event) override;
  void DEACTIVATE() override;

  bool clean() const { return LGESPEICHERT_; }
  const std::string& comment() const { return CKOMMENTAR_; }
  const std::string& userFormIn() const { return CUSERFORMEIN_; }
  const std::string& userFormOut() const { return CUSERFORMAUS_; }
  std::string listCode(const char* name) const;

 protected:
  void BEENDEN() override;

 private:
  void selectCode(const char* name, const std::string& code);
  void fillList(const char* name, const char* list);
  void pressRadio(int group, const char* name);
  // The correction of a field the user leaves, then the packing of the words or the order of the
  // limits of its group.
  void correctText(gui::SingleLineEdit& field);
  // A limit of the value window left holding no number is named and gets back the text it had;
  // true when so.
  bool refuseBound(gui::SingleLineEdit& field);
  void correctGroup(const std::string& name);
  std::array<std::string, 20> editTexts() const;
  std::string chooseSettingsFile(bool open);
  // "*.*", the first `formats` file formats and the remembered own extension, `index` preselected.
  void setFileFilters(gui::StandardFileDialog& dialog, std::size_t formats, const std::string& ownExtension,
                      int index) const;
  void finishEditing();
  void showError(const std::string& text) const;
  // Says why the source separator the controls show is refused for the source they show, if it is.
  void sayRefusedSeparator() const;
  void loadUserForms();
  void saveUserForms() const;

  std::vector<gui::SingleLineEdit*> AEINGABEFELDER_;
  bool LGESPEICHERT_ = false;
  std::string CKOMMENTAR_;
  std::string CUSERFORMEIN_;
  std::string CUSERFORMAUS_;
  std::array<std::string, 20> remembered_{};
};

// The factory of the dialog in the shell's table and the main window's hooks to it.
void registerFileDialog();

}  // namespace vdm::filedialog
