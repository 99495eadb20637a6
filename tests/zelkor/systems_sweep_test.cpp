// Whole groups of the catalogue's systems against PROJ: every zoned system there and back with the
// zone from the easting, the Web Mercator world, pixel and tile systems, the spherical US National
// Atlas grid, the Minnesota county systems and the most accurate datum change of reference 1200.
// And every coordinate system of the tables on its standard reference, both ways through WGS 84 at
// the centre of its area (WGS 84 -> system with the zone from the longitude -> WGS 84 with the zone
// from the easting, and the system's values -> WGS 84 -> system), each within a millimetre in 2D and
// in 3D; texts come back as the same text, tile indexes (whole tiles) are left to the Web Mercator
// test, and the systems the library refuses are named with the reason.
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/zelkor/zelkor.h"
#include "platform/zelkor/zelkornotation.h"
#include "platform/zelkor/zelkortables.h"
#include "test_support.h"
#include "../support/required.h"
#include "../support/proj_handle.h"
#include "../support/metres_per_degree.h"

namespace {

using zelkor_test::lastError;

using zelkor_test::kDegrees;
using zelkor_test::kWgs84;
constexpr int kStandardRef = 1150;
constexpr int kMostAccurateRef = 1200;
using zelkor_test::kNoStrip;
using zelkor_test::kNoUnit;
constexpr int kMetre = 1;
constexpr int kUsFoot = 4;
using ::vdm::test::kMetresPerDegree;
constexpr double kWebMercatorRadiusM = 6378137.0;
constexpr double kToleranceM = 1e-3;

using PjPtr = vdm::test::Pj;

// PROJ with longitude first, as cs2cs gives it after normalisation of the axes.
class Proj {
public:
    Proj() : ctx_(proj_context_create()) { proj_context_set_enable_network(ctx_, 0); }
    ~Proj() { proj_context_destroy(ctx_); }
    Proj(const Proj&) = delete;
    Proj& operator=(const Proj&) = delete;

    PjPtr between(const std::string& from, const std::string& to) {
        PjPtr raw(proj_create_crs_to_crs(ctx_, from.c_str(), to.c_str(), nullptr));
        if (!raw) return nullptr;
        return PjPtr(proj_normalize_for_visualization(ctx_, raw.get()));
    }
    PJ_CONTEXT* ctx() const { return ctx_; }

private:
    PJ_CONTEXT* ctx_;
};

PJ_COORD run(PJ* p, double x, double y) { return proj_trans(p, PJ_FWD, proj_coord(x, y, 0, 0)); }

// Ground distance in metres between two nearby longitude/latitude points; 180 and -180 are one meridian.
double groundMetres(double lon1, double lat1, double lon2, double lat2) {
    const double dx = std::remainder(lon1 - lon2, 360.0) * std::cos(lat1 * M_PI / 180) * kMetresPerDegree;
    const double dy = (lat1 - lat2) * kMetresPerDegree;
    return std::hypot(dx, dy);
}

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
        {{584, 585, 884}, "has no known transformation parameters"},
    };
}

// Where the centre of the area PROJ knows for a system's CRS or datum is not a point of the system.
const std::map<int, std::pair<double, double>> kSweepPoints = {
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
    if (cs.kind == zelkor::CoordKind::Notation)
        return zelkor::notationToDegrees(cs.number, v).value_or(NAN) * kMetresPerDegree;
    const zelkor::Unit* u = tables.unit(unit);
    return u && u->metres > 0 ? v * u->metres : v;
}

