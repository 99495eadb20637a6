// The shapefile-to-shapefile copy: every coordinate of a record transformed in place of its
// bytes, the record's and the file's boxes recomputed, and the target's main file, index,
// attribute table, projection file and companion files written under temporary names that take
// the real names only when everything was written.
// Knows nothing of the geodetic library or of the run: points go through a callback.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "objectfiles/conversion.h"

namespace vdm::objectfiles {

// Extent of transformed points; empty until a point is added.
struct ShapeBox {
  bool empty = true;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool zEmpty = true;
  double zMin = 0, zMax = 0;
  void add(double x, double y);
  void addZ(double z);
  void widen(const ShapeBox& other);
};

// Transforms one point in place; `withZ` says whether the record holds its height. False stops
// the record.
using PointEdit = std::function<bool(double& x, double& y, double& z, bool withZ)>;

enum class RecordEdit { Done, Damaged, UnknownType, Refused };

// Transforms every coordinate of a record's content (the bytes behind its record header) and
// rewrites its box and height range; M values stay as they are. `box` gets the record's extent.
RecordEdit transformRecord(std::vector<char>& content, const PointEdit& edit, ShapeBox& box);

// True for shape types whose records hold heights (multipatches included).
bool shapeTypeHasZ(std::int32_t type);

// The target of a copy. Companion files are the source's table, its code page file and its
// attribute indexes, found with their suffix in any letter case; spatial and geocoding indexes and
// the main file's metadata describe the source's coordinates and are not carried, the index and
// the projection file are written anew, and no other file of the source's stem is ever copied.
class ShapeCopyTarget {
 public:
  explicit ShapeCopyTarget(std::string shpPath);
  ~ShapeCopyTarget() { discard(); }
  ShapeCopyTarget(const ShapeCopyTarget&) = delete;
  ShapeCopyTarget& operator=(const ShapeCopyTarget&) = delete;

  // Creates the temporary main file and index and writes the source's header to both; with
  // `newTable` also a table whose "RID" gets the source record number of every record.
  Conversion open(const char* header, bool newTable);
  // Appends one record (its number and transformed content); the index entry and, with a new
  // table, its row follow it.
  Conversion append(std::int32_t number, const std::vector<char>& content);
  // Patches both headers with the file's extent and lengths and closes the files.
  Conversion finish(const ShapeBox& box);
  // Copies a file into a temporary companion with `suffix`, which take its name at commit().
  Conversion copyCompanion(const std::string& from, const std::string& suffix);
  // Writes the projection file's text (to take the name "<base>.prj" at commit()).
  Conversion writeProjection(const std::string& wkt);
  // Gives all files their names; false with the failure set when that fails (the rest removed).
  Conversion commit();
  // Removes whatever was written; the target's files stay as they were.
  void discard();

  // The files beside `shpPath` that belong to it and are carried over: (path, suffix) pairs.
  static std::vector<std::pair<std::string, std::string>> companions(const std::string& shpPath);
  std::string finalName(const std::string& suffix) const;

 private:
  Conversion writeFailed(const std::string& suffix, int error);
  bool put(int fd, std::string& buffer, const char* data, std::size_t size, const std::string& suffix);
  bool flush(int fd, std::string& buffer);

  std::string base_;                   // the target's path without ".shp"
  std::string shpExtension_;           // ".shp" or ".SHP", as the target is named
  std::string temporaryBase_;          // beside the target, so the renames stay within one file system
  std::vector<std::string> suffixes_;  // temporary files written, by suffix
  int shp_ = -1, shx_ = -1;
  std::string shpBuffer_, shxBuffer_;
  std::int64_t shpLength_ = 0, shxLength_ = 0;
  char header_[100] = {};
  bool zHeader_ = false;
  void* table_ = nullptr;  // shapelib's table handle
  int ridField_ = -1;
  int rows_ = 0;
  Conversion failure_;
};

}  // namespace vdm::objectfiles
