/*
 * Pins down the stored tables of the ten continents and the lists the catalogue builds from them.
 * The first tests read the raw tables through the entry functions and compare codes, display
 * positions and list lengths. The fixture then loads a continent in a given language and checks
 * the completed lists, where common systems, user pairs and fixed references have been added and
 * the last entry gathers the systems of the others. Display order matters for that last entry
 * alone, so many cases run once in German and once in English. Numbers written as an index start
 * at 1 and follow table order; a position is a place in the displayed list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/continent_table.h"
#include "fake_geodetic_names.h"

namespace vdm::catalogue {
namespace {

using testing::FakeGeodeticNames;

// Code, German and English position, stored pair and reference counts, in index order.
struct StoredEntry {
    // Not unique within a continent: Europe has "DE" four times and "#M" twice, so entries are
    // told apart by index.
    std::string code;
    // Positions count from 1 and differ by language because the names sort differently. Europe's
    // entry 9, "AT", stands at 33 in German and at 2 in English.
    int positionDe;
    int positionEn;
    // Counted after expansion but before completion, which is why the closing "##" entries have 0
    // here and get their content later.
    std::size_t pairs;
    std::size_t references;
};

struct StoredContinent {
    const char* name;
    // A function rather than the rows themselves, so the table is fetched when a test asks for it.
    std::span<const EntryRow> (*rows)();
    std::vector<StoredEntry> entries;
};

const std::vector<StoredContinent>& storedContinents() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for each test that loops over it.
    static const std::vector<StoredContinent> continents{
        {"Europe",
         europeEntries,
         {{"#M", 49, 49, 19, 19}, {"BG", 4, 5, 4, 6},     {"BE", 2, 3, 9, 11},   {"DE", 6, 14, 9, 21},
          {"FR", 13, 13, 27, 12}, {"GB", 17, 19, 11, 23}, {"LU", 27, 31, 3, 6},  {"NL", 30, 34, 4, 14},
          {"AT", 33, 2, 17, 9},   {"CH", 39, 46, 5, 14},  {"IT", 21, 26, 8, 34}, {"PL", 34, 37, 11, 9},
          {"DK", 5, 9, 10, 4},    {"CZ", 45, 8, 10, 9},   {"IE", 19, 25, 6, 12}, {"PT", 35, 38, 10, 28},
          {"ES", 43, 44, 7, 17},  {"HU", 47, 22, 3, 9},   {"SE", 38, 45, 34, 6}, {"NO", 32, 36, 36, 8},
          {"FI", 12, 12, 6, 5},   {"SK", 41, 42, 10, 9},  {"GR", 15, 20, 8, 6},  {"SI", 42, 43, 4, 8},
          {"EE", 10, 10, 7, 7},   {"LT", 26, 30, 7, 6},   {"LV", 24, 28, 7, 6},  {"CY", 48, 7, 2, 4},
          {"MT", 28, 32, 1, 2},   {"DE", 9, 17, 43, 2},   {"LI", 25, 29, 5, 11}, {"RU", 37, 40, 4, 14},
          {"DE", 8, 16, 30, 12},  {"DE", 7, 15, 10, 94},  {"RO", 36, 39, 4, 10}, {"HR", 23, 6, 4, 6},
          {"BA", 3, 4, 2, 5},     {"ME", 29, 33, 3, 4},   {"RS", 40, 41, 3, 7},  {"#M", 18, 24, 6, 1},
          {"#W", 14, 18, 4, 39},  {"TR", 44, 47, 11, 4},  {"AL", 1, 1, 4, 8},    {"UA", 46, 48, 4, 4},
          {"MK", 31, 35, 4, 2},   {"IS", 20, 23, 11, 11}, {"XK", 22, 27, 3, 2},  {"GL", 16, 21, 11, 4},
          {"FO", 11, 11, 4, 5},   {"##", 50, 50, 0, 0}}},
        {"North America",
         northAmericaEntries,
         {{"US-#M", 69, 69, 9, 14},  {"FX", 1, 15, 2, 5},       {"US-AL", 17, 17, 5, 10},  {"US-AK", 18, 18, 22, 13},
          {"US-AS", 19, 19, 2, 12},  {"US-AZ", 20, 20, 7, 10},  {"US-AR", 21, 21, 5, 10},  {"US-CA", 22, 22, 15, 12},
          {"US-CO", 23, 23, 7, 10},  {"US-CT", 24, 24, 3, 10},  {"US-DE", 25, 25, 3, 10},  {"US-FL", 26, 26, 8, 10},
          {"US-GA", 27, 27, 5, 10},  {"US-HI", 28, 28, 12, 13}, {"US-ID", 29, 29, 7, 12},  {"US-IL", 30, 30, 5, 10},
          {"US-IN", 31, 31, 5, 10},  {"US-IA", 32, 32, 5, 10},  {"US-KS", 33, 33, 5, 10},  {"US-KY", 34, 34, 6, 10},
          {"US-LA", 35, 35, 7, 10},  {"US-ME", 36, 36, 8, 10},  {"US-MD", 37, 37, 3, 10},  {"US-MA", 38, 38, 5, 10},
          {"US-MI", 39, 39, 11, 10}, {"US-MN", 40, 40, 7, 10},  {"US-MS", 42, 42, 6, 10},  {"US-MO", 43, 43, 7, 10},
          {"US-MT", 44, 44, 5, 12},  {"US-NE", 45, 45, 4, 10},  {"US-NV", 46, 46, 7, 10},  {"US-NH", 47, 47, 3, 10},
          {"US-NJ", 48, 48, 3, 10},  {"US-NM", 49, 49, 7, 10},  {"US-NY", 50, 50, 9, 10},  {"US-NC", 51, 51, 3, 10},
          {"US-ND", 52, 52, 5, 10},  {"US-OH", 53, 53, 5, 10},  {"US-OK", 54, 54, 5, 10},  {"US-OR", 55, 55, 6, 10},
          {"US-PA", 56, 56, 5, 10},  {"US-RI", 57, 57, 3, 10},  {"US-SC", 58, 58, 4, 10},  {"US-SD", 59, 59, 5, 10},
          {"US-TN", 60, 60, 3, 10},  {"US-TX", 61, 61, 15, 12}, {"US-UT", 62, 62, 7, 10},  {"US-VT", 63, 63, 3, 10},
          {"US-VA", 64, 64, 6, 10},  {"US-WA", 65, 65, 5, 10},  {"US-WV", 66, 66, 5, 10},  {"US-WI", 67, 67, 9, 10},
          {"US-WY", 68, 68, 10, 10}, {"CA-#M", 16, 14, 22, 11}, {"CA-AB", 3, 1, 7, 14},    {"CA-BC", 4, 2, 2, 18},
          {"CA-MB", 5, 3, 4, 10},    {"CA-NB", 6, 4, 4, 15},    {"CA-NL", 7, 5, 7, 22},    {"CA-NS", 9, 7, 9, 15},
          {"CA-ON", 11, 9, 13, 18},  {"CA-PE", 12, 10, 4, 13},  {"CA-QC", 13, 11, 13, 20}, {"CA-SK", 14, 12, 1, 16},
          {"CA-NT", 8, 6, 2, 10},    {"CA-NU", 10, 8, 2, 10},   {"CA-YT", 15, 13, 2, 10},  {"#W", 2, 16, 4, 47},
          {"US-MN", 41, 41, 94, 6},  {"##", 70, 70, 0, 0}}},
        {"Africa",
         africaEntries,
         {{"#M", 6, 6, 5, 4},
          {"RE", 2, 2, 3, 3},
          {"YT", 1, 1, 2, 4},
          {"MA", 3, 4, 10, 2},
          {"ZA", 5, 5, 10, 3},
          {"MU", 4, 3, 8, 6},
          {"##", 7, 7, 0, 0}}},
        {"Near East",
         nearEastEntries,
         {{"#M", 5, 5, 4, 3},
          {"AE", 1, 1, 2, 10},
          {"IL", 2, 2, 5, 8},
          {"LB", 3, 3, 3, 6},
          {"SY", 4, 4, 3, 4},
          {"##", 6, 6, 0, 0}}},
        // Pakistan offers Kalianpur 1975 as well, which its zones I and IIa are paired with.
        {"Asia",
         asiaEntries,
         {{"#M", 15, 15, 6, 8},
          {"UZ", 13, 13, 2, 6},
          {"BD", 4, 4, 3, 6},
          {"JP", 8, 8, 20, 15},
          {"VN", 14, 14, 7, 7},
          {"LK", 11, 12, 3, 4},
          {"IN", 7, 7, 7, 6},
          {"PK", 10, 10, 4, 10},
          {"AF", 1, 1, 1, 3},
          {"CN", 5, 5, 4, 12},
          {"AM", 2, 2, 8, 8},
          {"GE", 6, 6, 7, 5},
          {"AZ", 3, 3, 5, 7},
          {"KR", 12, 11, 16, 6},
          {"KP", 9, 9, 5, 2},
          {"##", 16, 16, 0, 0}}},
        {"Central America",
         centralAmericaEntries,
         {{"#M", 6, 6, 4, 4},
          {"GP", 1, 1, 2, 4},
          {"MQ", 2, 2, 2, 3},
          {"US-PR", 4, 4, 4, 11},
          {"US-VI", 5, 5, 4, 11},
          {"MX", 3, 3, 3, 14},
          {"##", 7, 7, 0, 0}}},
        {"South America",
         southAmericaEntries,
         {{"#M", 9, 9, 6, 9},
          {"GF", 4, 5, 2, 3},
          {"UR", 7, 7, 2, 4},
          {"AR", 1, 1, 2, 11},
          {"BR", 2, 2, 4, 20},
          {"CO", 5, 4, 12, 14},
          {"GS", 6, 6, 3, 3},
          {"VE", 8, 8, 3, 7},
          {"CL", 3, 3, 1, 10},
          {"##", 10, 10, 0, 0}}},
        {"Australia",
         australiaEntries,
         {{"#M", 12, 12, 2, 4},
          {"AU-#M", 1, 1, 11, 21},
          {"AU-CT", 2, 2, 1, 14},
          {"AU-NT", 3, 3, 0, 15},
          {"AU-NW", 4, 4, 3, 15},
          {"AU-SA", 5, 5, 1, 14},
          {"AU-QL", 6, 6, 1, 14},
          {"AU-TA", 7, 7, 1, 16},
          {"AU-VI", 8, 8, 3, 14},
          {"AU-WA", 9, 9, 1, 14},
          {"NZ", 11, 11, 43, 10},
          {"#W", 10, 10, 7, 18},
          {"##", 13, 13, 0, 0}}},
        {"Pacific",
         pacificEntries,
         {{"#M", 6, 6, 4, 3},
          {"PF", 1, 1, 1, 14},
          {"US-GU", 2, 2, 2, 6},
          {"PH", 3, 3, 6, 4},
          {"SG", 4, 4, 3, 3},
          {"TW", 5, 5, 3, 4},
          {"##", 7, 7, 0, 0}}},
        {"Worldwide",
         worldwideEntries,
         {{"#I", 1, 1, 25, 7}, {"#G", 2, 2, 59, 2}, {"#W", 3, 3, 5, 6}, {"##", 4, 4, 0, 0}}},
    };
    return continents;
}

TEST(ContinentTables, EntriesHaveTheirCodesPositionsAndCounts) {
    for (const StoredContinent& continent : storedContinents()) {
        SCOPED_TRACE(continent.name);
        const auto rows = continent.rows();
        // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(rows.size(), continent.entries.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Reports the entry index, which is one more than the vector place, so a failure can
            // be found by the index used elsewhere.
            SCOPED_TRACE(i + 1);
            const StoredEntry& expected = continent.entries[i];
            EXPECT_EQ(rows[i].code, expected.code);
            EXPECT_EQ(rows[i].positionDe, expected.positionDe);
            EXPECT_EQ(rows[i].positionEn, expected.positionEn);
            // The table holds pairs and references in a compact form, so the counts are compared
            // on the expanded lists.
            EXPECT_EQ(expandPairs(rows[i].pairs).size(), expected.pairs);
            EXPECT_EQ(expandReferences(rows[i].references).size(), expected.references);
        }
    }
}

TEST(ContinentTables, ListsWithinAnEntryHoldNoDuplicates) {
    for (const StoredContinent& continent : storedContinents()) {
        SCOPED_TRACE(continent.name);
        for (const EntryRow& row : continent.rows()) {
            SCOPED_TRACE(row.code);
            const auto references = expandReferences(row.references);
            // A set drops repeats, so equal sizes mean that no reference occurs twice in the
            // entry.
            EXPECT_EQ(std::set<int>(references.begin(), references.end()).size(), references.size());
            std::set<int> systems;
            for (const Pair& pair : expandPairs(row.pairs)) {
                systems.insert(pair.system);
            }
            // Australia's GPS entry pairs system 6 twice, with the 1994 and the 2020 epoch.
            const std::size_t repeated = std::string(continent.name) == "Australia" && row.code == "#W" ? 1 : 0;
            // For the Australian GPS entry this reads 6 distinct systems + 1 = 7 pairs. Elsewhere
            // each system may be paired once, because a second pair for the same system would
            // leave its reference ambiguous.
            EXPECT_EQ(systems.size() + repeated, expandPairs(row.pairs).size());
        }
    }
}

class LoadedContinentTest : public ::testing::Test {
protected:
    FakeGeodeticNames names;
    Catalogue catalogue{names};

    void load(const std::string& sprache, int continent) {
        // The language has to be set before loading, because names and display order are built
        // during the load and the entry for all systems depends on that order.
        catalogue.setSprache(sprache);
        catalogue.SETDATENKONT(continent);
    }
    // Takes an entry index from 1. Index 0 wraps to a huge value and at() throws, as it does for
    // an index past the end. The result refers into the catalogue, so it must not be kept across
    // another load.
    const PairList& pairs(int index) const { return catalogue.ASYSTEMPAARE_.at(static_cast<std::size_t>(index) - 1); }
    const ReferenceList& references(int index) const {
        return catalogue.ABEZUGSSYSTEME_.at(static_cast<std::size_t>(index) - 1);
    }
    // Gives the first pair for the system, or nothing if the entry lacks it. For an entry that
    // pairs a system twice, the later pair is not seen.
    std::optional<Pair> pairFor(int index, int system) const {
        for (const Pair& pair : pairs(index)) {
            if (pair.system == system) {
                return pair;
            }
        }
        return std::nullopt;
    }
};

TEST_F(LoadedContinentTest, CompletedListsKeepTheirPromises) {
    const std::vector<int> fixedTail{208, 209, 1100, 1200, 1150, 1000};
    for (int continent = 1; continent <= 10; ++continent) {
        for (const std::string sprache : {"ger", "eng"}) {
            SCOPED_TRACE(std::to_string(continent) + " " + sprache);
            load(sprache, continent);
            const int n = static_cast<int>(catalogue.ALANDCODES_.size());
            ASSERT_EQ(catalogue.ALANDLISTE_.size(), static_cast<std::size_t>(n));
            // The entry for all systems has the highest index and is also displayed last, in both
            // languages. Completion relies on this when it collects from the entries before it.
            EXPECT_EQ(catalogue.ALANDLISTE_.back().index, n);
            EXPECT_EQ(catalogue.ALANDCODES_.back(), "##");
            std::set<int> offeredSystems;
            std::set<int> offeredReferences;
            for (int i = 1; i <= n; ++i) {
                SCOPED_TRACE(catalogue.ALANDCODES_[static_cast<std::size_t>(i) - 1]);
                const PairList& list = pairs(i);
                // Four common systems and two user pairs make six, even for an entry that stores
                // nothing. The check also guards the access to the last two elements below.
                ASSERT_GE(list.size(), 6u);
                EXPECT_EQ(list[list.size() - 2], (Pair{1000, 1000}));
                EXPECT_EQ(list.back(), (Pair{1100, 1000}));
                const ReferenceList& refs = references(i);
                // Reference 10 and the six fixed references make seven at least. It also keeps the
                // step back of six from the end inside the list.
                ASSERT_GE(refs.size(), 7u);
                EXPECT_TRUE(std::equal(fixedTail.begin(), fixedTail.end(), refs.end() - 6));
                for (int system : {6, 32, 1, 500}) {
                    EXPECT_TRUE(pairFor(i, system)) << system;
                }
                // Searches just the part before the fixed tail, where completion puts reference 10
                // if the entry does not store it.
                EXPECT_NE(std::find(refs.begin(), refs.end() - 6, 10), refs.end() - 6);
                for (const Pair& pair : list) {
                    // Each pair must be selectable, so its reference has to be offered by the same
                    // entry. The two user pairs find their reference 1000 at the very end of the
                    // fixed tail.
                    EXPECT_NE(std::find(refs.begin(), refs.end(), pair.reference), refs.end())
                        << pair.system << ":" << pair.reference;
                    // The last entry is left out, as it is the one compared with this collection
                    // afterwards.
                    if (i < n) offeredSystems.insert(pair.system);
                }
                // The fixed tail is cut off because it is not collected from the entries but added
                // once to each list.
                if (i < n) offeredReferences.insert(refs.begin(), refs.end() - 6);
            }
            // The entry for all systems: one pair per system offered anywhere, each reference once.
            std::set<int> allSystems;
            for (const Pair& pair : pairs(n)) {
                // insert() reports false for a value already present, so this fails as soon as a
                // system is listed twice. Australia's GPS entry, which pairs system 6 twice, must
                // still give one pair here.
                EXPECT_TRUE(allSystems.insert(pair.system).second) << pair.system;
            }
            if (n > 1) {
                EXPECT_EQ(allSystems, offeredSystems);
                const ReferenceList& allRefs = references(n);
                EXPECT_EQ(std::set<int>(allRefs.begin(), allRefs.end() - 6), offeredReferences);
                // Reference 10 leads in this entry, whereas in the others it follows the stored
                // references or keeps its stored place.
                EXPECT_EQ(allRefs.front(), 10);
            }
        }
    }
}

TEST_F(LoadedContinentTest, ListsAgreeUnderBothLanguagesExceptTheAllEntryOrder) {
    for (int continent = 1; continent <= 10; ++continent) {
        SCOPED_TRACE(continent);
        load("ger", continent);
        // These are copies on purpose: the second load overwrites the catalogue's lists.
        const auto codes = catalogue.ALANDCODES_;
        auto pairsDe = catalogue.ASYSTEMPAARE_;
        auto refsDe = catalogue.ABEZUGSSYSTEME_;
        load("eng", continent);
        EXPECT_EQ(catalogue.ALANDCODES_, codes);
        auto pairsEn = catalogue.ASYSTEMPAARE_;
        auto refsEn = catalogue.ABEZUGSSYSTEME_;
        // The last element is the entry for all systems. It is filled in display order, so it may
        // differ between the languages and is removed before comparing.
        pairsDe.pop_back();
        pairsEn.pop_back();
        refsDe.pop_back();
        refsEn.pop_back();
        EXPECT_EQ(pairsDe, pairsEn);
        EXPECT_EQ(refsDe, refsEn);
    }
}

TEST_F(LoadedContinentTest, DisplayNamesAtTheirPositions) {
    struct Case {
        int continent;
        std::string sprache;
        int position;
        std::string name;
        int index;
    };
    // The position selects a row in display order, and the index in that row leads back to the
    // table. Minnesota shows the difference: its general entry and its counties are displayed side
    // by side at 40 and 41 but have the indices 26 and 69. The "fra" cases expect English names
    // and order.
    const Case cases[] = {
        {4, "ger", 1, "Albanien (AL)", 43},
        {4, "ger", 44, "Türkei (TR)", 42},
        {4, "ger", 45, "Tschechien (CZ)", 14},
        {4, "ger", 49, "Multinationale Koordinatensysteme", 1},
        {4, "ger", 50, "Alle Koordinatensysteme", 50},
        {4, "eng", 1, "Albania (AL)", 43},
        {4, "fra", 2, "Austria (AT)", 9},
        {4, "eng", 14, "Germany (DE) - General", 4},
        {4, "eng", 15, "Germany (DE) - Federal States", 34},
        {4, "eng", 16, "Germany (DE) - Lagestatus", 33},
        {4, "eng", 17, "Germany (DE) - Prussian Land Register", 30},
        {4, "eng", 23, "Iceland (IS)", 46},
        {4, "eng", 24, "INSPIRE© (Europe)", 40},
        {4, "eng", 49, "Multinational Coordinate Systems", 1},
        {4, "eng", 50, "All Coordinate Systems", 50},
        {5, "ger", 1, "Französisch Saint-Pierre und Miquelon (FX)", 2},
        {5, "ger", 2, "GPS Messungen - ITRS-Epochen", 68},
        {5, "ger", 6, "Kanada New Brunswick (CA-NB)", 58},
        {5, "ger", 7, "Kanada Neufundland und Labrador (CA-NL)", 59},
        {5, "ger", 16, "Kanada Multinationale Koordinatensysteme", 54},
        {5, "eng", 1, "Canada Alberta (CA-AB)", 55},
        {5, "eng", 14, "Canada Multinational Coordinate Systems", 54},
        {5, "eng", 15, "French Saint-Pierre and Miquelon (FX)", 2},
        {5, "fra", 16, "GPS Measurements - ITRS epochs", 68},
        {5, "eng", 40, "USA Minnesota (US-MN) - General", 26},
        {5, "eng", 41, "USA Minnesota (US-MN) - Counties", 69},
        {5, "ger", 69, "USA Multinationale Koordinatensysteme", 1},
        {5, "eng", 70, "All Coordinate Systems", 70},
        {2, "ger", 3, "Marokko (MA)", 4},
        {2, "ger", 4, "Mauritius (MU)", 6},
        {2, "eng", 3, "Mauritius (MU)", 6},
        {2, "fra", 4, "Morocco (MA)", 4},
        {2, "eng", 5, "South Afrika (ZA)", 5},
        {2, "eng", 1, "French Mayotte (YT)", 3},
        {8, "ger", 1, "Arabische Halbinsel (AE,BH,KW,OM,SA)", 2},
        {8, "eng", 1, "Arabian Peninsula ((AE,BH,KW,OM,SA)", 2},
        {1, "ger", 11, "Sri Lanka (LK)", 6},
        {1, "ger", 12, "Süd-Korea (KR)", 14},
        {1, "eng", 11, "South-Korea (KR)", 14},
        {1, "eng", 12, "Sri Lanka (LK)", 6},
        {1, "eng", 1, "Afghanistan (AF)", 9},
        {1, "ger", 15, "Multinationale Koordinatensysteme", 1},
        {1, "eng", 16, "All Coordinate Systems", 16},
        {7, "ger", 4, "Französisch Guayana (GF)", 2},
        {7, "ger", 5, "Kolumbien (CO)", 6},
        {7, "eng", 4, "Colombia (CO)", 6},
        {7, "eng", 5, "French Guiana (GF)", 2},
        {7, "ger", 6, "Südgeorgien / Sandwich-Inseln (GS)", 7},
        {6, "eng", 4, "USA Puerto Rico (PR)", 4},
        {3, "ger", 1, "Australien (AU) Allgemein", 2},
        {3, "eng", 1, "Australia (AU) General", 2},
        {3, "eng", 3, "Australia Northern Territory (AU-NT)", 4},
        {3, "ger", 4, "Australien New South Wales (AU-NSW)", 5},
        {3, "ger", 10, "GPS Messungen - ITRS-Epochen", 12},
        {3, "eng", 11, "New Zealand (NZ)", 11},
        {9, "ger", 2, "Guam (US-GU)", 3},
        {9, "eng", 5, "Taiwan (TW)", 6},
        {10, "ger", 1, "Internationale Koordinatensysteme", 1},
        {10, "ger", 4, "Alle Koordinatensysteme", 4},
        {10, "eng", 1, "International Coordinate Systems", 1},
        {10, "eng", 2, "Google/OSM World/Pixel/Tile Coordinates", 2},
        {10, "eng", 4, "All Coordinate Systems", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.continent) + " " + c.sprache + " " + std::to_string(c.position));
        load(c.sprache, c.continent);
        // Compares the name and the index together, so a right name that points to the wrong entry
        // fails as well.
        EXPECT_EQ(catalogue.ALANDLISTE_.at(static_cast<std::size_t>(c.position) - 1), (CountryRow{c.name, c.index}));
    }
}

// Worked results of completion: the size of the entry for all systems and the pairs it took.
TEST_F(LoadedContinentTest, EntryForAllSystemsWorkedResults) {
    struct Case {
        int continent;
        std::string sprache;
        // Counts the whole completed list, including common systems and the two user pairs. It is
        // equal in both languages, since the order changes which pair is taken but not which
        // systems exist.
        std::size_t allPairs;
        std::vector<Pair> taken;
    };
    // In Europe system 35 is stored by entry 22, shown at 41 in German, and by entry 14, shown at
    // 45. German therefore takes {35,630} from entry 22. In English entry 14 moves up to 8 and
    // gives {35,25}. In Africa the two orders differ by the swap of Morocco and Mauritius, which
    // alone turns {3,10} into {3,618}. System 500 shows as {500,10} where no entry stores it.
    const Case cases[] = {
        {4,
         "ger",
         342,
         {{3, 329},
          {6, 221},
          {32, 221},
          {1, 221},
          {500, 10},
          {35, 630},
          {95, 630},
          {885, 630},
          {886, 630},
          {2, 17},
          {150, 4},
          {151, 4}}},
        {4,
         "eng",
         342,
         {{3, 329},
          {6, 221},
          {32, 221},
          {1, 221},
          {500, 10},
          {35, 25},
          {95, 25},
          {885, 25},
          {886, 25},
          {2, 3},
          {150, 675},
          {151, 675}}},
        {5, "ger", 428, {{3, 149}, {6, 372}, {32, 372}, {1, 372}, {34, 150}, {500, 10}}},
        {5, "eng", 428, {{3, 791}, {6, 372}, {32, 372}, {1, 372}, {34, 150}, {500, 10}}},
        {2, "ger", 34, {{3, 10}, {60, 146}, {6, 618}, {32, 618}, {1, 618}, {500, 10}}},
        {2, "eng", 34, {{3, 618}, {60, 146}, {6, 618}, {500, 10}}},
        {8, "ger", 17, {{3, 306}, {978, 782}, {979, 782}, {6, 10}}},
        {8, "eng", 17, {{3, 306}, {978, 782}, {979, 782}, {500, 10}}},
        {1, "ger", 68, {{3, 10}, {4, 435}, {2, 435}, {6, 10}, {500, 10}}},
        {1, "eng", 68, {{3, 10}, {4, 435}, {2, 435}, {32, 10}, {1, 10}}},
        {6, "ger", 16, {{3, 153}, {34, 156}}},
        {6, "eng", 16, {{3, 153}, {6, 10}}},
        {7, "ger", 28, {{60, 182}, {3, 310}, {6, 583}, {32, 10}}},
        {7, "eng", 28, {{60, 182}, {3, 310}, {6, 583}, {500, 10}}},
        {3, "ger", 71, {{6, 642}, {32, 642}, {1, 642}, {500, 744}, {587, 83}, {60, 10}}},
        {3, "eng", 71, {{6, 642}, {32, 642}, {1, 642}, {500, 744}, {587, 83}, {60, 10}}},
        {9, "ger", 20, {{3, 10}, {6, 10}}},
        {9, "eng", 20, {{3, 10}, {500, 10}}},
        {10, "ger", 81, {{6, 265}, {32, 265}, {1, 265}, {959, 10}, {964, 10}, {500, 10}}},
        {10, "eng", 81, {{6, 265}, {32, 265}, {1, 265}, {959, 10}, {964, 10}, {500, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.continent) + " " + c.sprache);
        load(c.sprache, c.continent);
        const int n = static_cast<int>(catalogue.ALANDCODES_.size());
        EXPECT_EQ(pairs(n).size(), c.allPairs);
        for (const Pair& expected : c.taken) {
            // Comparing with an optional also covers the missing system: an empty result is
            // unequal to any expected pair.
            EXPECT_EQ(pairFor(n, expected.system), expected) << expected.system;
        }
    }
}

TEST_F(LoadedContinentTest, CommonSystemsAddedOnlyWhereMissing) {
    struct Case {
        int continent;
        int index;
        PairList tail;  // the pairs after the stored ones
    };
    // What is added to an entry that stores none of the four common systems: these with reference
    // 10, then the two user pairs.
    const PairList allFour{{6, 10}, {32, 10}, {1, 10}, {500, 10}, {1000, 1000}, {1100, 1000}};
    // A shorter tail means that the entry already stores some common systems. South Georgia has
    // its own pair for 6, so 32, 1 and 500 are added; Australia's GPS entry has all four and gets
    // the user pairs alone.
    const Case cases[] = {
        {2, 6, {{500, 10}, {1000, 1000}, {1100, 1000}}},                     // Mauritius
        {2, 2, allFour},                                                     // Réunion
        {7, 7, {{32, 10}, {1, 10}, {500, 10}, {1000, 1000}, {1100, 1000}}},  // South Georgia
        {3, 12, {{1000, 1000}, {1100, 1000}}},                               // Australia's GPS entry
        {3, 4, allFour},                                                     // Northern Territory, nothing stored
        {10, 1, allFour},                                                    // international systems
        {10, 2, {{500, 10}, {1000, 1000}, {1100, 1000}}},                    // map services
        {10, 3, {{500, 10}, {1000, 1000}, {1100, 1000}}},                    // GPS measurements
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.continent) + " " + std::to_string(c.index));
        load("eng", c.continent);
        const PairList& list = pairs(c.index);
        // Stops the test before the step back from the end could leave the list.
        ASSERT_GE(list.size(), c.tail.size());
        EXPECT_EQ(PairList(list.end() - static_cast<std::ptrdiff_t>(c.tail.size()), list.end()), c.tail);
    }
    load("eng", 3);
    // Northern Territory stores no pairs, so its completed list must be exactly the added ones.
    // The loop above compares list ends and would not notice a pair in front of them. Another load
    // is needed because the last case left continent 10 in place.
    EXPECT_EQ(pairs(4), allFour);
}

TEST_F(LoadedContinentTest, ReferenceListsAfterCompletion) {
    struct Case {
        int continent;
        int index;
        ReferenceList expected;
    };
    // China (1, 10) stores 12 references, so 10 comes thirteenth and the fixed six bring the list
    // to 19. Morocco (2, 4) stores 275 and 10 itself, and there just the fixed six follow. The
    // list for all systems (10, 4) opens with 10 instead.
    const Case cases[] = {
        {10, 4, {10, 11, 192, 107, 106, 105, 81, 265, 712, 711, 710, 709, 708, 208, 209, 1100, 1200, 1150, 1000}},
        {1, 10, {334, 335, 336, 337, 338, 339, 340, 349, 341, 342, 760, 759, 10, 208, 209, 1100, 1200, 1150, 1000}},
        {3, 12, {641, 642, 643, 644, 645, 646, 647, 743, 744,  745,  746,  747, 800,
                 801, 637, 638, 639, 640, 10,  208, 209, 1100, 1200, 1150, 1000}},
        {2, 4, {275, 10, 208, 209, 1100, 1200, 1150, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.continent) + " " + std::to_string(c.index));
        load("ger", c.continent);
        EXPECT_EQ(references(c.index), c.expected);
    }
}

TEST_F(LoadedContinentTest, StoredOrderIsKept) {
    load("eng", 1);
    // The stored order is not numeric: 456 comes before 451 here, and 613 after 617 in Morocco.
    // Sorting the lists on the way would break these checks.
    EXPECT_EQ(PairList(pairs(4).begin() + 4, pairs(4).begin() + 7), (PairList{{450, 93}, {456, 93}, {451, 93}}));
    EXPECT_EQ(PairList(pairs(14).begin(), pairs(14).begin() + 2), (PairList{{867, 613}, {868, 613}}));
    // Entry 14 stores 16 pairs, so place 15 is its last stored pair, just before the ones that
    // completion adds.
    EXPECT_EQ(pairs(14)[15], (Pair{3, 10}));
    load("eng", 2);
    EXPECT_EQ(PairList(pairs(4).begin() + 5, pairs(4).begin() + 10),
              (PairList{{614, 275}, {615, 275}, {616, 275}, {617, 275}, {613, 275}}));
    load("eng", 3);
    EXPECT_EQ(PairList(pairs(11).begin() + 2, pairs(11).begin() + 5), (PairList{{509, 180}, {761, 180}, {510, 180}}));
    // The last of New Zealand's 43 stored pairs.
    EXPECT_EQ(pairs(11)[42], (Pair{972, 10}));
}

// The entry for all systems takes each system from the first entry in display order that stores it, so the
// stored tables decide it: which entry comes first for the systems whose pair depends on the language.
TEST(ContinentTables, FirstEntryInDisplayOrderToStoreASystem) {
    struct Case {
        const char* name;
        std::span<const EntryRow> (*rows)();
        bool german;
        int system;
        int index;  // 0: no entry stores the system
    };
    // Index 0 is expected for system 500, because no entry of Europe or North America stores it
    // and completion supplies it. For system 3 North America gives entry 2 in German but entry 55,
    // Alberta, in English, as each is displayed first in that language.
    const Case cases[] = {
        {"Europe", europeEntries, true, 3, 43},
        {"Europe", europeEntries, false, 3, 43},
        {"Europe", europeEntries, true, 6, 41},
        {"Europe", europeEntries, false, 6, 41},
        {"Europe", europeEntries, true, 32, 41},
        {"Europe", europeEntries, false, 32, 41},
        {"Europe", europeEntries, true, 1, 41},
        {"Europe", europeEntries, false, 1, 41},
        {"Europe", europeEntries, true, 500, 0},
        {"Europe", europeEntries, false, 500, 0},
        {"Europe", europeEntries, true, 2, 4},
        {"Europe", europeEntries, false, 2, 14},
        {"Europe", europeEntries, true, 35, 22},
        {"Europe", europeEntries, false, 35, 14},
        {"Europe", europeEntries, true, 95, 22},
        {"Europe", europeEntries, false, 95, 14},
        {"Europe", europeEntries, true, 885, 22},
        {"Europe", europeEntries, false, 885, 14},
        {"Europe", europeEntries, true, 886, 22},
        {"Europe", europeEntries, false, 886, 14},
        {"Europe", europeEntries, true, 150, 40},
        {"Europe", europeEntries, false, 150, 46},
        {"Europe", europeEntries, true, 151, 40},
        {"Europe", europeEntries, false, 151, 46},
        {"North America", northAmericaEntries, true, 3, 2},
        {"North America", northAmericaEntries, false, 3, 55},
        {"North America", northAmericaEntries, true, 6, 68},
        {"North America", northAmericaEntries, false, 6, 68},
        {"North America", northAmericaEntries, true, 32, 68},
        {"North America", northAmericaEntries, false, 32, 68},
        {"North America", northAmericaEntries, true, 1, 68},
        {"North America", northAmericaEntries, false, 1, 68},
        {"North America", northAmericaEntries, true, 34, 2},
        {"North America", northAmericaEntries, false, 34, 2},
        {"North America", northAmericaEntries, true, 500, 0},
        {"North America", northAmericaEntries, false, 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.german ? " ger " : " eng ") + std::to_string(c.system));
        const auto rows = c.rows();
        // Turns the table round, from index and position to position and index. It needs the
        // positions of a table to be 1 to n, each used once; a gap would leave a 0, which the loop
        // below would use as an index.
        std::vector<int> byPosition(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Alberta is row 54 counted from 0 and has English position 1, so place 0 receives the
            // index 55.
            byPosition[static_cast<std::size_t>(c.german ? rows[i].positionDe : rows[i].positionEn) - 1] =
                static_cast<int>(i) + 1;
        }
        int first = 0;
        for (int index : byPosition) {
            // Uses the stored pairs, not the completed ones. After completion every entry would
            // have the common systems, and the first one displayed would win for all of them.
            const auto pairs = expandPairs(rows[static_cast<std::size_t>(index) - 1].pairs);
            if (std::any_of(pairs.begin(), pairs.end(), [&c](const Pair& p) { return p.system == c.system; })) {
                first = index;
                // Later entries that store the same system do not count; the first in display
                // order decides.
                break;
            }
        }
        EXPECT_EQ(first, c.index);
    }
}

TEST_F(LoadedContinentTest, EuropeCompletedEntries) {
    const ReferenceList fixedTail{208, 209, 1100, 1200, 1150, 1000};
    const PairList userPairs{{1000, 1000}, {1100, 1000}};
    load("ger", 4);
    // Switzerland stores five pairs and none of the common systems: 5 + 4 + 2 = 11. Its 14 stored
    // references already include 10, so just the fixed six are added, which makes 20.
    EXPECT_EQ(pairs(10), (PairList{{36, 8},
                                   {7, 26},
                                   {104, 26},
                                   {888, 26},
                                   {3, 27},
                                   {6, 10},
                                   {32, 10},
                                   {1, 10},
                                   {500, 10},
                                   {1000, 1000},
                                   {1100, 1000}}));
    EXPECT_EQ(references(10), (ReferenceList{4,  26, 8,  27, 347, 348, 214,  215,  626,  627,
                                             16, 10, 11, 2,  208, 209, 1100, 1200, 1150, 1000}));
    // 9 stored pairs + 4 common + 2 user pairs = 15. The references go from 21 to 27, so 10 is
    // among the stored ones.
    EXPECT_EQ(pairs(4).size(), 15u);
    EXPECT_EQ(references(4).size(), 27u);
    // This entry stores 6, 32 and 1 with reference 4, and these stay as they are; of the common
    // systems just 500 is added.
    EXPECT_EQ(pairs(40),
              (PairList{{535, 4}, {150, 4}, {151, 4}, {6, 4}, {32, 4}, {1, 4}, {500, 10}, {1000, 1000}, {1100, 1000}}));
    EXPECT_EQ(references(40), (ReferenceList{4, 10, 208, 209, 1100, 1200, 1150, 1000}));
    EXPECT_EQ(pairs(41).size(), 7u);
    // Place 4 follows the four stored pairs, so it holds the first pair that completion added.
    EXPECT_EQ(pairs(41)[4], (Pair{500, 10}));
    // 39 stored references + 10 + the fixed six = 46, which puts 10 at place 39.
    ASSERT_EQ(references(41).size(), 46u);
    EXPECT_EQ(references(41)[39], 10);
    EXPECT_EQ(pairs(29).size(), 7u);
    EXPECT_EQ(pairs(29).front(), (Pair{3, 64}));
    EXPECT_EQ(references(29).size(), 8u);
    // 43 stored pairs + 4 common + 2 user pairs = 49.
    EXPECT_EQ(pairs(30).size(), 49u);
    EXPECT_EQ(references(30), (ReferenceList{1, 17, 10, 208, 209, 1100, 1200, 1150, 1000}));

    for (const std::string sprache : {"ger", "eng"}) {
        SCOPED_TRACE(sprache);
        load(sprache, 4);
        const ReferenceList& all = references(50);
        // The number of references does not depend on the language, as both orders gather the same
        // entries.
        ASSERT_EQ(all.size(), 379u);
        // Albania is displayed first in both languages and stores eight references, so the list
        // opens alike in German and English.
        EXPECT_EQ(ReferenceList(all.begin(), all.begin() + 9),
                  (ReferenceList{10, 327, 612, 328, 330, 332, 329, 331, 4}));
        EXPECT_EQ(ReferenceList(all.end() - 6, all.end()), fixedTail);
        EXPECT_EQ(PairList(pairs(50).end() - 2, pairs(50).end()), userPairs);
    }
}

TEST_F(LoadedContinentTest, EpsgLookUpFindsLowestMatchingEntry) {
    struct Case {
        std::string continent;
        std::string code;
        int system;
        int reference;
        std::optional<int> index;
    };
    // The lowest index wins: entries 1 and 40 both have the code "#M" and the pair {535,4}, and 1
    // is returned. The four "DE" entries are told apart by their content, so system 113 leads to
    // entry 30. The last case finds nothing, since no "DE" entry has system 3 together with
    // reference 27.
    const Case cases[] = {
        {"EU", "DE", 3, 4, 4},
        {"EU", "#M", 535, 4, 1},
        {"EU", "DE", 113, 1200, 30},  // reference 1200 comes with completion
        {"EU", "DE", 3, 27, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + " " + std::to_string(c.system) + ":" + std::to_string(c.reference));
        // Done by hand because load() takes a continent number and these cases name the continent
        // by its code.
        catalogue.setSprache("eng");
        catalogue.SETDATENKONT(c.continent);
        EXPECT_EQ(catalogue.findEntry(c.code, c.system, c.reference), c.index);
    }
}

TEST_F(LoadedContinentTest, NorthAmericaCompletedEntries) {
    load("eng", 5);
    // Vector places count from 0, so 25 and 68 are the entries 26 and 69. They share one code, and
    // a look-up by code alone could not separate them.
    EXPECT_EQ(catalogue.ALANDCODES_[25], "US-MN");
    EXPECT_EQ(catalogue.ALANDCODES_[68], "US-MN");
    EXPECT_EQ(std::count(catalogue.ALANDCODES_.begin(), catalogue.ALANDCODES_.end(), "US-MN"), 2);
    // The GPS entry stores 6, 32 and 1 and lacks reference 10 until completion.
    EXPECT_EQ(pairs(68), (PairList{{6, 372}, {32, 372}, {1, 372}, {3, 371}, {500, 10}, {1000, 1000}, {1100, 1000}}));
    // 47 stored references + 10 + the fixed six = 54, with 10 at place 47.
    ASSERT_EQ(references(68).size(), 54u);
    EXPECT_EQ(references(68)[47], 10);
    // Saskatchewan stores a single pair, and completion adds four common and two user pairs to it.
    EXPECT_EQ(pairs(64), (PairList{{3, 791}, {6, 10}, {32, 10}, {1, 10}, {500, 10}, {1000, 1000}, {1100, 1000}}));
    // Systems 6, 32 and 1 come from the GPS entry during the merge, so just 500 remains to be
    // added before the user pairs.
    EXPECT_EQ(PairList(pairs(70).end() - 3, pairs(70).end()), (PairList{{500, 10}, {1000, 1000}, {1100, 1000}}));
    // Every state list offers the references of its pairs.
    for (int i = 1; i <= 69; ++i) {
        // Reads the raw table, not the completed lists, so that a reference added by completion
        // cannot hide one missing from the table. The loop ends at 69 because entry 70, for all
        // systems, stores nothing.
        const auto stored = expandPairs(northAmericaEntries()[static_cast<std::size_t>(i) - 1].pairs);
        const auto refs = expandReferences(northAmericaEntries()[static_cast<std::size_t>(i) - 1].references);
        for (const Pair& pair : stored) {
            EXPECT_NE(std::find(refs.begin(), refs.end(), pair.reference), refs.end()) << i << " " << pair.system;
        }
    }
}

}  // namespace
}  // namespace vdm::catalogue
