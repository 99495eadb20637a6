// The writer of dBase target tables: one record per point with the target coordinates (and the
// source coordinates when asked) as right-aligned texts, and the source record's other fields
// when a dBase source's fields are taken over. Owns the target's work area "ZIEL".
// A new table is written under a temporary name and renamed at the end; an extended table is
// cut back to its old record count when the run fails.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "filetrans/contract.h"
#include "filetrans/dbasereader.h"
#include "filetrans/fileoptions.h"
#include "platform/table/table.h"

namespace vdm::filetrans {

inline constexpr const char* kTargetAlias = "ZIEL";
// Text of a value longer than its target field.
inline constexpr int kTextLongerThanField = 43;

// The target's field list: the source's fields in front, the coordinate fields, the source's
// fields behind (`source` null without field take-over). A coordinate field holds every value of its
// system at the run's decimals; with `least`, the narrowest coordinate fields an existing table to
// extend may have.
std::vector<table::FieldInfo> dBaseTargetFields(const FileOptions& options, const DBaseReader* source,
                                                bool least = false);

class DBaseWriter : public PointWriter {
 public:
  ~DBaseWriter() override;
  void writePoint(const PointValues& source, const PointValues& target, long n) override;
  // Copied source lines and error lines have no place in a table.
  void copyLine(std::string_view /*line*/) override {}
  bool finish() override;
  void abandon() override;
  const std::string& writeFailure() const override { return failure_; }

  // The coordinate texts of one point, formatted and right-aligned to the field widths from
  // `firstField` on.
  std::vector<std::string> coordinateTexts(const PointValues& source, const PointValues& target, int firstField);

 private:
  friend std::unique_ptr<DBaseWriter> openDBaseTarget(const FileOptions&, const RunTexts&, const DBaseReader*,
                                                      std::string&);
  DBaseWriter(table::WorkArea& area, const FileOptions& options, const RunTexts& texts, const DBaseReader* source);
  bool put(int fieldNo, const table::FieldValue& value);

  table::WorkArea* area_;
  const FileOptions& options_;
  const RunTexts& texts_;
  const DBaseReader* source_;
  std::string path_;
  std::string temporary_;  // empty when an existing table is extended
  long oldRecords_ = 0;
  bool open_ = true;
  std::string failure_;
};

// Opens the dBase target under "ZIEL": an existing table to extend after checking its fields, or
// a new table under a temporary name, marked with the source table's character set. On failure
// `message` holds the file name and the reason.
std::unique_ptr<DBaseWriter> openDBaseTarget(const FileOptions& options, const RunTexts& texts,
                                             const DBaseReader* source, std::string& message);

}  // namespace vdm::filetrans
