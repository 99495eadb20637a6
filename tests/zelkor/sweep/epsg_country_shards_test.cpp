// The country sweep over the codes placed in one country, in shards by reference system.
#include <gtest/gtest.h>

#include "epsg_country_sweep.h"

namespace country_sweep {
namespace {

// Takes each code the library places in one country through a funnel that either measures it
// against PROJ or sorts it into a list with its reason. Each shard reads the whole table and keeps
// the codes whose reference falls to it. A code gets its catalogue entry, its place, land points
// and PROJ's samples there, in that order, because each step reads what the one before filled in.
// A code with counted points is judged on distance and then on the choice of its set; the others
// are mostly judged by EPSG's areas. The lists are printed at the end and fail nothing themselves.
class EpsgCountrySweepShard : public EpsgCountrySweep, public ::testing::WithParamInterface<int> {};

// Codes placed in one country: within the bound at every counted land point.
TEST_P(EpsgCountrySweepShard, CodesOfOneCountryAgreeWithProjAtEveryCountedLandPoint) {
    const auto rows = sweep->tableRows();
    std::vector<int> all;
    for (const auto& [code, row] : rows) all.push_back(code);
    const std::vector<int> sample = vdm::test::sweepSample(all);
    int checked = 0, standingIn = 0;
    std::vector<std::string> withoutLand, withoutProj, ballparkOnly, noWay, unusedOwn;
    for (const int code : sample) {
        Selection sel;
        if (!sweep->mapped(code, sel) || Sweep::multinational(sel) || sel.system == kGeocentric) continue;
        // Shards by reference, so that the codes of one datum and area, which share PROJ's pair, meet.
        if (sel.ref % kShards != GetParam()) continue;
        SCOPED_TRACE("EPSG:" + std::to_string(code) + " " + sel.name + " in " + sel.country);
        // Also fills sel.offered and sel.entryName, which the steps below read. A failed ASSERT
        // leaves the test body, so the shard's remaining codes and its summary are dropped, while
        // the other checks let the loop go on.
        ASSERT_TRUE(sweep->placeInCatalogue(sel)) << "no catalogue entry offers the selection";
        const Place* place = sweep->placeOf(sel.country, sel.entryName);
        if (!place) {
            ADD_FAILURE() << "no outline stands for the catalogue's country " << sel.country;
            continue;
        }
        CodeInProj& c = sweep->proj(code);
        // Without a counted point the code's set is still judged: the one its datum's sets call for.
        const auto unmeasured = [&](std::vector<std::string>& list, const std::vector<Sample>& at) {
            std::string set;
            getrefname(sel.ref, set);
            list.push_back(std::to_string(code) + " (" + set + ")");
            // With an empty `at`, the exemption for a set PROJ itself applied at a sampled point
            // cannot hold, so only the areas of the sets decide.
            const std::string fault = sweep->judgeUnmeasured(sel, c, *place, at);
            EXPECT_TRUE(fault.empty()) << fault;
        };
        const std::vector<LonLat> land = sweep->landOfCode(*place, c);
        if (land.empty()) {
            unmeasured(withoutLand, {});
            continue;
        }
        if (!c.ok) {
            unmeasured(withoutProj, {});
            continue;
        }
        // Not const: standIn rewrites the counted flags in place, and noneCounted sees the change
        // through its reference.
        std::vector<Sample> samples = sweep->sample(c, land, *place);
        const auto noneCounted = [&] {
            return std::none_of(samples.begin(), samples.end(), [](const Sample& s) { return s.counted; });
        };
        const bool ownCounted = !noneCounted();
        if (!ownCounted) {
            const std::string why = sweep->standIn(sel, c, samples, *place);
            // standIn returns an empty text both when points now stand in and when PROJ computed
            // none, so the second case must be split off before `why` is read.
            if (std::none_of(samples.begin(), samples.end(), [](const Sample& s) { return s.computed; })) {
                unmeasured(withoutProj, samples);
                continue;
            }
            if (why == "no way") {
                // The library applies no set there: it refuses the point.
                std::string set;
                getrefname(sel.ref, set);
                noWay.push_back(std::to_string(code) + " (" + set + ")");
                continue;
            }
            if (why == "ballpark") {
                unmeasured(ballparkOnly, samples);
                continue;
            }
            if (!why.empty()) {
                unmeasured(unusedOwn, samples);
                std::cout << "EPSG:" << code << ": " << why << '\n';
                continue;
            }
            ++standingIn;
        }
        const Verdict v = sweep->judge(sel, sel.ref, c, samples, place);
        ++checked;
        EXPECT_TRUE(v.error.empty()) << v.error;
        // For example, a point 2.6 m off under a 2 m bound has an excess of 0.6 and fails; at
        // exactly 2 m the excess is 0 and it passes. A positive excess implies v.worst is set.
        const std::string fault = v.excessM > 0 ? "reference " + std::to_string(sel.ref) + " lies " + metres(v.worstM) +
                                                      " m from PROJ at " + where(*v.worst)
                                                : std::string();
        EXPECT_TRUE(fault.empty()) << fault;
        if (!ownCounted || !fault.empty() || !sweep->choosesAmongSets(sel)) continue;
        // The set the choosing rule gives, weighed in the other places its areas name as well.
        const std::string choice = sweep->judgeChoice(sel, c, samples, *place, sweep->elsewhere(c, *place));
        EXPECT_TRUE(choice.empty()) << choice;
    }
    const auto join = [](const std::vector<std::string>& codes) {
        std::string out;
        for (const auto& c : codes) out += ' ' + c;
        return out;
    };
    std::cout << checked << " codes of one country checked at their land points, " << standingIn
              << " of them at PROJ's ballpark where the library shifts no datum either or at another country's "
              << "operation where EPSG has none of their datum for their country\n"
              << withoutLand.size() << " without land of their country in their area (the set):" << join(withoutLand)
              << '\n'
              << withoutProj.size() << " where PROJ computes no land point to WGS 84 (the set):" << join(withoutProj)
              << '\n'
              << ballparkOnly.size() << " where PROJ has only a ballpark while the library applies a set of their "
              << "country's (the set):" << join(ballparkOnly) << '\n'
              << noWay.size() << " where PROJ has only a ballpark and the library no way from the datum to WGS 84 "
              << "(refuses the point; its reference):" << join(noWay) << '\n'
              << unusedOwn.size() << " where PROJ uses none of EPSG's sets of their datum for their country at any "
              << "land point (each told above; the set):" << join(unusedOwn) << '\n';
}

// Range excludes its end, so the parameters 0, 1 and 2 match the remainders of sel.ref % kShards;
// reference 7 runs in shard 1.
INSTANTIATE_TEST_SUITE_P(Shards, EpsgCountrySweepShard, ::testing::Range(0, kShards));

}  // namespace
}  // namespace country_sweep
