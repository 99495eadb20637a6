// Where the country sweep looks: the places a code's areas name, whole names, islands, the far edges
// of regions, Labrador alone.
#include <gtest/gtest.h>

#include "epsg_country_sweep.h"

namespace country_sweep {
namespace {

// A code of one country's entry is measured in the other places its areas name or take in as the
// rest of their continent, where its users get its entry's set too: SAD69 (Brazil's) in Colombia,
// Venezuela and Chile, Tokyo 1892 (Japan's) in South Korea, Hito XVIII 1963 (Chile's) in
// Argentina, S-JTSK / Krovak East North (Czechia's) in Slovakia, Pulkovo 1942(58) / Gauss-Kruger zone 5
// (Bulgaria's) in Poland; its set is beyond the bound there, which EPSG-LISTS.md's list of several
// countries then names.
TEST_F(EpsgCountrySweep, ACountrysCodeIsMeasuredInTheOtherPlacesItsAreasName) {
    struct Case {
        int code;
        std::set<std::string> beyond;  // outlines of the places where its set is not within
    };
    const Case cases[] = {{4618, {"CO", "VE", "CL"}}, {5132, {"KR"}}, {4254, {"AR"}}, {5514, {"SK"}}, {3335, {"PL"}}};
    for (const Case& k : cases) {
        SCOPED_TRACE("EPSG:" + std::to_string(k.code));
        Selection sel;
        ASSERT_TRUE(sweep->mapped(k.code, sel)) << lastError();
        ASSERT_FALSE(Sweep::multinational(sel));
        ASSERT_TRUE(sweep->placeInCatalogue(sel));
        const Place* place = sweep->placeOf(sel.country, sel.entryName);
        ASSERT_NE(place, nullptr);
        CodeInProj& c = sweep->proj(k.code);
        ASSERT_TRUE(c.ok);
        std::set<std::string> beyond;
        for (const auto& [other, samples] : sweep->elsewhere(c, *place)) {
            const Verdict v = sweep->judge(sel, sel.ref, c, samples, other);
            if (v.counted > 0 && v.excessM > 0) beyond.insert(other->key);
        }
        for (const std::string& key : k.beyond) EXPECT_TRUE(beyond.count(key)) << key;
    }
}

// Where the sweep looks: a place is named only by its whole name (Baja California, where PROJ uses
// the USA's NAD27 set, whose area names New Mexico, is not a point of Mexico for it); a code is
// measured in each of its areas of use (MGI 1901 / Balkans zone 7's second area, North Macedonia,
// 14.5 m from its set); an island the outlines give to another country has points of its own country
// (Ulleungdo, the Korean East Sea Belt's only land); in the Gulf's entry a code is measured on the
// countries its area names (Nahrwan 1967's area names the UAE: Saudi Arabia's coast in its box, where
// PROJ uses the Saudi set 100 m away, is not its land).
TEST_F(EpsgCountrySweep, SeesWholeNamesEveryAreaAndIslands) {
    {
        SCOPED_TRACE("EPSG:4270 in the Gulf's entry");
        CodeInProj& c = sweep->proj(4270);
        ASSERT_TRUE(c.ok);
        const Place* gulf = sweep->placeOf("AE", "");
        ASSERT_NE(gulf, nullptr);
        const std::vector<LonLat> points = sweep->landOfCode(*gulf, c);
        EXPECT_FALSE(points.empty());
        // The UAE outline reaches 51.1 degrees east, south of Qatar; Saudi Arabia's coast west of Qatar,
        // in the area's box, lies west of 51 degrees.
        for (const LonLat& p : points) EXPECT_GT(p.lon, 51.0) << p.lon << ", " << p.lat;
    }
    {
        SCOPED_TRACE("EPSG:26711 in Mexico");
        CodeInProj& c = sweep->proj(26711);
        ASSERT_TRUE(c.ok);
        const Place* mexico = sweep->placeOf("MX", "");
        ASSERT_NE(mexico, nullptr);
        int usa = 0;
        for (const Sample& s : sweep->sample(c, sweep->landOfCode(*mexico, c), *mexico)) {
            if (s.operation.find("NAD27 to WGS 84 (6)") == std::string::npos) continue;
            ++usa;
            EXPECT_FALSE(s.counted) << "counted for Mexico at " << where(s);
        }
        EXPECT_GT(usa, 0) << "PROJ uses the USA's set nowhere in Baja California";
    }
    {
        SCOPED_TRACE("EPSG:6316 in North Macedonia");
        Selection sel;
        ASSERT_TRUE(sweep->mapped(6316, sel)) << lastError();
        CodeInProj& c = sweep->proj(6316);
        ASSERT_TRUE(c.ok);
        const std::vector<const Place*> places = sweep->placesMeeting(c);
        const auto mk = std::find_if(places.begin(), places.end(), [](const Place* p) { return p->key == "MK"; });
        ASSERT_NE(mk, places.end()) << "North Macedonia is not measured";
        const Verdict v = sweep->judge(sel, sel.ref, c, sweep->sample(c, sweep->landOfCode(**mk, c), **mk));
        EXPECT_GT(v.worstM, 14.0);
    }
    {
        SCOPED_TRACE("EPSG:5167 in South Korea");
        Selection sel;
        ASSERT_TRUE(sweep->mapped(5167, sel)) << lastError();
        ASSERT_TRUE(sweep->placeInCatalogue(sel));
        const Place* place = sweep->placeOf(sel.country, sel.entryName);
        ASSERT_NE(place, nullptr);
        CodeInProj& c = sweep->proj(5167);
        ASSERT_TRUE(c.ok);
        const std::vector<Sample> samples = sweep->sample(c, sweep->landOfCode(*place, c), *place);
        const Verdict v = sweep->judge(sel, sel.ref, c, samples, place);
        EXPECT_GT(v.counted, 0) << "no counted point";
        EXPECT_TRUE(v.fits());
    }
}

// Where a regional set's distance from the others grows largest, and Labrador as a place of its own:
// Bogota 1975 / Colombia Bogota zone meets region II (north west, 1 m) at La Guajira's coast on the
// zone's eastern edge, where every set its entry offers lies 11 m from PROJ (a spread of points stops
// 4 km short, at 9.8 m); MGI 1901 / Balkans zone 7 is farthest from PROJ in North Macedonia's
// south-eastern corner; an area that names Labrador alone is measured on Labrador, one that names the
// province on the whole of it, the island of Newfoundland included.
TEST_F(EpsgCountrySweep, SeesTheFarEdgesOfRegionsAndLabradorAlone) {
    const auto rows = sweep->tableRows();
    struct Far {
        int code;
        const char* where;
        double beyondM;
    };
    for (const Far& k : {Far{21892, "CO", 10.8}, Far{21897, "CO", 10.8}, Far{6316, "MK", 14.5}}) {
        SCOPED_TRACE("EPSG:" + std::to_string(k.code) + " in " + k.where);
        Selection sel;
        if (!sweep->mapped(k.code, sel)) sel = Sweep::fromRow(k.code, rows.at(k.code));
        CodeInProj& c = sweep->proj(k.code);
        ASSERT_TRUE(c.ok);
        std::vector<const Place*> places = sweep->placesMeeting(c);
        if (!Sweep::multinational(sel)) {
            ASSERT_TRUE(sweep->placeInCatalogue(sel));
            places = {sweep->placeOf(sel.country, sel.entryName)};
        }
        const auto place =
            std::find_if(places.begin(), places.end(), [&](const Place* p) { return p && p->key == k.where; });
        ASSERT_NE(place, places.end()) << k.where << " is not measured";
        const std::vector<Sample> samples = sweep->sample(c, sweep->landOfCode(**place, c), **place);
        double closest = std::numeric_limits<double>::infinity();
        for (const int ref : Sweep::multinational(sel) ? std::vector<int>{sel.ref} : sel.offered)
            closest = std::min(closest, sweep->judge(sel, ref, c, samples).worstM);
        EXPECT_GT(closest, k.beyondM);
    }
    struct Measured {
        int code;
        std::set<std::string> places;
        bool onTheIsland;  // points on the island of Newfoundland (south of Labrador's 51.4 degrees north)
    };
    const Measured cases[] = {
        {32084, {"Labrador"}, false},  // Canada - Labrador between 63°W and 60°W
        {2946, {"Labrador", "Quebec"}, false},
        {2945, {"Newfoundland and Labrador", "Quebec"}, true},  // Quebec, Newfoundland and Labrador - MTM zone 3
    };
    for (const Measured& k : cases) {
        SCOPED_TRACE("EPSG:" + std::to_string(k.code));
        CodeInProj& c = sweep->proj(k.code);
        ASSERT_TRUE(c.ok);
        std::set<std::string> labels;
        bool island = false;
        for (const Place* p : sweep->placesMeeting(c)) {
            labels.insert(p->label);
            for (const LonLat& at : sweep->landOfCode(*p, c, kPointsInEachCountry))
                island = island || (p->key.rfind("CANL", 0) == 0 && at.lat < 51.3);
        }
        EXPECT_EQ(labels, k.places);
        EXPECT_EQ(island, k.onTheIsland);
    }
}

}  // namespace
}  // namespace country_sweep
