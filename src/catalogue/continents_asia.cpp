// Stored entries of Asia.
// Numbers from 3001 on are systems of Bangladesh, Vietnam and Sri Lanka that the lower numbers
// do not cover: coordinate systems 3001 Bangladesh TM on Gulshan 303, 3002 India zone IIb on
// Kalianpur 1937, 3003 GK 106 NE on Hanoi 1972, 3004 TM 106 NE on Indian 1960, 3005 Sri Lanka Grid
// on Kandawala, 3006 Sri Lanka Grid 1999 on SLD99; reference systems 3001 VN-2000,
// 3002 Indian 1960, 3003 Gulshan 303, 3004 Kandawala, 3005 SLD99.
#include "catalogue/continent_table.h"

namespace vdm::catalogue {
namespace {

constexpr EntryRow kAsia[] = {
    {"#M", "Multinationale Koordinatensysteme", "Multinational Coordinate Systems", 15, 15,
     "3:10 60:10 51:10 2:435 4:435 33:10", "10 11 192 107 611 435 351 350"},
    {"UZ", "Usbekistan (UZ)", "Uzbekistan (UZ)", 13, 13, "3:10 4:100", "100 435 192 107 10 11"},
    {"BD", "Bangladesh (BD)", "Bangladesh (BD)", 4, 4, "3:300 3001:3003 3002:298", "3003 298 300 297 10 11"},
    {"JP", "Japan (JP)", "Japan (JP)", 8, 8,
     "3:93 447:93 448:93 449:93 450:93 456:93 451:93 452:93 453:93 454:93 455:93 457-465:93",
     "93 92 728 729 726 727 789 94 95 96 97 98 99 10 11"},
    {"VN", "Vietnam (VN)", "Vietnam (VN)", 14, 14, "524:3001 523:3001 4:189 2:189 3003:189 3004:3002 3:10",
     "3001 189 3002 10 11 192 107"},
    {"LK", "Sri Lanka (LK)", "Sri Lanka (LK)", 11, 12, "3006:3005 3005:3004 3:10", "3005 3004 10 11"},
    {"IN", "Indien (IN)", "India (IN)", 7, 7, "3:300 639:297 640:300 641:300 642:300 643:300 644:300",
     "297 298 299 300 10 11"},
    // Zones I and IIa are preselected with Kalianpur 1975, so that reference is offered here too.
    // References 3375-3379 = Kalianpur 1962 (6145) via 15701, 15702, 15703, 9234, 15494: its regional sets.
    {"PK", "Pakistan (PK)", "Pakistan (PK)", 10, 10, "3:299 639:297 640:300 641:300", "297 299 3375-3379 300 10 11"},
    {"AF", "Afghanistan (AF)", "Afghanistan (AF)", 1, 1, "3:10", "10 91 11"},
    {"CN", "China (CN)", "China (CN)", 5, 5, "655:334 656:334 3:10 975:760",
     "334 335 336 337 338 339 340 349 341 342 760 759"},
    {"AM", "Armenien (AM)", "Armenia (AM)", 2, 2, "716:435 717:435 718:435 719:435 866:435 4:435 2:435 3:10",
     "435 434 103 104 3 107 10 11"},
    {"GE", "Georgien (GE)", "Georgia (GE)", 6, 6, "717:435 718:435 719:435 866:435 4:435 2:435 3:10",
     "435 434 107 10 11"},
    // References (EPSG datum via transformation) 3373 = 6284 via 1809.
    {"AZ", "Aserbaidschan (AZ)", "Azerbaijan (AZ)", 3, 3, "719:435 866:435 4:435 2:435 3:10",
     "435 434 103 3373 107 10 11"},
    {"KR", "Süd-Korea (KR)", "South-Korea (KR)", 12, 11, "867-871:613 872-881:615 3:10", "613 614 615 616 617 10"},
    {"KP", "Nord-Korea (KP)", "North-Korea (KP)", 9, 9, "872-875:616 3:10", "616 10"},
    {"##", "Alle Koordinatensysteme", "All Coordinate Systems", 16, 16, "", ""},
};
static_assert(isWellFormed(kAsia));

}  // namespace

std::span<const EntryRow> asiaEntries() { return kAsia; }

}  // namespace vdm::catalogue
