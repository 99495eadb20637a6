// shapelib's file access for the files we write: every failed write, flush and close is seen.
// Owns nothing but the thread's first write error; knows nothing of shapes or runs.
#pragma once

#include <shapefil.h>

namespace vdm::objectfiles {

// The system's error number of the first failed write since it was last set to 0.
int& shapelibWriteError();
// Hooks for SHPCreateLL and DBFCreateLL that record failed writes in shapelibWriteError().
SAHooks writeHooks();

}  // namespace vdm::objectfiles
