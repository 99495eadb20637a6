/*
 * Exercises the catalogue model on a fake source of geodetic names: continent and unit lists in
 * the chosen language, the choice of a continent, the completion of entry lists, their hand-over
 * to the source or target side, and the look-up of an entry. The tests set the language first,
 * then build or load lists, and then read them from the catalogue's public members. Completion is
 * also run on three small hand-made entries, so its result can be followed by eye. Entry indices
 * start at 1, while the vectors that hold the entries start at 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "fake_geodetic_names.h"

namespace vdm::catalogue {
namespace {

using testing::FakeGeodeticNames;

// Completion puts these six references, in this order, at the end of every reference list expected
// below.
const std::vector<int> kFixedTail{208, 209, 1100, 1200, 1150, 1000};

class CatalogueTest : public ::testing::Test {
protected:
    // Must stay declared before the catalogue, since members are initialised in declaration order.
    // Tests change this object later and expect the catalogue to see the change.
    FakeGeodeticNames names;
    Catalogue catalogue{names};
};

TEST_F(CatalogueTest, ContinentListFollowsLanguageTest) {
    struct Case {
        std::string sprache;
        int language;
        std::string first;
        std::string fifth;
    };
    // Of these codes just the exact text "ger" gives language 1. "fra" and the upper-case "GER"
    // both end in language 2 with English names.
    const Case cases[] = {
        {"ger", 1, "Europäischer Kontinent", "Asiatischer Kontinent"},
        {"eng", 2, "European continent", "Asian continent"},
        {"fra", 2, "European continent", "Asian continent"},
        {"GER", 2, "European continent", "Asian continent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprache);
        catalogue.setSprache(c.sprache);
        catalogue.DATENKONTINENT();
        ASSERT_EQ(catalogue.AKONTINENTLISTE_.size(), 10u);
        EXPECT_EQ(names.languages.back(), c.language);
        EXPECT_EQ(catalogue.AKONTINENTLISTE_[0], (ContinentRow{c.first, 4}));
        EXPECT_EQ(catalogue.AKONTINENTLISTE_[4], (ContinentRow{c.fifth, 1}));
        std::vector<int> numbers;
        for (const ContinentRow& row : catalogue.AKONTINENTLISTE_) {
            numbers.push_back(row.number);
        }
        // A row's number is not its place in the list: the first row carries 4 and the fifth
        // carries 1. The order is the same in both languages.
        EXPECT_EQ(numbers, (std::vector<int>{4, 5, 6, 7, 1, 8, 2, 3, 9, 10}));
    }
}

TEST_F(CatalogueTest, UnitListStopsAtFirstUnknownUnit) {
    struct Case {
        std::vector<std::string> units;
        std::vector<int> expected;
    };
    // Units are numbered from 1, so element 0 is a filler. In the second case the empty name at 3
    // ends the list, and unit 4 is left out although it has a name. The 150 names reach the upper
    // limit of 100 units.
    const Case cases[] = {
        {{"", "a", "b", "c", "d", "e", "f", "g"}, {1, 2, 3, 4, 5, 6, 7}},
        {{"", "a", "b", "", "d"}, {1, 2}},
        {{""}, {}},
        {std::vector<std::string>(150, "u"),
         [] {
             std::vector<int> all;
             for (int u = 1; u <= 100; ++u) all.push_back(u);
             return all;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units.size());
        names.units = c.units;
        // Without this the requests of earlier cases would count towards the limit of 100 checked
        // below.
        names.askedUnits.clear();
        catalogue.DATENEINHEIT();
        std::vector<int> numbers;
        for (const UnitRow& row : catalogue.AEINHEITEN_) {
            numbers.push_back(row.number);
        }
        EXPECT_EQ(numbers, c.expected);
        EXPECT_LE(names.askedUnits.size(), 100u);
    }
}

TEST_F(CatalogueTest, UnitNamesComeInTheLanguageSetBeforehand) {
    catalogue.setSprache("ger");
    catalogue.DATENEINHEIT();
    ASSERT_EQ(catalogue.AEINHEITEN_.size(), 3u);
    EXPECT_EQ(catalogue.AEINHEITEN_[0], (UnitRow{"metre (de)", 1}));
    catalogue.setSprache("eng");
    // The second call has to replace the rows. Had it appended them, element 2 would still be the
    // row built in German.
    catalogue.DATENEINHEIT();
    EXPECT_EQ(catalogue.AEINHEITEN_[2], (UnitRow{"foot (en)", 3}));
}

TEST_F(CatalogueTest, ChoosingAContinent) {
    struct Case {
        const char* label;
        ContinentChoice choice;
        int expected;
        std::string firstCode;
    };
    // A number from 1 to 10 or a two-letter code picks a continent; other input falls back to 10,
    // whose first code is "#I". Codes are compared exactly, so "eu" fails, and the text "4" is not
    // taken as the number 4.
    const Case cases[] = {
        {"4", 4, 4, "#M"},
        {"EU", "EU", 4, "#M"},
        {"2", 2, 2, "#M"},
        {"AF", std::string("AF"), 2, "#M"},
        {"PI", std::string("PI"), 9, "#M"},
        {"1", 1, 1, "#M"},
        {"nil", std::monostate{}, 10, "#I"},
        {"0", 0, 10, "#I"},
        {"10", 10, 10, "#I"},
        {"11", 11, 10, "#I"},
        {"-1", -1, 10, "#I"},
        {"empty", std::string(), 10, "#I"},
        {"X1", std::string("X1"), 10, "#I"},
        {"digit", std::string("4"), 10, "#I"},
        {"lower case", std::string("eu"), 10, "#I"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(catalogue.SETDATENKONT(c.choice), c.expected);
        ASSERT_FALSE(catalogue.ALANDCODES_.empty());
        EXPECT_EQ(catalogue.ALANDCODES_.front(), c.firstCode);
    }
    EXPECT_EQ(catalogue.SETDATENKONT(), 10);
}

// Three entries: index 1 {3,27},{7,26} / 27,26; index 2 {3,4} / 4; index 3 the entry for all systems.
void loadThreeEntries(Catalogue& catalogue, bool indexTwoFirst) {
    // Only this list follows the display order. The three lists below stay in index order, and a
    // row's index links the two.
    catalogue.ALANDLISTE_ = indexTwoFirst ? std::vector<CountryRow>{{"two", 2}, {"one", 1}, {"all", 3}}
                                          : std::vector<CountryRow>{{"one", 1}, {"two", 2}, {"all", 3}};
    catalogue.ALANDCODES_ = {"A1", "A2", "##"};
    catalogue.ASYSTEMPAARE_ = {{{3, 27}, {7, 26}}, {{3, 4}}, {}};
    catalogue.ABEZUGSSYSTEME_ = {{27, 26}, {4}, {}};
}

TEST_F(CatalogueTest, CompletionOfThreeEntriesInBothDisplayOrders) {
    struct Case {
        bool indexTwoFirst;
        PairList allPairs;
        ReferenceList allReferences;
    };
    const PairList commonAndUser{{6, 10}, {32, 10}, {1, 10}, {500, 10}, {1000, 1000}, {1100, 1000}};
    const auto withTail = [&](PairList head) {
        head.insert(head.end(), commonAndUser.begin(), commonAndUser.end());
        return head;
    };
    const auto withFixed = [](ReferenceList head) {
        head.insert(head.end(), kFixedTail.begin(), kFixedTail.end());
        return head;
    };
    // With index 2 shown first, system 3 is taken as {3,4}; {3,27} from index 1 is then skipped
    // and {7,26} added. The other order takes {3,27} first. References begin with 10 and follow
    // the same walk. The common systems come after both heads, so the merge works on the pairs as
    // they were before the common ones were added.
    const Case cases[] = {
        {true, withTail({{3, 4}, {7, 26}}), withFixed({10, 4, 27, 26})},
        {false, withTail({{3, 27}, {7, 26}}), withFixed({10, 27, 26, 4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indexTwoFirst);
        loadThreeEntries(catalogue, c.indexTwoFirst);
        ASSERT_TRUE(catalogue.DATENERGAENZ(3));
        EXPECT_EQ(catalogue.ASYSTEMPAARE_[0], withTail({{3, 27}, {7, 26}}));
        EXPECT_EQ(catalogue.ABEZUGSSYSTEME_[0], withFixed({27, 26, 10}));
        EXPECT_EQ(catalogue.ASYSTEMPAARE_[1], withTail({{3, 4}}));
        EXPECT_EQ(catalogue.ABEZUGSSYSTEME_[1], withFixed({4, 10}));
        EXPECT_EQ(catalogue.ASYSTEMPAARE_[2], c.allPairs);
        EXPECT_EQ(catalogue.ABEZUGSSYSTEME_[2], c.allReferences);
    }
}

TEST_F(CatalogueTest, CompletionKeepsCommonSystemsAndReferenceAlreadyOffered) {
    catalogue.ALANDLISTE_ = {{"one", 1}, {"all", 2}};
    catalogue.ALANDCODES_ = {"A1", "##"};
    catalogue.ASYSTEMPAARE_ = {{{6, 77}, {500, 78}}, {}};
    catalogue.ABEZUGSSYSTEME_ = {{10, 77, 78}, {}};
    ASSERT_TRUE(catalogue.DATENERGAENZ(2));
    // Systems 6 and 500 keep their own references, so just 32 and 1 are added with reference 10.
    // Reference 10 also keeps its place at the front and is not added again.
    EXPECT_EQ(catalogue.ASYSTEMPAARE_[0],
              (PairList{{6, 77}, {500, 78}, {32, 10}, {1, 10}, {1000, 1000}, {1100, 1000}}));
    EXPECT_EQ(catalogue.ABEZUGSSYSTEME_[0], (ReferenceList{10, 77, 78, 208, 209, 1100, 1200, 1150, 1000}));
}

TEST_F(CatalogueTest, CompletionRefusesListsOfAnotherShape) {
    struct Case {
        const char* label;
        int n;
        std::vector<CountryRow> rows;
    };
    // Completion needs n to equal the number of rows, each index from 1 to n once, and index n in
    // the last row.
    const Case cases[] = {
        {"n too large", 4, {{"one", 1}, {"two", 2}, {"all", 3}}},
        {"n zero", 0, {{"one", 1}, {"two", 2}, {"all", 3}}},
        {"all not last", 3, {{"all", 3}, {"one", 1}, {"two", 2}}},
        {"index twice", 3, {{"one", 1}, {"one", 1}, {"all", 3}}},
        {"index out of range", 3, {{"one", 1}, {"x", 9}, {"all", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        loadThreeEntries(catalogue, false);
        catalogue.ALANDLISTE_ = c.rows;
        // A copy, taken to show that a refused call leaves the pairs as they were.
        const auto before = catalogue.ASYSTEMPAARE_;
        EXPECT_FALSE(catalogue.DATENERGAENZ(c.n));
        EXPECT_EQ(catalogue.ASYSTEMPAARE_, before);
    }
}

TEST_F(CatalogueTest, LoadingTwiceGivesTheSameLists) {
    for (int continent = 1; continent <= 10; ++continent) {
        SCOPED_TRACE(continent);
        catalogue.SETDATENKONT(continent);
        const auto names1 = catalogue.ALANDLISTE_;
        const auto pairs1 = catalogue.ASYSTEMPAARE_;
        const auto refs1 = catalogue.ABEZUGSSYSTEME_;
        catalogue.SETDATENKONT(continent);
        // Loading must start from empty lists; leftovers from the first load would show here as
        // longer lists.
        EXPECT_EQ(catalogue.ALANDLISTE_, names1);
        EXPECT_EQ(catalogue.ASYSTEMPAARE_, pairs1);
        EXPECT_EQ(catalogue.ABEZUGSSYSTEME_, refs1);
    }
}

TEST_F(CatalogueTest, SideCopiesAreIndependentOfLaterLoads) {
    catalogue.SETDATENKONT("AF");
    const auto africaPairs = catalogue.ASYSTEMPAARE_;
    const auto africaRefs = catalogue.ABEZUGSSYSTEME_;
    catalogue.copyToSide(Side::Source);
    // Handing over to a side empties the pair and reference lists, so the next continent has to be
    // loaded before the next hand-over.
    EXPECT_TRUE(catalogue.ASYSTEMPAARE_.empty());
    EXPECT_TRUE(catalogue.ABEZUGSSYSTEME_.empty());
    EXPECT_EQ(catalogue.ALANDCODES_.size(), 7u);  // names and codes stay

    catalogue.SETDATENKONT("AA");
    catalogue.copyToSide(Side::Target);
    // The source side still holds Africa after another continent was loaded and given to the
    // target side.
    EXPECT_EQ(catalogue.ASYSTEMPAAREQ_, africaPairs);
    EXPECT_EQ(catalogue.ABEZUGSSYSTEMEQ_, africaRefs);
    EXPECT_EQ(catalogue.ASYSTEMPAAREZ_.size(), 13u);
    EXPECT_EQ(catalogue.ABEZUGSSYSTEMEZ_.size(), 13u);
    EXPECT_EQ(catalogue.ALANDCODES_.size(), 13u);
}

TEST_F(CatalogueTest, EntryLookUpTakesLowestMatchingIndex) {
    catalogue.SETDATENKONT("AS");
    struct Case {
        std::string code;
        int system;
        int reference;
        std::optional<int> expected;
    };
    // An entry matches when its code is equal, it pairs the system and it offers the reference.
    // The reference need not be the one paired with the system: 451 is paired with 93 in entry 4,
    // yet 10 finds that entry too.
    const Case cases[] = {
        {"JP", 451, 93, 4},    {"JP", 451, 10, 4},                          // 10 is offered after completion
        {"JP", 451, 3005, {}},                                              // reference not offered there
        {"KR", 873, 615, 14},  {"KP", 873, 616, 15}, {"KP", 876, 616, {}},  // system not paired there
        {"##", 873, 616, 16},  {"XX", 3, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + " " + std::to_string(c.system));
        EXPECT_EQ(catalogue.findEntry(c.code, c.system, c.reference), c.expected);
    }
}

}  // namespace
}  // namespace vdm::catalogue
