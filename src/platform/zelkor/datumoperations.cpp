#include "platform/zelkor/datumoperations.h"

#include <proj.h>
#include <proj_experimental.h>

#include <memory>
#include <string>

#include "platform/zelkor/zelkorpipeline.h"

namespace zelkor {

void PjDeleter::operator()(PJ* p) const { proj_destroy(p); }

namespace {

using PjPtr = std::unique_ptr<PJ, PjDeleter>;

// A geographic 2D CRS on an EPSG datum, longitude first in degrees, or null. PROJ looks up the
// operations of such a CRS through the registered CRSs of its datum.
PjPtr geographicOfDatum(PJ_CONTEXT* ctx, int datum) {
    const std::string code = std::to_string(datum);
    PjPtr d(proj_create_from_database(ctx, "EPSG", code.c_str(), PJ_CATEGORY_DATUM, false, nullptr));
    if (!d) return nullptr;
    PjPtr cs(proj_create_ellipsoidal_2D_cs(ctx, PJ_ELLPS2D_LONGITUDE_LATITUDE, nullptr, 0));
    if (!cs) return nullptr;
    return PjPtr(proj_create_geographic_crs_from_datum(ctx, proj_get_name(d.get()), d.get(), cs.get()));
}

void collect(PJ_CONTEXT* ctx, int fromDatum, int toDatum, std::vector<DatumOperations::Candidate>& out) {
    PjPtr from = geographicOfDatum(ctx, fromDatum), to = geographicOfDatum(ctx, toDatum);
    if (!from || !to) return;
    PJ_OPERATION_FACTORY_CONTEXT* factory = proj_create_operation_factory_context(ctx, nullptr);
    if (!factory) return;
    proj_operation_factory_context_set_grid_availability_use(ctx, factory,
                                                             PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
    proj_operation_factory_context_set_spatial_criterion(ctx, factory, PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
    PJ_OBJ_LIST* ops = proj_create_operations(ctx, from.get(), to.get(), factory);
    proj_operation_factory_context_destroy(factory);
    if (!ops) return;
    for (int i = 0, n = proj_list_get_count(ops); i < n; ++i) {
        PjPtr op(proj_list_get(ctx, ops, i));
        if (!op || proj_coordoperation_has_ballpark_transformation(ctx, op.get()) ||
            !proj_coordoperation_is_instantiable(ctx, op.get()))
            continue;
        DatumOperations::Candidate c;
        c.accuracyM = proj_coordoperation_get_accuracy(ctx, op.get());
        if (!(c.accuracyM >= 0)) continue;  // unknown accuracy is no better than the library's own link
        const char* text = proj_as_proj_string(ctx, op.get(), PJ_PROJ_5, nullptr);
        if (!text) continue;
        c.steps = definitionSteps(text);
        if (!proj_get_area_of_use(ctx, op.get(), &c.westDeg, &c.southDeg, &c.eastDeg, &c.northDeg, nullptr)) {
            c.westDeg = -180, c.southDeg = -90, c.eastDeg = 180, c.northDeg = 90;
        }
        out.push_back(std::move(c));
    }
    proj_list_destroy(ops);
}

}  // namespace

bool DatumOperations::Candidate::holds(double lonDeg, double latDeg) const {
    if (latDeg < southDeg || latDeg > northDeg) return false;
    if (westDeg <= eastDeg) return lonDeg >= westDeg && lonDeg <= eastDeg;
    return lonDeg >= westDeg || lonDeg <= eastDeg;  // the area crosses the antimeridian
}

const std::vector<DatumOperations::Candidate>& DatumOperations::candidates(pj_ctx* ctx, int fromDatum, int toDatum) {
    const auto key = std::make_pair(fromDatum, toDatum);
    auto it = pairs_.find(key);
    if (it != pairs_.end()) return it->second;
    std::vector<Candidate> found;
    if (fromDatum > 0 && toDatum > 0 && fromDatum != toDatum) collect(ctx, fromDatum, toDatum, found);
    return pairs_.emplace(key, std::move(found)).first->second;
}

int DatumOperations::choose(pj_ctx* ctx, int fromDatum, int toDatum, double lonDeg, double latDeg) {
    const auto& list = candidates(ctx, fromDatum, toDatum);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].holds(lonDeg, latDeg)) return static_cast<int>(i);
    return -1;
}

}  // namespace zelkor
