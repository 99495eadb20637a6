// Resolving a side of a transformation: system, reference, unit and strip of a request, the zone a
// source easting names, the systems that carry text notations, and the square of web Mercator.
// Knows nothing of the transform path beyond asking it for a pipeline.

#include "platform/zelkor/zelkor.h"

#include <proj.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/zelkor/zelkorinternal.h"
#include "platform/zelkor/zelkorstate.h"

namespace zelkor {

const CoordSystem* coordOrRefuse(int number) {
    for (const UserCoord& u : state().userCoords)
        if (u.type != 0 && u.cs.number == number) return &u.cs;
    const CoordSystem* c = isWord(number) ? state().tables.coord(number) : nullptr;
    if (!c) refuse(Msg::UnknownCoord, {num(number)});
    return c;
}

// A reference number as the side will compute it: coupled references resolved.
bool resolveRef(int ref, const CoordSystem& own, int sourceResolved, int& out) {
    if (ref == kRefKeepDatum)
        out = sourceResolved != 0 ? sourceResolved : own.stdRef;
    else if (ref == kRefStandard || ref == kRefMostAccurate)
        out = own.stdRef;
    else
        out = ref;
    if (!isWord(out) || !state().tables.ref(out)) return refuse(Msg::UnknownRef, {num(ref)});
    return true;
}

bool unitMetresOf(const CoordSystem& cs, int unit, double& metres) {
    metres = 1;
    if (cs.kind == CoordKind::Notation || cs.kind == CoordKind::Text || cs.kind == CoordKind::Tile ||
        cs.kind == CoordKind::TileIndex)
        return true;
    // A fixed unit, and a system without a unit, ignore the unit the caller gives.
    if (unit == kNoUnit || cs.unitFixed || cs.noUnitChoice) unit = cs.stdUnit == kNoUnit ? 1 : cs.stdUnit;
    const Unit* u = isWord(unit) ? state().tables.unit(unit) : nullptr;
    if (!u || u->metres <= 0) return refuse(Msg::UnknownUnit, {num(unit)});
    metres = u->metres;
    return true;
}

bool stripInList(const CoordSystem& cs, int strip) {
    if (strip >= cs.stripFirst && strip <= cs.stripLast) return true;
    return refuse(Msg::StripOutside, {num(strip), num(cs.number), num(cs.stripFirst), num(cs.stripLast)});
}

// The longitude distance in degrees from the strip's central meridian, in -180..180.
double distanceFromMeridian(const CoordSystem& cs, int strip, double lonDeg) {
    auto cm = centralMeridian(cs.proj, strip);
    return cm ? std::remainder(lonDeg - *cm, 360.0) : 0.0;
}

double zoneWidth(const CoordSystem& cs) {
    auto a = centralMeridian(cs.proj, cs.stripFirst), b = centralMeridian(cs.proj, cs.stripFirst + 1);
    return a && b ? std::fabs(*b - *a) : 360.0;
}

// The zone a source easting names in its millions. The value is checked before it becomes an int,
// so an infinite or huge easting is refused with a text instead of wrapping round.
bool stripFromEasting(const Side& side, double easting, int& strip) {
    const double zone = std::floor(easting * side.unitMetres / kStripMillionsM);
    if (!std::isfinite(zone)) return refuse(Msg::InvalidValue);
    const CoordSystem& cs = *side.cs;
    if (zone < cs.stripFirst || zone > cs.stripLast)
        return refuse(Msg::StripOutside, {formatNumber(zone), num(cs.number), num(cs.stripFirst), num(cs.stripLast)});
    strip = static_cast<int>(zone);
    return true;
}

// A side resolved without its point. fromEasting: the source strip is the zone each point's easting
// names in its millions, taken by resolveSide.
bool resolveSelection(const SideRequest& r, int sourceRef, Side& side, bool isSource, bool& fromEasting) {
    fromEasting = false;
    State& s = state();
    // Each argument outside the words is named itself, not as the system it came with.
    if (!isWord(r.system)) return refuse(Msg::UnknownCoord, {num(r.system)});
    if (!isWord(r.ref)) return refuse(Msg::UnknownRef, {num(r.ref)});
    if (!isWord(r.unit)) return refuse(Msg::UnknownUnit, {num(r.unit)});
    if (!isWord(r.strip)) return refuse(Msg::StripArgument, {num(r.strip)});
    side.cs = coordOrRefuse(r.system);
    if (!side.cs) return false;
    int ref = 0;
    if (!resolveRef(r.ref, *side.cs, sourceRef, ref)) return false;
    side.ref = s.tables.ref(ref);
    if (side.ref->method == RefMethod::Coupled) return refuse(Msg::UnknownRef, {num(r.ref)});
    if (ref == kRefActiveGridFrom || ref == kRefActiveGridTo) {
        if (s.activeGrid.empty()) return refuse(Msg::ActiveGrid, {num(ref)});
        const bool from = ref == kRefActiveGridFrom;
        side.ref = from ? &s.activeFrom : &s.activeTo;
        side.ell = from ? &s.activeEllFrom : &s.activeEllTo;
    } else if (side.ref->method == RefMethod::User) {
        if (s.userRef.method != RefMethod::User) return refuse(Msg::UserRef, {num(r.ref)});
        side.ref = &s.userRef;
        side.ell = &s.userEll[isSource ? 0 : 1];
    } else {
        if (side.ref->method == RefMethod::Grid && side.ref->grid.empty()) return refuse(Msg::ActiveGrid, {num(ref)});
        side.ell = s.tables.ellipsoid(side.ref->ellipsoid);
    }
    if (!side.ell || side.ell->aM <= 0) return refuse(Msg::UnknownEllipsoid, {num(side.ref->ellipsoid)});
    if (!unitMetresOf(*side.cs, r.unit, side.unitMetres)) return false;
    side.withoutStrip = false;
    side.strip = kNoStrip;
    if (!side.cs->hasStrips()) return true;
    side.withoutStrip = r.withoutStrip;
    if (r.strip == 0 || r.strip == kNoStrip) {
        if (!isSource) {
            side.strip = 0;  // chosen from the longitude later
            return true;
        }
        if (r.withoutStrip || !side.cs->stripInEasting) return refuse(Msg::StripMissing, {num(r.system)});
        fromEasting = true;
        return true;
    } else {
        side.strip = r.strip;
    }
    return stripInList(*side.cs, side.strip);
}

bool sameRequest(const SideRequest& a, const SideRequest& b) {
    return a.system == b.system && a.ref == b.ref && a.unit == b.unit && a.strip == b.strip &&
           a.withoutStrip == b.withoutStrip;
}

// The side of a request at a point (x, y). A file run or a series of single points asks for the same
// selections again and again: the last resolution of each side is kept while the pipeline cache's
// generation says that nothing it read has changed.
bool resolveSide(const SideRequest& r, int sourceRef, double x, double y, Side& side, bool isSource) {
    State& s = state();
    ResolvedSide& memo = s.resolved[isSource ? 0 : 1];
    if (!memo.valid || memo.generation != s.cache->generation() || memo.sourceRef != sourceRef ||
        !sameRequest(memo.request, r)) {
        memo.valid = false;
        if (!resolveSelection(r, sourceRef, memo.side, isSource, memo.fromEasting)) return false;
        memo.request = r;
        memo.sourceRef = sourceRef;
        memo.generation = s.cache->generation();
        memo.valid = true;
    }
    side = memo.side;
    if (memo.fromEasting) return stripFromEasting(side, side.cs->northingFirst ? y : x, side.strip);
    return true;
}

// Input coordinates of a side in the pipeline's units (radians for notations).
bool sideInput(const Side& side, double x, double y, double h, PJ_COORD& c) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(h)) return refuse(Msg::InvalidValue);
    // What proj_coord(x, y, h, 0) gives, without a call into the library for every point.
    c.xyzt = {x, y, h, 0};
    if (side.cs->kind != CoordKind::Notation) return true;
    auto lon = notationToDegrees(side.cs->number, x), lat = notationToDegrees(side.cs->number, y);
    if (!lon || !lat) return refuse(Msg::InvalidNotation, {num(side.cs->number)});
    if (std::fabs(*lat) > 90) return refuse(Msg::LatitudeRange);
    if (std::fabs(*lon) > 360) return refuse(Msg::LongitudeRange);
    c = proj_coord(proj_torad(*lon), proj_torad(*lat), h, 0);
    return true;
}

