// The shapefile source: flattens every shape of a .shp (through its .shx when there is one) into
// point records of the temporary object file. The file is outside input: every length, offset and
// count is checked against the record and the file before a byte of it is used.
// Knows nothing of the run beyond ConversionHost.
#pragma once

#include <string>

#include "objectfiles/conversion.h"

namespace vdm::objectfiles {

// Appends the records of `shpPath` to the temporary file `tempFd` and rewinds nothing (the
// reader of the temporary file starts at byte 0). In 3D mode a file without heights gets a hint.
Conversion convertShapeToTemp(const std::string& shpPath, int tempFd, bool threeD, ConversionHost& host);

}  // namespace vdm::objectfiles
