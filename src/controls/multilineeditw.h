// A multi-line edit whose text interface takes and gives UTF-16, so that the text viewers show files of any
// encoding. Line ends read back as CR LF, as the viewers print and save them.
// Knows nothing of files or encodings other than UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/controls.h"

namespace vdm {

class MULTILINEEDITW : public gui::MultiLineEdit {
  Q_OBJECT
 public:
  using gui::MultiLineEdit::MultiLineEdit;

  // Sets the text up to its first NUL; CR LF, LF and CR each end a line. Returns the text given.
  std::u16string_view SETTEXTW(std::u16string_view text);
  // The text with CR LF line ends; "" for an empty control.
  std::u16string GETTEXTW() const;
  // The control shows every Unicode character: its window keeps its text as UTF-16, with no narrower
  // form to fall back to, so this holds from creation on, before the window is first shown too.
  bool ISUNICODE() const { return true; }
};

}  // namespace vdm
