#pragma once
// EPSG codes held against PROJ where their users stand: on land inside the country (or state or
// province) whose catalogue entry the program places the code in, within each of the code's areas of
// use that names it. The land is the Digital Chart of the World's outlines (up to 240 points a code,
// spread over the area in turns from its parts, islands included), a few more points inside every
// part of the area where an EPSG operation from the code's datum applies (directly or through another
// datum: a regional set's sliver of coast or island is then always met), in each area and each such
// part the land points reaching farthest in 32 directions (two sets drift apart evenly across a region,
// so most at its far edges and corners: a cape the part's edge cuts off), and a table of islands the
// outlines miss or give to another country. An area that names a part of a place the outlines store
// whole (Labrador, not the island of Newfoundland) is measured on that part as a place of its own.
// At each point the library's answer (the code's selection to WGS 84 latitude and longitude) is
// compared on the ground with PROJ's as a user's 2D point gets it (an operation object for the code
// and WGS 84 made for that code alone, without an area, PROJ picking the operation per point, no
// coordinate time; through the code's geographic CRS where PROJ cannot run its projection).
//
// A point counts unless PROJ's operation there is a ballpark (no datum shift known) or one EPSG gives
// for another country: every transformation in it must have an area of use that names the code's
// country (in an entry for several countries, the one the point lies in), or for a state or province
// that one or its whole nation without naming another of its states, or that names no country at all
// ("Europe - west", "World"). A place is named only by its whole name: "Mexico" inside "New Mexico"
// is New Mexico's.
//
// - A code placed in one country is within at every counted point: within max(2 m, the accuracy PROJ
//   states for its operation) of PROJ's answer, or within the accuracy EPSG states for the library's
//   own set where that set is one for the country whose area holds the point. Else the library
//   refuses it for its regional sets; such a refusal stands only where no reference the entry offers
//   with the code's datum is within at every counted point.
// - A code of one country without a counted point is checked at what its users get instead: PROJ's
//   ballpark where the library shifts no datum either (the datum taken as WGS 84), and another
//   country's operation where EPSG has none of the code's datum to WGS 84 for its country (state or
//   province), wherever it applies and through whichever datum. Still without a point (PROJ computes
//   none of its land points or has only a ballpark there, the library knows no way from the datum to
//   WGS 84, or its country has no land in its area) its set is judged by EPSG's word: the set of its
//   datum for its country whose area lies nearest the code's, else the datum's set nearest it. Each
//   such code is listed with its reason and the library's set; no list or count of codes is kept by
//   hand.
// - A code placed in one country whose areas of use name other places (or take in the rest of a
//   continent) is measured there too. Where several sets its entry offers are within at every
//   counted point of all these places (else of its own), it carries the one lying nearest PROJ at
//   its worst point. A code of several countries likewise, over every place of its areas together,
//   where a set its entry offers is within at every counted point of them all. Within by PROJ's
//   bound first, by a set's own stated accuracy only where no set is; sets whose worst distances
//   differ by no more than kNoFartherM are as near.
// - Every code, of one country's entry or of several, is listed with each country or place of its
//   areas (for one country's entry, besides its own) where its set is not within: beyond max(2 m,
//   PROJ's bound) and not within its own stated accuracy where EPSG gives it for that place, with
//   the largest distance at the points there where it is beyond. VELDOMAR_SWEEP_PRINT=1 prints this list and the
//   refused codes' in the form of EPSG-LISTS.md; run on every code, the sweep fails when the refused codes there
//   differ from its own, or when a pair beyond is not in its list there or a listed figure differs from the
//   measurement by more than 10 %.
//
// This header holds what the country sweep's tests share (epsg_country_*_test.cpp): the places
// and their land points, PROJ's answers there and the verdicts on the library's sets.
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../../support/proj_handle.h"
#include "catalogue/catalogue.h"
#include "catalogue/zelkor_names.h"
#include "land_outlines.h"
#include "platform/zelkor/zelkor.h"
#include "platform/zelkor/zelkortables.h"
#include "sweepsample.h"
#include "test_support.h"

namespace country_sweep {

using zelkor_test::kDegrees;
using zelkor_test::kMetresPerDegree;
using zelkor_test::kWgs84;
using zelkor_test::lastError;
using zelkor_test::lowercase;
using Pj = vdm::test::Pj;
using vdm::test::AreaBox;
using vdm::test::LandOutline;
using vdm::test::LandOutlines;
using vdm::test::LonLat;

inline constexpr double kFloorM = 2.0;
// Two sets whose largest distances from PROJ differ by no more than the floor of the bound are as
// near as each other: the generator weighs them at points of its own, where PROJ's operations may part
// otherwise (NAD27 / Louisiana South: its set and the CONUS one 1.37 and 1.38 m there, 1.4 and 0.0 m
// at this sweep's points).
inline constexpr double kNoFartherM = kFloorM;
// The accuracy EPSG gives an operation whose accuracy nobody knows.
inline constexpr double kUnknownAccuracyM = 999.0;
// Areas of use this close (degrees) to the nearest are as near as it.
inline constexpr double kNearAsAnyDegrees = 0.5;
// Land points a code of one country is checked at: a regional set's area (the Ordos basin, Shenzhen,
// a corner of Azerbaijan) holds few of a coarse spread's points. A code of several countries is
// measured at fewer in each of them, for a list rather than a verdict.
inline constexpr std::size_t kPointsInCountry = 240;
inline constexpr std::size_t kPointsInEachCountry = 60;
// Land points inside each part of a code's area where another operation from its datum applies.
inline constexpr std::size_t kPointsPerOperation = 6;
inline constexpr int kNone = 1000;
inline constexpr int kGeocentric = 500;
inline constexpr int kWgs84Datum = 6326;
inline constexpr int kShards = 3;
inline constexpr const char* kRegionalReason = "spans regions with datum shifts of their own";
inline const std::set<std::string> kContinents = {"AS", "AF", "AA", "EU", "NA", "MA", "SA", "NO", "PI"};

// EPSG's names of countries where the outlines' list spells them otherwise.
inline const std::map<std::string, std::vector<std::string>> kEpsgCountryNames = {
    {"AE", {"UAE"}},
    {"AG", {"Antigua"}},
    {"BL", {"Saint Barthelemy", "Saint-Barthelemy"}},
    {"BN", {"Brunei"}},
    {"CD", {"Congo DR"}},
    {"CI", {"Cote d'Ivoire", "Ivory Coast"}},
    {"CN", {"Macao", "Hong Kong"}},
    {"CV", {"Cape Verde"}},
    {"CZ", {"Czechia"}},
    {"FK", {"Falkland Islands"}},
    {"FR", {"Corse"}},
    {"GB", {"UK"}},
    {"GF", {"Guyane"}},
    {"GS", {"South Georgia"}},
    {"KN", {"St Kitts"}},
    {"KP", {"North Korea"}},
    {"KR", {"Korea, Republic of", "South Korea"}},
    {"LA", {"Laos"}},
    {"LC", {"St Lucia"}},
    {"MF", {"Saint-Martin"}},
    {"MM", {"Burma"}},
    {"MP", {"Northern Marianas"}},
    {"NC", {"Nouvelle-Caledonie"}},
    {"PF", {"Polynesie Francaise"}},
    {"PM", {"St Pierre and Miquelon", "Saint-Pierre"}},
    {"PS", {"Palestine Territory"}},
    {"PT", {"Azores", "Madeira"}},
    {"RE", {"Reunion"}},
    {"RU", {"Russia"}},
    {"SH", {"St Helena"}},
    {"SJ", {"Svalbard", "Jan Mayen"}},
    {"SZ", {"Swaziland"}},
    {"TF", {"Kerguelen", "TAAF"}},
    {"TL", {"East Timor"}},
    {"UM", {"Johnston Island", "Midway Islands", "Wake"}},
    {"US", {"USA"}},
    {"VC", {"St Vincent"}},
    {"VI", {"Virgin Islands, US"}},
    {"VN", {"Vietnam"}},
    {"WF", {"Wallis"}},
};
// The same for states and provinces.
inline const std::map<std::string, std::vector<std::string>> kEpsgStateNames = {
    {"AUACT", {"ACT"}},
    {"AUNSW", {"NSW"}},
    {"CANL", {"Newfoundland", "Labrador"}},
    {"CANT", {"NWT"}},
};
// Catalogue entries whose outline goes by another code: the USA's territories beyond North America
// are countries of their own in the outlines, as are Uruguay and St Pierre and Miquelon, which the
// catalogue codes in its own way; Australia's states go by longer codes there.
inline const std::map<std::string, std::string> kOutlineOfEntry = {
    {"UR", "UY"},       {"FX", "PM"},       {"US-GU", "GU"},    {"US-AS", "AS"},    {"US-PR", "PR"},    {"US-VI", "VI"},
    {"AU-NW", "AUNSW"}, {"AU-QL", "AUQLD"}, {"AU-VI", "AUVIC"}, {"AU-CT", "AUACT"}, {"AU-TA", "AUTAS"},
};
// An entry for several countries: all of them are its land, and a point counts for the country it
// lies in (a set of one of them that PROJ's box test lets across the border into another is a
// neighbour's there).
inline const std::map<std::string, std::vector<std::string>> kCountriesOfEntry = {
    {"AE", {"AE", "BH", "KW", "OM", "SA"}},
};
inline const std::set<std::string> kNationsWithStates = {"US", "CA", "AU"};
// The countries of a continent, by their outlines, where an area of use speaks of "the rest of" it
// (SAD69's area: Brazil, and in rest of South America onshore north of about 45 degrees south).
struct RestOfContinent {
    const char* continent;
    std::vector<std::string> countries;
};
inline const RestOfContinent kRestOfContinent[] = {
    {"south america", {"AR", "BO", "BR", "CL", "CO", "EC", "FK", "GF", "GY", "PE", "PY", "SR", "UY", "VE"}},
};
// Words of EPSG's area names that name no place of their own ("west of Mississippi River").
inline const std::vector<std::string> kNotPlaces = {"mississippi river"};

// Every place name the sweep knows (countries, states, provinces), lower case: a name met inside a
// longer one of them ("mexico" in "new mexico", "sudan" in "south sudan") is that other place's.
inline std::vector<std::string>& knownNames() {
    static std::vector<std::string> names;
    return names;
}

// Whether a (lower-case) area name names a (lower-case) place as a whole name: as words of their
// own, and not as part of a longer place name standing there.
inline bool namesPlace(const std::string& area, const std::string& place) {
    for (auto at = area.find(place); at != std::string::npos; at = area.find(place, at + 1)) {
        const auto end = at + place.size();
        const bool before = at == 0 || !std::isalnum(static_cast<unsigned char>(area[at - 1]));
        const bool after =
            end == area.size() || (!std::isalnum(static_cast<unsigned char>(area[end])) && area[end] != '-');
        if (!before || !after) continue;
        const bool withinLonger = std::any_of(knownNames().begin(), knownNames().end(), [&](const std::string& longer) {
            if (longer.size() <= place.size()) return false;
            for (auto k = longer.find(place); k != std::string::npos; k = longer.find(place, k + 1))
                if (k <= at && area.compare(at - k, longer.size(), longer) == 0) return true;
            return false;
        });
        if (!withinLonger) return true;
    }
    return false;
}

inline bool namesAny(const std::string& area, const std::vector<std::string>& places) {
    return std::any_of(places.begin(), places.end(), [&](const std::string& p) { return namesPlace(area, p); });
}

inline std::string metres(double m) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << m;
    return out.str();
}

