// The independent reading of a line (tests/support/field_oracle.h) under the options a reader of
// the fuzz targets was opened with.
#pragma once

#include "../tests/support/field_oracle.h"
#include "filetrans/fileoptions.h"

namespace fuzzsource {

inline oracle::Settings oracleSettingsOf(const vdm::filetrans::FileOptions& o) {
  oracle::Settings settings;
  settings.separator = o.sourceSeparator;
  settings.decimalComma = o.decimalCommaSource;
  settings.readPosition = o.readPosition;
  settings.threeD = o.threeD;
  settings.swapped = o.swappedSource;
  return settings;
}

}  // namespace fuzzsource
