// Catalogue queries of the geodetic library: names in both languages and system properties.
#include <gtest/gtest.h>

#include <string>

#include "platform/zelkor/zelkor.h"
#include "platform/zelkor/zelkortables.h"

namespace {

// These tests put questions to the library's free functions, which answer with a bool and fill out
// parameters, and compare the answers with fixed values or with a catalogue the test loads itself.
// The language chosen by setlanguage is state shared by all the queries, so a test that compares
// texts in both languages switches it between calls. Setup must succeed before a test body runs,
// and teardown puts the language back for the next test.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(setdllinit()); }
    // Some tests end in German. Without this reset the next one would inherit it, and the property
    // test compares English captions without choosing a language.
    void TearDown() override { setlanguage(2); }
};

TEST_F(Catalogue, EveryNumberHasAGermanAndAnEnglishName) {
    zelkor::Tables t;
    zelkor::Names error;
    // A fatal assertion, because the loops below take their numbers from these tables and would
    // prove nothing on empty ones.
    ASSERT_TRUE(t.load(std::string(VELDOMAR_DATA_DIR) + "/zelkor", error)) << error[1];
    // Lower bounds let the catalogue grow but catch a load that lost entries.
    EXPECT_GE(t.coords().size(), 608u);
    EXPECT_GE(t.refs().size(), 532u);
    for (int language : {1, 2}) {
        ASSERT_TRUE(setlanguage(language));
        std::string name;
        for (const auto& c : t.coords()) {
            EXPECT_TRUE(getcoordname(c.number, name) && !name.empty()) << "system " << c.number;
        }
        for (const auto& r : t.refs()) {
            EXPECT_TRUE(getrefname(r.number, name) && !name.empty()) << "reference " << r.number;
        }
        for (const auto& e : t.ellipsoids()) {
            EXPECT_TRUE(getellname(e.number, name) && !name.empty()) << "ellipsoid " << e.number;
            // A name such as Bessel1841 passes, while the same name written with a space would
            // fail.
            EXPECT_EQ(name.find(' '), std::string::npos) << "ellipsoid names are one word: " << name;
        }
    }
}

