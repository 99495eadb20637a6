// The transform path: pipelines between sides, the 2D way over the WGS 84 surface, PROJ's most
// accurate operation, running a point and writing its result, and the extra parameters.
// Knows nothing of the catalogue, EPSG codes or user-system parameters.

#include "platform/zelkor/zelkor.h"

#include <proj.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zelkor/zelkorinternal.h"
#include "platform/zelkor/zelkorstate.h"

namespace zelkor {

PipelineCache::Key keyOf(const Side& a, const Side& b) {
    return {a.cs->number, a.ref->number, std::bit_cast<std::int64_t>(a.unitMetres), a.strip, a.withoutStrip ? 1 : 0,
            b.cs->number, b.ref->number, std::bit_cast<std::int64_t>(b.unitMetres), b.strip, b.withoutStrip ? 1 : 0};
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
    return usablePoint(c);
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

std::optional<double> namedMeridian(std::string_view definition) {
    for (const std::string_view key : {" +lon_0=", " +lonc="}) {
        std::size_t p = definition.find(key);
        if (p == std::string_view::npos) continue;
        p += key.size();
        double v = 0;
        const auto [end, ec] = std::from_chars(definition.data() + p, definition.data() + definition.size(), v);
        (void)end;
        if (ec == std::errc()) return v;
        return std::nullopt;
    }
    return std::nullopt;
}

// Central meridian and meridian convergence (degrees) of a side at a point on its datum.
void meridianOf(const Side& side, double lonDeg, double latDeg, double& meridian, double& convergence) {
    meridian = convergence = kNoExtraValue;
    const CoordSystem& cs = *side.cs;
    if (cs.proj.empty() || (cs.kind != CoordKind::Single && cs.kind != CoordKind::Family)) return;
    auto def = expandTemplate(cs.proj, side.strip, side.withoutStrip);
    if (!def || def->rfind("+proj=pipeline", 0) == 0) return;
    meridian = namedMeridian(*def).value_or(kNoExtraValue);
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

// The extra parameters of a point transformed from a to b; a failure leaves them unavailable
// and the last error text as it was.
void computeExtra(const Side& a, const Side& b, const PJ_COORD& in) {
    State& s = state();
    s.extra.valid = false;
    const KeepLastError keep;
    auto& v = s.extra.values;
    if (!geographicOf(a, in, a, v[0], v[1]) || !geographicOf(a, in, b, v[4], v[5])) return;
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

// The target's values of a pipeline's result: a notation's value from its degrees, else the
// result itself.
bool encodeValue(const Side& b, const PJ_COORD& c, double& x2, double& y2) {
    if (b.cs->kind != CoordKind::Notation) {
        x2 = c.xyzt.x;
        y2 = c.xyzt.y;
        return true;
    }
    const double lat = proj_todeg(c.lp.phi);
    if (std::fabs(lat) > 90) return refuse(Msg::LatitudeRange);
    x2 = degreesToNotation(b.cs->number, proj_todeg(c.lp.lam));
    y2 = degreesToNotation(b.cs->number, lat);
    return true;
}

bool transform(const TransformRequest& request, double x, double y, std::string_view text, double h, double& x2,
               double& y2, std::string& text2, double& h2) {
    State& s = state();
    const SideRequest& src = request.source;
    const SideRequest& tgt = request.target;
    if (!s.ready()) return refuse(Msg::NotInitialised);
    Side a, b;
    if (!resolveSide(src, 0, x, y, a, true)) return false;
    // Geocentric X and Y without Z name no point: Z taken as 0 would turn the south pole into the north pole.
    if (request.twoD && a.cs->kind == CoordKind::Geocentric) return refuse(Msg::GeocentricIn2D, {num(a.cs->number)});
    if (a.cs->kind != CoordKind::Text && !text.empty()) return refuse(Msg::InvalidValue);
    const CoordSystem* sourceText = a.cs->kind == CoordKind::Text ? a.cs : nullptr;
    TextPosition sourcePos;
    if (sourceText) {
        const TextCarrier carrier = textCarrier(sourceText->number);
        if (carrier == TextCarrier::None) return refuse(Msg::TextNotation, {pick(sourceText->name)});
        if (!decodeText(sourceText->number, text, mgrsOldLettering(a.ell->aM), sourcePos))
            return refuse(Msg::TextInvalid, {pick(sourceText->name), shownText(text)});
        if (!setCarrier(a, carrier, sourcePos)) return false;
        x = sourcePos.x;
        y = sourcePos.y;
    }
    if (!resolveSide(tgt, a.ref->number, 0, 0, b, false)) return false;
    // A geocentric result without its Z would name no point either.
    if (request.twoD && b.cs->kind == CoordKind::Geocentric)
        return refuse(Msg::GeocentricTargetIn2D, {num(b.cs->number)});
    if (a.cs->kind == CoordKind::TileIndex) {
        // A tile index names the whole tile; it is read at the tile's centre.
        x = std::floor(x) + 0.5;
        y = std::floor(y) + 0.5;
    }
    PJ_COORD in;
    if (!sideInput(a, x, y, h, in) || !sourceEastingInZone(a, in)) return false;
    if (a.cs->webMercator) {
        std::array<double, 4> box{};
        if (!webMercatorSquare(a, box) || !insideSquare(a, box, x, y)) return false;
    }
    if (sourceText && textCarrier(sourceText->number) == TextCarrier::Mgrs) {
        // The row letters fix the northing only together with the band: a text whose square lies
        // outside its band names no point.
        double lon = 0, lat = 0;
        if (!geographicOf(a, in, a, lon, lat)) return false;
        if (lat < sourcePos.bandSouthDeg - sourcePos.toleranceDeg ||
            lat > sourcePos.bandNorthDeg + sourcePos.toleranceDeg)
            return refuse(Msg::TextInvalid, {pick(sourceText->name), shownText(text)});
    }
    const CoordSystem* targetText = b.cs->kind == CoordKind::Text ? b.cs : nullptr;
    TextPosition targetPos;
    double targetLat = 0;
    if (targetText) {
        const TextCarrier carrier = textCarrier(targetText->number);
        if (carrier == TextCarrier::None) return refuse(Msg::TextNotation, {pick(targetText->name)});
        if (carrier == TextCarrier::Mgrs) {
            double lon = 0;
            if (!geographicOf(a, in, b, lon, targetLat)) return false;
            targetPos.zone = mgrsZone(lon, targetLat);
            targetPos.south = targetLat < 0;
        }
        if (!setCarrier(b, carrier, targetPos)) return false;
    }

    const bool stripFromLongitude = b.strip == 0;
    if (!zonesAllow(a, in, b)) return false;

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
    if (!e) {
        e = pipelineFor(a, b);
        if (!e) return false;
        ran = run(*e, c);
    }
    if (!activeShiftsUsable(a, in, b, ran ? &c : nullptr)) return false;
    if (ran && !insideDomains(a, in, b, c, stripFromLongitude)) return false;
    const Side* faulty = &b;
    if (!ran) faulty = sideAtFault(a, b, in);
    if (!ran || !resultInDomain(*e, a, b, in, c, faulty)) {
        if (!faulty)
            return refuse(Msg::DatumChangeFailed,
                          {num(a.ref->number), pick(a.ref->name), num(b.ref->number), pick(b.ref->name)});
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
            return refuse(Msg::TextOutside, {pick(targetText->name)});
        x2 = y2 = 0;
        text2 = written;
    } else {
        if (!encodeValue(b, c, x2, y2)) return false;
        text2.clear();
    }
    h2 = c.xyzt.z;
    if (s.extra.on) computeExtra(a, b, in);
    return true;
}

void transformBlock(const TransformRequest& request, std::size_t count, double* x, double* y, double* h,
                    unsigned char* done, BlockWorkspace::Buffers& buffers) {
    std::fill_n(done, count, 0);
    State& s = state();
    const SideRequest& src = request.source;
    const SideRequest& tgt = request.target;
    // Every decision that transform() takes per point leaves the block to the one-point call.
    if (count == 0 || !s.ready() || s.extra.on || s.areaTest) return;
    if (src.ref == kRefMostAccurate || tgt.ref == kRefMostAccurate) return;
    // Nothing here reports: a refused point is refused again, with its text, by the one-point call.
    const KeepLastError keep;
    Side a, b;
    if (!resolveSide(src, 0, x[0], y[0], a, true) || !resolveSide(tgt, a.ref->number, 0, 0, b, false) ||
        (request.twoD && (a.cs->kind == CoordKind::Geocentric || b.cs->kind == CoordKind::Geocentric)))
        return;
    const bool shiftsChecked = s.activeShifts && (a.ref == &s.activeFrom) != (b.ref == &s.activeFrom);
    const auto special = [](const CoordSystem& cs) {
        return cs.kind == CoordKind::Text || cs.kind == CoordKind::TileIndex || cs.webMercator;
    };
    // Texts, tiles, zones chosen per point and grids with a region of their own are looked at one
    // by one.
    if (special(*a.cs) || special(*b.cs) || b.strip == 0 || shiftsChecked || isNzMapGrid(*a.cs) || isNzMapGrid(*b.cs))
        return;
    const PipelineCache::Entry* e = pipelineFor(a, b);
    if (!e) return;
    auto& [coords, inputs, index] = buffers;
    // Sized for the block and filled by index: no check of room per point.
    if (coords.size() < count) {
        coords.resize(count);
        inputs.resize(count);
        index.resize(count);
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A point whose easting names another zone than the block's is left to the one-point call:
        // with the zone from each easting it is another pair of sides, with the zone fixed a refusal.
        if (!sideInput(a, x[i], y[i], h ? h[i] : 0.0, coords[n]) || !eastingInOwnStrip(a, coords[n])) continue;
        inputs[n] = coords[n];
        index[n++] = i;
    }
    if (e->pj && n > 0) {
        constexpr std::size_t stride = sizeof(PJ_COORD);
        proj_errno_reset(e->pj);
        proj_trans_generic(e->pj, PJ_FWD, &coords[0].xyzt.x, stride, n, &coords[0].xyzt.y, stride, n, &coords[0].xyzt.z,
                           stride, n, &coords[0].xyzt.t, stride, n);
    }
    TrustedCellMemo memo;
    for (std::size_t k = 0; k < n; ++k) {
        const PJ_COORD& c = coords[k];
        // A point beyond a projection's domain or its zone's million is left to the one-point call,
        // which refuses it.
        const Side* faulty = &b;
        double x2 = 0, y2 = 0;
        if (!usablePoint(c) || !eastingInOwnStrip(b, c) || !resultInDomain(*e, a, b, inputs[k], c, faulty, &memo) ||
            !encodeValue(b, c, x2, y2))
            continue;
        const std::size_t i = index[k];
        x[i] = x2;
        y[i] = y2;
        if (h) h[i] = c.xyzt.z;
        done[i] = 1;
    }
}

}  // namespace zelkor

// ---- Extra parameters -------------------------------------------------------------------

bool setcalcextra(int on) {
    using namespace zelkor;
    if (on != 0 && on != 1) return false;
    state().extra.on = on == 1;
    state().extra.valid = false;
    return true;
}

bool coordcalcextra(double& sourceLon, double& sourceLat, double& sourceMeridian, double& sourceConvergence,
                    double& targetLon, double& targetLat, double& targetMeridian, double& targetConvergence) {
    using namespace zelkor;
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
