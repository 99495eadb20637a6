// The Krovak systems of Czechia and Slovakia: the projection on the Bessel ellipsoid of its own datum
// whatever reference is chosen, and the modified Krovak of S-JTSK/05 with its correction polynomial.
#include <gtest/gtest.h>

#include <proj.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/zelkor/zelkor.h"
#include "test_support.h"
#include "../support/proj_handle.h"

namespace {

using zelkor_test::lastError;

constexpr int kGeographic = 6, kKrovak = 35, kKrovakEastNorth = 95, kModified = 885, kModifiedEastNorth = 886;
using zelkor_test::kNoStrip;
using zelkor_test::kNoUnit;
using zelkor_test::kWgs84;
constexpr int kEtrs89 = 4, kSjtsk = 25;

class Krovak : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(setdllinit()) << lastError();
        ASSERT_TRUE(setlanguage(2));
        setcoordarea(0);
    }
};

// One point in 3D, so that the height the point starts at is the one given.
bool transform3d(double x, double y, double h, int system, int ref, double& x2, double& y2, double& h2,
                 int targetSystem, int targetRef) {
    std::string text;
    const int unit = system == kGeographic ? kNoUnit : 1, targetUnit = targetSystem == kGeographic ? kNoUnit : 1;
    return coordtrans3dex(x, y, {}, h, system, ref, unit, kNoStrip, false, x2, y2, text, h2, targetSystem, targetRef,
                          targetUnit, kNoStrip, false);
}

bool transform2d(double x, double y, int system, int ref, double& x2, double& y2, int targetSystem, int targetRef) {
    std::string text;
    const int unit = system == kGeographic ? kNoUnit : 1, targetUnit = targetSystem == kGeographic ? kNoUnit : 1;
    return coordtransex(x, y, {}, system, ref, unit, kNoStrip, false, x2, y2, text, targetSystem, targetRef, targetUnit,
                        kNoStrip, false);
}

// Krovak on a reference of another ellipsoid is the Bessel Krovak of S-JTSK with S-JTSK's datum change
// beside it. Expected values: cct on "+proj=pipeline +step +proj=axisswap +order=-2,-1 +step +inv
// +proj=krovak +lat_0=49.5 +lon_0=24.8333333333333 +alpha=30.2881397527778 +k=0.9999 +x_0=0 +y_0=0
// +ellps=bessel +step +proj=cart +ellps=bessel +step +proj=helmert +x=570.8 +y=85.7 +z=462.8 +rx=4.998
// +ry=1.587 +rz=5.261 +s=3.56 +convention=position_vector +step +inv +proj=cart +ellps=WGS84" (EPSG:1623).
TEST_F(Krovak, OnAnotherReferenceTakesTheBesselProjectionAndTheDatumChange) {
    const struct {
        const char* where;
        double southing, westing, lon, lat, h;
    } points[] = {
        {"Prague", 1043427.36, 743195.69, 14.41669997880, 50.08330000041, 45.22794204671},
        {"Brno", 1160765.14, 598163.06, 16.60799999750, 49.19500003459, 44.61632130481},
        {"Ostrava", 1101681.86, 469932.99, 18.29199994166, 49.83499998209, 42.17105956655},
        {"Bratislava", 1280323.03, 573685.37, 17.10769999797, 48.14859996586, 45.18758168537},
        {"Kosice", 1240037.14, 262578.69, 21.26110006223, 48.71639997235, 39.59203908127},
    };
    const struct {
        const char* what;
        int system, ref;
    } sides[] = {
        {"south-west on WGS 84", kKrovak, kWgs84},
        {"east-north on ETRS89", kKrovakEastNorth, kEtrs89},
    };
    for (const auto& side : sides) {
        for (const auto& p : points) {
            SCOPED_TRACE(std::string(side.what) + ", " + p.where);
            const bool eastNorth = side.system == kKrovakEastNorth;
            const double x = eastNorth ? -p.westing : p.southing, y = eastNorth ? -p.southing : p.westing;
            double lon = 0, lat = 0, h = 0;
            ASSERT_TRUE(transform3d(x, y, 0, side.system, side.ref, lon, lat, h, kGeographic, side.ref)) << lastError();
            EXPECT_NEAR(lon, p.lon, 1e-9);
            EXPECT_NEAR(lat, p.lat, 1e-9);
            EXPECT_NEAR(h, p.h, 1e-3);
            // And back in 2D: the point the domain check once refused everywhere.
            double x2 = 0, y2 = 0;
            ASSERT_TRUE(transform2d(lon, lat, kGeographic, side.ref, x2, y2, side.system, side.ref)) << lastError();
            EXPECT_NEAR(x2, x, 0.01);
            EXPECT_NEAR(y2, y, 0.01);
        }
    }
}