// PROJ's own round trip through the EPSG operation that links a datum to WGS 84, longitude and
// latitude in degrees: from WGS 84 to the datum and back (fromWgs84), or from the datum to WGS 84
// and back. In 2D each leg starts at height 0 on its datum, as a 2D coordinate has no height; in 3D
// the height is carried along. nullopt when the datum has no such operation.
std::optional<PJ_COORD> projRoundTrip(PJ_CONTEXT* ctx, int epsgOp, double lon, double lat, bool fromWgs84,
                                      bool threeD) {
    if (epsgOp == 0) return std::nullopt;
    PjPtr op(proj_create_from_database(ctx, "EPSG", std::to_string(epsgOp).c_str(), PJ_CATEGORY_COORDINATE_OPERATION, 0,
                                       nullptr));
    PjPtr lonLat(op ? proj_normalize_for_visualization(ctx, op.get()) : nullptr);
    const char* def = lonLat ? proj_as_proj_string(ctx, lonLat.get(), PJ_PROJ_5, nullptr) : nullptr;
    if (!def) return std::nullopt;
    std::string text = def;
    if (threeD) {
        // The 2D operation keeps the input height aside; in 3D it goes through the datum change.
        for (const std::string step : {" +step +proj=push +v_3", " +step +proj=pop +v_3"})
            for (std::size_t p = text.find(step); p != std::string::npos; p = text.find(step))
                text.erase(p, step.size());
    }
    PjPtr pj(proj_create(ctx, text.c_str()));
    if (!pj) return std::nullopt;
    const PJ_DIRECTION first = fromWgs84 ? PJ_INV : PJ_FWD, second = fromWgs84 ? PJ_FWD : PJ_INV;
    PJ_COORD c = proj_trans(pj.get(), first, proj_coord(lon, lat, 0, 0));
    if (!threeD) c.xyzt.z = 0;
    c = proj_trans(pj.get(), second, c);
    if (!std::isfinite(c.xyzt.x) || !std::isfinite(c.xyzt.y)) return std::nullopt;
    return c;
}

// References whose EPSG operation is a Molodensky-Badekas set, held as the same shift about the
// earth's centre: PROJ reverses the set about its pivot, so on the way back the two differ by the
// squared rotation times the earth's radius (LUREF: 2.3 mm) instead of PROJ's few micrometres.
const std::map<int, double> kPivotSetAllowanceM = {{3111, 3e-3}};

// Systems whose definition carries the link of their own datum to WGS 84 (the modified Křovák grids
// on S-JTSK/05, whose standard reference is WGS 84): their round trip drifts as that link's does.
const std::map<int, int> kOwnDatumOperation = {{885, 5227}, {886, 5227}};

class SystemsSweep : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(setdllinit()) << lastError();
        ASSERT_TRUE(setlanguage(2));
        setcoordarea(0);
        zelkor::Names error;
        ASSERT_TRUE(tables_.load(std::filesystem::path(VELDOMAR_DATA_DIR) / "zelkor", error)) << error[1];
    }
    bool toSystem(double lon, double lat, int system, int ref, int unit, int strip, double& x, double& y) {
        std::string text;
        return coordtransex(lon, lat, {}, kDegrees, kWgs84, kNoUnit, kNoStrip, false, x, y, text, system, ref, unit,
                            strip, false);
    }
    bool fromSystem(double x, double y, int system, int ref, int unit, int strip, double& lon, double& lat) {
        std::string text;
        return coordtransex(x, y, {}, system, ref, unit, strip, false, lon, lat, text, kDegrees, kWgs84, kNoUnit,
                            kNoStrip, false);
    }
    zelkor::Tables tables_;
    Proj proj_;
};

