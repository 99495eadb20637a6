#include "platform/zelkor/zelkor.h"

#include <proj.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/zelkor/datumoperations.h"
#include "platform/zelkor/ntv2grid.h"
#include "platform/zelkor/textnotation.h"
#include "platform/zelkor/zelkorinternal.h"
#include "platform/zelkor/zelkornotation.h"
#include "platform/zelkor/zelkorpipeline.h"
#include "platform/zelkor/zelkortables.h"
#include "platform/zelkor/zelkortexts.h"

using namespace zelkor;

namespace {

constexpr int kMaxWord = 65535;
constexpr int kNoStrip = 1000;
constexpr int kNoUnit = 1000;
constexpr int kRefKeepDatum = 1100;     // both sides keep the datum of the source system
constexpr int kRefStandard = 1150;      // each side uses its system's standard reference
constexpr int kRefMostAccurate = 1200;  // PROJ's most accurate operation at the point; without one, like 1150
constexpr int kGeographicDegrees = 6;
constexpr int kRefWgs84 = 10;
constexpr double kStripMillionsM = 1e6;

struct ContextDeleter {
    void operator()(PJ_CONTEXT* c) const { proj_context_destroy(c); }
};

struct PjDeleter {
    void operator()(PJ* p) const { proj_destroy(p); }
};

// One user coordinate system: its type and parameters, and the system they define.
struct UserCoord {
    int type = 0;
    std::array<double, 8> params{};
    CoordSystem cs;
};

// The extra parameters of the last transformed point.
struct Extra {
    bool on = false;
    bool valid = false;
    std::array<double, 8> values{};
    std::string projOfLast;                  // definition behind `factors`
    std::unique_ptr<PJ, PjDeleter> factors;  // projection for meridian convergence
};

struct SideRequest {
    int system, ref, unit, strip;
    bool withoutStrip;
};

// The last resolution of one side's request (resolveSide).
struct ResolvedSide {
    bool valid = false;
    SideRequest request{};
    int sourceRef = 0;
    std::uint64_t generation = 0;
    Side side;
    bool fromEasting = false;
};

// Everything the library keeps between calls. One thread uses it (see zelkor.h).
struct State {
    std::filesystem::path dataFolder;
    std::filesystem::path gridFolder;
    std::filesystem::path projDataFolder;
    Tables tables;
    std::unique_ptr<PJ_CONTEXT, ContextDeleter> ctx;
    std::unique_ptr<PipelineCache> cache;
    DatumOperations datumOps;
    int language = 2;
    bool areaTest = false;
    std::string lastError;
    // The active grid file of 208/209 and the two datums it joins.
    std::string activeGrid;
    Ntv2Overview activeHeader;
    std::unique_ptr<Ntv2ShiftCheck> activeShifts;
    RefSystem activeFrom, activeTo;
    Ellipsoid activeEllFrom, activeEllTo;
    bool polyValid = false;
    std::array<UserCoord, 2> userCoords;
    RefSystem userRef;
    std::array<Ellipsoid, 2> userEll;  // source, target
    Extra extra;
    std::array<ResolvedSide, 2> resolved;  // source, target
    bool ready() const { return cache != nullptr && !tables.empty(); }
};

State& state() {
    static State s;
    return s;
}

std::filesystem::path defaultDataFolder() {
    if (const char* env = std::getenv("VELDOMAR_DATA_DIR"); env && *env) return std::filesystem::path(env) / "zelkor";
    return std::filesystem::path(VELDOMAR_DATA_DIR) / "zelkor";
}

bool refuse(Msg m, std::initializer_list<std::string_view> args = {}) {
    state().lastError = text(state().language, m, args);
    return false;
}

bool refuse(const Refusal& r) {
    std::vector<std::string_view> views(r.args.begin(), r.args.end());
    State& s = state();
    switch (views.size()) {
    case 0: s.lastError = text(s.language, r.msg); break;
    case 1: s.lastError = text(s.language, r.msg, {views[0]}); break;
    default: s.lastError = text(s.language, r.msg, {views[0], views[1]}); break;
    }
    return false;
}

std::string num(int v) { return std::to_string(v); }

bool isWord(int v) { return v >= 0 && v <= kMaxWord; }

const std::string& pick(const Names& n) { return n[state().language == 1 ? 0 : 1]; }

// The entry of folder whose name equals name without regard to case; empty when none.
std::filesystem::path findInFolder(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string f = entry.path().filename().string();
        if (f.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < f.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(f[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same && entry.is_regular_file(ec)) return entry.path();
    }
    return {};
}

std::filesystem::path findGridFile(const std::string& name) {
    const State& s = state();
    if (std::filesystem::path(name).is_absolute()) return name;
    for (const auto& folder : {s.gridFolder, s.projDataFolder}) {
        if (folder.empty()) continue;
        if (auto p = findInFolder(folder, name); !p.empty()) return p;
    }
    return {};
}

constexpr int kUserCoord1 = 1000;
constexpr int kUserCoord2 = 1100;
constexpr int kUserRef = 1000;

const CoordSystem* coordOrRefuse(int number) {
    for (const UserCoord& u : state().userCoords)
        if (u.type != 0 && u.cs.number == number) return &u.cs;
    const CoordSystem* c = isWord(number) ? state().tables.coord(number) : nullptr;
    if (!c) refuse(Msg::UnknownCoord, {num(number)});
    return c;
}

// A reference number as the side will compute it: coupled references resolved.
bool resolveRef(int ref, const CoordSystem& own, int sourceResolved, int& out) {
    if (ref == kRefKeepDatum) out = sourceResolved != 0 ? sourceResolved : own.stdRef;
    else if (ref == kRefStandard || ref == kRefMostAccurate) out = own.stdRef;
    else out = ref;
    if (!isWord(out) || !state().tables.ref(out)) return refuse(Msg::UnknownRef, {num(ref)});
    return true;
}

bool unitOf(const CoordSystem& cs, int unit, double& metres) {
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
    if (!unitOf(*side.cs, r.unit, side.unitMetres)) return false;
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

PipelineCache::Key keyOf(const Side& a, const Side& b) {
    return {a.cs->number, a.ref->number, std::bit_cast<std::int64_t>(a.unitMetres), a.strip,
            a.withoutStrip ? 1 : 0, b.cs->number, b.ref->number,
            std::bit_cast<std::int64_t>(b.unitMetres), b.strip, b.withoutStrip ? 1 : 0};
}

const PipelineCache::Entry* pipelineFor(const Side& a, const Side& b) {
    State& s = state();
    auto key = keyOf(a, b);
    if (const auto* e = s.cache->find(key)) return e;
    std::vector<std::string> steps;
    Refusal r;
    if (!buildSteps(s.tables, a, b, findGridFile, steps, r)) {
        refuse(r);
        return nullptr;
    }
    std::string error;
    auto e = s.cache->insert(key, steps, error);
    if (!e) {
        refuse(Msg::PipelineFailed, {error});
        return nullptr;
    }
    return *e;
}

bool run(const PipelineCache::Entry& e, PJ_COORD& c) {
    if (e.pj) {
        proj_errno_reset(e.pj);
        c = proj_trans(e.pj, PJ_FWD, c);
    }
    return std::isfinite(c.xyzt.x) && std::isfinite(c.xyzt.y) && std::isfinite(c.xyzt.z) &&
           c.xyzt.x != HUGE_VAL && c.xyzt.y != HUGE_VAL;
}

// Input coordinates of a side in the pipeline's units (radians for notations).
bool sideInput(const Side& side, double x, double y, double h, PJ_COORD& c) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(h)) return refuse(Msg::InvalidValue);
    c = proj_coord(x, y, h, 0);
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

// The side's geographic position in degrees, through a pipeline to decimal degrees on its datum.
bool geographicOf(const Side& from, PJ_COORD c, const Side& onDatumOf, double& lonDeg, double& latDeg) {
    Side geo;
    if (!degreesSideOf(onDatumOf, geo)) return false;
    const auto* e = pipelineFor(from, geo);
    if (!e) return false;
    if (!run(*e, c)) return refuse(Msg::NotTransformable);
    lonDeg = proj_todeg(c.lp.lam);
    latDeg = proj_todeg(c.lp.phi);
    return true;
}

// Central meridian and meridian convergence (degrees) of a side at a point on its datum.
void meridianOf(const Side& side, double lonDeg, double latDeg, double& meridian, double& convergence) {
    meridian = convergence = kNoExtraValue;
    const CoordSystem& cs = *side.cs;
    if (cs.proj.empty() || (cs.kind != CoordKind::Single && cs.kind != CoordKind::Family)) return;
    auto def = expandTemplate(cs.proj, side.strip, side.withoutStrip);
    if (!def || def->rfind("+proj=pipeline", 0) == 0) return;
    for (const char* key : {" +lon_0=", " +lonc="}) {
        std::size_t p = def->find(key);
        if (p == std::string::npos) continue;
        p += std::char_traits<char>::length(key);
        double v = 0;
        auto [end, ec] = std::from_chars(def->data() + p, def->data() + def->size(), v);
        if (ec == std::errc()) meridian = v;
        (void)end;
        break;
    }
    Extra& e = state().extra;
    std::string full = *def + " +a=" + formatNumber(side.ell->aM) + " +b=" + formatNumber(side.ell->semiMinor());
    if (full != e.projOfLast || !e.factors) {
        e.factors.reset(proj_create(state().ctx.get(), full.c_str()));
        e.projOfLast = full;
    }
    if (!e.factors) return;
    proj_errno_reset(e.factors.get());
    PJ_FACTORS f = proj_factors(e.factors.get(), proj_coord(proj_torad(lonDeg), proj_torad(latDeg), 0, 0));
    if (proj_errno(e.factors.get()) == 0 && std::isfinite(f.meridian_convergence))
        convergence = proj_todeg(f.meridian_convergence);
}

bool geographicOf(const Side& from, PJ_COORD c, const Side& onDatumOf, double& lonDeg, double& latDeg);

// The extra parameters of a point transformed from a to b; a failure leaves them unavailable
// and the last error text as it was.
void computeExtra(const Side& a, const Side& b, const PJ_COORD& in) {
    State& s = state();
    s.extra.valid = false;
    const std::string keep = s.lastError;
    auto& v = s.extra.values;
    if (!geographicOf(a, in, a, v[0], v[1]) || !geographicOf(a, in, b, v[4], v[5])) {
        s.lastError = keep;
        return;
    }
    meridianOf(a, v[0], v[1], v[2], v[3]);
    meridianOf(b, v[4], v[5], v[6], v[7]);
    s.extra.valid = true;
}

// Whether the active grid's shifts where this point needed them are usable. PROJ reads the nodes
// itself and would turn a damaged one into a wrong number or a refusal without reason. The grid
// joins its source datum (208) to the rest, so its input is the point on 208: the source point,
// or the result (out; when PROJ gave none, the point on the grid's target datum, which lies
// within the shift of it).
bool activeShiftsUsable(const Side& a, const PJ_COORD& in, const Side& b, const PJ_COORD* out) {
    State& s = state();
    const bool fromSource = a.ref == &s.activeFrom;
    if (fromSource == (b.ref == &s.activeFrom) || !s.activeShifts) return true;
    double lon = 0, lat = 0;
    Side onTarget = b;
    onTarget.ref = &s.activeTo;
    onTarget.ell = &s.activeEllTo;
    const bool located = fromSource ? geographicOf(a, in, a, lon, lat)
                         : out      ? geographicOf(b, *out, b, lon, lat)
                                    : geographicOf(a, in, onTarget, lon, lat);
    if (!located) return false;
    Ntv2Error error;
    if (s.activeShifts->checkAt(lon, lat, error)) return true;
    return refuse(Msg::GridUnreadable, {s.activeGrid, s.language == 1 ? error.de : error.en});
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
    case TextCarrier::Geographic: side.cs = t.coord(kGeographicDegrees); break;
    case TextCarrier::BritishGrid: side.cs = t.coord(kBritishGrid); break;
    case TextCarrier::IrishGrid: side.cs = t.coord(kIrishGrid); break;
    case TextCarrier::Mgrs:
        if (pos.zone == 0) {
            side.cs = upsSystem(pos.south);
        } else {
            side.cs = t.coord(pos.south ? kUtmSouth : kUtmNorth);
            side.strip = pos.zone;
            side.withoutStrip = true;
        }
        break;
    case TextCarrier::None: side.cs = nullptr; break;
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

// The pipeline through PROJ's most accurate operation between the datums of both sides at the point.
// entry stays null when PROJ knows none there that is better than the links of both datums to WGS 84.
bool mostAccuratePipeline(const Side& a, const Side& b, const PJ_COORD& in, const PipelineCache::Entry*& entry) {
    entry = nullptr;
    State& s = state();
    const int from = a.ref->epsgDatum, to = b.ref->epsgDatum;
    if (from == 0 || to == 0 || from == to) return true;
    double lon = 0, lat = 0;
    if (!geographicOf(a, in, a, lon, lat)) return false;
    const int k = s.datumOps.choose(s.ctx.get(), from, to, lon, lat);
    if (k < 0) return true;
    auto key = keyOf(a, b);
    // References are 16-bit numbers: above them each operation of the pair has a key of its own.
    key[1] = a.ref->number + (kMaxWord + 1) * (k + 1);
    if ((entry = s.cache->find(key))) return true;
    std::vector<std::string> steps;
    Refusal r;
    if (!buildSteps(s.tables, a, b, findGridFile, steps, r, &s.datumOps.candidates(s.ctx.get(), from, to)[k].steps))
        return refuse(r);
    std::string error;
    auto e = s.cache->insert(key, steps, error);
    if (!e) return refuse(Msg::PipelineFailed, {error});
    entry = *e;
    return true;
}

// In two dimensions a point has no height: it lies on its datum's ellipsoid. A change of datum
// takes it from the source's ellipsoid to WGS 84, and from WGS 84 onto the target's ellipsoid as the
// exact inverse of the target's own way to WGS 84: the height at WGS 84 is the one that puts the
// point on the target's ellipsoid. So a point taken to WGS 84 and back ends where it began (a
// plain pipeline would start the way back at height 0 on WGS 84, centimetres off where the two
// ellipsoids lie far apart). done tells whether this way was taken; ran whether PROJ gave a point.
bool takesSurfacePath(const Side& a, const Side& b) {
    // A target without a datum shift of its own keeps the height WGS 84 gives it: the plain pipeline
    // is its exact inverse already.
    if (!state().tables.ref(kRefWgs84) || a.ref->number == b.ref->number || b.ref->method == RefMethod::None)
        return false;
    for (const Side* side : {&a, &b}) {
        // A geocentric side carries Z where the height would be; a user datum shift joins two
        // user ellipsoids directly.
        if (side->cs->kind == CoordKind::Geocentric || side->ref->method == RefMethod::User) return false;
    }
    return true;
}

bool surfaceToSurface(const Side& a, const Side& b, const PJ_COORD& in, PJ_COORD& out, bool& done, bool& ran) {
    done = false;
    const Tables& t = state().tables;
    const RefSystem* wgs84 = t.ref(kRefWgs84);
    if (!takesSurfacePath(a, b)) return true;
    Side hub;
    if (!degreesSideOf(a, hub)) return false;
    hub.ref = wgs84;
    hub.ell = t.ellipsoid(wgs84->ellipsoid);
    if (!hub.ell) return true;
    const auto* toHub = pipelineFor(a, hub);
    if (!toHub) return false;
    const auto* fromHub = pipelineFor(hub, b);
    if (!fromHub) return false;
    done = true;
    PJ_COORD onHub = in;
    ran = run(*toHub, onHub);
    if (!ran) return true;
    // The target's height changes with the height at WGS 84 almost one to one, so one correction
    // puts the point on the target's ellipsoid. The height the last point needed is the first guess
    // (points of a file lie close together), so most points need no correction at all: a height a
    // centimetre off moves the point by less than a micrometre.
    constexpr double kHeightToleranceM = 0.01;
    static const PipelineCache::Entry* lastFromHub = nullptr;
    static double lastHubHeight = 0;
    double hubHeight = fromHub == lastFromHub ? lastHubHeight : 0;
    for (int k = 0; k < 3; ++k) {
        out = onHub;
        out.xyzt.z = hubHeight;
        ran = run(*fromHub, out);
        if (!ran || std::fabs(out.xyzt.z) < kHeightToleranceM) break;
        hubHeight -= out.xyzt.z;
    }
    lastFromHub = fromHub;
    lastHubHeight = hubHeight;
    out.xyzt.z = 0;
    return true;
}

// NZ Map Grid's series hold only near New Zealand (EPSG's area of the grid, widened to whole
// degrees); beyond it they give numbers that lead nowhere.
constexpr double kNzmgWestDeg = 166, kNzmgEastDeg = 179, kNzmgSouthDeg = -48, kNzmgNorthDeg = -34;

// Looked at for every point: a comparison of the definition's start, not a search.
bool isNzMapGrid(const CoordSystem& cs) { return cs.proj.starts_with("+proj=nzmg "); }

// Points a system cannot hold are refused: positions outside the area a system's formulas serve,
// and, where the zone follows the longitude, eastings whose millions would name another zone than
// the one computed (a point beyond every zone of the system), which could not be read back.
bool insideDomains(const Side& a, const PJ_COORD& in, const Side& b, const PJ_COORD& out, bool stripFromLongitude) {
    for (const Side* side : {&a, &b}) {
        if (!isNzMapGrid(*side->cs)) continue;
        double lon = 0, lat = 0;
        const bool located = side == &a ? geographicOf(a, in, a, lon, lat) : geographicOf(a, in, b, lon, lat);
        if (!located) return false;
        if (!(lon >= kNzmgWestDeg && lon <= kNzmgEastDeg && lat >= kNzmgSouthDeg && lat <= kNzmgNorthDeg))
            return refuse(Msg::OutsideDomain, {num(side->cs->number)});
    }
    if (stripFromLongitude && !b.withoutStrip && b.cs->stripInEasting) {
        const double easting = b.cs->northingFirst ? out.xyzt.y : out.xyzt.x;
        if (std::floor(easting * b.unitMetres / kStripMillionsM) != b.strip)
            return refuse(Msg::OutsideArea, {num(b.cs->number), num(b.strip)});
    }
    return true;
}

// ---- Domain of a projection ----
// Beyond its domain a projection may still return numbers (Mercator at a pole, a transverse Mercator
// 90 degrees off its meridian, a conic at the opposite pole) that name no point. Each projected side
// of a transformation is held to its projection alone, on its own datum (datum shifts have no such
// limits and their inverses are not exact to the millimetre): from the position, the value and back
// must return within kRoundTripM, from the value, the position and back as well, and the value must
// neither run away nor stand still under a small step of the position, nor the position under a
// step of the value. A cell of input where a point passed with a moderate scale is trusted
// afterwards, so that a file of points costs one full check per cell, not one per point.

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
// A point makes its cell trusted when every step moves by no more than kTrustedScale times the step
// and no less than its inverse.
constexpr double kTrustedScale = 10.0;
constexpr double kTrustCellDeg = 0.1;
constexpr double kTrustCellM = 10000.0;
constexpr std::size_t kMaxTrustedCells = 100000;

bool isAngular(const Side& side) { return side.cs->kind == CoordKind::Notation; }
// Sides whose values come from a projection of their own; tiles and pixels keep their square.
bool isProjected(const Side& side) {
    return side.cs->kind == CoordKind::Single || side.cs->kind == CoordKind::Family ||
           side.cs->kind == CoordKind::User;
}

// Distance in metres between two coordinates of a side, given in its pipeline's units.
double distanceM(const Side& side, const PJ_COORD& p, const PJ_COORD& q) {
    if (isAngular(side)) {
        const double dLon = std::remainder(p.lp.lam - q.lp.lam, 2 * M_PI) * std::cos(p.lp.phi);
        return kEarthRadiusM * std::hypot(dLon, p.lp.phi - q.lp.phi);
    }
    const double dz = side.cs->kind == CoordKind::Geocentric ? p.xyz.z - q.xyz.z : 0.0;
    return side.unitMetres * std::sqrt((p.xyz.x - q.xyz.x) * (p.xyz.x - q.xyz.x) +
                                       (p.xyz.y - q.xyz.y) * (p.xyz.y - q.xyz.y) + dz * dz);
}

bool finiteResult(const PJ_COORD& c) {
    return std::isfinite(c.xy.x) && std::isfinite(c.xy.y) && c.xy.x != HUGE_VAL && c.xy.y != HUGE_VAL;
}

// The cell of an input (about 10 km; Z counts for geocentric input), or none for a value too large
// to index.
std::optional<std::uint64_t> inputCell(const Side& a, const PJ_COORD& in) {
    std::array<double, 3> u{};
    if (isAngular(a)) {
        u = {proj_todeg(in.lp.lam) / kTrustCellDeg, proj_todeg(in.lp.phi) / kTrustCellDeg, 0.0};
    } else {
        const double z = a.cs->kind == CoordKind::Geocentric ? in.xyz.z : 0.0;
        u = {in.xyz.x * a.unitMetres / kTrustCellM, in.xyz.y * a.unitMetres / kTrustCellM,
             z * a.unitMetres / kTrustCellM};
    }
    constexpr double kLimit = 1 << 20;
    std::uint64_t key = 0;
    for (const double v : u) {
        if (!(std::fabs(v) < kLimit)) return std::nullopt;
        key = (key << 21) | (static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(v))) & 0x1FFFFF);
    }
    return key;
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
    return finiteResult(step) ? distanceM(to, image, step) : -1.0;
}

enum class Hold { No, Yes, Moderately };

// Whether the projection of `side` holds at the position `position` (radians on the side's datum)
// and its value `value`.
Hold projectionHolds(const Side& side, const PJ_COORD& position, const PJ_COORD& value) {
    Side geo;
    if (!degreesSideOf(side, geo)) return Hold::Yes;
    const auto* e = pipelineFor(geo, side);
    if (!e || !e->pj) return Hold::Yes;
    if (!finiteResult(position) || std::fabs(position.lp.phi) > M_PI_2 || !finiteResult(value)) return Hold::No;
    proj_errno_reset(e->pj);
    const PJ_COORD back = proj_trans(e->pj, PJ_INV, value);
    if (!finiteResult(back) || std::fabs(back.lp.phi) > M_PI_2 || distanceM(geo, position, back) > kRoundTripM)
        return Hold::No;
    const PJ_COORD again = proj_trans(e->pj, PJ_FWD, back);
    if (!finiteResult(again) || distanceM(side, value, again) > kRoundTripM) return Hold::No;
    const double forward = stepImageM(e->pj, PJ_FWD, geo, side, position, value);
    const double backward = stepImageM(e->pj, PJ_INV, side, geo, value, position);
    const auto within = [](double moved, double low, double high) { return moved >= low && moved <= high; };
    if (!within(forward, kStandStillM, kRunAwayM) || !within(backward, kStandStillM, kRunAwayM)) return Hold::No;
    const double low = kStepM / kTrustedScale, high = kStepM * kTrustedScale;
    return within(forward, low, high) && within(backward, low, high) ? Hold::Moderately : Hold::Yes;
}

// The position of a side's input on a datum (radians), through the pipeline to degrees there.
bool positionOn(const Side& from, const PJ_COORD& in, const Side& datumOf, PJ_COORD& position) {
    Side geo;
    if (!degreesSideOf(datumOf, geo)) return false;
    const auto* e = pipelineFor(from, geo);
    position = in;
    return e != nullptr && run(*e, position);
}

// Whether the result `out` of input `in` lies inside the projections of both sides. `faulty` names
// the side that does not hold. `e` stays valid across the lookups below: it is the cache's most
// recent entry, and the few pipelines looked up here cannot push it out of 64.
bool resultInDomain(const PipelineCache::Entry& e, const Side& a, const Side& b, const PJ_COORD& in,
                    const PJ_COORD& out, const Side*& faulty) {
    static_assert(PipelineCache::kCapacity >= 8, "the entry checked must survive the lookups of its check");
    faulty = &b;
    if (!finiteResult(out)) return false;
    if (!isProjected(a) && !isProjected(b)) return true;
    const std::optional<std::uint64_t> cell = inputCell(a, in);
    if (cell && e.trustedCells.count(*cell) != 0) return true;
    bool moderate = true;
    PJ_COORD position;
    if (isProjected(a)) {
        faulty = &a;
        if (!positionOn(a, in, a, position)) return false;
        const Hold hold = projectionHolds(a, position, in);
        if (hold == Hold::No) return false;
        moderate = hold == Hold::Moderately;
    }
    if (isProjected(b)) {
        faulty = &b;
        if (!positionOn(a, in, b, position)) return false;
        // The target's projection of that position: the value the pipeline gave, up to its datum path.
        Side geo;
        const auto* toValue = degreesSideOf(b, geo) ? pipelineFor(geo, b) : nullptr;
        PJ_COORD value = position;
        if (!toValue || !run(*toValue, value)) return false;
        const Hold hold = projectionHolds(b, position, value);
        if (hold == Hold::No) return false;
        moderate = moderate && hold == Hold::Moderately;
    }
    if (cell && moderate && e.trustedCells.size() < kMaxTrustedCells) e.trustedCells.insert(*cell);
    return true;
}

bool transform(double x, double y, std::string_view text, double h, const SideRequest& src, double& x2, double& y2,
               std::string& text2, double& h2, const SideRequest& tgt, bool twoD = false) {
    State& s = state();
    if (!s.ready()) return refuse(Msg::NotInitialised);
    Side a, b;
    if (!resolveSide(src, 0, x, y, a, true)) return false;
    if (a.cs->kind != CoordKind::Text && !text.empty()) return refuse(Msg::InvalidValue);
    const CoordSystem* sourceText = a.cs->kind == CoordKind::Text ? a.cs : nullptr;
    TextPosition sourcePos;
    if (sourceText) {
        const TextCarrier carrier = textCarrier(sourceText->number);
        if (carrier == TextCarrier::None) return refuse(Msg::TextNotation, {num(sourceText->number)});
        if (!decodeText(sourceText->number, text, mgrsOldLettering(a.ell->aM), sourcePos))
            return refuse(Msg::TextInvalid, {num(sourceText->number), shownText(text)});
        if (!setCarrier(a, carrier, sourcePos)) return false;
        x = sourcePos.x;
        y = sourcePos.y;
    }
    if (!resolveSide(tgt, a.ref->number, 0, 0, b, false)) return false;
    if (a.cs->kind == CoordKind::TileIndex) {
        // A tile index names the whole tile; it is read at the tile's centre.
        x = std::floor(x) + 0.5;
        y = std::floor(y) + 0.5;
    }
    PJ_COORD in;
    if (!sideInput(a, x, y, h, in)) return false;
    if (a.cs->webMercator) {
        std::array<double, 4> box{};
        if (!webMercatorSquare(a, box) || !insideSquare(a, box, x, y)) return false;
    }
    if (sourceText && textCarrier(sourceText->number) == TextCarrier::Mgrs) {
        // The row letters fix the northing only together with the band: a text whose square lies
        // outside its band names no point.
        double lon = 0, lat = 0;
        if (!geographicOf(a, in, a, lon, lat)) return false;
        if (lat < sourcePos.bandSouthDeg - sourcePos.toleranceDeg || lat > sourcePos.bandNorthDeg + sourcePos.toleranceDeg)
            return refuse(Msg::TextInvalid, {num(sourceText->number), shownText(text)});
    }
    const CoordSystem* targetText = b.cs->kind == CoordKind::Text ? b.cs : nullptr;
    TextPosition targetPos;
    double targetLat = 0;
    if (targetText) {
        const TextCarrier carrier = textCarrier(targetText->number);
        if (carrier == TextCarrier::None) return refuse(Msg::TextNotation, {num(targetText->number)});
        if (carrier == TextCarrier::Mgrs) {
            double lon = 0;
            if (!geographicOf(a, in, b, lon, targetLat)) return false;
            targetPos.zone = mgrsZone(lon, targetLat);
            targetPos.south = targetLat < 0;
        }
        if (!setCarrier(b, carrier, targetPos)) return false;
    }

    const bool stripFromLongitude = b.strip == 0;
    if (b.strip == 0 || (s.areaTest && a.cs->hasStrips())) {
        double lon = 0, lat = 0;
        if (a.cs->hasStrips() && s.areaTest) {
            if (!geographicOf(a, in, a, lon, lat)) return false;
            if (std::fabs(distanceFromMeridian(*a.cs, a.strip, lon)) > zoneWidth(*a.cs))
                return refuse(Msg::OutsideArea, {num(a.cs->number), num(a.strip)});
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
    if (s.areaTest && b.cs->hasStrips()) {
        double lon = 0, lat = 0;
        if (!geographicOf(a, in, b, lon, lat)) return false;
        if (std::fabs(distanceFromMeridian(*b.cs, b.strip, lon)) > zoneWidth(*b.cs))
            return refuse(Msg::OutsideArea, {num(b.cs->number), num(b.strip)});
    }

    const PipelineCache::Entry* e = nullptr;
    PJ_COORD c = in;
    bool ran = false;
    if (src.ref == kRefMostAccurate || tgt.ref == kRefMostAccurate) {
        if (!mostAccuratePipeline(a, b, in, e)) return false;
        // A point the operation's area holds but its grid does not takes the links of both datums.
        if (e) ran = run(*e, c);
        if (e && !ran) {
            e = nullptr;
            c = in;
        }
    }
    bool onSurface = false;
    if (!e && twoD && !surfaceToSurface(a, b, in, c, onSurface, ran)) return false;
    if (!e && !onSurface) {
        e = pipelineFor(a, b);
        if (!e) return false;
        ran = run(*e, c);
    }
    if (!activeShiftsUsable(a, in, b, ran ? &c : nullptr)) return false;
    if (ran && !insideDomains(a, in, b, c, stripFromLongitude)) return false;
    // A point taken over the WGS 84 surface has no one pipeline; the direct one keeps its trusted cells.
    const PipelineCache::Entry* domainEntry = e ? e : pipelineFor(a, b);
    const Side* faulty = &b;
    if (!ran || !domainEntry || !resultInDomain(*domainEntry, a, b, in, c, faulty)) {
        return refuse(Msg::OutsideProjectionDomain, {num(faulty->cs->number), pick(faulty->cs->name)});
    }
    if (b.cs->webMercator) {
        std::array<double, 4> box{};
        if (!webMercatorSquare(b, box) || !insideSquare(b, box, c.xy.x, c.xy.y)) return false;
        if (b.cs->kind == CoordKind::TileIndex) {
            // The tile that holds the point; the east and south borders belong to the last tile.
            // The square's corners are whole tile numbers up to rounding.
            c.xy.x = std::clamp(std::floor(c.xy.x), std::round(box[0]), std::round(box[2]) - 1);
            c.xy.y = std::clamp(std::floor(c.xy.y), std::round(box[1]), std::round(box[3]) - 1);
        }
    }
    if (targetText) {
        targetPos.x = c.xyzt.x;
        targetPos.y = c.xyzt.y;
        if (b.cs->kind == CoordKind::Notation) {
            targetPos.x = proj_todeg(c.lp.lam);
            targetPos.y = proj_todeg(c.lp.phi);
        }
        std::string written;
        if (!encodeText(targetText->number, targetPos, targetLat, mgrsOldLettering(b.ell->aM), written))
            return refuse(Msg::TextOutside, {num(targetText->number)});
        x2 = y2 = 0;
        text2 = written;
    } else if (b.cs->kind == CoordKind::Notation) {
        double lat = proj_todeg(c.lp.phi);
        if (std::fabs(lat) > 90) return refuse(Msg::LatitudeRange);
        x2 = degreesToNotation(b.cs->number, proj_todeg(c.lp.lam));
        y2 = degreesToNotation(b.cs->number, lat);
        text2.clear();
    } else {
        x2 = c.xyzt.x;
        y2 = c.xyzt.y;
        text2.clear();
    }
    h2 = c.xyzt.z;
    if (s.extra.on) computeExtra(a, b, in);
    return true;
}

// User ellipsoid of a side back to WGS 84 (ellipsoid 10, or its EPSG axes before the tables load).
void resetUserEllipsoid(int side) {
    Ellipsoid e;
    if (const Ellipsoid* w = state().tables.ellipsoid(10)) e = *w;
    else e.aM = 6378137.0, e.invF = 298.257223563;
    e.number = kUserRef;
    e.name = {"Benutzerellipsoid", "User ellipsoid"};
    state().userEll[side] = e;
}

}  // namespace

namespace zelkor {

void setLastError(const std::string& de, const std::string& en) { state().lastError = state().language == 1 ? de : en; }

const Tables* loadedTables() { return state().ready() ? &state().tables : nullptr; }

}  // namespace zelkor

void setDataFolder(const std::filesystem::path& folder) { state().dataFolder = folder; }

void setGridFolder(const std::filesystem::path& folder) {
    state().gridFolder = folder;
    if (state().cache) state().cache->clear();
}

bool setdllinit() {
    State& s = state();
    s.cache.reset();
    s.ctx.reset(proj_context_create());
    if (!s.ctx) return refuse(Msg::ProjUnusable, {"proj_context_create"});
    proj_context_set_enable_network(s.ctx.get(), 0);
    proj_log_level(s.ctx.get(), PJ_LOG_NONE);
    const char* db = proj_context_get_database_path(s.ctx.get());
    std::error_code ec;
    if (!db || !std::filesystem::is_regular_file(db, ec)) return refuse(Msg::ProjUnusable, {"proj.db"});
    s.projDataFolder = std::filesystem::path(db).parent_path();
    Names error;
    Tables t;
    std::filesystem::path folder = s.dataFolder.empty() ? defaultDataFolder() : s.dataFolder;
    if (!t.load(folder, error)) return refuse(Msg::DataLoad, {pick(error)});
    s.tables = std::move(t);
    s.cache = std::make_unique<PipelineCache>(s.ctx.get());
    s.datumOps.clear();
    s.extra.factors.reset();
    s.extra.projOfLast.clear();
    s.extra.valid = false;
    for (int side = 0; side < 2; ++side)
        if (s.userEll[side].aM == 0) resetUserEllipsoid(side);
    s.lastError.clear();
    return true;
}

bool geterrorcode(std::string& text) {
    text = state().lastError;
    return true;
}

bool setmultithreading(int on) { return on == 0 || on == 1; }
bool setstaticuse(int on) { return on == 0 || on == 1; }
bool setstringallocate(int on) { return on == 0 || on == 1; }
bool seteventloop(int on) { return on == 0 || on == 1; }

bool setlanguage(int language) {
    if (language != 1 && language != 2) return refuse(Msg::UnknownLanguage, {num(language)});
    state().language = language;
    return true;
}

bool getdllversion(std::string& text) {
    PJ_INFO info = proj_info();
    text = std::string("Zelkor 1.0 (PROJ ") + info.release + ")";
    return true;
}

bool getdisclaimer(std::string& text) {
    text = zelkor::text(state().language, Msg::Disclaimer);
    return true;
}

bool setcoordarea(int on) {
    if (on != 0 && on != 1) return false;
    state().areaTest = on == 1;
    return true;
}

bool coordtransex(double x, double y, std::string_view sourceText, int sourceSystem, int sourceRef, int sourceUnit,
                  int sourceStrip, bool sourceWithoutStrip, double& x2, double& y2, std::string& targetText,
                  int targetSystem, int targetRef, int targetUnit, int targetStrip, bool targetWithoutStrip) {
    double h2 = 0;
    double rx = 0, ry = 0;
    std::string rt;
    if (!transform(x, y, sourceText, 0, {sourceSystem, sourceRef, sourceUnit, sourceStrip, sourceWithoutStrip}, rx,
                   ry, rt, h2, {targetSystem, targetRef, targetUnit, targetStrip, targetWithoutStrip}, true))
        return false;
    x2 = rx;
    y2 = ry;
    targetText = rt;
    return true;
}

bool coordtrans3dex(double x, double y, std::string_view sourceText, double h, int sourceSystem, int sourceRef,
                    int sourceUnit, int sourceStrip, bool sourceWithoutStrip, double& x2, double& y2,
                    std::string& targetText, double& h2, int targetSystem, int targetRef, int targetUnit,
                    int targetStrip, bool targetWithoutStrip) {
    double rx = 0, ry = 0, rh = 0;
    std::string rt;
    if (!transform(x, y, sourceText, h, {sourceSystem, sourceRef, sourceUnit, sourceStrip, sourceWithoutStrip}, rx,
                   ry, rt, rh, {targetSystem, targetRef, targetUnit, targetStrip, targetWithoutStrip}))
        return false;
    x2 = rx;
    y2 = ry;
    h2 = rh;
    targetText = rt;
    return true;
}

void coordtransblock(std::size_t count, double* x, double* y, double* h, unsigned char* done, int sourceSystem,
                     int sourceRef, int sourceUnit, int sourceStrip, bool sourceWithoutStrip, int targetSystem,
                     int targetRef, int targetUnit, int targetStrip, bool targetWithoutStrip) {
    std::fill_n(done, count, 0);
    State& s = state();
    // Every decision that transform() takes per point leaves the block to the one-point call.
    if (count == 0 || !s.ready() || s.extra.on || s.areaTest) return;
    if (sourceRef == kRefMostAccurate || targetRef == kRefMostAccurate) return;
    const SideRequest src{sourceSystem, sourceRef, sourceUnit, sourceStrip, sourceWithoutStrip};
    const SideRequest tgt{targetSystem, targetRef, targetUnit, targetStrip, targetWithoutStrip};
    // Nothing here reports: a refused point is refused again, with its text, by the one-point call.
    const std::string keepError = s.lastError;
    Side a, b;
    if (!resolveSide(src, 0, x[0], y[0], a, true) || !resolveSide(tgt, a.ref->number, 0, 0, b, false)) {
        s.lastError = keepError;
        return;
    }
    const bool sourceStripPerPoint = s.resolved[0].fromEasting;
    const bool shiftsChecked = s.activeShifts && (a.ref == &s.activeFrom) != (b.ref == &s.activeFrom);
    const auto special = [](const CoordSystem& cs) {
        return cs.kind == CoordKind::Text || cs.kind == CoordKind::TileIndex || cs.webMercator;
    };
    // Points of a 2D datum change taken over the WGS 84 surface, and grids with a region of their
    // own, are looked at one by one.
    if (special(*a.cs) || special(*b.cs) || b.strip == 0 || shiftsChecked || (!h && takesSurfacePath(a, b)) ||
        isNzMapGrid(*a.cs) || isNzMapGrid(*b.cs)) {
        s.lastError = keepError;
        return;
    }
    const PipelineCache::Entry* e = pipelineFor(a, b);
    if (!e) {
        s.lastError = keepError;
        return;
    }
    static std::vector<PJ_COORD> coords, inputs;
    static std::vector<std::size_t> index;
    coords.clear();
    inputs.clear();
    index.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const double hi = h ? h[i] : 0.0;
        if (sourceStripPerPoint) {
            Side onPoint = a;
            if (!stripFromEasting(onPoint, a.cs->northingFirst ? y[i] : x[i], onPoint.strip) || onPoint.strip != a.strip)
                continue;
        }
        PJ_COORD in;
        if (!sideInput(a, x[i], y[i], hi, in)) continue;
        coords.push_back(in);
        inputs.push_back(in);
        index.push_back(i);
    }
    if (e->pj && !coords.empty()) {
        constexpr std::size_t stride = sizeof(PJ_COORD);
        proj_errno_reset(e->pj);
        proj_trans_generic(e->pj, PJ_FWD, &coords[0].xyzt.x, stride, coords.size(), &coords[0].xyzt.y, stride,
                           coords.size(), &coords[0].xyzt.z, stride, coords.size(), &coords[0].xyzt.t, stride,
                           coords.size());
    }
    for (std::size_t k = 0; k < coords.size(); ++k) {
        const PJ_COORD& c = coords[k];
        if (!(std::isfinite(c.xyzt.x) && std::isfinite(c.xyzt.y) && std::isfinite(c.xyzt.z) && c.xyzt.x != HUGE_VAL &&
              c.xyzt.y != HUGE_VAL))
            continue;
        // A point beyond a projection's domain is left to the one-point call, which refuses it.
        const Side* faulty = &b;
        if (!resultInDomain(*e, a, b, inputs[k], c, faulty)) continue;
        double x2 = c.xyzt.x, y2 = c.xyzt.y;
        if (b.cs->kind == CoordKind::Notation) {
            const double lat = proj_todeg(c.lp.phi);
            if (std::fabs(lat) > 90) continue;
            x2 = degreesToNotation(b.cs->number, proj_todeg(c.lp.lam));
            y2 = degreesToNotation(b.cs->number, lat);
        }
        const std::size_t i = index[k];
        x[i] = x2;
        y[i] = y2;
        if (h) h[i] = c.xyzt.z;
        done[i] = 1;
    }
    s.lastError = keepError;
}

bool coordtrans4(double x, double y, int oldSystem, int oldRef, double& x2, double& y2, int newSystem, int newRef,
                 int /*reserved*/) {
    std::string text;
    return coordtransex(x, y, {}, oldSystem, oldRef, kNoUnit, 0, false, x2, y2, text, newSystem, newRef, kNoUnit, 0,
                        false);
}

// ---- Catalogue queries ------------------------------------------------------------------

namespace {

const RefSystem* refOrRefuse(int number) {
    const RefSystem* r = isWord(number) ? state().tables.ref(number) : nullptr;
    if (!r) refuse(Msg::UnknownRef, {num(number)});
    return r;
}

bool ready() { return state().ready() || refuse(Msg::NotInitialised); }

std::string ellipsoidLine(const Ellipsoid& e) {
    return pick(e.name) + " a=" + formatNumber(e.aM) + " b=" + formatNumber(e.semiMinor());
}

std::string fixedNumber(double v, int decimals) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "nan";
    std::string t(buf, p);
    // A value that rounds to zero is written without its sign.
    if (t[0] == '-' && t.find_first_not_of("-0.") == std::string::npos) t.erase(0, 1);
    return t;
}

// The parameters that take WGS84 back to the datum. Negated signs alone leave the product of the
// scale with the shifts in place, several millimetres for common datums: the shifts are turned
// with the inverse rotation and scale instead, which leaves only the square of the rotation.
std::array<double, 7> inverseHelmert(const RefSystem& r) {
    constexpr double kArcSecond = 3.14159265358979323846 / (180.0 * 3600.0);
    const auto& p = r.helmert;
    const double scale = 1.0 + p[6] * 1e-6;
    const double inverseScale = 1.0 / scale;
    // The inverse rotation in the position-vector sense.
    const double sign = r.coordinateFrame ? 1.0 : -1.0;
    const double rx = sign * p[3] * kArcSecond, ry = sign * p[4] * kArcSecond, rz = sign * p[5] * kArcSecond;
    const double tx = p[0], ty = p[1], tz = p[2];
    std::array<double, 7> q{};
    q[0] = -inverseScale * (tx - rz * ty + ry * tz);
    q[1] = -inverseScale * (rz * tx + ty - rx * tz);
    q[2] = -inverseScale * (-ry * tx + rx * ty + tz);
    q[3] = -p[3];
    q[4] = -p[4];
    q[5] = -p[5];
    q[6] = (inverseScale - 1.0) * 1e6;
    return q;
}

std::string backwardDescription(const RefSystem& r) {
    const bool de = state().language == 1;
    std::string t = pick(r.name);
    if (r.method != RefMethod::Helmert || !r.hasParams)
        return t + (de ? " (keine Helmert-Parameter)" : " (no Helmert parameters)");
    const auto q = inverseHelmert(r);
    t += "\r\ntx=" + fixedNumber(q[0], 4) + " ty=" + fixedNumber(q[1], 4) + " tz=" + fixedNumber(q[2], 4) + " m";
    t += "\r\nrx=" + fixedNumber(q[3], 6) + " ry=" + fixedNumber(q[4], 6) + " rz=" + fixedNumber(q[5], 6) + "\"";
    t += " ds=" + fixedNumber(q[6], 6) + " ppm";
    t += r.coordinateFrame ? (de ? " (Koordinatenrahmen-Drehung)" : " (coordinate frame rotation)")
                           : (de ? " (Positionsvektor)" : " (position vector)");
    return t;
}

std::string refDescription(const RefSystem& r) {
    const bool de = state().language == 1;
    std::string t = pick(r.name);
    if (const Ellipsoid* e = state().tables.ellipsoid(r.ellipsoid)) t += "\r\n" + ellipsoidLine(*e);
    switch (r.method) {
    case RefMethod::None:
        t += de ? "\r\nohne Verschiebung gegen WGS84" : "\r\nno shift against WGS84";
        break;
    case RefMethod::Helmert:
        if (!r.hasParams) {
            t += de ? "\r\nParameter unbekannt" : "\r\nparameters unknown";
        } else {
            const auto& p = r.helmert;
            t += "\r\ntx=" + formatNumber(p[0]) + " ty=" + formatNumber(p[1]) + " tz=" + formatNumber(p[2]) + " m";
            t += "\r\nrx=" + formatNumber(p[3]) + " ry=" + formatNumber(p[4]) + " rz=" + formatNumber(p[5]) + "\"";
            t += " ds=" + formatNumber(p[6]) + " ppm";
            t += r.coordinateFrame ? (de ? " (Koordinatenrahmen-Drehung)" : " (coordinate frame rotation)")
                                   : (de ? " (Positionsvektor)" : " (position vector)");
        }
        break;
    case RefMethod::Grid:
        t += (de ? "\r\nGitterdatei " : "\r\ngrid file ") + r.grid;
        break;
    case RefMethod::Offset:
        t += (de ? "\r\nVersatz Breite " : "\r\noffset latitude ") + formatNumber(r.offsetLatSec) +
             (de ? "\" Länge " : "\" longitude ") + formatNumber(r.offsetLonSec) + "\"";
        if (const RefSystem* p = state().tables.ref(r.ntvPartner))
            t += (de ? " auf " : " onto ") + pick(p->name);
        break;
    default:
        break;
    }
    if (r.epsgOp != 0) t += "\r\nEPSG:" + num(r.epsgOp);
    return t;
}

}  // namespace

