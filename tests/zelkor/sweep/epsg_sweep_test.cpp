// Every EPSG projected and geographic 2D CRS of PROJ's database that the geodetic library maps:
// WGS 84 to the code at the centre of its area of use, by the library (getepsg2zelkor, then
// coordtransex) and by PROJ's own choice of operation (proj_create_crs_to_crs). Where the code's
// reference is PROJ's operation the two agree to a millimetre, the way from WGS 84 included.
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/zelkor/zelkor.h"
#include "platform/zelkor/zelkortables.h"
#include "sweepsample.h"
#include "test_support.h"
#include "../../support/proj_handle.h"

namespace {

using zelkor_test::kAgreeM;
using zelkor_test::kMetresPerDegree;
using zelkor_test::lastError;
using zelkor_test::lowercase;

using Pj = vdm::test::Pj;

// What PROJ's chosen operation consists of.
struct ProjOperation {
    bool ballpark = false;
    std::set<int> epsgSteps;      // EPSG codes of its transformations (inverse or derived included)
    std::set<std::string> grids;  // grid files it reads
    std::string name;
};

// The EPSG code inside "EPSG", "INVERSE(EPSG)" or "INVERSE(DERIVED_FROM(EPSG))" ids, else 0.
int epsgCodeOf(PJ_CONTEXT* ctx, PJ* op) {
    const char* auth = proj_get_id_auth_name(op, 0);
    const char* code = proj_get_id_code(op, 0);
    if (!auth || !code || std::string(auth).find("EPSG") == std::string::npos) return 0;
    (void)ctx;
    return std::atoi(code);
}

// Whether our grid file (e.g. "BETA2007.gsb") is the grid PROJ names ("de_adv_BETA2007.tif").
bool sameGrid(const std::string& ours, const std::string& theirs) {
    const std::string a = lowercase(ours), b = lowercase(theirs);
    if (a == b) return true;
    const std::string stem = "_" + a.substr(0, a.rfind('.')) + ".tif";
    return b.size() > stem.size() && b.compare(b.size() - stem.size(), stem.size(), stem) == 0;
}

void collect(PJ_CONTEXT* ctx, PJ* op, ProjOperation& out) {
    const PJ_TYPE type = proj_get_type(op);
    if (type == PJ_TYPE_CONCATENATED_OPERATION) {
        if (int c = epsgCodeOf(ctx, op)) out.epsgSteps.insert(c);
        const int n = proj_concatoperation_get_step_count(ctx, op);
        for (int i = 0; i < n; ++i) {
            Pj step(proj_concatoperation_get_step(ctx, op, i));
            if (step) collect(ctx, step.get(), out);
        }
        return;
    }
    if (type != PJ_TYPE_TRANSFORMATION && type != PJ_TYPE_OTHER_COORDINATE_OPERATION) return;
    const std::string name = proj_get_name(op) ? proj_get_name(op) : "";
    if (name.find("Ballpark") != std::string::npos) out.ballpark = true;
    if (int c = epsgCodeOf(ctx, op)) out.epsgSteps.insert(c);
    const int grids = proj_coordoperation_get_grid_used_count(ctx, op);
    for (int i = 0; i < grids; ++i) {
        const char* shortName = nullptr;
        if (proj_coordoperation_get_grid_used(ctx, op, i, &shortName, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              nullptr) &&
            shortName)
            out.grids.insert(shortName);
    }
}

struct Outcome {
    int code = 0;
    std::string kind;  // "agree", "refused", "failed", "differs"
    double diffM = 0;
    ProjOperation op;
    int ref = 0;
    std::string country;  // the catalogue entry the main window places the code in
    bool held = false;    // the library holds PROJ's operation for the code's datum
    bool ownSet = false;  // the code's own reference is that operation
};

class EpsgSweep : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(setdllinit()) << lastError();
        ASSERT_TRUE(setlanguage(2));
        setcoordarea(0);
        zelkor::Names error;
        ASSERT_TRUE(tables.load(std::string(VELDOMAR_DATA_DIR) + "/zelkor", error)) << error[1];
        ctx = proj_context_create();
        proj_log_level(ctx, PJ_LOG_NONE);
        wgs84.reset(proj_create(ctx, "EPSG:4326"));
        ASSERT_TRUE(wgs84);
    }
    void TearDown() override {
        wgs84.reset();
        proj_context_destroy(ctx);
    }

    // Whether some reference of the datum carries one of the operation's EPSG codes or its grid.
    bool holds(int datum, const ProjOperation& op) const {
        for (const auto& r : tables.refs()) {
            if (r.epsgDatum != datum || datum == 0) continue;
            if (op.epsgSteps.count(r.epsgOp)) return true;
            for (const auto& g : op.grids)
                if (!r.grid.empty() && sameGrid(r.grid, g)) return true;
        }
        return false;
    }

    Outcome sweep(int code) {
        Outcome o;
        o.code = code;
        int system = 0, ref = 0, strip = 0, unit = 0;
        bool withoutStrip = false, threeD = false;
        std::string continent, country;
        if (!getepsg2zelkor(code, system, ref, strip, withoutStrip, threeD, unit, continent, country)) {
            o.kind = "refused";
            return o;
        }
        o.ref = ref;
        o.country = country;
        const std::string id = "EPSG:" + std::to_string(code);
        Pj crs(proj_create(ctx, id.c_str()));
        double west = 0, south = 0, east = 0, north = 0;
        if (!crs || !proj_get_area_of_use(ctx, crs.get(), &west, &south, &east, &north, nullptr) || west < -180) {
            o.kind = "no area";
            return o;
        }
        if (west > east) east += 360;
        double lon = (west + east) / 2, lat = (south + north) / 2;
        if (lon > 180) lon -= 360;

        Pj raw(proj_create_crs_to_crs_from_pj(ctx, wgs84.get(), crs.get(), nullptr, nullptr));
        Pj op(raw ? proj_normalize_for_visualization(ctx, raw.get()) : nullptr);
        if (!op) {
            o.kind = "proj failed";
            return o;
        }
        PJ_COORD in = proj_coord(lon, lat, 0, 0);
        PJ_COORD theirs = proj_trans(op.get(), PJ_FWD, in);
        Pj used(proj_trans_get_last_used_operation(op.get()));
        if (used) {
            o.op.name = proj_get_name(used.get()) ? proj_get_name(used.get()) : "";
            collect(ctx, used.get(), o.op);
        }
        if (!std::isfinite(theirs.xy.x) || theirs.xy.x == HUGE_VAL) {
            o.kind = "proj failed";
            return o;
        }
        const zelkor::RefSystem* r = tables.ref(ref);
        o.held = r && holds(r->epsgDatum, o.op);
        o.ownSet = r && (o.op.epsgSteps.count(r->epsgOp) > 0 ||
                         std::any_of(o.op.grids.begin(), o.op.grids.end(),
                                     [&](const std::string& g) { return !r->grid.empty() && sameGrid(r->grid, g); }));

        double x = 0, y = 0;
        std::string text;
        if (!coordtransex(lon, lat, {}, 6, 10, 1000, 1000, false, x, y, text, system, ref, unit, strip, withoutStrip)) {
            o.kind = "failed: " + lastError();
            return o;
        }
        const zelkor::CoordSystem* c = tables.coord(system);
        if (c && (c->proj.find("+axis=n") != std::string::npos || c->proj.find("+axis=s") != std::string::npos))
            std::swap(x, y);
        double dx = x - theirs.xy.x, dy = y - theirs.xy.y;
        if (system == 6) {
            dx *= kMetresPerDegree * std::cos(lat * M_PI / 180);
            dy *= kMetresPerDegree;
        } else if (const zelkor::Unit* u = tables.unit(unit); u && u->metres > 0) {
            dx *= u->metres;
            dy *= u->metres;
        }
        o.diffM = std::hypot(dx, dy);
        o.kind = o.diffM <= kAgreeM ? "agree" : "differs";
        return o;
    }

    zelkor::Tables tables;
    PJ_CONTEXT* ctx = nullptr;
    Pj wgs84;
};