// Every zoned system: geographic -> system with the zone from the longitude -> geographic with the
// zone from the easting returns the point, whichever of the two values the easting is. The walk stays
// on the system's own datum: a datum shift with rotations does not close to the millimetre by itself.
TEST_F(SystemsSweep, EveryZonedSystemTakesItsZoneFromTheEasting) {
    const std::vector<int> withoutDefinition = {584, 585};  // Australian National Grid: no PROJ parameters
    // Latitudes of the few zoned systems without an EPSG code to take an area from.
    const struct {
        int system;
        double lat;
    } latitudes[] = {{591, -33.0}, {1007, 45.0}};
    int walked = 0;
    for (const zelkor::CoordSystem& cs : tables_.coords()) {
        if (!cs.hasStrips()) continue;
        SCOPED_TRACE(cs.number);
        if (std::find(withoutDefinition.begin(), withoutDefinition.end(), cs.number) != withoutDefinition.end()) {
            double x = 0, y = 0;
            EXPECT_FALSE(toSystem(133, -30, cs.number, kStandardRef, kMetre, 0, x, y));
            continue;
        }
        double lon = std::numeric_limits<double>::quiet_NaN(), lat = lon;
        for (const auto& l : latitudes) {
            if (l.system == cs.number) {
                lat = l.lat;
                lon = *zelkor::centralMeridian(cs.proj, (cs.stripFirst + cs.stripLast) / 2) + 0.4;
            }
        }
        if (cs.epsg != 0) {
            PjPtr crs(proj_create(proj_.ctx(), ("EPSG:" + std::to_string(cs.epsg)).c_str()));
            double w = 0, s = 0, e = 0, n = 0;
            ASSERT_TRUE(crs && proj_get_area_of_use(proj_.ctx(), crs.get(), &w, &s, &e, &n, nullptr));
            lat = (s + n) / 2;
            lon = w <= e ? (w + e) / 2 : std::remainder((w + e + 360) / 2, 360.0);
        }
        ASSERT_FALSE(std::isnan(lat)) << "no point for the walk";
        double x = 0, y = 0, lon2 = 0, lat2 = 0;
        std::string text;
        ASSERT_TRUE(coordtransex(lon, lat, {}, kDegrees, cs.stdRef, kNoUnit, kNoStrip, false, x, y, text, cs.number,
                                 cs.stdRef, kMetre, 0, false))
            << lastError();
        ASSERT_TRUE(coordtransex(x, y, {}, cs.number, cs.stdRef, kMetre, 0, false, lon2, lat2, text, kDegrees,
                                 cs.stdRef, kNoUnit, kNoStrip, false))
            << lastError();
        EXPECT_LT(groundMetres(lon, lat, lon2, lat2), 1e-3);
        // The easting carries the zone in its millions.
        std::string xCaption, yCaption, hCaption, xForm, yForm, hForm;
        ASSERT_TRUE(getcoordaxis3d(cs.number, xCaption, yCaption, hCaption));
        const bool northingFirst = yCaption == "Easting";
        const double zone = std::floor((northingFirst ? y : x) / 1e6);
        EXPECT_GE(zone, cs.stripFirst);
        EXPECT_LE(zone, cs.stripLast);
        // The templates name the axis of their caption: the easting's is the one with the zone digits.
        int xPlaces = 0, yPlaces = 0, hPlaces = 0, type = 0;
        ASSERT_TRUE(getcoordform3d(cs.number, 1000, 1000, xForm, xPlaces, yForm, yPlaces, hForm, hPlaces, type));
        EXPECT_EQ((northingFirst ? yForm : xForm).front(), 'E') << xForm << "|" << yForm;
        ++walked;
    }
    EXPECT_GT(walked, 0);
}

// An easting whose millions cannot be a zone is refused with a text before it becomes a number of
// a strip: infinities, NaN and values far beyond any int.
TEST_F(SystemsSweep, EastingsThatNameNoZoneAreRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        int system;
        double x, y;
        bool ok;
    } cases[] = {
        {"UTM zone 32 easting", 3, 32500000, 5800000, true},
        {"infinite easting", 3, inf, 5800000, false},
        {"NaN easting", 3, std::numeric_limits<double>::quiet_NaN(), 5800000, false},
        {"easting beyond every int", 3, 1e300, 5800000, false},
        {"negative easting beyond every int", 3, -1e300, 5800000, false},
        {"easting of strip 2^31", 3, 2147483648e6, 5800000, false},
        {"easting without zone", 3, 500000, 5800000, false},
        {"northing first: zone from the second value", 535, 5800000, 32500000, true},
        {"northing first: infinite easting", 535, 5800000, inf, false},
        {"northing first: easting beyond every int", 535, 5800000, 1e300, false},
        {"northing first: no zone in the easting", 535, 5594344.786, 535460.446, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double lon = 0, lat = 0;
        EXPECT_EQ(fromSystem(c.x, c.y, c.system, kStandardRef, kMetre, 0, lon, lat), c.ok) << lastError();
        if (c.ok) {
            EXPECT_NEAR(lon, 9.0, 1e-9);
        } else {
            EXPECT_FALSE(lastError().empty());
            EXPECT_EQ(lastError().find("-2147483648"), std::string::npos) << lastError();
        }
    }
}

