// The KML target of a point source: single point placemarks, a line of one placemark per
// stretch between successive points, or one polygon, in WGS 84 longitude and latitude.
// Writes through the run's target file; knows nothing of sources or of the transformation.
#pragma once

#include <string>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/runfiles.h"

namespace vdm::filetrans {

class KmlPointWriter : public PointWriter {
 public:
  // `german`: the document's own texts in German, else in English.
  KmlPointWriter(TargetFile& file, const FileOptions& options, const RecordTexts& record, bool german);
  void header() override;
  void writePoint(const PointValues& source, const PointValues& target, long n) override;
  void trailer() override;
  // A KML document takes no copied source lines.
  void copyLine(std::string_view /*line*/) override {}
  // A run without points still leaves a complete document.
  bool finish() override;
  void abandon() override { file_.discard(); }
  const std::string& writeFailure() const override { return file_.failure(); }

 private:
  enum class Shape { Points, Line, Polygon };

  TargetFile& file_;
  const FileOptions& options_;
  const RecordTexts& record_;
  const bool german_;
  Shape shape_;
  bool headerWritten_ = false;
  bool trailerWritten_ = false;
  // Carried from point to point within one document.
  std::string previousPoint_;
  std::string previousName_;
  std::string previousDescription_;
  std::string firstPoint_;
  std::string piece_;
};

}  // namespace vdm::filetrans
