// Every number the catalogue offers must mean something to the geodetic library: a name in both
// languages, and for each pair a round trip WGS 84 -> system -> WGS 84 at a point inside the
// system's area. Pairs the library refuses by design (systems without a projection, references
// whose grid file is not installed or whose parameters are unknown) must be refused with a text.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/zelkor_names.h"
#include "helpers/csv.h"
#include "platform/zelkor/zelkor.h"
#include "../support/system_codes.h"
#include "../support/metres_per_degree.h"

namespace {

using vdm::catalogue::Catalogue;
using vdm::catalogue::ZelkorNames;

using vdm::test::kDecimalDegrees;
constexpr int kWgs84 = 10;
using ::vdm::test::kMetresPerDegree;

// Rows of one of the library's tables, by number, as column name -> value.
using Table = std::map<int, std::map<std::string, std::string>>;

std::vector<std::string> splitCsv(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

Table readTable(const std::string& name) {
    std::ifstream in(std::string(VELDOMAR_DATA_DIR) + "/zelkor/" + name);
    Table table;
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header = splitCsv(line);
    while (std::getline(in, line)) {
        std::vector<std::string> fields = splitCsv(line);
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) {
            row[header[i]] = fields[i];
        }
        table[std::stoi(fields.at(0))] = row;
    }
    return table;
}

// Whether a file of that name (without regard to case) lies in one of PROJ's search folders.
bool gridInstalled(const std::string& grid) {
    if (grid.empty()) {
        return true;
    }
    std::stringstream folders(proj_info().searchpath);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string a = it->path().filename().string();
            if (a.size() == grid.size() && std::equal(a.begin(), a.end(), grid.begin(), [](char x, char y) {
                    return std::tolower(x) == std::tolower(y);
                })) {
                return true;
            }
        }
    }
    return false;
}

// Centre of the area of use of an EPSG object (a CRS or a datum), as lon/lat degrees.
std::optional<std::pair<double, double>> areaCentre(PJ_CONTEXT* ctx, const std::string& code, PJ_CATEGORY category) {
    if (code.empty() || code == "0") {
        return std::nullopt;
    }
    PJ* object = proj_create_from_database(ctx, "EPSG", code.c_str(), category, 0, nullptr);
    if (!object) {
        return std::nullopt;
    }
    double west = 0, south = 0, east = 0, north = 0;
    const char* areaName = nullptr;
    bool ok = proj_get_area_of_use(ctx, object, &west, &south, &east, &north, &areaName) && west > -1000;
    proj_destroy(object);
    if (!ok) {
        return std::nullopt;
    }
    if (east < west) {
        east += 360;
    }
    double lon = (west + east) / 2;
    if (lon > 180) {
        lon -= 360;
    }
    return std::make_pair(lon, (south + north) / 2);
}

class CatalogueGeodesy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(setdllinit());
        systems_ = new Table(readTable("coordsystems.csv"));
        references_ = new Table(readTable("refsystems.csv"));
    }
    static void TearDownTestSuite() {
        delete systems_;
        delete references_;
    }

    // Why the library may refuse this pair by design; empty when it must transform.
    static std::string expectedRefusal(int system, int reference) {
        const auto& s = systems_->at(system);
        const bool writtenAsText = s.at("notation_type") != "0";
        if (!writtenAsText && s.at("proj").empty()) {
            return "system without a projection";
        }
        const auto& r = references_->at(reference);
        const std::string& method = r.at("method");
        if (method == "grid" && !(gridInstalled(r.at("grid")) && gridInstalled(r.at("grid2")))) {
            return "grid file not installed";
        }
        if (method == "helmert" && r.at("tx_m").empty()) {
            return "no datum shift known";
        }
        if (method == "user" || method == "coupled") {
            return "user or coupled reference";
        }
        return {};
    }

    // How far a round trip through the reference may miss. EPSG reverses a Helmert set by changing
    // the signs of its parameters, which undoes the small-angle rotation only to second order: the
    // way back misses by up to the squared rotation times the distance from the earth's centre.
    static double allowanceM(int reference) {
        constexpr double kRadiansPerSecond = M_PI / 648000, kEarthRadiusM = 6.4e6;
        double squared = 0;
        for (int r = reference, hops = 0; r != 0 && references_->count(r) && hops < 2; ++hops) {
            const auto& row = references_->at(r);
            for (const char* key : {"rx_sec", "ry_sec", "rz_sec"}) {
                double angle = row.at(key).empty() ? 0 : std::stod(row.at(key)) * kRadiansPerSecond;
                squared += angle * angle;
            }
            r = row.at("ntv_partner").empty() ? 0 : std::stoi(row.at("ntv_partner"));
        }
        return 0.001 + squared * kEarthRadiusM;
    }

    // The largest cell a text system writes (GARS, 5 minutes): a round trip through a text lands
    // within half its diagonal.
    static constexpr double kLargestTextCellM = 9300;

    static Table* systems_;
    static Table* references_;
};
Table* CatalogueGeodesy::systems_ = nullptr;
Table* CatalogueGeodesy::references_ = nullptr;

