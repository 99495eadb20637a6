// The Generate source: reads a Generate text file of points, lines or polygons into point records
// of the temporary object file, with label points, parts and closed rings. The file is outside
// input: every line is checked before its values are used, and a faulty line is named.
// Knows nothing of the run beyond ConversionHost.
#pragma once

#include <string>
#include <string_view>

#include "objectfiles/conversion.h"

namespace vdm::objectfiles {

// Appends the records of the Generate file `path` to `tempFd`. Whether it is a point or an object
// file is decided from its content. A file without a single object is a failure, as is a faulty
// line (its number stands in the result's detail).
Conversion convertGenerateToTemp(const std::string& path, int tempFd, bool threeD, ConversionHost& host);

// The values of a number line (at most four); false when a run of number characters is not one
// whole number.
bool generateValues(std::string_view line, double values[4], int& count);

}  // namespace vdm::objectfiles
