// Every code of the EPSG table held against its area of use: the catalogue entry it is placed in
// belongs to a place the area covers, and a code of a continent or of the world is in no single
// country's entry. The areas (box and the places they name) and the places (continent and box) are
// the tables the generator writes beside the EPSG table from the EPSG database. A reference system's
// name held against the area of use PROJ gives its EPSG operation: a place it names is one the
// operation serves.
#include <gtest/gtest.h>
#include <proj.h>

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
#include "../support/proj_handle.h"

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

// A place as names and EPSG's areas call it: a state, province or territory ("Canada - Yukon") by its
// own name beside its nation's word, a country or a nation by its name alone.
struct Place {
    std::string code, nation, name;
};

std::vector<Place> readPlaces() {
    std::vector<Place> out;
    for (const Row& r : readTable("epsg_places.csv")) {
        const std::string& full = r.at("name");
        const std::size_t dash = full.find(" - ");
        const bool part = dash != std::string::npos && nationOf(r.at("code")) != r.at("code");
        out.push_back({r.at("code"), part ? full.substr(0, dash) : "",
                       zelkor_test::lowercase(part ? full.substr(dash + 3) : full)});
    }
    return out;
}

// The USA, Canada or Australia as a whole ("CA-#M"), beside their parts.
bool wholeNation(const std::string& code) { return code.find("-#") != std::string::npos; }

bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Where `word` stands in `text` as a whole word: [start, end) of each place.
std::vector<std::pair<std::size_t, std::size_t>> wordsAt(const std::string& text, const std::string& word) {
    std::vector<std::pair<std::size_t, std::size_t>> at;
    for (std::size_t i = text.find(word); i != std::string::npos; i = text.find(word, i + 1)) {
        const std::size_t end = i + word.size();
        if ((i == 0 || !wordChar(text[i - 1])) && (end == text.size() || !wordChar(text[end]))) at.push_back({i, end});
    }
    return at;
}

// The places a text names: a place's name as a whole word, not inside a longer place's name ("New
// Mexico" names no Mexico), a part of a nation only with its nation's word; a nation not where a part
// of it is named. `onItsOwn` keeps a nation named on its own ("Australia including Norfolk Island")
// beside its parts, not one named only before them ("Canada - NWT; Nunavut").
std::set<std::string> placesNamed(const std::string& mixedCase, const std::vector<Place>& places, bool onItsOwn) {
    const std::string text = zelkor_test::lowercase(mixedCase);
    // Every place's name where it stands, a part's without its nation too: "New Mexico" hides Mexico.
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, const Place*>> found;
    for (const Place& p : places)
        for (const auto& at : wordsAt(text, p.name)) found.push_back({at, &p});
    std::set<std::string> named, partsOf, onOwn;
    for (const auto& [at, p] : found) {
        const bool inside = std::any_of(found.begin(), found.end(), [&](const auto& other) {
            return other.first != at && other.first.first <= at.first && at.second <= other.first.second;
        });
        if (inside || (!p->nation.empty() && wordsAt(text, zelkor_test::lowercase(p->nation)).empty())) continue;
        named.insert(p->code);
        if (!p->nation.empty()) partsOf.insert(nationOf(p->code));
        // Followed by its parts: "Canada - ", "United States (USA) - ".
        std::size_t next = at.second;
        while (next < text.size() && (text[next] == ' ' || text[next] == ')')) ++next;
        if (next < text.size() && text[next] == '(') next = text.find(')', next) + 1;
        while (next > 0 && next < text.size() && text[next] == ' ') ++next;
        if (onItsOwn && p->nation.empty() && !(next > 0 && next < text.size() && text[next] == '-'))
            onOwn.insert(p->code);
    }
    std::set<std::string> out;
    for (const auto& code : named)
        if (!wholeNation(code) || !partsOf.count(nationOf(code)) || onOwn.count(code)) out.insert(code);
    return out;
}

