// EPSG codes: the selection an EPSG code stands for, its name, and the code of a selection.
// Knows nothing of pipelines or of transforming points.

#include "platform/zelkor/zelkor.h"

#include <proj.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/zelkor/zelkorinternal.h"
#include "platform/zelkor/zelkorstate.h"

namespace zelkor {
namespace {

// The row of an EPSG code the library maps, or nullptr after refusing with the reason.
const EpsgRow* mappedEpsg(int code) {
    const EpsgRow* e = isWord(code) ? state().tables.epsg(code) : nullptr;
    if (!e) {
        refuse(Msg::UnknownEpsg, {num(code)});
        return nullptr;
    }
    if (e->otherMeridian) {
        refuse(Msg::EpsgMeridian, {num(code), e->name});
        return nullptr;
    }
    if (e->notOffered) {
        const RefSystem* r = state().tables.ref(e->ref);
        const std::string place = e->country != "##" ? e->country : text(state().language, Msg::WorldwideSystems);
        refuse(Msg::EpsgNotOffered, {num(code), e->name, num(e->ref), r ? pick(r->name) : std::string(), place});
        return nullptr;
    }
    if (e->regional) {
        refuse(Msg::EpsgRegional, {num(code), e->name, e->country});
        return nullptr;
    }
    return e;
}

}  // namespace
}  // namespace zelkor

bool getepsg2zelkor(int code, int& system, int& ref, int& strip, bool& withoutStrip, bool& threeD, int& unit,
                    std::string& continent, std::string& country) {
    using namespace zelkor;
    if (!ready()) return false;
    const EpsgRow* e = mappedEpsg(code);
    if (!e) return false;
    system = e->system;
    ref = e->ref;
    strip = e->strip;
    withoutStrip = e->withoutStrip;
    threeD = e->threeD;
    unit = e->unit;
    continent = e->continent;
    country = e->country;
    return true;
}

bool getepsgcrsname(int code, std::string& name) {
    using namespace zelkor;
    if (!ready()) return false;
    const EpsgRow* e = mappedEpsg(code);
    if (!e) return false;
    name = e->name;
    return true;
}

bool getzelkor2epsg(int system, int ref, int unit, int strip, bool withoutStrip, int& code) {
    using namespace zelkor;
    if (!ready()) return false;
    const CoordSystem* cs = isWord(system) ? state().tables.coord(system) : nullptr;
    const bool strips = cs != nullptr && cs->hasStrips();
    // The lowest two-dimensional code that gives back this selection; a system without strips
    // or units ignores those choices. A code refused for its regional datum shifts still names the
    // coordinate reference system of its closest selection.
    for (int c = 1; c <= 65535; ++c) {
        const EpsgRow* e = state().tables.epsg(c);
        if (e == nullptr || e->otherMeridian || e->notOffered || e->threeD || e->system != system || e->ref != ref)
            continue;
        if (strips && (e->strip != strip || e->withoutStrip != withoutStrip)) continue;
        if (e->unit != 1000 && e->unit != unit) continue;
        code = c;
        return true;
    }
    return refuse(Msg::NotTransformable, {});
}
