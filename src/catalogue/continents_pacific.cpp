// Stored entries of Australia with New Zealand, and of Polynesia, Indonesia and Micronesia.
#include "catalogue/continent_table.h"

namespace vdm::catalogue {
namespace {

constexpr EntryRow kAustralia[] = {
    {"#M", "Multinationale Koordinatensysteme", "Multinational Coordinate Systems", 12, 12, "968:10 33:10",
     "10 11 192 449"},
    {"AU-#M", "Australien (AU) Allgemein", "Australia (AU) General", 1, 1,
     "902:680 587:83 588:84 584:267 441:742 746:83 748:83 749:84 60:10 51:10 33:10",
     "680 742 676 677 678 679 637 638 639 640 168 169 170 171 83 84 85 86 267 10 11"},
    {"AU-CT", "Australien Capital Territory (AU-ACT)", "Australia Capital Territory (AU-ACT)", 2, 2, "750:742",
     "637-640 168-171 742 83 84 86 87 10"},
    {"AU-NT", "Australien Northern Territory (AU-NT)", "Australia Northern Territory (AU-NT)", 3, 3, "",
     "637-640 168-171 90 742 83 84 86 87 10"},
    {"AU-NW", "Australien New South Wales (AU-NSW)", "Australia New South Wales (AU-NSW)", 4, 4,
     "589:83 591:742 590:86", "637-640 168-171 89 742 83 84 86 87 10"},
    {"AU-SA", "Australien South Australia (AU-SA)", "Australia South Australia (AU-SA)", 5, 5, "745:83",
     "637-640 168-171 742 83 84 86 87 10"},
    {"AU-QL", "Australien Queensland (AU-QLD)", "Australia Queensland (AU-QLD)", 6, 6, "747:83",
     "637-640 168-171 83 742 84 86 87 10"},
    {"AU-TA", "Australien Tasmanien (AU-TAS)", "Australia Tasmania (AU-TAS)", 7, 7, "585:267",
     "637-640 168-171 267 742 83 84 88 86 87 10"},
    {"AU-VI", "Australien Victoria (AU-VIC)", "Australia Victoria (AU-VIC)", 8, 8, "440:83 439:742 586:742",
     "637-640 168-171 742 83 84 86 87 10"},
    {"AU-WA", "Australien Western Australia (AU-WA)", "Australia Western Australia (AU-WA)", 9, 9, "993:640",
     "637-640 168-171 742 83 84 86 87 10"},
    {"NZ", "Neuseeland (NZ)", "New Zealand (NZ)", 11, 11,
     "60:180 508:180 509:180 761:180 510-513:180 537-564:180 517:180 536:181 516:179 514:178 515:178 973:10 "
     "972:10",
     "180 177 176 181 179 213 178 212 10 11"},
    {"#W", "GPS Messungen - ITRS-Epochen", "GPS Measurements - ITRS epochs", 10, 10,
     "6:642 32:642 1:642 587:641 60:641 6:744 500:744", "641-647 743-747 800 801 637-640"},
    {"##", "Alle Koordinatensysteme", "All Coordinate Systems", 13, 13, "", ""},
};
static_assert(isWellFormed(kAustralia));

constexpr EntryRow kPacific[] = {
    {"#M", "Multinationale Koordinatensysteme", "Multinational Coordinate Systems", 6, 6, "3:10 60:10 51:10 33:10",
     "10 11 192"},
    // References 3380-3382 = IGN72 Nuku Hiva (6630) via 8850 (Ua Huka), 8852 (Ua Pou), 1914 (the three islands).
    {"PF", "Französisch Polynesien (PF)", "French Polynesia (PF)", 1, 1, "60:565",
     "565 193 567 194 568 569 3380-3382 570 566 195 10 11"},
    {"US-GU", "Guam (US-GU)", "Guam (US-GU)", 2, 2, "737:449 3:10", "449 472 473 571 10 11"},
    {"PH", "Philippinen (PH)", "Philippines (PH)", 3, 3, "3:185 518-522:185", "185 186 187 10"},
    {"SG", "Singapur (SG)", "Singapore (SG)", 4, 4, "654:553 744:552 3:10", "552 553 10"},
    {"TW", "Taiwan (TW)", "Taiwan (TW)", 5, 5, "891:668 892:668 3:670", "668 669 670 10"},
    {"##", "Alle Koordinatensysteme", "All Coordinate Systems", 7, 7, "", ""},
};
static_assert(isWellFormed(kPacific));

}  // namespace

std::span<const EntryRow> australiaEntries() { return kAustralia; }
std::span<const EntryRow> pacificEntries() { return kPacific; }

}  // namespace vdm::catalogue