// The world (0..256), pixel and tile systems of zoom 0..23 and the metric Web Mercator follow
// EPSG:3857; the US National Atlas grid follows EPSG:2163. Both carry WGS 84 latitudes unchanged onto
// their sphere, as PROJ does.
TEST_F(SystemsSweep, WebMercatorAndSphericalSystemsEqualProj) {
    PjPtr webMercator = proj_.between("EPSG:4326", "EPSG:3857");
    PjPtr nationalAtlas = proj_.between("EPSG:4326", "EPSG:2163");
    ASSERT_TRUE(webMercator && nationalAtlas);
    const struct {
        double lon, lat;
    } points[] = {{9.5, 50.5}, {-100, 40}, {151.2, -33.9}, {0.001, 0.001}, {-179.5, 84.9}, {179.5, -84.9}};
    struct System {
        int number;
        int zoom;   // -1 metric or not Web Mercator
        bool tile;  // whole tile numbers
        PJ* reference;
    };
    std::vector<System> systems = {
        {582, 0, false, webMercator.get()}, {952, -1, false, webMercator.get()}, {438, -1, false, nationalAtlas.get()}};
    for (int zoom = 0; zoom <= 23; ++zoom) {
        systems.push_back({904 + zoom, zoom, false, webMercator.get()});
        systems.push_back({928 + zoom, zoom, true, webMercator.get()});
    }
    for (const System& sys : systems) {
        SCOPED_TRACE(sys.number);
        for (const auto& p : points) {
            SCOPED_TRACE(std::to_string(p.lon) + " " + std::to_string(p.lat));
            if (sys.number == 438 && std::fabs(p.lat) > 80) continue;  // beyond the azimuthal grid's use
            const PJ_COORD m = run(sys.reference, p.lon, p.lat);
            double ex = m.xy.x, ey = m.xy.y, metresPerUnit = 1;
            if (sys.zoom >= 0) {
                // Pixels count from the north-west corner, 256 to a tile.
                const double pixels = 256.0 * std::pow(2.0, sys.zoom);
                metresPerUnit = 2 * M_PI * kWebMercatorRadiusM / pixels;
                ex = pixels / 2 + ex / metresPerUnit;
                ey = pixels / 2 - ey / metresPerUnit;
                if (sys.tile) {
                    ex = std::floor(ex / 256);
                    ey = std::floor(ey / 256);
                }
            }
            double x = 0, y = 0, lon = 0, lat = 0;
            ASSERT_TRUE(toSystem(p.lon, p.lat, sys.number, kStandardRef, kNoUnit, kNoStrip, x, y)) << lastError();
            if (sys.tile) {
                EXPECT_EQ(x, ex);
                EXPECT_EQ(y, ey);
                // As a source the tile is its centre, which lies in the same tile.
                ASSERT_TRUE(fromSystem(x, y, sys.number, kStandardRef, kNoUnit, kNoStrip, lon, lat)) << lastError();
                const PJ_COORD c = run(sys.reference, lon, lat);
                const double tileMetres = metresPerUnit * 256;
                EXPECT_NEAR(c.xy.x, (x + 0.5) * tileMetres - M_PI * kWebMercatorRadiusM, 1e-3);
                EXPECT_NEAR(c.xy.y, M_PI * kWebMercatorRadiusM - (y + 0.5) * tileMetres, 1e-3);
                continue;
            }
            EXPECT_LT(std::fabs(x - ex) * metresPerUnit, 1e-3);
            EXPECT_LT(std::fabs(y - ey) * metresPerUnit, 1e-3);
            ASSERT_TRUE(fromSystem(x, y, sys.number, kStandardRef, kNoUnit, kNoStrip, lon, lat)) << lastError();
            EXPECT_LT(groundMetres(p.lon, p.lat, lon, lat), 1e-3);
        }
    }
}

