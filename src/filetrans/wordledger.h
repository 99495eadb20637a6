// Where each word of a source went: a reader that keeps a ledger notes, for every stretch of the
// source it has passed, whether its words stand in a point read, in a point or word refused and
// named, or were passed as text. The tests and the fuzz targets check that every word has exactly
// one outcome and that no number or notation went as text; the program keeps none.
#pragma once

#include <cstdint>

namespace vdm::filetrans {

enum class WordFate {
  InPoint,  // a value or notation of a point read
  Refused,  // in a point or word refused, and named at its place
  Text,     // passed as text: a heading, a remark, a name; never a number or a notation
  Kept,     // text kept with its record or its name, whatever it holds: the fields of a line that
            // are not read, the digits of a point's name ("Pkt 12")
};

class WordLedger {
 public:
  virtual ~WordLedger() = default;
  // The bytes [from, to) of the file, counted from its first byte, went as `fate` says. Blanks,
  // line breaks and separators may stand in such a stretch or outside every one.
  virtual void note(std::int64_t from, std::int64_t to, WordFate fate) = 0;
};

}  // namespace vdm::filetrans