bool getcoordname(int system, std::string& name) {
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    name = pick(c->name);
    return true;
}

bool getrefname(int ref, std::string& name) {
    if (!ready()) return false;
    const RefSystem* r = refOrRefuse(ref);
    if (!r) return false;
    name = pick(r->name);
    return true;
}

bool getellname(int ellipsoid, std::string& name) {
    if (!ready()) return false;
    const Ellipsoid* e = isWord(ellipsoid) ? state().tables.ellipsoid(ellipsoid) : nullptr;
    if (!e) return refuse(Msg::UnknownEllipsoid, {num(ellipsoid)});
    name = pick(e->name);
    return true;
}

bool getunitname(int unit, std::string& name) {
    if (!ready()) return false;
    const Unit* u = isWord(unit) ? state().tables.unit(unit) : nullptr;
    if (!u) return refuse(Msg::UnknownUnit, {num(unit)});
    name = pick(u->name);
    return true;
}

bool getcoordsys(int system, std::string& text) {
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    const bool de = state().language == 1;
    text = pick(c->name);
    if (!c->proj.empty()) text += "\r\n" + c->proj;
    else if (!c->remark.empty()) text += "\r\n" + c->remark;
    if (c->hasStrips())
        text += (de ? "\r\nStreifen " : "\r\nstrips ") + num(c->stripFirst) + "-" + num(c->stripLast);
    if (c->epsg != 0) text += "\r\nEPSG:" + num(c->epsg);
    return true;
}

