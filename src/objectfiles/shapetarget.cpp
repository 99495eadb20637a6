// The shapefile target.
#include "objectfiles/shapetarget.h"

#include <shapefil.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "helpers/files.h"
#include "objectfiles/shapelibhooks.h"
#include "objectfiles/tempobject.h"

namespace vdm::objectfiles {

namespace {

// The type written for an object's type, or 0 when the type cannot be written.
int writtenType(std::int32_t shp, bool threeD) {
  // A plain type and its measured twin share one base, so 5 and 25 both give 5, or 15 in 3D mode.
  // Types listed with their own height variant are returned unchanged whatever the mode: 15 stays
  // 15 even when threeD is false.
  int base = 0;
  switch (shp) {
    case 1:
    case 21:
      base = 1;
      break;
    case 3:
    case 23:
      base = 3;
      break;
    case 5:
    case 25:
      base = 5;
      break;
    case 8:
    case 28:
      base = 8;
      break;
    case 11:
    case 13:
    case 15:
    case 18:
      return shp;
    default:
      return 0;
  }
  return threeD ? base + 10 : base;
}

bool isPolygon(int type) { return type == 5 || type == 15; }

// One object gathered from consecutive records. The four vectors run in parallel, one entry per
// point, so an index into one of them is valid in the others.
struct ShapeObject {
  std::int32_t rid = 0, shp = 0, rec = 0;
  std::vector<std::int32_t> prt;
  std::vector<double> x, y, z;
  void clear() {
    prt.clear();
    x.clear();
    y.clear();
    z.clear();
  }
  void add(const TempRecord& r) {
    prt.push_back(r.prt);
    x.push_back(r.x);
    y.push_back(r.y);
    z.push_back(r.z);
  }
};

int gTemporaryCounter = 0;

}  // namespace

std::string sideFileName(const std::string& shpPath, const char* lowerExtension) {
  std::string ext = lowerExtension;
  // Only the exact ending .SHP switches to capitals: map.SHP gives map.SHX, while map.Shp gives
  // map.shx.
  const bool upper = shpPath.size() >= 4 && shpPath.compare(shpPath.size() - 4, 4, ".SHP") == 0;
  if (upper) {
    for (char& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
  }
  // The last four characters are cut off without being looked at; a shorter name just gets the
  // extension appended.
  return (shpPath.size() >= 4 ? shpPath.substr(0, shpPath.size() - 4) : shpPath) + ext;
}

// The process id keeps two running programs apart and the counter two targets of one program, so
// their temporary files do not collide.
std::string shapeTemporaryBase(const std::string& base) {
  return stemForAppending(base, kShapeTemporaryTailBytes) + "_vdmtmp" + std::to_string(::getpid()) + "_" +
         std::to_string(++gTemporaryCounter);
}

// The side names are built from shp_ and not from the moved-from argument, which works because
// shp_ is declared, and so initialised, before them.
ShapeTarget::ShapeTarget(std::string shpPath)
    : shp_(std::move(shpPath)), shx_(sideFileName(shp_, ".shx")), dbf_(sideFileName(shp_, ".dbf")) {
  temporaryBase_ = shapeTemporaryBase(shp_.size() >= 4 ? shp_.substr(0, shp_.size() - 4) : shp_);
}

void ShapeTarget::discard() {
  // After a commit or an earlier discard the flag is down, so the destructor's call removes
  // nothing.
  if (!written_) return;
  for (const char* ext : {".shp", ".shx", ".dbf"}) ::unlink((temporaryBase_ + ext).c_str());
  written_ = false;
}

Conversion ShapeTarget::convert(int tempFd, bool threeD, ConversionHost& host) {
  // The error number outlives a single conversion; a value left by the previous one would make the
  // first check after a write fail.
  shapelibWriteError() = 0;
  SAHooks hooks = writeHooks();
  // Raised before any file exists, so that a failure at any later point still lets discard unlink
  // whatever had been created by then.
  written_ = true;
  auto writeFailed = [&](const std::string& file) {
    return Conversion{kTextWriteFailed,
                      file + " (" + std::strerror(shapelibWriteError() != 0 ? shapelibWriteError() : EIO) + ")"};
  };

  TempScanner scanner(tempFd);
  TempRecord r;
  bool have = scanner.next(r);
  while (have && isFailedPoint(r)) have = scanner.next(r);
  if (!have) {
    if (!scanner.failure().empty()) return {kTextReadFailed, "(" + scanner.failure() + ")"};
    return {kTextNoRecords, {}};
  }
  // The first point that did not fail decides the type of the whole file.
  const int fileType = writtenType(r.shp, threeD);
  if (fileType == 0) return {kTextUnusableShapeType, std::to_string(r.shp)};
  // Asking for the type without 3D tells whether the source has heights: 15 stays 15, but 5 and 25
  // both come back as 5 and bring the hint.
  if (threeD && writtenType(r.shp, false) < 10) host.hint(kTextNoHeights);

  // The ".x" is stripped by shapelib, which adds its own extensions to the base.
  SHPHandle shp = SHPCreateLL((temporaryBase_ + ".x").c_str(), fileType, &hooks);
  if (shp == nullptr) return writeFailed(shp_);
  DBFHandle dbf = DBFCreateLL((temporaryBase_ + ".dbf").c_str(), "LDID/87", &hooks);
  if (dbf == nullptr) {
    SHPClose(shp);
    return writeFailed(dbf_);
  }
  const int ridField = DBFAddField(dbf, "RID", FTInteger, 12, 0);
  Conversion result;
  if (ridField < 0) result = writeFailed(dbf_);
  host.sideFile(kTextSideFile, shx_);
  host.sideFile(kTextSideFile, dbf_);

  ShapeObject object;
  std::vector<int> partStarts;
  std::vector<double> ox, oy, oz;
  int shapeNumber = 0;
  while (have && result.ok()) {
    if (host.stopRequested()) {
      result = {kTextCancelled, {}};
      break;
    }
    object.clear();
    object.rid = r.rid;
    object.shp = r.shp;
    object.rec = r.rec;
    // Records of one object must be neighbours, since a change of rec is what ends the group. The
    // loop stops with the first record of the next object already in r, and the next round starts
    // from it.
    while (have && r.rec == object.rec) {
      // A point that could not be transformed is left out rather than written untransformed.
      if (!isFailedPoint(r) && r.prt != kLabelPart) object.add(r);
      have = scanner.next(r);
    }
    // Tested before anything is written, so an object cut short by a read error does not reach the
    // file.
    if (!scanner.failure().empty()) {
      result = {kTextReadFailed, "(" + scanner.failure() + ")"};
      break;
    }
    host.progress(object.rec);
    // An object whose points were all left out gets neither a shape nor a table row.
    if (object.x.empty()) continue;
    const int type = writtenType(object.shp, threeD);
    if (type != fileType) {
      // One shapefile holds one shape type.
      result = {kTextUnusableShapeType, std::to_string(object.shp)};
      break;
    }
    // Parts by change of part number; polygon rings closed where they do not end at their start.
    partStarts.clear();
    ox.clear();
    oy.clear();
    oz.clear();
    const std::size_t count = (type == 1 || type == 11) ? 1 : object.x.size();
    for (std::size_t k = 0; k < count; ++k) {
      if (k == 0 || object.prt[k] != object.prt[k - 1]) partStarts.push_back(static_cast<int>(ox.size()));
      ox.push_back(object.x[k]);
      oy.push_back(object.y[k]);
      oz.push_back(object.z[k]);
      // The first test guards the second: the last point has no prt[k + 1] to compare with.
      const bool ringEnds = k + 1 == count || object.prt[k + 1] != object.prt[k];
      if (isPolygon(type % 10) && ringEnds) {
        const std::size_t first = static_cast<std::size_t>(partStarts.back());
        // The corners (0,0), (4,0), (4,3) become four points with (0,0) repeated at the end,
        // height included; a ring that already ends at its start gains nothing.
        if (ox.back() != ox[first] || oy.back() != oy[first]) {
          ox.push_back(ox[first]);
          oy.push_back(oy[first]);
          oz.push_back(oz[first]);
        }
      }
    }
    // Points and multipoints have no parts in the format, so no part array is handed over for
    // them.
    const bool withParts = type % 10 == 3 || type % 10 == 5;
    SHPObject* shape = SHPCreateObject(type, -1, withParts ? static_cast<int>(partStarts.size()) : 0,
                                       withParts ? partStarts.data() : nullptr, nullptr, static_cast<int>(ox.size()),
                                       ox.data(), oy.data(), type > 10 ? oz.data() : nullptr, nullptr);
    if (shape == nullptr) {
      result = writeFailed(shp_);
      break;
    }
    if (isPolygon(type % 10)) SHPRewindObject(shp, shape);
    const int id = SHPWriteObject(shp, -1, shape);
    SHPDestroyObject(shape);
    if (id < 0 || shapelibWriteError() != 0) {
      result = writeFailed(shp_);
      break;
    }
    // shapeNumber counts written shapes from 0 and moves on only after both writes succeeded, so
    // table row and shape stay paired even when objects were skipped.
    if (!DBFWriteIntegerAttribute(dbf, shapeNumber, ridField, object.rid) || shapelibWriteError() != 0) {
      result = writeFailed(dbf_);
      break;
    }
    ++shapeNumber;
  }
  SHPClose(shp);
  // Closing may still write buffered data and headers, so an error can show up only now. A failure
  // already in result is kept.
  if (result.ok() && shapelibWriteError() != 0) result = writeFailed(shp_);
  DBFClose(dbf);
  if (result.ok() && shapelibWriteError() != 0) result = writeFailed(dbf_);
  return result;
}

Conversion ShapeTarget::commit() {
  // The main file is renamed last, so it takes its name only after the index and the table have
  // theirs.
  const std::pair<const char*, const std::string*> files[] = {{".shx", &shx_}, {".dbf", &dbf_}, {".shp", &shp_}};
  for (const auto& [ext, name] : files) {
    if (std::rename((temporaryBase_ + ext).c_str(), name->c_str()) != 0) {
      // Saved first, because the unlink calls in discard can change errno.
      const int error = errno;
      discard();
      return {kTextWriteFailed, *name + " (" + std::strerror(error) + ")"};
    }
  }
  written_ = false;
  return {};
}

}  // namespace vdm::objectfiles
