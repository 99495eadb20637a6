// The country sweep's lists in EPSG-LISTS.md: the codes refused for regional sets and the codes whose
// set lies beyond its bound in a country or place of their areas.
#include <gtest/gtest.h>

#include "epsg_country_sweep.h"
#include "../../support/file_bytes.h"

namespace country_sweep {
namespace {

// EPSG-LISTS.md's lines between the lines "<!-- name -->" and "<!-- /name -->" (indented as a list),
// or a note that it has none.
std::string listsBlock(const std::string& name) {
    const std::string text = ::vdm::test::readAll(VELDOMAR_EPSG_LISTS);
    const std::string begin = "<!-- " + name + " -->\n", end = "<!-- /" + name + " -->";
    const auto from = text.find(begin);
    const auto to = from == std::string::npos ? from : text.find(end, from);
    if (to == std::string::npos) return "(no block " + name + ")";
    const auto lineStart = text.rfind('\n', to);
    return text.substr(from + begin.size(), lineStart + 1 - from - begin.size());
}

// Prints a list in EPSG-LISTS.md's form when VELDOMAR_SWEEP_PRINT=1 asks for it.
void printOnRequest(const std::string& name, const std::string& block) {
    const char* print = std::getenv("VELDOMAR_SWEEP_PRINT");
    if (print && std::strcmp(print, "1") == 0)
        std::cout << "  <!-- " << name << " -->\n" << block << "  <!-- /" << name << " -->\n";
}

// A list EPSG-LISTS.md carries line for line: printed on request, and compared with EPSG-LISTS.md when
// every code ran.
void holdAgainstLists(const std::string& name, const std::string& block) {
    printOnRequest(name, block);
    if (vdm::test::sweepStride() != 1) return;
    EXPECT_EQ(listsBlock(name), block) << "EPSG-LISTS.md's list " << name << " differs from the sweep's; paste between "
                                       << "<!-- " << name << " --> and <!-- /" << name << " -->:\n"
                                       << block;
}

// A code with a place of its areas where its set lies beyond its bound, and the largest distance.
struct ListedPair {
    int code = 0;
    std::string name, place;
    double metres = 0;
};

// The pairs of EPSG-LISTS.md's list "  - <code> <name>: <place> <metres> m, <place> <metres> m".
std::vector<ListedPair> listedPairs(const std::string& block) {
    std::vector<ListedPair> out;
    std::istringstream lines(block);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(": ");
        if (line.rfind("  - ", 0) != 0 || colon == std::string::npos) {
            ListedPair unread;
            unread.name = line;
            out.push_back(unread);
            continue;
        }
        ListedPair head;
        const std::string codeAndName = line.substr(4, colon - 4);
        const auto space = codeAndName.find(' ');
        const std::string code = codeAndName.substr(0, space);
        std::from_chars(code.data(), code.data() + code.size(), head.code);
        head.name = space == std::string::npos ? std::string() : codeAndName.substr(space + 1);
        std::string rest = line.substr(colon + 2);
        for (std::size_t from = 0; from < rest.size();) {
            auto to = rest.find(" m, ", from);
            if (to == std::string::npos) to = rest.size() - 2;  // the last " m"
            const std::string item = rest.substr(from, to - from);
            ListedPair pair = head;
            const auto last = item.rfind(' ');
            pair.place = item.substr(0, last);
            const std::string figure = item.substr(last + 1);
            if (last == std::string::npos ||
                std::from_chars(figure.data(), figure.data() + figure.size(), pair.metres).ec != std::errc())
                pair.code = 0;
            out.push_back(pair);
            from = to + 4;
        }
    }
    return out;
}

// The library refuses a code for its regional sets only where no reference its entry offers with the
// code's datum fits every counted point; the refusals and how far the closest of them lies from PROJ
// somewhere are EPSG-LISTS.md's list.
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
    holdAgainstLists("epsg-refused", block.str());
}

