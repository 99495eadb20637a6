// Every EPSG code placed in one country's entry, at points inside that country: the datum shift the
// library applies to the code (WGS 84 to latitude and longitude on the code's datum) is held against
// PROJ's own choice of operation at each point, within the accuracy EPSG states for that operation
// and never tighter than 2 m. The points are a grid over the part of the code's area of use that the
// country's box covers (the boxes the EPSG table was placed from, epsg_areas.csv and epsg_places.csv);
// a country's box holds sea and parts of its neighbours, so a point counts as inside the country where
// the operation PROJ chooses there is one EPSG gives for that country: its area of use names it.
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "../../support/proj_handle.h"
#include "platform/zelkor/zelkor.h"
#include "platform/zelkor/zelkortables.h"
#include "sweepsample.h"
#include "test_support.h"

namespace {

using zelkor_test::lastError;
using zelkor_test::toDouble;
using Pj = vdm::test::Pj;

constexpr double kFloorM = 2.0;
constexpr double kMetresPerDegree = 111319.49;
constexpr int kGrid = 4;  // points per side of the grid over the area in the country
constexpr int kWgs84Ref = 10;
constexpr int kDecimalDegrees = 6;
constexpr int kGeocentric = 500;

// A latitude/longitude box; a box whose west lies east of its east crosses the antimeridian.
struct Box {
    double south = 0, north = 0, west = 0, east = 0;
};

struct Place {
    std::string code;
    std::string name;
    Box box;
    bool hasBox = false;
};

using Table = std::vector<std::map<std::string, std::string>>;

Table readTable(const std::string& name) {
    std::ifstream in(std::string(VELDOMAR_DATA_DIR) + "/zelkor/" + name);
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = zelkor::splitCsvLine(line);
    Table out;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = zelkor::splitCsvLine(line);
        if (f.size() != header.size()) continue;
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < f.size(); ++i) row[header[i]] = f[i];
        out.push_back(std::move(row));
    }
    return out;
}

Box boxOf(const std::map<std::string, std::string>& row) {
    return {toDouble(row.at("south")), toDouble(row.at("north")), toDouble(row.at("west")), toDouble(row.at("east"))};
}

// The nation whose name an area of use gives a part of it ("USA - Alaska" lies in the "USA").
std::string nationOf(const std::string& code) {
    const auto dash = code.find('-');
    if (dash == std::string::npos) return {};
    const std::string head = code.substr(0, dash);
    return head == "US" || head == "CA" || head == "AU" ? head + "-#M" : std::string();
}

// Whether an area's name names the place: the name stands in it as a word of its own.
bool names(const std::string& area, const std::string& place) {
    for (auto at = area.find(place); at != std::string::npos; at = area.find(place, at + 1)) {
        const auto end = at + place.size();
        const bool before = at == 0 || !std::isalnum(static_cast<unsigned char>(area[at - 1]));
        const bool after =
            end == area.size() || (!std::isalnum(static_cast<unsigned char>(area[end])) && area[end] != '-');
        if (before && after) return true;
    }
    return false;
}

// The grid of points over the area's part in the place's box.
std::vector<std::pair<double, double>> pointsIn(const Box& area, const Box& place) {
    std::vector<std::pair<double, double>> out;
    const double south = std::max(area.south, place.south), north = std::min(area.north, place.north);
    if (north < south) return out;
    const auto span = [](const Box& b) {
        return std::pair<double, double>{b.west, b.east < b.west ? b.east + 360 : b.east};
    };
    const auto [aw, ae] = span(area);
    const auto [pw, pe] = span(place);
    double west = 0, east = -1;
    for (const double shift : {0.0, -360.0, 360.0}) {
        west = std::max(aw, pw + shift);
        east = std::min(ae, pe + shift);
        if (west <= east) break;
    }
    if (east < west) return out;
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j < kGrid; ++j) {
            double lon = west + (i + 0.5) * (east - west) / kGrid;
            if (lon > 180) lon -= 360;
            if (lon <= -180) lon += 360;
            out.emplace_back(lon, south + (j + 0.5) * (north - south) / kGrid);
        }
    }
    return out;
}

struct Worst {
    double overM = 0;  // by how much the worst point exceeds its bound
    double diffM = 0;
    double boundM = 0;
    std::string operation;
    double lon = 0, lat = 0;
    int points = 0;
};

