// The encoding of a text or CSV target.
#include "filetrans/targettext.h"

#include "helpers/codepages.h"
#include "helpers/fieldseparator.h"

namespace vdm::filetrans {

namespace {

// The separator as the target's writer joins with it.
std::string_view targetSeparator(const FileOptions& o) {
  if (o.target == TargetFormat::Csv) return separatorCharacterOrDefault(o.targetSeparator);
  return o.targetBySeparator ? std::string_view(o.targetSeparator) : std::string_view();
}

}  // namespace

bool copiesSourceText(const FileOptions& o) {
  return o.textTakeOver || o.fieldTakeOver || o.filterTakeOver || o.valueTakeOver ||
         (o.sourceAndTarget && o.notationSource != 0);
}

TargetText::TargetText(const FileOptions& options, bool eightBitSource) {
  if (!eightBitSource || !copiesSourceText(options)) return;
  const std::string_view separator = targetSeparator(options);
  // separatorInAnsi() leaves a separator the code page cannot hold as it was typed.
  const bool held = separatorIsAscii(separator) || separatorInAnsi(separator) != separator;
  eightBit_ = held;
  sourceToUtf8_ = !held;
}

std::string TargetText::own(std::string_view text) const { return eightBit_ ? CONVUTF82ANSI(text) : std::string(text); }

std::string TargetText::fromSource(std::string_view text) const {
  return sourceToUtf8_ ? CONVANSI2UTF8(text) : std::string(text);
}

}  // namespace vdm::filetrans
