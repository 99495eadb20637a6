#include "platform/zelkor/zelkor.h"

#include <proj.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>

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
constexpr int kRefSystemGrid = 1200;    // system-bound grid; without one, like 1150
constexpr int kGeographicDegrees = 6;
constexpr double kStripMillionsM = 1e6;

struct ContextDeleter {
    void operator()(PJ_CONTEXT* c) const { proj_context_destroy(c); }
};

// Everything the library keeps between calls. One thread uses it (see zelkor.h).
struct State {
    std::filesystem::path dataFolder;
    std::filesystem::path gridFolder;
    std::filesystem::path projDataFolder;
    Tables tables;
    std::unique_ptr<PJ_CONTEXT, ContextDeleter> ctx;
    std::unique_ptr<PipelineCache> cache;
    int language = 2;
    bool areaTest = false;
    std::string lastError;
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

std::filesystem::path findGridFile(const std::string& name) {
    const State& s = state();
    for (const auto& folder : {s.gridFolder, s.projDataFolder}) {
        if (folder.empty()) continue;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            std::string f = entry.path().filename().string();
            if (f.size() != name.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < f.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(f[i])) == std::tolower(static_cast<unsigned char>(name[i]));
            if (same && entry.is_regular_file(ec)) return entry.path();
        }
    }
    return {};
}

const CoordSystem* coordOrRefuse(int number) {
    const CoordSystem* c = isWord(number) ? state().tables.coord(number) : nullptr;
    if (!c) refuse(Msg::UnknownCoord, {num(number)});
    return c;
}

// A reference number as the side will compute it: coupled references resolved.
bool resolveRef(int ref, const CoordSystem& own, int sourceResolved, int& out) {
    if (ref == kRefKeepDatum) out = sourceResolved != 0 ? sourceResolved : own.stdRef;
    else if (ref == kRefStandard || ref == kRefSystemGrid) out = own.stdRef;
    else out = ref;
    if (!isWord(out) || !state().tables.ref(out)) return refuse(Msg::UnknownRef, {num(ref)});
    return true;
}

bool unitOf(const CoordSystem& cs, int unit, double& metres) {
    metres = 1;
    if (cs.kind == CoordKind::Notation || cs.kind == CoordKind::Text || cs.kind == CoordKind::Tile) return true;
    if (unit == kNoUnit || cs.unitFixed) unit = cs.stdUnit == kNoUnit ? 1 : cs.stdUnit;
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

struct SideRequest {
    int system, ref, unit, strip;
    bool withoutStrip;
};

bool resolveSide(const SideRequest& r, int sourceRef, double x, Side& side, bool isSource) {
    State& s = state();
    if (!isWord(r.system) || !isWord(r.ref) || !isWord(r.unit) || !isWord(r.strip))
        return refuse(Msg::UnknownCoord, {num(r.system)});
    side.cs = coordOrRefuse(r.system);
    if (!side.cs) return false;
    int ref = 0;
    if (!resolveRef(r.ref, *side.cs, sourceRef, ref)) return false;
    side.ref = s.tables.ref(ref);
    if (side.ref->method == RefMethod::Coupled) return refuse(Msg::UnknownRef, {num(r.ref)});
    if (side.ref->method == RefMethod::User) return refuse(Msg::UserRef, {num(r.ref)});
    if (side.ref->method == RefMethod::Grid && side.ref->grid.empty()) return refuse(Msg::ActiveGrid, {num(ref)});
    side.ell = s.tables.ellipsoid(side.ref->ellipsoid);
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
        if (r.withoutStrip) return refuse(Msg::StripMissing, {num(r.system)});
        side.strip = static_cast<int>(std::floor(x * side.unitMetres / kStripMillionsM));
    } else {
        side.strip = r.strip;
    }
    return stripInList(*side.cs, side.strip);
}

PipelineCache::Key keyOf(const Side& a, const Side& b) {
    return {a.cs->number, a.ref->number, static_cast<int>(a.unitMetres == 1 ? 1 : a.unitMetres * 1e6), a.strip,
            a.withoutStrip ? 1 : 0, b.cs->number, b.ref->number,
            static_cast<int>(b.unitMetres == 1 ? 1 : b.unitMetres * 1e6), b.strip, b.withoutStrip ? 1 : 0};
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

// The side's geographic position in degrees, through a pipeline to decimal degrees on its datum.
bool geographicOf(const Side& from, PJ_COORD c, const Side& onDatumOf, double& lonDeg, double& latDeg) {
    Side geo = onDatumOf;
    geo.cs = state().tables.coord(kGeographicDegrees);
    geo.unitMetres = 1;
    geo.strip = kNoStrip;
    geo.withoutStrip = false;
    if (!geo.cs) return refuse(Msg::UnknownCoord, {num(kGeographicDegrees)});
    const auto* e = pipelineFor(from, geo);
    if (!e) return false;
    if (!run(*e, c)) return refuse(Msg::NotTransformable);
    lonDeg = proj_todeg(c.lp.lam);
    latDeg = proj_todeg(c.lp.phi);
    return true;
}

bool transform(double x, double y, std::string_view text, double h, const SideRequest& src, double& x2, double& y2,
               std::string& text2, double& h2, const SideRequest& tgt) {
    State& s = state();
    if (!s.ready()) return refuse(Msg::NotInitialised);
    Side a, b;
    if (!resolveSide(src, 0, x, a, true)) return false;
    if (a.cs->kind == CoordKind::Text || !text.empty()) {
        if (a.cs->kind != CoordKind::Text) return refuse(Msg::InvalidValue);
        return refuse(Msg::TextNotation, {num(a.cs->number)});
    }
    if (!resolveSide(tgt, a.ref->number, 0, b, false)) return false;
    PJ_COORD in;
    if (!sideInput(a, x, y, h, in)) return false;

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

    const auto* e = pipelineFor(a, b);
    if (!e) return false;
    PJ_COORD c = in;
    if (!run(*e, c)) return refuse(Msg::NotTransformable);
    if (b.cs->kind == CoordKind::Notation) {
        double lat = proj_todeg(c.lp.phi);
        if (std::fabs(lat) > 90) return refuse(Msg::LatitudeRange);
        x2 = degreesToNotation(b.cs->number, proj_todeg(c.lp.lam));
        y2 = degreesToNotation(b.cs->number, lat);
    } else {
        x2 = c.xyzt.x;
        y2 = c.xyzt.y;
    }
    h2 = c.xyzt.z;
    text2.clear();
    return true;
}

}  // namespace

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
    std::string error;
    Tables t;
    std::filesystem::path folder = s.dataFolder.empty() ? defaultDataFolder() : s.dataFolder;
    if (!t.load(folder, error)) return refuse(Msg::DataLoad, {error});
    s.tables = std::move(t);
    s.cache = std::make_unique<PipelineCache>(s.ctx.get());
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
                   ry, rt, h2, {targetSystem, targetRef, targetUnit, targetStrip, targetWithoutStrip}))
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
    if (bothDirections) {
        text += de ? "\r\n\r\nRückrichtung: dieselben Parameter mit umgekehrtem Vorzeichen über WGS84"
                   : "\r\n\r\nBackward: the same parameters with opposite signs through WGS84";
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