// Web Mercator ends at 85.0511 degrees north and south: latitudes beyond and values outside the square
// are refused, never wrapped round or written as a success.
TEST_F(SystemsSweep, WebMercatorRefusesWhatLiesOutsideItsSquare) {
    const struct {
        const char* what;
        bool toSystem;  // false: from the system's values x, y
        int system;
        double a, b;
        bool ok;
    } cases[] = {
        {"world: latitude 90", true, 582, 10, 90, false},
        {"world: latitude -85.06", true, 582, 10, -85.06, false},
        {"world: latitude 85.05", true, 582, 10, 85.05, true},
        {"world: x -1", false, 582, -1, 128, false},
        {"world: x 257", false, 582, 257, 128, false},
        {"world: y 256.5", false, 582, 128, 256.5, false},
        {"world: corner 256, 256", false, 582, 256, 256, true},
        {"metric: latitude 86", true, 952, 10, 86, false},
        {"metric: beyond the east edge", false, 952, 20037600, 0, false},
        {"pixels zoom 1: x 512", false, 905, 512, 10, true},
        {"pixels zoom 1: x 513", false, 905, 513, 10, false},
        {"tiles zoom 2: tile 3, 3", false, 930, 3, 3, true},
        {"tiles zoom 2: tile 4", false, 930, 4, 0, false},
        {"tiles zoom 2: tile -1", false, 930, -1, 0, false},
        {"tiles zoom 2: latitude 89", true, 930, 10, 89, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double u = 0, v = 0;
        const bool ok = c.toSystem ? toSystem(c.a, c.b, c.system, kStandardRef, kNoUnit, kNoStrip, u, v)
                                   : fromSystem(c.a, c.b, c.system, kStandardRef, kNoUnit, kNoStrip, u, v);
        EXPECT_EQ(ok, c.ok) << lastError();
        if (!c.ok) {
            EXPECT_NE(lastError().find("outside"), std::string::npos) << lastError();
        }
    }
    // The east border belongs to the last tile.
    double x = 0, y = 0;
    ASSERT_TRUE(toSystem(180, 0.001, 929, kStandardRef, kNoUnit, kNoStrip, x, y)) << lastError();
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
}

// Each county system equals PROJ on its ESRI codes in metres and in US survey feet, at the centre of
// the county's area.
TEST_F(SystemsSweep, MinnesotaCountySystemsEqualTheirEsriCodes) {
    const std::string prefix = "NAD_1983_HARN_Adj_MN_";
    PROJ_CRS_LIST_PARAMETERS* params = proj_get_crs_list_parameters_create();
    PJ_TYPE type = PJ_TYPE_PROJECTED_CRS;
    params->types = &type;
    params->typesCount = 1;
    int count = 0;
    PROJ_CRS_INFO** list = proj_get_crs_info_list_from_database(proj_.ctx(), "ESRI", params, &count);
    proj_get_crs_list_parameters_destroy(params);
    // County name in lower-case letters only -> code, for the metre and the foot variant.
    auto key = [](std::string s) {
        std::string k;
        for (char c : s)
            if (std::isalnum(static_cast<unsigned char>(c))) k += static_cast<char>(std::tolower(c));
        return k;
    };
    std::map<std::string, std::pair<std::string, std::string>> codes;
    for (int i = 0; i < count; ++i) {
        const std::string name = list[i]->name;
        if (name.rfind(prefix, 0) != 0) continue;
        for (const auto& [suffix, feet] :
             {std::pair{std::string("_Meters"), false}, std::pair{std::string("_Feet"), true}}) {
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                auto& slot = codes[key(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()))];
                (feet ? slot.second : slot.first) = list[i]->code;
            }
        }
    }
    proj_crs_info_list_destroy(list);
    int counties = 0;
    for (const zelkor::CoordSystem& cs : tables_.coords()) {
        const std::string name = cs.name[1];
        if (name.rfind("MnCCS ", 0) != 0) continue;
        SCOPED_TRACE(name);
        const auto it = codes.find(key(name.substr(6)));
        ASSERT_NE(it, codes.end()) << "no ESRI county system";
        for (const auto& [code, unit] : {std::pair{it->second.first, kMetre}, std::pair{it->second.second, kUsFoot}}) {
            SCOPED_TRACE("ESRI:" + code);
            ASSERT_FALSE(code.empty());
            PjPtr crs(proj_create(proj_.ctx(), ("ESRI:" + code).c_str()));
            double w = 0, s = 0, e = 0, n = 0;
            ASSERT_TRUE(crs && proj_get_area_of_use(proj_.ctx(), crs.get(), &w, &s, &e, &n, nullptr));
            const double lon = (w + e) / 2, lat = (s + n) / 2;
            PjPtr p = proj_.between("EPSG:4152", "ESRI:" + code);
            ASSERT_TRUE(p);
            const PJ_COORD m = run(p.get(), lon, lat);
            double x = 0, y = 0, lon2 = 0, lat2 = 0;
            std::string text;
            ASSERT_TRUE(coordtransex(lon, lat, {}, kDegrees, cs.stdRef, kNoUnit, kNoStrip, false, x, y, text, cs.number,
                                     cs.stdRef, unit, kNoStrip, false))
                << lastError();
            const double unitMetres = unit == kMetre ? 1.0 : 1200.0 / 3937.0;
            EXPECT_LT(std::fabs(x - m.xy.x) * unitMetres, 1e-3) << x << " " << m.xy.x;
            EXPECT_LT(std::fabs(y - m.xy.y) * unitMetres, 1e-3) << y << " " << m.xy.y;
            ASSERT_TRUE(coordtransex(x, y, {}, cs.number, cs.stdRef, unit, kNoStrip, false, lon2, lat2, text, kDegrees,
                                     cs.stdRef, kNoUnit, kNoStrip, false))
                << lastError();
            EXPECT_LT(groundMetres(lon, lat, lon2, lat2), 1e-3);
        }
        ++counties;
    }
    EXPECT_GT(counties, 0);
}

