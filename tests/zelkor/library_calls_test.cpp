// EPSG lookup, NTv2 reference calls, the active grid, user-defined systems and extra parameters
// of the geodetic library, against results of cs2cs and cct stored as fixtures.
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/zelkor/zelkor.h"
#include "test_support.h"
#include "platform/zelkor/zelkortables.h"
#include "../support/required.h"
#include "../support/scratch_folder.h"
#include "../support/file_bytes.h"

namespace {

using zelkor_test::lastError;
using zelkor_test::toDouble;

namespace fs = std::filesystem;

std::vector<double> numbers(const std::string& s) {
    std::vector<double> out;
    std::size_t pos = 0;
    while (pos <= s.size()) {
        std::size_t end = s.find(';', pos);
        if (end == std::string::npos) end = s.size();
        out.push_back(toDouble(s.substr(pos, end - pos)));
        pos = end + 1;
    }
    return out;
}

struct Case {
    std::string label, kind, args;
    double x, y, h, x2, y2, h2;
};

std::vector<Case> fixture(const std::string& kind) {
    std::ifstream in(std::string(VELDOMAR_FIXTURES_DIR) + "/zelkor/user_systems.csv");
    std::vector<Case> out;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        auto f = zelkor::splitCsvLine(line);
        if (f.size() == 9 && f[1] == kind)
            out.push_back({f[0], f[1], f[2], toDouble(f[3]), toDouble(f[4]), toDouble(f[5]), toDouble(f[6]),
                           toDouble(f[7]), toDouble(f[8])});
    }
    return out;
}

fs::path projGrid(const std::string& name) {
    PJ_CONTEXT* ctx = proj_context_create();
    fs::path folder = fs::path(proj_context_get_database_path(ctx)).parent_path();
    proj_context_destroy(ctx);
    return folder / name;
}

class LibraryCalls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(setdllinit()) << lastError();
        ASSERT_TRUE(setlanguage(2));
    }
    void TearDown() override {
        setntvbinautofile("");
        setntvbinautodir("");
        setusercoordsys1(0, 0, 0, 0, 0, 0, 0, 0, 0);
        setusercoordsys2(0, 0, 0, 0, 0, 0, 0, 0, 0);
        setuserrefsys(0, 0, 0, 0, 0, 0, 0, 0);
        setuserellsource(0, 0, 0);
        setuserelltarget(0, 0, 0);
        setcalcextra(0);
    }
    static bool geo3d(double x, double y, double h, int ref, double& x2, double& y2, double& h2) {
        std::string text;
        return coordtrans3dex(x, y, {}, h, 6, ref, 1000, 1000, false, x2, y2, text, h2, 6, ref, 1000, 1000, false);
    }
};

