// Stored entries of North America. Its countries are not stored yet: the continent offers only what
// completion gives the entry for all coordinate systems.
#include "catalogue/continent_table.h"

namespace vdm::catalogue {
namespace {

constexpr EntryRow kNorthAmerica[] = {
    {"##", "Alle Koordinatensysteme", "All Coordinate Systems", 1, 1, "", ""},
};
static_assert(isWellFormed(kNorthAmerica));

}  // namespace

std::span<const EntryRow> northAmericaEntries() { return kNorthAmerica; }

}  // namespace vdm::catalogue
