#include "platform/zelkor/h3cells.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace zelkor {

namespace {

// ---- the tables ----------------------------------------------------------------------------

struct Ijk {
    std::int64_t i = 0, j = 0, k = 0;
};

struct FaceFrame {
    double latRad, lonRad, axisAzimuthRad;  // face centre and azimuth of the face's i axis there
};
struct FaceEdge {
    int face;   // the face across the edge
    int turns;  // counter-clockwise 60 degree turns from this face's frame into the neighbour's
    Ijk shift;  // then this translation, in resolution-0 units
};
struct BasePlace {
    int baseCell;  // -1: no point of the face falls here
    int turns;     // counter-clockwise 60 degree turns into the base cell's frame
};
struct BaseCell {
    int face;
    Ijk home;
    bool pentagon;
    std::array<int, 2> clockwiseFaces;  // faces on which a pentagon's leading k digit turns clockwise
};

#include "platform/zelkor/h3tables.inc"

constexpr int kBaseCellCount = 122;
constexpr double kSin60 = 0.86602540378443864676;
// Gnomonic distance of one resolution-0 unit: half the tangent of the angle from a face centre to
// its corners.
const double kRes0Unit = (3.0 - std::sqrt(5.0)) / 2.0;
// Angle between the axes of a Class II grid and the Class III grid one resolution finer.
const double kClassIIIRad = std::atan(std::sqrt(3.0) / 5.0);
const double kSqrt7 = std::sqrt(7.0);
constexpr double kTinyRad = 1e-16;

enum Digit { kCentre = 0, kDigitK = 1, kDigitIK = 5, kDigitI = 4, kInvalidDigit = 7 };
constexpr std::array<int, 7> kDigitCcw = {0, 5, 3, 1, 6, 4, 2};
constexpr std::array<int, 7> kDigitCw = {0, 3, 6, 2, 5, 1, 4};

bool classIII(int res) { return res % 2 == 1; }

// ---- the lattice -----------------------------------------------------------------------------

Ijk normal(Ijk a) {
    const std::int64_t m = std::min({a.i, a.j, a.k});
    return {a.i - m, a.j - m, a.k - m};
}
Ijk plus(Ijk a, Ijk b) { return normal({a.i + b.i, a.j + b.j, a.k + b.k}); }
Ijk minus(Ijk a, Ijk b) { return normal({a.i - b.i, a.j - b.j, a.k - b.k}); }
Ijk scaled(Ijk a, std::int64_t s) { return normal({a.i * s, a.j * s, a.k * s}); }
Ijk combine(Ijk a, Ijk vi, Ijk vj, Ijk vk) {
    return normal({a.i * vi.i + a.j * vj.i + a.k * vk.i, a.i * vi.j + a.j * vj.j + a.k * vk.j,
                   a.i * vi.k + a.j * vj.k + a.k * vk.k});
}
Ijk turnedCcw(Ijk a) { return combine(a, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}); }
Ijk turnedCw(Ijk a) { return combine(a, {1, 0, 1}, {1, 1, 0}, {0, 1, 1}); }
// Centre of the same cell in the grid one resolution finer, Class III or Class II.
Ijk downToClassIII(Ijk a) { return combine(a, {3, 0, 1}, {1, 3, 0}, {0, 1, 3}); }
Ijk downToClassII(Ijk a) { return combine(a, {3, 1, 0}, {0, 3, 1}, {1, 0, 3}); }
// The parent of a cell of a finer grid: exact, since every child lies less than half a parent
// unit from its parent's centre on each axis.
Ijk upFromClassIII(Ijk a) {
    const double p = static_cast<double>(a.i - a.k), q = static_cast<double>(a.j - a.k);
    return normal({std::llround((3 * p - q) / 7.0), std::llround((p + 2 * q) / 7.0), 0});
}
Ijk upFromClassII(Ijk a) {
    const double p = static_cast<double>(a.i - a.k), q = static_cast<double>(a.j - a.k);
    return normal({std::llround((2 * p + q) / 7.0), std::llround((3 * q - p) / 7.0), 0});
}
Ijk unitOf(int digit) { return {(digit >> 2) & 1, (digit >> 1) & 1, digit & 1}; }
int digitOf(Ijk unit) { return static_cast<int>(4 * unit.i + 2 * unit.j + unit.k); }

