// The one encoding of a text or CSV target. A target that copies text of a source in the data
// files' 8-bit code page is written in that code page: its separator and the program's messages
// are converted into it, and the copied text goes in as the source holds it. Every other target
// is written in UTF-8. Where the code page cannot hold the target's separator, the target is
// UTF-8 and the copied text is converted into UTF-8 instead: a line in two encodings is read by
// neither. A target that is appended to keeps the encoding it has. Knows nothing of files or of
// the lines' fields.
#pragma once

#include <string>
#include <string_view>

#include "filetrans/fileoptions.h"

namespace vdm::filetrans {

// True when the run puts text of its source into the target: the record's text or fields around
// the coordinates, copied lines (filtered, outside the value window, refused) or the source's
// notation beside the target's.
bool copiesSourceText(const FileOptions& options);

class TargetText {
 public:
  // UTF-8 throughout, nothing converted.
  TargetText() = default;
  // The encoding of the target of `options` from a source in the 8-bit code page or not.
  TargetText(const FileOptions& options, bool eightBitSource);
  // Why a run cannot append in the encoding of the existing target.
  enum class Refusal { None, SourceText, Separator };
  // The encoding of a run that appends to an existing target written in UTF-8 (`utf8`) or in the
  // 8-bit code page: the target's own, so that the file stays in one. A UTF-8 target takes the
  // copied text of an 8-bit source converted; an 8-bit one takes the program's own text converted,
  // but no text beyond ASCII of a UTF-8 source (`sourceBeyondAscii`), which the code page may not
  // hold, and no separator it cannot hold: refusal() says which.
  TargetText(const FileOptions& options, bool eightBitSource, bool sourceBeyondAscii, bool utf8);
  Refusal refusal() const { return refusal_; }

  // The target is written in the data files' 8-bit code page.
  bool eightBit() const { return eightBit_; }
  // The program's own text (UTF-8: separators, messages) as the target holds it.
  std::string own(std::string_view text) const;
  // Text of the source as the target holds it.
  std::string fromSource(std::string_view text) const;
  // True when fromSource() changes anything.
  bool convertsSource() const { return sourceToUtf8_; }

 private:
  bool eightBit_ = false;
  bool sourceToUtf8_ = false;
  Refusal refusal_ = Refusal::None;
};

}  // namespace vdm::filetrans
