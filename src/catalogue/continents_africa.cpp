// Stored entries of Africa and of the Near and Middle East.
#include "catalogue/continent_table.h"

namespace vdm::catalogue {
namespace {

constexpr EntryRow kAfrica[] = {
    {"#M", "Multinationale Koordinatensysteme", "Multinational Coordinate Systems", 6, 6,
     "573:10 3:10 60:10 51:10 33:10", "10 11 192 107"},
    {"RE", "Französisch Réunion (RE)", "French Réunion (RE)", 2, 2, "60:151 503:152 34:152", "151 152 10"},
    {"YT", "Französisch Mayotte (YT)", "French Mayotte (YT)", 1, 1, "60:146 34:148", "146 147 148 10"},
    {"MA", "Marokko (MA)", "Morocco (MA)", 3, 4,
     "3:10 738:275 739:275 740:275 741:275 614:275 615:275 616:275 617:275 613:275", "275 10"},
    {"ZA", "Südafrika (ZA)", "South Afrika (ZA)", 5, 5, "60:10 626-634:292", "292 293 10"},
    {"MU", "Mauritius (MU)", "Mauritius (MU)", 4, 3, "883:618 882:619 884:622 60:618 3:618 6:618 32:618 1:618",
     "618 619 620 621 622 10"},
    {"##", "Alle Koordinatensysteme", "All Coordinate Systems", 7, 7, "", ""},
};
static_assert(isWellFormed(kAfrica));

constexpr EntryRow kNearEast[] = {
    {"#M", "Multinationale Koordinatensysteme", "Multinational Coordinate Systems", 5, 5, "3:10 60:10 51:10 33:10",
     "10 11 192"},
    {"AE", "Arabische Halbinsel (AE,BH,KW,OM,SA)", "Arabian Peninsula ((AE,BH,KW,OM,SA)", 1, 1, "3:306 742:307",
     "306 224 222 223 307 308 309 3385 10 11"},
    {"IL", "Israel (IL)", "Israel (IL)", 2, 2, "3:10 533:201 532:202 531:202 530:202", "10 201 202 203 204 205 206 11"},
    {"LB", "Libanon (LB)", "Lebanon (LB)", 3, 3, "3:10 978:782 979:782", "782 771 773 772 774 10"},
    {"SY", "Syrien (SY)", "Syria (SY)", 4, 4, "3:10 978:771 979:771", "771 772 773 10"},
    {"##", "Alle Koordinatensysteme", "All Coordinate Systems", 6, 6, "", ""},
};
static_assert(isWellFormed(kNearEast));

}  // namespace

std::span<const EntryRow> africaEntries() { return kAfrica; }
std::span<const EntryRow> nearEastEntries() { return kNearEast; }

}  // namespace vdm::catalogue