void toPlane(Ijk a, double& x, double& y) {
    const double p = static_cast<double>(a.i - a.k), q = static_cast<double>(a.j - a.k);
    x = p - q / 2.0;
    y = q * kSin60;
}
// Nearest lattice point: axial coordinates on the 60 degree basis, rounded as cube coordinates.
Ijk fromPlane(double x, double y) {
    const double n = y / kSin60, m = x - n / 2.0;
    std::array<double, 3> c = {m, n, -m - n};
    std::array<double, 3> r{}, d{};
    for (int a = 0; a < 3; ++a) {
        r[a] = std::round(c[a]);
        d[a] = std::fabs(c[a] - r[a]);
    }
    if (d[0] > d[1] && d[0] > d[2])
        r[0] = -r[1] - r[2];
    else if (d[1] > d[2])
        r[1] = -r[0] - r[2];
    return normal({static_cast<std::int64_t>(r[0] + r[1]), static_cast<std::int64_t>(r[1]), 0});
}

// ---- faces on the sphere ---------------------------------------------------------------------

double azimuthRad(double lat1, double lon1, double lat2, double lon2) {
    return std::atan2(std::cos(lat2) * std::sin(lon2 - lon1),
                      std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(lon2 - lon1));
}

int nearestFace(double latRad, double lonRad, double& angleRad) {
    const double x = std::cos(latRad) * std::cos(lonRad), y = std::cos(latRad) * std::sin(lonRad), z = std::sin(latRad);
    int best = 0;
    double bestDot = -2;
    for (int f = 0; f < static_cast<int>(kFaces.size()); ++f) {
        const FaceFrame& c = kFaces[static_cast<std::size_t>(f)];
        const double d = std::cos(c.latRad) * std::cos(c.lonRad) * x + std::cos(c.latRad) * std::sin(c.lonRad) * y +
                         std::sin(c.latRad) * z;
        if (d > bestDot) {
            bestDot = d;
            best = f;
        }
    }
    angleRad = std::acos(std::clamp(bestDot, -1.0, 1.0));
    return best;
}

// Plane coordinates on face f at resolution res of the point at angle angleRad from its centre.
void sphereToPlane(double latRad, double lonRad, int f, double angleRad, int res, double& x, double& y) {
    x = y = 0;
    if (angleRad < kTinyRad) return;
    const FaceFrame& c = kFaces[static_cast<std::size_t>(f)];
    double theta = c.axisAzimuthRad - azimuthRad(c.latRad, c.lonRad, latRad, lonRad);
    if (classIII(res)) theta -= kClassIIIRad;
    double r = std::tan(angleRad) / kRes0Unit;
    for (int n = 0; n < res; ++n) r *= kSqrt7;
    x = r * std::cos(theta);
    y = r * std::sin(theta);
}

void planeToSphere(double x, double y, int f, int res, double& latRad, double& lonRad) {
    const FaceFrame& c = kFaces[static_cast<std::size_t>(f)];
    double r = std::hypot(x, y);
    latRad = c.latRad;
    lonRad = c.lonRad;
    if (r < kTinyRad) return;
    double theta = std::atan2(y, x);
    for (int n = 0; n < res; ++n) r /= kSqrt7;
    const double dist = std::atan(r * kRes0Unit);
    if (classIII(res)) theta += kClassIIIRad;
    const double az = c.axisAzimuthRad - theta;
    // Walk along the great circle in 3D and read latitude with atan2: asin of a sine close to 1
    // would lose the latitude near the poles.
    const double sinLat0 = std::sin(c.latRad), cosLat0 = std::cos(c.latRad);
    const double sinLon0 = std::sin(c.lonRad), cosLon0 = std::cos(c.lonRad);
    const double north = std::sin(dist) * std::cos(az), east = std::sin(dist) * std::sin(az);
    const double px = std::cos(dist) * cosLat0 * cosLon0 - north * sinLat0 * cosLon0 - east * sinLon0;
    const double py = std::cos(dist) * cosLat0 * sinLon0 - north * sinLat0 * sinLon0 + east * cosLon0;
    const double pz = std::cos(dist) * sinLat0 + north * cosLat0;
    latRad = std::atan2(pz, std::hypot(px, py));
    lonRad = std::atan2(py, px);
}

