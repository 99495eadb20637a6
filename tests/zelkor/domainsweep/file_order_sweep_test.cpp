// Every catalogue system walked as a file would walk it: WGS 84 points along the equator, the
// parallel and the meridian through the centre of the system's area, 0.03 degrees apart, go into
// the system through the block call and the one-point call for what the block leaves, in file
// order. A second file then walks where projections fail in patches: meridians through the last
// two degrees before each pole, and bands across every edge the first walk found, where the
// system's fate changes from one point to the next. The same points are then asked one by one,
// each as the first point of its 0.1 degree cell since the library last forgot what it learned,
// which is how a point asked alone fares. A point has one fate: accepted or refused the same both
// ways, and every accepted value leads back to its point (on the system's own reference) within
// 5 mm.
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/zelkor/zelkor.h"
#include "platform/zelkor/zelkornotation.h"
#include "platform/zelkor/zelkortables.h"
#include "sweepsample.h"
#include "test_support.h"
#include "../../support/metres_per_degree.h"

namespace {

using zelkor_test::lastError;

constexpr int kDegrees = 6;
constexpr int kWgs84 = 10;
constexpr int kNoStrip = 1000;
constexpr int kNoUnit = 1000;
constexpr double kStepDeg = 0.03;
constexpr double kReturnM = 5e-3;
using ::vdm::test::kMetresPerDegree;
constexpr double kCellDeg = 0.1;
constexpr int kShards = 16;
// The polar bands: meridians kPolarMeridianDeg apart from kPolarBandDeg before each pole to it,
// at the walk's step; their points lie off the 0.1 degree lines, so that each point's cell is plain.
constexpr double kPolarBandDeg = 2.0;
constexpr double kPolarMeridianDeg = 8.0;
constexpr double kOffLineDeg = 0.005;
// Across an edge: kEdgeBandDeg either side of it along the line, kEdgeStepDeg apart, on the line
// and on a track beside it; at most kMaxEdges edges of a system.
constexpr double kEdgeBandDeg = 0.2;
constexpr double kEdgeStepDeg = 0.01;
constexpr double kEdgeTrackDeg = 0.035;
constexpr std::size_t kMaxEdges = 200;

struct Point {
    double lon, lat;
};

double groundMetres(const Point& p, double lon, double lat) {
    const double dx = std::remainder(p.lon - lon, 360.0) * std::cos(p.lat * M_PI / 180) * kMetresPerDegree;
    return std::hypot(dx, (p.lat - lat) * kMetresPerDegree);
}

std::optional<Point> areaCentre(PJ_CONTEXT* ctx, int code) {
    if (code == 0) return std::nullopt;
    PJ* crs = proj_create_from_database(ctx, "EPSG", std::to_string(code).c_str(), PJ_CATEGORY_CRS, 0, nullptr);
    if (!crs) return std::nullopt;
    double west = 0, south = 0, east = 0, north = 0;
    const bool ok = proj_get_area_of_use(ctx, crs, &west, &south, &east, &north, nullptr) && west > -1000;
    proj_destroy(crs);
    if (!ok) return std::nullopt;
    if (east < west) east += 360;
    return Point{std::remainder((west + east) / 2, 360.0), (south + north) / 2};
}

// The walk's lines: whole parallels and one meridian, the poles included. A point follows the one
// before it on the same line unless lineStart says otherwise.
std::vector<Point> linePoints(const Point& centre, std::vector<char>& lineStart) {
    std::vector<Point> points;
    const double centreLat = std::round(centre.lat / kStepDeg) * kStepDeg;
    for (const double lat : {0.0, centreLat}) {
        if (lat == 0.0 && !points.empty()) continue;
        for (int i = 0; i < 12000; ++i) points.push_back({-180.0 + i * kStepDeg, lat});
        lineStart.resize(points.size(), 0);
        lineStart[points.size() - 12000] = 1;
    }
    for (int i = 0; i <= 6000; ++i) points.push_back({centre.lon, -90.0 + i * kStepDeg});
    lineStart.resize(points.size(), 0);
    lineStart[points.size() - 6001] = 1;
    return points;
}

// Meridians through the last degrees before both poles, from the band's start towards the pole.
std::vector<Point> polarPoints() {
    std::vector<Point> points;
    const int steps = static_cast<int>(kPolarBandDeg / kStepDeg);
    for (const double pole : {90.0, -90.0}) {
        for (double lon = -180.0 + kOffLineDeg; lon < 180.0; lon += kPolarMeridianDeg) {
            for (int i = 0; i <= steps; ++i)
                points.push_back({lon, std::copysign(90.0 - kPolarBandDeg + kOffLineDeg + i * kStepDeg, pole)});
        }
    }
    return points;
}

// Bands across the edges of the walk: where a point's fate alone differs from the fate of the
// point before it on its line, the line is walked again densely across that place, and a track
// beside it.
std::vector<Point> edgePoints(const std::vector<Point>& line, const std::vector<char>& lineStart,
                              const std::vector<char>& alone) {
    std::vector<Point> points;
    std::size_t edges = 0;
    for (std::size_t i = 1; i < line.size() && edges < kMaxEdges; ++i) {
        if (lineStart[i] || alone[i] == alone[i - 1]) continue;
        ++edges;
        const bool alongParallel = line[i].lat == line[i - 1].lat;
        const int steps = static_cast<int>(kEdgeBandDeg / kEdgeStepDeg);
        for (const double beside : {0.0, kEdgeTrackDeg}) {
            for (int k = -steps; k <= steps; ++k) {
                const double along = k * kEdgeStepDeg + kOffLineDeg / 2, across = beside + kOffLineDeg;
                Point p = alongParallel ? Point{line[i].lon + along, line[i].lat + across}
                                        : Point{line[i].lon + across, line[i].lat + along};
                if (std::fabs(p.lat) > 90.0) continue;
                p.lon = std::remainder(p.lon, 360.0);
                points.push_back(p);
            }
        }
    }
    return points;
}

// The place of a point among the points before it in its 0.1 degree cell. A point on a cell's
// border counts in the cells on both sides, as the library's degrees may fall on either.
std::vector<int> rankInCell(const std::vector<Point>& points) {
    constexpr double kBorder = 1e-9;
    std::unordered_map<long long, int> seen;
    std::vector<int> rank(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        std::vector<long long> keys;
        for (const double dLon : {-kBorder, kBorder}) {
            for (const double dLat : {-kBorder, kBorder}) {
                keys.push_back(static_cast<long long>(std::floor((points[i].lon + dLon) / kCellDeg)) * 4096 +
                               static_cast<long long>(std::floor((points[i].lat + dLat) / kCellDeg)));
            }
        }
        int r = 0;
        for (const long long key : keys) r = std::max(r, seen[key]);
        for (const long long key : keys) seen[key] = r + 1;
        rank[i] = r;
    }
    return rank;
}

// The systems a file of WGS 84 points can go into: texts and tiles name cells, a geocentric Z needs
// 3D, user systems are not defined here.
std::vector<const zelkor::CoordSystem*> walkedSystems(const zelkor::Tables& tables) {
    std::vector<const zelkor::CoordSystem*> systems;
    for (const zelkor::CoordSystem& cs : tables.coords()) {
        if (cs.kind == zelkor::CoordKind::Text || cs.kind == zelkor::CoordKind::TileIndex ||
            cs.kind == zelkor::CoordKind::Geocentric || cs.kind == zelkor::CoordKind::User || cs.proj.empty())
            continue;
        systems.push_back(&cs);
    }
    return vdm::test::sweepSample(systems);
}

struct Target {
    int system, ref, unit, strip;
};

class FileOrderSweep : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(setdllinit()) << lastError();
        ASSERT_TRUE(setlanguage(2));
        setcoordarea(0);
        zelkor::Names error;
        tables_ = new zelkor::Tables;
        ASSERT_TRUE(tables_->load(std::filesystem::path(VELDOMAR_DATA_DIR) / "zelkor", error)) << error[1];
    }
    static void TearDownTestSuite() {
        delete tables_;
        tables_ = nullptr;
    }
    // Everything the library learned from earlier points is forgotten with its pipelines.
    static void forget() { setGridFolder({}); }

    static bool forward(const Point& p, const Target& t, double& x, double& y) {
        std::string text;
        return coordtransex(p.lon, p.lat, {}, kDegrees, kWgs84, kNoUnit, kNoStrip, false, x, y, text, t.system, t.ref,
                            t.unit, t.strip, true);
    }
    // Back to degrees on the system's own reference: the projection alone is judged, not the datum
    // change, whose 2D round trip drifts by millimetres as it does in PROJ.
    static bool back(double x, double y, const Target& t, double& lon, double& lat) {
        std::string text;
        return coordtransex(x, y, {}, t.system, t.ref, t.unit, t.strip, true, lon, lat, text, kDegrees, t.ref, kNoUnit,
                            kNoStrip, false);
    }
    // The point's position on the system's own reference.
    static bool onReference(const Point& p, const Target& t, Point& there) {
        std::string text;
        return coordtransex(p.lon, p.lat, {}, kDegrees, kWgs84, kNoUnit, kNoStrip, false, there.lon, there.lat, text,
                            kDegrees, t.ref, kNoUnit, kNoStrip, false);
    }

    // The fate of each point in file order, with its value, and alone.
    struct Fates {
        std::vector<char> inFile, alone;
        std::vector<double> x, y;
    };
    static Fates walk(const std::vector<Point>& points, const Target& t) {
        const std::size_t n = points.size();
        Fates f{std::vector<char>(n, 0), std::vector<char>(n, 0), std::vector<double>(n), std::vector<double>(n)};
        // In file order, the way a file run hands its points over.
        forget();
        std::vector<unsigned char> done(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            f.x[i] = points[i].lon;
            f.y[i] = points[i].lat;
        }
        BlockWorkspace workspace;
        coordtransblock({{kDegrees, kWgs84, kNoUnit, kNoStrip, false}, {t.system, t.ref, t.unit, t.strip, true}}, n,
                        f.x.data(), f.y.data(), nullptr, done.data(), workspace);
        for (std::size_t i = 0; i < n; ++i) f.inFile[i] = done[i] != 0 || forward(points[i], t, f.x[i], f.y[i]);

        // Each point as the first of its cell: the k-th point of every cell in the k-th pass.
        const std::vector<int> rank = rankInCell(points);
        int passes = 0;
        for (const int r : rank) passes = std::max(passes, r + 1);
        for (int pass = 0; pass < passes; ++pass) {
            forget();
            for (std::size_t i = 0; i < n; ++i) {
                if (rank[i] != pass) continue;
                double xa = 0, ya = 0;
                f.alone[i] = forward(points[i], t, xa, ya);
            }
        }
        return f;
    }

    // Counts the points that fare otherwise alone or whose value does not lead back, and describes
    // the first of them.
    static void judge(const std::vector<Point>& points, const Fates& f, const Target& t, long& walked, long& accepted,
                      long& differ, long& strayed, std::ostringstream& first) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            ++walked;
            double lon = 0, lat = 0;
            bool fine = f.inFile[i] == f.alone[i];
            if (!fine) ++differ;
            if (f.inFile[i]) {
                ++accepted;
                Point start{};
                const bool returns = onReference(points[i], t, start) && back(f.x[i], f.y[i], t, lon, lat) &&
                                     groundMetres(start, lon, lat) <= kReturnM;
                if (!returns) ++strayed;
                fine = fine && returns;
            }
            if (!fine && first.tellp() == 0) {
                first.precision(12);
                first << points[i].lon << " " << points[i].lat << (f.inFile[i] ? " accepted" : " refused")
                      << " in file order, " << (f.alone[i] ? "accepted" : "refused") << " alone";
                if (f.inFile[i]) first << ", value " << f.x[i] << " " << f.y[i] << " leads to " << lon << " " << lat;
                if (!f.alone[i] || !fine) {
                    forget();
                    double xa = 0, ya = 0;
                    first << " (alone: " << (forward(points[i], t, xa, ya) ? "accepted" : lastError()) << ")";
                }
            }
        }
    }

    static zelkor::Tables* tables_;
};

