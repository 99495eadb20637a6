// Stored entries of the worldwide systems: international systems, map-service coordinates and
// GPS measurements in ITRS epochs.
#include "catalogue/continent_table.h"

namespace vdm::catalogue {
namespace {

constexpr EntryRow kWorldwide[] = {
    {"#I", "Internationale Koordinatensysteme", "International Coordinate Systems", 1, 1,
     "3:10 60:10 661:10 51:10 662:10 663:10 664:10 977:10 755:10 2:10 4:10 504:10 505:10 968:10 959-964:10 893:10 "
     "98:10 52:10 34:10 33:10",
     "10 11 192 107 106 105 81"},
    {"#G", "Google/OSM Welt/Pixel/Kachel-Koordinaten", "Google/OSM World/Pixel/Tile Coordinates", 2, 2,
     "582:265 952:265 904-951:265 959-964:10 6:265 32:265 1:265", "265 10"},
    {"#W", "GPS Messungen - ITRS-Epochen", "GPS Measurements - ITRS epochs", 3, 3, "6:10 32:10 1:10 3:10 60:10",
     "712 711 710 709 708 10"},
    {"##", "Alle Koordinatensysteme", "All Coordinate Systems", 4, 4, "", ""},
};
static_assert(isWellFormed(kWorldwide));

}  // namespace

std::span<const EntryRow> worldwideEntries() { return kWorldwide; }

}  // namespace vdm::catalogue
