// Where a transformation may go: the domain of each side's projection (cells trusted once their
// corners pass the full check), the NZ Map Grid's area, and the zone and area refusals of zoned systems.
// Knows nothing of how a request was resolved or how a result is written.

#include "platform/zelkor/zelkor.h"

#include <proj.h>

#include <algorithm>
#include <array>
#include <optional>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zelkor/owndatum.h"
#include "platform/zelkor/zelkorinternal.h"
#include "platform/zelkor/zelkorstate.h"

namespace zelkor {

// NZ Map Grid's series hold only near New Zealand (EPSG's area of the grid, widened to whole
// degrees); beyond it they give numbers that lead nowhere.
constexpr double kNzmgWestDeg = 166, kNzmgEastDeg = 179, kNzmgSouthDeg = -48, kNzmgNorthDeg = -34;

// Looked at for every point: a comparison of the definition's start, not a search.
bool isNzMapGrid(const CoordSystem& cs) { return cs.proj.starts_with("+proj=nzmg "); }

double stripInEastingOf(const Side& b, const PJ_COORD& out) {
    if (b.withoutStrip || !b.cs->stripInEasting || !b.cs->hasStrips()) return b.strip;
    const double easting = b.cs->northingFirst ? out.xyzt.y : out.xyzt.x;
    // A value that is no number is the domain check's to refuse.
    if (!std::isfinite(easting)) return b.strip;
    return std::floor(easting * b.unitMetres / kStripMillionsM);
}

bool eastingInOwnStrip(const Side& b, const PJ_COORD& out) { return stripInEastingOf(b, out) == b.strip; }

bool sourceEastingInZone(const Side& a, const PJ_COORD& in) {
    const double named = stripInEastingOf(a, in);
    return named == a.strip ||
           refuse(Msg::SourceEastingBeyondStrip, {num(a.cs->number), num(a.strip), pick(a.cs->name)});
}

// Points a system cannot hold are refused: positions outside the area a system's formulas serve,
// and eastings whose millions would name another zone than the point's (beyond every zone of the
// system when the zone follows the longitude, beyond its zone's million when the zone is fixed),
// which could not be read back.
bool insideDomains(const Side& a, const PJ_COORD& in, const Side& b, const PJ_COORD& out, bool stripFromLongitude) {
    for (const Side* side : {&a, &b}) {
        if (!isNzMapGrid(*side->cs)) continue;
        double lon = 0, lat = 0;
        const bool located = side == &a ? geographicOf(a, in, a, lon, lat) : geographicOf(a, in, b, lon, lat);
        if (!located) return false;
        if (!(lon >= kNzmgWestDeg && lon <= kNzmgEastDeg && lat >= kNzmgSouthDeg && lat <= kNzmgNorthDeg))
            return refuse(Msg::OutsideDomain, {num(side->cs->number)});
    }
    const double named = stripInEastingOf(b, out);
    if (named != b.strip) {
        if (stripFromLongitude) return refuse(Msg::OutsideArea, {num(b.cs->number), num(b.strip), pick(b.cs->name)});
        return refuse(Msg::EastingBeyondStrip, {num(b.cs->number), num(b.strip), pick(b.cs->name)});
    }
    return true;
}

// Beyond its domain a projection may still return numbers (Mercator at a pole, a transverse Mercator
// 90 degrees off its meridian, a conic at the opposite pole) that name no point. Each projected side
// of a transformation is held to its projection alone, on its own datum (datum shifts have no such
// limits and their inverses are not exact to the millimetre): from the position, the value and back
// must return within kRoundTripM, from the value, the position and back as well, and the value must
// neither run away nor stand still under a small step of the position, nor the position under a
// step of the value. A file of points costs one full check per cell of input, not one per point: a
// cell is trusted once the check holds with a moderate scale at each of its corners, with room to
// spare on the way back, and the cell's image is whole, so that a point in it is accepted only where
// the check of that point alone would accept it too (the misses of a projection grow steadily
// towards the edge of its domain, so they are largest at a corner of the cell). That holds only
// where the projection is regular: away from the poles, with its grid not turned far from the grid
// on its central meridian and its angles not distorted far (regularAt). A cell that fails stays
// doubtful, and each of its points is checked on its own. Where the transformation gives no value
// although both projections hold, it is the datum change that fails.

// PROJ's own inverses of valid points return within about a millimetre (its Lambert azimuthal
// equal-area series 1.4 mm at 3000 km from the centre); a projection beyond its domain misses by
// centimetres to thousands of kilometres.
constexpr double kRoundTripM = 5e-3;
constexpr double kEarthRadiusM = 6378137.0;
// A value that moves by more than kRunAwayM, or by less than kStandStillM, when its position moves
// by kStepM sits on a singularity (a scale beyond a million or below a millionth).
constexpr double kStepM = 1.0;
constexpr double kRunAwayM = 1e6;
constexpr double kStandStillM = 1e-6;
// A cell is trusted when at its corners every step moves by no more than kTrustedScale times the
// step and no less than its inverse, and the way back misses by no more than kTrustedRoundTripM.
constexpr double kTrustedScale = 10.0;
constexpr double kTrustedRoundTripM = kRoundTripM / 4;
constexpr double kTrustCellDeg = 0.1;
constexpr double kTrustCellM = 10000.0;
constexpr std::size_t kMaxTrustedCells = 100000;

bool isAngular(const Side& side) { return side.cs->kind == CoordKind::Notation; }
// Sides whose values come from a projection of their own; tiles and pixels keep their square.
bool isProjected(const Side& side) {
    return side.cs->kind == CoordKind::Single || side.cs->kind == CoordKind::Family || side.cs->kind == CoordKind::User;
}

// Distance in metres between two coordinates of a side, given in its pipeline's units.
double distanceM(const Side& side, const PJ_COORD& p, const PJ_COORD& q) {
    if (isAngular(side)) {
        const double dLon = std::remainder(p.lp.lam - q.lp.lam, 2 * M_PI) * std::cos(p.lp.phi);
        return kEarthRadiusM * std::hypot(dLon, p.lp.phi - q.lp.phi);
    }
    const double dz = side.cs->kind == CoordKind::Geocentric ? p.xyz.z - q.xyz.z : 0.0;
    return side.unitMetres *
           std::sqrt((p.xyz.x - q.xyz.x) * (p.xyz.x - q.xyz.x) + (p.xyz.y - q.xyz.y) * (p.xyz.y - q.xyz.y) + dz * dz);
}

// An input in cell units: tenths of a degree for notations, else 10 km (Z counts for geocentric
// input). A cell is one unit wide in each; values of 2^20 units or more are not indexed.
constexpr double kCellLimit = 1 << 20;
std::array<double, 3> cellUnits(const Side& a, const PJ_COORD& in) {
    if (isAngular(a)) return {proj_todeg(in.lp.lam) / kTrustCellDeg, proj_todeg(in.lp.phi) / kTrustCellDeg, 0.0};
    const double z = a.cs->kind == CoordKind::Geocentric ? in.xyz.z : 0.0;
    return {in.xyz.x * a.unitMetres / kTrustCellM, in.xyz.y * a.unitMetres / kTrustCellM,
            z * a.unitMetres / kTrustCellM};
}

// The cell of an input by its cell units, or none for a value too large to index.
std::optional<std::uint64_t> cellKey(const std::array<double, 3>& units) {
    std::uint64_t key = 0;
    for (const double v : units) {
        if (!(std::fabs(v) < kCellLimit)) return std::nullopt;
        key = (key << 21) | (static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(v))) & 0x1FFFFF);
    }
    return key;
}