// Where a code is measured: a country, or a state or province of a nation.
struct Place {
    std::string key;                 // the outline's code: "DE", "USAK"
    std::string label;               // "Germany", "Alaska"
    std::vector<std::string> names;  // lower case, as EPSG's area names name it
    std::string nation;              // a state's or province's nation ("US"), else empty
    std::vector<const LandOutline*> outlines;
    std::vector<const Place*> parts;  // an entry for several countries: each country, as its outline
    std::string within;               // a part of a place the outlines store whole: that place ("CANL")
};

// Labrador's rings of Newfoundland and Labrador's outline: those whose northernmost vertex lies north of
// a line along the Strait of Belle Isle, from Blanc-Sablon towards Belle Isle (the island of
// Newfoundland reaches 51.64 degrees north at its northern cape, well south of the line there).
inline bool labradorRing(const std::vector<LonLat>& ring) {
    const LonLat top =
        *std::max_element(ring.begin(), ring.end(), [](const LonLat& a, const LonLat& b) { return a.lat < b.lat; });
    const double lon = top.lon > 180 ? top.lon - 360 : top.lon;
    return top.lat > 51.40 + (lon + 57.13) * 0.55 / 2.13;
}

// Parts of a place that the outlines store as one, each a place of its own where an area of use names
// it alone: the place's key, the part's key, label and name as EPSG's areas write it, its rings.
struct PartOfPlace {
    const char* place;
    const char* key;
    const char* label;
    const char* name;
    bool (*holds)(const std::vector<LonLat>& ring);
};
inline const PartOfPlace kPartsOfPlaces[] = {
    {"CANL", "CANL-LB", "Labrador", "labrador", labradorRing},
};

// The part of the place a land point lies in: the country of an entry for several whose outline
// holds it, else (a coast point on an edge) the one with the nearest vertex; the place itself when
// it has no parts.
inline const Place& partAt(const Place& place, const LonLat& p) {
    if (place.parts.empty()) return place;
    for (const Place* part : place.parts)
        if (part->outlines.front()->contains(p.lon, p.lat)) return *part;
    const Place* nearest = &place;
    double best = std::numeric_limits<double>::infinity();
    for (const Place* part : place.parts)
        for (const auto& ring : part->outlines.front()->rings())
            for (const LonLat& v : ring) {
                const double d = std::hypot(std::remainder(v.lon - p.lon, 360.0), v.lat - p.lat);
                if (d < best) {
                    best = d;
                    nearest = part;
                }
            }
    return *nearest;
}

// Land the outlines give the wrong country: Ulleungdo, a Korean island, lies in Japan's outline (and
// in no other).
inline const std::multimap<std::string, AreaBox> kNotOfCountry = {
    {"JP", {130.7, 37.35, 131.0, 37.6}},
};

// Islands the outlines miss or give to another country, each with a point on its land, by the
// outline that stands for their country: Ulleungdo and Dokdo for Korea; Okinotorishima and
// Minamitorishima for Japan; the Chatham, Campbell, Antipodes and Kermadec (Raoul) Islands for New
// Zealand; St Martin and St Barthelemy, whose Fort Marigot datum Guadeloupe's entry offers; Jersey for
// the United Kingdom's entry.
inline const std::multimap<std::string, LonLat> kIslands = {
    {"KR", {130.905, 37.484}}, {"KR", {131.866, 37.242}}, {"JP", {136.082, 20.423}}, {"JP", {153.975, 24.288}},
    {"NZ", {-176.52, -43.88}}, {"NZ", {169.16, -52.55}},  {"NZ", {178.78, -49.69}},  {"NZ", {-177.91, -29.25}},
    {"GP", {-63.08, 18.065}},  {"GP", {-62.845, 17.905}}, {"GB", {-2.125, 49.215}},
};

// Whether the point lies in the box, one whose west lies east of its east crossing 180 degrees.
inline bool inBox(const LonLat& p, const AreaBox& b) {
    if (p.lat < b.south || p.lat > b.north) return false;
    return b.west <= b.east ? p.lon >= b.west && p.lon <= b.east : p.lon >= b.west || p.lon <= b.east;
}

// The boxes two boxes have in common (two where both cross 180 degrees differently).
inline std::vector<AreaBox> common(const AreaBox& a, const AreaBox& b) {
    std::vector<AreaBox> out;
    const double south = std::max(a.south, b.south), north = std::min(a.north, b.north);
    if (north <= south) return out;
    const auto runs = [](const AreaBox& x) {
        return x.west <= x.east ? std::vector<std::pair<double, double>>{{x.west, x.east}}
                                : std::vector<std::pair<double, double>>{{x.west, 180.0}, {-180.0, x.east}};
    };
    for (const auto& [aw, ae] : runs(a))
        for (const auto& [bw, be] : runs(b))
            if (std::max(aw, bw) < std::min(ae, be)) out.push_back({std::max(aw, bw), south, std::min(ae, be), north});
    return out;
}

// Up to n land points of the place in the area, spread over its outlines, with the islands the
// outlines miss.
inline std::vector<LonLat> landOf(const Place& place, const AreaBox& area, std::size_t n = kPointsInCountry) {
    std::vector<LonLat> all;
    const auto [notFrom, notTo] = kNotOfCountry.equal_range(place.key);
    for (const LandOutline* o : place.outlines)
        for (const LonLat& p : vdm::test::landPoints(*o, area, n))
            if (std::none_of(notFrom, notTo, [&](const auto& e) { return inBox(p, e.second); })) all.push_back(p);
    if (all.size() > n) {
        std::vector<LonLat> spread;
        for (std::size_t k = 0; k < n; ++k) spread.push_back(all[k * all.size() / n]);
        all = std::move(spread);
    }
    const auto [from, to] = kIslands.equal_range(place.key);
    for (auto it = from; it != to; ++it)
        if (inBox(it->second, area)) all.push_back(it->second);
    return all;
}

