// A target zone fixed with its number in the easting's millions: a point whose easting would run
// out of the zone's million is refused in the run's protocol, and every value the run writes reads
// back, zone from the easting, as its own point.
#include <cmath>

#include "engine_fixture.h"
#include "helpers/numbers.h"

namespace vdm::filetrans {
namespace {

constexpr double kMetresPerDegree = 111320.0;

TEST_F(EngineTest, EveryEastingWrittenWithItsZoneReadsBackAsItsPoint) {
  // Along the parallel of 50 degrees north from 0 to 20 degrees east into UTM zone 32 (central
  // meridian 9 degrees): the zone's million holds about 2 to 16 degrees east.
  std::string source;
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i <= 80; ++i) {
    const double lon = 0.25 * i, lat = 50.0 + 0.001 * i;
    points.emplace_back(lon, lat);
    source += FORMNUM(lon, 12, 6) + ";" + FORMNUM(lat, 12, 6) + "\r\n";
  }
  writeAll(dir_ + "in.txt", source);
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  o.sourceSelection = {6, 4, 1000, 1000, false, false};
  o.targetSelection = {3, 4, 1, 32, false, true};
  o.errorsIntoTarget = true;
  RecordingHost host;
  const RunResult result = runFile(o, texts_, folders_, host);
  ASSERT_TRUE(result.started);
  const std::vector<std::string> lines = linesOf(readAll(dir_ + "out.txt"));
  ASSERT_EQ(lines.size(), points.size());
  long written = 0, refused = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const double lon = points[i].first, lat = points[i].second;
    const std::size_t semicolon = lines[i].find(';');
    if (lines[i].find("zone") != std::string::npos) {
      ++refused;
      EXPECT_NE(lines[i].find("strip 32 of coordinate system 3"), std::string::npos);
      EXPECT_TRUE(lon < 2.5 || lon > 15.5) << lon;
      continue;
    }
    ASSERT_NE(semicolon, std::string::npos);
    ++written;
    const double easting = std::stod(lines[i].substr(0, semicolon));
    const double northing = std::stod(lines[i].substr(semicolon + 1));
    EXPECT_EQ(std::floor(easting / 1e6), 32.0);
    // Read back as a source whose zone comes from the easting.
    double lon2 = 0, lat2 = 0;
    std::string text;
    ASSERT_TRUE(coordtransex(easting, northing, "", 3, 4, 1, 0, false, lon2, lat2, text, 6, 4, 1000, 1000, false));
    EXPECT_LT(std::hypot((lon2 - lon) * std::cos(lat * M_PI / 180), lat2 - lat) * kMetresPerDegree, 1e-3);
  }
  EXPECT_GT(written, 40);
  EXPECT_GT(refused, 10);
  EXPECT_EQ(result.points, written);
  EXPECT_EQ(result.errors, refused);
}

}  // namespace
}  // namespace vdm::filetrans