// Whether an input with these cell units lies in the cell the memo holds: cellKey would name it.
bool inRememberedCell(const TrustedCellMemo& memo, const std::array<double, 3>& u) {
    if (!memo.valid) return false;
    for (std::size_t k = 0; k < u.size(); ++k) {
        // floor(v) == low exactly when low <= v < low + 1, low being a whole number.
        if (!(std::fabs(u[k]) < kCellLimit && u[k] >= memo.low[k] && u[k] < memo.low[k] + 1)) return false;
    }
    return true;
}

// How far the image of p (direction dir, from side `from` to side `to`) moves when p takes a step
// of kStepM towards the equator or its origin; negative when the step has no image.
double stepImageM(PJ* pj, PJ_DIRECTION dir, const Side& from, const Side& to, const PJ_COORD& p,
                  const PJ_COORD& image) {
    PJ_COORD step = p;
    if (isAngular(from)) {
        step.lp.phi -= std::copysign(kStepM / kEarthRadiusM, step.lp.phi);
    } else {
        step.xy.y -= std::copysign(kStepM / from.unitMetres, step.xy.y);
    }
    step = proj_trans(pj, dir, step);
    return usablePoint(step) ? distanceM(to, image, step) : -1.0;
}

enum class Hold { No, Yes, Moderately };

