// The program-wide run flags: file mode, a batch run, a file run. One definition for the whole
// program; the application frame and every window read and set the same three values.
// Lives below the frame and the windows because both read it; knows nothing of either.
#pragma once

namespace vdm {

// The main window works on files instead of a single point.
extern bool gDateiModus;
// A batch command file is being run: locks change nothing and no confirmation is asked.
extern bool gBatchModus;
// A file transformation is running: recalculation, editing events and the calculate command wait.
extern bool gDateiLaeuft;

}  // namespace vdm
