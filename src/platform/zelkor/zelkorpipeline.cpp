#include "platform/zelkor/zelkorpipeline.h"

#include <proj.h>

#include "platform/zelkor/owndatum.h"
#include "platform/zelkor/zelkornotation.h"

namespace zelkor {

namespace {

std::string ellipsoidParams(const Ellipsoid& e) {
    std::string s = " +a=" + formatNumber(e.aM);
    if (e.invF != 0)
        s += " +rf=" + formatNumber(e.invF);
    else
        s += " +b=" + formatNumber(e.bM);
    return s;
}

std::string inverted(const std::string& step) {
    if (step.rfind("+inv ", 0) == 0) return step.substr(5);
    return "+inv " + step;
}

}  // namespace

std::vector<std::string> definitionSteps(const std::string& def) {
    std::vector<std::string> steps;
    const std::string marker = "+step ";
    if (def.rfind("+proj=pipeline", 0) != 0) {
        steps.push_back(def);
        return steps;
    }
    std::size_t pos = def.find(marker);
    while (pos != std::string::npos) {
        std::size_t next = def.find(marker, pos + marker.size());
        std::string step =
            def.substr(pos + marker.size(), next == std::string::npos ? next : next - pos - marker.size());
        while (!step.empty() && step.back() == ' ') step.pop_back();
        steps.push_back(step);
        pos = next;
    }
    return steps;
}

namespace {

bool sameDatum(const Side& s, const Side& t) {
    if (s.ref == t.ref) return true;
    const RefSystem& a = *s.ref;
    const RefSystem& b = *t.ref;
    if (a.method != b.method || s.ell->aM != t.ell->aM || s.ell->semiMinor() != t.ell->semiMinor()) return false;
    switch (a.method) {
        case RefMethod::None:
            return true;
        case RefMethod::Helmert:
            return a.helmert == b.helmert && a.coordinateFrame == b.coordinateFrame;
        case RefMethod::Grid:
            return a.grid == b.grid && a.gridInverse == b.gridInverse;
        default:
            return false;
    }
}

// Partner datum of a grid reference, when it has a link of its own (not a grid or a coupling).
const Tables* gTables = nullptr;

const RefSystem* partnerOf(const RefSystem& r) {
    if (r.partnerRef) return r.partnerRef;
    if (!gTables || r.ntvPartner == 0) return nullptr;
    const RefSystem* p = gTables->ref(r.ntvPartner);
    if (!p || (p->method != RefMethod::None && p->method != RefMethod::Helmert)) return nullptr;
    return p;
}

const Ellipsoid* ellipsoidOf(const RefSystem& r) { return gTables ? gTables->ellipsoid(r.ellipsoid) : nullptr; }

constexpr const char* kHubCart = "+proj=cart +ellps=WGS84";

std::string helmertStep(const RefSystem& r);

// Steps from geographic radians on the side's datum to geographic radians on the WGS 84 hub.
bool toHubSteps(const Side& side, const GridFinder& findGrid, std::vector<std::string>& steps, Refusal& refusal) {
    const RefSystem& r = *side.ref;
    const std::string cart = "+proj=cart" + ellipsoidParams(*side.ell);
    switch (r.method) {
        case RefMethod::None:
            // A sphere without a datum of its own carries the WGS 84 latitude and longitude unchanged, as
            // PROJ's Web Mercator and spherical projections take them; through geocentric coordinates the
            // geocentric latitude would pass for the geodetic one (some 20 km off).
            if (side.ell->semiMinor() == side.ell->aM) return true;
            // A null geocentric translation, as EPSG's null links are: X/Y/Z are kept.
            steps.push_back(cart);
            steps.push_back(inverted(kHubCart));
            return true;
        case RefMethod::Helmert: {
            if (!r.hasParams) {
                refusal = {Msg::NoParameters, {std::to_string(r.number)}};
                return false;
            }
            steps.push_back(cart);
            steps.push_back(helmertStep(r));
            steps.push_back(inverted(kHubCart));
            return true;
        }
        case RefMethod::Grid: {
            if (r.grid.empty()) {
                refusal = {Msg::ActiveGrid, {std::to_string(r.number)}};
                return false;
            }
            std::filesystem::path path = findGrid(r.grid);
            if (path.empty()) {
                refusal = {Msg::GridMissing, {r.grid, std::to_string(r.number)}};
                return false;
            }
            std::string p = path.string();
            if (p.find(' ') != std::string::npos) p = "\"" + p + "\"";
            std::string step = "+proj=hgridshift +grids=" + p;
            steps.push_back(r.gridInverse ? inverted(step) : step);
            // The grid ends on its partner datum, which then takes its own link to the hub; so a
            // grid between two datums that both have Helmert links (LV03 -> LV95) stays exact.
            const RefSystem* partner = partnerOf(r);
            if (!partner) return true;
            Side next = side;
            next.ref = partner;
            next.ell = r.partnerEll ? r.partnerEll : ellipsoidOf(*partner);
            if (!next.ell) return true;
            return toHubSteps(next, findGrid, steps, refusal);
        }
        case RefMethod::Offset: {
            // Latitude and longitude shifted onto the partner datum, whose own link leads on to the hub.
            const RefSystem* partner = partnerOf(r);
            const Ellipsoid* partnerEll = partner ? ellipsoidOf(*partner) : nullptr;
            if (!partnerEll) {
                refusal = {Msg::NoParameters, {std::to_string(r.number)}};
                return false;
            }
            steps.push_back("+proj=geogoffset +dlat=" + formatNumber(r.offsetLatSec) +
                            " +dlon=" + formatNumber(r.offsetLonSec));
            Side next = side;
            next.ref = partner;
            next.ell = partnerEll;
            return toHubSteps(next, findGrid, steps, refusal);
        }
        case RefMethod::User:
            refusal = {Msg::UserRef, {std::to_string(r.number)}};
            return false;
        case RefMethod::Coupled:
            break;
    }
    refusal = {Msg::UnknownRef, {std::to_string(r.number)}};
    return false;
}

// Steps from the side's own coordinates to geographic radians on its ellipsoid.
bool inputSteps(const Side& side, std::vector<std::string>& steps, Refusal& refusal) {
    const CoordSystem& cs = *side.cs;
    const std::string ell = ellipsoidParams(*side.ell);
    switch (cs.kind) {
        case CoordKind::Notation:
            return true;
        case CoordKind::Geocentric:
            if (side.unitMetres != 1)
                steps.push_back("+proj=unitconvert +xyz_in=" + formatNumber(side.unitMetres) + " +xyz_out=1");
            steps.push_back("+inv +proj=cart" + ell);
            return true;
        case CoordKind::Text:
            refusal = {Msg::TextNotation, {std::to_string(cs.number)}};
            return false;
        case CoordKind::User:
            refusal = {Msg::UserSystem, {std::to_string(cs.number)}};
            return false;
        default:
            break;
    }
    if (cs.proj.empty()) {
        refusal = {Msg::NoDefinition, {std::to_string(cs.number)}};
        return false;
    }
    auto def = expandTemplate(cs.proj, side.strip, side.withoutStrip);
    if (!def) {
        refusal = {Msg::NoDefinition, {std::to_string(cs.number)}};
        return false;
    }
    *def = withoutDatumLink(*def);
    if (side.unitMetres != 1)
        steps.push_back("+proj=unitconvert +xy_in=" + formatNumber(side.unitMetres) + " +xy_out=1");
    auto defSteps = definitionSteps(*def);
    for (auto it = defSteps.rbegin(); it != defSteps.rend(); ++it) {
        // A conversion with an ellipsoid of its own (a grid scaled to a county's height) projects the
        // datum's latitudes and longitudes onto that ellipsoid.
        const bool ownEllipsoid = it->find("+a=") != std::string::npos || it->find("+ellps=") != std::string::npos ||
                                  it->find("+R=") != std::string::npos;
        steps.push_back(inverted(ownEllipsoid ? *it : *it + ell));
    }
    return true;
}

// A seven-parameter shift as PROJ computes it (the small-angle rotation unless exact). The way from
// WGS 84 is PROJ's inverse of the set (shifts taken off, the transposed rotation, the scale divided
// out), which undoes the small-angle rotation only to second order: a point taken there and back
// drifts as in PROJ (0.4 m for a rotation of 77 arc seconds).
std::string helmertStep(const RefSystem& r) {
    const auto& p = r.helmert;
    std::string h =
        "+proj=helmert +x=" + formatNumber(p[0]) + " +y=" + formatNumber(p[1]) + " +z=" + formatNumber(p[2]);
    if (p[3] != 0 || p[4] != 0 || p[5] != 0 || p[6] != 0) {
        h += " +rx=" + formatNumber(p[3]) + " +ry=" + formatNumber(p[4]) + " +rz=" + formatNumber(p[5]) +
             " +s=" + formatNumber(p[6]);
        h += r.coordinateFrame ? " +convention=coordinate_frame" : " +convention=position_vector";
        if (r.exactRotation) h += " +exact";
    }
    return h;
}

// The user datum shift from the source side's ellipsoid to the target side's, on geographic radians.
void userShiftSteps(const Side& source, const Side& target, std::vector<std::string>& steps) {
    const RefSystem& r = *source.ref;
    if (r.molodensky) {
        const double fs = 1 - source.ell->semiMinor() / source.ell->aM;
        const double ft = 1 - target.ell->semiMinor() / target.ell->aM;
        steps.push_back("+proj=molodensky" + ellipsoidParams(*source.ell) +
                        " +da=" + formatNumber(target.ell->aM - source.ell->aM) + " +df=" + formatNumber(ft - fs) +
                        " +dx=" + formatNumber(r.helmert[0]) + " +dy=" + formatNumber(r.helmert[1]) +
                        " +dz=" + formatNumber(r.helmert[2]));
        return;
    }
    steps.push_back("+proj=cart" + ellipsoidParams(*source.ell));
    steps.push_back(helmertStep(r));
    steps.push_back("+inv +proj=cart" + ellipsoidParams(*target.ell));
}

void reverseInto(std::vector<std::string> forward, std::vector<std::string>& steps) {
    for (auto it = forward.rbegin(); it != forward.rend(); ++it) steps.push_back(inverted(*it));
}

// The side as its conversion computes it: a conversion bound to a datum of its own keeps its
// ellipsoid, so on a reference of another ellipsoid the side takes that datum (held in own), and the
// datum change leads on to the chosen reference. Both directions then project on the same ellipsoid.
Side boundSide(const Side& side, std::optional<OwnDatum>& own) {
    own = boundDatumOf(side);
    if (!own) return side;
    Side bound = side;
    bound.ref = &own->ref;
    bound.ell = &own->ell;
    return bound;
}

}  // namespace

std::optional<OwnDatum> boundDatumOf(const Side& side) {
    const CoordSystem& cs = *side.cs;
    if (cs.kind != CoordKind::Single && cs.kind != CoordKind::Family) return std::nullopt;
    std::optional<OwnDatum> own = ownDatumOf(cs.proj);
    if (own && sameEllipsoid(*side.ell, own->ell)) return std::nullopt;
    return own;
}

bool buildSteps(const Tables& tables, const Side& sourceSide, const Side& targetSide, const GridFinder& findGrid,
                std::vector<std::string>& steps, Refusal& refusal, const std::vector<std::string>* datumSteps) {
    gTables = &tables;
    std::optional<OwnDatum> sourceOwn, targetOwn;
    const Side source = boundSide(sourceSide, sourceOwn);
    const Side target = boundSide(targetSide, targetOwn);
    std::vector<std::string> all;
    if (!inputSteps(source, all, refusal)) return false;
    const bool userShift = source.ref->method == RefMethod::User || target.ref->method == RefMethod::User;
    if (datumSteps) {
        // Written as the inverse of the degree steps that PROJ's operations begin and end with, so
        // that each pair cancels below.
        all.push_back("+inv +proj=unitconvert +xy_in=deg +xy_out=rad");
        all.insert(all.end(), datumSteps->begin(), datumSteps->end());
        all.push_back("+inv +proj=unitconvert +xy_in=rad +xy_out=deg");
    } else if (userShift) {
        if (source.ref != target.ref) {
            refusal = {Msg::UserRefOneSide, {}};
            return false;
        }
        userShiftSteps(source, target, all);
    } else if (!sameDatum(source, target)) {
        if (!toHubSteps(source, findGrid, all, refusal)) return false;
        std::vector<std::string> targetToHub;
        if (!toHubSteps(target, findGrid, targetToHub, refusal)) return false;
        reverseInto(targetToHub, all);
    }
    std::vector<std::string> targetInput;
    if (!inputSteps(target, targetInput, refusal)) return false;
    reverseInto(targetInput, all);

    // Remove pairs that undo each other (a cartesian step and its inverse around the hub).
    steps.clear();
    for (auto& s : all) {
        if (!steps.empty() && steps.back() == inverted(s))
            steps.pop_back();
        else
            steps.push_back(std::move(s));
    }
    return true;
}

std::string pipelineText(const std::vector<std::string>& steps) {
    std::string text = "+proj=pipeline";
    for (const auto& s : steps) text += " +step " + s;
    return text;
}

PipelineCache::~PipelineCache() { clear(); }

void PipelineCache::clear() {
    for (auto& [key, slot] : map_) {
        if (slot.entry.pj) proj_destroy(slot.entry.pj);
    }
    map_.clear();
    order_.clear();
    last_ = nullptr;
    generation_ = nextGeneration();
}

std::uint64_t PipelineCache::nextGeneration() {
    static std::uint64_t counter = 0;
    return ++counter;
}

const PipelineCache::Entry* PipelineCache::find(const Key& key) {
    if (last_ && key == lastKey_) return last_;
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second.pos);
    lastKey_ = key;
    last_ = &it->second.entry;
    return last_;
}

std::optional<const PipelineCache::Entry*> PipelineCache::insert(const Key& key, const std::vector<std::string>& steps,
                                                                 std::string& error) {
    Entry entry;
    if (!steps.empty()) {
        std::string text = pipelineText(steps);
        entry.pj = proj_create(ctx_, text.c_str());
        if (!entry.pj) {
            error = proj_context_errno_string(ctx_, proj_context_errno(ctx_));
            return std::nullopt;
        }
    }
    if (map_.size() >= kCapacity) {
        auto it = map_.find(order_.back());
        if (it->second.entry.pj) proj_destroy(it->second.entry.pj);
        map_.erase(it);
        order_.pop_back();
    }
    order_.push_front(key);
    auto [it, inserted] = map_.emplace(key, Slot{entry, order_.begin()});
    (void)inserted;
    lastKey_ = key;
    last_ = &it->second.entry;
    return last_;
}

}  // namespace zelkor
