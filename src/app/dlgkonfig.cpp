/*
 * Lets the user edit a description and passes it, or the wish to load, to the callbacks in
 * KonfigOwner. openSettingsFileDialog builds the dialog, runs it modally and drops it. Saving,
 * loading and cancelling all end with result 0, so what was chosen shows only in which callback
 * ran.
 */
#include "app/dlgkonfig.h"

#include <utility>

#include "app/dialogtexts.h"
#include "controls/pictures.h"
#include "helpers/placement.h"
#include "platform/gui/placement_qt.h"
#include "platform/gui/layout.h"

namespace vdm::app {

namespace {

using K = gui::ControlKind;
constexpr int kTextProposedDescription = 2;

// The order counts: the constructor takes the label and the edit by their positions 0 and 1.
const gui::DialogLayout& konfigLayout() {
  static const gui::DialogLayout layout = {"MS Shell Dlg",
                                           8,
                                           250,
                                           50,
                                           {
                                               {K::FixedText, "TEXT1", "Bezeichnung der Einstellung", 2, 4, 246, 10},
                                               {K::SingleLineEdit, "KOM", "", 2, 17, 246, 12},
                                               {K::PushButton, "BUTKONFSICHERN", "Einstellung sichern", 2, 34, 78, 15},
                                               {K::PushButton, "BUTKONFLADEN", "Einstellung laden", 82, 34, 78, 15},
                                               {K::PushButton, "BUTHILFE", "Hilfe", 162, 34, 32, 15},
                                               {K::PushButton, "BUTABBRECHEN", "Abbrechen", 197, 34, 51, 15},
                                           }};
  return layout;
}

}  // namespace

DLGKONFIG::DLGKONFIG(gui::Window* owner, const std::string& description, KonfigOwner calls)
    : gui::DialogWindow(owner, true), owner_(std::move(calls)), description_(description) {
  const std::vector<gui::Control*> controls = gui::buildLayout(*this, konfigLayout());
  controls.at(0)->SetFont(gui::makeFont("Arial", 10, true));
  if (auto* label = dynamic_cast<QLabel*>(controls.at(0)->Widget())) label->setAlignment(Qt::AlignCenter);
  for (std::size_t i = 1; i < controls.size(); ++i) controls[i]->SetFont(gui::makeFont("Arial", 8, true));
  // KOM_ is used below without a null test, so the second control must remain a SingleLineEdit.
  KOM_ = dynamic_cast<gui::SingleLineEdit*>(controls.at(1));
  SetIcon(controls::ICOAPP_VO());
  registerCommand("BUTKONFSICHERN", [this] { BUTKONFSICHERN(); });
  registerCommand("BUTKONFLADEN", [this] { BUTKONFLADEN(); });
  registerCommand("BUTHILFE", [this] { BUTHILFE(); });
  registerCommand("BUTABBRECHEN", [this] { BUTABBRECHEN(); });
  SPRACHE();
  // Needs ATEXTE_, hence after SPRACHE. An empty description is replaced by the proposed one.
  KOM_->SetTextValue(description_.empty() ? ATEXTE_[kTextProposedDescription] : description_);
  KOM_->SetFocus();
  FENAUFFENZENTRIEREN(*this);
}

void DLGKONFIG::SPRACHE() { ATEXTE_ = refreshDialogTexts(*this, "DLGKONFIG"); }

// The owner's save or open dialog opens above this one; whatever it does, this dialog then ends.
void DLGKONFIG::BUTKONFSICHERN() {
  // Calling an empty std::function would throw, so a callback the owner left out is skipped.
  if (owner_.PROKONFSICHERN) owner_.PROKONFSICHERN(KOM_->TextValue());
  EndDialog(0);
}

void DLGKONFIG::BUTKONFLADEN() {
  // The description it returns is not shown, as the dialog ends straight after.
  if (owner_.PROKONFLADEN) owner_.PROKONFLADEN();
  EndDialog(0);
}

void DLGKONFIG::BUTABBRECHEN() { EndDialog(0); }

void DLGKONFIG::BUTHILFE() { showShellHelp("a_konfiguration"); }

// The dialog lives on the stack, so it and its callbacks are gone when this returns.
void openSettingsFileDialog(gui::Window* owner, const std::string& description, KonfigOwner calls) {
  DLGKONFIG dialog(owner, description, std::move(calls));
  dialog.ShowModal();
}

}  // namespace vdm::app