bool getrefsys(int sourceRef, int targetRef, int sourceSystem, int targetSystem, std::string& text,
               bool bothDirections) {
    if (!ready()) return false;
    const CoordSystem* cs = coordOrRefuse(sourceSystem);
    const CoordSystem* ct = cs ? coordOrRefuse(targetSystem) : nullptr;
    if (!ct) return false;
    int rs = 0, rt = 0;
    if (!resolveRef(sourceRef, *cs, 0, rs) || !resolveRef(targetRef, *ct, rs, rt)) return false;
    const RefSystem* a = state().tables.ref(rs);
    const RefSystem* b = state().tables.ref(rt);
    const bool de = state().language == 1;
    text = (de ? "Ausgangssystem: " : "Source: ") + refDescription(*a) + "\r\n\r\n" + (de ? "Zielsystem: " : "Target: ") +
           refDescription(*b);
    if (sourceRef == kRefMostAccurate || targetRef == kRefMostAccurate) {
        text += de ? "\r\n\r\nDatumsübergang: die genaueste Transformation, die PROJ zwischen beiden Datums am Punkt "
                     "kennt, Gitter eingeschlossen, soweit installiert; ohne eine bessere die Parameter oben."
                   : "\r\n\r\nDatum change: the most accurate transformation PROJ knows between both datums at the "
                     "point, grids included where installed; without a better one the parameters above.";
    }
    if (bothDirections) {
        text += de ? "\r\n\r\nRückrichtung (von WGS84):" : "\r\n\r\nBackward (from WGS84):";
        text += "\r\n" + (de ? std::string("Ausgangssystem: ") : std::string("Source: ")) + backwardDescription(*a);
        text += "\r\n" + (de ? std::string("Zielsystem: ") : std::string("Target: ")) + backwardDescription(*b);
    }
    return true;
}