// Decimal degrees on the datum of side.
bool degreesSideOf(const Side& side, Side& geo) {
    geo = side;
    geo.cs = state().tables.coord(kGeographicDegrees);
    geo.unitMetres = 1;
    geo.strip = kNoStrip;
    geo.withoutStrip = false;
    return geo.cs != nullptr || refuse(Msg::UnknownCoord, {num(kGeographicDegrees)});
}

// Outside text shown in a refusal: control characters replaced, cut short on a character boundary.
std::string shownText(std::string_view text) {
    constexpr std::size_t kShownBytes = 40;
    std::string s;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (s.size() >= kShownBytes && (c & 0xC0) != 0x80) return s + "...";
        s += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    return s;
}

// UTM carriers of MGRS: the zoned families of both hemispheres, eastings without zone number.
constexpr int kUtmNorth = 3;
constexpr int kUtmSouth = 60;
constexpr int kBritishGrid = 5;
constexpr int kIrishGrid = 56;

// The polar stereographic grids of MGRS, not in the tables; their numbers lie beyond every
// 16-bit system so that their pipelines have keys of their own.
const CoordSystem* upsSystem(bool south) {
    static const CoordSystem north = [] {
        CoordSystem c;
        c.number = 70001;
        c.proj = "+proj=ups";
        return c;
    }();
    static const CoordSystem southern = [] {
        CoordSystem c;
        c.number = 70002;
        c.proj = "+proj=ups +south";
        return c;
    }();
    return south ? &southern : &north;
}

