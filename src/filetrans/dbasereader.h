// Readers of dBase source tables: one point per record, two numbers (and a height in 3D) or one
// notation text (and a height) in neighbouring fields, and the record's other field values kept
// for a dBase target that takes them over. Owns the source's work area "QUELL".
// Knows nothing of targets or of the transformation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "platform/table/table.h"

namespace vdm::filetrans {

inline constexpr const char* kSourceAlias = "QUELL";

class DBaseReader : public PointReader {
 public:
  ~DBaseReader() override;
  int read(PointValues& point, std::string& errorLine, long counter) override;
  const std::string& readFailure() const override { return readFailure_; }

  // The source's fields in front of and behind the coordinate fields, and the values the last
  // record read holds in them (only kept while a dBase target takes them over).
  const std::vector<table::FieldInfo>& fieldsBefore() const { return fieldsBefore_; }
  const std::vector<table::FieldInfo>& fieldsAfter() const { return fieldsAfter_; }
  const std::vector<table::FieldValue>& valuesBefore() const { return valuesBefore_; }
  const std::vector<table::FieldValue>& valuesAfter() const { return valuesAfter_; }
  table::CharSet charSet() const { return area_->charSet(); }

 private:
  friend std::unique_ptr<DBaseReader> openDBaseSource(const FileOptions&, const RunTexts&, RecordTexts&, ErrorSink&,
                                                      std::string&);
  DBaseReader(table::WorkArea& area, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
              ErrorSink& errors);
  // The number a coordinate field holds; nothing when it holds none.
  std::optional<double> number(int fieldNo) const;
  bool outside(double value, bool xAxis) const;

  table::WorkArea* area_;
  const FileOptions& options_;
  const RunTexts& texts_;
  RecordTexts& record_;
  ErrorSink& errors_;
  bool notation_;
  int first_ = 1;  // field of the first coordinate value
  int count_ = 2;  // coordinate fields
  bool keepFields_ = false;
  std::optional<double> xMin_, xMax_, yMin_, yMax_;
  std::vector<table::FieldInfo> fieldsBefore_, fieldsAfter_;
  std::vector<table::FieldValue> valuesBefore_, valuesAfter_;
  std::string readFailure_;
};

// Opens the dBase source under "QUELL" and checks that it has the coordinate fields the run reads,
// of fitting types. On failure the work area is closed again and `message` holds the file name
// and the reason.
std::unique_ptr<DBaseReader> openDBaseSource(const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                                             ErrorSink& errors, std::string& message);

// The number of the run's text that says how the table at `path` is damaged (fewer records than
// its header counts, a record length that does not fit its fields), or 0.
int tableDamageText(const std::string& path);

}  // namespace vdm::filetrans