bool getellsys(int sourceRef, int targetRef, int sourceSystem, int targetSystem, std::string& text) {
    if (!ready()) return false;
    const CoordSystem* cs = coordOrRefuse(sourceSystem);
    const CoordSystem* ct = cs ? coordOrRefuse(targetSystem) : nullptr;
    if (!ct) return false;
    int rs = 0, rt = 0;
    if (!resolveRef(sourceRef, *cs, 0, rs) || !resolveRef(targetRef, *ct, rs, rt)) return false;
    const Ellipsoid* a = state().tables.ellipsoid(state().tables.ref(rs)->ellipsoid);
    const Ellipsoid* b = state().tables.ellipsoid(state().tables.ref(rt)->ellipsoid);
    if (!a || !b) return refuse(Msg::UnknownEllipsoid, {num(a ? rt : rs)});
    text = ellipsoidLine(*a) + "\r\n" + ellipsoidLine(*b);
    return true;
}

bool getcoordaxis3d(int system, std::string& xCaption, std::string& yCaption, std::string& hCaption) {
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    xCaption = pick(c->axes[0]);
    yCaption = pick(c->axes[1]);
    hCaption = pick(c->axes[2]);
    return true;
}

bool getcoordform3d(int system, int /*reserved1*/, int /*reserved2*/, std::string& xTemplate, int& xPlaces,
                    std::string& yTemplate, int& yPlaces, std::string& hTemplate, int& hPlaces, int& notationType) {
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    xTemplate = pick(c->forms[0]);
    yTemplate = pick(c->forms[1]);
    hTemplate = pick(c->forms[2]);
    xPlaces = static_cast<int>(std::min<std::size_t>(xTemplate.size(), 16));
    yPlaces = static_cast<int>(std::min<std::size_t>(yTemplate.size(), 16));
    hPlaces = static_cast<int>(std::min<std::size_t>(hTemplate.size(), 16));
    notationType = c->notationType;
    return true;
}

