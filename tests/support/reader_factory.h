// The one way the tests make a point reader: a reader kind (what a user picks in the file dialog:
// format, one point a line or across lines, by separator, by width or by a notation's blank,
// numbers or notation texts) and the options of the run, as the run itself would choose the reader
// for them. Adding a reader is one edit here.
#pragma once

#include <cstdint>
#include <memory>

#include "filetrans/blanknotationreader.h"
#include "filetrans/blockreader.h"
#include "filetrans/contract.h"
#include "filetrans/csvreader.h"
#include "filetrans/fileoptions.h"
#include "filetrans/textcolumnreader.h"
#include "filetrans/textlinereader.h"
#include "filetrans/textstream.h"
#include "helpers/linereader.h"

namespace vdm::test {

enum class ReaderKind {
  // Two or three numbers.
  ValuesLineSeparator,
  ValuesLineColumn,
  ValuesCsv,
  ValuesAcrossSeparator,
  ValuesAcrossWidth,
  // A compact notation text (a grid square of letters and digits).
  NotationLineSeparator,
  NotationLineColumn,
  NotationCsv,
  NotationAcrossSeparator,
  NotationAcrossWidth,
  // A notation with one blank inside (a map sheet and its quadrant), found by the separator or by
  // that blank.
  BlankLineSeparator,
  BlankLineBlank,
  BlankAcrossSeparator,
  BlankAcrossBlank,
};

inline const char* nameOf(ReaderKind k) {
  switch (k) {
    case ReaderKind::ValuesLineSeparator:
      return "values, lines by separator";
    case ReaderKind::ValuesLineColumn:
      return "values, lines in columns";
    case ReaderKind::ValuesCsv:
      return "values, CSV";
    case ReaderKind::ValuesAcrossSeparator:
      return "values across lines by separator";
    case ReaderKind::ValuesAcrossWidth:
      return "values across lines by width";
    case ReaderKind::NotationLineSeparator:
      return "notation, lines by separator";
    case ReaderKind::NotationLineColumn:
      return "notation, lines in columns";
    case ReaderKind::NotationCsv:
      return "notation, CSV";
    case ReaderKind::NotationAcrossSeparator:
      return "notation across lines by separator";
    case ReaderKind::NotationAcrossWidth:
      return "notation across lines by width";
    case ReaderKind::BlankLineSeparator:
      return "notation with a blank, lines by separator";
    case ReaderKind::BlankLineBlank:
      return "notation with a blank, lines by its blank";
    case ReaderKind::BlankAcrossSeparator:
      return "notation with a blank, across lines by separator";
    case ReaderKind::BlankAcrossBlank:
      return "notation with a blank, across lines by its blank";
  }
  return "";
}

inline bool acrossLines(ReaderKind k) {
  return k == ReaderKind::ValuesAcrossSeparator || k == ReaderKind::ValuesAcrossWidth ||
         k == ReaderKind::NotationAcrossSeparator || k == ReaderKind::NotationAcrossWidth ||
         k == ReaderKind::BlankAcrossSeparator || k == ReaderKind::BlankAcrossBlank;
}
inline bool bySeparator(ReaderKind k) {
  return k == ReaderKind::ValuesLineSeparator || k == ReaderKind::ValuesCsv || k == ReaderKind::ValuesAcrossSeparator ||
         k == ReaderKind::NotationLineSeparator || k == ReaderKind::NotationCsv ||
         k == ReaderKind::NotationAcrossSeparator || k == ReaderKind::BlankLineSeparator ||
         k == ReaderKind::BlankAcrossSeparator;
}
inline bool csv(ReaderKind k) { return k == ReaderKind::ValuesCsv || k == ReaderKind::NotationCsv; }
inline bool ofValues(ReaderKind k) { return k <= ReaderKind::ValuesAcrossWidth; }
inline bool withBlank(ReaderKind k) { return k >= ReaderKind::BlankLineSeparator; }

// `o` with the settings that pick the reader of kind `k`: the source format, across lines or not,
// by separator or not, numbers or a notation, and the system of notations with a blank.
inline filetrans::FileOptions optionsFor(ReaderKind k, filetrans::FileOptions o) {
  o.source = csv(k) ? filetrans::SourceFormat::Csv : filetrans::SourceFormat::Text;
  o.acrossLines = acrossLines(k);
  o.bySeparator = bySeparator(k);
  if (!ofValues(k) && o.notationSource == 0) o.notationSource = 1;
  if (ofValues(k)) o.notationSource = 0;
  if (withBlank(k)) o.sourceSelection.system = filetrans::kNotationWithBlanksSystem;
  return o;
}

// The reader of kind `k` on `file` (its text beginning at `start`, behind a byte-order mark), with
// `o` as optionsFor gives them: readers of lines fill `record`, every reader writes its refusals to
// `sink`. Readers across lines read `readBytes` bytes at a time.
// A reader keeps its options by reference: options made for the call would be gone before its
// first read.
std::unique_ptr<filetrans::PointReader> makeReader(ReaderKind, LargeFile&, std::int64_t, filetrans::FileOptions&&,
                                                   const filetrans::RunTexts&, filetrans::RecordTexts&,
                                                   filetrans::ErrorSink&,
                                                   std::size_t = filetrans::TextStream::kReadBytes) = delete;

inline std::unique_ptr<filetrans::PointReader> makeReader(ReaderKind k, LargeFile& file, std::int64_t start,
                                                          const filetrans::FileOptions& o,
                                                          const filetrans::RunTexts& texts,
                                                          filetrans::RecordTexts& record, filetrans::ErrorSink& sink,
                                                          std::size_t readBytes = filetrans::TextStream::kReadBytes) {
  using namespace filetrans;
  using Kind = BlockReader::Kind;
  const bool notation = !ofValues(k);
  switch (k) {
    case ReaderKind::ValuesLineSeparator:
    case ReaderKind::NotationLineSeparator:
      return std::make_unique<TextLineSeparatorReader>(file, o, texts, record, sink, notation);
    case ReaderKind::ValuesLineColumn:
    case ReaderKind::NotationLineColumn:
      return std::make_unique<TextLineColumnReader>(file, o, texts, record, sink, notation);
    case ReaderKind::ValuesCsv:
    case ReaderKind::NotationCsv:
      return std::make_unique<CsvPointReader>(file, o, texts, record, sink, notation);
    case ReaderKind::ValuesAcrossSeparator:
      return std::make_unique<BlockReader>(file, start, o, texts, sink, Kind::NumbersBySeparator, readBytes);
    case ReaderKind::ValuesAcrossWidth:
      return std::make_unique<BlockReader>(file, start, o, texts, sink, Kind::NumbersByWidth, readBytes);
    case ReaderKind::NotationAcrossSeparator:
      return std::make_unique<BlockReader>(file, start, o, texts, sink, Kind::NotationBySeparator, readBytes);
    case ReaderKind::NotationAcrossWidth:
      return std::make_unique<BlockReader>(file, start, o, texts, sink, Kind::NotationByWidth, readBytes);
    case ReaderKind::BlankLineSeparator:
    case ReaderKind::BlankLineBlank:
      return std::make_unique<BlankNotationLineReader>(file, o, texts, record, sink,
                                                       k == ReaderKind::BlankLineSeparator);
    case ReaderKind::BlankAcrossSeparator:
    case ReaderKind::BlankAcrossBlank:
      return std::make_unique<BlankNotationBlockReader>(file, start, o, texts, sink,
                                                        k == ReaderKind::BlankAcrossSeparator, readBytes);
  }
  return nullptr;
}

}  // namespace vdm::test
