// The point reader of a text or CSV source, chosen from the run's options: the one place that
// turns the file dialog's choices (format, one point a line or across lines, by separator or not,
// values or notation texts, notations with a blank inside) into a reader. The run and the reader
// tests ask it alike.
#pragma once

#include <cstdint>
#include <memory>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/linereaderbase.h"
#include "filetrans/textstream.h"

namespace vdm::filetrans {

// The reader the options choose for `file`, whose text begins at `start` (behind a byte-order
// mark). Readers of lines fill `record` and pass each line through `filter` (none: every line is
// read); every reader writes its refusals to `errors`; readers across lines read `readBytes` bytes
// at a time. The reader keeps `options` by reference: they must outlive it.
std::unique_ptr<PointReader> makePointReader(const FileOptions& options, LargeFile& file, std::int64_t start,
                                             const RunTexts& texts, RecordTexts& record, ErrorSink& errors,
                                             LineFilter filter = {}, std::size_t readBytes = TextStream::kReadBytes);
std::unique_ptr<PointReader> makePointReader(FileOptions&&, LargeFile&, std::int64_t, const RunTexts&, RecordTexts&,
                                             ErrorSink&, LineFilter = {},
                                             std::size_t = TextStream::kReadBytes) = delete;

}  // namespace vdm::filetrans