bool getcoordstrstatus(int system, bool& hasStrips) {
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    hasStrips = c->hasStrips();
    return true;
}

bool getcoordstdunitpar(int system, int& standardUnit, bool& unitFixed, bool& noUnitChoice) {
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    standardUnit = c->stdUnit;
    unitFixed = c->unitFixed;
    noUnitChoice = c->noUnitChoice;
    return true;
}

bool getcoordstdrefsys(int system, std::string& refName, int& ref) {
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    const RefSystem* r = refOrRefuse(c->stdRef);
    if (!r) return false;
    ref = r->number;
    refName = pick(r->name);
    return true;
}

bool getcoordfixref(int system, bool& refFixed) {
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    refFixed = c->fixedRef;
    return true;
}

// ---- EPSG codes -------------------------------------------------------------------------

namespace {

// The row of an EPSG code the library maps, or nullptr after refusing with the reason.
const EpsgRow* mappedEpsg(int code) {
    const EpsgRow* e = isWord(code) ? state().tables.epsg(code) : nullptr;
    if (!e) {
        refuse(Msg::UnknownEpsg, {num(code)});
        return nullptr;
    }
    if (e->otherMeridian) {
        refuse(Msg::EpsgMeridian, {num(code), e->name});
        return nullptr;
    }
    return e;
}

}  // namespace