class EpsgCountrySweep : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(setdllinit()) << lastError();
        ASSERT_TRUE(setlanguage(2));
        setcoordarea(0);
        zelkor::Names error;
        ASSERT_TRUE(tables.load(std::string(VELDOMAR_DATA_DIR) + "/zelkor", error)) << error[1];
        ctx = proj_context_create();
        proj_log_level(ctx, PJ_LOG_NONE);
        wgs84.reset(proj_create(ctx, "EPSG:4326"));
        ASSERT_TRUE(wgs84);
    }
    void TearDown() override {
        operations.clear();
        wgs84.reset();
        proj_context_destroy(ctx);
    }

    // A geographic CRS of the code's datum as PROJ writes it: longitude first, its unit per degree and
    // its prime meridian.
    // PROJ's answer at a point: the point on the target datum and the operation that gave it.
    struct Answer {
        bool found = false;
        double lon = 0, lat = 0, accuracy = 0;
        std::string name, area;
    };

    struct Target {
        Pj op;
        std::map<std::pair<double, double>, Answer> answers;  // codes of one area share their points
        double degreesPerUnit = 1;
        double primeMeridian = 0;
        bool usable = false;
    };

    // PROJ's operations from WGS 84 to the code's geographic CRS, all candidates, each point choosing its
    // own; kept per geographic CRS.
    // PROJ's operations depend on the datum only: codes of one datum share them (kept per EPSG datum, the
    // unit and prime meridian of the first code's geographic CRS converted away).
    Target& targetFor(int code, int datum) {
        const std::string key = datum ? "datum " + std::to_string(datum) : "code " + std::to_string(code);
        auto found = operations.find(key);
        if (found != operations.end()) return found->second;
        Target& t = operations[key];
        Pj crs(proj_create(ctx, ("EPSG:" + std::to_string(code)).c_str()));
        Pj geographic(crs ? proj_crs_get_geodetic_crs(ctx, crs.get()) : nullptr);
        if (!geographic || proj_get_type(geographic.get()) == PJ_TYPE_GEOCENTRIC_CRS) return t;
        Pj cs(proj_crs_get_coordinate_system(ctx, geographic.get()));
        double toRadians = 0;
        if (!cs ||
            !proj_cs_get_axis_info(ctx, cs.get(), 0, nullptr, nullptr, nullptr, &toRadians, nullptr, nullptr,
                                   nullptr) ||
            toRadians <= 0)
            return t;
        t.degreesPerUnit = toRadians * 180 / M_PI;
        Pj pm(proj_get_prime_meridian(ctx, geographic.get()));
        double longitude = 0, pmToRadians = 0;
        if (pm && proj_prime_meridian_get_parameters(ctx, pm.get(), &longitude, &pmToRadians, nullptr))
            t.primeMeridian = longitude * pmToRadians * 180 / M_PI;
        Pj raw(proj_create_crs_to_crs_from_pj(ctx, wgs84.get(), geographic.get(), nullptr, nullptr));
        t.op.reset(raw ? proj_normalize_for_visualization(ctx, raw.get()) : nullptr);
        t.usable = static_cast<bool>(t.op);
        return t;
    }

    const Answer& answerAt(Target& t, double lon, double lat) {
        const auto [at, added] = t.answers.try_emplace({lon, lat});
        Answer& a = at->second;
        if (!added) return a;
        const PJ_COORD theirs = proj_trans(t.op.get(), PJ_FWD, proj_coord(lon, lat, 0, 0));
        if (!std::isfinite(theirs.lp.lam) || theirs.lp.lam == HUGE_VAL) return a;
        Pj used(proj_trans_get_last_used_operation(t.op.get()));
        const char* areaName = nullptr;
        if (!used || !proj_get_area_of_use(ctx, used.get(), nullptr, nullptr, nullptr, nullptr, &areaName) || !areaName)
            return a;
        a.found = true;
        a.lon = theirs.lp.lam * t.degreesPerUnit + t.primeMeridian;
        a.lat = theirs.lp.phi * t.degreesPerUnit;
        a.accuracy = proj_coordoperation_get_accuracy(ctx, used.get());
        a.name = proj_get_name(used.get()) ? proj_get_name(used.get()) : "";
        a.area = areaName;
        return a;
    }

    // The code's worst point against PROJ's operation there, among the points where that operation is
    // one for the country (its area of use names the country or, for a state or province, its nation).
    Worst check(int code, int ref, const std::vector<std::pair<double, double>>& points,
                const std::vector<std::string>& countryNames) {
        Worst w;
        const zelkor::RefSystem* r = tables.ref(ref);
        Target& t = targetFor(code, r ? r->epsgDatum : 0);
        if (!t.usable) return w;
        for (const auto& [lon, lat] : points) {
            const Answer& a = answerAt(t, lon, lat);
            if (!a.found || a.name.find("Ballpark") != std::string::npos) continue;
            if (std::none_of(countryNames.begin(), countryNames.end(),
                             [&](const std::string& n) { return names(a.area, n); }))
                continue;
            const std::string& name = a.name;
            const double bound = std::max(kFloorM, a.accuracy);
            const double theirLon = a.lon, theirLat = a.lat;
            double x = 0, y = 0;
            std::string text;
            if (!coordtransex(lon, lat, {}, kDecimalDegrees, kWgs84Ref, 1000, 1000, false, x, y, text, kDecimalDegrees,
                              ref, 1000, 1000, false)) {
                ADD_FAILURE() << "EPSG:" << code << " at " << lon << ", " << lat << ": " << lastError();
                continue;
            }
            double dx = x - theirLon;
            if (dx > 180) dx -= 360;
            if (dx < -180) dx += 360;
            const double diff =
                std::hypot(dx * kMetresPerDegree * std::cos(lat * M_PI / 180), (y - theirLat) * kMetresPerDegree);
            ++w.points;
            if (w.points == 1 || diff - bound > w.overM) {
                w = {diff - bound, diff, bound, name, lon, lat, w.points};
            }
        }
        return w;
    }

    zelkor::Tables tables;
    PJ_CONTEXT* ctx = nullptr;
    Pj wgs84;
    std::map<std::string, Target> operations;
};