// The worked example of the modified Krovak: S-JTSK/05 50 12 32.442 N, 16 50 59.179 E is southing
// 6050538.71 m, westing 5568990.91 m. On a Bessel reference the system projects that reference's
// latitudes and longitudes, so the example runs as published.
TEST_F(Krovak, ModifiedKrovakGivesThePublishedExampleBothWays) {
    const double lat = 50 + 12 / 60.0 + 32.442 / 3600, lon = 16 + 50 / 60.0 + 59.179 / 3600;
    const double southing = 6050538.71, westing = 5568990.91;
    const struct {
        const char* what;
        int system;
        double x, y;
    } cases[] = {
        {"south-west", kModified, southing, westing},
        {"east-north", kModifiedEastNorth, -westing, -southing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double x = 0, y = 0;
        ASSERT_TRUE(transform2d(lon, lat, kGeographic, kSjtsk, x, y, c.system, kSjtsk)) << lastError();
        EXPECT_NEAR(x, c.x, 0.005);
        EXPECT_NEAR(y, c.y, 0.005);
        double lon2 = 0, lat2 = 0;
        ASSERT_TRUE(transform2d(c.x, c.y, c.system, kSjtsk, lon2, lat2, kGeographic, kSjtsk)) << lastError();
        // The example's seconds have three places: 0.0005" is 1.5 cm.
        EXPECT_NEAR(lon2, lon, 0.0005 / 3600);
        EXPECT_NEAR(lat2, lat, 0.0005 / 3600);
    }
}

// The correction as the published formula writes it, in metres of southing (dX) and westing (dY) at
// Krovak southing xp and westing yp.
void publishedCorrection(double xp, double yp, double& dX, double& dY) {
    const double c1 = 2.946529277E-02, c2 = 2.515965696E-02, c3 = 1.193845912E-07, c4 = -4.668270147E-07,
                 c5 = 9.233980362E-12, c6 = 1.523735715E-12, c7 = 1.696780024E-18, c8 = 4.408314235E-18,
                 c9 = -8.331083518E-24, c10 = -3.689471323E-24;
    const double xr = xp - 1089000.0, yr = yp - 654000.0;
    const double x2 = xr * xr, y2 = yr * yr;
    dX = c1 + c3 * xr - c4 * yr - 2 * c6 * xr * yr + c5 * (x2 - y2) + c7 * xr * (x2 - 3 * y2) -
         c8 * yr * (3 * x2 - y2) + 4 * c9 * xr * yr * (x2 - y2) + c10 * (x2 * x2 + y2 * y2 - 6 * x2 * y2);
    dY = c2 + c3 * yr + c4 * xr + 2 * c5 * xr * yr + c6 * (x2 - y2) + c8 * xr * (x2 - 3 * y2) +
         c7 * yr * (3 * x2 - y2) - 4 * c10 * xr * yr * (x2 - y2) + c9 * (x2 * x2 + y2 * y2 - 6 * x2 * y2);
}

using vdm::test::PjDeleter;

// Modified Krovak on WGS 84: the published reverse (the polynomial taken at the modified coordinates,
// then the Krovak of S-JTSK/05) and the S-JTSK/05 datum change (EPSG:5227) of PROJ, side by side with the
// library; and every point comes back where it started, the polynomial undone to far below a millimetre.
TEST_F(Krovak, ModifiedKrovakOnWgs84AgreesWithThePublishedReverse) {
    std::unique_ptr<PJ, PjDeleter> reference(
        proj_create(PJ_DEFAULT_CTX,
                    "+proj=pipeline +step +inv +proj=krovak +axis=swu +lat_0=49.5 +lon_0=24.8333333333333 "
                    "+alpha=30.2881397222222 +k=0.9999 +x_0=0 +y_0=0 +ellps=bessel +step +proj=cart +ellps=bessel "
                    "+step +proj=helmert +x=572.213 +y=85.334 +z=461.94 +rx=-4.9732 +ry=-1.529 +rz=-5.2484 +s=3.5378 "
                    "+convention=coordinate_frame +step +inv +proj=cart +ellps=WGS84 "
                    "+step +proj=unitconvert +xy_in=rad +xy_out=deg"));
    ASSERT_TRUE(reference);
    const struct {
        const char* where;
        double southing, westing;
    } points[] = {
        {"Prague", 6043427.3, 5743195.7},
        {"Cheb, far west", 6010000.0, 5900000.0},
        {"Ostrava, far east", 6101681.9, 5469932.9},
        {"Znojmo, south", 6210000.0, 5620000.0},
        {"the evaluation point", 6089000.0, 5654000.0},
    };
    for (const int system : {kModified, kModifiedEastNorth}) {
        for (const auto& p : points) {
            SCOPED_TRACE(std::string(p.where) + (system == kModified ? ", south-west" : ", east-north"));
            double dX = 0, dY = 0;
            publishedCorrection(p.southing - 5e6, p.westing - 5e6, dX, dY);
            const PJ_COORD krovak = proj_coord(p.southing - 5e6 + dX, p.westing - 5e6 + dY, 0, 0);
            const PJ_COORD expected = proj_trans(reference.get(), PJ_FWD, krovak);
            const bool eastNorth = system == kModifiedEastNorth;
            const double x = eastNorth ? -p.westing : p.southing, y = eastNorth ? -p.southing : p.westing;
            double lon = 0, lat = 0, h = 0;
            ASSERT_TRUE(transform3d(x, y, 0, system, kWgs84, lon, lat, h, kGeographic, kWgs84)) << lastError();
            EXPECT_NEAR(lon, expected.lpz.lam, 1e-9);
            EXPECT_NEAR(lat, expected.lpz.phi, 1e-9);
            EXPECT_NEAR(h, expected.lpz.z, 1e-3);
            // On S-JTSK the same coordinates go to Bessel latitudes and longitudes and back.
            double lon2 = 0, lat2 = 0, x2 = 0, y2 = 0;
            ASSERT_TRUE(transform2d(x, y, system, kSjtsk, lon2, lat2, kGeographic, kSjtsk)) << lastError();
            ASSERT_TRUE(transform2d(lon2, lat2, kGeographic, kSjtsk, x2, y2, system, kSjtsk)) << lastError();
            EXPECT_NEAR(x2, x, 1e-4);
            EXPECT_NEAR(y2, y, 1e-4);
        }
    }
}

// The domain check judges the projection on the Bessel datum it computes on: far from Czechia, at 0 N 0 E,
// Krovak on WGS 84 is the Krovak of S-JTSK beside S-JTSK's datum change, as on S-JTSK itself, and its
// value is PROJ's on the explicit pipeline. The datum change's way back is no exact inverse, so the value
// read back is not held to the projection's 5 mm.
TEST_F(Krovak, FarFromItsCountryTheProjectionIsJudgedOnItsOwnDatum) {
    std::unique_ptr<PJ, PjDeleter> reference(
        proj_create(PJ_DEFAULT_CTX,
                    "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart +ellps=WGS84 "
                    "+step +inv +proj=helmert +x=570.8 +y=85.7 +z=462.8 +rx=4.998 +ry=1.587 +rz=5.261 +s=3.56 "
                    "+convention=position_vector +step +inv +proj=cart +ellps=bessel +step +proj=krovak +lat_0=49.5 "
                    "+lon_0=24.8333333333333 +alpha=30.2881397527778 +k=0.9999 +x_0=0 +y_0=0 +ellps=bessel"));
    ASSERT_TRUE(reference);
    const PJ_COORD expected = proj_trans(reference.get(), PJ_FWD, proj_coord(0, 0, 0, 0));
    ASSERT_TRUE(std::isfinite(expected.xy.x) && std::isfinite(expected.xy.y));
    for (const int ref : {kWgs84, kSjtsk}) {
        SCOPED_TRACE(ref);
        double x = 0, y = 0;
        ASSERT_TRUE(transform2d(0, 0, kGeographic, kWgs84, x, y, kKrovakEastNorth, ref)) << lastError();
        EXPECT_NEAR(x, expected.xy.x, 1e-4);
        EXPECT_NEAR(y, expected.xy.y, 1e-4);
        double lon = 1, lat = 1;
        ASSERT_TRUE(transform2d(x, y, kKrovakEastNorth, ref, lon, lat, kGeographic, kWgs84)) << lastError();
        EXPECT_NEAR(lon, 0, 1e-6);
        EXPECT_NEAR(lat, 0, 1e-6);
    }
}

}  // namespace