std::int64_t unitScale(int res) {  // Class II resolutions only
    std::int64_t s = 1;
    for (int n = 0; n < res / 2; ++n) s *= 7;
    return s;
}

// Moves a Class II position that lies beyond its face onto the neighbouring face. A pentagon
// whose leading digit is i lacks the k sector: positions that left through the k-i edge are first
// turned about the pentagon.
bool crossEdge(int& face, Ijk& a, int res, bool pentagonLeadingI) {
    const std::int64_t maxDim = 2 * unitScale(res);
    if (a.i + a.j + a.k <= maxDim) return false;
    int edge = 0;  // IJ, KI, JK
    if (a.k > 0) {
        if (a.j > 0) {
            edge = 2;
        } else {
            edge = 1;
            if (pentagonLeadingI) {
                const Ijk origin{maxDim, 0, 0};
                a = plus(turnedCw(minus(a, origin)), origin);
            }
        }
    }
    const FaceEdge& e = kEdges[static_cast<std::size_t>(face)][static_cast<std::size_t>(edge)];
    face = e.face;
    for (int n = 0; n < e.turns; ++n) a = turnedCcw(a);
    a = plus(a, scaled(e.shift, unitScale(res)));
    return true;
}

// ---- the index -------------------------------------------------------------------------------

struct Index {
    int res = 0;
    int baseCell = 0;
    std::array<int, kH3MaxResolution + 1> digits{};  // digits[1..res]
};

int leadingDigit(const Index& x) {
    for (int r = 1; r <= x.res; ++r)
        if (x.digits[static_cast<std::size_t>(r)] != kCentre) return x.digits[static_cast<std::size_t>(r)];
    return kCentre;
}
void turnDigits(Index& x, const std::array<int, 7>& map) {
    for (int r = 1; r <= x.res; ++r) {
        int& d = x.digits[static_cast<std::size_t>(r)];
        d = map[static_cast<std::size_t>(d)];
    }
}
// A pentagon has no k sector: a turn that would lead with k turns once more.
void turnPentagonCcw(Index& x) {
    turnDigits(x, kDigitCcw);
    if (leadingDigit(x) == kDigitK) turnDigits(x, kDigitCcw);
}

constexpr int kModeShift = 59, kResShift = 52, kBaseShift = 45;
constexpr std::uint64_t kCellMode = 1;

bool parseIndex(std::string_view text, Index& x) {
    if (text.empty() || text.size() > 16) return false;
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if ((v >> 63) != 0 || ((v >> kModeShift) & 0xF) != kCellMode || ((v >> 56) & 0x7) != 0) return false;
    x.res = static_cast<int>((v >> kResShift) & 0xF);
    x.baseCell = static_cast<int>((v >> kBaseShift) & 0x7F);
    if (x.baseCell >= kBaseCellCount) return false;
    for (int r = 1; r <= kH3MaxResolution; ++r) {
        const int d = static_cast<int>((v >> (3 * (kH3MaxResolution - r))) & 0x7);
        if ((r <= x.res) == (d == kInvalidDigit)) return false;
        if (r <= x.res) x.digits[static_cast<std::size_t>(r)] = d;
    }
    return !(kBaseCells[static_cast<std::size_t>(x.baseCell)].pentagon && leadingDigit(x) == kDigitK);
}

std::string indexText(const Index& x) {
    std::uint64_t v = (kCellMode << kModeShift) | (static_cast<std::uint64_t>(x.res) << kResShift) |
                      (static_cast<std::uint64_t>(x.baseCell) << kBaseShift);
    for (int r = 1; r <= kH3MaxResolution; ++r) {
        const std::uint64_t d = r <= x.res ? static_cast<std::uint64_t>(x.digits[static_cast<std::size_t>(r)])
                                           : std::uint64_t{kInvalidDigit};
        v |= d << (3 * (kH3MaxResolution - r));
    }
    std::array<char, 20> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v, 16);
    (void)ec;  // 20 characters hold any 64-bit number
    return std::string(buf.data(), end);
}

}  // namespace