bool getepsg2zelkor(int code, int& system, int& ref, int& strip, bool& withoutStrip, bool& threeD, int& unit,
                    std::string& continent, std::string& country) {
    if (!ready()) return false;
    const EpsgRow* e = mappedEpsg(code);
    if (!e) return false;
    system = e->system;
    ref = e->ref;
    strip = e->strip;
    withoutStrip = e->withoutStrip;
    threeD = e->threeD;
    unit = e->unit;
    continent = e->continent;
    country = e->country;
    return true;
}

bool getepsgcrsname(int code, std::string& name) {
    if (!ready()) return false;
    const EpsgRow* e = mappedEpsg(code);
    if (!e) return false;
    name = e->name;
    return true;
}

bool getzelkor2epsg(int system, int ref, int unit, int strip, bool withoutStrip, int& code) {
    if (!ready()) return false;
    const CoordSystem* cs = isWord(system) ? state().tables.coord(system) : nullptr;
    const bool strips = cs != nullptr && cs->hasStrips();
    // The lowest two-dimensional code that gives back this selection; a system without strips
    // or units ignores those choices.
    for (int c = 1; c <= 65535; ++c) {
        const EpsgRow* e = state().tables.epsg(c);
        if (e == nullptr || e->otherMeridian || e->threeD || e->system != system || e->ref != ref) continue;
        if (strips && (e->strip != strip || e->withoutStrip != withoutStrip)) continue;
        if (e->unit != 1000 && e->unit != unit) continue;
        code = c;
        return true;
    }
    return refuse(Msg::NotTransformable, {});
}

// ---- NTv2 grid files --------------------------------------------------------------------

namespace {

// Checks a binary grid for transformations without reading its nodes into memory: headers,
// sub-grid limits against the file's size, and the shifts of small grids (Ntv2ShiftCheck);
// refuses with the reader's text.
bool readGrid(const std::string& file, Ntv2Grid& grid, Ntv2ShiftCheck& shifts) {
    Ntv2Error error;
    if (readNtv2BinaryFile(file, Ntv2Read::HeadersOnly, grid, error) && checkNtv2Transformable(grid.overview, error) &&
        shifts.open(file, grid, error))
        return true;
    return refuse(Msg::GridUnreadable, {file, state().language == 1 ? error.de : error.en});
}

std::string squeezed(std::string_view name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The reference system a grid header's datum name stands for, or kNtvNoEquivalent.
int equivalentOfDatumName(std::string_view headerName) {
    static constexpr std::pair<std::string_view, int> kAliases[] = {
        {"DHDN", 17}, {"ETRS", 4}, {"NTF", 6}, {"RGF93", 24}, {"NAD27", 66}, {"WGS84", 10}};
    const std::string name = squeezed(headerName);
    if (name.empty()) return kNtvNoEquivalent;
    for (const auto& [prefix, ref] : kAliases)
        if (name.rfind(prefix, 0) == 0) return ref;
    for (const RefSystem& r : state().tables.refs()) {
        const bool linked = r.method == RefMethod::None || (r.method == RefMethod::Helmert && r.hasParams);
        if (linked && (squeezed(r.name[0]) == name || squeezed(r.name[1]) == name)) return r.number;
    }
    return kNtvNoEquivalent;
}

bool activateGrid(const std::string& file) {
    State& s = state();
    if (!ready()) return false;
    Ntv2Grid grid;
    auto shifts = std::make_unique<Ntv2ShiftCheck>();
    if (!readGrid(file, grid, *shifts)) return false;
    const Ntv2Overview& o = grid.overview;
    // Headers round the axes to the millimetre: a table ellipsoid within that is the one meant.
    auto ellipsoid = [&s](double a, double b, int number) {
        for (const Ellipsoid& known : s.tables.ellipsoids())
            if (std::fabs(known.aM - a) <= 1e-3 && std::fabs(known.semiMinor() - b) <= 1e-3) return known;
        Ellipsoid e;
        e.number = number;
        e.aM = a;
        e.bM = b;
        return e;
    };
    s.activeGrid = std::filesystem::absolute(file).string();
    s.activeHeader = o;
    s.activeShifts = std::move(shifts);
    s.activeEllFrom = ellipsoid(o.majorF, o.minorF, 0);
    s.activeEllTo = ellipsoid(o.majorT, o.minorT, 0);
    // The grid leads from the FROM datum to the TO datum, which stands on the hub as a null link.
    s.activeTo = RefSystem{};
    s.activeTo.number = kRefActiveGridTo;
    s.activeTo.method = RefMethod::None;
    s.activeFrom = RefSystem{};
    s.activeFrom.number = kRefActiveGridFrom;
    s.activeFrom.method = RefMethod::Grid;
    s.activeFrom.grid = s.activeGrid;
    s.activeFrom.partnerRef = &s.activeTo;
    s.activeFrom.partnerEll = &s.activeEllTo;
    s.cache->clear();
    return true;
}

const RefSystem* ntvRefOrRefuse(int ref) {
    const RefSystem* r = refOrRefuse(ref);
    if (r && r->method != RefMethod::Grid) {
        refuse(Msg::NotNtv, {num(ref)});
        return nullptr;
    }
    return r;
}

}  // namespace

bool setntvbinaryfile(const std::string& file) { return activateGrid(file); }

bool setntvbinautofile(const std::string& file) {
    if (!ready()) return false;
    if (!file.empty()) return activateGrid(file);
    state().activeGrid.clear();
    state().activeShifts.reset();
    state().cache->clear();
    return true;
}

bool setntvbinautodir(const std::string& folder) {
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) return refuse(Msg::NotAFolder, {folder});
    setGridFolder(folder);
    return true;
}

