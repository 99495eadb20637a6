/*
 * Runs the parts that the windows derived from UserSystemDialog share, and leaves values and file
 * formats to their overrides. A radio choice only clears LGESPEICHERT_; saveEdits calls SPEICHERN
 * later, when the window loses the focus or closes. Loading a file and pressing the standard
 * button skip that delay and act at once. Messages and titles are read from ATEXTE_, so SPRACHE
 * must have filled it before these methods need a text.
 */
#include "usersystems/settingsdialog.h"

#include <QPalette>

#include "app/dlgkonfig.h"
#include "controls/dlgmsg.h"
#include "helpers/language.h"
#include "mainwindow/koordtrans.h"

namespace vdm::usersystems {

UserSystemDialog::UserSystemDialog(gui::Window* owner, const ToolDialogInfo& info, const SettingsFileTexts& files)
    : ToolDialog(owner, info), files_(files) {
  registerCommand("BUTSTANDARD", [this] { BUTSTANDARD(); });
  // The settings dialog gets two callbacks: one takes the description to save, the other loads a
  // file and returns the description to show.
  registerCommand("BUTKONFIGURATION", [this] {
    app::openSettingsFileDialog(
        this, CKOMMENTAR_,
        {[this](const std::string& comment) { PROKONFSICHERN(comment); }, [this] { return PROKONFLADEN(); }});
  });
}

const std::string& UserSystemDialog::text(SettingsText which) const {
  // The enum's order is the offset: with firstText 10, LoadTitle (2) reads text 12. A new entry in
  // the middle would shift the texts after it.
  return ATEXTE_[files_.firstText + static_cast<int>(which)];
}

std::string UserSystemDialog::captionOf(const char* name) const {
  const gui::Control* control = FindControl(name);
  return control != nullptr ? control->Caption() : std::string(name);
}

std::vector<gui::Control*> UserSystemDialog::buildControls(
    const gui::DialogLayout& layout, const std::function<QColor(const std::string& name)>& groupColour,
    const std::string& plainGroup) {
  const std::vector<gui::Control*> controls = gui::buildLayout(*this, layout);
  const QFont bold = gui::makeFont("Arial", 8, true);
  const QFont plain = gui::makeFont("Arial", 8, false);
  // Control and layout item are paired by index, so buildLayout must return one control per item,
  // in the layout's order.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    gui::Control* control = controls[i];
    const gui::ControlKind kind = layout.items[i].kind;
    const std::string& name = layout.items[i].name;
    // The empty test keeps an item without a name from matching the default plainGroup.
    const bool plainFace = kind == gui::ControlKind::SingleLineEdit || kind == gui::ControlKind::PushButton ||
                           (!plainGroup.empty() && name == plainGroup);
    control->SetFont(plainFace ? plain : bold);
    if (name.rfind("TEXTGRUPPE", 0) == 0 || name.rfind("GRUPPE", 0) == 0) {
      // The palette is copied and only WindowText is changed, so the control's other colours
      // survive.
      QPalette palette = control->Widget()->palette();
      palette.setColor(QPalette::WindowText, groupColour ? groupColour(name) : kGroupTextColour);
      control->Widget()->setPalette(palette);
    }
    if (kind == gui::ControlKind::GroupBox) control->Widget()->lower();
  }
  return controls;
}

void UserSystemDialog::endLayout(const char* objectName) {
  SetResizable(false);
  SetCaption("");
  setObjectName(objectName);
  POSTINIT();
}

// The flag is set last, so it ends true whatever ANPASSEN does to it.
void UserSystemDialog::showTaken(const std::string& comment) {
  CKOMMENTAR_ = comment;
  ANPASSEN();
  LGESPEICHERT_ = true;
}

void UserSystemDialog::BUTTONCLICK(const gui::ControlEvent& event) {
  ToolDialog::BUTTONCLICK(event);
  if (!chooseRadio(event.control)) return;
  ANPASSEN();
  LGESPEICHERT_ = false;
}