// Where a cell may be judged by its corners at all. PROJ's inverses are iterations and series with
// checks of their own, and where a projection is used far from where it is meant to serve they fail
// on small islands (Cassini-Soldner some 60 degrees off its meridian, the polyconic within a tenth
// of a degree of a pole) whose neighbours, the cell's corners among them, invert to the micrometre:
// no miss at a corner warns of them. They lie where the projection's own geometry has gone far from
// its centre, which its Jacobian shows at each corner: near a pole, where every longitude meets;
// where the grid has turned by more than kMaxTurnDeg against the grid on the central meridian at
// the same latitude; and where angles are distorted by more than kMaxAngularDistortionDeg. The area
// a projection serves lies well inside these bounds; beyond them each point of a cell is checked
// alone, which costs time and no fate.
constexpr double kPoleMarginDeg = 0.2;
constexpr double kMaxTurnDeg = 45.0;
constexpr double kMaxAngularDistortionDeg = 10.0;

struct StepVector {
    double x, y;
};

// The image of a step of kStepM from the position (radians) along its meridian towards the equator,
// or to the east, in metres of the side's values; nullopt when it has none.
std::optional<StepVector> stepImage(PJ* pj, const Side& side, const PJ_COORD& position, const PJ_COORD& value,
                                    bool east) {
    PJ_COORD step = position;
    if (east) {
        step.lp.lam += kStepM / (kEarthRadiusM * std::cos(position.lp.phi));
    } else {
        step.lp.phi -= std::copysign(kStepM / kEarthRadiusM, position.lp.phi);
    }
    step = proj_trans(pj, PJ_FWD, step);
    if (!usablePoint(step)) return std::nullopt;
    return StepVector{(step.xy.x - value.xy.x) * side.unitMetres, (step.xy.y - value.xy.y) * side.unitMetres};
}

// Whether a position (radians) keeps its distance from the poles.
bool clearOfPoles(const PJ_COORD& position) { return std::fabs(proj_todeg(position.lp.phi)) <= 90.0 - kPoleMarginDeg; }

// Whether the Jacobian of the projection `pj` of `side` at the position (radians on the side's datum)
// and its value keeps within the bounds explained above.
bool regularAt(PJ* pj, const Side& side, const PJ_COORD& position, const PJ_COORD& value) {
    const std::optional<StepVector> north = stepImage(pj, side, position, value, false);
    const std::optional<StepVector> east = stepImage(pj, side, position, value, true);
    if (!north || !east) return false;
    // The singular values of the map's Jacobian (its images of the two steps) give its largest and
    // smallest scale; their ratio gives the largest distortion of an angle. The steps' signs and the
    // order of the value's axes change neither.
    const double e = (north->x + east->y) / 2, f = (north->x - east->y) / 2;
    const double g = (north->y + east->x) / 2, h = (north->y - east->x) / 2;
    const double q = std::hypot(e, h), r = std::hypot(f, g);
    const double largest = q + r, smallest = std::fabs(q - r);
    if (!(largest > 0) ||
        2 * std::asin((largest - smallest) / (largest + smallest)) > proj_torad(kMaxAngularDistortionDeg))
        return false;
    const auto definition = expandTemplate(side.cs->proj, side.strip, side.withoutStrip);
    const std::optional<double> meridian = definition ? namedMeridian(*definition) : std::nullopt;
    if (!meridian) return true;
    PJ_COORD onMeridian = position;
    onMeridian.lp.lam = proj_torad(*meridian);
    const PJ_COORD there = proj_trans(pj, PJ_FWD, onMeridian);
    const std::optional<StepVector> northThere =
        usablePoint(there) ? stepImage(pj, side, onMeridian, there, false) : std::nullopt;
    if (!northThere) return false;
    // The turn of the meridian's image against its image on the central meridian, which takes any
    // turn or mirroring of the value's axes out.
    const double turn = std::atan2(north->x * northThere->y - north->y * northThere->x,
                                   north->x * northThere->x + north->y * northThere->y);
    return std::fabs(turn) <= proj_torad(kMaxTurnDeg);
}

