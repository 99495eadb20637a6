// The run's point reader and writer on the temporary object file: records read one by one and,
// with an object source and target, the transformed point written back into its own record;
// points of a point source appended as records of the object letter's shape.
// Knows the record layout and the run's contract; nothing of shapefiles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "objectfiles/tempobject.h"

namespace vdm::filetrans {

// Shared by the reader and the writer of one run: which record was read last and whether its
// transformed point came back.
struct ObjectCursor {
  int fd = -1;
  std::int64_t lastOffset = -1;
  objectfiles::TempRecord last;  // the record read last
  bool lastWritten = true;
  bool inPlace = false;  // transformed points go back into their records
  std::string failure;
  // Puts the last record back with its transformed or failed point, gathered into batches.
  void putBack(const objectfiles::TempRecord& r);
  // Writes what was put back; false with the failure set when that fails.
  bool flush();

 private:
  std::unique_ptr<objectfiles::TempOverwriter> overwriter_;  // made at the first record put back
};

class TempPointReader : public PointReader {
 public:
  TempPointReader(ObjectCursor& cursor, const FileOptions& options, RecordTexts& record)
      : cursor_(cursor), options_(options), record_(record) {}
  int read(PointValues& point, std::string& errorLine, long counter) override;
  const std::string& readFailure() const override { return cursor_.failure; }

 private:
  // A record read but not written back failed to transform: it is marked so.
  void markLastFailed();
  ObjectCursor& cursor_;
  const FileOptions& options_;
  RecordTexts& record_;
  std::unique_ptr<objectfiles::TempScanner> scanner_;  // made at the first read, when the file exists
};

class TempPointWriter : public PointWriter {
 public:
  TempPointWriter(ObjectCursor& cursor, const FileOptions& options) : cursor_(cursor), options_(options) {}
  void writePoint(const PointValues& source, const PointValues& target, long n) override;
  void copyLine(std::string_view) override {}
  bool finish() override;
  void abandon() override {}
  const std::string& writeFailure() const override { return cursor_.failure; }

 private:
  ObjectCursor& cursor_;
  const FileOptions& options_;
  std::unique_ptr<objectfiles::TempAppender> appender_;  // made at the first point
};

// The point text of a record for a text target: separated without padding, else zero-padded.
std::string objectPointText(const objectfiles::TempRecord& r, bool separated, const std::string& separator);

}  // namespace vdm::filetrans
