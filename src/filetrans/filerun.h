// The file run: opens the run's files, reads the source record by record, transforms each point
// through the geodetic library as a single point is transformed, writes it to the target, keeps
// the counts, writes error lines to the protocol, and ends with one message.
// Drives the readers and writers of the formats; reaches the window only through RunHost.
#pragma once

#include <string>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/runframe.h"
#include "filetrans/textlinereader.h"

namespace vdm::filetrans {

// Runs one file transformation. Refuses a second run while one is going.
RunResult runFile(FileOptions& options, const RunTexts& texts, const RunFolders& folders, RunHost& host,
                  const LineFilter& filter = {});

// True while a run is going in this program.
bool runActive();

// Fills the run's own texts (kRunOwnTextsFrom on) from the current language's file.
void loadRunOwnTexts(RunTexts& texts);

}  // namespace vdm::filetrans