TEST_F(LibraryCalls, EpsgCodesGiveTheSelectionAndCatalogueEntry) {
    struct Expect {
        int code, system, ref, strip;
        bool withoutStrip, threeD;
        int unit;
        const char *continent, *country, *name;
    };
    const Expect cases[] = {
        {25832, 3, 4, 32, true, false, 1, "EU", "#M", "ETRS89 / UTM zone 32N"},
        {31467, 2, 671, 3, false, false, 1, "EU", "DE", "DHDN / 3-degree Gauss-Kruger zone 3"},
        {4978, 500, 10, 1000, false, true, 1, "", "#I", "WGS 84"},
        {3106, 3001, 3003, 1000, false, false, 1, "AS", "BD", "Gulshan 303 / TM 90 NE"},
        {5235, 3006, 3005, 1000, false, false, 1, "AS", "LK", "SLD99 / Sri Lanka Grid 1999"},
        // A North American code of one state or province names its entry, one of several states
        // or provinces the multinational entry of their nation; State Plane systems take the
        // reference the catalogue pairs them with.
        {26917, 3, 72, 17, true, false, 1, "NA", "CA-#M", "NAD83 / UTM zone 17N"},
        {26929, 159, 447, 1000, false, false, 1, "NA", "US-AL", "NAD83 / Alabama East"},
        {2953, 3280, 73, 1000, false, false, 1, "NA", "CA-NB", "NAD83(CSRS) / New Brunswick Stereographic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        int system = 0, ref = 0, strip = 0, unit = 0;
        bool withoutStrip = false, threeD = false;
        std::string continent, country, name;
        ASSERT_TRUE(getepsg2zelkor(c.code, system, ref, strip, withoutStrip, threeD, unit, continent, country))
            << lastError();
        EXPECT_EQ(system, c.system);
        EXPECT_EQ(ref, c.ref);
        EXPECT_EQ(strip, c.strip);
        EXPECT_EQ(withoutStrip, c.withoutStrip);
        EXPECT_EQ(threeD, c.threeD);
        EXPECT_EQ(unit, c.unit);
        EXPECT_EQ(continent, c.continent);
        EXPECT_EQ(country, c.country);
        ASSERT_TRUE(getepsgcrsname(c.code, name));
        EXPECT_EQ(name, c.name);
    }
    for (int unknown : {1, 70000, -5}) {
        SCOPED_TRACE(unknown);
        int system = 77, ref = 0, strip = 0, unit = 0;
        bool withoutStrip = false, threeD = false;
        std::string continent, country, name = "kept";
        EXPECT_FALSE(getepsg2zelkor(unknown, system, ref, strip, withoutStrip, threeD, unit, continent, country));
        EXPECT_NE(lastError().find("EPSG code"), std::string::npos) << lastError();
        EXPECT_EQ(system, 77);
        EXPECT_FALSE(getepsgcrsname(unknown, name));
        EXPECT_EQ(name, "kept");
    }
}

TEST_F(LibraryCalls, NtvReferenceCallsFollowTheTables) {
    struct Expect {
        int ref;
        bool isNtv;
        int partner, equivalent;  // 0: refused
    };
    const Expect cases[] = {
        {117, true, 4, 17},
        {270, true, 24, 6},
        {17, false, 0, 0},
        {208, true, 209, kNtvNoEquivalent},
        {209, true, 208, kNtvNoEquivalent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref);
        bool isNtv = !c.isNtv;
        ASSERT_TRUE(getntvrefstatus(c.ref, isNtv));
        EXPECT_EQ(isNtv, c.isNtv);
        int partner = 0, equivalent = 0;
        EXPECT_EQ(getntvrefbelong(c.ref, partner), c.partner != 0);
        EXPECT_EQ(partner, c.partner);
        EXPECT_EQ(getntvrefequiv(c.ref, equivalent), c.equivalent != 0);
        EXPECT_EQ(equivalent, c.equivalent);
    }
    bool isNtv = false;
    EXPECT_FALSE(getntvrefstatus(4999, isNtv));
}

TEST_F(LibraryCalls, GridsAreFoundInAFolderWithoutRegardToCaseAndCheckedWhole) {
    const fs::path beta = projGrid("BETA2007.gsb");
    ASSERT_TRUE(vdm::test::installedFile(beta, "proj-data"));
    const ::vdm::test::ScratchFolder scratch;
    const fs::path folder = scratch.path();
    fs::copy_file(beta, folder / "beta2007.GSB");
    std::string file;
    ASSERT_TRUE(getntvdirmatch(117, folder.string(), file)) << lastError();
    EXPECT_EQ(fs::path(file).filename(), "beta2007.GSB");

    // A cut-off copy of the grid is refused, and the active grid stays what it was.
    {
        const std::string bytes = vdm::test::readAll(beta.string());
        vdm::test::writeAll(folder / "beta2007.GSB", bytes.substr(0, 5000));
    }
    EXPECT_FALSE(getntvdirmatch(117, folder.string(), file));
    EXPECT_NE(lastError().find("cannot be used"), std::string::npos) << lastError();
    ASSERT_TRUE(setntvbinaryfile(beta.string())) << lastError();
    EXPECT_FALSE(setntvbinaryfile((folder / "beta2007.GSB").string()));
    EXPECT_FALSE(setntvbinaryfile((folder / "missing.gsb").string()));
    int equivalent = 0;
    ASSERT_TRUE(getntvrefequiv(208, equivalent));
    EXPECT_EQ(equivalent, 17);  // still the intact grid's DHDN
    ASSERT_TRUE(getntvrefequiv(209, equivalent));
    EXPECT_EQ(equivalent, 4);

    EXPECT_FALSE(getntvdirmatch(117, (folder / "nothing").string(), file));
    EXPECT_FALSE(getntvdirmatch(270, folder.string(), file));
    EXPECT_NE(lastError().find("ntf_r93.gsb"), std::string::npos) << lastError();
    EXPECT_FALSE(setntvbinautodir((folder / "nothing").string()));
}

TEST_F(LibraryCalls, ActiveGridTransformsFromDatumToDatumLikeCs2cs) {
    for (const auto& c : fixture("activegrid")) {
        SCOPED_TRACE(c.label);
        auto sep = c.args.find(';');
        const fs::path grid = projGrid(c.args.substr(0, sep));
        const auto installed = vdm::test::installedFile(grid, "proj-data");
        EXPECT_TRUE(installed);
        if (!installed) continue;
        auto n = numbers(c.args.substr(sep + 1));
        ASSERT_TRUE(setntvbinaryfile(grid.string())) << lastError();
        double x2 = 0, y2 = 0;
        std::string text;
        ASSERT_TRUE(coordtransex(c.x, c.y, {}, int(n[0]), 208, 1, int(n[1]), false, x2, y2, text, int(n[2]), 209, 1,
                                 int(n[3]), false))
            << lastError();
        EXPECT_NEAR(x2, c.x2, 1e-4);
        EXPECT_NEAR(y2, c.y2, 1e-4);
        // Backwards the grid is applied inversely.
        double x3 = 0, y3 = 0;
        ASSERT_TRUE(coordtransex(x2, y2, {}, int(n[2]), 209, 1, int(n[3]), false, x3, y3, text, int(n[0]), 208, 1,
                                 int(n[1]), false));
        EXPECT_NEAR(x3, c.x, 1e-4);
        EXPECT_NEAR(y3, c.y, 1e-4);
    }
    ASSERT_TRUE(setntvbinautofile(""));
    double x2 = 0, y2 = 0;
    std::string text;
    EXPECT_FALSE(coordtransex(9, 50, {}, 6, 208, 1000, 1000, false, x2, y2, text, 6, 209, 1000, 1000, false));
    EXPECT_NE(lastError().find("active NTv2"), std::string::npos) << lastError();
}

TEST_F(LibraryCalls, UserTransverseMercatorWithDefaultsIsUtmZoneOne) {
    ASSERT_TRUE(setusercoordsys1(2, -177, 6, 500000, 0, 0.9996, 0, 0, 0)) << lastError();
    ASSERT_TRUE(setusercoordsys2(2, -177, 6, 500000, 0, 0.9996, 0, 0, 0)) << lastError();
    bool strips = false;
    ASSERT_TRUE(getcoordstrstatus(1000, strips));
    EXPECT_TRUE(strips);
    for (const auto& c : fixture("usercoord")) {
        for (int system : {1000, 1100}) {
            SCOPED_TRACE(c.label + " " + std::to_string(system));
            double x2 = 0, y2 = 0;
            std::string text;
            ASSERT_TRUE(coordtransex(c.x, c.y, {}, 6, 10, 1000, 1000, false, x2, y2, text, system, 10, 1, 1, false))
                << lastError();
            EXPECT_NEAR(x2, c.x2, 1e-4);
            EXPECT_NEAR(y2, c.y2, 1e-4);
        }
    }
    // A new definition reaches the next transformation: false easting 400 km moves the point.
    double before = 0, after = 0, y = 0;
    std::string text;
    ASSERT_TRUE(coordtransex(-177.5, 10, {}, 6, 10, 1000, 1000, false, before, y, text, 1000, 10, 1, 1, false));
    ASSERT_TRUE(setusercoordsys1(2, -177, 6, 400000, 0, 0.9996, 0, 0, 0));
    ASSERT_TRUE(coordtransex(-177.5, 10, {}, 6, 10, 1000, 1000, false, after, y, text, 1000, 10, 1, 1, false));
    EXPECT_NEAR(before - after, 100000, 1e-6);
    // Reset with type 0: the system is no longer set.
    ASSERT_TRUE(setusercoordsys1(0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(coordtransex(-177.5, 10, {}, 6, 10, 1000, 1000, false, after, y, text, 1000, 10, 1, 1, false));
    EXPECT_NE(lastError().find("not set"), std::string::npos) << lastError();
}

TEST_F(LibraryCalls, UserCoordinateSystemsRefuseValuesOutOfRange) {
    ASSERT_TRUE(setusercoordsys1(2, -177, 6, 500000, 0, 0.9996, 0, 0, 0));
    struct Bad {
        const char* what;
        int type;
        double p[8];
        const char* textPart;
    };
    const Bad cases[] = {
        {"unknown type", 17, {0, 0, 0, 0, 0, 0, 0, 0}, "type 17"},
        {"scale factor 0", 2, {-177, 6, 500000, 0, 0, 0, 0, 0}, "Scale factor"},
        {"strip width 0", 2, {-177, 0, 500000, 0, 0.9996, 0, 0, 0}, "Strip width"},
        {"strip flag 2", 2, {-177, 6, 500000, 0, 0.9996, 0, 2, 0}, "Strip number"},
        {"latitude 95", 1, {9, 95, 1, 0, 0, 0, 0, 0}, "Latitude of origin"},
        {"not a number", 1, {NAN, 0, 1, 0, 0, 0, 0, 0}, "Central meridian"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(setusercoordsys1(c.type, c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7]));
        EXPECT_NE(lastError().find(c.textPart), std::string::npos) << lastError();
    }
    double x2 = 0, y2 = 0;
    std::string text;  // the accepted definition stays
    ASSERT_TRUE(coordtransex(-177.5, 10, {}, 6, 10, 1000, 1000, false, x2, y2, text, 1000, 10, 1, 1, false));
    EXPECT_NEAR(x2, fixture("usercoord").at(0).x2, 1e-4);

    std::string name, names;
    ASSERT_TRUE(getusercoordtyp(2, name));
    EXPECT_EQ(name, "Transverse Mercator in strips");
    ASSERT_TRUE(getusercoordpar(2, names));
    EXPECT_EQ(names.rfind("Central meridian of strip 1 [deg]\r\nStrip width [deg]\r\n", 0), 0u) << names;
    EXPECT_EQ(std::count(names.begin(), names.end(), '\n'), 8);  // seven names and the closing empty line
    EXPECT_EQ(names.substr(names.size() - 4), "\r\n\r\n");
    EXPECT_FALSE(getusercoordtyp(17, name));
}

TEST_F(LibraryCalls, UserDatumShiftsMatchCct) {
    ASSERT_TRUE(setuserellsource(1000, 6377397.155, 6356078.962818)) << lastError();
    ASSERT_TRUE(setuserelltarget(1000, 6378137.0, 6356752.314140356)) << lastError();
    for (const auto& c : fixture("userref")) {
        SCOPED_TRACE(c.label);
        auto p = numbers(c.args);
        ASSERT_TRUE(setuserrefsys(int(p[0]), p[1], p[2], p[3], p[4], p[5], p[6], p[7])) << lastError();
        double x2 = 0, y2 = 0, h2 = 0;
        ASSERT_TRUE(geo3d(c.x, c.y, c.h, 1000, x2, y2, h2)) << lastError();
        EXPECT_NEAR(x2, c.x2, 1e-9);
        EXPECT_NEAR(y2, c.y2, 1e-9);
        EXPECT_NEAR(h2, c.h2, 1e-4);
        // The other convention with the rotations' signs turned gives the same point.
        const int other = p[0] == 1 ? 2 : 1;
        ASSERT_TRUE(setuserrefsys(other, p[1], p[2], p[3], -p[4], -p[5], -p[6], p[7]));
        double x3 = 0, y3 = 0, h3 = 0;
        ASSERT_TRUE(geo3d(c.x, c.y, c.h, 1000, x3, y3, h3));
        EXPECT_NEAR(x3, c.x2, 1e-9);
        EXPECT_NEAR(y3, c.y2, 1e-9);
        if (p[0] == 2) {  // the rigorous rotation matrix differs from the linear one by far below a millimetre
            ASSERT_TRUE(setuserrefsys(3, p[1], p[2], p[3], p[4], p[5], p[6], p[7]));
            ASSERT_TRUE(geo3d(c.x, c.y, c.h, 1000, x3, y3, h3));
            EXPECT_NEAR(x3, c.x2, 1e-8);
            EXPECT_NEAR(y3, c.y2, 1e-8);
        }
    }
    ASSERT_TRUE(setuserellsource(1000, 6378388.0, 6356911.946128));
    for (const auto& c : fixture("molodensky")) {
        SCOPED_TRACE(c.label);
        auto p = numbers(c.args);
        ASSERT_TRUE(setuserrefsys(4, p[0], p[1], p[2], 0, 0, 0, 0)) << lastError();
        double x2 = 0, y2 = 0, h2 = 0;
        ASSERT_TRUE(geo3d(c.x, c.y, c.h, 1000, x2, y2, h2)) << lastError();
        EXPECT_NEAR(x2, c.x2, 1e-9);
        EXPECT_NEAR(y2, c.y2, 1e-9);
        EXPECT_NEAR(h2, c.h2, 1e-4);
    }
    // Only one side on the user shift is refused.
    double x2 = 0, y2 = 0;
    std::string text;
    EXPECT_FALSE(coordtransex(9, 50, {}, 6, 1000, 1000, 1000, false, x2, y2, text, 6, 10, 1000, 1000, false));
    EXPECT_NE(lastError().find("both sides"), std::string::npos) << lastError();
}

TEST_F(LibraryCalls, AnUnsetUserDatumShiftIsNamedByWhatTheUserSees) {
    setuserrefsys(0, 0, 0, 0, 0, 0, 0, 0);
    double x2 = 0, y2 = 0, h2 = 0;
    EXPECT_FALSE(geo3d(9, 50, 0, 1000, x2, y2, h2));
    // The window's name, not the library's number of the user reference system.
    EXPECT_NE(lastError().find("user-defined datum shift is not set"), std::string::npos) << lastError();
    EXPECT_NE(lastError().find("User reference system window"), std::string::npos) << lastError();
    EXPECT_EQ(lastError().find("1000"), std::string::npos) << lastError();
}

TEST_F(LibraryCalls, UserShiftsAndEllipsoidsRefuseValuesOutOfRange) {
    struct Bad {
        const char* what;
        int method;
        double p[7];
        const char* textPart;
    };
    const Bad shifts[] = {
        {"method 5", 5, {0, 0, 0, 0, 0, 0, 0}, "method 5"},
        {"shift of 20 km", 1, {20000, 0, 0, 0, 0, 0, 0}, "Shift X"},
        {"rotation of 200 seconds", 2, {0, 0, 0, 0, 200, 0, 0}, "Rotation Y"},
        {"scale of 2000 ppm", 3, {0, 0, 0, 0, 0, 0, 2000}, "Scale"},
        {"Molodensky with a rotation", 4, {1, 2, 3, 0, 0, 1, 0}, "Rotation Z"},
    };
    for (const auto& c : shifts) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(setuserrefsys(c.method, c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6]));
        EXPECT_NE(lastError().find(c.textPart), std::string::npos) << lastError();
        // The check of each value alone, which the datum window makes before a hand-over, agrees.
        bool refused = false;
        for (int i = 0; i < 7; ++i) refused = refused || !checkuserrefpar(c.method, i, c.p[i]);
        EXPECT_TRUE(refused);
    }
    // Values on the limits are taken, by the check and by setuserrefsys alike; a value that is no
    // number and a parameter beyond the seven are not.
    const double limits[7] = {10000, -10000, 10000, 100, -100, 100, -1000};
    for (int method = 1; method <= 3; ++method) {
        SCOPED_TRACE(method);
        for (int i = 0; i < 7; ++i) EXPECT_TRUE(checkuserrefpar(method, i, limits[i])) << i;
        EXPECT_TRUE(setuserrefsys(method, limits[0], limits[1], limits[2], limits[3], limits[4], limits[5], limits[6]));
    }
    EXPECT_FALSE(checkuserrefpar(1, 0, std::nan("")));
    EXPECT_FALSE(checkuserrefpar(1, 7, 0));
    EXPECT_FALSE(checkuserrefpar(0, 0, 0));
    struct BadEll {
        const char* what;
        int number;
        double a, b;
    };
    const BadEll ellipsoids[] = {
        {"semi-major axis too small", 1000, 5900000, 5900000},
        {"semi-minor above semi-major", 1000, 6378137, 6378200},
        {"inverse flattening above 2000", 1000, 6378137, 6376000},
        {"other number than 1000", 10, 6378137, 6356752},
    };
    ASSERT_TRUE(setuserelltarget(1000, 6377397.155, 6356078.962818));
    for (const auto& c : ellipsoids) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(setuserelltarget(c.number, c.a, c.b));
        EXPECT_NE(lastError().find("User ellipsoid"), std::string::npos) << lastError();
    }
    double a = 0, b = 0;
    ASSERT_TRUE(getelltarget(1000, a, b));
    EXPECT_EQ(a, 6377397.155);
    ASSERT_TRUE(getellsource(10, a, b));
    EXPECT_EQ(a, 6378137.0);
    EXPECT_NEAR(b, 6356752.314245, 1e-6);
    ASSERT_TRUE(setuserelltarget(0, 0, 0));
    ASSERT_TRUE(getelltarget(1000, a, b));
    EXPECT_EQ(a, 6378137.0);
    EXPECT_FALSE(getellsource(4711, a, b));
}

