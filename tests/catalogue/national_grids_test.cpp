// The national and regional grids the catalogue offers for Europe and North America must give what
// EPSG defines for them. The main national grid of an entry is the first system of its pair list
// that stands alone (a system divided into strips is a family whose EPSG code names one member
// only) and whose EPSG code is a projected system. tests/fixtures/zelkor/national_grids.csv holds,
// for each entry whose systems were taken from EPSG, that grid at the centre of its EPSG area of
// use as PROJ computes it from the EPSG system (tools/zelkor/make_national_grid_fixture.py).
// Both sides work on one datum, so the projection, its constants and its unit are what is compared.
#include <gtest/gtest.h>
#include <proj.h>

#include <charconv>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/zelkor_names.h"
#include "helpers/csv.h"
#include "platform/zelkor/zelkor.h"
#include "../support/system_codes.h"

namespace {

using vdm::catalogue::Catalogue;
using vdm::catalogue::ZelkorNames;

using vdm::test::kDecimalDegrees;
constexpr int kNoUnit = 1000;
constexpr double kToleranceM = 0.0001;

struct GridRow {
    std::string code;
    std::string continent;
    int system = 0;
    int reference = 0;
    int epsg = 0;
    double lon = 0, lat = 0, x = 0, y = 0;
};

template <class T>
T number(const std::string& text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << "not a number: " << text;
    return value;
}

std::string field(const std::string& line, std::size_t n) { return vdm::FASTTOKENCSVCOUNT(line, ",", "\"", n); }

std::vector<GridRow> readFixture() {
    std::ifstream in(std::string(VELDOMAR_FIXTURES_DIR) + "/zelkor/national_grids.csv");
    std::vector<GridRow> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        rows.push_back({field(line, 1), field(line, 2), number<int>(field(line, 3)), number<int>(field(line, 4)),
                        number<int>(field(line, 5)), number<double>(field(line, 6)), number<double>(field(line, 7)),
                        number<double>(field(line, 8)), number<double>(field(line, 9))});
    }
    return rows;
}

// One column of one of the library's tables, by row number; rows with the column empty are left out.
std::map<int, std::string> tableColumn(const std::string& table, const std::string& name) {
    std::ifstream in(std::string(VELDOMAR_DATA_DIR) + "/zelkor/" + table);
    std::string line;
    std::getline(in, line);
    std::size_t column = 1;
    while (!field(line, column).empty() && field(line, column) != name) {
        ++column;
    }
    EXPECT_EQ(field(line, column), name) << table;
    std::map<int, std::string> values;
    while (std::getline(in, line)) {
        if (std::string value = field(line, column); !value.empty()) {
            values[number<int>(field(line, 1))] = value;
        }
    }
    return values;
}

class NationalGrids : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(setdllinit());
        metresPerUnit_ = tableColumn("units.csv", "metres");
        systemEpsg_ = tableColumn("coordsystems.csv", "epsg");
    }

    static inline std::map<int, std::string> metresPerUnit_;
    static inline std::map<int, std::string> systemEpsg_;
};

// The rule that picks a row's grid, so that the fixture follows the catalogue: each row's pair is
// its entry's first pair of a stand-alone system with an EPSG projected code.
TEST_F(NationalGrids, EveryRowIsTheMainGridOfItsEntry) {
    ZelkorNames names;
    Catalogue catalogue(names);
    PJ_CONTEXT* ctx = proj_context_create();
    const auto isProjected = [&](int system) {
        bool hasStrips = true;
        if (!systemEpsg_.count(system) || !getcoordstrstatus(system, hasStrips) || hasStrips) {
            return false;
        }
        PJ* crs = proj_create_from_database(ctx, "EPSG", systemEpsg_.at(system).c_str(), PJ_CATEGORY_CRS, 0, nullptr);
        const bool projected = crs && proj_get_type(crs) == PJ_TYPE_PROJECTED_CRS;
        proj_destroy(crs);
        return projected;
    };
    for (const GridRow& row : readFixture()) {
        SCOPED_TRACE(row.continent + " " + row.code);
        EXPECT_EQ(systemEpsg_[row.system], std::to_string(row.epsg));
        catalogue.SETDATENKONT(row.continent);
        // An entry code may name several entries (a state and its counties); one of them must match.
        bool found = false;
        for (std::size_t k = 0; k < catalogue.ALANDCODES_.size() && !found; ++k) {
            if (catalogue.ALANDCODES_[k] != row.code) {
                continue;
            }
            for (const auto& pair : catalogue.ASYSTEMPAARE_[k]) {
                if (isProjected(pair.system)) {
                    found = pair.system == row.system && pair.reference == row.reference;
                    break;
                }
            }
        }
        EXPECT_TRUE(found) << "system " << row.system << " reference " << row.reference;
    }
    proj_context_destroy(ctx);
}

TEST_F(NationalGrids, EveryGridAgreesWithItsEpsgDefinitionToATenthOfAMillimetre) {
    const std::vector<GridRow> rows = readFixture();
    ASSERT_FALSE(rows.empty());
    for (const GridRow& row : rows) {
        SCOPED_TRACE(row.continent + " " + row.code + " system " + std::to_string(row.system) +
                     " EPSG:" + std::to_string(row.epsg));
        int unit = 1;
        bool unitFixed = false, noChoice = false;
        ASSERT_TRUE(getcoordstdunitpar(row.system, unit, unitFixed, noChoice));
        // The tolerance in the system's own unit.
        ASSERT_TRUE(metresPerUnit_.count(unit));
        const double tolerance = kToleranceM / number<double>(metresPerUnit_.at(unit));
        std::string text;
        double x = 0, y = 0;
        if (!coordtransex(row.lon, row.lat, "", kDecimalDegrees, row.reference, kNoUnit, kNoUnit, false, x, y, text,
                          row.system, row.reference, unit, 0, false)) {
            geterrorcode(text);
            ADD_FAILURE() << "refused: " << text;
            continue;
        }
        EXPECT_NEAR(x, row.x, tolerance) << "unit " << unit;
        EXPECT_NEAR(y, row.y, tolerance) << "unit " << unit;
    }
}

}  // namespace
