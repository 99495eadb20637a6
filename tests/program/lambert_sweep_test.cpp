// The Lambert conformal conic user coordinate systems, defined through the main window as the user
// coordinate-system window hands them over, against PROJ's lcc with the same parameters over a
// sweep of parameter sets and of points around each origin.
#include <gtest/gtest.h>
#include <proj.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <string>

#include "mainwindow/koordtrans.h"
#include "platform/zelkor/zelkor.h"
#include "started_program.h"
#include "../support/proj_handle.h"
#include "../support/system_codes.h"
#include "../support/number_text.h"

namespace vdm::usersystems {
namespace {

using vdm::test::kDecimalDegrees;
constexpr int kWgs84 = 10;
// The number under which coordtransex addresses the first user system, which the test keeps in
// systems[0] and defines with BENUTZERKOORDSYS(1).
constexpr int kUserSystem1 = 1000;
constexpr int kOnePar = 3;
constexpr int kTwoPar = 4;

using Pj = vdm::test::Pj;

using vdm::test::number;

class LambertUserSystem : public program::test::StartedProgram {};

TEST_F(LambertUserSystem, EqualsProjLccOverParametersAndPoints) {
  struct Set {
    int type;
    double lon0, lat0, third, fourth, x0, y0;  // type 3: k_0 and unused; type 4: lat_1 and lat_2
  };
  std::vector<Set> sets;
  for (double lon0 : {-120.0, -3.0, 0.0, 10.5, 145.25}) {
    for (double lat0 : {-60.0, -33.5, 0.0, 46.5, 70.0}) {
      // With a single parallel on the equator the cone turns into a cylinder, so this form is
      // tried only away from it.
      if (lat0 != 0) {
        for (double k : {0.99987742, 1.0}) sets.push_back({kOnePar, lon0, lat0, k, 0, 600000, 2200000});
      }
      // The second pair is uneven and has the larger latitude first: lat0 46.5 gives 50.5 and 44.
      for (const auto& [lat1, lat2] : {std::pair{lat0 - 5, lat0 + 5}, std::pair{lat0 + 4, lat0 - 2.5}}) {
        // Parallels mirrored at the equator define no cone: lat0 0 drops -5 and 5 but keeps 4 and
        // -2.5.
        if (std::fabs(lat1 + lat2) < 1e-9 || std::fabs(lat1) > 85 || std::fabs(lat2) > 85) continue;
        sets.push_back({kTwoPar, lon0, lat0, lat1, lat2, 700000, 6600000});
      }
    }
  }
  sets.push_back({kTwoPar, 3, 46.5, 49, 44, 700000, 6600000});  // the French national grid
  int points = 0;
  for (const Set& s : sets) {
    const std::string label = "type " + std::to_string(s.type) + " lon_0 " + number(s.lon0) + " lat_0 " +
                              number(s.lat0) + " " + number(s.third) + " " + number(s.fourth);
    SCOPED_TRACE(label);
    mainwindow::DTAKOORDTRANS& w = main();
    mainwindow::UserCoordSystems systems = w.userCoordSystems();
    systems.systems[0].type = s.type;
    if (s.type == kOnePar) {
      // One parallel needs one value fewer, so the false origin sits at indices 3 and 4 here and
      // at 4 and 5 in the other branch.
      systems.systems[0].parameters = {s.lon0, s.lat0, s.third, s.x0, s.y0, 0, 0, 0};
    } else {
      systems.systems[0].parameters = {s.lon0, s.lat0, s.third, s.fourth, s.x0, s.y0, 0, 0};
    }
    w.setUserCoordSystems(systems);
    ASSERT_TRUE(w.BENUTZERKOORDSYS(1));
    std::string definition = "+proj=lcc +ellps=WGS84 +lon_0=" + number(s.lon0) + " +lat_0=" + number(s.lat0) +
                             " +x_0=" + number(s.x0) + " +y_0=" + number(s.y0);
    // PROJ takes the one-parallel form as lat_1 equal to lat_0 with the scale in k_0.
    definition += s.type == kOnePar ? " +lat_1=" + number(s.lat0) + " +k_0=" + number(s.third)
                                    : " +lat_1=" + number(s.third) + " +lat_2=" + number(s.fourth);
    Pj proj(proj_create(PJ_DEFAULT_CTX, definition.c_str()));
    ASSERT_NE(proj, nullptr) << definition;
    for (double dLat : {-9.0, -2.5, 0.0, 4.0, 9.0}) {
      // The widest longitudes are -134 and 159.25, so no point crosses the 180 degree meridian.
      for (double dLon : {-14.0, -3.5, 0.0, 6.0, 14.0}) {
        const double lat = s.lat0 + dLat;
        const double lon = s.lon0 + dLon;
        if (std::fabs(lat) > 84) continue;
        double x = 0, y = 0;
        std::string text;
        ASSERT_TRUE(coordtransex(lon, lat, {}, kDecimalDegrees, kWgs84, 1000, 1000, false, x, y, text, kUserSystem1,
                                 kWgs84, 1, 1, false))
            << lon << " " << lat;
        // A bare lcc definition takes radians, while coordtransex gets decimal degrees; both
        // return metres.
        const PJ_COORD out = proj_trans(proj.get(), PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
        // A tenth of a millimetre.
        EXPECT_NEAR(x, out.xy.x, 1e-4) << lon << " " << lat;
        EXPECT_NEAR(y, out.xy.y, 1e-4) << lon << " " << lat;
        // And back to the same longitude and latitude.
        double lon2 = 0, lat2 = 0;
        // The way back starts from the computed x and y, not from PROJ's; 1e-9 degrees is about
        // 0.1 mm on the ground.
        ASSERT_TRUE(coordtransex(x, y, {}, kUserSystem1, kWgs84, 1, 1, false, lon2, lat2, text, kDecimalDegrees, kWgs84,
                                 1000, 1000, false));
        EXPECT_NEAR(lon2, lon, 1e-9);
        EXPECT_NEAR(lat2, lat, 1e-9);
        ++points;
      }
    }
  }
  // The lists give 86 sets of 25 points, 2150 in total, so the bound notices a sweep that skips
  // much of its work.
  EXPECT_GT(points, 2000);
}

}  // namespace
}  // namespace vdm::usersystems
