// The shapefile target: groups the records of the temporary object file into shapes and writes
// the main file, its index and a dBase table of the object ids, all under temporary names beside
// the target that take the real names only when everything was written.
// Knows nothing of the run beyond ConversionHost.
#pragma once

#include <string>

#include "objectfiles/conversion.h"

namespace vdm::objectfiles {

class ShapeTarget {
 public:
  explicit ShapeTarget(std::string shpPath);
  ~ShapeTarget() { discard(); }
  ShapeTarget(const ShapeTarget&) = delete;
  ShapeTarget& operator=(const ShapeTarget&) = delete;

  // Writes the shapes of the temporary file under the temporary names. Records whose point
  // failed to transform are left out; polygon rings are closed and turned outer clockwise, holes
  // counter-clockwise; records are numbered from 1 and the object id goes into the table's "RID".
  Conversion convert(int tempFd, bool threeD, ConversionHost& host);
  // Gives the three files their names; false with the failure set when that fails.
  Conversion commit();
  // Removes whatever was written; the target's files stay as they were.
  void discard();

  const std::string& shpPath() const { return shp_; }

 private:
  std::string shp_, shx_, dbf_;
  std::string temporaryBase_;
  bool written_ = false;
};

}  // namespace vdm::objectfiles
