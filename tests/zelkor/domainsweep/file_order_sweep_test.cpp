// Every catalogue system walked as a file would walk it: WGS 84 points along the equator, the
// parallel and the meridian through the centre of the system's area, 0.03 degrees apart, go into
// the system through the block call and the one-point call for what the block leaves, in file
// order. The same points are then asked one by one, each as the first point of its 0.1 degree
// cell since the library last forgot what it learned, which is how a point asked alone fares.
// A point has one fate: accepted or refused the same both ways, and every accepted value leads
// back to its point (on the system's own reference) within 5 mm.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/zelkor/zelkor.h"
#include "platform/zelkor/zelkornotation.h"
#include "platform/zelkor/zelkortables.h"
#include "sweepsample.h"
#include "test_support.h"

namespace {

using zelkor_test::lastError;

constexpr int kDegrees = 6;
constexpr int kWgs84 = 10;
constexpr int kNoStrip = 1000;
constexpr int kNoUnit = 1000;
constexpr double kStepDeg = 0.03;
constexpr double kReturnM = 5e-3;
constexpr double kMetresPerDegree = 111320.0;
// Points of one pass lie this many steps apart, more than the library's 0.1 degree cells, so that
// no point of a pass shares its cell with one asked before it.
constexpr int kPasses = 4;
constexpr int kShards = 16;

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

// The walk's lines: whole parallels and one meridian, the poles included.
std::vector<Point> linePoints(const Point& centre) {
    std::vector<Point> points;
    const double centreLat = std::round(centre.lat / kStepDeg) * kStepDeg;
    for (const double lat : {0.0, centreLat}) {
        if (lat == 0.0 && !points.empty()) continue;
        for (int i = 0; i < 12000; ++i) points.push_back({-180.0 + i * kStepDeg, lat});
    }
    for (int i = 0; i <= 6000; ++i) points.push_back({centre.lon, -90.0 + i * kStepDeg});
    return points;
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

    static zelkor::Tables* tables_;
};

zelkor::Tables* FileOrderSweep::tables_ = nullptr;

TEST_P(FileOrderSweep, APointsFateDoesNotDependOnThePointsBeforeIt) {
    std::unique_ptr<PJ_CONTEXT, decltype(&proj_context_destroy)> ctx(proj_context_create(), &proj_context_destroy);
    const std::vector<const zelkor::CoordSystem*> systems = walkedSystems(*tables_);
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
        const std::vector<Point> points = linePoints(centre);
        const std::size_t n = points.size();

        // In file order, the way a file run hands its points over.
        forget();
        std::vector<double> x(n), y(n);
        std::vector<unsigned char> done(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            x[i] = points[i].lon;
            y[i] = points[i].lat;
        }
        BlockWorkspace workspace;
        coordtransblock({{kDegrees, kWgs84, kNoUnit, kNoStrip, false}, {t.system, t.ref, t.unit, t.strip, true}}, n,
                        x.data(), y.data(), nullptr, done.data(), workspace);
        std::vector<char> inFile(n, 0);
        for (std::size_t i = 0; i < n; ++i) inFile[i] = done[i] != 0 || forward(points[i], t, x[i], y[i]);

        // Each point as the first of its cell.
        std::vector<char> alone(n, 0);
        for (int pass = 0; pass < kPasses; ++pass) {
            forget();
            for (std::size_t i = static_cast<std::size_t>(pass); i < n; i += kPasses) {
                double xa = 0, ya = 0;
                alone[i] = forward(points[i], t, xa, ya);
            }
        }

        long differ = 0, strayed = 0;
        std::ostringstream first;
        for (std::size_t i = 0; i < n; ++i) {
            ++walked;
            double lon = 0, lat = 0;
            bool fine = inFile[i] == alone[i];
            if (!fine) ++differ;
            if (inFile[i]) {
                ++accepted;
                Point start{};
                const bool returns = onReference(points[i], t, start) && back(x[i], y[i], t, lon, lat) &&
                                     groundMetres(start, lon, lat) <= kReturnM;
                if (!returns) ++strayed;
                fine = fine && returns;
            }
            if (!fine && first.tellp() == 0) {
                first.precision(12);
                first << points[i].lon << " " << points[i].lat << (inFile[i] ? " accepted" : " refused")
                      << " in file order, " << (alone[i] ? "accepted" : "refused") << " alone";
                if (inFile[i]) first << ", value " << x[i] << " " << y[i] << " leads to " << lon << " " << lat;
                if (!alone[i] || !fine) {
                    forget();
                    double xa = 0, ya = 0;
                    first << " (alone: " << (forward(points[i], t, xa, ya) ? "accepted" : lastError()) << ")";
                }
            }
        }
        EXPECT_EQ(differ + strayed, 0) << differ << " points fare otherwise alone, " << strayed
                                       << " accepted values do not lead back; first: " << first.str();
    }
    RecordProperty("points", std::to_string(walked));
    RecordProperty("accepted", std::to_string(accepted));
}

INSTANTIATE_TEST_SUITE_P(Shards, FileOrderSweep, ::testing::Range(0, kShards));

}  // namespace
