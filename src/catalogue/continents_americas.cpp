// Stored entries of Central America with the Caribbean, and of South America.
#include "catalogue/continent_table.h"

namespace vdm::catalogue {
namespace {

constexpr EntryRow kCentralAmerica[] = {
    {"#M", "Multinationale Koordinatensysteme", "Multinational Coordinate Systems", 6, 6, "3:10 60:10 51:10 33:10",
     "10 11 192 107"},
    {"GP", "Französisch Guadeloupe (GP)", "French Guadeloupe (GP)", 1, 1, "3:153 34:156", "153 156 155 10"},
    {"MQ", "Französisch Martinique (MQ)", "French Martinique (MQ)", 2, 2, "3:153 34:154", "153 154 10"},
    {"US-PR", "USA Puerto Rico (PR)", "USA Puerto Rico (PR)", 4, 4, "355:447 386:581 356:66 3:447",
     "581 370 446 447 72 526 527 66 68 10 11"},
    {"US-VI", "USA Virgin Islands (VI)", "USA Virgin Islands (VI)", 5, 5, "355:447 386:581 356:66 3:447",
     "581 370 446 447 72 526 527 66 68 10 11"},
    {"MX", "Mexiko (MX)", "Mexico (MX)", 3, 3, "577:580 578:580 3:580",
     "580 579 250 251 252 253 254 255 256 72 66 68 10 11"},
    {"##", "Alle Koordinatensysteme", "All Coordinate Systems", 7, 7, "", ""},
};
static_assert(isWellFormed(kCentralAmerica));

constexpr EntryRow kSouthAmerica[] = {
    {"#M", "Multinationale Koordinatensysteme", "Multinational Coordinate Systems", 9, 9,
     "581:264 580:264 3:10 60:10 51:10 33:10", "182 310 584 264 585 10 11 192 107"},
    {"GF", "Französisch Guayana (GF)", "French Guiana (GF)", 4, 5, "3:157 34:158", "157 158 10"},
    {"UR", "Uruguay (UR)", "Uruguay (UR)", 7, 7, "60:182 34:183", "182 183 184 10"},
    // Reference 3374 = Chos Malal 1914 (6160) via 9257: Mendoza, Cuyo basin.
    {"AR", "Argentinien (AR)", "Argentina (AR)", 1, 1, "60:182 579:258", "182 257 263 258 259 261 3374 260 262 10 11"},
    {"BR", "Brasilien (BR)", "Brazil (BR)", 2, 2, "60:310 3:310 652:310 653:314",
     "310 311 312 313 314 315 582 316-326 10 11"},
    // References (EPSG datum via transformation) 3363-3370 = 6218 via 15715, 15717, 15719, 15721, 15723, 15725, 15727,
    // 15729: Bogota 1975 in Colombia's regions 1 to 8.
    {"CO", "Kolumbien (CO)", "Colombia (CO)", 5, 4, "3:10 60:10 665-669:355 697-700:356 701:355",
     "355 356 357 358 3363-3370 10 11"},
    {"GS", "Südgeorgien / Sandwich-Inseln (GS)", "South Georgia / Sandwich Islands (GS)", 6, 6, "722:10 60:10 6:583",
     "583 10 11"},
    {"VE", "Venezuela (VE)", "Venezuela (VE)", 8, 8, "3:10 60:10 903:688", "10 691 689 688 690 692 693"},
    {"CL", "Chile (CL)", "Chile (CL)", 3, 3, "60:714", "714 10 720 721 722 715 716 717 718 719"},
    {"##", "Alle Koordinatensysteme", "All Coordinate Systems", 10, 10, "", ""},
};
static_assert(isWellFormed(kSouthAmerica));

}  // namespace

std::span<const EntryRow> centralAmericaEntries() { return kCentralAmerica; }
std::span<const EntryRow> southAmericaEntries() { return kSouthAmerica; }

}  // namespace vdm::catalogue