TEST_F(EpsgCountrySweep, CodesOfOneCountryAgreeWithProjsOperationThereWithinItsAccuracy) {
    std::map<std::string, Box> areas;
    for (const auto& row : readTable("epsg_areas.csv"))
        if (!row.at("south").empty()) areas[row.at("area")] = boxOf(row);
    std::vector<Place> places;
    for (const auto& row : readTable("epsg_places.csv")) {
        Place p{row.at("code"), row.at("name"), {}, !row.at("south").empty()};
        if (p.hasBox) p.box = boxOf(row);
        places.push_back(p);
    }
    ASSERT_FALSE(areas.empty());
    ASSERT_FALSE(places.empty());

    // A code whose area in its country spans regional sets further apart than their accuracy is refused
    // with its reason; the table still names its closest selection, which must indeed miss the bound
    // somewhere, or the refusal takes a code from its users for nothing.
    struct Row {
        int ref = 0;
        std::string country, area;
        bool regional = false;
    };
    std::vector<int> all;
    std::map<int, Row> rows;
    for (const auto& row : readTable("epsg.csv")) {
        const std::string& country = row.at("country");
        const bool regional = row.at("refused") == "regional";
        if ((!row.at("refused").empty() && !regional) || country.empty() || country.find('#') != std::string::npos)
            continue;
        if (std::stoi(row.at("system")) == kGeocentric) continue;
        all.push_back(std::stoi(row.at("epsg")));
        rows[all.back()] = {std::stoi(row.at("ref")), country, row.at("area"), regional};
    }
    const std::vector<int> codes = vdm::test::sweepSample(all);
    int checked = 0, withoutPoints = 0, refused = 0;
    for (const int code : codes) {
        const Row& row = rows.at(code);
        int system = 0, ref = 0, strip = 0, unit = 0;
        bool withoutStrip = false, threeD = false;
        std::string continent, country;
        const bool mapped = getepsg2zelkor(code, system, ref, strip, withoutStrip, threeD, unit, continent, country);
        if (row.regional) {
            EXPECT_FALSE(mapped) << "EPSG:" << code << " spans regional sets but is mapped";
            EXPECT_NE(lastError().find("spans regions with datum shifts of their own"), std::string::npos)
                << "EPSG:" << code << ": " << lastError();
            ref = row.ref;
            country = row.country;
        } else if (!mapped) {
            ADD_FAILURE() << "EPSG:" << code << " refused: " << lastError();
            continue;
        }
        const auto place =
            std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.code == country; });
        if (place == places.end() || !place->hasBox || !areas.count(row.area)) {
            EXPECT_FALSE(row.regional) << "EPSG:" << code << " refused without a point to show why";
            ++withoutPoints;
            continue;
        }
        std::vector<std::string> countryNames{place->name};
        const std::string nation = nationOf(country);
        for (const Place& p : places)
            if (!nation.empty() && p.code == nation) countryNames.push_back(p.name);
        const Worst w = check(code, ref, pointsIn(areas.at(row.area), place->box), countryNames);
        if (w.points == 0) {
            EXPECT_FALSE(row.regional) << "EPSG:" << code << " refused without a point to show why";
            ++withoutPoints;
            continue;
        }
        ++checked;
        if (row.regional) {
            ++refused;
            EXPECT_GT(w.overM, 0) << "EPSG:" << code << " is refused for its regional sets, but reference " << ref
                                  << " lies within " << w.boundM << " m of PROJ's operation at every point";
            std::cout << "EPSG:" << code << " refused: its closest reference " << ref << " lies " << w.diffM
                      << " m from PROJ's " << w.operation << '\n';
            continue;
        }
        EXPECT_LE(w.diffM, w.boundM) << "EPSG:" << code << " in " << country << " with reference " << ref << " lies "
                                     << w.diffM << " m from PROJ's " << w.operation << " at " << w.lon << ", " << w.lat
                                     << " (bound " << w.boundM << " m)";
    }
    std::cout << codes.size() << " codes placed in one country, " << checked << " checked (" << refused
              << " of them refused for their regional sets), " << withoutPoints
              << " with no point where PROJ's operation is one for their country\n";
    EXPECT_GT(checked, 0);
}

}  // namespace
