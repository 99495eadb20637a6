// The order of a point's two values on their way between files and the geodetic library. Files
// hold the easting (longitude, westing) and the northing (latitude, southing) by what they are;
// the library and the window's fields take a system's values in the order the system shows them,
// which for some systems (the northing-first zones, Krovak) is the northing first. Every value a
// run reads, writes or shows passes through one ValueOrder per side. Knows nothing of formats.
#pragma once

#include <string>
#include <utility>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"

namespace vdm::filetrans {

// Whether the library takes the values of the side's system northing (or southing) first.
bool shownNorthingFirst(const Selection& side);

class ValueOrder {
 public:
  ValueOrder() = default;
  explicit ValueOrder(const Selection& side) : northingFirst_(shownNorthingFirst(side)) {}
  // A file's easting and northing into the order the library and the fields take them.
  void toShown(double& x, double& y) const {
    if (northingFirst_) std::swap(x, y);
  }
  // The library's values of the side as a file holds them: easting, then northing.
  void toFile(double& x, double& y) const {
    if (northingFirst_) std::swap(x, y);
  }
  bool northingFirst() const { return northingFirst_; }

 private:
  bool northingFirst_ = false;
};

// A refusal's reason with the words it gets when the library would take the source values the
// other way round: the easting and the northing as `read` from the file, and what to change (the
// swap option of a text, CSV or dBase source; the file's own X and Y elsewhere). `shown` holds the
// values the library refused, in its order and after the factors. The reason stays as it is when
// the other order is refused too or the source is no plane system. Asks the library again: take
// the refusal's reason first.
std::string withOrderHint(std::string reason, const FileOptions& options, const RunTexts& texts,
                          const PointValues& read, const PointValues& shown);

}  // namespace vdm::filetrans
