// The line filter of line sources: header lines, empty lines, filter words and selection words
// decide whether a line goes on to coordinate reading, is dropped, or is dropped and copied.
// Reads only the run options; knows nothing of files or readers.
#pragma once

#include <string>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/textlinereader.h"

namespace vdm::filetrans {

// kPointRead when the line passes, kFilteredCopied (with `copyText` set to what the target gets)
// or kDropped. `counter` is the line's number in the source, from 1.
int filterLine(const FileOptions& options, const std::string& line, long counter, std::string& copyText);

// The filter as the readers call it; a copied line's text goes to `record.before`.
LineFilter makeLineFilter(const FileOptions& options, RecordTexts& record);

}  // namespace vdm::filetrans
