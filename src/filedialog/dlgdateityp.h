// The choice of a target file type from the list the language file offers: a small modal list
// dialog whose entries' keys name the extension and, for KML and GPX, the object kind. Owns its
// list; knows nothing of the run its caller starts with the choice.
#pragma once

#include <string>

#include "controls/dlgchoose.h"
#include "helpers/language.h"

namespace vdm::filedialog {

class DLGDATEITYP : public controls::DLGCHOOSE_VO {
 public:
  explicit DLGDATEITYP(gui::Window* owner);

  void SPRACHE();
  // Ends the dialog with the position (1-based) of the selected entry.
  void CHOOSEWEITER() override;
  // Ends the dialog with 0; so does the close box.
  void CHOOSEABBRECHEN() override;
  void CHOOSEHILFE() override;
  // The key of the selected entry, or of the entry confirmed when the dialog ended.
  std::string CDATTYP() const;
  const NumberedTexts& texts() const { return ATEXTE_; }

 private:
  NumberedTexts ATEXTE_;
  std::string chosen_;
};

// What a key of the list stands for: letters 1 to 3 the extension, an optional fourth letter the
// object kind of a KML or GPX target ("t" track, "p" closed polygon; empty for points).
struct TargetFileType {
  std::string extension;
  std::string objectKind;
};
TargetFileType targetFileType(const std::string& key);

}  // namespace vdm::filedialog
