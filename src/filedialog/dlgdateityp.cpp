/*
 * Fills a list with the file types from the language file and hands back the user's choice in two
 * ways: its position as the dialog's result, and its key through CDATTYP, which targetFileType
 * splits into extension and object kind.
 */
#include "filedialog/dlgdateityp.h"

#include <QListWidget>

#include <cctype>

#include "app/dialogtexts.h"
#include "helpers/placement.h"
#include "platform/gui/placement_qt.h"

namespace vdm::filedialog {

namespace {
constexpr const char* kClassName = "DLGDATEITYP";
}  // namespace

DLGDATEITYP::DLGDATEITYP(gui::Window* owner) : DLGCHOOSE_VO(owner) {
  SPRACHE();
  // A double click on an entry confirms it, as the apply button does.
  QObject::connect(List(), &QListWidget::itemDoubleClicked, this, [this] { CHOOSEWEITER(); });
  List()->SetFocus();
  FENAUFFENZENTRIEREN(*this);
}

void DLGDATEITYP::SPRACHE() {
  ATEXTE_ = app::refreshDialogTexts(*this, kClassName);
  std::vector<std::pair<std::string, gui::ItemValue>> rows;
  for (const IniPair& row : GETSPRACHFILELIST(kClassName, "DATEITYP")) rows.emplace_back(row.key, row.value);
  List()->FillUsing(rows);
  List()->SelectItem(1);
}

void DLGDATEITYP::CHOOSEWEITER() {
  const int selected = List()->CurrentItemNo();
  // Stored before EndDialog, so that CDATTYP answers with the confirmed key and no longer asks the
  // list.
  chosen_ = CDATTYP();
  // Without a selection the result is 0, the same as after cancelling.
  EndDialog(selected > 0 ? selected : 0);
}

void DLGDATEITYP::CHOOSEABBRECHEN() {
  chosen_.clear();
  EndDialog(0);
}

void DLGDATEITYP::CHOOSEHILFE() { app::showShellHelp("a_dateiformate"); }

std::string DLGDATEITYP::CDATTYP() const {
  if (!chosen_.empty()) return chosen_;
  const gui::ItemValue value = List()->CurrentValue();
  const std::string* key = std::get_if<std::string>(&value);
  return key != nullptr ? *key : std::string();
}

TargetFileType targetFileType(const std::string& key) {
  TargetFileType type;
  // Only the first four letters count, in either case: "KMLT" gives "kml" and "t", while "SHP"
  // leaves the object kind empty.
  for (std::size_t i = 0; i < key.size() && i < 4; ++i) {
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(key[i])));
    (i < 3 ? type.extension : type.objectKind) += letter;
  }
  return type;
}

}  // namespace vdm::filedialog