// Reference 1200 takes the most accurate transformation PROJ knows at the point (for DHDN -> ETRS89 in
// Germany the BETA2007 grid); 1150 keeps the Helmert links of the standard references.
TEST_F(SystemsSweep, MostAccurateReferenceTakesProjsBestOperation) {
    PJ_CONTEXT* ctx = proj_.ctx();
    const std::filesystem::path grids = std::filesystem::path(proj_context_get_database_path(ctx)).parent_path();
    ASSERT_TRUE(std::filesystem::exists(grids / "BETA2007.gsb") ||
                std::filesystem::exists(grids / "de_adv_BETA2007.tif"))
        << vdm::test::missingPackage("the BETA2007 grid", "proj-data");
    PjPtr best = proj_.between("EPSG:31467", "EPSG:25832");  // normalised: easting, northing
    ASSERT_TRUE(best);
    const struct { double easting, northing; } points[] = {{3500000, 5500000}, {3400000, 5900000}, {3600000, 5300000}};
    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.easting) + " " + std::to_string(p.northing));
        const PJ_COORD m = run(best.get(), p.easting, p.northing);
        double x = 0, y = 0, hx = 0, hy = 0;
        std::string text;
        ASSERT_TRUE(coordtransex(p.easting, p.northing, {}, 2, kMostAccurateRef, kMetre, 3, false, x, y, text, 3,
                                 kMostAccurateRef, kMetre, 32, true))
            << lastError();
        EXPECT_NEAR(x, m.xy.x, 1e-3);
        EXPECT_NEAR(y, m.xy.y, 1e-3);
        ASSERT_TRUE(coordtransex(p.easting, p.northing, {}, 2, kStandardRef, kMetre, 3, false, hx, hy, text, 3,
                                 kStandardRef, kMetre, 32, true))
            << lastError();
        EXPECT_GT(std::hypot(hx - x, hy - y), 0.05) << "1150 must keep the Helmert set";
    }
    // Outside every operation's area of the two datums 1200 falls back to the links of 1150.
    double x = 0, y = 0, hx = 0, hy = 0;
    std::string text;
    ASSERT_TRUE(coordtransex(3500000, 3000000, {}, 2, kMostAccurateRef, kMetre, 3, false, x, y, text, 3,
                             kMostAccurateRef, kMetre, 32, true))
        << lastError();
    ASSERT_TRUE(coordtransex(3500000, 3000000, {}, 2, kStandardRef, kMetre, 3, false, hx, hy, text, 3, kStandardRef,
                             kMetre, 32, true))
        << lastError();
    EXPECT_NEAR(x, hx, 1e-6);
    EXPECT_NEAR(y, hy, 1e-6);
    // Name and description say what it does.
    std::string name, description;
    ASSERT_TRUE(getrefname(kMostAccurateRef, name));
    EXPECT_NE(name.find("Most accurate"), std::string::npos) << name;
    ASSERT_TRUE(getrefsys(kMostAccurateRef, kMostAccurateRef, 2, 3, description, false));
    EXPECT_NE(description.find("most accurate transformation PROJ knows"), std::string::npos) << description;
}

