// Stored entries of Europe. Its countries are not stored yet: the continent offers only what
// completion gives the entry for all coordinate systems.
#include "catalogue/continent_table.h"

namespace vdm::catalogue {
namespace {

constexpr EntryRow kEurope[] = {
    {"##", "Alle Koordinatensysteme", "All Coordinate Systems", 1, 1, "", ""},
};
static_assert(isWellFormed(kEurope));

}  // namespace

std::span<const EntryRow> europeEntries() { return kEurope; }

}  // namespace vdm::catalogue