TEST_F(Catalogue, NamesFollowTheLanguage) {
    const struct {
        // The name queries share one signature, so a single loop can drive them all through this
        // pointer.
        bool (*query)(int, std::string&);
        int number;
        const char* german;
        const char* english;
    } cases[] = {
        {getunitname, 1, "Meter", "Metre"},
        {getunitname, 4, "US-Survey-Fuß", "US survey foot"},
        {getcoordname, 3, "UTM Nordhalbkugel", "UTM northern hemisphere"},
        {getrefname, 1100, "Kein Datumsübergang", "No datum change"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        std::string name;
        ASSERT_TRUE(setlanguage(1));
        ASSERT_TRUE(c.query(c.number, name));
        EXPECT_EQ(name, c.german);
        // The same number is asked again after the switch, so a German name kept from the first
        // call would fail here.
        ASSERT_TRUE(setlanguage(2));
        ASSERT_TRUE(c.query(c.number, name));
        EXPECT_EQ(name, c.english);
    }
}

TEST_F(Catalogue, UnitsRunWithoutGapsFromOne) {
    std::string name;
    // Counts the numbers accepted in a row: with units 1 to 4, number 5 is refused and n stays 4.
    // The limit of 100 ends the loop even if no number is refused.
    int n = 0;
    while (n < 100 && getunitname(n + 1, name)) ++n;
    EXPECT_GE(n, 4);
    // If the loop stopped at its limit, this asks for 101, so a query that accepts everything
    // fails.
    EXPECT_FALSE(getunitname(n + 1, name));
    EXPECT_FALSE(getunitname(0, name));
}

TEST_F(Catalogue, ReportsTheSystemsProperties) {
    const struct {
        int system;
        bool strips;
        // In these rows 1000 goes together with noUnitChoice; 4 is the US survey foot from the
        // names test.
        int stdUnit;
        bool unitFixed, noUnitChoice;
        int stdRef;
        bool refFixed;
        int xPlaces;
        // The caption belongs to the first value, so system 535, which gives its northing first,
        // has Northing here.
        const char* xCaption;
        int notationType;
        bool plane, northingFirst;  // the values are an easting and a northing; the northing first
    } cases[] = {
        {1, false, 1000, false, true, 10, false, 7, "Longitude", 0, false, false},
        {2, true, 1, false, false, 1, false, 9, "Easting", 0, true, false},
        {3, true, 1, false, false, 4, false, 8, "Easting", 0, true, false},
        {5, false, 1, false, false, 13, false, 7, "Easting", 0, true, false},
        {51, false, 1000, false, true, 10, false, 12, "Notation", 1, false, false},
        {192, false, 1, false, false, 72, false, 7, "Easting", 0, true, false},
        {195, false, 4, false, false, 66, false, 8, "Easting", 0, true, false},
        {500, false, 1, true, false, 10, false, 8, "X", 0, false, false},
        {535, true, 1, false, false, 4, false, 8, "Northing", 0, true, true},
        {904, false, 1000, false, true, 265, true, 7, "Easting", 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        bool strips = false, fixed = false, noChoice = false, refFixed = false;
        // The type starts at -1, which no row expects, so a call that leaves it unset fails.
        int unit = 0, ref = 0, px = 0, py = 0, ph = 0, type = -1;
        std::string refName, tx, ty, th, cx, cy, ch;
        ASSERT_TRUE(getcoordstrstatus(c.system, strips));
        EXPECT_EQ(strips, c.strips);
        ASSERT_TRUE(getcoordstdunitpar(c.system, unit, fixed, noChoice));
        EXPECT_EQ(unit, c.stdUnit);
        EXPECT_EQ(fixed, c.unitFixed);
        EXPECT_EQ(noChoice, c.noUnitChoice);
        ASSERT_TRUE(getcoordstdrefsys(c.system, refName, ref));
        EXPECT_EQ(ref, c.stdRef);
        EXPECT_FALSE(refName.empty());
        ASSERT_TRUE(getcoordfixref(c.system, refFixed));
        EXPECT_EQ(refFixed, c.refFixed);
        ASSERT_TRUE(getcoordform3d(c.system, 1000, 1000, tx, px, ty, py, th, ph, type));
        EXPECT_EQ(px, c.xPlaces);
        // The count returned must match the length of the text: for system 1 both are 7.
        EXPECT_EQ(static_cast<int>(tx.size()), px);
        EXPECT_LE(py, 16);
        EXPECT_EQ(type, c.notationType);
        ASSERT_TRUE(getcoordaxis3d(c.system, cx, cy, ch));
        EXPECT_EQ(cx, c.xCaption);
        // Both flags start as the opposite of what is expected, so an answer that was never
        // written cannot pass.
        bool plane = !c.plane, northingFirst = !c.northingFirst;
        ASSERT_TRUE(getcoordeastnorth(c.system, plane, northingFirst));
        EXPECT_EQ(plane, c.plane);
        EXPECT_EQ(northingFirst, c.northingFirst);
    }
    // Southing and westing count as northing and easting: the south-west oriented Krovak grid gives
    // its southing first, the South African Lo grids their westing.
    for (const auto& [system, northingFirst] : {std::pair{35, true}, std::pair{626, false}}) {
        SCOPED_TRACE(system);
        bool plane = false, first = !northingFirst;
        ASSERT_TRUE(getcoordeastnorth(system, plane, first));
        EXPECT_TRUE(plane);
        EXPECT_EQ(first, northingFirst);
    }
    bool plane = false, northingFirst = false;
    EXPECT_FALSE(getcoordeastnorth(4321, plane, northingFirst));
}

TEST_F(Catalogue, DescribesSystemsAndTheirDatums) {
    std::string text;
    // The strip placeholders of a definition are named in the language of the texts.
    const struct {
        int language;
        // For strip 31 these formulas give a meridian of 6*31-183 = 3 degrees and a false easting
        // of 31500000.
        const char* definition;
        const char* strips;
    } languages[] = {
        {2, "+lon_0={6*strip-183} +k=0.9996 +x_0={strip*1000000+500000}", "strips 1-60"},
        {1, "+lon_0={6*Streifen-183} +k=0.9996 +x_0={Streifen*1000000+500000}", "Streifen 1-60"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        ASSERT_TRUE(setlanguage(l.language));
        ASSERT_TRUE(getcoordsys(3, text));
        EXPECT_NE(text.find(l.definition), std::string::npos) << text;
        EXPECT_NE(text.find(l.strips), std::string::npos) << text;
    }
    // The loop ends in German, but the texts sought below are English.
    ASSERT_TRUE(setlanguage(2));
    ASSERT_TRUE(getcoordsys(2, text));
    EXPECT_NE(text.find("+proj=tmerc"), std::string::npos);
    EXPECT_NE(text.find("strips 1-120"), std::string::npos);
    ASSERT_TRUE(getrefsys(17, 4, 2, 3, text, true));
    EXPECT_NE(text.find("tx=598.1"), std::string::npos);
    EXPECT_NE(text.find("Backward"), std::string::npos);
    // The same four numbers as in the call above; the text must describe both ellipsoids, not just
    // one.
    ASSERT_TRUE(getellsys(17, 4, 2, 3, text));
    EXPECT_NE(text.find("Bessel1841 a=6377397.155"), std::string::npos);
    EXPECT_NE(text.find("GRS80 a=6378137"), std::string::npos);
}

TEST_F(Catalogue, RefusesUnknownNumbersWithAText) {
    std::string name, error;
    bool flag = false;
    ASSERT_TRUE(setlanguage(1));
    EXPECT_FALSE(getcoordname(4321, name));
    // Fetched directly after the refusal, before other queries run. The whole text is compared, so
    // it must hold the number asked and follow the language set above.
    geterrorcode(error);
    EXPECT_EQ(error, "Koordinatensystem 4321 ist unbekannt.");
    // 70000 does not fit into 16 bits; cut down to them it would become 4464.
    EXPECT_FALSE(getrefname(70000, name));
    EXPECT_FALSE(getcoordstrstatus(-1, flag));
    // A small positive number can be unknown too.
    EXPECT_FALSE(getellname(5, name));
}

TEST_F(Catalogue, SetupCallsAndTexts) {
    std::string text;
    EXPECT_TRUE(setmultithreading(0));
    EXPECT_TRUE(setstaticuse(1));
    EXPECT_TRUE(setstringallocate(1));
    EXPECT_TRUE(seteventloop(1));
    ASSERT_TRUE(getdllversion(text));
    EXPECT_NE(text.find("Zelkor"), std::string::npos);
    ASSERT_TRUE(setlanguage(1));
    ASSERT_TRUE(getdisclaimer(text));
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    // The word has a letter outside ASCII, so it is found only if the library's text and this
    // literal share an encoding.
    EXPECT_NE(text.find("Gewähr"), std::string::npos);
}

}  // namespace
