// The run from a shapefile into a shapefile: every record transformed in place of its geometry,
// the attribute table and companion files carried over, the projection file written for the
// target system; the target takes its names only when the whole run succeeded.
// Reaches the window only through RunHost; the byte work lies in objectfiles.
#pragma once

#include "filetrans/fileoptions.h"
#include "filetrans/runframe.h"

namespace vdm::filetrans {

// Text numbers of this run.
inline constexpr int kTextDamagedShape = 77;
inline constexpr int kTextUnusableShapeType = 78;
inline constexpr int kTextShapeSideFile = 66;
inline constexpr int kTextNoShapeHeights = 67;
inline constexpr int kTextNoProjectionFile = 45;

// The run itself; runFile() sends a shapefile source with a shapefile target here.
RunResult runShapeToShape(FileOptions& options, const RunTexts& texts, const RunFolders& folders, RunHost& host);

// The target system's description for a shapefile's .prj, empty when the selection has no
// EPSG code.
std::string projectionText(const Selection& target);

}  // namespace vdm::filetrans
