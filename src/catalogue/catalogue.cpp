// Continent and unit lists, loading a continent, completion and the side copies.
#include "catalogue/catalogue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "catalogue/continent_table.h"

namespace vdm::catalogue {
namespace {

// Turns the compact tables of a continent into lists of countries, coordinate systems and
// reference systems to choose from. SETDATENKONT picks the continent and its load method,
// loadContinent expands the rows, and DATENERGAENZ adds what every entry offers and builds the
// last entry, which unites all others. The country list is in display order, while codes, pairs
// and references are in table order; a country row's 1-based index links the two. copyToSide
// finally moves the finished lists to the source or target side, which empties the working lists.
constexpr int kWorldwideContinent = 10;
constexpr int kMaxUnits = 100;
constexpr int kWgs84 = 10;
constexpr int kUserReference = 1000;
// Systems every entry offers: degrees, degrees and minutes, packed sexagesimal degrees, and 500.
constexpr std::array<int, 4> kCommonSystems{6, 32, 1, 500};
// Reference systems every list ends with, appended in three passes of two.
constexpr std::array<std::array<int, 2>, 3> kFixedReferencePasses{{{208, 209}, {1100, 1200}, {1150, 1000}}};

// Pairs a continent's number and two-letter code with the method that loads it. SETDATENKONT looks
// up each number from 1 to 9 without testing for a miss, so each of them needs a row.
struct ContinentInfo {
    int number;
    std::string_view code;
    void (Catalogue::*load)();
    std::string_view nameDe;
    std::string_view nameEn;
};

// In the order of the continent list; loading tests numbers 1..9 in ascending order.
constexpr std::array<ContinentInfo, 10> kContinents{{
    {4, "EU", &Catalogue::DATENEUROPA, "Europäischer Kontinent", "European continent"},
    {5, "NA", &Catalogue::DATENNORDAMERIKA, "Nordamerikanischer Kontinent", "North American continent"},
    {6, "MA", &Catalogue::DATENMITTELAMERIKA, "Mittelamerika und Karibik", "Central America and Caribbean"},
    {7, "SA", &Catalogue::DATENSUEDAMERIKA, "Südamerikanischer Kontinent", "South American continent"},
    {1, "AS", &Catalogue::DATENASIEN, "Asiatischer Kontinent", "Asian continent"},
    {8, "NO", &Catalogue::DATENNAHEROSTEN, "Naher und Mittlerer Osten", "Near East and Middle East"},
    {2, "AF", &Catalogue::DATENAFRIKA, "Afrikanischer Kontinent", "African continent"},
    {3, "AA", &Catalogue::DATENAUSTRALIEN, "Australischer Kontinent", "Australian continent"},
    {9, "PI", &Catalogue::DATENPOLYINDOMICRO, "Polynesien, Indonesien, Mikronesien",
     "Polynesia, Indonesia, Micronesia"},
    {kWorldwideContinent, "", &Catalogue::DATENWELTWEIT, "Weltweite Systeme", "Worldwide systems"},
}};

bool holdsSystem(const PairList& pairs, int system) {
    return std::any_of(pairs.begin(), pairs.end(), [system](const Pair& p) { return p.system == system; });
}

bool holdsReference(const ReferenceList& references, int reference) {
    return std::find(references.begin(), references.end(), reference) != references.end();
}

}  // namespace

// Writes each run out in full: systems 3 to 5 with reference 10 become the pairs 3/10, 4/10 and
// 5/10. A run whose first number exceeds its last adds nothing.
PairList expandPairs(std::string_view text) {
    PairList pairs;
    forEachRun(text, true, [&pairs](int first, int last, int reference) {
        for (int system = first; system <= last; ++system) {
            pairs.push_back({system, reference});
        }
    });
    return pairs;
}

ReferenceList expandReferences(std::string_view text) {
    ReferenceList references;
    forEachRun(text, false, [&references](int first, int last, int) {
        for (int reference = first; reference <= last; ++reference) {
            references.push_back(reference);
        }
    });
    return references;
}

Catalogue::Catalogue(GeodeticNames& names) : names_(names) {}

void Catalogue::setSprache(std::string code) { sprache_ = std::move(code); }

void Catalogue::setMeldungen(std::vector<std::string> texts) { meldungen_ = std::move(texts); }

// Message numbers start at 1. A number outside the loaded texts gives "-", so callers get
// something to show even before setMeldungen was called.
std::string Catalogue::meldung(int number) const {
    if (number < 1 || static_cast<std::size_t>(number) > meldungen_.size()) {
        return "-";
    }
    return meldungen_[static_cast<std::size_t>(number) - 1];
}

// Names are copied in the current language, so the list must be built again after setSprache. The
// same holds for DATENEINHEIT and for a loaded continent.
void Catalogue::DATENKONTINENT() {
    names_.setlanguage(german() ? 1 : 2);
    AKONTINENTLISTE_.clear();
    for (const ContinentInfo& continent : kContinents) {
        AKONTINENTLISTE_.push_back({std::string(german() ? continent.nameDe : continent.nameEn), continent.number});
    }
}

void Catalogue::DATENEINHEIT() {
    names_.setlanguage(german() ? 1 : 2);
    AEINHEITEN_.clear();
    for (int unit = 1; unit <= kMaxUnits; ++unit) {
        std::string name;
        // The first number without a name ends the list, so units have to be numbered without
        // gaps; one after a gap would not appear.
        if (!names_.getunitname(static_cast<std::uint16_t>(unit), name)) {
            break;
        }
        AEINHEITEN_.push_back({std::move(name), unit});
    }
}

// Accepts a number or a code and returns the number of the continent loaded: "EU" loads Europe and
// returns 4. Anything unmatched, such as 12 or an unknown code, loads the worldwide systems and
// returns 10.
int Catalogue::SETDATENKONT(const ContinentChoice& continent) {
    int number = 0;
    std::string_view code;
    if (const int* asNumber = std::get_if<int>(&continent)) {
        number = *asNumber;
    } else if (const std::string* asCode = std::get_if<std::string>(&continent)) {
        code = *asCode;
    }
    for (int k = 1; k < kWorldwideContinent; ++k) {
        const auto it =
            std::find_if(kContinents.begin(), kContinents.end(), [k](const ContinentInfo& c) { return c.number == k; });
        // Only one of the two values is set by the choice. The other stays at 0 or empty, which
        // matches none of the continents 1 to 9; the empty code of the worldwide row is outside
        // this loop.
        if (number == k || code == it->code) {
            (this->*(it->load))();
            return k;
        }
    }
    DATENWELTWEIT();
    return kWorldwideContinent;
}

void Catalogue::DATENEUROPA() { loadContinent(europeEntries()); }
void Catalogue::DATENNORDAMERIKA() { loadContinent(northAmericaEntries()); }
void Catalogue::DATENMITTELAMERIKA() { loadContinent(centralAmericaEntries()); }
void Catalogue::DATENSUEDAMERIKA() { loadContinent(southAmericaEntries()); }
void Catalogue::DATENASIEN() { loadContinent(asiaEntries()); }
void Catalogue::DATENNAHEROSTEN() { loadContinent(nearEastEntries()); }
void Catalogue::DATENAFRIKA() { loadContinent(africaEntries()); }
void Catalogue::DATENAUSTRALIEN() { loadContinent(australiaEntries()); }
void Catalogue::DATENPOLYINDOMICRO() { loadContinent(pacificEntries()); }
void Catalogue::DATENWELTWEIT() { loadContinent(worldwideEntries()); }

// Replaces the working lists with the given rows. Positions in the table start at 1 and must lie
// within the number of rows, because they are used directly as places in the country list.
void Catalogue::loadContinent(std::span<const EntryRow> rows) {
    const std::size_t n = rows.size();
    ALANDLISTE_.assign(n, {});
    ALANDCODES_.assign(n, {});
    ASYSTEMPAARE_.assign(n, {});
    ABEZUGSSYSTEME_.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        const EntryRow& row = rows[i];
        const int index = static_cast<int>(i) + 1;
        const int position = german() ? row.positionDe : row.positionEn;
        // The first table row with position 3 goes to the third place of the country list and
        // carries index 1, which leads back to its code, pairs and references.
        ALANDLISTE_[static_cast<std::size_t>(position) - 1] = {std::string(german() ? row.nameDe : row.nameEn), index};
        ALANDCODES_[i] = std::string(row.code);
        ASYSTEMPAARE_[i] = expandPairs(row.pairs);
        ABEZUGSSYSTEME_[i] = expandReferences(row.references);
    }
    DATENERGAENZ(static_cast<int>(n));
}

