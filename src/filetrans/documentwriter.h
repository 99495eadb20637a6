// What the writers of the XML point documents (KML, GPX) share: a head and a tail around the
// points, pieces written through the run's target file, the shape the run asks for, no copied
// source lines, and a complete document even when the run has no points.
#pragma once

#include <string>
#include <string_view>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/runfiles.h"

namespace vdm::filetrans {

// Degrees as the KML and GPX documents write them: six decimals, "." as the decimal point and no
// blank.
std::string degreesText(double value);

class DocumentPointWriter : public PointWriter {
 public:
  // `german`: the document's own texts in German, else in English.
  DocumentPointWriter(TargetFile& file, const FileOptions& options, const RecordTexts& record, bool german);
  // A point document takes no copied source lines.
  void copyLine(std::string_view /*line*/) override {}
  // A run without points still leaves a complete document.
  bool finish() override;
  void abandon() override { file_.discard(); }
  const std::string& writeFailure() const override { return file_.failure(); }

 protected:
  // Single points; one line through them (a track, a line of stretches); one closed line (a closed
  // track, a polygon).
  enum class Shape { Points, Line, Closed };

  TargetFile& file_;
  const FileOptions& options_;
  const RecordTexts& record_;
  const bool german_;
  Shape shape_;
  bool headerWritten_ = false;
  bool trailerWritten_ = false;
  std::string piece_;
};

}  // namespace vdm::filetrans