// Makes side a numeric side on the system that carries its text: geographic degrees, one of the
// national grids or the MGRS zone of pos.
bool setCarrier(Side& side, TextCarrier carrier, const TextPosition& pos) {
    const Tables& t = state().tables;
    side.unitMetres = 1;
    side.strip = kNoStrip;
    side.withoutStrip = false;
    switch (carrier) {
        case TextCarrier::Geographic:
            side.cs = t.coord(kGeographicDegrees);
            break;
        case TextCarrier::BritishGrid:
            side.cs = t.coord(kBritishGrid);
            break;
        case TextCarrier::IrishGrid:
            side.cs = t.coord(kIrishGrid);
            break;
        case TextCarrier::Mgrs:
            if (pos.zone == 0) {
                side.cs = upsSystem(pos.south);
            } else {
                side.cs = t.coord(pos.south ? kUtmSouth : kUtmNorth);
                side.strip = pos.zone;
                side.withoutStrip = true;
            }
            break;
        case TextCarrier::None:
            side.cs = nullptr;
            break;
    }
    return side.cs != nullptr || refuse(Msg::NoDefinition, {num(kGeographicDegrees)});
}

// Web Mercator ends where the square of its world ends: atan(sinh(pi)) north and south.
constexpr double kWebMercatorMaxLatDeg = 85.05112877980659;

// The square a Web Mercator side covers, in its own values and unit: {min x, min y, max x, max y}.
bool webMercatorSquare(const Side& side, std::array<double, 4>& box) {
    Side geo;
    if (!degreesSideOf(side, geo)) return false;
    const auto* e = pipelineFor(geo, side);
    if (!e) return false;
    PJ_COORD sw = proj_coord(proj_torad(-180.0), proj_torad(-kWebMercatorMaxLatDeg), 0, 0);
    PJ_COORD ne = proj_coord(proj_torad(180.0), proj_torad(kWebMercatorMaxLatDeg), 0, 0);
    if (!run(*e, sw) || !run(*e, ne)) return refuse(Msg::NotTransformable);
    box = {std::min(sw.xy.x, ne.xy.x), std::min(sw.xy.y, ne.xy.y), std::max(sw.xy.x, ne.xy.x),
           std::max(sw.xy.y, ne.xy.y)};
    return true;
}

// Whether a value lies in the square; a rounding's width beyond the border still counts as on it.
bool insideSquare(const Side& side, const std::array<double, 4>& box, double x, double y) {
    const double tolerance = 1e-9 * (box[2] - box[0]);
    if (x >= box[0] - tolerance && x <= box[2] + tolerance && y >= box[1] - tolerance && y <= box[3] + tolerance)
        return true;
    return refuse(Msg::OutsideSquare, {num(side.cs->number)});
}

}  // namespace zelkor
