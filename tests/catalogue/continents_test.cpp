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
    std::string code;
    int positionDe;
    int positionEn;
    std::size_t pairs;
    std::size_t references;
};

struct StoredContinent {
    const char* name;
    std::span<const EntryRow> (*rows)();
    std::vector<StoredEntry> entries;
};

const std::vector<StoredContinent>& storedContinents() {
    static const std::vector<StoredContinent> continents{
        {"Africa", africaEntries,
         {{"#M", 6, 6, 5, 4}, {"RE", 2, 2, 3, 3}, {"YT", 1, 1, 2, 4}, {"MA", 3, 4, 10, 2}, {"ZA", 5, 5, 10, 3},
          {"MU", 4, 3, 8, 6}, {"##", 7, 7, 0, 0}}},
        {"Near East", nearEastEntries,
         {{"#M", 5, 5, 4, 3}, {"AE", 1, 1, 2, 9}, {"IL", 2, 2, 5, 8}, {"LB", 3, 3, 3, 6}, {"SY", 4, 4, 3, 2},
          {"##", 6, 6, 0, 0}}},
        // Pakistan offers Kalianpur 1975 as well, which its zones I and IIa are paired with.
        {"Asia", asiaEntries,
         {{"#M", 15, 15, 6, 8}, {"UZ", 13, 13, 2, 6}, {"BD", 4, 4, 3, 6}, {"JP", 8, 8, 20, 15},
          {"VN", 14, 14, 7, 7}, {"LK", 11, 12, 3, 4}, {"IN", 7, 7, 7, 6}, {"PK", 10, 10, 4, 5},
          {"AF", 1, 1, 1, 3}, {"CN", 5, 5, 4, 12}, {"AM", 2, 2, 8, 8}, {"GE", 6, 6, 7, 5}, {"AZ", 3, 3, 5, 5},
          {"KR", 12, 11, 16, 6}, {"KP", 9, 9, 5, 2}, {"##", 16, 16, 0, 0}}},
        {"Central America", centralAmericaEntries,
         {{"#M", 6, 6, 4, 4}, {"GP", 1, 1, 2, 4}, {"MQ", 2, 2, 2, 3}, {"US-PR", 4, 4, 4, 11},
          {"US-VI", 5, 5, 4, 11}, {"MX", 3, 3, 3, 14}, {"##", 7, 7, 0, 0}}},
        {"South America", southAmericaEntries,
         {{"#M", 9, 9, 6, 9}, {"GF", 4, 5, 2, 3}, {"UR", 7, 7, 2, 4}, {"AR", 1, 1, 2, 10}, {"BR", 2, 2, 4, 20},
          {"CO", 5, 4, 12, 6}, {"GS", 6, 6, 3, 3}, {"VE", 8, 8, 3, 7}, {"CL", 3, 3, 1, 10}, {"##", 10, 10, 0, 0}}},
        {"Australia", australiaEntries,
         {{"#M", 12, 12, 2, 4}, {"AU-#M", 1, 1, 11, 21}, {"AU-CT", 2, 2, 1, 14}, {"AU-NT", 3, 3, 0, 15},
          {"AU-NW", 4, 4, 3, 15}, {"AU-SA", 5, 5, 1, 14}, {"AU-QL", 6, 6, 1, 14}, {"AU-TA", 7, 7, 1, 16},
          {"AU-VI", 8, 8, 3, 14}, {"AU-WA", 9, 9, 1, 14}, {"NZ", 11, 11, 43, 10}, {"#W", 10, 10, 7, 18},
          {"##", 13, 13, 0, 0}}},
        {"Pacific", pacificEntries,
         {{"#M", 6, 6, 4, 3}, {"PF", 1, 1, 1, 11}, {"US-GU", 2, 2, 2, 6}, {"PH", 3, 3, 6, 4}, {"SG", 4, 4, 3, 3},
          {"TW", 5, 5, 3, 4}, {"##", 7, 7, 0, 0}}},
        {"Worldwide", worldwideEntries,
         {{"#I", 1, 1, 25, 7}, {"#G", 2, 2, 59, 2}, {"#W", 3, 3, 5, 6}, {"##", 4, 4, 0, 0}}},
    };
    return continents;
}

