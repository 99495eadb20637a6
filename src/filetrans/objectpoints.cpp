// The run's point reader and writer on the temporary object file.
#include "filetrans/objectpoints.h"

#include <algorithm>

namespace vdm::filetrans {

namespace {

std::string padded(long long value, std::size_t width) {
  // The sign is taken off first so that the zeros go between it and the digits: -5 in width 12
  // becomes "-00000000005", the sign using one place of the field.
  std::string digits = std::to_string(value < 0 ? -value : value);
  // A number wider than its field is shown whole rather than cut.
  if (digits.size() < width) digits.insert(0, width - digits.size() - (value < 0 ? 1 : 0), '0');
  return value < 0 ? "-" + digits : digits;
}

}  // namespace

std::string objectPointText(const objectfiles::TempRecord& r, bool separated, const std::string& separator) {
  if (separated) {
    return "RID:" + std::to_string(r.rid) + separator + "Shp:" + std::to_string(r.shp) + separator +
           "Prt:" + std::to_string(r.prt) + separator + "Rec:" + std::to_string(r.rec);
  }
  return "RID:" + padded(r.rid, 12) + " Shp:" + padded(r.shp, 2) + " Prt:" + padded(r.prt, 5) +
         " Rec:" + padded(r.rec, 5);
}

void ObjectCursor::putBack(const objectfiles::TempRecord& r) {
  // The offset is -1 before the first read and after the end, when there is no record to put back.
  if (!failure.empty() || lastOffset < 0) return;
  if (!overwriter_) overwriter_ = std::make_unique<objectfiles::TempOverwriter>(fd);
  if (overwriter_->put(lastOffset, r)) {
    lastWritten = true;
  } else {
    failure = overwriter_->failure();
  }
}

bool ObjectCursor::flush() {
  // The flush is tried even after an earlier failure, but the first failure text is the one kept.
  if (overwriter_ && !overwriter_->flush() && failure.empty()) failure = overwriter_->failure();
  return failure.empty();
}

void TempPointReader::markLastFailed() {
  if (!cursor_.inPlace || cursor_.lastOffset < 0 || cursor_.lastWritten) return;
  objectfiles::TempRecord failed = cursor_.last;
  objectfiles::markFailed(failed);
  cursor_.putBack(failed);
}

int TempPointReader::read(PointValues& point, std::string& /*errorLine*/, long /*counter*/) {
  // Whether a record failed is known only at the next read, once the writer has had its turn. This
  // must come before next(), which fills the same record anew.
  markLastFailed();
  if (!cursor_.failure.empty()) return kSourceEnd;
  if (!scanner_) scanner_ = std::make_unique<objectfiles::TempScanner>(cursor_.fd);
  objectfiles::TempRecord& last = cursor_.last;
  if (!scanner_->next(last)) {
    // End and failure return the same code; only readFailure() tells them apart.
    if (!scanner_->failure().empty()) cursor_.failure = scanner_->failure();
    cursor_.lastOffset = -1;
    return kSourceEnd;
  }
  cursor_.lastOffset = scanner_->lastOffset();
  cursor_.lastWritten = false;
  point.x = last.x;
  point.y = last.y;
  point.h = last.z;
  point.notation.clear();
  if (options_.textTakeOver) {
    record_.before = objectPointText(last, options_.targetBySeparator, options_.targetSeparator);
    record_.between1.clear();
    record_.between2.clear();
    record_.after.clear();
  }
  return kPointRead;
}

void TempPointWriter::writePoint(const PointValues& /*source*/, const PointValues& target, long n) {
  if (!cursor_.failure.empty()) return;
  if (cursor_.inPlace) {
    // Starting from a copy keeps the record's numbers and shape; only the coordinates change.
    objectfiles::TempRecord r = cursor_.last;
    r.x = target.x;
    r.y = target.y;
    r.z = target.h;
    cursor_.putBack(r);
    return;
  }
  const bool threeD = options_.threeD;
  objectfiles::TempRecord r;
  const auto number = static_cast<std::int32_t>(std::min<long>(n, INT32_MAX));
  // For "L" and "Y" every point gets the same numbers, all 1; otherwise the point's own number
  // goes in twice. 3D raises the shape value by 10, as from 3 to 13.
  if (options_.shapeObject == "L") {
    r = {1, threeD ? 13 : 3, 1, 1, 0, 0, 0};
  } else if (options_.shapeObject == "Y") {
    r = {1, threeD ? 15 : 5, 1, 1, 0, 0, 0};
  } else {
    r = {number, threeD ? 11 : 1, 1, number, 0, 0, 0};
  }
  r.x = target.x;
  r.y = target.y;
  r.z = threeD ? target.h : 0.0;
  if (!appender_) appender_ = std::make_unique<objectfiles::TempAppender>(cursor_.fd);
  if (!appender_->append(r)) cursor_.failure = appender_->failure();
}

bool TempPointWriter::finish() {
  // The reader's final read must come before this, as it may still put back a failed record that
  // waits in the batch.
  cursor_.flush();
  if (appender_ && !appender_->flush() && cursor_.failure.empty()) cursor_.failure = appender_->failure();
  return cursor_.failure.empty();
}

}  // namespace vdm::filetrans
