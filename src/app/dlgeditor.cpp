/*
 * Shows the settings for the outside viewers and the protocol folder, and writes them to the
 * globals when EDITWEITER accepts them. The constructor builds the controls from a table, fills
 * them from the globals and keeps the paths as they were at opening. The search buttons change
 * nothing but the text of their edits; checking and storing wait for EDITWEITER, which compares
 * with the kept paths and leaves unchanged ones unchecked. followCheck ties each check box to its
 * path field and search button, once at opening and again after a click.
 */
#include "app/dlgeditor.h"

#include <unistd.h>

#include <filesystem>

#include "app/appglobals.h"
#include "app/dialogtexts.h"
#include "app/startpaths.h"
#include "controls/dlgmsg.h"
#include "controls/pictures.h"
#include "helpers/files.h"
#include "helpers/ini.h"
#include "helpers/placement.h"
#include "platform/gui/placement_qt.h"
#include "helpers/sysquery.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/layout.h"

namespace vdm::app {

namespace {

using K = gui::ControlKind;

// These numbers index ATEXTE_ and must agree with the numbering of the DLGEDITOR texts in the
// language file. Text 1 is missing here because refreshDialogTexts uses it for the caption.
constexpr int kTextTextProgram = 2;
constexpr int kTextDBaseProgram = 3;
constexpr int kTextFolderCaption = 4;
constexpr int kTextFilterPrograms = 5;
constexpr int kTextFilterAll = 6;
constexpr int kTextNoProgram = 7;
constexpr int kTextNoFolder = 8;

// The names in the second column are the keys for FindControl and registerCommand in the
// constructor, so a name changed here must be changed there too. The table is built on the first
// call and then shared by later dialogs.
const gui::DialogLayout& editorLayout() {
  static const gui::DialogLayout layout = {
      "MS Shell Dlg",
      8,
      274,
      152,
      {
          {K::GroupBox, "GROUPTEXT", "Browser zur Anzeige von Textdateien", 2, 4, 270, 42},
          {K::CheckBox, "CHECKTEXT", "Internen Datei-Browser verwenden", 8, 14, 256, 11},
          {K::SingleLineEdit, "EDITTEXT", "", 8, 27, 212, 14},
          {K::PushButton, "BUTSUCHTEXTED", "Suchen", 224, 27, 42, 14},
          {K::GroupBox, "GROUPDBASE", "Browser zur Anzeige von dBase-Dateien", 2, 51, 270, 42},
          {K::CheckBox, "CHECKDBASE", "Internen dBase-Browser verwenden", 8, 61, 258, 11},
          {K::SingleLineEdit, "EDITDBASE", "", 8, 73, 212, 15},
          {K::PushButton, "BUTSUCHDBASEED", "Suchen", 224, 73, 42, 15},
          {K::GroupBox, "GROUPPATH", "Pfad für Protokolldatei und Google-Earth-Dateien", 2, 98, 270, 32},
          {K::SingleLineEdit, "EDITPROTO", "", 8, 110, 212, 15},
          {K::PushButton, "BUTSUCHPROTOPATH", "Wählen", 224, 110, 42, 15},
          {K::PushButton, "EDITHILFE", "Hilfe", 2, 135, 86, 15},
          {K::PushButton, "EDITABBRECHEN", "Abbrechen", 93, 135, 88, 15},
          {K::PushButton, "EDITWEITER", "Übernehmen", 186, 135, 86, 15},
      }};
  return layout;
}

// An empty folder stays empty; a slash added to it would turn it into the root folder.
std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// Folders carry the execute bit as well, hence the test for a regular file before access. A
// missing path gives false, since the error code keeps is_regular_file from throwing.
bool isRunnableProgram(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

DLGEDITOR::DLGEDITOR(gui::Window* owner) : gui::DialogWindow(owner, true) {
  const std::vector<gui::Control*> controls = gui::buildLayout(*this, editorLayout());
  for (gui::Control* control : controls) {
    const bool edit = dynamic_cast<gui::SingleLineEdit*>(control) != nullptr;
    control->SetFont(gui::makeFont("Arial", edit ? 10 : 8, true));
    // The boxes are put at the bottom of the stacking order so that they do not cover the controls
    // they frame.
    if (dynamic_cast<gui::GroupBox*>(control) != nullptr) control->Widget()->lower();
  }
  // These pointers are used below without a null test, so the names and control kinds must match
  // the layout table.
  checkText_ = dynamic_cast<gui::CheckBox*>(FindControl("CHECKTEXT"));
  checkDBase_ = dynamic_cast<gui::CheckBox*>(FindControl("CHECKDBASE"));
  editText_ = dynamic_cast<gui::SingleLineEdit*>(FindControl("EDITTEXT"));
  editDBase_ = dynamic_cast<gui::SingleLineEdit*>(FindControl("EDITDBASE"));
  editProto_ = dynamic_cast<gui::SingleLineEdit*>(FindControl("EDITPROTO"));
  SetCaption("Auswahl von Dateiwerkzeugen");
  SetIcon(controls::ICOAPP_VO());
  registerCommand("EDITWEITER", [this] { EDITWEITER(); });
  registerCommand("EDITABBRECHEN", [this] { EDITABBRECHEN(); });
  registerCommand("EDITHILFE", [this] { EDITHILFE(); });
  registerCommand("BUTSUCHTEXTED", [this] { BUTSUCHTEXTED(); });
  registerCommand("BUTSUCHDBASEED", [this] { BUTSUCHDBASEED(); });
  registerCommand("BUTSUCHPROTOPATH", [this] { BUTSUCHPROTOPATH(); });

  // Each path is kept as it was at opening, because EDITWEITER checks and stores a path only when
  // it differs from this copy.
  CTEXTEDITOR_ = gTextEditor;
  editText_->SetTextValue(CTEXTEDITOR_);
  checkText_->SetChecked(gTextIntern);
  followCheck(checkText_, editText_, "BUTSUCHTEXTED");
  CDBASEEDITOR_ = gDBaseEditor;
  editDBase_->SetTextValue(CDBASEEDITOR_);
  checkDBase_->SetChecked(gDBaseIntern);
  followCheck(checkDBase_, editDBase_, "BUTSUCHDBASEED");
  CPROTOPFAD_ = gDateiPfadP;
  editProto_->SetTextValue(CPROTOPFAD_);
  // Loads the texts before the dialog can be used: the file dialogs and the error messages take
  // theirs from ATEXTE_.
  SPRACHE();
  FindControl("EDITHILFE")->SetFocus();
  FENAUFFENZENTRIEREN(*this);
}

void DLGEDITOR::SPRACHE() { ATEXTE_ = refreshDialogTexts(*this, "DLGEDITOR"); }

// A program path can be edited only while the outside program is chosen.
void DLGEDITOR::followCheck(gui::CheckBox* check, gui::SingleLineEdit* edit, const char* button) {
  gui::Control* search = FindControl(button);
  // A checked box means the program's own viewer, so the outside path is locked. The edit keeps
  // its text meanwhile, and EDITWEITER still looks at it.
  if (check->Checked()) {
    edit->Disable();
    search->Disable();
  } else {
    edit->Enable();
    search->Enable();
  }
}

// The base class handles the event first; then the state of a clicked box is carried over to its
// path field and button.
void DLGEDITOR::BUTTONCLICK(const gui::ControlEvent& event) {
  gui::DialogWindow::BUTTONCLICK(event);
  if (event.control == checkText_) followCheck(checkText_, editText_, "BUTSUCHTEXTED");
  if (event.control == checkDBase_) followCheck(checkDBase_, editDBase_, "BUTSUCHDBASEED");
}

// Starts the file dialog where the current path points: "/usr/bin/less" opens "/usr/bin/" with
// "less" preset. An empty field starts in the user folder with "*".
void DLGEDITOR::searchProgram(gui::SingleLineEdit* edit, int captionText) {
  const std::string current = edit->TextValue();
  std::string folder = gPfadUser;
  std::string name = "*";
  if (!current.empty()) {
    const std::filesystem::path path(current);
    folder = withSlash(path.parent_path().string());
    name = path.filename().string();
  }
  gui::StandardFileDialog dialog(this, folder + name, true);
  dialog.SetStyle(gui::kOfnHideReadOnly, true);
  dialog.SetCaption(std::string(gProgTitel) + " -- " + ATEXTE_[captionText]);
  dialog.SetFilter({"*", "*.*"}, {ATEXTE_[kTextFilterPrograms], ATEXTE_[kTextFilterAll]}, 1);
  dialog.SetInitialDirectory(folder);
  // Cancelling or an empty name leaves the field as it was. The chosen path is not checked here
  // but in takeProgram.
  if (dialog.Show() && !dialog.FileName().empty()) edit->SetTextValue(dialog.FileName());
}

void DLGEDITOR::BUTSUCHTEXTED() { searchProgram(editText_, kTextTextProgram); }

void DLGEDITOR::BUTSUCHDBASEED() { searchProgram(editDBase_, kTextDBaseProgram); }

void DLGEDITOR::BUTSUCHPROTOPATH() {
  const std::string current = editProto_->TextValue();
  // The field can hold a file name after the folder, as the default set in EDITWEITER does, so the
  // start folder is cut after the last "/": "/u/x.txt" gives "/u/". Without a slash the start is
  // empty.
  const std::size_t slash = current.rfind('/');
  const std::string start = slash == std::string::npos ? std::string() : current.substr(0, slash + 1);
  const std::optional<std::string> folder =
      gui::chooseFolder(this, std::string(gProgTitel) + " -- " + ATEXTE_[kTextFolderCaption], start);
  if (folder && !folder->empty()) editProto_->SetTextValue(withSlash(*folder));
}

bool DLGEDITOR::takeProgram(gui::SingleLineEdit* edit, const std::string& atOpening, std::string& global) {
  const std::string path = std::string(trimBlanks(edit->TextValue()));
  // An unchanged path passes without a check, so a program that has since been removed does not
  // keep the dialog open. An emptied field is accepted too and clears the global.
  if (path == atOpening) return true;
  // The viewer is started with an argument list, so the path must name the program itself.
  if (!path.empty() && !isRunnableProgram(path)) {
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(ATEXTE_[kTextNoProgram]);
    return false;
  }
  global = path;
  return true;
}

void DLGEDITOR::EDITWEITER() {
  bool mayClose = true;
  gTextIntern = checkText_->Checked();
  // takeProgram stands to the left of && so that it runs even after an earlier failure; turned
  // round, a wrong text program would keep the dBase path from being checked and reported.
  mayClose = takeProgram(editText_, CTEXTEDITOR_, gTextEditor) && mayClose;
  gDBaseIntern = checkDBase_->Checked();
  mayClose = takeProgram(editDBase_, CDBASEEDITOR_, gDBaseEditor) && mayClose;
  const std::string folder = std::string(trimBlanks(editProto_->TextValue()));
  if (folder != CPROTOPFAD_) {
    // Clearing the field brings back the default in the user folder. Any other entry must be an
    // existing folder and is stored with its trailing "/".
    if (folder.empty()) {
      gDateiPfadP = gPfadUser + kSampleTargetName;
    } else if (!ISDIR(withSlash(folder))) {
      if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(ATEXTE_[kTextNoFolder]);
      mayClose = false;
    } else {
      gDateiPfadP = withSlash(folder);
    }
  }
  if (mayClose) EndDialog(1);
}

// Ends with 0, where an accepted dialog ends with 1, so the caller can tell the two apart.
void DLGEDITOR::EDITABBRECHEN() { EndDialog(0); }

void DLGEDITOR::EDITHILFE() { showShellHelp("a_editoreinstellung"); }

}  // namespace vdm::app