// Every code, of one country's entry or of several, is listed with each country or place of its areas
// (for a code of one country's entry, the others besides its own) where its set is not within: beyond
// max(2 m, PROJ's bound) and not EPSG's own set for that place within its stated accuracy, with the
// largest distance at the points there where it is beyond (not at a border point where a neighbour's
// wide set lets it pass). A code of several countries carries one set for all of them, measured in
// each country at its land points against the set PROJ uses there, and the set the choosing rule gives
// over all of them together (see judgeChoice). Codes on WGS 84 itself shift no
// datum and are left out. No pair beyond is missing in EPSG-LISTS.md, and its figures stand within 10 %
// of the measurement (another PROJ, another spread of points), a listed pair within its bound by no
// more than that.
TEST_F(EpsgCountrySweep, CodesOfSeveralCountriesFarFromACountrysOwnSetAreListed) {
    const auto rows = sweep->tableRows();
    std::vector<int> all;
    for (const auto& [code, row] : rows) all.push_back(code);
    std::ostringstream block;
    int measuredCodes = 0;
    struct Measured {
        std::string name;
        double metres = 0, excess = 0;  // the largest distance, and the most beyond the bound
    };
    std::map<std::pair<int, std::string>, Measured> measured;  // by code and place
    for (const int code : vdm::test::sweepSample(all)) {
        Selection sel;
        if (!sweep->mapped(code, sel) || sel.system == kGeocentric) continue;
        const zelkor::RefSystem* ref = sweep->tables().ref(sel.ref);
        if (!ref || ref->epsgDatum == kWgs84Datum) continue;
        // A code of one country's entry: the other places its areas name.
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
        ++measuredCodes;
        std::vector<std::pair<double, std::string>> far;
        std::vector<std::pair<const Place*, std::vector<Sample>>> weighed;
        for (const Place* place : places) {
            std::vector<Sample> samples = sweep->sample(c, sweep->landOfCode(*place, c, kPointsInEachCountry), *place);
            const Verdict v = sweep->judge(sel, sel.ref, c, samples, place);
            if (v.counted == 0) continue;
            measured[{code, place->label}] = {sel.name, v.excessM > 0 ? v.worstBeyondM : v.worstM, v.excessM};
            if (v.excessM > 0) far.emplace_back(v.worstBeyondM, place->label);
            if (!entry) weighed.emplace_back(place, std::move(samples));
        }
        // A code of several countries carries, of the sets its entry offers, the one the choosing rule
        // gives over every place of its areas together (a code of one country's entry is weighed so in
        // its shard).
        if (!entry && sweep->placeInCatalogue(sel) && sweep->choosesAmongSets(sel)) {
            const std::string choice = sweep->judgeChoice(sel, c, weighed);
            EXPECT_TRUE(choice.empty()) << "EPSG:" << code << ' ' << sel.name << ": " << choice;
        }
        if (far.empty()) continue;
        std::sort(far.begin(), far.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        block << "  - " << code << ' ' << sel.name << ':';
        for (std::size_t i = 0; i < far.size(); ++i)
            block << (i ? ", " : " ") << far[i].second << ' ' << metres(far[i].first) << " m";
        block << '\n';
    }
    std::cout << measuredCodes
              << " codes of several countries measured (and of one country's entry with areas in others)\n";
    printOnRequest("epsg-multinational", block.str());
    if (vdm::test::sweepStride() != 1) return;
    const std::string pasteHint =
        "; VELDOMAR_SWEEP_PRINT=1 prints the list to paste between <!-- "
        "epsg-multinational --> and <!-- /epsg-multinational -->";
    std::set<std::pair<int, std::string>> listed;
    for (const ListedPair& pair : listedPairs(listsBlock("epsg-multinational"))) {
        if (pair.code == 0) {
            ADD_FAILURE() << "EPSG-LISTS.md's list holds a line of no known form: " << pair.name << pasteHint;
            continue;
        }
        const std::string what = "EPSG:" + std::to_string(pair.code) + " in " + pair.place;
        listed.insert({pair.code, pair.place});
        const auto found = measured.find({pair.code, pair.place});
        if (found == measured.end()) {
            ADD_FAILURE() << what << " is listed but not measured there" << pasteHint;
            continue;
        }
        EXPECT_EQ(pair.name, found->second.name) << what << pasteHint;
        EXPECT_LE(std::abs(pair.metres - found->second.metres), 0.1 * found->second.metres)
            << what << " is listed at " << metres(pair.metres) << " m, measured at " << metres(found->second.metres)
            << " m" << pasteHint;
        EXPECT_GT(found->second.excess, -0.1 * found->second.metres)
            << what << " is listed, but its set lies within its bound there by " << metres(-found->second.excess)
            << " m" << pasteHint;
    }
    for (const auto& [key, m] : measured)
        if (m.excess > 0 && !listed.count(key))
            ADD_FAILURE() << "EPSG:" << key.first << ' ' << m.name << " lies " << metres(m.metres) << " m from PROJ in "
                          << key.second << ", beyond its bound, and EPSG-LISTS.md does not list it there" << pasteHint;
}
}  // namespace
}  // namespace country_sweep