TEST_F(CatalogueGeodesy, EveryNumberHasANameInBothLanguages) {
    ZelkorNames names;
    for (int language : {1, 2}) {
        Catalogue catalogue(names);
        catalogue.setSprache(language == 1 ? "ger" : "eng");
        for (int continent = 1; continent <= 10; ++continent) {
            catalogue.SETDATENKONT(continent);
            ASSERT_TRUE(setlanguage(language));
            for (std::size_t k = 0; k < catalogue.ASYSTEMPAARE_.size(); ++k) {
                for (const auto& pair : catalogue.ASYSTEMPAARE_[k]) {
                    std::string name;
                    EXPECT_TRUE(getcoordname(pair.system, name) && !name.empty())
                        << "continent " << continent << " entry " << k + 1 << " system " << pair.system;
                    EXPECT_TRUE(getrefname(pair.reference, name) && !name.empty())
                        << "continent " << continent << " entry " << k + 1 << " reference " << pair.reference;
                }
                for (int reference : catalogue.ABEZUGSSYSTEME_[k]) {
                    std::string name;
                    EXPECT_TRUE(getrefname(reference, name) && !name.empty())
                        << "continent " << continent << " entry " << k + 1 << " reference " << reference;
                }
            }
        }
    }
}

TEST_F(CatalogueGeodesy, EveryPairRoundTripsThroughWgs84WithinAMillimetre) {
    ZelkorNames names;
    Catalogue catalogue(names);
    catalogue.setSprache("eng");
    PJ_CONTEXT* ctx = proj_context_create();
    proj_context_set_enable_network(ctx, 0);
    std::set<std::pair<int, int>> seen;
    for (int continent = 1; continent <= 10; ++continent) {
        catalogue.SETDATENKONT(continent);
        for (const auto& pairs : catalogue.ASYSTEMPAARE_) {
            for (const auto& pair : pairs) {
                if (!seen.insert({pair.system, pair.reference}).second) {
                    continue;
                }
                SCOPED_TRACE("continent " + std::to_string(continent) + " system " + std::to_string(pair.system) +
                             " reference " + std::to_string(pair.reference));
                ASSERT_TRUE(systems_->count(pair.system));
                ASSERT_TRUE(references_->count(pair.reference));
                const std::string refusal = expectedRefusal(pair.system, pair.reference);
                int unit = 1;
                bool unitFixed = false, noChoice = false;
                ASSERT_TRUE(getcoordstdunitpar(pair.system, unit, unitFixed, noChoice));

                std::vector<std::pair<double, double>> candidates;
                // The datum's own area first, then the system's.
                for (auto centre :
                     {areaCentre(ctx, references_->at(pair.reference).at("epsg_datum"), PJ_CATEGORY_DATUM),
                      areaCentre(ctx, systems_->at(pair.system).at("epsg"), PJ_CATEGORY_CRS)}) {
                    if (centre) {
                        candidates.push_back(*centre);
                    }
                }
                candidates.emplace_back(10.0, 50.0);
                // The strip follows the longitude; a zoned system whose area none of the points lies in
                // is tried once more in its first strip, without the strip number in the easting, which
                // far from the strip would spill into another strip's millions.
                std::vector<int> strips = {0};
                const std::string& zones = systems_->at(pair.system).at("strips");
                if (!zones.empty()) {
                    strips.push_back(std::stoi(zones));
                }
                bool transformed = false;
                std::string lastError;
                for (int strip : strips) {
                    const bool withoutStrip = strip != 0;
                    for (auto [lon, lat] : candidates) {
                        // In three dimensions, so that the height the datum shift gives goes back with the
                        // point: a plane round trip drops it, which moves points by millimetres where
                        // the two ellipsoids lie far apart.
                        double x = 0, y = 0, h = 0, lon2 = 0, lat2 = 0, h2 = 0;
                        std::string text, none;
                        if (!coordtrans3dex(lon, lat, "", 0, kDecimalDegrees, kWgs84, 1000, 1000, false, x, y, text, h,
                                            pair.system, pair.reference, unit, strip, withoutStrip) ||
                            !coordtrans3dex(x, y, text, h, pair.system, pair.reference, unit, strip, withoutStrip, lon2,
                                            lat2, none, h2, kDecimalDegrees, kWgs84, 1000, 1000, false)) {
                            geterrorcode(lastError);
                            continue;
                        }
                        transformed = true;
                        double dx = (lon2 - lon) * kMetresPerDegree * std::cos(lat * M_PI / 180);
                        double dy = (lat2 - lat) * kMetresPerDegree;
                        if (systems_->at(pair.system).at("kind") == "tileindex") {
                            // A tile number names a tile: its centre is written as the same tile again.
                            double tx = 0, ty = 0, th = 0;
                            EXPECT_TRUE(coordtrans3dex(lon2, lat2, "", h2, kDecimalDegrees, kWgs84, 1000, 1000, false,
                                                       tx, ty, none, th, pair.system, pair.reference, unit, strip,
                                                       withoutStrip));
                            EXPECT_EQ(tx, x);
                            EXPECT_EQ(ty, y);
                            break;
                        }
                        if (text.empty()) {
                            EXPECT_LT(std::hypot(dx, dy, h2), allowanceM(pair.reference))
                                << "at " << lon << " " << lat << " strip " << strip;
                            break;
                        }
                        // A text names a cell: the point comes back within it and is written the same again.
                        EXPECT_LT(std::hypot(dx, dy), kLargestTextCellM / 1.4) << text;
                        std::string again;
                        EXPECT_TRUE(coordtrans3dex(lon2, lat2, "", h2, kDecimalDegrees, kWgs84, 1000, 1000, false, x, y,
                                                   again, h, pair.system, pair.reference, unit, strip, withoutStrip));
                        EXPECT_EQ(again, text);
                        break;
                    }
                    if (transformed) {
                        break;
                    }
                }
                if (refusal.empty()) {
                    EXPECT_TRUE(transformed) << "refused: " << lastError;
                } else if (!transformed) {
                    EXPECT_FALSE(lastError.empty()) << refusal;
                }
            }
        }
    }
    proj_context_destroy(ctx);
}

}  // namespace