zelkor::Tables* FileOrderSweep::tables_ = nullptr;

TEST_P(FileOrderSweep, APointsFateDoesNotDependOnThePointsBeforeIt) {
    std::unique_ptr<PJ_CONTEXT, decltype(&proj_context_destroy)> ctx(proj_context_create(), &proj_context_destroy);
    const std::vector<const zelkor::CoordSystem*> systems = walkedSystems(*tables_);
    const std::vector<Point> polar = polarPoints();
    long walked = 0, accepted = 0;
    for (std::size_t k = static_cast<std::size_t>(GetParam()); k < systems.size(); k += kShards) {
        const zelkor::CoordSystem& cs = *systems[k];
        SCOPED_TRACE(std::to_string(cs.number) + " " + cs.name[1]);
        Point centre = areaCentre(ctx.get(), cs.epsg).value_or(Point{0, 0});
        int unit = 0;
        bool fixed = false, noChoice = false;
        ASSERT_TRUE(getcoordstdunitpar(cs.number, unit, fixed, noChoice));
        Target t{cs.number, cs.stdRef, unit, kNoStrip};
        if (cs.hasStrips()) {
            // The zone whose meridian lies nearest the area's centre, fixed for the whole file.
            t.strip = cs.stripFirst;
            double best = 1e9;
            for (int s = cs.stripFirst; s <= cs.stripLast; ++s) {
                const std::optional<double> meridian = zelkor::centralMeridian(cs.proj, s);
                if (!meridian) continue;
                const double off = std::fabs(std::remainder(*meridian - centre.lon, 360.0));
                if (off < best) {
                    best = off;
                    t.strip = s;
                }
            }
        }
        std::vector<char> lineStart;
        const std::vector<Point> line = linePoints(centre, lineStart);
        const Fates lineFates = walk(line, t);
        std::vector<Point> bands = polar;
        const std::vector<Point> edges = edgePoints(line, lineStart, lineFates.alone);
        bands.insert(bands.end(), edges.begin(), edges.end());
        const Fates bandFates = walk(bands, t);

        long differ = 0, strayed = 0;
        std::ostringstream first;
        judge(line, lineFates, t, walked, accepted, differ, strayed, first);
        judge(bands, bandFates, t, walked, accepted, differ, strayed, first);
        EXPECT_EQ(differ + strayed, 0) << differ << " points fare otherwise alone, " << strayed
                                       << " accepted values do not lead back; first: " << first.str();
    }
    RecordProperty("points", std::to_string(walked));
    RecordProperty("accepted", std::to_string(accepted));
}

INSTANTIATE_TEST_SUITE_P(Shards, FileOrderSweep, ::testing::Range(0, kShards));

}  // namespace
