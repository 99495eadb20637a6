// The country sweep's lists in the README: the codes refused for regional sets and the codes whose set
// lies beyond its bound in a country or place of their areas.
#include <gtest/gtest.h>

#include "epsg_country_sweep.h"

namespace country_sweep {
namespace {

// The README's lines between the lines "<!-- name -->" and "<!-- /name -->" (indented as the list
// item they stand in), or a note that it has none.
std::string readmeBlock(const std::string& name) {
    std::ifstream in(VELDOMAR_README);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str(), begin = "<!-- " + name + " -->\n", end = "<!-- /" + name + " -->";
    const auto from = text.find(begin);
    const auto to = from == std::string::npos ? from : text.find(end, from);
    if (to == std::string::npos) return "(no block " + name + ")";
    const auto lineStart = text.rfind('\n', to);
    return text.substr(from + begin.size(), lineStart + 1 - from - begin.size());
}

// A list the README carries: printed on request, and compared with the README when every code ran.
void holdAgainstReadme(const std::string& name, const std::string& block) {
    const char* print = std::getenv("VELDOMAR_SWEEP_PRINT");
    if (print && std::strcmp(print, "1") == 0)
        std::cout << "  <!-- " << name << " -->\n" << block << "  <!-- /" << name << " -->\n";
    if (vdm::test::sweepStride() != 1) return;
    EXPECT_EQ(readmeBlock(name), block) << "The README's list " << name << " differs from the sweep's; paste between "
                                        << "<!-- " << name << " --> and <!-- /" << name << " -->:\n"
                                        << block;
}

// The library refuses a code for its regional sets only where no reference its entry offers with the
// code's datum fits every counted point; the refusals and how far the closest of them lies from PROJ
// somewhere are the README's list.
TEST_F(EpsgCountrySweep, RegionalRefusalsStandWhereNoOfferedReferenceFits) {
    const auto rows = sweep->tableRows();
    std::vector<int> refused;
    for (const auto& [code, row] : rows)
        if (row.at("refused") == "regional") refused.push_back(code);
    ASSERT_FALSE(refused.empty());
    std::ostringstream block;
    for (const int code : vdm::test::sweepSample(refused)) {
        Selection sel = Sweep::fromRow(code, rows.at(code));
        SCOPED_TRACE("EPSG:" + std::to_string(code) + " " + sel.name + " in " + sel.country);
        Selection asked;
        EXPECT_FALSE(sweep->mapped(code, asked)) << "spans regional sets but is mapped";
        EXPECT_NE(lastError().find(kRegionalReason), std::string::npos) << lastError();
        ASSERT_TRUE(sweep->placeInCatalogue(sel)) << "no catalogue entry offers the table's selection";
        const Place* place = sweep->placeOf(sel.country, sel.entryName);
        ASSERT_NE(place, nullptr) << "no outline stands for the catalogue's country " << sel.country;
        CodeInProj& c = sweep->proj(code);
        ASSERT_TRUE(c.ok) << "PROJ gives no operation to WGS 84";
        const std::vector<Sample> samples = sweep->sample(c, sweep->landOfCode(*place, c), *place);
        double closest = std::numeric_limits<double>::infinity();
        int counted = 0;
        for (const int ref : sel.offered) {
            const Verdict v = sweep->judge(sel, ref, c, samples, place);
            counted = std::max(counted, v.counted);
            if (v.counted > 0) closest = std::min(closest, v.worstM);
            EXPECT_FALSE(v.fits()) << "refused, but reference " << ref << " lies within the bound at all " << v.counted
                                   << " counted points (at most " << metres(v.worstM) << " m from PROJ)";
        }
        if (counted == 0) {
            ADD_FAILURE() << "refused without a counted point to show why";
            continue;
        }
        block << "  - " << code << ' ' << sel.name << " (" << place->label << "): " << metres(closest) << " m\n";
    }
    holdAgainstReadme("epsg-refused", block.str());
}

// Codes spread over several countries carry one set for all of them: measured in each country at its
// land points against the set PROJ uses there, those more than 10 m from it somewhere are the README's
// list. A code of one country's entry whose areas name other places carries its entry's set there
// too: it joins the list with each other place where that set is not within (beyond max(2 m, PROJ's
// bound) and not EPSG's own set for that place within its accuracy). Codes on WGS 84 itself shift no
// datum and are left out.
TEST_F(EpsgCountrySweep, CodesOfSeveralCountriesFarFromACountrysOwnSetAreListed) {
    const auto rows = sweep->tableRows();
    std::vector<int> all;
    for (const auto& [code, row] : rows) all.push_back(code);
    std::ostringstream block;
    int measured = 0;
    for (const int code : vdm::test::sweepSample(all)) {
        Selection sel;
        if (!sweep->mapped(code, sel) || sel.system == kGeocentric) continue;
        const zelkor::RefSystem* ref = sweep->tables().ref(sel.ref);
        if (!ref || ref->epsgDatum == kWgs84Datum) continue;
        // A code of one country's entry: the other places its areas name, where its set is not within.
        const Place* entry = nullptr;
        if (!Sweep::multinational(sel)) {
            if (!sweep->placeInCatalogue(sel) || !(entry = sweep->placeOf(sel.country, sel.entryName))) continue;
            // Most name their own place only: known from their areas, without PROJ's operations.
            if (sweep->placesMeeting(sweep->usagesOfCode(code), entry).empty()) continue;
        }
        CodeInProj& c = sweep->proj(code);
        if (!c.ok) continue;
        const std::vector<const Place*> places = sweep->placesMeeting(c, entry);
        if (places.empty()) continue;
        ++measured;
        std::vector<std::pair<double, std::string>> far;
        for (const Place* place : places) {
            const std::vector<Sample> samples =
                sweep->sample(c, sweep->landOfCode(*place, c, kPointsInEachCountry), *place);
            const Verdict v = sweep->judge(sel, sel.ref, c, samples, entry ? place : nullptr);
            if (v.counted > 0 && (entry ? v.excessM > 0 : v.worstM > kListedM))
                far.emplace_back(v.worstM, place->label);
        }
        if (far.empty()) continue;
        std::sort(far.begin(), far.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        block << "  - " << code << ' ' << sel.name << ':';
        for (std::size_t i = 0; i < far.size(); ++i)
            block << (i ? ", " : " ") << far[i].second << ' ' << metres(far[i].first) << " m";
        block << '\n';
    }
    std::cout << measured << " codes of several countries measured (and of one country's entry with areas in others)\n";
    holdAgainstReadme("epsg-multinational", block.str());
}

}  // namespace
}  // namespace country_sweep
