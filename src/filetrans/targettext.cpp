// The encoding of a text or CSV target.
#include "filetrans/targettext.h"

#include "helpers/codepages.h"
#include "helpers/fieldseparator.h"

namespace vdm::filetrans {

namespace {

// The separator as the target's writer joins with it.
std::string_view targetSeparator(const FileOptions& o) {
  if (o.target == TargetFormat::Csv) return separatorCharacterOrDefault(o.targetSeparator);
  // A text target not written by separator yields an empty view here.
  return o.targetBySeparator ? std::string_view(o.targetSeparator) : std::string_view();
}

// separatorInAnsi() leaves a separator the code page cannot hold as it was typed.
bool codePageHolds(std::string_view separator) {
  // The ASCII test has to come first: an ASCII separator also comes back unchanged from the
  // conversion, and would otherwise count as one the code page cannot hold.
  return separatorIsAscii(separator) || separatorInAnsi(separator) != separator;
}

}  // namespace

bool copiesSourceText(const FileOptions& o) {
  return o.textTakeOver || o.fieldTakeOver || o.filterTakeOver || o.valueTakeOver ||
         (o.sourceAndTarget && o.notationSource != 0);
}

TargetText::TargetText(const FileOptions& options, bool eightBitSource) {
  if (!eightBitSource || !copiesSourceText(options)) return;
  // The separator alone decides, so exactly one of the two flags is set from here on.
  const bool held = codePageHolds(targetSeparator(options));
  eightBit_ = held;
  sourceToUtf8_ = !held;
}

TargetText::TargetText(const FileOptions& options, bool eightBitSource, bool sourceBeyondAscii, bool utf8)
    : TargetText(options, eightBitSource) {
  if (utf8) {
    // Set only for copied text of an 8-bit source, which now needs converting; otherwise the flags
    // already fit.
    if (eightBit_) {
      eightBit_ = false;
      sourceToUtf8_ = true;
    }
    return;
  }
  if (eightBit_) return;
  // The second test catches runs for which the delegated constructor returned before looking at
  // the separator.
  if (sourceToUtf8_ || !codePageHolds(targetSeparator(options))) {
    refusal_ = Refusal::Separator;
  } else if (copiesSourceText(options) && sourceBeyondAscii) {
    // Only a source that is not 8-bit gets here with text to copy; pure ASCII passes, its bytes
    // being the same in both encodings.
    refusal_ = Refusal::SourceText;
  } else {
    eightBit_ = true;
  }
}

std::string TargetText::own(std::string_view text) const { return eightBit_ ? CONVUTF82ANSI(text) : std::string(text); }

std::string TargetText::fromSource(std::string_view text) const {
  return sourceToUtf8_ ? CONVANSI2UTF8(text) : std::string(text);
}

}  // namespace vdm::filetrans