// What a check is for: one point alone, or a corner of a cell that is to be trusted, which needs room
// on the way back and a distance from the poles as well. The Jacobian's bounds are asked at the
// cell's first corner only: over 10 km the grid turns and distorts by a small part of the room the
// bounds leave to the nearest island.
enum class Purpose { Point, CellCorner, FirstCellCorner };

// Whether the projection of `side` holds at the position `position` (radians on the side's datum)
// and its value `value`.
Hold projectionHolds(const Side& side, const PJ_COORD& position, const PJ_COORD& value,
                     Purpose purpose = Purpose::Point) {
    const double roundTripM = purpose == Purpose::Point ? kRoundTripM : kTrustedRoundTripM;
    Side geo;
    if (!degreesSideOf(side, geo)) return Hold::Yes;
    const auto* e = pipelineFor(geo, side);
    if (!e || !e->pj) return Hold::Yes;
    if (!usablePoint(position) || std::fabs(position.lp.phi) > M_PI_2 || !usablePoint(value)) return Hold::No;
    proj_errno_reset(e->pj);
    const PJ_COORD back = proj_trans(e->pj, PJ_INV, value);
    if (!usablePoint(back) || std::fabs(back.lp.phi) > M_PI_2 || distanceM(geo, position, back) > roundTripM)
        return Hold::No;
    const PJ_COORD again = proj_trans(e->pj, PJ_FWD, back);
    if (!usablePoint(again) || distanceM(side, value, again) > roundTripM) return Hold::No;
    const double forward = stepImageM(e->pj, PJ_FWD, geo, side, position, value);
    const double backward = stepImageM(e->pj, PJ_INV, side, geo, value, position);
    const auto within = [](double moved, double low, double high) { return moved >= low && moved <= high; };
    if (!within(forward, kStandStillM, kRunAwayM) || !within(backward, kStandStillM, kRunAwayM)) return Hold::No;
    const double low = kStepM / kTrustedScale, high = kStepM * kTrustedScale;
    if (!within(forward, low, high) || !within(backward, low, high)) return Hold::Yes;
    if (purpose == Purpose::Point) return Hold::Moderately;
    if (!clearOfPoles(position)) return Hold::Yes;
    return purpose == Purpose::CellCorner || regularAt(e->pj, side, position, value) ? Hold::Moderately : Hold::Yes;
}

// The side as its projection computes: on the datum its conversion is bound to where that is not
// the side's reference, so that the check judges the projection and not the datum change beside it.
Side projectionSideOf(const Side& side) {
    std::optional<OwnDatum> own = boundDatumOf(side);
    if (!own) return side;
    auto& kept = state().boundDatums;
    auto [it, added] = kept.try_emplace(side.cs->proj, *own);
    if (added) it->second.ref.number = -static_cast<int>(kept.size());
    Side onOwn = side;
    onOwn.ref = &it->second.ref;
    onOwn.ell = &it->second.ell;
    return onOwn;
}

// The position of a side's input on a datum (radians), through the pipeline to degrees there.
bool positionOn(const Side& from, const PJ_COORD& in, const Side& datumOf, PJ_COORD& position) {
    Side geo;
    if (!degreesSideOf(datumOf, geo)) return false;
    const auto* e = pipelineFor(from, geo);
    position = in;
    return e != nullptr && run(*e, position);
}

