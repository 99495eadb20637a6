// The language choice: the installed languages in a list, the current one selected, with a
// question when the chosen language needs another code page. Owns its list; the shell applies the
// choice (WINSHELL::PROSPRACHE).
#pragma once

#include <string>

#include "controls/dlgchoose.h"
#include "helpers/language.h"

namespace vdm::app {

class DLGSPRACHE : public controls::DLGCHOOSE_VO {
 public:
  explicit DLGSPRACHE(gui::Window* owner);

  void SPRACHE();
  void EINTRAGSPRACHEN();
  // Result 1 when another language than the current one was confirmed, else 0.
  void CHOOSEWEITER() override;
  void CHOOSEABBRECHEN() override;
  void CHOOSEHILFE() override;
  // The code of the selected entry, "" when none is selected.
  std::string CSPRACHE() const;
  // Position (1-based) of the current language in the list.
  int currentIndex() const { return WINDEX_; }
  const NumberedTexts& texts() const { return ATEXTE_; }

 private:
  int WINDEX_ = 1;
  NumberedTexts ATEXTE_;
};

}  // namespace vdm::app