// The land points of the place farthest towards the area's corners and sides: a regional set drifts
// farthest from another at the far edges of the region where both meet.
inline std::vector<LonLat> edgesOf(const Place& place, const AreaBox& area) {
    std::vector<LonLat> out;
    const auto [notFrom, notTo] = kNotOfCountry.equal_range(place.key);
    for (const LandOutline* o : place.outlines)
        for (const LonLat& p : vdm::test::landExtremes(*o, area))
            if (std::none_of(notFrom, notTo, [&](const auto& e) { return inBox(p, e.second); })) out.push_back(p);
    return out;
}

// The selection a code gets: the library's answer, or for a refused code its table row.
struct Selection {
    int code = 0;
    std::string name;
    int system = 0, ref = 0, strip = 0, unit = 0;
    bool withoutStrip = false;
    std::string continent, country;  // the catalogue's codes
    std::vector<int> offered;        // the entry's references with the code's datum
    std::string entryName;
};

// PROJ's operation at a point, as far as the counting rule needs it.
struct OperationInfo {
    bool ballpark = false;
    double accuracy = -1;
    std::vector<std::string> areas;  // lower-case area names of its transformations
    // Of an operation EPSG lists from a datum: its area of use, its EPSG code (0 for a chain PROJ
    // puts together) and name.
    AreaBox box;
    bool hasBox = false;
    int epsg = 0;
    std::string name;
};

// One land point: the code's coordinates there and PROJ's answer.
struct Sample {
    LonLat at;
    double x = 0, y = 0;  // the code's coordinates, longitude or easting first
    bool computed = false, counted = false, ballpark = false;
    double theirLon = 0, theirLat = 0, boundM = kFloorM;
    std::string operation;
    const Place* part = nullptr;  // the place (in an entry for several countries, the country) it counts for
};

struct Verdict {
    int counted = 0;
    double excessM = -std::numeric_limits<double>::infinity();  // worst point's distance beyond its bound
    // The same beyond PROJ's bound alone (the set's own stated accuracy left aside).
    double excessProjM = -std::numeric_limits<double>::infinity();
    double worstM = 0;  // largest distance
    // The largest distance at the points where it lies beyond what the point allows: where PROJ applies
    // an operation of tight bound, not where a neighbour's wide one (999 m) reaches over a border.
    double worstBeyondM = 0;
    const Sample* worst = nullptr;
    std::string error;
    bool fits() const { return counted > 0 && excessM <= 0 && error.empty(); }
};

// One area of use of a code: its box and its name (lower case).
struct Usage {
    AreaBox box;
    std::string name;
};

// The code's CRS in PROJ: its areas of use, the way from latitude and longitude on its own datum to
// its coordinates, and the operation object a user's point goes through to WGS 84.
struct CodeInProj {
    bool ok = false;
    AreaBox area;               // the first area of use
    std::vector<Usage> usages;  // every area of use
    bool geographic = false;    // the code's own CRS; the library then works in latitude and longitude
    double degreesPerUnit = 1, primeMeridian = 0;
    std::string base;  // the code's geographic CRS, "EPSG:4314"
    Pj toCode;
    Pj toWgs84;
    // From the geographic CRS to WGS 84, made when first needed: where PROJ cannot run the code's
    // projection, its points are checked on their datum.
    Pj baseToWgs84;
    bool baseTried = false;
};