bool decodeH3(std::string_view text, double& lonDeg, double& latDeg) {
    Index x;
    if (!parseIndex(text, x)) return false;
    const BaseCell& base = kBaseCells[static_cast<std::size_t>(x.baseCell)];
    // The pentagon's i-k sector takes the place of the missing k sector.
    if (base.pentagon && leadingDigit(x) == kDigitIK) turnDigits(x, kDigitCw);

    int face = base.face;
    Ijk a = base.home;
    for (int r = 1; r <= x.res; ++r) {
        a = classIII(r) ? downToClassIII(a) : downToClassII(a);
        a = plus(a, unitOf(x.digits[static_cast<std::size_t>(r)]));
    }
    // Only the base cells at a face centre keep all their cells on the home face.
    const bool atFaceCentre = base.home.i == 0 && base.home.j == 0 && base.home.k == 0;
    const bool mayLeaveFace = base.pentagon || !(x.res == 0 || atFaceCentre);
    if (mayLeaveFace) {
        const Ijk coarse = a;
        int res = x.res;
        if (classIII(res)) {  // edges are crossed on the Class II grid one resolution finer
            a = downToClassII(a);
            ++res;
        }
        if (crossEdge(face, a, res, base.pentagon && leadingDigit(x) == kDigitI)) {
            if (base.pentagon)
                while (crossEdge(face, a, res, false)) {
                }
            if (res != x.res) a = upFromClassII(a);
        } else {
            a = coarse;
        }
    }
    double px = 0, py = 0, latRad = 0, lonRad = 0;
    toPlane(a, px, py);
    planeToSphere(px, py, face, x.res, latRad, lonRad);
    latDeg = latRad * 180.0 / std::numbers::pi;
    lonDeg = lonRad * 180.0 / std::numbers::pi;
    return true;
}

bool encodeH3(double lonDeg, double latDeg, int resolution, std::string& text) {
    if (resolution < 0 || resolution > kH3MaxResolution || !std::isfinite(lonDeg) || !(latDeg >= -90 && latDeg <= 90))
        return false;
    const double latRad = latDeg * std::numbers::pi / 180.0, lonRad = lonDeg * std::numbers::pi / 180.0;
    double angleRad = 0, px = 0, py = 0;
    const int face = nearestFace(latRad, lonRad, angleRad);
    sphereToPlane(latRad, lonRad, face, angleRad, resolution, px, py);
    Ijk a = fromPlane(px, py);

    Index x;
    x.res = resolution;
    for (int r = resolution; r >= 1; --r) {
        const Ijk parent = classIII(r) ? upFromClassIII(a) : upFromClassII(a);
        const Ijk centre = classIII(r) ? downToClassIII(parent) : downToClassII(parent);
        x.digits[static_cast<std::size_t>(r)] = digitOf(minus(a, centre));
        a = parent;
    }
    if (a.i > 2 || a.j > 2 || a.k > 2) return false;
    const BasePlace& place =
        kBasePlaces[static_cast<std::size_t>(face)][static_cast<std::size_t>(a.i * 9 + a.j * 3 + a.k)];
    if (place.baseCell < 0) return false;
    x.baseCell = place.baseCell;
    const BaseCell& base = kBaseCells[static_cast<std::size_t>(place.baseCell)];
    if (base.pentagon) {
        if (leadingDigit(x) == kDigitK) {
            const bool clockwise = std::ranges::find(base.clockwiseFaces, face) != base.clockwiseFaces.end();
            turnDigits(x, clockwise ? kDigitCw : kDigitCcw);
        }
        for (int n = 0; n < place.turns; ++n) turnPentagonCcw(x);
    } else {
        for (int n = 0; n < place.turns; ++n) turnDigits(x, kDigitCcw);
    }
    text = indexText(x);
    return true;
}

}  // namespace zelkor
