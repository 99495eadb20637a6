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

namespace zelkor {
namespace {

std::filesystem::path defaultDataFolder() {
    if (const char* env = std::getenv("VELDOMAR_DATA_DIR"); env && *env) return std::filesystem::path(env) / "zelkor";
    return std::filesystem::path(VELDOMAR_DATA_DIR) / "zelkor";
}

}  // namespace

bool refuse(Msg m, std::initializer_list<std::string_view> args) {
    state().lastError = text(state().language, m, args);
    return false;
}

bool refuse(const Refusal& r) {
    std::vector<std::string_view> views(r.args.begin(), r.args.end());
    State& s = state();
    switch (views.size()) {
        case 0:
            s.lastError = text(s.language, r.msg);
            break;
        case 1:
            s.lastError = text(s.language, r.msg, {views[0]});
            break;
        default:
            s.lastError = text(s.language, r.msg, {views[0], views[1]});
            break;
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

void setDataFolder(const std::filesystem::path& folder) {
    using namespace zelkor;
    state().dataFolder = folder;
}

void setGridFolder(const std::filesystem::path& folder) {
    using namespace zelkor;
    state().gridFolder = folder;
    if (state().cache) state().cache->clear();
}

bool setdllinit() {
    using namespace zelkor;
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
    using namespace zelkor;
    text = state().lastError;
    return true;
}

bool setmultithreading(int on) { return on == 0 || on == 1; }
bool setstaticuse(int on) { return on == 0 || on == 1; }
bool setstringallocate(int on) { return on == 0 || on == 1; }
bool seteventloop(int on) { return on == 0 || on == 1; }

bool setlanguage(int language) {
    using namespace zelkor;
    if (language != 1 && language != 2) return refuse(Msg::UnknownLanguage, {num(language)});
    state().language = language;
    return true;
}

bool getdllversion(std::string& text) {
    using namespace zelkor;
    PJ_INFO info = proj_info();
    text = std::string("Zelkor 1.0 (PROJ ") + info.release + ")";
    return true;
}

bool getdisclaimer(std::string& text) {
    using namespace zelkor;
    text = zelkor::text(state().language, Msg::Disclaimer);
    return true;
}

bool setcoordarea(int on) {
    using namespace zelkor;
    if (on != 0 && on != 1) return false;
    state().areaTest = on == 1;
    return true;
}

bool coordtransex(double x, double y, std::string_view sourceText, int sourceSystem, int sourceRef, int sourceUnit,
                  int sourceStrip, bool sourceWithoutStrip, double& x2, double& y2, std::string& targetText,
                  int targetSystem, int targetRef, int targetUnit, int targetStrip, bool targetWithoutStrip) {
    using namespace zelkor;
    const TransformRequest request{{sourceSystem, sourceRef, sourceUnit, sourceStrip, sourceWithoutStrip},
                                   {targetSystem, targetRef, targetUnit, targetStrip, targetWithoutStrip},
                                   true};
    double rx = 0, ry = 0, h2 = 0;
    std::string rt;
    if (!transform(request, x, y, sourceText, 0, rx, ry, rt, h2)) return false;
    x2 = rx;
    y2 = ry;
    targetText = rt;
    return true;
}

bool coordtrans3dex(double x, double y, std::string_view sourceText, double h, int sourceSystem, int sourceRef,
                    int sourceUnit, int sourceStrip, bool sourceWithoutStrip, double& x2, double& y2,
                    std::string& targetText, double& h2, int targetSystem, int targetRef, int targetUnit,
                    int targetStrip, bool targetWithoutStrip) {
    using namespace zelkor;
    const TransformRequest request{{sourceSystem, sourceRef, sourceUnit, sourceStrip, sourceWithoutStrip},
                                   {targetSystem, targetRef, targetUnit, targetStrip, targetWithoutStrip}};
    double rx = 0, ry = 0, rh = 0;
    std::string rt;
    if (!transform(request, x, y, sourceText, h, rx, ry, rt, rh)) return false;
    x2 = rx;
    y2 = ry;
    h2 = rh;
    targetText = rt;
    return true;
}

BlockWorkspace::BlockWorkspace() : buffers_(std::make_unique<Buffers>()) {}
BlockWorkspace::~BlockWorkspace() = default;
BlockWorkspace::BlockWorkspace(BlockWorkspace&&) noexcept = default;
BlockWorkspace& BlockWorkspace::operator=(BlockWorkspace&&) noexcept = default;

void coordtransblock(const BlockRequest& request, std::size_t count, double* x, double* y, double* h,
                     unsigned char* done, BlockWorkspace& workspace) {
    using namespace zelkor;
    transformBlock({request.source, request.target, h == nullptr}, count, x, y, h, done, workspace.buffers());
}

bool coordtrans4(double x, double y, int oldSystem, int oldRef, double& x2, double& y2, int newSystem, int newRef,
                 int /*reserved*/) {
    using namespace zelkor;
    std::string text;
    return coordtransex(x, y, {}, oldSystem, oldRef, kNoUnit, 0, false, x2, y2, text, newSystem, newRef, kNoUnit, 0,
                        false);
}