TEST_F(SystemsSweep, EverySystemGoesThereAndBackWithinAMillimetre) {
    for (const zelkor::CoordSystem& cs : tables_.coords()) {
        if (cs.kind == zelkor::CoordKind::TileIndex || cs.kind == zelkor::CoordKind::User) continue;
        SCOPED_TRACE(cs.number);
        std::optional<std::pair<double, double>> centre;
        if (kSweepPoints.count(cs.number)) centre = kSweepPoints.at(cs.number);
        if (!centre) centre = areaCentre(proj_.ctx(), cs.epsg, PJ_CATEGORY_CRS);
        if (!centre) {
            const zelkor::RefSystem* ref = tables_.ref(cs.stdRef);
            if (ref) centre = areaCentre(proj_.ctx(), ref->epsgDatum, PJ_CATEGORY_DATUM);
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
                return threeD ? coordtrans3dex(fromLon, fromLat, "", fromH, kDegrees, kWgs84, kNoStrip, kNoStrip, false,
                                               toX, toY, toText, toH, cs.number, cs.stdRef, unit, strip, false)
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
            if (!threeD && cs.kind == zelkor::CoordKind::Geocentric) {
                // X and Y without Z name no point: neither written nor read in 2D.
                EXPECT_FALSE(there(lon, lat, 0, x, y, text, h));
                EXPECT_NE(lastError().find("in 2D its Z would be lost"), std::string::npos) << lastError();
                EXPECT_FALSE(back(x, y, text, h, lon2, lat2, h2));
                EXPECT_NE(lastError().find("without Z"), std::string::npos) << lastError();
                continue;
            }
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
            // A Helmert set's way back undoes it only to second order: the point drifts as it does
            // in PROJ's own round trip through the datum's operation, and ends where PROJ's ends.
            const zelkor::RefSystem* ref = tables_.ref(cs.stdRef);
            const int op = kOwnDatumOperation.count(cs.number) != 0 ? kOwnDatumOperation.at(cs.number)
                           : ref                                    ? ref->epsgOp
                                                                    : 0;
            const PJ_COORD start = proj_coord(lon, lat, 0, 0);
            const PJ_COORD expected = projRoundTrip(proj_.ctx(), op, lon, lat, true, threeD).value_or(start);
            const double tolerance =
                kPivotSetAllowanceM.count(cs.stdRef) != 0 ? kPivotSetAllowanceM.at(cs.stdRef) : kToleranceM;
            EXPECT_LT(std::hypot(groundMetres(expected.lp.lam, expected.lp.phi, lon2, lat2),
                                 threeD ? h2 - expected.xyzt.z : 0.0),
                      tolerance)
                << "WGS 84 " << lon << " " << lat << " -> " << x << " " << y << " -> " << lon2 << " " << lat2
                << ", PROJ " << expected.lp.lam << " " << expected.lp.phi;
            // The other way: the system's values through WGS 84 and back, which drift on the ground as
            // PROJ's round trip from the datum does.
            if (cs.kind == zelkor::CoordKind::Tile || cs.kind == zelkor::CoordKind::Geocentric) continue;
            double x3 = 0, y3 = 0, h3 = 0, datumLon = 0, datumLat = 0;
            std::string datumText;
            ASSERT_TRUE(coordtransex(x, y, text, cs.number, cs.stdRef, unit, strip, false, datumLon, datumLat,
                                     datumText, kDegrees, cs.stdRef, kNoUnit, kNoStrip, false))
                << lastError();
            const PJ_COORD datumStart = proj_coord(datumLon, datumLat, 0, 0);
            const PJ_COORD datumEnd =
                projRoundTrip(proj_.ctx(), op, datumLon, datumLat, false, threeD).value_or(datumStart);
            const double drift = std::hypot(groundMetres(datumLon, datumLat, datumEnd.lp.lam, datumEnd.lp.phi),
                                            threeD ? datumEnd.xyzt.z : 0.0);
            ASSERT_TRUE(back(x, y, text, 0, lon2, lat2, h2)) << lastError();
            ASSERT_TRUE(there(lon2, lat2, h2, x3, y3, text, h3)) << lastError();
            const double miss =
                std::hypot(std::hypot(valueMetres(tables_, cs, unit, x3) - valueMetres(tables_, cs, unit, x),
                                      valueMetres(tables_, cs, unit, y3) - valueMetres(tables_, cs, unit, y)),
                           threeD ? h3 : 0.0);
            EXPECT_NEAR(miss, drift, tolerance) << x << " " << y << " -> " << x3 << " " << y3 << " h " << h3;
        }
    }
}