// A number of PROJJSON after "key": at or after from.
inline double jsonNumber(const std::string& json, const std::string& key, std::size_t from) {
    const auto at = json.find("\"" + key + "\":", from);
    if (at == std::string::npos) return std::nan("");
    return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

// Every area of use PROJJSON gives a CRS: its "area" texts, each followed by its "bbox".
inline std::vector<Usage> usagesOf(const std::string& json) {
    std::vector<Usage> out;
    const std::string key = "\"area\": \"";
    for (auto at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
        const auto from = at + key.size(), to = json.find('"', from);
        const auto box = json.find("\"bbox\":", from);
        if (to == std::string::npos || box == std::string::npos) break;
        Usage u;
        u.name = lowercase(json.substr(from, to - from));
        u.box = {jsonNumber(json, "west_longitude", box), jsonNumber(json, "south_latitude", box),
                 jsonNumber(json, "east_longitude", box), jsonNumber(json, "north_latitude", box)};
        if (std::isfinite(u.box.west) && std::isfinite(u.box.south) && std::isfinite(u.box.east) &&
            std::isfinite(u.box.north))
            out.push_back(std::move(u));
    }
    return out;
}

class Sweep {
public:
    Sweep() : outlines_("/usr/share/gmt-dcw"), catalogue_(names_) {
        ctx_ = proj_context_create();
        proj_log_level(ctx_, PJ_LOG_NONE);
        proj_context_set_enable_network(ctx_, 0);
        for (const auto& [code, name] : outlines_.countries()) {
            std::vector<std::string> names{lowercase(name)};
            if (const auto more = kEpsgCountryNames.find(code); more != kEpsgCountryNames.end())
                for (const auto& n : more->second) names.push_back(lowercase(n));
            countryNames_[code] = names;
            for (const auto& n : names) allCountryNames_.push_back(n);
        }
        knownNames() = allCountryNames_;
        for (const auto& nation : kNationsWithStates)
            for (const auto& [state, name] : outlines_.statesOf(nation)) {
                (void)name;
                for (const auto& n : stateNames(nation + state)) knownNames().push_back(n);
            }
    }
    ~Sweep() {
        codes_.clear();
        proj_context_destroy(ctx_);
    }
    Sweep(const Sweep&) = delete;
    Sweep& operator=(const Sweep&) = delete;

    bool ready(std::string& why) {
        if (!outlines_.ok()) return why = "no outlines in /usr/share/gmt-dcw/dcw-gmt.nc", false;
        if (!setdllinit()) return why = lastError(), false;
        setlanguage(2);
        setcoordarea(0);
        zelkor::Names error;
        if (!tables_.load(std::string(VELDOMAR_DATA_DIR) + "/zelkor", error)) return why = error[1], false;
        return true;
    }

    zelkor::Tables& tables() { return tables_; }
    LandOutlines& outlines() { return outlines_; }

    // The rows of the library's EPSG table, by code.
    std::map<int, std::map<std::string, std::string>> tableRows() const {
        std::map<int, std::map<std::string, std::string>> out;
        std::ifstream in(std::string(VELDOMAR_DATA_DIR) + "/zelkor/epsg.csv");
        std::string line;
        std::getline(in, line);
        const std::vector<std::string> header = zelkor::splitCsvLine(line);
        while (std::getline(in, line)) {
            const std::vector<std::string> f = zelkor::splitCsvLine(line);
            if (f.size() != header.size()) continue;
            std::map<std::string, std::string> row;
            for (std::size_t i = 0; i < f.size(); ++i) row[header[i]] = f[i];
            out[std::stoi(row.at("epsg"))] = std::move(row);
        }
        return out;
    }

    // The entry the program places the selection in, and the references it offers with the datum.
    bool placeInCatalogue(Selection& s) {
        catalogue_.SETDATENKONT(s.continent);
        const std::optional<int> entry = catalogue_.findEntry(s.country, s.system, s.ref);
        if (!entry) return false;
        for (const auto& row : catalogue_.ALANDLISTE_)
            if (row.index == *entry) s.entryName = row.name;
        const zelkor::RefSystem* own = tables_.ref(s.ref);
        for (const int r : catalogue_.ABEZUGSSYSTEME_[static_cast<std::size_t>(*entry) - 1]) {
            const zelkor::RefSystem* other = tables_.ref(r);
            if (own && other && other->epsgDatum == own->epsgDatum && own->epsgDatum != 0) s.offered.push_back(r);
        }
        if (std::find(s.offered.begin(), s.offered.end(), s.ref) == s.offered.end()) s.offered.push_back(s.ref);
        return true;
    }

    // The library's selection for a code it maps.
    bool mapped(int code, Selection& s) {
        s.code = code;
        bool threeD = false;
        if (!getepsg2zelkor(code, s.system, s.ref, s.strip, s.withoutStrip, threeD, s.unit, s.continent, s.country))
            return false;
        getepsgcrsname(code, s.name);
        return true;
    }

    // A selection from the table's row, for a code the library refuses.
    static Selection fromRow(int code, const std::map<std::string, std::string>& row) {
        Selection s;
        s.code = code;
        s.name = row.at("name");
        s.system = std::stoi(row.at("system"));
        s.ref = std::stoi(row.at("ref"));
        s.strip = std::stoi(row.at("strip"));
        s.unit = std::stoi(row.at("unit"));
        s.withoutStrip = row.at("without_strip") == "1";
        s.continent = row.at("continent");
        s.country = row.at("country");
        return s;
    }

    static bool multinational(const Selection& s) {
        return s.country.find('#') != std::string::npos || !kContinents.count(s.continent);
    }

    // The place of a catalogue country code, or null when no outline stands for it.
    const Place* placeOf(const std::string& entryCode, const std::string& label) {
        if (const auto found = entries_.find(entryCode); found != entries_.end()) return found->second.get();
        auto& slot = entries_[entryCode];
        std::string key = entryCode;
        if (const auto other = kOutlineOfEntry.find(entryCode); other != kOutlineOfEntry.end())
            key = other->second;
        else if (const auto dash = entryCode.find('-'); dash != std::string::npos)
            key = entryCode.substr(0, dash) + entryCode.substr(dash + 1);
        if (const auto several = kCountriesOfEntry.find(entryCode); several != kCountriesOfEntry.end()) {
            slot = std::make_unique<Place>();
            slot->key = entryCode;
            slot->label = label;
            for (const auto& country : several->second) {
                auto& one = places_[country];
                if (!one) one = makePlace(country);
                if (!one) {
                    slot.reset();
                    return nullptr;
                }
                slot->outlines.push_back(one->outlines.front());
                slot->names.insert(slot->names.end(), one->names.begin(), one->names.end());
                slot->parts.push_back(one.get());
            }
            return slot.get();
        }
        slot = makePlace(key);
        if (slot && !label.empty()) slot->names.push_back(lowercase(label));
        return slot.get();
    }

    // Every place a multinational code is measured in: the countries, and the states and provinces
    // of the nations that have them in the catalogue, that one of its areas of use names (each
    // meeting that area's box), or that an area takes in as the rest of their continent ("in rest of
    // South America"); an area that names no place at all covers every place its box meets. With
    // `besides`, the place of a code of one country's entry: the other places its areas name or take
    // in, where its users get the same set (an area naming no place is the entry's own then).
    std::vector<const Place*> placesMeeting(const CodeInProj& c, const Place* besides = nullptr) {
        return placesMeeting(c.usages, besides);
    }
    std::vector<const Place*> placesMeeting(const std::vector<Usage>& usages, const Place* besides) {
        const auto isBesides = [&](const std::string& key) {
            if (!besides) return false;
            if (key == besides->key || key == besides->within) return true;
            return std::any_of(besides->parts.begin(), besides->parts.end(),
                               [&](const Place* part) { return part->key == key; });
        };
        std::vector<const Place*> out;
        for (const auto& [code, name] : outlines_.countries()) {
            (void)name;
            std::vector<std::string> keys;
            if (kNationsWithStates.count(code)) {
                for (const auto& [state, stateName] : outlines_.statesOf(code)) {
                    (void)stateName;
                    keys.push_back(code + state);
                }
            } else {
                keys.push_back(code);
            }
            for (const auto& key : keys) {
                if (isBesides(key)) continue;
                auto& slot = places_[key];
                if (!slot) slot = makePlace(key);
                if (!slot) continue;
                std::vector<const Usage*> naming;
                for (const Usage& u : usages)
                    if (meets(*slot->outlines.front(), u.box) &&
                        ((!besides && namesNoPlace(u.name)) || namesOwn(u.name, *slot) || restOf(u.name, key)))
                        naming.push_back(&u);
                if (naming.empty()) continue;
                // Areas that all name a part of the place alone (Labrador) measure that part only.
                const Place& part = partNamed(*slot, naming.front()->name);
                const bool partOnly = std::all_of(naming.begin(), naming.end(), [&](const Usage* u) {
                    return !namesNoPlace(u->name) && &partNamed(*slot, u->name) == &part;
                });
                if (!isBesides(part.key)) out.push_back(partOnly ? &part : slot.get());
            }
        }
        return out;
    }

    // The part of the place an area of use names alone (Labrador, not Newfoundland and Labrador), or
    // the place itself.
    const Place& partNamed(const Place& place, const std::string& area) {
        for (const PartOfPlace& part : kPartsOfPlaces) {
            if (place.key != part.place || !namesPlace(area, part.name)) continue;
            std::vector<std::string> rest;
            for (const auto& n : place.names)
                if (n != part.name) rest.push_back(n);
            if (namesAny(area, rest)) continue;
            auto& slot = places_[part.key];
            if (!slot) {
                std::vector<std::vector<LonLat>> rings;
                for (const LandOutline* o : place.outlines)
                    for (const auto& ring : o->rings())
                        if (part.holds(ring)) rings.push_back(ring);
                auto& outline = partOutlines_[part.key];
                outline = std::make_unique<LandOutline>(std::move(rings));
                slot = std::make_unique<Place>();
                slot->key = part.key;
                slot->label = part.label;
                slot->names = {part.name};
                slot->nation = place.nation;
                slot->within = place.key;
                slot->outlines.push_back(outline.get());
            }
            return *slot;
        }
        return place;
    }

    // Land points of the place for the code: in each area of use that names the place (every area
    // where none does, such as a sea beside it), spread over the area, and inside every part of it
    // where an EPSG operation from the code's datum applies (directly or through another datum), so
    // that a regional set's sliver of coast or island is always seen.
    std::vector<LonLat> landOfCode(const Place& place, const CodeInProj& c, std::size_t n = kPointsInCountry) {
        std::vector<const Usage*> own;
        for (const Usage& u : c.usages)
            if (namesOwn(u.name, place)) own.push_back(&u);
        if (own.empty())
            for (const Usage& u : c.usages) own.push_back(&u);
        std::vector<LonLat> out;
        std::set<std::pair<double, double>> seen;
        sampledOn_.clear();
        const Place* on = nullptr;
        const auto add = [&](const std::vector<LonLat>& points) {
            for (const LonLat& p : points)
                if (seen.insert({p.lon, p.lat}).second) {
                    out.push_back(p);
                    if (on != &place) sampledOn_[{p.lon, p.lat}] = on;
                }
        };
        for (const Usage* u : own) {
            // An area that names a part of the place alone (Labrador) is that part's land only; in an
            // entry for several countries, the land of those the area names (the UAE, not Saudi
            // Arabia beside it in the area's box).
            std::vector<const Place*> lands;
            for (const Place* part : place.parts)
                if (namesAny(u->name, part->names)) lands.push_back(part);
            if (lands.empty() || lands.size() == place.parts.size()) lands = {&partNamed(place, u->name)};
            for (const Place* land : lands) {
                on = land;
                add(landOf(*land, u->box, n));
                add(edgesOf(*land, u->box));
                if (c.base.empty()) continue;
                for (const AreaBox& box : operationBoxes(c.base))
                    for (const AreaBox& inner : common(u->box, box)) {
                        add(landOf(*land, inner, kPointsPerOperation));
                        add(edgesOf(*land, inner));
                    }
            }
        }
        return out;
    }

    // The areas of use of a code's CRS, without the operations proj() makes for it.
    std::vector<Usage> usagesOfCode(int code) {
        Pj crs(proj_create(ctx_, ("EPSG:" + std::to_string(code)).c_str()));
        const char* json = crs ? proj_as_projjson(ctx_, crs.get(), nullptr) : nullptr;
        return json ? usagesOf(json) : std::vector<Usage>{};
    }

    // The code's CRS in PROJ, once per code.
    CodeInProj& proj(int code) {
        if (const auto found = codes_.find(code); found != codes_.end()) return *found->second;
        auto& slot = codes_[code];
        slot = std::make_unique<CodeInProj>();
        CodeInProj& c = *slot;
        const std::string id = "EPSG:" + std::to_string(code);
        Pj crs(proj_create(ctx_, id.c_str()));
        if (!crs) return c;
        const PJ_TYPE type = proj_get_type(crs.get());
        if (type != PJ_TYPE_PROJECTED_CRS && type != PJ_TYPE_GEOGRAPHIC_2D_CRS && type != PJ_TYPE_GEOGRAPHIC_3D_CRS)
            return c;
        double west = 0, south = 0, east = 0, north = 0;
        if (!proj_get_area_of_use(ctx_, crs.get(), &west, &south, &east, &north, nullptr) || west < -180) return c;
        c.area = {west, south, east, north};
        if (const char* json = proj_as_projjson(ctx_, crs.get(), nullptr)) c.usages = usagesOf(json);
        if (c.usages.empty()) c.usages.push_back({c.area, {}});
        Pj geodetic(proj_crs_get_geodetic_crs(ctx_, crs.get()));
        if (!geodetic) return c;
        Pj cs(proj_crs_get_coordinate_system(ctx_, geodetic.get()));
        double toRadians = 0;
        if (!cs ||
            !proj_cs_get_axis_info(ctx_, cs.get(), 0, nullptr, nullptr, nullptr, &toRadians, nullptr, nullptr,
                                   nullptr) ||
            toRadians <= 0)
            return c;
        c.degreesPerUnit = toRadians * 180 / M_PI;
        Pj pm(proj_get_prime_meridian(ctx_, geodetic.get()));
        double longitude = 0, pmToRadians = 0;
        if (pm && proj_prime_meridian_get_parameters(ctx_, pm.get(), &longitude, &pmToRadians, nullptr))
            c.primeMeridian = longitude * pmToRadians * 180 / M_PI;
        c.geographic = type != PJ_TYPE_PROJECTED_CRS;
        const char* baseAuthority = proj_get_id_auth_name(geodetic.get(), 0);
        const char* baseCode = proj_get_id_code(geodetic.get(), 0);
        if (baseAuthority && baseCode) c.base = std::string(baseAuthority) + ':' + baseCode;
        if (!c.geographic) {
            Pj raw(proj_create_crs_to_crs_from_pj(ctx_, geodetic.get(), crs.get(), nullptr, nullptr));
            c.toCode.reset(raw ? proj_normalize_for_visualization(ctx_, raw.get()) : nullptr);
        }
        // As a user's point goes: the pair by its codes, no area, PROJ's default options, made for this
        // code alone. Only the axis order is normalised (longitude and easting first), which leaves
        // PROJ's choice alone.
        c.toWgs84 = toWgs84From(id);
        c.ok = (c.toWgs84 && (c.geographic || c.toCode)) || (!c.geographic && baseOf(c));
        return c;
    }

    // The code's geographic CRS to WGS 84 as a user's point of it goes, or null.
    PJ* baseOf(CodeInProj& c) {
        if (!c.baseTried && !c.base.empty()) c.baseToWgs84 = toWgs84From(c.base);
        c.baseTried = true;
        return c.baseToWgs84.get();
    }

    Pj toWgs84From(const std::string& id) {
        Pj raw(proj_create_crs_to_crs(ctx_, id.c_str(), "EPSG:4326", nullptr));
        return Pj(raw ? proj_normalize_for_visualization(ctx_, raw.get()) : nullptr);
    }

    // PROJ's answers at the points, each counted or not for the place.
    std::vector<Sample> sample(CodeInProj& c, const std::vector<LonLat>& points, const Place& place) {
        std::vector<Sample> out;
        for (const LonLat& p : points) {
            Sample s;
            s.at = p;
            double lon = p.lon - c.primeMeridian;
            if (lon > 180) lon -= 360;
            if (lon < -180) lon += 360;
            const PJ_COORD onDatum = proj_coord(lon / c.degreesPerUnit, p.lat / c.degreesPerUnit, 0, HUGE_VAL);
            PJ_COORD in = onDatum;
            PJ* through = c.toWgs84.get();
            if (c.toCode && through) in = proj_trans(c.toCode.get(), PJ_FWD, in);
            if (!c.geographic && (!through || !c.toCode || !std::isfinite(in.v[0]) || in.v[0] == HUGE_VAL)) {
                // PROJ cannot run the projection here: the point on the code's datum.
                in = onDatum;
                through = baseOf(c);
            }
            s.x = in.v[0];
            s.y = in.v[1];
            const PJ_COORD theirs = through ? proj_trans(through, PJ_FWD, in) : proj_coord(HUGE_VAL, HUGE_VAL, 0, 0);
            if (std::isfinite(s.x) && std::isfinite(theirs.lp.lam) && theirs.lp.lam != HUGE_VAL) {
                if (const std::optional<std::string> name = lastUsedOperation(through)) {
                    s.operation = *name;
                    const OperationInfo* known = operationInfo(s.operation);
                    if (!known) {
                        Pj used(proj_trans_get_last_used_operation(through));
                        if (!used) {
                            out.push_back(std::move(s));
                            continue;
                        }
                        known = &operationInfo(used.get(), s.operation);
                    }
                    const OperationInfo& info = *known;
                    s.computed = true;
                    s.theirLon = theirs.lp.lam;
                    s.theirLat = theirs.lp.phi;
                    s.ballpark = info.ballpark;
                    s.boundM = std::max(kFloorM, info.accuracy);
                    // A point of a country's land an area names counts for that country, even on its
                    // border, where a neighbour's outline holds it too.
                    const auto sampled = sampledOn_.find({p.lon, p.lat});
                    const Place& own =
                        sampled != sampledOn_.end() && !place.parts.empty() ? *sampled->second : partAt(place, p);
                    s.part = &own;
                    s.counted = !info.ballpark && std::all_of(info.areas.begin(), info.areas.end(),
                                                              [&](const std::string& a) { return admits(a, own); });
                }
            }
            out.push_back(std::move(s));
        }
        return out;
    }

    // The library's answer with reference `ref` at every counted point against PROJ's. A point allows
    // max(2 m, the accuracy of PROJ's operation there); in a country's place, also the accuracy EPSG
    // states for the reference's own operation where that is one for the country whose area holds the
    // point: EPSG says that set serves there to that accuracy.
    Verdict judge(const Selection& sel, int ref, CodeInProj& c, const std::vector<Sample>& samples,
                  const Place* place = nullptr) {
        Verdict v;
        const OperationInfo* own = place ? operationOf(c, ref) : nullptr;
        for (const Sample& s : samples) {
            if (!s.counted) continue;
            double lon = 0, lat = 0;
            std::string text;
            bool done = false;
            if (c.geographic) {
                done = coordtransex(s.at.lon, s.at.lat, {}, kDegrees, ref, kNone, kNone, false, lon, lat, text,
                                    kDegrees, kWgs84, kNone, kNone, false);
            } else {
                // The point in the code's coordinates as the library writes them (its axes and signs,
                // e.g. Krovak's), the projection alone: the same reference on both sides.
                double x = 0, y = 0;
                done = coordtransex(s.at.lon, s.at.lat, {}, kDegrees, ref, kNone, kNone, false, x, y, text, sel.system,
                                    ref, sel.unit, sel.strip, sel.withoutStrip) &&
                       coordtransex(x, y, {}, sel.system, ref, sel.unit, sel.strip, sel.withoutStrip, lon, lat, text,
                                    kDegrees, kWgs84, kNone, kNone, false);
            }
            if (!done) {
                v.error = "the library refuses the point " + std::to_string(s.at.lon) + ", " +
                          std::to_string(s.at.lat) + ": " + lastError();
                continue;
            }
            double dLon = lon - s.theirLon;
            if (dLon > 180) dLon -= 360;
            if (dLon < -180) dLon += 360;
            const double d = std::hypot(dLon * kMetresPerDegree * std::cos(s.theirLat * M_PI / 180),
                                        (lat - s.theirLat) * kMetresPerDegree);
            double bound = s.boundM;
            if (own && own->accuracy > bound && own->accuracy < kUnknownAccuracyM && inBox(s.at, own->box) &&
                std::any_of(own->areas.begin(), own->areas.end(),
                            [&](const std::string& a) { return namesOwn(a, s.part ? *s.part : *place); }))
                bound = own->accuracy;
            ++v.counted;
            v.worstM = std::max(v.worstM, d);
            v.excessProjM = std::max(v.excessProjM, d - s.boundM);
            if (d > bound) v.worstBeyondM = std::max(v.worstBeyondM, d);
            if (d - bound > v.excessM) {
                v.excessM = d - bound;
                v.worst = &s;
            }
        }
        return v;
    }

private:
    // Whether the outline's box meets the area's.
    static bool meets(const LandOutline& o, const AreaBox& a) {
        if (std::max(a.south, o.south()) > std::min(a.north, o.north())) return false;
        const double east = a.east < a.west ? a.east + 360 : a.east;
        for (const double turn : {-360.0, 0.0, 360.0})
            if (std::max(a.west + turn, o.west()) <= std::min(east + turn, o.east())) return true;
        return false;
    }

    std::unique_ptr<Place> makePlace(const std::string& key) {
        const LandOutline* outline = outlines_.outline(key);
        if (!outline) return nullptr;
        auto p = std::make_unique<Place>();
        p->key = key;
        p->outlines.push_back(outline);
        const auto country = countryNames_.find(key);
        if (country != countryNames_.end()) {
            p->names = country->second;
            p->label = outlines_.countries().at(key);
            return p;
        }
        p->nation = key.substr(0, 2);
        p->names = stateNames(key);
        p->label =
            outlines_.statesOf(p->nation).count(key.substr(2)) ? outlines_.statesOf(p->nation).at(key.substr(2)) : key;
        return p;
    }

    std::vector<std::string> stateNames(const std::string& key) const {
        std::vector<std::string> names;
        const auto& states = outlines_.statesOf(key.substr(0, 2));
        if (const auto s = states.find(key.substr(2)); s != states.end()) names.push_back(lowercase(s->second));
        if (const auto more = kEpsgStateNames.find(key); more != kEpsgStateNames.end())
            for (const auto& n : more->second) names.push_back(lowercase(n));
        return names;
    }

    // Whether an area of use names the place: itself, the place it is a part of, or for a state or
    // province its whole nation without naming another of its states.
    bool namesOwn(const std::string& area, const Place& place) const {
        if (namesAny(area, place.names)) return true;
        if (!place.within.empty() && namesAny(area, stateNames(place.within))) return true;
        if (place.nation.empty() || !namesAny(area, countryNames_.at(place.nation))) return false;
        for (const auto& [state, name] : outlines_.statesOf(place.nation)) {
            (void)name;
            const std::string key = place.nation + state;
            if (key != place.key && key != place.within && namesAny(area, stateNames(key))) return false;
        }
        return true;
    }

    // Whether an operation's area of use lets a point of the place count.
    bool admits(const std::string& area, const Place& place) const {
        if (namesOwn(area, place)) return true;
        if (!place.nation.empty() && namesAny(area, countryNames_.at(place.nation))) return false;
        return !namesAny(area, allCountryNames_);
    }

    // The operations EPSG gives from the geographic CRS to WGS 84, wherever they apply (no area, grids
    // whether installed or not, through another datum too), once per CRS.
    const std::vector<std::pair<std::string, OperationInfo>>& allOperations(const std::string& base) {
        if (const auto found = allOperations_.find(base); found != allOperations_.end()) return found->second;
        auto& out = allOperations_[base];
        Pj source(proj_create(ctx_, base.c_str()));
        Pj target(proj_create(ctx_, "EPSG:4326"));
        PJ_OPERATION_FACTORY_CONTEXT* factory = proj_create_operation_factory_context(ctx_, nullptr);
        if (!source || !target || !factory) {
            if (factory) proj_operation_factory_context_destroy(factory);
            return out;
        }
        proj_operation_factory_context_set_crs_extent_use(ctx_, factory, PJ_CRS_EXTENT_NONE);
        proj_operation_factory_context_set_spatial_criterion(ctx_, factory,
                                                             PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
        proj_operation_factory_context_set_grid_availability_use(ctx_, factory, PROJ_GRID_AVAILABILITY_IGNORED);
        // Chains through another datum as well, even where a direct operation exists: EPSG gives Tokyo
        // 1892 for Japan only as Tokyo 1892 to Tokyo followed by Tokyo's sets, beside Korea's direct one.
        proj_operation_factory_context_set_allow_use_intermediate_crs(ctx_, factory, PROJ_INTERMEDIATE_CRS_USE_ALWAYS);
        PJ_OBJ_LIST* list = proj_create_operations(ctx_, source.get(), target.get(), factory);
        proj_operation_factory_context_destroy(factory);
        if (!list) return out;
        for (int i = 0; i < proj_list_get_count(list); ++i) {
            Pj op(proj_list_get(ctx_, list, i));
            if (!op) continue;
            const char* name = proj_get_name(op.get());
            OperationInfo info;
            collect(op.get(), info);
            double west = 0, south = 0, east = 0, north = 0;
            if (proj_get_area_of_use(ctx_, op.get(), &west, &south, &east, &north, nullptr) && west >= -180) {
                info.box = {west, south, east, north};
                info.hasBox = true;
            }
            const char* authority = proj_get_id_auth_name(op.get(), 0);
            const char* id = proj_get_id_code(op.get(), 0);
            if (authority && id && std::strcmp(authority, "EPSG") == 0) info.epsg = std::atoi(id);
            info.name = name ? name : "";
            info.accuracy = proj_coordoperation_get_accuracy(ctx_, op.get());
            out.emplace_back(name ? name : "", std::move(info));
        }
        proj_list_destroy(list);
        return out;
    }

    // The sets EPSG gives the place for the code's datum: the operations to WGS 84 whose areas name it.
    std::vector<std::string> ownSets(const CodeInProj& c, const Place& place) {
        std::vector<std::string> out;
        if (c.base.empty()) return out;
        for (const auto& [name, info] : allOperations(c.base))
            if (!info.ballpark && std::any_of(info.areas.begin(), info.areas.end(),
                                              [&](const std::string& a) { return namesOwn(a, place); }))
                out.push_back(name);
        return out;
    }

    // The distinct boxes of the areas of use of every EPSG operation from the geographic CRS.
    const std::vector<AreaBox>& operationBoxes(const std::string& base) {
        if (const auto found = operationBoxes_.find(base); found != operationBoxes_.end()) return found->second;
        std::set<std::tuple<double, double, double, double>> distinct;
        for (const auto& [name, info] : allOperations(base))
            if (info.hasBox && !info.ballpark)
                distinct.insert({info.box.west, info.box.south, info.box.east, info.box.north});
        auto& out = operationBoxes_[base];
        for (const auto& [w, s, e, n] : distinct) out.push_back({w, s, e, n});
        return out;
    }

    static bool namesNoPlace(const std::string& area) { return !namesAny(area, knownNames()); }

    // Whether an area of use takes in the country as the rest of its continent.
    static bool restOf(const std::string& area, const std::string& country) {
        return std::any_of(std::begin(kRestOfContinent), std::end(kRestOfContinent), [&](const RestOfContinent& r) {
            return area.find(std::string("rest of ") + r.continent) != std::string::npos &&
                   std::find(r.countries.begin(), r.countries.end(), country) != r.countries.end();
        });
    }

public:
    // The EPSG operation of the code's datum the library's reference applies, or null.
    const OperationInfo* operationOf(CodeInProj& c, int ref) {
        const zelkor::RefSystem* r = tables_.ref(ref);
        if (!r || r->epsgOp == 0 || c.base.empty()) return nullptr;
        for (const auto& [name, info] : allOperations(c.base))
            if (info.epsg == r->epsgOp) return &info;
        return nullptr;
    }

    // For a code without a counted point: the EPSG sets of its datum to WGS 84 its entry offers that
    // fit it best: those for its country (whose areas name it, or a country of its entry) whose area
    // lies nearest the code's areas that name the country, or the datum's sets nearest them where the
    // country has none; every set whose area meets the code's is as near as any, and so is one within
    // half a degree of the nearest (boxes that EPSG and PROJ draw a little differently). Empty where the
    // entry offers no EPSG set of the datum.
    std::vector<const OperationInfo*> nearestSets(const Selection& sel, const CodeInProj& c, const Place& place) {
        std::vector<const OperationInfo*> sets, own;
        if (c.base.empty()) return sets;
        std::set<int> offered;
        for (const int ref : sel.offered)
            if (const zelkor::RefSystem* r = tables_.ref(ref); r && r->epsgOp != 0) offered.insert(r->epsgOp);
        for (const auto& [name, info] : allOperations(c.base)) {
            if (info.ballpark || info.epsg == 0 || !info.hasBox || !offered.count(info.epsg)) continue;
            sets.push_back(&info);
            const auto namesIt = [&](const Place& p) {
                return std::any_of(info.areas.begin(), info.areas.end(),
                                   [&](const std::string& a) { return namesAny(a, p.names); });
            };
            if (namesIt(place) ||
                std::any_of(place.parts.begin(), place.parts.end(), [&](const Place* part) { return namesIt(*part); }))
                own.push_back(&info);
        }
        std::vector<AreaBox> areas;
        for (const Usage& u : c.usages)
            if (namesOwn(u.name, place)) areas.push_back(u.box);
        if (areas.empty())
            for (const Usage& u : c.usages) areas.push_back(u.box);
        // How far apart two boxes lie, in degrees of arc roughly: 0 where they meet.
        const auto apart = [](const AreaBox& a, const AreaBox& b) {
            if (!common(a, b).empty()) return 0.0;
            const double dLat = std::max({0.0, a.south - b.north, b.south - a.north});
            const auto lonSpan = [](const AreaBox& x) {
                return x.east < x.west ? x.east + 360 - x.west : x.east - x.west;
            };
            // The gap between the runs of longitude, either way round.
            const double centreA = a.west + lonSpan(a) / 2, centreB = b.west + lonSpan(b) / 2;
            const double between = std::abs(std::remainder(centreA - centreB, 360.0));
            const double dLon = std::max(0.0, between - (lonSpan(a) + lonSpan(b)) / 2);
            const double midLat = (std::max(a.south, b.south) + std::min(a.north, b.north)) / 2;
            return std::hypot(dLat, dLon * std::cos(midLat * M_PI / 180));
        };
        const auto& pool = own.empty() ? sets : own;
        std::vector<std::pair<double, const OperationInfo*>> ranked;
        for (const OperationInfo* info : pool) {
            double far = std::numeric_limits<double>::infinity();
            for (const AreaBox& a : areas) far = std::min(far, apart(a, info->box));
            ranked.emplace_back(far, info);
        }
        std::vector<const OperationInfo*> best;
        if (ranked.empty()) return best;
        const double nearest = std::min_element(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
                                   return a.first < b.first;
                               })->first;
        for (const auto& [far, info] : ranked)
            if (far <= nearest + kNearAsAnyDegrees) best.push_back(info);
        return best;
    }

    // Whether the code's set, without a counted point to measure it at, is the one its datum's sets
    // call for (see nearestSets): empty when it is or when there is nothing to judge, else why not.
    // A set the library composes itself (a chain EPSG lists by its steps) has no EPSG code to hold; a
    // set PROJ itself applies at some land point of the code is what its users get there.
    std::string judgeUnmeasured(const Selection& sel, CodeInProj& c, const Place& place,
                                const std::vector<Sample>& samples = {}) {
        const zelkor::RefSystem* r = tables_.ref(sel.ref);
        if (!r || r->epsgOp == 0 || shiftsNoDatum(sel.ref) ||
            (r->method == zelkor::RefMethod::Helmert && !r->hasParams))
            return {};
        if (const OperationInfo* own = operationOf(c, sel.ref))
            if (std::any_of(samples.begin(), samples.end(), [&](const Sample& s) {
                    return s.computed && !s.ballpark && s.operation.find(own->name) != std::string::npos;
                }))
                return {};
        const std::vector<const OperationInfo*> best = nearestSets(sel, c, place);
        if (best.empty()) return {};
        if (std::any_of(best.begin(), best.end(), [&](const OperationInfo* o) { return o->epsg == r->epsgOp; }))
            return {};
        std::string why = "no counted point, and its set (EPSG:" + std::to_string(r->epsgOp) +
                          ") is not the one its datum's sets call for: ";
        for (const OperationInfo* o : best)
            why += (o == best.front() ? "" : "; ") + o->name + " (EPSG:" + std::to_string(o->epsg) + ")";
        return why;
    }

    // PROJ's answers at the land points of the other places a code of one country's entry is used in
    // (see placesMeeting), each counted or not for its place.
    std::vector<std::pair<const Place*, std::vector<Sample>>> elsewhere(CodeInProj& c, const Place& place) {
        std::vector<std::pair<const Place*, std::vector<Sample>>> out;
        for (const Place* other : placesMeeting(c, &place))
            out.emplace_back(other, sample(c, landOfCode(*other, c, kPointsInEachCountry), *other));
        return out;
    }

    // Whether the library computes the reference from parameters: a Helmert set or none. Grids and
    // offsets are not weighed against the others.
    bool parameterSet(int ref) const {
        const zelkor::RefSystem* r = tables_.ref(ref);
        return r && (r->method == zelkor::RefMethod::None || (r->method == zelkor::RefMethod::Helmert && r->hasParams));
    }

    // Whether two references are the same set: one ellipsoid, one method, the same parameters.
    bool sameParameters(int a, int b) const {
        const zelkor::RefSystem* x = tables_.ref(a);
        const zelkor::RefSystem* y = tables_.ref(b);
        return x && y && x->ellipsoid == y->ellipsoid && x->method == y->method && x->hasParams == y->hasParams &&
               x->helmert == y->helmert && x->coordinateFrame == y->coordinateFrame;
    }

    // Whether the code's set is a parameter set and its entry offers another with its datum: only
    // then is there a choice to weigh.
    bool choosesAmongSets(const Selection& sel) const {
        return parameterSet(sel.ref) &&
               std::count_if(sel.offered.begin(), sel.offered.end(), [&](int ref) { return parameterSet(ref); }) > 1;
    }

    // For a code of one country measured at `own` in its place and at `others` in the other places
    // its areas name: whether it carries the set the choosing rule gives. Among the sets its entry
    // offers with its datum (parameter sets, see parameterSet), those within at every counted point
    // of every place; where none is, those within at every one of its own place's; within by PROJ's
    // bound first, by EPSG's word for the set itself (see judge) only where no set is. Of these it
    // must carry one no farther from PROJ at its worst point than the nearest of them (sets within
    // kNoFartherM of each other are as near). Empty when it does or when its set is no parameter set, else why not.
    std::string judgeChoice(const Selection& sel, CodeInProj& c, const std::vector<Sample>& own, const Place& place,
                            const std::vector<std::pair<const Place*, std::vector<Sample>>>& others) {
        return chosenAmongSets(sel, c, &own, &place, others);
    }
    // The same for a code of several countries measured in `places`, every place of its areas: none
    // of them its own, the sets are weighed over all of them together.
    std::string judgeChoice(const Selection& sel, CodeInProj& c,
                            const std::vector<std::pair<const Place*, std::vector<Sample>>>& places) {
        return chosenAmongSets(sel, c, nullptr, nullptr, places);
    }

private:
    std::string chosenAmongSets(const Selection& sel, CodeInProj& c, const std::vector<Sample>* own, const Place* place,
                                const std::vector<std::pair<const Place*, std::vector<Sample>>>& others) {
        if (!parameterSet(sel.ref)) return {};
        struct Weighed {
            int ref;
            bool within[2][2];  // [own place only][by the set's own accuracy too]
            double largest[2];
        };
        std::vector<Weighed> sets;
        for (const int ref : sel.offered) {
            if (!parameterSet(ref)) continue;
            Weighed w{ref, {{true, true}, {false, false}}, {0, 0}};
            bool counted = false;
            if (own) {
                const Verdict mine = judge(sel, ref, c, *own, place);
                const bool ok = mine.counted > 0 && mine.error.empty();
                w.within[1][0] = ok && mine.excessProjM <= 0;
                w.within[1][1] = ok && mine.excessM <= 0;
                w.largest[1] = mine.worstM;
                w.within[0][0] = w.within[1][0];
                w.within[0][1] = w.within[1][1];
                w.largest[0] = mine.worstM;
                counted = ok;
            }
            for (const auto& [other, samples] : others) {
                const Verdict v = judge(sel, ref, c, samples, other);
                if (v.counted == 0) continue;
                counted = true;
                w.within[0][0] = w.within[0][0] && v.error.empty() && v.excessProjM <= 0;
                w.within[0][1] = w.within[0][1] && v.error.empty() && v.excessM <= 0;
                w.largest[0] = std::max(w.largest[0], v.worstM);
            }
            if (!counted) w.within[0][0] = w.within[0][1] = false;
            sets.push_back(w);
        }
        // References with the same parameters give the same answers: EPSG's word for one of them (its
        // stated accuracy, an operation this sweep knows to WGS 84) holds for the other as well (AGD66's
        // set to GDA94 and the same set to WGS 84).
        for (Weighed& a : sets)
            for (const Weighed& b : sets)
                if (sameParameters(a.ref, b.ref))
                    for (const int scope : {0, 1}) a.within[scope][1] = a.within[scope][1] || b.within[scope][1];
        for (const int ownOnly : {0, 1}) {
            if (ownOnly && !own) break;
            for (const int twoSided : {0, 1}) {
                const Weighed* nearest = nullptr;
                const Weighed* carried = nullptr;
                for (const Weighed& w : sets) {
                    if (!w.within[ownOnly][twoSided]) continue;
                    if (!nearest || w.largest[ownOnly] < nearest->largest[ownOnly]) nearest = &w;
                    if (w.ref == sel.ref) carried = &w;
                }
                if (!nearest) continue;
                if (carried && carried->largest[ownOnly] <= nearest->largest[ownOnly] + kNoFartherM) return {};
                std::string why = "reference " + std::to_string(sel.ref);
                if (carried)
                    why += " lies up to " + metres(carried->largest[ownOnly]) + " m from PROJ";
                else
                    why += " is not within at every counted point" + std::string(ownOnly ? " of its place" : "") +
                           (twoSided ? "" : " by PROJ's bound");
                return why + ", while reference " + std::to_string(nearest->ref) + " is within at every counted point" +
                       (ownOnly ? " of its place" : " of every place its areas name") + " and lies up to " +
                       metres(nearest->largest[ownOnly]) + " m from PROJ";
            }
        }
        return {};
    }

public:
    // Whether the reference shifts no datum on the way to WGS 84: the datum taken as WGS 84 itself, or
    // a shift of zeros.
    bool shiftsNoDatum(int ref) const {
        const zelkor::RefSystem* r = tables_.ref(ref);
        if (!r) return false;
        switch (r->method) {
            case zelkor::RefMethod::None:
                return true;
            case zelkor::RefMethod::Helmert:
                return r->hasParams &&
                       std::all_of(r->helmert.begin(), r->helmert.end(), [](double p) { return p == 0; });
            case zelkor::RefMethod::Offset:
                return r->offsetLatSec == 0 && r->offsetLonSec == 0;
            default:
                return false;
        }
    }

    // Whether the library knows no way from the reference's datum to WGS 84: it refuses the point.
    static bool refusesWayToWgs84(int ref, const LonLat& at) {
        double lon = 0, lat = 0;
        std::string text;
        return !coordtransex(at.lon, at.lat, {}, kDegrees, ref, kNone, kNone, false, lon, lat, text, kDegrees, kWgs84,
                             kNone, kNone, false);
    }

    // Where no point counts, points stand in for the code's country where that is what its users get:
    // PROJ's ballpark where the library shifts no datum either, and another country's operation where
    // EPSG has none of the code's datum for this country. What keeps the rest from counting is told.
    std::string standIn(const Selection& sel, const CodeInProj& c, std::vector<Sample>& samples, const Place& place) {
        const bool noShift = shiftsNoDatum(sel.ref);
        bool ballparkOnly = true, anyComputed = false;
        std::map<const Place*, std::vector<std::string>> ownOf;  // for each part of the place met
        std::set<std::string> own;
        for (Sample& s : samples) {
            if (!s.computed) continue;
            anyComputed = true;
            if (s.ballpark) {
                s.counted = noShift;
                continue;
            }
            ballparkOnly = false;
            const Place& part = s.part ? *s.part : partAt(place, s.at);
            auto found = ownOf.find(&part);
            if (found == ownOf.end()) found = ownOf.emplace(&part, ownSets(c, part)).first;
            own.insert(found->second.begin(), found->second.end());
            s.counted = found->second.empty();
        }
        if (!anyComputed || std::any_of(samples.begin(), samples.end(), [](const Sample& s) { return s.counted; }))
            return {};
        if (ballparkOnly) {
            for (const Sample& s : samples)
                if (s.computed) return refusesWayToWgs84(sel.ref, s.at) ? "no way" : "ballpark";
        }
        std::set<std::string> used;
        for (const Sample& s : samples)
            if (s.computed) used.insert(s.operation);
        std::string why = "PROJ uses another country's operation or a ballpark at every land point (";
        for (const auto& op : used) why += (op == *used.begin() ? "" : "; ") + op;
        why += "), while EPSG has sets of the datum for the country: ";
        // NAD27 has hundreds of chains through NAD83 for a state: a few say enough.
        std::size_t told = 0;
        for (const auto& set : own)
            if (told++ < 4) why += (told > 1 ? "; " : "") + set;
        if (own.size() > 4) why += " and " + std::to_string(own.size() - 4) + " more";
        return why;
    }

private:
    // The name of the operation PROJ ran in its last successful call of `through`, read without
    // copying the operation (proj_trans_get_last_used_operation builds a copy through its PROJ string,
    // which cost more than the points' whole transformations); none before any call.
    static std::optional<std::string> lastUsedOperation(PJ* through) {
        const PJ_PROJ_INFO info = proj_pj_info(through);
        if (!info.description || std::strcmp(info.id ? info.id : "", "unknown") == 0) return std::nullopt;
        return std::string(info.description);
    }

    const OperationInfo* operationInfo(const std::string& name) const {
        const auto found = operations_.find(name);
        return found != operations_.end() ? &found->second : nullptr;
    }
    const OperationInfo& operationInfo(PJ* op, const std::string& name) {
        if (const auto found = operations_.find(name); found != operations_.end()) return found->second;
        OperationInfo& info = operations_[name];
        info.accuracy = proj_coordoperation_get_accuracy(ctx_, op);
        collect(op, info);
        return info;
    }

    // The transformations of an operation, through its concatenations; its conversions (the code's
    // projection) shift no datum and say nothing of whose operation it is.
    void collect(PJ* op, OperationInfo& info) {
        const PJ_TYPE type = proj_get_type(op);
        if (type == PJ_TYPE_CONCATENATED_OPERATION) {
            const int n = proj_concatoperation_get_step_count(ctx_, op);
            for (int i = 0; i < n; ++i) {
                Pj step(proj_concatoperation_get_step(ctx_, op, i));
                if (step) collect(step.get(), info);
            }
            return;
        }
        if (type != PJ_TYPE_TRANSFORMATION && type != PJ_TYPE_OTHER_COORDINATE_OPERATION) return;
        const char* name = proj_get_name(op);
        if (name && std::strstr(name, "Ballpark")) info.ballpark = true;
        const char* area = nullptr;
        if (proj_get_area_of_use(ctx_, op, nullptr, nullptr, nullptr, nullptr, &area) && area) {
            std::string name = lowercase(area);
            for (const auto& words : kNotPlaces)
                for (auto at = name.find(words); at != std::string::npos; at = name.find(words, at))
                    name.replace(at, words.size(), std::string(words.size(), ' '));
            info.areas.push_back(name);
        }
    }

    LandOutlines outlines_;
    vdm::catalogue::ZelkorNames names_;
    vdm::catalogue::Catalogue catalogue_;
    zelkor::Tables tables_;
    PJ_CONTEXT* ctx_ = nullptr;
    std::map<int, std::unique_ptr<CodeInProj>> codes_;
    std::map<std::string, std::unique_ptr<Place>> places_;              // by outline: "AE", "USAK"
    std::map<std::string, std::unique_ptr<Place>> entries_;             // by catalogue entry: "AE" is the Gulf's
    std::map<std::string, std::unique_ptr<LandOutline>> partOutlines_;  // Labrador's
    // The last landOfCode's points in an entry for several countries, by the country they were taken from.
    std::map<std::pair<double, double>, const Place*> sampledOn_;
    std::map<std::string, OperationInfo> operations_;
    std::map<std::string, std::vector<AreaBox>> operationBoxes_;
    std::map<std::string, std::vector<std::pair<std::string, OperationInfo>>> allOperations_;
    std::map<std::string, std::vector<std::string>> countryNames_;
    std::vector<std::string> allCountryNames_;
};

inline std::string where(const Sample& s) {
    std::ostringstream out;
    out.precision(8);
    out << s.at.lon << ", " << s.at.lat << " (PROJ's " << s.operation << ", bound " << metres(s.boundM) << " m)";
    return out.str();
}

class EpsgCountrySweep : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sweep = new Sweep; }
    static void TearDownTestSuite() {
        delete sweep;
        sweep = nullptr;
    }
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(sweep->ready(why)) << why;
    }
    // A code's selection with a set planted in its place: where the code stands, PROJ's operation and
    // the samples there, for the tests that put a wrong set back on purpose.
    struct Planted {
        const Place* place = nullptr;
        CodeInProj* c = nullptr;
        std::vector<Sample> samples;
    };
    static void plant(int code, Selection& sel, int wrongRef, Planted& out) {
        ASSERT_TRUE(sweep->placeInCatalogue(sel));
        ASSERT_NE(std::find(sel.offered.begin(), sel.offered.end(), wrongRef), sel.offered.end());
        out.place = sweep->placeOf(sel.country, sel.entryName);
        ASSERT_NE(out.place, nullptr);
        out.c = &sweep->proj(code);
        ASSERT_TRUE(out.c->ok);
        out.samples = sweep->sample(*out.c, sweep->landOfCode(*out.place, *out.c), *out.place);
    }
    inline static Sweep* sweep = nullptr;
};

}  // namespace country_sweep
