// The EPSG look-up of the main window's EPSG buttons: the geodetic library's selection for a code,
// placed in the catalogue entry that offers it. Needs no window, so every code can be checked.
#pragma once

#include <optional>
#include <string>

#include "catalogue/catalogue.h"

namespace vdm::mainwindow {

// One side's selection for an EPSG code.
struct EpsgPlacement {
  int continent = 0;  // continent number 1..10 of the catalogue loaded for the code
  int country = 0;    // country index in that continent
  int system = 0;
  int reference = 0;
  int strip = 0;
  int unit = 0;
  bool withoutStrip = false;
  bool threeD = false;
};

struct EpsgLookup {
  std::optional<EpsgPlacement> placement;
  // Without a placement: the library's reason for refusing the code, or empty when the library
  // maps it but no catalogue entry offers the system with the reference.
  std::string libraryText;
};

// Asks the library for the code (1..65535), loads the continent it names into `katalog` and takes
// the first entry of that country code whose pairs hold the system and whose references hold the
// reference.
EpsgLookup lookUpEpsg(catalogue::Catalogue& katalog, int code);

}  // namespace vdm::mainwindow
