// Every reference system that names the EPSG operation of its datum shift, held against PROJ forced
// onto that operation (its pipeline from proj.db, whatever PROJ would pick by default), at five
// points of the operation's area of use: the library's way from the reference's datum agrees to a
// millimetre with the operation run from that datum, forwards or reversed as the datum stands at its
// source or its target. So a shift stored with the wrong sign or in the wrong direction fails here
// even where PROJ's default choice of operation is another one.
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/zelkor/zelkor.h"
#include "platform/zelkor/zelkortables.h"
#include "sweepsample.h"
#include "test_support.h"
#include "../../support/file_bytes.h"
#include "../../support/proj_handle.h"

namespace {

using zelkor_test::kAgreeM;
using zelkor_test::kDegrees;
using zelkor_test::kMetresPerDegree;
using zelkor_test::kWgs84;
using zelkor_test::lastError;

constexpr const char* kNoGrid = "its grid is not installed";
constexpr const char* kTimeDependent = "a time-dependent set, held at one epoch";

using Pj = vdm::test::Pj;

// The epsg_op text of every reference ("7140", or a chain "5133+15484"), by number.
std::map<int, std::string> operationTexts() {
    std::ifstream in(std::string(VELDOMAR_DATA_DIR) + "/zelkor/refsystems.csv");
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = zelkor::splitCsvLine(line);
    const auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const std::size_t number = column("number"), op = column("epsg_op");
    std::map<int, std::string> out;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = zelkor::splitCsvLine(line);
        if (f.size() == header.size() && !f[op].empty()) out[std::stoi(f[number])] = f[op];
    }
    return out;
}

// PROJ's name for the EPSG operation or chain of operations ("a+b").
std::string operationUrn(const std::string& ops) {
    std::vector<std::string> steps;
    std::stringstream in(ops);
    for (std::string s; std::getline(in, s, '+');) steps.push_back(s);
    if (steps.size() == 1) return "urn:ogc:def:coordinateOperation:EPSG::" + steps[0];
    std::string urn = "urn:ogc:def:coordinateOperation";
    for (const auto& s : steps) urn += ",coordinateOperation:EPSG::" + s;
    return urn;
}

struct Result {
    Result(std::string k = {}, double worst = 0, int n = 0, std::string taken = {})
        : kind(std::move(k)), worstM(worst), points(n), takenAsWgs84(std::move(taken)) {}
    std::string kind;  // "agree", "differs", or why the reference was not compared
    double worstM = 0;
    int points = 0;
    std::string takenAsWgs84;  // the datum the operation ends on where that is not WGS 84 itself
};