bool getntvrefstatus(int ref, bool& isNtv) {
    if (!ready()) return false;
    const RefSystem* r = refOrRefuse(ref);
    if (!r) return false;
    isNtv = r->method == RefMethod::Grid;
    return true;
}

bool getntvrefbelong(int ref, int& partner) {
    if (!ready()) return false;
    const RefSystem* r = ntvRefOrRefuse(ref);
    if (!r) return false;
    if (r->ntvPartner == 0 && ref != kRefActiveGridFrom && ref != kRefActiveGridTo)
        return refuse(Msg::NotNtv, {num(ref)});
    partner = ref == kRefActiveGridFrom ? kRefActiveGridTo : ref == kRefActiveGridTo ? kRefActiveGridFrom : r->ntvPartner;
    return true;
}

bool getntvrefequiv(int ref, int& equivalent) {
    if (!ready()) return false;
    const RefSystem* r = ntvRefOrRefuse(ref);
    if (!r) return false;
    const State& s = state();
    if (ref == kRefActiveGridFrom || ref == kRefActiveGridTo) {
        equivalent = s.activeGrid.empty() ? kNtvNoEquivalent
                     : equivalentOfDatumName(ref == kRefActiveGridFrom ? s.activeHeader.systemF : s.activeHeader.systemT);
    } else {
        equivalent = r->ntvEquiv != 0 ? r->ntvEquiv : kNtvNoEquivalent;
    }
    return true;
}

bool getntvdirmatch(int ref, const std::string& folder, std::string& file) {
    if (!ready()) return false;
    const RefSystem* r = ntvRefOrRefuse(ref);
    if (!r) return false;
    if (r->grid.empty()) return refuse(Msg::ActiveGrid, {num(ref)});
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return refuse(Msg::NotAFolder, {folder});
    std::filesystem::path found = findInFolder(folder, r->grid);
    if (found.empty()) return refuse(Msg::GridNotInFolder, {r->grid, folder});
    Ntv2Grid grid;
    Ntv2ShiftCheck shifts;
    if (!readGrid(found.string(), grid, shifts)) return false;
    file = found.string();
    return true;
}

bool setntvpolyvalid(int on) {
    if (on != 0 && on != 1) return false;
    state().polyValid = on == 1;
    return true;
}

// ---- User-defined systems ---------------------------------------------------------------

namespace {

enum class Par { Lon, Lat, Scale, False, Width, Flag, Azimuth };

struct ParDef {
    Par kind;
    const char* key;  // PROJ key; empty for parameters the builder reads itself
    const char* de;
    const char* en;
};

struct UserType {
    int type;
    const char* de;
    const char* en;
    const char* proj;  // "+proj=…" with the fixed terms of the type
    std::array<ParDef, 8> pars;
    int count;
};

constexpr ParDef kLon0{Par::Lon, "lon_0", "Mittelmeridian [Grad]", "Central meridian [deg]"};
constexpr ParDef kLat0{Par::Lat, "lat_0", "Breite des Ursprungs [Grad]", "Latitude of origin [deg]"};
constexpr ParDef kK{Par::Scale, "k_0", "Maßstabsfaktor", "Scale factor"};
constexpr ParDef kX0{Par::False, "x_0", "Falscher Rechtswert [m]", "False easting [m]"};
constexpr ParDef kY0{Par::False, "y_0", "Falscher Hochwert [m]", "False northing [m]"};
constexpr ParDef kLat1{Par::Lat, "lat_1", "1. Standardparallele [Grad]", "1st standard parallel [deg]"};
constexpr ParDef kLat2{Par::Lat, "lat_2", "2. Standardparallele [Grad]", "2nd standard parallel [deg]"};
constexpr ParDef kLatTs{Par::Lat, "lat_ts", "Breite wahren Maßstabs [Grad]", "Latitude of true scale [deg]"};
constexpr ParDef kLonC{Par::Lon, "lonc", "Länge des Projektionszentrums [Grad]", "Longitude of centre [deg]"};
constexpr ParDef kAlpha{Par::Azimuth, "alpha", "Azimut der Mittellinie [Grad]", "Azimuth of centre line [deg]"};
constexpr ParDef kGamma{Par::Azimuth, "gamma", "Drehwinkel des Gitters [Grad]", "Rectified grid angle [deg]"};
constexpr ParDef kCm1{Par::Lon, "", "Mittelmeridian des 1. Streifens [Grad]", "Central meridian of strip 1 [deg]"};
constexpr ParDef kWidth{Par::Width, "", "Streifenbreite [Grad]", "Strip width [deg]"};
constexpr ParDef kStripFlag{Par::Flag, "", "Streifennummer im Rechtswert (1 ja, 0 nein)",
                            "Strip number in the easting (1 yes, 0 no)"};
constexpr ParDef kNone{Par::False, "", "", ""};

// Parameters in the order the caller passes them; type 2 is the zoned transverse Mercator whose
// defaults -177, 6, 500000, 0, 0.9996, 0, 0 give UTM.
constexpr UserType kUserTypes[] = {
    {1, "Transversale Mercator", "Transverse Mercator", "+proj=tmerc", {kLon0, kLat0, kK, kX0, kY0, kNone, kNone, kNone}, 5},
    {2, "Transversale Mercator in Streifen", "Transverse Mercator in strips", "+proj=tmerc",
     {kCm1, kWidth, kX0, kY0, kK, kLat0, kStripFlag, kNone}, 7},
    {3, "Lambert konform konisch (1 Parallele)", "Lambert conformal conic (1 parallel)", "+proj=lcc",
     {kLon0, kLat0, kK, kX0, kY0, kNone, kNone, kNone}, 5},
    {4, "Lambert konform konisch (2 Parallelen)", "Lambert conformal conic (2 parallels)", "+proj=lcc",
     {kLon0, kLat0, kLat1, kLat2, kX0, kY0, kNone, kNone}, 6},
    {5, "Mercator", "Mercator", "+proj=merc", {kLon0, kLatTs, kX0, kY0, kNone, kNone, kNone, kNone}, 4},
    {6, "Schiefachsige stereographische", "Oblique stereographic", "+proj=sterea",
     {kLon0, kLat0, kK, kX0, kY0, kNone, kNone, kNone}, 5},
    {7, "Polare stereographische", "Polar stereographic", "+proj=stere",
     {kLon0, kLat0, kLatTs, kX0, kY0, kNone, kNone, kNone}, 5},
    {8, "Cassini-Soldner", "Cassini-Soldner", "+proj=cass", {kLon0, kLat0, kX0, kY0, kNone, kNone, kNone, kNone}, 4},
    {9, "Albers flächentreu konisch", "Albers equal-area conic", "+proj=aea",
     {kLon0, kLat0, kLat1, kLat2, kX0, kY0, kNone, kNone}, 6},
    {10, "Lambert flächentreu azimutal", "Lambert azimuthal equal-area", "+proj=laea",
     {kLon0, kLat0, kX0, kY0, kNone, kNone, kNone, kNone}, 4},
    {11, "Abstandstreu zylindrisch", "Equidistant cylindrical", "+proj=eqc",
     {kLon0, kLatTs, kX0, kY0, kNone, kNone, kNone, kNone}, 4},
    {12, "Polykonisch", "Polyconic", "+proj=poly", {kLon0, kLat0, kX0, kY0, kNone, kNone, kNone, kNone}, 4},
    {13, "Schiefachsige Mercator (Hotine)", "Oblique Mercator (Hotine)", "+proj=omerc +no_uoff",
     {kLonC, kLat0, kAlpha, kGamma, kK, kX0, kY0, kNone}, 7},
    {14, "Abstandstreu azimutal", "Azimuthal equidistant", "+proj=aeqd",
     {kLon0, kLat0, kX0, kY0, kNone, kNone, kNone, kNone}, 4},
    {15, "Transversale Mercator, Süd orientiert", "Transverse Mercator, south oriented", "+proj=tmerc +axis=wsu",
     {kLon0, kLat0, kK, kX0, kY0, kNone, kNone, kNone}, 5},
    {16, "Sinusoidal", "Sinusoidal", "+proj=sinu", {kLon0, kX0, kY0, kNone, kNone, kNone, kNone, kNone}, 3},
    {19, "Mollweide", "Mollweide", "+proj=moll", {kLon0, kX0, kY0, kNone, kNone, kNone, kNone, kNone}, 3},
};

const UserType* userType(int type) {
    for (const UserType& t : kUserTypes)
        if (t.type == type) return &t;
    return nullptr;
}

constexpr double kMaxFalseM = 1e9;

bool parameterAdmissible(const ParDef& d, double v, int type) {
    if (!std::isfinite(v)) return false;
    switch (d.kind) {
    case Par::Lon: return v >= -360 && v <= 360;
    case Par::Lat: return type == 7 && std::string_view(d.key) == "lat_0" ? std::fabs(v) == 90 : std::fabs(v) <= 90;
    case Par::Scale: return v >= 0.1 && v <= 10;
    case Par::False: return std::fabs(v) <= kMaxFalseM;
    case Par::Width: return v >= 0.1 && v <= 360;
    case Par::Flag: return v == 0 || v == 1;
    case Par::Azimuth: return v >= -360 && v <= 360;
    }
    return false;
}

// A strip expression "a*strip+b" for the template of zoned systems.
std::string linear(double perStrip, double constant) {
    std::string t = formatNumber(perStrip) + "*strip";
    if (constant >= 0) t += "+";
    return t + formatNumber(constant);
}

bool setUserCoord(int slot, int type, const std::array<double, 8>& p) {
    State& s = state();
    if (!ready()) return false;
    const int number = slot == 0 ? kUserCoord1 : kUserCoord2;
    UserCoord& u = s.userCoords[slot];
    if (type == 0) {
        u.type = 0;
        s.cache->clear();
        return true;
    }
    const UserType* t = isWord(type) ? userType(type) : nullptr;
    if (!t) return refuse(Msg::UnknownUserType, {num(type)});
    for (int i = 0; i < t->count; ++i)
        if (!parameterAdmissible(t->pars[i], p[i], type))
            return refuse(Msg::UserParameter,
                          {state().language == 1 ? t->pars[i].de : t->pars[i].en, formatNumber(p[i])});
    const CoordSystem* row = s.tables.coord(number);
    CoordSystem cs = row ? *row : CoordSystem{};
    cs.number = number;
    cs.kind = CoordKind::Single;
    cs.stripFirst = cs.stripLast = 0;
    cs.stripInEasting = true;
    cs.epsg = 0;
    std::string proj = t->proj;
    if (type == 2) {
        const double width = p[1];
        cs.kind = CoordKind::Family;
        cs.stripFirst = 1;
        cs.stripLast = std::max(1, static_cast<int>(std::floor(360.0 / width + 1e-9)));
        cs.stripInEasting = p[6] == 1;
        proj += " +lat_0=" + formatNumber(p[5]) + " +lon_0={" + linear(width, p[0] - width) + "} +k_0=" +
                formatNumber(p[4]) + " +x_0=" +
                (cs.stripInEasting ? "{strip*1000000+" + formatNumber(p[2]) + "}" : formatNumber(p[2])) +
                " +y_0=" + formatNumber(p[3]);
    } else {
        for (int i = 0; i < t->count; ++i) proj += std::string(" +") + t->pars[i].key + "=" + formatNumber(p[i]);
        if (type == 3) proj += " +lat_1=" + formatNumber(p[1]);
    }
    cs.proj = proj;
    setProjFlags(cs);
    u.type = type;
    u.params = p;
    u.cs = std::move(cs);
    s.cache->clear();
    return true;
}

bool setUserEllipsoid(int side, int number, double a, double b) {
    State& s = state();
    if (!ready()) return false;
    if (number == 0) {
        resetUserEllipsoid(side);
        s.cache->clear();
        return true;
    }
    constexpr double kMinAxisM = 6000000.0, kMaxAxisM = 6700000.0, kMaxInvF = 2000.0;
    const bool axesOk = number == kUserRef && a >= kMinAxisM && a <= kMaxAxisM && b >= kMinAxisM &&
                        b <= kMaxAxisM && a >= b && (a == b || a / (a - b) <= kMaxInvF);
    if (!axesOk) return refuse(Msg::UserEllipsoid, {num(number)});
    Ellipsoid& e = s.userEll[side];
    e.aM = a;
    e.bM = b;
    e.invF = 0;
    s.cache->clear();
    return true;
}

bool getEllipsoid(int side, int number, double& a, double& b) {
    if (!ready()) return false;
    const Ellipsoid* e = number == kUserRef ? &state().userEll[side]
                         : isWord(number)   ? state().tables.ellipsoid(number)
                                            : nullptr;
    if (!e || e->aM <= 0) return refuse(Msg::UnknownEllipsoid, {num(number)});
    a = e->aM;
    b = e->semiMinor();
    return true;
}

}  // namespace