// Whether the projections of both sides hold for input `in`; `faulty` names the side that does not.
Hold inputHolds(const Side& a, const Side& b, const PJ_COORD& in, const Side*& faulty,
                Purpose purpose = Purpose::Point) {
    bool moderate = true;
    PJ_COORD position;
    if (isProjected(a)) {
        faulty = &a;
        const Side own = projectionSideOf(a);
        if (!positionOn(a, in, own, position)) return Hold::No;
        const Hold hold = projectionHolds(own, position, in, purpose);
        if (hold == Hold::No) return Hold::No;
        moderate = hold == Hold::Moderately;
    }
    if (isProjected(b)) {
        faulty = &b;
        const Side own = projectionSideOf(b);
        if (!positionOn(a, in, own, position)) return Hold::No;
        // The target's projection of that position: the value the pipeline gave, up to its datum path.
        Side geo;
        const auto* toValue = degreesSideOf(own, geo) ? pipelineFor(geo, own) : nullptr;
        PJ_COORD value = position;
        if (!toValue || !run(*toValue, value)) return Hold::No;
        const Hold hold = projectionHolds(own, position, value, purpose);
        if (hold == Hold::No) return Hold::No;
        moderate = moderate && hold == Hold::Moderately;
    }
    return moderate ? Hold::Moderately : Hold::Yes;
}

// Where the transformation of input `in` gives no value: the source when its own projection does
// not hold there, else the datum change (nullptr) when it leads nowhere, else the target.
const Side* sideAtFault(const Side& a, const Side& b, const PJ_COORD& in) {
    PJ_COORD position;
    if (isProjected(a)) {
        const Side own = projectionSideOf(a);
        if (!positionOn(a, in, own, position) || projectionHolds(own, position, in) == Hold::No) return &a;
    }
    return positionOn(a, in, isProjected(b) ? projectionSideOf(b) : b, position) ? &b : nullptr;
}

// Whether the check holds, moderately and with room on the way back, at every corner of the cell
// of input `in`, and the transformation `e` keeps the cell whole: neighbouring corners land no
// farther apart than a moderate scale allows, so no cut of a projection runs through the cell.
bool cellHolds(const PipelineCache::Entry& e, const Side& a, const Side& b, const PJ_COORD& in) {
    const bool angular = isAngular(a);
    const bool threeD = !angular && a.cs->kind == CoordKind::Geocentric;
    // The corners in the units cellUnits divides by, so that they bound the very cell cellKey names.
    const auto cellOf = [&](double v) {
        return std::floor(angular ? proj_todeg(v) / kTrustCellDeg : v * a.unitMetres / kTrustCellM);
    };
    const auto valueOf = [&](double c) {
        return angular ? proj_torad(c * kTrustCellDeg) : c * kTrustCellM / a.unitMetres;
    };
    const std::array<double, 3> origin{cellOf(in.xyz.x), cellOf(in.xyz.y), threeD ? cellOf(in.xyz.z) : 0.0};
    constexpr int kMaxCorners = 8;
    const int corners = threeD ? 8 : 4;
    std::array<PJ_COORD, kMaxCorners> corner{}, image{};
    for (int k = 0; k < corners; ++k) {
        corner[k] = in;
        corner[k].xyz.x = valueOf(origin[0] + ((k & 1) ? 1 : 0));
        corner[k].xyz.y = valueOf(origin[1] + ((k & 2) ? 1 : 0));
        if (threeD) corner[k].xyz.z = valueOf(origin[2] + ((k & 4) ? 1 : 0));
        if (angular) corner[k].lp.phi = std::clamp(corner[k].lp.phi, -M_PI_2, M_PI_2);
        const Side* faulty = nullptr;
        const Purpose purpose = k == 0 ? Purpose::FirstCellCorner : Purpose::CellCorner;
        if (inputHolds(a, b, corner[k], faulty, purpose) != Hold::Moderately) return false;
        image[k] = corner[k];
        if (!run(e, image[k]) || !usablePoint(image[k])) return false;
    }
    // Corners that differ in one coordinate are neighbours.
    for (int k = 0; k < corners; ++k) {
        for (const int bit : {1, 2, 4}) {
            const int other = k | bit;
            if (other == k || other >= corners) continue;
            const double apart = distanceM(a, corner[k], corner[other]);
            if (distanceM(b, image[k], image[other]) > kTrustedScale * apart + kRoundTripM) return false;
        }
    }
    return true;
}

