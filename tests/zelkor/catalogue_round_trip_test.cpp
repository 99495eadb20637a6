// Every coordinate system of the library's tables on its standard reference, both ways through
// WGS 84 at the centre of its area: WGS 84 -> system (the zone from the longitude) -> WGS 84 (the
// zone from the easting) returns the point, and the system's values -> WGS 84 -> system return the
// values, each within a millimetre. Texts come back as the same text; tile indexes name whole
// tiles and are left to the Web Mercator tests. The few systems the library refuses are named with
// the reason.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/zelkor/zelkor.h"
#include "platform/zelkor/zelkornotation.h"
#include "platform/zelkor/zelkortables.h"
#include "test_support.h"

namespace {

using zelkor_test::lastError;

constexpr int kDegrees = 6;
constexpr int kWgs84 = 10;
constexpr int kNoStrip = 1000;
constexpr double kMetresPerDegree = 111320.0;
constexpr double kToleranceM = 1e-3;

// Centre of the area of use of an EPSG object, longitude and latitude in degrees.
std::optional<std::pair<double, double>> areaCentre(PJ_CONTEXT* ctx, int code, PJ_CATEGORY category) {
    if (code == 0) return std::nullopt;
    PJ* object = proj_create_from_database(ctx, "EPSG", std::to_string(code).c_str(), category, 0, nullptr);
    if (!object) return std::nullopt;
    double west = 0, south = 0, east = 0, north = 0;
    const bool ok = proj_get_area_of_use(ctx, object, &west, &south, &east, &north, nullptr) && west > -1000;
    proj_destroy(object);
    if (!ok) return std::nullopt;
    if (east < west) east += 360;
    double lon = (west + east) / 2;
    if (lon > 180) lon -= 360;
    return std::make_pair(lon, (south + north) / 2);
}

double groundMetres(double lon1, double lat1, double lon2, double lat2) {
    const double dx = std::remainder(lon1 - lon2, 360.0) * std::cos(lat1 * M_PI / 180) * kMetresPerDegree;
    return std::hypot(dx, (lat1 - lat2) * kMetresPerDegree);
}

class CatalogueRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(setdllinit()) << lastError();
        ASSERT_TRUE(setlanguage(2));
        setcoordarea(0);
        zelkor::Names error;
        ASSERT_TRUE(tables_.load(std::filesystem::path(VELDOMAR_DATA_DIR) / "zelkor", error)) << error[1];
        ctx_ = proj_context_create();
        proj_context_set_enable_network(ctx_, 0);
    }
    void TearDown() override { proj_context_destroy(ctx_); }

    zelkor::Tables tables_;
    PJ_CONTEXT* ctx_ = nullptr;
};

// Systems the library refuses by design, with the words of the refusal.
struct Refused {
    std::vector<int> systems;
    const char* reason;
};

std::vector<Refused> refusedByDesign() {
    std::vector<int> soldner = {39, 40, 41, 43, 976};  // Prussian cadastral systems without origins
    for (int n = 113; n <= 149; ++n) soldner.push_back(n);
    return {
        {soldner, "has no computable definition"},
        {{885, 886}, "has no computable definition"},       // modified Krovak: polynomial PROJ lacks
        {{584, 585, 884}, "has no known transformation parameters"},
        {{963}, "does not compute"},                         // H3
    };
}

// Where the centre of the area PROJ knows for a system's CRS or datum is not a point of the system.
const std::map<int, std::pair<double, double>> kPoints = {
    {517, {173.0, -41.0}},  // NZ Map Grid on NZGD2000 (datum: the world)
    {591, {147.0, -33.0}},  // NSW Integrated Survey Grid (datum: the world)
    {884, {63.4, -19.7}},   // Rodrigues local grid (datum without an area)
};

bool refusedAsDesigned(int system, const std::string& error) {
    for (const Refused& r : refusedByDesign())
        for (int n : r.systems)
            if (n == system) return error.find(r.reason) != std::string::npos;
    // A grid file that PROJ's data folder lacks here.
    return error.find("The grid file") != std::string::npos && error.find("was not found") != std::string::npos;
}

// The same value in metres on the ground: projected and geocentric values by their unit, geographic
// notations by their degrees.
double valueMetres(const zelkor::Tables& tables, const zelkor::CoordSystem& cs, int unit, double v) {
    if (cs.kind == zelkor::CoordKind::Notation) return zelkor::notationToDegrees(cs.number, v).value_or(NAN) * kMetresPerDegree;
    const zelkor::Unit* u = tables.unit(unit);
    return u && u->metres > 0 ? v * u->metres : v;
}

