// Every code of the EPSG table held against its area of use: the catalogue entry it is placed in
// belongs to a place the area covers, and a code of a continent or of the world is in no single
// country's entry. The areas (box and the places they name) and the places (continent and box) are
// the tables the generator writes beside the EPSG table from the EPSG database.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/zelkor/zelkor.h"
#include "platform/zelkor/zelkortables.h"
#include "test_support.h"

namespace {

using zelkor_test::lastError;
using zelkor_test::toDouble;

using Row = std::map<std::string, std::string>;

std::vector<Row> readTable(const std::string& name) {
    std::ifstream in(std::string(VELDOMAR_DATA_DIR) + "/zelkor/" + name);
    std::vector<Row> rows;
    std::string line;
    if (!std::getline(in, line)) return rows;
    const std::vector<std::string> header = zelkor::splitCsvLine(line);
    while (std::getline(in, line)) {
        const std::vector<std::string> f = zelkor::splitCsvLine(line);
        if (f.size() != header.size()) continue;
        Row r;
        for (std::size_t i = 0; i < f.size(); ++i) r[header[i]] = f[i];
        rows.push_back(std::move(r));
    }
    return rows;
}

struct Box {
    double south = 0, north = 0, west = 0, east = 0;
};

Box boxOf(const Row& r) {
    return {toDouble(r.at("south")), toDouble(r.at("north")), toDouble(r.at("west")), toDouble(r.at("east"))};
}

// Whether two latitude/longitude boxes meet; a box whose west lies east of its east crosses 180 degrees.
bool meet(const Box& a, const Box& b) {
    if (std::max(a.south, b.south) > std::min(a.north, b.north)) return false;
    const auto spans = [](const Box& x) {
        return x.west <= x.east ? std::vector<std::pair<double, double>>{{x.west, x.east}}
                                : std::vector<std::pair<double, double>>{{x.west, 180.0}, {-180.0, x.east}};
    };
    for (const auto& [aw, ae] : spans(a))
        for (const auto& [bw, be] : spans(b))
            if (std::max(aw, bw) <= std::min(ae, be)) return true;
    return false;
}

// The nation of a place: the states, provinces and territories of the USA, Canada and Australia are
// parts of theirs (US territories beyond North America count as nations of their own).
std::string nationOf(const std::string& code) {
    static const std::set<std::string> own = {"US-PR", "US-VI", "US-GU", "US-AS"};
    if (own.count(code)) return code;
    for (const char* n : {"US", "CA", "AU"})
        if (code.rfind(std::string(n) + "-", 0) == 0) return n;
    return code;
}

const std::set<std::string> kContinents = {"AS", "AF", "AA", "EU", "NA", "MA", "SA", "NO", "PI"};

TEST(EpsgPlacement, EveryCodeSitsInAnEntryOfAPlaceItsAreaCovers) {
    std::map<std::string, Row> places, areas;
    for (auto& r : readTable("epsg_places.csv")) places[r["code"]] = r;
    for (auto& r : readTable("epsg_areas.csv")) areas[r["area"]] = r;
    const std::vector<Row> codes = readTable("epsg.csv");
    ASSERT_GT(codes.size(), 4000u);
    ASSERT_GT(places.size(), 100u);

    std::ostringstream untouched, wide;
    int placed = 0, badUntouched = 0, badWide = 0;
    for (const Row& c : codes) {
        if (!c.at("refused").empty()) continue;
        ++placed;
        const std::string& country = c.at("country");
        const std::string& continent = c.at("continent");
        const auto area = areas.find(c.at("area"));
        ASSERT_NE(area, areas.end()) << "EPSG " << c.at("epsg") << " has no area of use";
        // A few areas of deprecated codes have no box; their names still tell the places.
        const bool boxed = !area->second.at("south").empty();
        const Box box = boxed ? boxOf(area->second) : Box{-90, 90, -180, 180};
        std::vector<std::string> covered;
        std::istringstream list(area->second.at("places"));
        for (std::string p; list >> p;) covered.push_back(p);
        std::set<std::string> nations, continents;
        for (const auto& p : covered) {
            nations.insert(nationOf(p));
            if (places.count(p)) continents.insert(places[p].at("continent"));
        }
        const auto names = [&](auto&& pred) { return std::any_of(covered.begin(), covered.end(), pred); };

        bool touches = true;
        if (country.find('#') == std::string::npos) {
            const auto place = places.find(country);
            touches = place != places.end() && !place->second.at("south").empty() && meet(boxOf(place->second), box) &&
                      std::find(covered.begin(), covered.end(), country) != covered.end();
            // A continent's area, or the world's, in one country's entry.
            const bool world = area->second.at("name").rfind("World", 0) == 0 || continents.size() > 1;
            if (touches && (world || nations.size() >= 4)) {
                if (++badWide <= 40)
                    wide << "\n  EPSG " << c.at("epsg") << " in " << country << ": " << area->second.at("name");
            }
        } else if (country == "US-#M" || country == "CA-#M" || country == "AU-#M") {
            const std::string nation = country.substr(0, 2);
            touches = names([&](const std::string& p) { return nationOf(p) == nation; });
        } else if (kContinents.count(continent)) {
            // The continent's multinational, GPS or all-systems entry: an area of the continent, by its
            // places or by its name ("Latin America").
            std::istringstream named(area->second.at("continents"));
            std::set<std::string> areaContinents;
            for (std::string k; named >> k;) areaContinents.insert(k);
            touches = covered.empty() || areaContinents.count(continent) > 0;
        }
        if (!touches && ++badUntouched <= 40)
            untouched << "\n  EPSG " << c.at("epsg") << " in " << continent << "/" << country << ": "
                      << area->second.at("name") << " [" << area->second.at("places") << "]";
    }
    EXPECT_EQ(badUntouched, 0) << "codes in an entry whose place their area does not cover:" << untouched.str();
    EXPECT_EQ(badWide, 0) << "codes of a continent or the world in one country's entry:" << wide.str();
    EXPECT_GT(placed, 3500);
}

// Codes whose area's centre lay in another country than the area's own, or whose area is a
// continent's or the world's.
TEST(EpsgPlacement, CodesGoWhereTheirAreaLies) {
    ASSERT_TRUE(setdllinit()) << lastError();
    struct Expect {
        int code;
        const char *continent, *country, *why;
    };
    const Expect cases[] = {
        {3706, "NA", "##", "NAD83(NSRS2007) / UTM 59N: Alaska, whose entry lacks NSRS2007; was California"},
        {3330, "EU", "##", "Pulkovo 1942(58) GK zone 6: Poland to Albania; was Bulgaria"},
        {31265, "EU", "##", "MGI 3-degree Gauss zone 5: Slovenia, Croatia, Bosnia; was Czechia"},
        {26708, "NA", "CA-BC", "NAD27 / UTM 8N: Alaska, Yukon, British Columbia; was Saskatchewan"},
        {28402, "EU", "#M", "Pulkovo 1942 GK zone 2: Germany and Czechia; was Uzbekistan"},
        {24547, "PI", "##", "Kertau 1968 / UTM 47N: West Malaysia; was Singapore"},
        {3035, "EU", "#M", "ETRS89-LAEA Europe; was Spain"},
        {4936, "EU", "#M", "ETRS89 geocentric; was Sweden"},
        {25832, "EU", "#M", "ETRS89 / UTM 32N, six countries; was Norway"},
        {4979, "", "#I", "WGS 84 3D, the world; was Mauritius"},
        {32610, "", "#I", "WGS 84 / UTM 10N, a strip of the world; was Oregon"},
        {31467, "EU", "DE", "DHDN / GK zone 3: Germany's own"},
        {2056, "EU", "CH", "CH1903+ / LV95: Switzerland holds the larger part, Europe's entry lacks it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        int system = 0, ref = 0, strip = 0, unit = 0;
        bool withoutStrip = false, threeD = false;
        std::string continent, country;
        ASSERT_TRUE(getepsg2zelkor(c.code, system, ref, strip, withoutStrip, threeD, unit, continent, country))
            << lastError();
        EXPECT_EQ(continent, c.continent);
        EXPECT_EQ(country, c.country);
    }
}

}  // namespace