class ReferenceOperationSweep : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(setdllinit()) << lastError();
        ASSERT_TRUE(setlanguage(2));
        setcoordarea(0);
        zelkor::Names error;
        ASSERT_TRUE(tables.load(std::string(VELDOMAR_DATA_DIR) + "/zelkor", error)) << error[1];
        ctx = proj_context_create();
        proj_log_level(ctx, PJ_LOG_NONE);
    }
    void TearDown() override { proj_context_destroy(ctx); }

    int datumOf(PJ* crs) const {
        Pj datum(crs ? proj_crs_get_datum_forced(ctx, crs) : nullptr);
        const char* code = datum ? proj_get_id_code(datum.get(), 0) : nullptr;
        return code ? std::atoi(code) : 0;
    }

    // The EPSG datum's name without the prime meridian it may name ("NTF (Paris)" is NTF on another
    // meridian, which the library counts from Greenwich like NTF).
    std::string datumName(int code) const {
        Pj datum(
            proj_create_from_database(ctx, "EPSG", std::to_string(code).c_str(), PJ_CATEGORY_DATUM, false, nullptr));
        std::string name = datum && proj_get_name(datum.get()) ? proj_get_name(datum.get()) : "";
        if (const auto at = name.find(" ("); at != std::string::npos) name.erase(at);
        return name;
    }

    // Greenwich longitude (degrees) of the CRS's prime meridian: the operation counts longitudes from
    // it, the library from Greenwich.
    double primeMeridian(PJ* crs) const {
        Pj pm(proj_get_prime_meridian(ctx, crs));
        double longitude = 0, toRadians = 0;
        if (!pm || !proj_prime_meridian_get_parameters(ctx, pm.get(), &longitude, &toRadians, nullptr)) return 0;
        return longitude * toRadians * 180 / M_PI;
    }

    // Latitude and longitude (radians) to geocentric on the CRS's ellipsoid, or the reverse.
    Pj cartesian(PJ* crs) const {
        Pj ell(proj_get_ellipsoid(ctx, crs));
        double a = 0, b = 0, invF = 0;
        int computed = 0;
        if (!ell || !proj_ellipsoid_get_parameters(ctx, ell.get(), &a, &b, &computed, &invF)) return nullptr;
        std::ostringstream s;
        s.precision(17);
        s << "+proj=cart +a=" << a << " +b=" << b;
        return Pj(proj_create(ctx, s.str().c_str()));
    }

    Result compare(const zelkor::RefSystem& r, const std::string& ops) {
        Result out;
        Pj raw(proj_create(ctx, operationUrn(ops).c_str()));
        if (!raw) return {"PROJ has no such operation"};
        Pj source(proj_get_source_crs(ctx, raw.get())), target(proj_get_target_crs(ctx, raw.get()));
        if (!source || !target) return {"PROJ names no source or target"};
        const int sourceDatum = datumOf(source.get()), targetDatum = datumOf(target.get());
        // The reference applies the operation reversed where its datum is the operation's target (or,
        // for a datum on another prime meridian, the target's datum on Greenwich).
        bool reversed = targetDatum == r.epsgDatum && sourceDatum != r.epsgDatum;
        if (sourceDatum != r.epsgDatum && targetDatum != r.epsgDatum) {
            const std::string own = datumName(r.epsgDatum);
            reversed = own == datumName(targetDatum) && own != datumName(sourceDatum);
        }
        const PJ_DIRECTION dir = reversed ? PJ_INV : PJ_FWD;
        const int farDatum = reversed ? sourceDatum : targetDatum;
        // A grid or offset ends on its partner datum where the operation ends there; every other way
        // ends on WGS 84, the datum the library takes the operation's far side for.
        int far = kWgs84;
        if (const zelkor::RefSystem* p = r.ntvPartner ? tables.ref(r.ntvPartner) : nullptr;
            p && p->epsgDatum == farDatum)
            far = p->number;

        // The library takes the far side of a way to WGS 84 for WGS 84; where the operation ends on
        // another datum, that datum is one the library takes for WGS 84 on purpose (the README names it).
        std::string takenAsWgs84;
        if (far == kWgs84) {
            const std::string farName = datumName(farDatum);
            if (farName.rfind("World Geodetic System 1984", 0) != 0) takenAsWgs84 = farName;
        }
        out.takenAsWgs84 = takenAsWgs84;

        // A set with rates is held at one epoch; PROJ would evaluate it at the point's time.
        const char* pipeline = proj_as_proj_string(ctx, raw.get(), PJ_PROJ_5, nullptr);
        if (pipeline && std::string(pipeline).find("+t_epoch=") != std::string::npos)
            return {kTimeDependent, 0, 0, takenAsWgs84};
        const double pmFrom = primeMeridian(reversed ? target.get() : source.get());
        const double pmTo = primeMeridian(reversed ? source.get() : target.get());
        const bool geocentric = proj_get_type(source.get()) == PJ_TYPE_GEOCENTRIC_CRS;
        Pj op(geocentric ? nullptr : proj_normalize_for_visualization(ctx, raw.get()));
        PJ* farCrs = reversed ? source.get() : target.get();
        Pj cartFrom(cartesian(reversed ? target.get() : source.get()));
        Pj cartFar(cartesian(farCrs));
        // The library takes the far datum of a way to WGS 84 for WGS 84: the same point, its latitude and
        // longitude on the WGS 84 ellipsoid.
        Pj cartTo(far == kWgs84 ? Pj(proj_create(ctx, "+proj=cart +ellps=WGS84")) : cartesian(farCrs));
        if (!cartFrom || !cartFar || !cartTo || (!geocentric && !op)) return {"PROJ cannot run the operation"};

        double west = 0, south = 0, east = 0, north = 0;
        if (!proj_get_area_of_use(ctx, raw.get(), &west, &south, &east, &north, nullptr) || west < -180)
            return {"the operation has no area of use"};
        if (east < west) east += 360;
        const double lon0 = (west + east) / 2, lat0 = (south + north) / 2;
        const double dLon = (east - west) / 4, dLat = (north - south) / 4;
        const double points[5][2] = {{lon0, lat0},
                                     {lon0 - dLon, lat0 - dLat},
                                     {lon0 + dLon, lat0 - dLat},
                                     {lon0 - dLon, lat0 + dLat},
                                     {lon0 + dLon, lat0 + dLat}};
        std::string refusal;
        for (const auto& p : points) {
            const double lon = p[0] > 180 ? p[0] - 360 : p[0], lat = p[1];
            PJ_COORD theirs;
            if (geocentric) {
                PJ_COORD c = proj_coord(lon * M_PI / 180, lat * M_PI / 180, 0, 0);
                c = proj_trans(cartFrom.get(), PJ_FWD, c);
                c = proj_trans(raw.get(), dir, c);
                theirs = proj_trans(cartTo.get(), PJ_INV, c);
                theirs.lp.lam *= 180 / M_PI;
                theirs.lp.phi *= 180 / M_PI;
            } else {
                theirs = proj_trans(op.get(), dir, proj_coord(lon - pmFrom, lat, 0, 0));
                if (std::isfinite(theirs.lp.lam) && theirs.lp.lam != HUGE_VAL) {
                    PJ_COORD c = proj_coord((theirs.lp.lam + pmTo) * M_PI / 180, theirs.lp.phi * M_PI / 180, 0, 0);
                    theirs = proj_trans(cartTo.get(), PJ_INV, proj_trans(cartFar.get(), PJ_FWD, c));
                    theirs.lp.lam *= 180 / M_PI;
                    theirs.lp.phi *= 180 / M_PI;
                }
            }
            if (!std::isfinite(theirs.lp.lam) || theirs.lp.lam == HUGE_VAL) continue;  // outside PROJ's grid
            double x = 0, y = 0;
            std::string text;
            if (!coordtransex(lon, lat, {}, kDegrees, r.number, 1000, 1000, false, x, y, text, kDegrees, far, 1000,
                              1000, false)) {
                refusal = lastError();
                continue;
            }
            double dx = x - theirs.lp.lam;
            if (dx > 180) dx -= 360;
            if (dx < -180) dx += 360;
            const double diff =
                std::hypot(dx * kMetresPerDegree * std::cos(lat * M_PI / 180), (y - theirs.lp.phi) * kMetresPerDegree);
            out.worstM = std::max(out.worstM, diff);
            ++out.points;
        }
        if (out.points == 0) {
            if (!refusal.empty()) return {"the library refuses: " + refusal.substr(0, 40), 0, 0, takenAsWgs84};
            return {r.method == zelkor::RefMethod::Grid ? kNoGrid : "PROJ computes no point", 0, 0, takenAsWgs84};
        }
        out.kind = out.worstM <= kAgreeM ? "agree" : "differs";
        return out;
    }

    zelkor::Tables tables;
    PJ_CONTEXT* ctx = nullptr;
};

