// The country sweep sees a wrong set: sets planted in a code's selection on purpose.
#include <gtest/gtest.h>

#include "epsg_country_sweep.h"

namespace country_sweep {
namespace {

// A wrong choice shows: given the set its entry offers next best (the one closest to PROJ among the
// others with the code's datum), each of these codes misses the bound somewhere, while its own set
// fits: France's NTF (4.7 m) and the Philippines' Luzon 1911 (20.7 m). (Germany's DHDN and New
// Zealand's NZGD49 have no such set: their next best ones are EPSG's own for the country, within
// their stated accuracy of PROJ's answer.)
TEST_F(EpsgCountrySweep, AnEntrysNextBestSetFailsTheSweep) {
    for (const int code : {4275, 4253}) {
        SCOPED_TRACE("EPSG:" + std::to_string(code));
        Selection sel;
        ASSERT_TRUE(sweep->mapped(code, sel)) << lastError();
        ASSERT_TRUE(sweep->placeInCatalogue(sel));
        const Place* place = sweep->placeOf(sel.country, sel.entryName);
        ASSERT_NE(place, nullptr);
        CodeInProj& c = sweep->proj(code);
        ASSERT_TRUE(c.ok);
        const std::vector<Sample> samples = sweep->sample(c, sweep->landOfCode(*place, c), *place);
        EXPECT_TRUE(sweep->judge(sel, sel.ref, c, samples, place).fits()) << "its own reference " << sel.ref;
        int next = 0;
        Verdict nextVerdict;
        for (const int ref : sel.offered) {
            if (ref == sel.ref) continue;
            const Verdict v = sweep->judge(sel, ref, c, samples, place);
            if (next == 0 || v.excessM < nextVerdict.excessM) {
                next = ref;
                nextVerdict = v;
            }
        }
        ASSERT_NE(next, 0) << "the entry offers one set of the datum only";
        EXPECT_FALSE(nextVerdict.fits()) << "reference " << next << " fits as well";
        std::cout << "EPSG:" << code << " with reference " << next << " instead of " << sel.ref << ": "
                  << metres(nextVerdict.worstM) << " m from PROJ\n";
    }
}

// Faults the sweep must see, each put back on purpose into a code's selection or into what the sweep
// is given to look at: a set that misses a regional set's sliver of coast (Beijing 1954 zone 18 on the
// Ordos basin's set, wrong by 12 m on the Guangxi coast at Dongxing, where PROJ uses the Bei Bu set),
// and a set other than the one its datum's sets call for where no point counts (Xinjiang's zone 25 on
// the Yellow Sea's set instead of the Tarim basin's).
TEST_F(EpsgCountrySweep, PutBackSetsFailTheSweep) {
    struct Case {
        int code;
        int wrongRef;
    };
    const auto rows = sweep->tableRows();
    for (const Case& k : {Case{21418, 335}, Case{21458, 335}, Case{21478, 335}, Case{2401, 339}}) {
        SCOPED_TRACE("EPSG:" + std::to_string(k.code) + " on reference " + std::to_string(k.wrongRef));
        Selection sel;
        if (!sweep->mapped(k.code, sel)) sel = Sweep::fromRow(k.code, rows.at(k.code));
        Planted at;
        ASSERT_NO_FATAL_FAILURE(plant(k.code, sel, k.wrongRef, at));
        const Place* place = at.place;
        CodeInProj& c = *at.c;
        const std::vector<Sample>& samples = at.samples;
        const bool anyCounted = std::any_of(samples.begin(), samples.end(), [](const Sample& s) { return s.counted; });
        Selection wrong = sel;
        wrong.ref = k.wrongRef;
        if (anyCounted) {
            const Verdict v = sweep->judge(wrong, k.wrongRef, c, samples, place);
            EXPECT_FALSE(v.fits()) << "reference " << k.wrongRef << " lies within the bound at all " << v.counted
                                   << " counted points";
        } else {
            EXPECT_EQ(sweep->judgeUnmeasured(sel, c, *place), "");
            EXPECT_NE(sweep->judgeUnmeasured(wrong, c, *place), "");
        }
    }
}

// A set within at every counted point but farther from PROJ than another its entry offers fails the
// sweep, as a table edited by hand or a generator gone wrong would give it: the British National Grid
// on set 304 (within that set's own stated accuracy, 16 m from PROJ, where the entry's OSGB36 set
// lies within 2 m of it), Beijing 1954 zone 38 on the Tarim basin's set, 7.7 m from PROJ on the
// Guangdong coast (within the 15 m PROJ states there), where the Pearl River set its entry offers
// gives PROJ's own answer; Tokyo on Japan's own set, 6 m from PROJ on Jeju (bound 4 m), where the mean
// set for Japan and Korea is within in both. Each carries its own set without a fault.
TEST_F(EpsgCountrySweep, ASetFartherFromProjThanAnotherWithinFailsTheSweep) {
    struct Case {
        int code;
        int wrongRef;
    };
    for (const Case& k : {Case{27700, 304}, Case{2414, 338}, Case{4301, 92}}) {
        SCOPED_TRACE("EPSG:" + std::to_string(k.code) + " on reference " + std::to_string(k.wrongRef));
        Selection sel;
        ASSERT_TRUE(sweep->mapped(k.code, sel)) << lastError();
        Planted at;
        ASSERT_NO_FATAL_FAILURE(plant(k.code, sel, k.wrongRef, at));
        const Place* place = at.place;
        CodeInProj& c = *at.c;
        const std::vector<Sample>& samples = at.samples;
        const auto others = sweep->elsewhere(c, *place);
        EXPECT_EQ(sweep->judgeChoice(sel, c, samples, *place, others), "");
        Selection wrong = sel;
        wrong.ref = k.wrongRef;
        EXPECT_TRUE(sweep->judge(wrong, k.wrongRef, c, samples, place).fits()) << "the planted set is not within";
        EXPECT_NE(sweep->judgeChoice(wrong, c, samples, *place, others), "");
    }
}

// The same for codes of several countries, weighed over every place of their areas together: ED50 /
// UTM 34N on Sweden's set, 6.3 m from PROJ in Svalbard (bound 2 m), where Norway's set its entry offers
// is within from Crete to Svalbard.
TEST_F(EpsgCountrySweep, ACodeOfSeveralCountriesOnAFartherSetFailsTheSweep) {
    struct Case {
        int code;
        int wrongRef;
    };
    for (const Case& k : {Case{23034, 3195}}) {
        SCOPED_TRACE("EPSG:" + std::to_string(k.code) + " on reference " + std::to_string(k.wrongRef));
        Selection sel;
        ASSERT_TRUE(sweep->mapped(k.code, sel)) << lastError();
        ASSERT_TRUE(Sweep::multinational(sel));
        ASSERT_TRUE(sweep->placeInCatalogue(sel));
        ASSERT_NE(std::find(sel.offered.begin(), sel.offered.end(), k.wrongRef), sel.offered.end());
        CodeInProj& c = sweep->proj(k.code);
        ASSERT_TRUE(c.ok);
        std::vector<std::pair<const Place*, std::vector<Sample>>> places;
        for (const Place* place : sweep->placesMeeting(c))
            places.emplace_back(place, sweep->sample(c, sweep->landOfCode(*place, c, kPointsInEachCountry), *place));
        EXPECT_EQ(sweep->judgeChoice(sel, c, places), "");
        Selection wrong = sel;
        wrong.ref = k.wrongRef;
        EXPECT_NE(sweep->judgeChoice(wrong, c, places), "");
    }
}

}  // namespace
}  // namespace country_sweep
