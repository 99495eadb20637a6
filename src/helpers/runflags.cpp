#include "helpers/runflags.h"

namespace vdm {

bool gDateiModus = false;
bool gBatchModus = false;
bool gDateiLaeuft = false;

}  // namespace vdm