TEST_F(CatalogueRoundTrip, EverySystemGoesThereAndBackWithinAMillimetre) {
    for (const zelkor::CoordSystem& cs : tables_.coords()) {
        if (cs.kind == zelkor::CoordKind::TileIndex || cs.kind == zelkor::CoordKind::User) continue;
        SCOPED_TRACE(cs.number);
        std::optional<std::pair<double, double>> centre;
        if (kPoints.count(cs.number)) centre = kPoints.at(cs.number);
        if (!centre) centre = areaCentre(ctx_, cs.epsg, PJ_CATEGORY_CRS);
        if (!centre) {
            const zelkor::RefSystem* ref = tables_.ref(cs.stdRef);
            if (ref) centre = areaCentre(ctx_, ref->epsgDatum, PJ_CATEGORY_DATUM);
        }
        ASSERT_TRUE(centre) << "no point for the sweep";
        const auto [lon, lat] = *centre;
        int unit = 1;
        bool fixed = false, noChoice = false;
        ASSERT_TRUE(getcoordstdunitpar(cs.number, unit, fixed, noChoice));
        const int strip = cs.hasStrips() ? 0 : kNoStrip;
        for (const bool threeD : {false, true}) {
            SCOPED_TRACE(threeD ? "3D" : "2D");
            double x = 0, y = 0, h = 0, lon2 = 0, lat2 = 0, h2 = 0;
            std::string text, none;
            // WGS 84 -> system and back; in 2D the heights stay 0.
            auto there = [&](double fromLon, double fromLat, double fromH, double& toX, double& toY,
                             std::string& toText, double& toH) {
                return threeD ? coordtrans3dex(fromLon, fromLat, "", fromH, kDegrees, kWgs84, kNoStrip, kNoStrip,
                                               false, toX, toY, toText, toH, cs.number, cs.stdRef, unit, strip, false)
                              : coordtransex(fromLon, fromLat, "", kDegrees, kWgs84, kNoStrip, kNoStrip, false, toX,
                                             toY, toText, cs.number, cs.stdRef, unit, strip, false);
            };
            auto back = [&](double fromX, double fromY, const std::string& fromText, double fromH, double& toLon,
                            double& toLat, double& toH) {
                return threeD ? coordtrans3dex(fromX, fromY, fromText, fromH, cs.number, cs.stdRef, unit, strip, false,
                                               toLon, toLat, none, toH, kDegrees, kWgs84, kNoStrip, kNoStrip, false)
                              : coordtransex(fromX, fromY, fromText, cs.number, cs.stdRef, unit, strip, false, toLon,
                                             toLat, none, kDegrees, kWgs84, kNoStrip, kNoStrip, false);
            };
            if (!there(lon, lat, 0, x, y, text, h)) {
                EXPECT_TRUE(refusedAsDesigned(cs.number, lastError())) << lastError();
                break;
            }
            ASSERT_TRUE(back(x, y, text, h, lon2, lat2, h2)) << lastError();
            if (!text.empty()) {
                // A text names a cell: its centre is written as the same text again.
                double x3 = 0, y3 = 0, h3 = 0;
                std::string again;
                ASSERT_TRUE(there(lon2, lat2, h2, x3, y3, again, h3)) << lastError();
                EXPECT_EQ(again, text);
                break;
            }
            EXPECT_LT(std::hypot(groundMetres(lon, lat, lon2, lat2), threeD ? h2 : 0.0), kToleranceM)
                << "WGS 84 " << lon << " " << lat << " -> " << x << " " << y << " -> " << lon2 << " " << lat2;
            // The other way: the system's values through WGS 84 and back.
            if (cs.kind == zelkor::CoordKind::Tile || cs.kind == zelkor::CoordKind::Geocentric) continue;
            double x3 = 0, y3 = 0, h3 = 0;
            ASSERT_TRUE(back(x, y, text, 0, lon2, lat2, h2)) << lastError();
            ASSERT_TRUE(there(lon2, lat2, h2, x3, y3, text, h3)) << lastError();
            EXPECT_LT(std::abs(h3), kToleranceM);
            EXPECT_LT(std::hypot(valueMetres(tables_, cs, unit, x3) - valueMetres(tables_, cs, unit, x),
                                 valueMetres(tables_, cs, unit, y3) - valueMetres(tables_, cs, unit, y)),
                      kToleranceM)
                << x << " " << y << " -> " << x3 << " " << y3;
        }
    }
}

// Points a system's formulas or zone numbering cannot hold are refused instead of coming out as
// numbers that lead nowhere: NZ Map Grid far from New Zealand, and a zone from the longitude of a
// point beyond every zone of the system, whose easting would name another zone.
TEST_F(CatalogueRoundTrip, PointsBeyondASystemsDomainAreRefused) {
    const struct {
        int system;
        double lon, lat;
        bool ok;
        const char* refusal;
    } cases[] = {
        {517, 173.0, -41.0, true, ""},
        {517, 166.5, -47.5, true, ""},
        {517, 0.0, 0.0, false, "outside the region coordinate system 517 is defined for"},
        {517, 150.0, -41.0, false, "outside the region coordinate system 517 is defined for"},
        {591, 147.0, -33.0, true, ""},
        {591, 0.0, 0.0, false, "outside the area of coordinate system 591, strip 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.system) + " at " + std::to_string(c.lon) + " " + std::to_string(c.lat));
        const zelkor::CoordSystem* cs = tables_.coord(c.system);
        ASSERT_TRUE(cs);
        double x = 0, y = 0, lon = 0, lat = 0;
        std::string text;
        const int strip = cs->hasStrips() ? 0 : kNoStrip;
        EXPECT_EQ(coordtransex(c.lon, c.lat, "", kDegrees, kWgs84, kNoStrip, kNoStrip, false, x, y, text, c.system,
                               cs->stdRef, 1, strip, false),
                  c.ok)
            << lastError();
        if (!c.ok) {
            EXPECT_NE(lastError().find(c.refusal), std::string::npos) << lastError();
            continue;
        }
        ASSERT_TRUE(coordtransex(x, y, "", c.system, cs->stdRef, 1, strip, false, lon, lat, text, kDegrees, kWgs84,
                                 kNoStrip, kNoStrip, false))
            << lastError();
        EXPECT_LT(groundMetres(c.lon, c.lat, lon, lat), kToleranceM);
    }
    // Values far outside New Zealand's grid are refused on the way back as well.
    double lon = 0, lat = 0;
    std::string text;
    EXPECT_FALSE(coordtransex(1e7, 1e7, "", 517, kWgs84, 1, kNoStrip, false, lon, lat, text, kDegrees, kWgs84, kNoStrip,
                              kNoStrip, false));
}

}  // namespace