// Whether the result `out` of input `in` lies inside the projections of both sides. `faulty` names
// the side that does not hold. `e` stays valid across the lookups below: it is the cache's most
// recent entry, and the few pipelines looked up here cannot push it out of 64.
bool resultInDomain(const PipelineCache::Entry& e, const Side& a, const Side& b, const PJ_COORD& in,
                    const PJ_COORD& out, const Side*& faulty, TrustedCellMemo* memo) {
    static_assert(PipelineCache::kCapacity >= 8, "the entry checked must survive the lookups of its check");
    faulty = &b;
    if (!usablePoint(out)) {
        faulty = sideAtFault(a, b, in);
        return false;
    }
    if (!isProjected(a) && !isProjected(b)) return true;
    const std::array<double, 3> units = cellUnits(a, in);
    if (memo && inRememberedCell(*memo, units)) return true;
    const std::optional<std::uint64_t> cell = cellKey(units);
    if (cell && e.trustedCells.count(*cell) != 0) {
        if (memo) {
            for (std::size_t k = 0; k < units.size(); ++k) memo->low[k] = std::floor(units[k]);
            memo->valid = true;
        }
        return true;
    }
    const Hold hold = inputHolds(a, b, in, faulty);
    if (hold == Hold::No) return false;
    if (cell && hold == Hold::Moderately && e.doubtfulCells.count(*cell) == 0 &&
        e.trustedCells.size() + e.doubtfulCells.size() < kMaxTrustedCells) {
        (cellHolds(e, a, b, in) ? e.trustedCells : e.doubtfulCells).insert(*cell);
    }
    return true;
}

// A side's area: a strip reaches a strip's width east and west of its meridian; north and south,
// and for a system without strips east and west too, it reaches as far as the EPSG codes of the
// system (of its strip, where codes name the strip) are used.
bool areaTested(const Side& side) {
    return state().areaTest && isProjected(side) &&
           (side.cs->hasStrips() || state().tables.area(side.cs->number, side.strip) != nullptr);
}

bool insideArea(const Side& side, double lon, double lat) {
    const bool strips = side.cs->hasStrips();
    if (strips && std::fabs(distanceFromMeridian(*side.cs, side.strip, lon)) > zoneWidth(*side.cs)) return false;
    const SystemArea* box = state().tables.area(side.cs->number, side.strip);
    if (!box) return true;
    if (lat < box->south || lat > box->north) return false;
    return strips || box->acrossAntimeridian || (lon >= box->west && lon <= box->east);
}

bool refuseOutsideArea(const Side& side) {
    if (side.cs->hasStrips())
        return refuse(Msg::OutsideArea, {num(side.cs->number), num(side.strip), pick(side.cs->name)});
    return refuse(Msg::OutsideSystemArea, {num(side.cs->number), pick(side.cs->name)});
}

bool zonesAllow(const Side& a, const PJ_COORD& in, Side& b) {
    if (b.strip == 0 || areaTested(a)) {
        double lon = 0, lat = 0;
        if (areaTested(a)) {
            // A value the projection cannot take back is refused by the domain check, in words of its own.
            if (geographicOf(a, in, a, lon, lat)) {
                if (!insideArea(a, lon, lat)) return refuseOutsideArea(a);
            } else if (a.cs->hasStrips()) {
                return false;
            }
        }
        if (b.strip == 0) {
            if (!geographicOf(a, in, b, lon, lat)) return false;
            int best = b.cs->stripFirst;
            for (int k = b.cs->stripFirst; k <= b.cs->stripLast; ++k) {
                if (std::fabs(distanceFromMeridian(*b.cs, k, lon)) < std::fabs(distanceFromMeridian(*b.cs, best, lon)))
                    best = k;
            }
            b.strip = best;
        }
    }
    if (areaTested(b)) {
        double lon = 0, lat = 0;
        if (geographicOf(a, in, b, lon, lat)) {
            if (!insideArea(b, lon, lat)) return refuseOutsideArea(b);
        } else if (b.cs->hasStrips()) {
            return false;
        }
    }
    return true;
}

}  // namespace zelkor