void UserSystemDialog::EDITFOCUSCHANGE(const gui::EditFocusEvent& event) {
  ToolDialog::EDITFOCUSCHANGE(event);
  // Focus changes while the window is not shown neither remember a text nor end an edit.
  if (!IsVisible() || event.control == nullptr) return;
  if (event.gotFocus) {
    remembered_ = event.control->TextValue();
    return;
  }
  editLeft(*event.control);
}

void UserSystemDialog::finishEditing() {
  if (gui::Control* close = FindControl("BUTBEENDEN")) close->SetFocus();
}

void UserSystemDialog::saveEdits() {
  // The focus moves before the flag is tested, because editLeft may take over a new text and clear
  // LGESPEICHERT_.
  finishEditing();
  if (!LGESPEICHERT_) SPEICHERN();
}

void UserSystemDialog::BUTSTANDARD() {
  if (!askStandard(files_.firstText + static_cast<int>(SettingsText::StandardQuestion))) return;
  if (mainwindow::gKoordTrans != nullptr) restoreStandard(*mainwindow::gKoordTrans);
  // Reads the definitions back from the main window, so edits not yet stored are replaced on
  // screen.
  UEBERNEHMEN();
}

std::string UserSystemDialog::chooseFile(bool open) {
  return chooseSettingsFile(open, files_.pattern, text(open ? SettingsText::LoadTitle : SettingsText::SaveTitle),
                            text(SettingsText::Filter), text(SettingsText::FilterAll));
}

void UserSystemDialog::PROKONFSICHERN(const std::string& comment) {
  // A value the program refuses would be written as a number it cannot use either, perhaps over a
  // good file: the save is refused before a file is chosen.
  if (const std::optional<UnusableField> field = unusableField()) {
    // The field's name goes in first and its text second, matching the order of the two "#" in the
    // message.
    if (controls::gMeldung != nullptr)
      controls::gMeldung->MELDUNGFEHLER(
          withArgument(withArgument(text(SettingsText::Unusable), field->name), field->text));
    return;
  }
  const std::string path = chooseFile(false);
  if (path.empty()) return;
  if (!writeSettings(path, comment)) {
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(path + ": " + text(SettingsText::CannotOpen));
    return;
  }
  // Reached only after a successful write: a cancelled or failed save leaves the earlier
  // description in place, here and in the main window.
  CKOMMENTAR_ = comment;
  if (mainwindow::gKoordTrans != nullptr) keepComment(*mainwindow::gKoordTrans, comment);
}

std::string UserSystemDialog::PROKONFLADEN() {
  const std::string path = chooseFile(true);
  if (path.empty()) return CKOMMENTAR_;
  SettingsFileError error = SettingsFileError::None;
  std::optional<UnusableField> unusable;
  if (!readSettings(path, error, unusable)) {
    // An unusable value is reported ahead of `error`, since its message names the field.
    if (unusable) {
      if (controls::gMeldung != nullptr)
        controls::gMeldung->MELDUNGFEHLER(
            path + ": " + withArgument(withArgument(ATEXTE_[files_.unusableInFile], unusable->name), unusable->text));
      return CKOMMENTAR_;
    }
    // WrongKind is the fallback for a wrong header; Cut and EndsEarly also land here but get their
    // own text below.
    const SettingsText kind =
        error == SettingsFileError::CannotOpen ? SettingsText::CannotOpen : SettingsText::WrongKind;
    const std::string reason = error == SettingsFileError::Cut         ? cutSettingsFileText()
                               : error == SettingsFileError::EndsEarly ? ATEXTE_[files_.endsEarly]
                                                                       : text(kind);
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(path + ": " + reason);
    return CKOMMENTAR_;
  }
  // readSettings has already filled the window's values and CKOMMENTAR_. ANPASSEN shows them and
  // SPEICHERN hands them over without waiting for saveEdits.
  ANPASSEN();
  SPEICHERN();
  return CKOMMENTAR_;
}

}  // namespace vdm::usersystems