std::vector<int> epsgCodes(PJ_CONTEXT* ctx, PJ_TYPE type) {
    std::vector<int> out;
    PROJ_STRING_LIST list = proj_get_codes_from_database(ctx, "EPSG", type, 0);
    for (auto p = list; p && *p; ++p) {
        const int code = std::atoi(*p);
        if (code > 0 && code <= 65535) out.push_back(code);
    }
    proj_string_list_destroy(list);
    return out;
}

// Codes whose operation the library holds and that still differ, with the reason.
struct KnownDifference {
    int code;
    const char* reason;
};
// A Molodensky-Badekas set is held as the same shift about the earth's centre, which PROJ reverses
// about the set's pivot instead: with Macao's rotations of up to 76 arc seconds the way from WGS 84
// then differs by 18 mm.
const std::vector<KnownDifference> kKnownDifferences = {
    {8428, "Molodensky-Badekas set reversed about the earth's centre, not its pivot"},
};

const char* knownReason(int code) {
    for (const auto& k : kKnownDifferences)
        if (k.code == code) return k.reason;
    return nullptr;
}

// Why a mapped code may differ from PROJ although the library computes it: PROJ's operation is
// nothing the library holds for that datum.
std::string unheldReason(const Outcome& o) {
    if (o.op.ballpark) return "PROJ has only a ballpark shift";
    if (!o.op.grids.empty()) return "PROJ uses a grid the library has no reference for";
    if (o.kind == "proj failed") return "PROJ computes no point at the centre";
    return "PROJ uses a transformation the library has no reference for";
}