// Points a system's formulas or zone numbering cannot hold are refused instead of coming out as
// numbers that lead nowhere: NZ Map Grid far from New Zealand, and a zone from the longitude of a
// point beyond every zone of the system, whose easting would name another zone.
TEST_F(SystemsSweep, PointsBeyondASystemsDomainAreRefused) {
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
        {591, 0.0, 0.0, false,
         "outside the area of coordinate system 591 (NSW Integrated Survey Grid (ISG) zones), strip 1"},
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

// Every catalogue system at the poles, the antimeridian and 90 degrees east, with the area test on
// and off: where a projection has no value the point is refused with the system's number and name;
// a value it gives is finite and, read back as a source, leads to the point within 5 mm.
TEST_F(SystemsSweep, PointsOutsideAProjectionsDomainAreRefused) {
    const struct { double lon, lat; } points[] = {{0, 90}, {0, -90}, {180, 0}, {90, 0}};
    int refused = 0, returned = 0;
    for (const int area : {0, 1}) {
        for (const zelkor::CoordSystem& cs : tables_.coords()) {
            // Texts and tiles name cells, not points; a geocentric Z needs 3D; user systems are not
            // defined here.
            if (cs.kind == zelkor::CoordKind::Text || cs.kind == zelkor::CoordKind::TileIndex ||
                cs.kind == zelkor::CoordKind::Geocentric || cs.kind == zelkor::CoordKind::User || cs.proj.empty()) {
                continue;
            }
            SCOPED_TRACE(cs.number);
            int unit = 0;
            bool fixed = false, noChoice = false;
            ASSERT_TRUE(getcoordstdunitpar(cs.number, unit, fixed, noChoice));
            // One strip both ways: the nearest admissible strip can lie so far off that its easting
            // names another strip.
            const int strip = cs.hasStrips() ? cs.stripFirst : kNoStrip;
            for (const auto& p : points) {
                SCOPED_TRACE(std::to_string(p.lon) + " " + std::to_string(p.lat) + " area test " +
                             std::to_string(area));
                double x = 0, y = 0;
                std::string text;
                setcoordarea(area);
                if (!coordtransex(p.lon, p.lat, {}, kDegrees, cs.stdRef, kNoUnit, kNoStrip, false, x, y, text,
                                  cs.number, cs.stdRef, unit, strip, false)) {
                    ++refused;
                    const std::string why = lastError();
                    if (why.find("domain") != std::string::npos) {
                        EXPECT_NE(why.find(std::to_string(cs.number) + " (" + cs.name[1] + ")"), std::string::npos)
                            << why;
                    }
                    continue;
                }
                ++returned;
                ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
                // Read back as the user would enter it, without the area test, which has no
                // longitude to go by at a pole.
                setcoordarea(0);
                double lon = 0, lat = 0;
                ASSERT_TRUE(coordtransex(x, y, {}, cs.number, cs.stdRef, unit, strip, false, lon, lat, text, kDegrees,
                                         cs.stdRef, kNoUnit, kNoStrip, false))
                    << x << " " << y << ": " << lastError();
                EXPECT_LT(groundMetres(p.lon, p.lat, lon, lat), 5e-3) << x << " " << y;
            }
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(returned, 0);
    setcoordarea(0);
}

// The cases that were once returned as a success: World Mercator at a pole, a polar stereographic
// system at the opposite pole, transverse Mercators 75 and 80 degrees off their meridians, the Swiss
// oblique Mercator at the south pole.
TEST_F(SystemsSweep, KnownPointsOutsideTheDomainNameTheirSystem) {
    const struct {
        int system;
        double lon, lat;
    } cases[] = {{661, 0, 90}, {661, 0, -90}, {504, 0, -90}, {14, 90, 0}, {16, 90, 0}, {7, 0, -90}};
    for (const int area : {0, 1}) {
        setcoordarea(area);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.system) + " area test " + std::to_string(area));
            const zelkor::CoordSystem* cs = tables_.coord(c.system);
            ASSERT_NE(cs, nullptr);
            double x = 0, y = 0;
            std::string text;
            EXPECT_FALSE(coordtransex(c.lon, c.lat, {}, kDegrees, cs->stdRef, kNoUnit, kNoStrip, false, x, y, text,
                                      c.system, cs->stdRef, kMetre, cs->hasStrips() ? 0 : kNoStrip, false))
                << x << " " << y;
            if (area == 0) {
                EXPECT_NE(lastError().find(std::to_string(c.system) + " (" + cs->name[1] + ")"), std::string::npos)
                    << lastError();
            }
        }
    }
    setcoordarea(0);
}

}  // namespace
