/*
 * Picks the reader by a chain of tests in which the first match returns, so their order is part of
 * the choice: CSV, notations with blanks, points across lines, then one point a line.
 */
#include "filetrans/readerchoice.h"

#include <utility>

#include "filetrans/blanknotationreader.h"
#include "filetrans/blockreader.h"
#include "filetrans/csvreader.h"
#include "filetrans/textcolumnreader.h"
#include "filetrans/textlinereader.h"

namespace vdm::filetrans {

std::unique_ptr<PointReader> makePointReader(const FileOptions& o, LargeFile& file, std::int64_t start,
                                             const RunTexts& texts, RecordTexts& record, ErrorSink& errors,
                                             LineFilter filter, std::size_t readBytes) {
  const bool notation = o.notationSource != 0;
  const bool blankNotations = notation && o.sourceSelection.system == kNotationWithBlanksSystem;
  // Stands first, so a CSV source gets this reader even when `acrossLines`, `bySeparator` or the
  // system with blanks is set.
  if (o.source == SourceFormat::Csv) {
    return std::make_unique<CsvPointReader>(file, o, texts, record, errors, notation, std::move(filter));
  }
  // Must come before the plain `acrossLines` test, which would otherwise give these notations to
  // BlockReader.
  if (blankNotations && o.acrossLines) {
    return std::make_unique<BlankNotationBlockReader>(file, start, o, texts, errors, o.bySeparator, readBytes);
  }
  if (blankNotations) {
    return std::make_unique<BlankNotationLineReader>(file, o, texts, record, errors, o.bySeparator, std::move(filter));
  }
  if (o.acrossLines) {
    using Kind = BlockReader::Kind;
    // With `notationSource` 0 and `bySeparator` set, for example, this gives NumbersBySeparator.
    const Kind kind = notation ? (o.bySeparator ? Kind::NotationBySeparator : Kind::NotationByWidth)
                               : (o.bySeparator ? Kind::NumbersBySeparator : Kind::NumbersByWidth);
    return std::make_unique<BlockReader>(file, start, o, texts, errors, kind, readBytes);
  }
  // Only one point a line is left here, its notations, if there are any, of a system other than
  // the one with blanks.
  if (o.bySeparator) {
    return std::make_unique<TextLineSeparatorReader>(file, o, texts, record, errors, notation, std::move(filter));
  }
  return std::make_unique<TextLineColumnReader>(file, o, texts, record, errors, notation, std::move(filter));
}

}  // namespace vdm::filetrans
