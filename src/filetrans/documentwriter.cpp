// The frame of the KML and GPX point writers and the degrees of both documents.
#include "filetrans/documentwriter.h"

#include "filetrans/writtennumbers.h"
#include "helpers/numbers.h"

namespace vdm::filetrans {

std::string degreesText(double value) { return FORMNUM(value, kDegreeWidth, kDegreeDecimals); }

DocumentPointWriter::DocumentPointWriter(TargetFile& file, const FileOptions& options, const RecordTexts& record,
                                         bool german)
    : file_(file),
      options_(options),
      record_(record),
      german_(german),
      shape_(options.shapeObject == "L"   ? Shape::Line
             : options.shapeObject == "Y" ? Shape::Closed
                                          : Shape::Points) {}

bool DocumentPointWriter::finish() {
  if (!headerWritten_) {
    // A run without points leaves the head and the tail alone: no track, line or polygon without
    // points.
    shape_ = Shape::Points;
    header();
  }
  if (!trailerWritten_) trailer();
  return file_.commit();
}

}  // namespace vdm::filetrans