TEST_F(LibraryCalls, ExtraParametersFollowProjFactors) {
    double v[8] = {};
    EXPECT_FALSE(coordcalcextra(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));
    ASSERT_TRUE(setcalcextra(1));
    double x2 = 0, y2 = 0;
    std::string text;
    ASSERT_TRUE(coordtransex(12, 50, {}, 6, 4, 1000, 1000, false, x2, y2, text, 3, 4, 1, 32, false));
    ASSERT_TRUE(coordcalcextra(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7])) << lastError();
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* utm = proj_create(ctx, "+proj=utm +zone=32 +ellps=GRS80");
    ASSERT_NE(utm, nullptr);
    PJ_FACTORS f = proj_factors(utm, proj_coord(proj_torad(12), proj_torad(50), 0, 0));
    proj_destroy(utm);
    proj_context_destroy(ctx);
    const double expected[8] = {12, 50, kNoExtraValue, kNoExtraValue, 12, 50, 9, proj_todeg(f.meridian_convergence)};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(v[i], expected[i], 1e-9);
    }
    EXPECT_GT(v[7], 2.0);  // about 2.3 degrees three degrees east of the zone's meridian
    ASSERT_TRUE(setcalcextra(0));
    EXPECT_FALSE(coordcalcextra(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));
}

TEST_F(LibraryCalls, VincentyInverseUsesTheEllipsoidOfTheReference) {
    double d10 = 0, d1 = 0, fwd = 0, back = 0;
    ASSERT_TRUE(vincentyinverse(8, 50, 9, 51, d10, fwd, back, 10));
    ASSERT_TRUE(vincentyinverse(8, 50, 9, 51, d1, fwd, back, 1)) << lastError();  // Bessel 1841
    zelkor::GeodesicInverse bessel;
    ASSERT_TRUE(zelkor::solveGeodesicInverse(6377397.155, 1 / 299.1528128, 8, 50, 9, 51, bessel));
    EXPECT_NEAR(d1, bessel.distanceM, 1e-6);
    EXPECT_GT(std::fabs(d1 - d10), 1.0);
    EXPECT_FALSE(vincentyinverse(8, 50, 9, 51, d1, fwd, back, 1150));
    EXPECT_NE(lastError().find("1150"), std::string::npos) << lastError();
}

}  // namespace