// Whether a reference's name names no place its operation's area (PROJ's text of it) leaves out: it
// names no place, the area names none (a region, the world), or a place it names lies in the area (a
// nation in a part of it the area names, a part in a nation the area names whole).
bool namesTheOperationsArea(const std::string& name, const std::string& area, const std::vector<Place>& places) {
    const std::set<std::string> named = placesNamed(name, places, false);
    const std::set<std::string> served = placesNamed(area, places, true);
    if (named.empty() || served.empty()) return true;
    for (const auto& n : named)
        for (const auto& s : served)
            if (n == s || (nationOf(n) == nationOf(s) && (wholeNation(n) || wholeNation(s)))) return true;
    return false;
}

// PROJ's text of the area of use of an EPSG operation; "" where PROJ has none. An operation whose grid
// is not installed still has its area: PROJ's complaint about the grid is not logged.
std::string operationArea(const std::string& op) {
    proj_log_level(PJ_DEFAULT_CTX, PJ_LOG_NONE);
    const vdm::test::Pj pj(proj_create(PJ_DEFAULT_CTX, ("urn:ogc:def:coordinateOperation:EPSG::" + op).c_str()));
    const char* area = nullptr;
    const bool found =
        pj && proj_get_area_of_use(PJ_DEFAULT_CTX, pj.get(), nullptr, nullptr, nullptr, nullptr, &area) && area;
    proj_log_level(PJ_DEFAULT_CTX, PJ_LOG_ERROR);
    return found ? area : "";
}

TEST(ReferenceNames, APlaceANameNamesIsOneItsOperationServes) {
    const std::vector<Place> places = readPlaces();
    ASSERT_GT(places.size(), 100u);
    struct Case {
        const char *name, *op;
        bool named;
        const char* why;
    };
    const Case cases[] = {
        {"NAD27 (Canada British Columbia, NAD27 to WGS 84 (13))", "1182", false, "the NWT, Nunavut, Saskatchewan set"},
        {"NAD27 (Canada Quebec, NAD27 to WGS 84 (13))", "1182", false, "the same set in Quebec's list"},
        {"NAD27 (Canada Ontario, NAD27 to WGS 84 (4))", "1173", false, "the CONUS set as Ontario's"},
        {"ED50 (Poland)", "1133", false, "western Europe's mean set, which leaves Poland out"},
        {"NAD27 (NWT, Nunavut, Saskatchewan)", "1182", true, "names no place by EPSG's names"},
        {"NAD27 (Canada Northwest Territories)", "1182", true, "one of the set's provinces"},
        {"Pulkovo 1942(58) (Bulgaria, Romania's set)", "15995", true, "says whose set it is"},
        {"GDA2020 (Western Australia)", "8450", true, "a state of the nation the set serves whole"},
        {"NAD27 (Canada)", "1172", true, "the nation whose provinces the set lists"},
        {"ED50 (Netherlands, ED50 to WGS 84 (2))", "1134", true, "one country of several"},
        {"NAD27 (USA New Mexico)", "1187", false, "New Mexico is no Mexico"},
        {"NAD83 (HARN grid New Mexico)", "1491", true, "nor without its nation's word"},
        {"ED50 (Faroe Islands, ED50 to WGS 84 (1))", "1133", true, "EPSG writes \"Faroe islands\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string area = operationArea(c.op);
        ASSERT_FALSE(area.empty()) << c.op;
        EXPECT_EQ(namesTheOperationsArea(c.name, area, places), c.named) << c.name << " / " << area;
    }

    std::ostringstream wrong;
    int checked = 0, bad = 0;
    for (const Row& r : readTable("refsystems.csv")) {
        const std::string& op = r.at("epsg_op");
        if (op.empty() || op.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string area = operationArea(op);
        if (area.empty()) continue;
        ++checked;
        if (!namesTheOperationsArea(r.at("name_en"), area, places) && ++bad <= 40)
            wrong << "\n  " << r.at("number") << " " << r.at("name_en") << " (EPSG " << op << ": " << area << ")";
    }
    EXPECT_EQ(bad, 0) << "references named after a place their operation does not serve:" << wrong.str();
    EXPECT_GT(checked, 700);
}

}  // namespace