TEST_F(ReferenceOperationSweep, EveryReferenceAgreesWithItsEpsgOperation) {
    const std::map<int, std::string> texts = operationTexts();
    std::vector<const zelkor::RefSystem*> all;
    for (const auto& r : tables.refs()) {
        const bool shifts = r.method == zelkor::RefMethod::Helmert || r.method == zelkor::RefMethod::Grid ||
                            r.method == zelkor::RefMethod::Offset || r.method == zelkor::RefMethod::None;
        if (shifts && r.epsgDatum != 0 && texts.count(r.number)) all.push_back(&r);
    }
    const std::vector<const zelkor::RefSystem*> refs = vdm::test::sweepSample(all);
    std::map<std::string, int> figures;
    std::map<std::string, std::string> takenAsWgs84;  // datum -> the first reference ending on it
    int agree = 0;
    for (const zelkor::RefSystem* r : refs) {
        const std::string& ops = texts.at(r->number);
        const Result res = compare(*r, ops);
        if (!res.takenAsWgs84.empty())
            takenAsWgs84.emplace(res.takenAsWgs84, std::to_string(r->number) + " (EPSG " + ops + ")");
        if (res.kind == "agree") {
            ++agree;
        } else if (res.kind == "differs") {
            ADD_FAILURE() << "reference " << r->number << " differs from PROJ forced onto EPSG " << ops << " by "
                          << res.worstM << " m";
        } else {
            ++figures[res.kind];
        }
    }
    std::cout << refs.size() << " references naming an EPSG operation, " << agree << " agree to 1 mm\n";
    for (const auto& [reason, n] : figures) std::cout << "  " << n << "  not compared: " << reason << '\n';
    // Every reference not compared needs a grid that is not installed or holds a time-dependent set at
    // one epoch; of all references at least 510 agree.
    for (const auto& [reason, n] : figures)
        EXPECT_TRUE(reason == kNoGrid || reason == kTimeDependent) << n << " not compared: " << reason;
    if (refs.size() == all.size()) {
        EXPECT_GE(agree, 510);
    }
    // An operation that ends on another datum than WGS 84 is applied as if it ended on WGS 84: the
    // README's EPSG paragraph names every such datum.
    std::string text = ::vdm::test::readAll(std::string(VELDOMAR_DATA_DIR) + "/../README.md");
    ASSERT_FALSE(text.empty());
    for (char& c : text)
        if (c == '\n') c = ' ';
    std::string collapsed;
    for (char c : text)
        if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed += c;
    for (const auto& [datum, first] : takenAsWgs84) {
        std::cout << "  taken as WGS 84: " << datum << ", e.g. reference " << first << '\n';
        EXPECT_NE(collapsed.find(datum), std::string::npos)
            << "reference " << first << " ends on " << datum << ", which the README does not name as taken for WGS 84";
    }
}

}  // namespace
