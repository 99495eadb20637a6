// What the files of the geodetic library share behind its calls: the one State every call reads
// and changes, the small helpers of refusals and names, and the steps one file offers another.
// Only the library's own files include it; it knows nothing of callers or windows.
#pragma once

#include <proj.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zelkor/datumoperations.h"
#include "platform/zelkor/ntv2grid.h"
#include "platform/zelkor/textnotation.h"
#include "platform/zelkor/zelkornotation.h"
#include "platform/zelkor/zelkorpipeline.h"
#include "platform/zelkor/zelkortables.h"
#include "platform/zelkor/zelkor.h"
#include "platform/zelkor/zelkortexts.h"

// The buffers of a block transform, kept from block to block.
struct BlockWorkspace::Buffers {
    std::vector<PJ_COORD> coords, inputs;
    std::vector<std::size_t> index;
};

namespace zelkor {

inline constexpr int kMaxWord = 65535;
inline constexpr int kRefKeepDatum = 1100;     // both sides keep the datum of the source system
inline constexpr int kRefStandard = 1150;      // each side uses its system's standard reference
inline constexpr int kRefMostAccurate = 1200;  // PROJ's most accurate operation at the point; without one, like 1150
inline constexpr int kGeographicDegrees = 6;
inline constexpr int kRefWgs84 = 10;
inline constexpr double kStripMillionsM = 1e6;
inline constexpr int kUserCoord1 = 1000;
inline constexpr int kUserCoord2 = 1100;
inline constexpr int kUserRef = 1000;

struct ContextDeleter {
    void operator()(PJ_CONTEXT* c) const { proj_context_destroy(c); }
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

using SideRequest = ::SideSelection;

// The two sides a transformation is asked for.
struct TransformRequest {
    SideRequest source, target;
    bool twoD = false;  // the source has no height: X and Y alone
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
    // The datums conversions are bound to, by definition, as the domain check computes on them: kept
    // for the life of the library, each numbered below every reference so that its pipelines have keys
    // of their own.
    std::map<std::string, OwnDatum> boundDatums;
    bool ready() const { return cache != nullptr && !tables.empty(); }
};

inline State& state() {
    static State s;
    return s;
}

inline std::string num(int v) { return std::to_string(v); }

inline bool isWord(int v) { return v >= 0 && v <= kMaxWord; }

inline const std::string& pick(const Names& n) { return n[state().language == 1 ? 0 : 1]; }

// Keeps the last error text as it was while it lives: for work whose refusals are not reported
// (a block leaves refused points to the one-point call, which reports them).
class KeepLastError {
public:
    KeepLastError() : kept_(state().lastError) {}
    ~KeepLastError() { state().lastError = std::move(kept_); }
    KeepLastError(const KeepLastError&) = delete;
    KeepLastError& operator=(const KeepLastError&) = delete;

private:
    std::string kept_;
};

// Whether PROJ gave a point: it marks a point it cannot compute with HUGE_VAL (infinite), and a
// broken one comes out as NaN.
inline bool usablePoint(const PJ_COORD& c) {
    return std::isfinite(c.xyzt.x) && std::isfinite(c.xyzt.y) && std::isfinite(c.xyzt.z);
}

// ---- Set-up (zelkor.cpp) ----
// Sets the last error text to message m in the language in force; always false.
bool refuse(Msg m, std::initializer_list<std::string_view> args = {});
bool refuse(const Refusal& r);
// Whether setdllinit succeeded; refuses otherwise.
bool ready();
// The entry of folder whose name equals name without regard to case; empty when none.
std::filesystem::path findInFolder(const std::filesystem::path& folder, const std::string& name);
// A grid file by name: an absolute path itself, else in the grid folder, then PROJ's data folder.
std::filesystem::path findGridFile(const std::string& name);

// ---- Sides (zelkorsides.cpp) ----
const CoordSystem* coordOrRefuse(int number);
// A reference number as the side will compute it: coupled references resolved.
bool resolveRef(int ref, const CoordSystem& own, int sourceResolved, int& out);
// The longitude distance in degrees from the strip's central meridian, in -180..180.
double distanceFromMeridian(const CoordSystem& cs, int strip, double lonDeg);
double zoneWidth(const CoordSystem& cs);
bool stripFromEasting(const Side& side, double easting, int& strip);
bool resolveSide(const SideRequest& r, int sourceRef, double x, double y, Side& side, bool isSource);
bool sideInput(const Side& side, double x, double y, double h, PJ_COORD& c);
bool degreesSideOf(const Side& side, Side& geo);
std::string shownText(std::string_view text);
bool setCarrier(Side& side, TextCarrier carrier, const TextPosition& pos);
bool webMercatorSquare(const Side& side, std::array<double, 4>& box);
bool insideSquare(const Side& side, const std::array<double, 4>& box, double x, double y);

// ---- Transform path (zelkortransform.cpp) ----
const PipelineCache::Entry* pipelineFor(const Side& a, const Side& b);
// Runs a pipeline on c; whether PROJ gave a usable point.
bool run(const PipelineCache::Entry& e, PJ_COORD& c);
// The side's geographic position in degrees, through a pipeline to decimal degrees on its datum.
bool geographicOf(const Side& from, PJ_COORD c, const Side& onDatumOf, double& lonDeg, double& latDeg);
// The central meridian (degrees) a definition names: +lon_0, else the +lonc of an oblique projection.
std::optional<double> namedMeridian(std::string_view definition);
// One point (text: a text notation's value) from the request's source to its target; h is 0 in 2D.
bool transform(const TransformRequest& request, double x, double y, std::string_view text, double h, double& x2,
               double& y2, std::string& text2, double& h2);
// The points of a block the request can take all at once (done[i] = 1); the others are left as
// they were, for the one-point call. Reports nothing.
void transformBlock(const TransformRequest& request, std::size_t count, double* x, double* y, double* h,
                    unsigned char* done, BlockWorkspace::Buffers& buffers);

// ---- Domain (zelkordomain.cpp) ----
bool isNzMapGrid(const CoordSystem& cs);
// The target's strip where it follows the longitude (b.strip 0), and the area test of zoned sides.
bool zonesAllow(const Side& a, const PJ_COORD& in, Side& b);
bool insideDomains(const Side& a, const PJ_COORD& in, const Side& b, const PJ_COORD& out, bool stripFromLongitude);
// The last cell of input that a block found trusted: the points of a block lie mostly in one
// cell after another, and a point in the same cell as the one before needs no lookup.
// It keeps the cell's lower corner in cell units, so that a point is placed in it by comparisons.
struct TrustedCellMemo {
    std::array<double, 3> low{};
    bool valid = false;
};
bool resultInDomain(const PipelineCache::Entry& e, const Side& a, const Side& b, const PJ_COORD& in,
                    const PJ_COORD& out, const Side*& faulty, TrustedCellMemo* memo = nullptr);
// The side whose domain input `in` lies outside of when the transformation gives no value for it;
// nullptr when both projections hold and the datum change between them gives no value.
const Side* sideAtFault(const Side& a, const Side& b, const PJ_COORD& in);
// Whether a source easting's millions name the source's own strip; refuses it otherwise.
bool sourceEastingInZone(const Side& a, const PJ_COORD& in);
// The strip that the millions of a target value's easting name, or the target's own strip when its
// eastings carry none.
double stripInEastingOf(const Side& b, const PJ_COORD& out);
// Whether the millions of a target value's easting name b's own strip (or its eastings carry none).
bool eastingInOwnStrip(const Side& b, const PJ_COORD& out);

// ---- Catalogue (zelkorcatalogue.cpp) ----
const RefSystem* refOrRefuse(int number);

// ---- User-defined systems (zelkorusersystems.cpp) ----
// User ellipsoid of a side back to WGS 84 (ellipsoid 10, or its EPSG axes before the tables load).
void resetUserEllipsoid(int side);

}  // namespace zelkor