bool setusercoordsys1(int type, double p1, double p2, double p3, double p4, double p5, double p6, double p7,
                      double p8) {
    return setUserCoord(0, type, {p1, p2, p3, p4, p5, p6, p7, p8});
}

bool setusercoordsys2(int type, double p1, double p2, double p3, double p4, double p5, double p6, double p7,
                      double p8) {
    return setUserCoord(1, type, {p1, p2, p3, p4, p5, p6, p7, p8});
}

bool getusercoordtyp(int type, std::string& name) {
    const UserType* t = isWord(type) ? userType(type) : nullptr;
    if (!t) return refuse(Msg::UnknownUserType, {num(type)});
    name = state().language == 1 ? t->de : t->en;
    return true;
}

bool getusercoordpar(int type, std::string& names) {
    const UserType* t = isWord(type) ? userType(type) : nullptr;
    if (!t) return refuse(Msg::UnknownUserType, {num(type)});
    names.clear();
    for (int i = 0; i < t->count; ++i) names += std::string(state().language == 1 ? t->pars[i].de : t->pars[i].en) + "\r\n";
    names += "\r\n";
    return true;
}

bool setuserrefsys(int method, double tx, double ty, double tz, double rx, double ry, double rz, double scalePpm) {
    State& s = state();
    if (!ready()) return false;
    if (method == 0) {
        s.userRef = RefSystem{};
        s.cache->clear();
        return true;
    }
    if (method < 1 || method > 4) return refuse(Msg::UnknownUserMethod, {num(method)});
    constexpr double kMaxShiftM = 10000.0, kMaxRotationSec = 100.0, kMaxScalePpm = 1000.0;
    const bool de = s.language == 1;
    struct Check {
        double v, limit;
        const char* de;
        const char* en;
    };
    const bool molodensky = method == 4;
    const Check checks[] = {
        {tx, kMaxShiftM, "Verschiebung X", "Shift X"},       {ty, kMaxShiftM, "Verschiebung Y", "Shift Y"},
        {tz, kMaxShiftM, "Verschiebung Z", "Shift Z"},       {rx, molodensky ? 0 : kMaxRotationSec, "Drehung X", "Rotation X"},
        {ry, molodensky ? 0 : kMaxRotationSec, "Drehung Y", "Rotation Y"},
        {rz, molodensky ? 0 : kMaxRotationSec, "Drehung Z", "Rotation Z"},
        {scalePpm, molodensky ? 0 : kMaxScalePpm, "Maßstab", "Scale"},
    };
    for (const Check& c : checks)
        if (!(std::fabs(c.v) <= c.limit)) return refuse(Msg::UserParameter, {de ? c.de : c.en, formatNumber(c.v)});
    RefSystem r;
    const RefSystem* row = s.tables.ref(kUserRef);
    if (row) r.name = row->name;
    r.number = kUserRef;
    r.method = RefMethod::User;
    r.hasParams = true;
    r.helmert = {tx, ty, tz, rx, ry, rz, scalePpm};
    r.coordinateFrame = method == 1;
    r.exactRotation = method == 3;
    r.molodensky = molodensky;
    s.userRef = r;
    s.cache->clear();
    return true;
}

bool setuserellsource(int number, double semiMajor, double semiMinor) {
    return setUserEllipsoid(0, number, semiMajor, semiMinor);
}

bool setuserelltarget(int number, double semiMajor, double semiMinor) {
    return setUserEllipsoid(1, number, semiMajor, semiMinor);
}

bool getellsource(int number, double& semiMajor, double& semiMinor) { return getEllipsoid(0, number, semiMajor, semiMinor); }

bool getelltarget(int number, double& semiMajor, double& semiMinor) { return getEllipsoid(1, number, semiMajor, semiMinor); }

// ---- Extra parameters -------------------------------------------------------------------

bool setcalcextra(int on) {
    if (on != 0 && on != 1) return false;
    state().extra.on = on == 1;
    state().extra.valid = false;
    return true;
}

bool coordcalcextra(double& sourceLon, double& sourceLat, double& sourceMeridian, double& sourceConvergence,
                    double& targetLon, double& targetLat, double& targetMeridian, double& targetConvergence) {
    const Extra& e = state().extra;
    if (!e.on || !e.valid) return refuse(Msg::ExtraOff);
    const auto& v = e.values;
    sourceLon = v[0];
    sourceLat = v[1];
    sourceMeridian = v[2];
    sourceConvergence = v[3];
    targetLon = v[4];
    targetLat = v[5];
    targetMeridian = v[6];
    targetConvergence = v[7];
    return true;
}