// Completes the lists in place and must run once per load, since the user systems and the fixed
// references are appended without looking for earlier copies. All checks come before the first
// change, so a false result leaves the lists as they were.
bool Catalogue::DATENERGAENZ(int n) {
    const auto count = static_cast<std::size_t>(n);
    if (n < 1 || ALANDLISTE_.size() != count || ASYSTEMPAARE_.size() != count || ABEZUGSSYSTEME_.size() != count) {
        return false;
    }
    // Display positions must name every index once, with the entry for all systems last.
    std::vector<bool> seen(count + 1, false);
    for (const CountryRow& row : ALANDLISTE_) {
        if (row.index < 1 || row.index > n || seen[static_cast<std::size_t>(row.index)]) {
            return false;
        }
        seen[static_cast<std::size_t>(row.index)] = true;
    }
    // The merging loops below leave out the last position. Were the uniting entry placed
    // elsewhere, they would append to a list while walking through it.
    if (ALANDLISTE_.back().index != n) {
        return false;
    }

    PairList& allPairs = ASYSTEMPAARE_[count - 1];
    ReferenceList& allReferences = ABEZUGSSYSTEME_[count - 1];
    const auto entryAt = [this](std::size_t position) {
        return static_cast<std::size_t>(ALANDLISTE_[position].index) - 1;
    };

    // Only the system number decides whether a pair is already there, so the first country in
    // display order sets the reference: with 5/20 in one entry and 5/30 in a later one, the union
    // keeps 5/20. This runs before the common systems are added, so a country's own reference for
    // such a system takes precedence over WGS84.
    for (std::size_t p = 0; p + 1 < count; ++p) {
        for (const Pair& pair : ASYSTEMPAARE_[entryAt(p)]) {
            if (!holdsSystem(allPairs, pair.system)) {
                allPairs.push_back(pair);
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        for (int system : kCommonSystems) {
            if (!holdsSystem(ASYSTEMPAARE_[i], system)) {
                ASYSTEMPAARE_[i].push_back({system, kWgs84});
            }
        }
        // The common systems above are paired with this reference, so it has to be selectable in
        // every entry.
        if (!holdsReference(ABEZUGSSYSTEME_[i], kWgs84)) {
            ABEZUGSSYSTEME_[i].push_back(kWgs84);
        }
    }
    // Added after the merge, so that each list, the uniting one included, gets both user systems
    // once and at its end. Their reference, 1000, reaches the reference lists through the last
    // fixed pass.
    for (PairList& pairs : ASYSTEMPAARE_) {
        pairs.push_back({kUserSystem1, kUserReference});
        pairs.push_back({kUserSystem2, kUserReference});
    }
    // References are united before the fixed ones are appended; otherwise those would be merged in
    // from the first country and then appended a second time.
    for (std::size_t p = 0; p + 1 < count; ++p) {
        for (int reference : ABEZUGSSYSTEME_[entryAt(p)]) {
            if (!holdsReference(allReferences, reference)) {
                allReferences.push_back(reference);
            }
        }
    }
    // Every list ends in the same order: 208, 209, 1100, 1200, 1150, 1000.
    for (const auto& fixedPass : kFixedReferencePasses) {
        for (ReferenceList& references : ABEZUGSSYSTEME_) {
            references.insert(references.end(), fixedPass.begin(), fixedPass.end());
        }
    }
    return true;
}

// Moves the lists instead of copying them, so a second call without a new load would give that
// side empty lists. The country list and the codes stay in place.
void Catalogue::copyToSide(Side side) {
    std::vector<PairList>& pairs = side == Side::Source ? ASYSTEMPAAREQ_ : ASYSTEMPAAREZ_;
    std::vector<ReferenceList>& references = side == Side::Source ? ABEZUGSSYSTEMEQ_ : ABEZUGSSYSTEMEZ_;
    pairs = std::exchange(ASYSTEMPAARE_, {});
    references = std::exchange(ABEZUGSSYSTEME_, {});
}

// Returns the 1-based index of the first entry in table order that has the code and offers both
// numbers. System and reference are looked up separately, so they need not form a pair. After
// copyToSide the shortest list is empty and nothing is found, so search before moving the lists.
std::optional<int> Catalogue::findEntry(std::string_view code, int system, int reference) const {
    const std::size_t n = std::min({ALANDCODES_.size(), ASYSTEMPAARE_.size(), ABEZUGSSYSTEME_.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (ALANDCODES_[i] == code && holdsSystem(ASYSTEMPAARE_[i], system) &&
            holdsReference(ABEZUGSSYSTEME_[i], reference)) {
            return static_cast<int>(i) + 1;
        }
    }
    return std::nullopt;
}

}  // namespace vdm::catalogue