TEST(ContinentTables, EntriesHaveTheirCodesPositionsAndCounts) {
    for (const StoredContinent& continent : storedContinents()) {
        SCOPED_TRACE(continent.name);
        const auto rows = continent.rows();
        ASSERT_EQ(rows.size(), continent.entries.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const StoredEntry& expected = continent.entries[i];
            EXPECT_EQ(rows[i].code, expected.code);
            EXPECT_EQ(rows[i].positionDe, expected.positionDe);
            EXPECT_EQ(rows[i].positionEn, expected.positionEn);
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
            EXPECT_EQ(std::set<int>(references.begin(), references.end()).size(), references.size());
            std::set<int> systems;
            for (const Pair& pair : expandPairs(row.pairs)) {
                systems.insert(pair.system);
            }
            // Australia's GPS entry pairs system 6 twice, with the 1994 and the 2020 epoch.
            const std::size_t repeated = std::string(continent.name) == "Australia" && row.code == "#W" ? 1 : 0;
            EXPECT_EQ(systems.size() + repeated, expandPairs(row.pairs).size());
        }
    }
}

class LoadedContinentTest : public ::testing::Test {
protected:
    FakeGeodeticNames names;
    Catalogue catalogue{names};

    void load(const std::string& sprache, int continent) {
        catalogue.setSprache(sprache);
        catalogue.SETDATENKONT(continent);
    }
    const PairList& pairs(int index) const { return catalogue.ASYSTEMPAARE_.at(static_cast<std::size_t>(index) - 1); }
    const ReferenceList& references(int index) const {
        return catalogue.ABEZUGSSYSTEME_.at(static_cast<std::size_t>(index) - 1);
    }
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
            EXPECT_EQ(catalogue.ALANDLISTE_.back().index, n);
            EXPECT_EQ(catalogue.ALANDCODES_.back(), "##");
            std::set<int> offeredSystems;
            std::set<int> offeredReferences;
            for (int i = 1; i <= n; ++i) {
                SCOPED_TRACE(catalogue.ALANDCODES_[static_cast<std::size_t>(i) - 1]);
                const PairList& list = pairs(i);
                ASSERT_GE(list.size(), 6u);
                EXPECT_EQ(list[list.size() - 2], (Pair{1000, 1000}));
                EXPECT_EQ(list.back(), (Pair{1100, 1000}));
                const ReferenceList& refs = references(i);
                ASSERT_GE(refs.size(), 7u);
                EXPECT_TRUE(std::equal(fixedTail.begin(), fixedTail.end(), refs.end() - 6));
                for (int system : {6, 32, 1, 500}) {
                    EXPECT_TRUE(pairFor(i, system)) << system;
                }
                EXPECT_NE(std::find(refs.begin(), refs.end() - 6, 10), refs.end() - 6);
                for (const Pair& pair : list) {
                    EXPECT_NE(std::find(refs.begin(), refs.end(), pair.reference), refs.end())
                        << pair.system << ":" << pair.reference;
                    if (i < n) offeredSystems.insert(pair.system);
                }
                if (i < n) offeredReferences.insert(refs.begin(), refs.end() - 6);
            }
            // The entry for all systems: one pair per system offered anywhere, each reference once.
            std::set<int> allSystems;
            for (const Pair& pair : pairs(n)) {
                EXPECT_TRUE(allSystems.insert(pair.system).second) << pair.system;
            }
            if (n > 1) {
                EXPECT_EQ(allSystems, offeredSystems);
                const ReferenceList& allRefs = references(n);
                EXPECT_EQ(std::set<int>(allRefs.begin(), allRefs.end() - 6), offeredReferences);
                EXPECT_EQ(allRefs.front(), 10);
            }
        }
    }
}

