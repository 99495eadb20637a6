// Set-up of the geodetic library (PROJ context, folders, tables, language, error text) and its
// public transform entry points, which hand each request to the transform path.
// Knows how a request becomes sides and pipelines only through zelkorstate.h.

#include "platform/zelkor/zelkor.h"

#include <proj.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdlib>
#include <vector>

#include "platform/zelkor/zelkorinternal.h"
#include "platform/zelkor/zelkorstate.h"

using namespace zelkor;

namespace {

std::filesystem::path defaultDataFolder() {
    if (const char* env = std::getenv("VELDOMAR_DATA_DIR"); env && *env) return std::filesystem::path(env) / "zelkor";
    return std::filesystem::path(VELDOMAR_DATA_DIR) / "zelkor";
}

}  // namespace

namespace zelkor {

bool refuse(Msg m, std::initializer_list<std::string_view> args) {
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

bool ready() { return state().ready() || refuse(Msg::NotInitialised); }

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
        if (!usablePoint(c)) continue;
        // A point beyond a projection's domain or its zone's million is left to the one-point call,
        // which refuses it.
        if (stripInEastingOf(b, c) != b.strip) continue;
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
