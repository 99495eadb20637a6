// The shapefile source.
#include "objectfiles/shapesource.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "objectfiles/shaperecords.h"
#include "objectfiles/tempobject.h"

namespace vdm::objectfiles {

namespace {

bool hasZ(std::int32_t type) { return type >= 11 && type <= 18; }

// One shape's points into the temporary file.
class ShapeFlattener {
 public:
  ShapeFlattener(TempAppender& out) : out_(out) {}
  // False when the content does not hold what its counts say (damaged), or a write failed.
  bool flatten(std::int32_t rid, std::int32_t rec, std::int32_t type, const std::vector<char>& c, bool& damaged);

 private:
  bool put(std::int32_t rid, std::int32_t type, std::int32_t prt, std::int32_t rec, const char* xy, double z) {
    TempRecord r{rid, type, prt, rec, readLeDouble(xy), readLeDouble(xy + 8), z};
    return out_.append(r);
  }
  TempAppender& out_;
};

bool ShapeFlattener::flatten(std::int32_t rid, std::int32_t rec, std::int32_t type, const std::vector<char>& c,
                             bool& damaged) {
  const std::int64_t size = static_cast<std::int64_t>(c.size());
  const char* b = c.data();
  damaged = true;
  switch (type) {
    case 1:
    case 21:
    case 11: {
      if (size < (type == 11 ? 28 : 20)) return false;
      damaged = false;
      return put(rid, type, 1, rec, b + 4, type == 11 ? readLeDouble(b + 20) : 0.0);
    }
    case 8:
    case 18:
    case 28: {
      if (size < 40) return false;
      const std::int64_t p = readLe32(b + 36);
      const std::int64_t zAt = 40 + 16 * p + 16;
      if (p < 0 || 40 + 16 * p > size || (type == 18 && zAt + 8 * p > size)) return false;
      damaged = false;
      for (std::int64_t k = 0; k < p; ++k) {
        const double z = type == 18 ? readLeDouble(b + zAt + 8 * k) : 0.0;
        if (!put(rid, type, 1, rec, b + 40 + 16 * k, z)) return false;
      }
      return true;
    }
    default: {  // polylines, polygons and multipatches
      if (size < 44) return false;
      const std::int64_t n = readLe32(b + 36);
      const std::int64_t p = readLe32(b + 40);
      if (n < 0 || p < 0 || (n == 0 && p > 0)) return false;
      const std::int64_t pointsAt = 44 + (type == 31 ? 8 : 4) * n;
      const std::int64_t zAt = pointsAt + 16 * p + 16;
      if (pointsAt + 16 * p > size || ((type == 13 || type == 15) && zAt + 8 * p > size)) return false;
      // Part starts must rise within the points; the first part always starts at the first point.
      std::int64_t previous = 0;
      for (std::int64_t q = 1; q < n; ++q) {
        const std::int64_t start = readLe32(b + 44 + 4 * q);
        if (start < previous || start > p) return false;
        previous = start;
      }
      damaged = false;
      std::int64_t part = 1;
      std::int64_t nextStart = n > 1 ? readLe32(b + 48) : p;
      for (std::int64_t k = 0; k < p; ++k) {
        while (k >= nextStart && part < n) {
          ++part;
          nextStart = part < n ? readLe32(b + 44 + 4 * part) : p;
        }
        const double z = (type == 13 || type == 15) ? readLeDouble(b + zAt + 8 * k) : 0.0;
        if (!put(rid, type, static_cast<std::int32_t>(part), rec, b + pointsAt + 16 * k, z)) return false;
      }
      return true;
    }
  }
}

}  // namespace

Conversion convertShapeToTemp(const std::string& shpPath, int tempFd, bool threeD, ConversionHost& host) {
  auto fail = [](int text, std::string detail) { return Conversion{text, std::move(detail)}; };
  auto damagedAt = [&](std::int64_t offset) { return fail(kTextDamagedShape, std::to_string(offset)); };
  auto truncated = [&] { return fail(kTextReadFailed, shpPath); };
  ShapeRecords records;
  // The index is named in the failure: the run names the main file.
  auto indexDamaged = [&] {
    return Conversion{kTextDamagedShape, std::to_string(records.damagedAt()), records.indexPath()};
  };

  switch (records.open(shpPath)) {
    case ShapeRecords::Open::Ok:
      break;
    case ShapeRecords::Open::CannotOpen:
      return fail(kTextReadFailed, shpPath + " (" + std::strerror(records.readError()) + ")");
    case ShapeRecords::Open::TooShort:
      return truncated();
    case ShapeRecords::Open::NotAShapefile:
      return damagedAt(0);
    case ShapeRecords::Open::Damaged:
      return damagedAt(records.damagedAt());
    case ShapeRecords::Open::IndexDamaged:
      return indexDamaged();
  }
  if (records.indexed()) host.sideFile(kTextSideFile, records.indexPath());

  TempAppender out(tempFd);
  ShapeFlattener flattener(out);
  std::int32_t rec = 0;
  std::int32_t rid = 0;
  bool written = false;
  std::vector<char> content;
  for (;;) {
    if (host.stopRequested()) return fail(kTextCancelled, {});
    const ShapeRecords::Next next = records.next(rid, content);
    if (next == ShapeRecords::Next::End) break;
    // A file shorter than its header says is damaged, not at its end.
    if (next == ShapeRecords::Next::ShortFile || next == ShapeRecords::Next::ReadFailed) return truncated();
    if (next == ShapeRecords::Next::Damaged) return damagedAt(records.damagedAt());
    if (next == ShapeRecords::Next::IndexDamaged) return indexDamaged();
    const std::int64_t recordAt = records.recordAt();
    if (content.empty()) continue;
    ++rec;
    host.progress(rec);
    if (content.size() < 4) return damagedAt(recordAt);
    const std::int32_t type = readLe32(content.data());
    if (!knownShapeType(type)) return fail(kTextUnusableShapeType, std::to_string(type));
    if (!written && threeD && type != 0 && !hasZ(type)) host.hint(kTextNoHeights);
    if (type == 0) continue;
    bool damaged = false;
    if (!flattener.flatten(rid, rec, type, content, damaged)) {
      if (damaged) return damagedAt(recordAt);
      break;
    }
    written = true;
  }
  if (!out.flush()) return fail(kTextWriteFailed, "(" + out.failure() + ")");
  return {};
}

}  // namespace vdm::objectfiles
