// The numbered text that says why a value is refused.
#include "filetrans/refusaltexts.h"

#include "filetrans/fileoptions.h"

namespace vdm::filetrans {

int refusalText(FieldRefusal why, int otherwise) {
  // Without a default, a compiler that checks switches over enums can report a newly added reason
  // that has no text here.
  switch (why) {
    case FieldRefusal::Sign:
      return kTextValueSign;
    case FieldRefusal::Ambiguous:
      return kTextValueAmbiguous;
    case FieldRefusal::Range:
      return kTextValueRange;
    case FieldRefusal::WideDigits:
      return kTextValueWideDigits;
    case FieldRefusal::OpenQuote:
      return kTextQuoteOpen;
    case FieldRefusal::WidePlus:
      return kTextValueWidePlus;
    case FieldRefusal::Empty:
      return kTextValueMissing;
    // These name no reason of their own, so the caller's text stands: NotANumber with `otherwise`
    // 7 returns 7.
    case FieldRefusal::None:
    case FieldRefusal::NotANumber:
      break;
  }
  return otherwise;
}

}  // namespace vdm::filetrans
