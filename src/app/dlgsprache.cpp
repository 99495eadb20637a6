/*
 * Lists the entries of gSprachTab and lets the user confirm one. List row n stands for table entry
 * n - 1, and WINDEX_ holds the current language's row, against which CHOOSEWEITER compares the
 * selection. After a result of 1, CSPRACHE gives the code of the chosen entry; the dialog itself
 * does not change gSprache.
 */
#include "app/dlgsprache.h"

#include <QApplication>
#include <QListWidget>

#include "app/dialogtexts.h"
#include "helpers/placement.h"
#include "platform/gui/placement_qt.h"
#include "platform/gui/dialogs.h"
#include "platform/system/shell.h"

namespace vdm::app {

namespace {
constexpr int kTextCodePageQuestion = 2;
constexpr int kTextCodePageNote = 3;
}  // namespace

DLGSPRACHE::DLGSPRACHE(gui::Window* owner) : DLGCHOOSE_VO(owner) {
  SPRACHE();
  EINTRAGSPRACHEN();
  // A double click on an entry confirms it, as the apply button does.
  QObject::connect(List(), &QListWidget::itemDoubleClicked, this, [this] { CHOOSEWEITER(); });
  List()->SetFocus();
  FENAUFFENZENTRIEREN(*this);
}

void DLGSPRACHE::SPRACHE() { ATEXTE_ = refreshDialogTexts(*this, "DLGSPRACHE"); }

// WINDEX_ stays 1 if gSprache is not in the table, so the first row is then selected and counts as
// current.
void DLGSPRACHE::EINTRAGSPRACHEN() {
  WINDEX_ = 1;
  std::vector<std::pair<std::string, gui::ItemValue>> rows;
  rows.reserve(gSprachTab.size());
  for (std::size_t i = 0; i < gSprachTab.size(); ++i) {
    rows.emplace_back(gSprachTab[i].name, gui::ItemValue(gSprachTab[i].code));
    if (gSprachTab[i].code == gSprache) WINDEX_ = static_cast<int>(i) + 1;
  }
  List()->FillUsing(rows);
  List()->SelectItem(WINDEX_);
}

void DLGSPRACHE::CHOOSEWEITER() {
  bool changed = false;
  const int selected = List()->CurrentItemNo();
  // No selection, or the current language again, counts as no change and ends with 0.
  if (selected > 0 && selected != WINDEX_) {
    changed = true;
    const auto row = static_cast<std::size_t>(selected - 1);
    if (row < gSprachTab.size() && gSprachTab[row].warning) {
      std::string question = ATEXTE_[kTextCodePageQuestion];
      const auto current = static_cast<std::size_t>(WINDEX_ - 1);
      // The note is left out only when the current language is "eng"; a WINDEX_ beyond the table
      // also brings it.
      if (current >= gSprachTab.size() || gSprachTab[current].code != "eng") {
        question += "\n\n" + ATEXTE_[kTextCodePageNote];
      }
      QApplication::beep();
      // The question asks whether to switch all the same: No keeps the current language.
      const int answer = gui::TextBox(this, ATEXTE_[1], question, gui::BoxButtons::YesNo, gui::BoxIcon::Question);
      if (answer != kButtonYes) changed = false;
    }
  }
  EndDialog(changed ? 1 : 0);
}

void DLGSPRACHE::CHOOSEABBRECHEN() { EndDialog(0); }

void DLGSPRACHE::CHOOSEHILFE() { showShellHelp("a_spracheauswahl"); }

std::string DLGSPRACHE::CSPRACHE() const {
  // An entry's value can hold other types than text; get_if then yields null, and the result is
  // "".
  const gui::ItemValue value = List()->CurrentValue();
  const std::string* code = std::get_if<std::string>(&value);
  return code != nullptr ? *code : std::string();
}

}  // namespace vdm::app