TEST_F(EpsgSweep, MappedCodesAgreeWithProjWhereTheLibraryHoldsItsOperation) {
    std::vector<int> all = epsgCodes(ctx, PJ_TYPE_PROJECTED_CRS);
    for (int c : epsgCodes(ctx, PJ_TYPE_GEOGRAPHIC_2D_CRS)) all.push_back(c);
    const std::vector<int> codes = vdm::test::sweepSample(all);
    std::map<std::string, int> figures;
    int computed = 0, agree = 0;
    // Codes that no country entry offers go to their continent's entry for all coordinate systems.
    int computedOnAll = 0, agreeOnAll = 0;
    for (int code : codes) {
        SCOPED_TRACE(code);
        const Outcome o = sweep(code);
        if (o.kind == "refused") {
            ++figures["refused by getepsg2zelkor"];
            continue;
        }
        if (o.kind == "agree" || o.kind == "differs") {
            ++computed;
            computedOnAll += o.country == "##";
        }
        if (o.kind == "agree") {
            ++agree;
            agreeOnAll += o.country == "##";
            EXPECT_EQ(knownReason(code), nullptr) << "agrees now: drop it from the known differences";
            continue;
        }
        if (o.held && !o.ownSet && !o.op.ballpark && o.kind != "proj failed") {
            // The code carries the set closest to PROJ's operations over its area inside its country
            // (or, over several countries, the datum's most general one), not the one at the centre.
            ++figures["the code carries the set closest over its area, not the centre's"];
            continue;
        }
        if (o.held && !o.op.ballpark && o.kind != "proj failed") {
            if (const char* reason = knownReason(code)) {
                ++figures[std::string("known: ") + reason];
                continue;
            }
            ADD_FAILURE() << "the library holds PROJ's operation (" << o.op.name << ") but "
                          << (o.kind == "differs" ? "differs by " + std::to_string(o.diffM) + " m" : o.kind)
                          << " with reference " << o.ref;
            continue;
        }
        if (o.kind.rfind("failed: ", 0) == 0) {
            std::string text = o.kind.substr(8);
            for (char& c : text)
                if (std::isdigit(static_cast<unsigned char>(c))) c = '#';
            ++figures["library refuses the point: " + text];
            continue;
        }
        std::string band = o.kind != "differs" ? "" : o.diffM <= 10 ? " (1 mm to 10 m)" : " (over 10 m)";
        ++figures[unheldReason(o) + band];
    }
    std::cout << codes.size() << " EPSG codes, " << computed << " computed, " << agree << " agree to 1 mm\n"
              << "  of them on a continent's entry for all coordinate systems: " << computedOnAll << " computed, "
              << agreeOnAll << " agree\n";
    for (const auto& [reason, n] : figures) std::cout << "  " << n << "  " << reason << '\n';
    // Of every code at least 2977 agree (codes that no entry of the place their area covers offers
    // are refused, some of which PROJ's operation would have matched, as are codes whose area spans
    // regional sets that no one reference serves, some of which match at the centre; and codes whose
    // set is the closest over their area differ at the centre). A sample of every n-th code holds that share
    // only within its spread: there the floor is the share less three standard deviations of a
    // sample of its size (every code the sample meets is still checked on its own, above).
    constexpr double kAgreeingCodes = 2977;
    const double share = kAgreeingCodes / static_cast<double>(all.size());
    const double expected = share * static_cast<double>(codes.size());
    const double spread = codes.size() == all.size() ? 0.0 : 3.0 * std::sqrt(expected * (1.0 - share));
    EXPECT_GE(agree, static_cast<int>(std::floor(expected - spread)));
}

}  // namespace