TEST_F(LoadedContinentTest, ListsAgreeUnderBothLanguagesExceptTheAllEntryOrder) {
    for (int continent = 1; continent <= 10; ++continent) {
        SCOPED_TRACE(continent);
        load("ger", continent);
        const auto codes = catalogue.ALANDCODES_;
        auto pairsDe = catalogue.ASYSTEMPAARE_;
        auto refsDe = catalogue.ABEZUGSSYSTEME_;
        load("eng", continent);
        EXPECT_EQ(catalogue.ALANDCODES_, codes);
        auto pairsEn = catalogue.ASYSTEMPAARE_;
        auto refsEn = catalogue.ABEZUGSSYSTEME_;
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
    const Case cases[] = {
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
        EXPECT_EQ(catalogue.ALANDLISTE_.at(static_cast<std::size_t>(c.position) - 1), (CountryRow{c.name, c.index}));
    }
}

// Worked results of completion: the size of the entry for all systems and the pairs it took.
TEST_F(LoadedContinentTest, EntryForAllSystemsWorkedResults) {
    struct Case {
        int continent;
        std::string sprache;
        std::size_t allPairs;
        std::vector<Pair> taken;
    };
    const Case cases[] = {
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
    const PairList allFour{{6, 10}, {32, 10}, {1, 10}, {500, 10}, {1000, 1000}, {1100, 1000}};
    const Case cases[] = {
        {2, 6, {{500, 10}, {1000, 1000}, {1100, 1000}}},   // Mauritius
        {2, 2, allFour},                                   // Réunion
        {7, 7, {{32, 10}, {1, 10}, {500, 10}, {1000, 1000}, {1100, 1000}}},  // South Georgia
        {3, 12, {{1000, 1000}, {1100, 1000}}},             // Australia's GPS entry
        {3, 4, allFour},                                   // Northern Territory, nothing stored
        {10, 1, allFour},                                  // international systems
        {10, 2, {{500, 10}, {1000, 1000}, {1100, 1000}}},  // map services
        {10, 3, {{500, 10}, {1000, 1000}, {1100, 1000}}},  // GPS measurements
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.continent) + " " + std::to_string(c.index));
        load("eng", c.continent);
        const PairList& list = pairs(c.index);
        ASSERT_GE(list.size(), c.tail.size());
        EXPECT_EQ(PairList(list.end() - static_cast<std::ptrdiff_t>(c.tail.size()), list.end()), c.tail);
    }
    load("eng", 3);
    EXPECT_EQ(pairs(4), allFour);
}

TEST_F(LoadedContinentTest, ReferenceListsAfterCompletion) {
    struct Case {
        int continent;
        int index;
        ReferenceList expected;
    };
    const Case cases[] = {
        {10, 4, {10, 11, 192, 107, 106, 105, 81, 265, 712, 711, 710, 709, 708, 208, 209, 1100, 1200, 1150, 1000}},
        {1, 10, {334, 335, 336, 337, 338, 339, 340, 349, 341, 342, 760, 759, 10, 208, 209, 1100, 1200, 1150, 1000}},
        {3, 12, {641, 642, 643, 644, 645, 646, 647, 743, 744, 745, 746, 747, 800, 801, 637, 638, 639, 640, 10, 208, 209,
                 1100, 1200, 1150, 1000}},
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
    EXPECT_EQ(PairList(pairs(4).begin() + 4, pairs(4).begin() + 7), (PairList{{450, 93}, {456, 93}, {451, 93}}));
    EXPECT_EQ(PairList(pairs(14).begin(), pairs(14).begin() + 2), (PairList{{867, 613}, {868, 613}}));
    EXPECT_EQ(pairs(14)[15], (Pair{3, 10}));
    load("eng", 2);
    EXPECT_EQ(PairList(pairs(4).begin() + 5, pairs(4).begin() + 10),
              (PairList{{614, 275}, {615, 275}, {616, 275}, {617, 275}, {613, 275}}));
    load("eng", 3);
    EXPECT_EQ(PairList(pairs(11).begin() + 2, pairs(11).begin() + 5), (PairList{{509, 180}, {761, 180}, {510, 180}}));
    EXPECT_EQ(pairs(11)[42], (Pair{972, 10}));
}

TEST_F(LoadedContinentTest, ContinentsStillToBeStoredOfferWhatCompletionGives) {
    for (int continent : {4, 5}) {
        SCOPED_TRACE(continent);
        load("ger", continent);
        ASSERT_EQ(catalogue.ALANDLISTE_.size(), 1u);
        EXPECT_EQ(catalogue.ALANDLISTE_[0], (CountryRow{"Alle Koordinatensysteme", 1}));
        EXPECT_EQ(pairs(1), (PairList{{6, 10}, {32, 10}, {1, 10}, {500, 10}, {1000, 1000}, {1100, 1000}}));
        EXPECT_EQ(references(1), (ReferenceList{10, 208, 209, 1100, 1200, 1150, 1000}));
    }
}

}  // namespace
}  // namespace vdm::catalogue
