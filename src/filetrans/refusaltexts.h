// Which of the run's numbered texts (fileoptions.h) says why the number grammar refused a value,
// for every reader that names the reason in its error line. Owns the choice of text only; knows
// nothing of the texts' words or of the reader that refused.
#pragma once

#include "platform/system/numberfield.h"

namespace vdm::filetrans {

// The text that says why a value is refused, for a user to mend it: the grammar's reason where it
// has one, else `otherwise`.
int refusalText(FieldRefusal why, int otherwise);

}  // namespace vdm::filetrans
