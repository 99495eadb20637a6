// Catalogue queries: names, definitions, units, axes, formats and reference descriptions of the
// loaded tables, in the language in force.
// Knows nothing of pipelines or of transforming points.

#include "platform/zelkor/zelkor.h"

#include <proj.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/zelkor/zelkorinternal.h"
#include "platform/zelkor/zelkorstate.h"

const zelkor::RefSystem* zelkor::refOrRefuse(int number) {
    const RefSystem* r = isWord(number) ? state().tables.ref(number) : nullptr;
    if (!r) refuse(Msg::UnknownRef, {num(number)});
    return r;
}

namespace zelkor {
namespace {

std::string ellipsoidLine(const Ellipsoid& e) {
    return pick(e.name) + " a=" + formatNumber(e.aM) + " b=" + formatNumber(e.semiMinor());
}

std::string fixedNumber(double v, int decimals) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "nan";
    std::string t(buf, p);
    // A value that rounds to zero is written without its sign.
    if (t[0] == '-' && t.find_first_not_of("-0.") == std::string::npos) t.erase(0, 1);
    return t;
}

// The parameters that take WGS84 back to the datum, as the transformations compute the way back
// (PROJ's inverse of the set): the shifts turned with the inverse rotation and divided by the
// scale. Negated signs alone would leave the product of the scale with the shifts in place,
// several millimetres for common datums.
std::array<double, 7> inverseHelmert(const RefSystem& r) {
    constexpr double kArcSecond = 3.14159265358979323846 / (180.0 * 3600.0);
    const auto& p = r.helmert;
    const double scale = 1.0 + p[6] * 1e-6;
    const double inverseScale = 1.0 / scale;
    // The inverse rotation in the position-vector sense.
    const double sign = r.coordinateFrame ? 1.0 : -1.0;
    const double rx = sign * p[3] * kArcSecond, ry = sign * p[4] * kArcSecond, rz = sign * p[5] * kArcSecond;
    const double tx = p[0], ty = p[1], tz = p[2];
    std::array<double, 7> q{};
    q[0] = -inverseScale * (tx - rz * ty + ry * tz);
    q[1] = -inverseScale * (rz * tx + ty - rx * tz);
    q[2] = -inverseScale * (-ry * tx + rx * ty + tz);
    q[3] = -p[3];
    q[4] = -p[4];
    q[5] = -p[5];
    q[6] = (inverseScale - 1.0) * 1e6;
    return q;
}

std::string backwardDescription(const RefSystem& r) {
    const bool de = state().language == 1;
    std::string t = pick(r.name);
    if (r.method != RefMethod::Helmert || !r.hasParams)
        return t + (de ? " (keine Helmert-Parameter)" : " (no Helmert parameters)");
    const auto q = inverseHelmert(r);
    t += "\r\ntx=" + fixedNumber(q[0], 4) + " ty=" + fixedNumber(q[1], 4) + " tz=" + fixedNumber(q[2], 4) + " m";
    t += "\r\nrx=" + fixedNumber(q[3], 6) + " ry=" + fixedNumber(q[4], 6) + " rz=" + fixedNumber(q[5], 6) + "\"";
    t += " ds=" + fixedNumber(q[6], 6) + " ppm";
    t += r.coordinateFrame ? (de ? " (Koordinatenrahmen-Drehung)" : " (coordinate frame rotation)")
                           : (de ? " (Positionsvektor)" : " (position vector)");
    return t;
}

std::string refDescription(const RefSystem& r) {
    const bool de = state().language == 1;
    std::string t = pick(r.name);
    if (const Ellipsoid* e = state().tables.ellipsoid(r.ellipsoid)) t += "\r\n" + ellipsoidLine(*e);
    switch (r.method) {
        case RefMethod::None:
            t += de ? "\r\nohne Verschiebung gegen WGS84" : "\r\nno shift against WGS84";
            break;
        case RefMethod::Helmert:
            if (!r.hasParams) {
                t += de ? "\r\nParameter unbekannt" : "\r\nparameters unknown";
            } else {
                const auto& p = r.helmert;
                t += "\r\ntx=" + formatNumber(p[0]) + " ty=" + formatNumber(p[1]) + " tz=" + formatNumber(p[2]) + " m";
                t += "\r\nrx=" + formatNumber(p[3]) + " ry=" + formatNumber(p[4]) + " rz=" + formatNumber(p[5]) + "\"";
                t += " ds=" + formatNumber(p[6]) + " ppm";
                t += r.coordinateFrame ? (de ? " (Koordinatenrahmen-Drehung)" : " (coordinate frame rotation)")
                                       : (de ? " (Positionsvektor)" : " (position vector)");
            }
            break;
        case RefMethod::Grid:
            t += (de ? "\r\nGitterdatei " : "\r\ngrid file ") + r.grid;
            break;
        case RefMethod::Offset:
            t += (de ? "\r\nVersatz Breite " : "\r\noffset latitude ") + formatNumber(r.offsetLatSec) +
                 (de ? "\" Länge " : "\" longitude ") + formatNumber(r.offsetLonSec) + "\"";
            if (const RefSystem* p = state().tables.ref(r.ntvPartner)) t += (de ? " auf " : " onto ") + pick(p->name);
            break;
        default:
            break;
    }
    if (r.epsgOp != 0) t += "\r\nEPSG:" + num(r.epsgOp);
    return t;
}

// A definition as the user reads it: in German the strip placeholders say "Streifen".
std::string shownDefinition(const std::string& definition, bool german) {
    if (!german) return definition;
    std::string out;
    bool braced = false;
    for (std::size_t i = 0; i < definition.size(); ++i) {
        const char c = definition[i];
        if (c == '{' || c == '}') braced = c == '{';
        if (braced && definition.compare(i, 5, "strip") == 0) {
            out += "Streifen";
            i += 4;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace
}  // namespace zelkor

bool getcoordname(int system, std::string& name) {
    using namespace zelkor;
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    name = pick(c->name);
    return true;
}

bool getrefname(int ref, std::string& name) {
    using namespace zelkor;
    if (!ready()) return false;
    const RefSystem* r = refOrRefuse(ref);
    if (!r) return false;
    name = pick(r->name);
    return true;
}

bool getellname(int ellipsoid, std::string& name) {
    using namespace zelkor;
    if (!ready()) return false;
    const Ellipsoid* e = isWord(ellipsoid) ? state().tables.ellipsoid(ellipsoid) : nullptr;
    if (!e) return refuse(Msg::UnknownEllipsoid, {num(ellipsoid)});
    name = pick(e->name);
    return true;
}

bool getunitname(int unit, std::string& name) {
    using namespace zelkor;
    if (!ready()) return false;
    const Unit* u = isWord(unit) ? state().tables.unit(unit) : nullptr;
    if (!u) return refuse(Msg::UnknownUnit, {num(unit)});
    name = pick(u->name);
    return true;
}

bool getcoordsys(int system, std::string& text) {
    using namespace zelkor;
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    const bool de = state().language == 1;
    text = pick(c->name);
    if (!c->proj.empty())
        text += "\r\n" + shownDefinition(c->proj, de);
    else if (!c->remark.empty())
        text += "\r\n" + c->remark;
    if (c->hasStrips()) text += (de ? "\r\nStreifen " : "\r\nstrips ") + num(c->stripFirst) + "-" + num(c->stripLast);
    if (c->epsg != 0) text += "\r\nEPSG:" + num(c->epsg);
    return true;
}

bool getrefsys(int sourceRef, int targetRef, int sourceSystem, int targetSystem, std::string& text,
               bool bothDirections) {
    using namespace zelkor;
    if (!ready()) return false;
    const CoordSystem* cs = coordOrRefuse(sourceSystem);
    const CoordSystem* ct = cs ? coordOrRefuse(targetSystem) : nullptr;
    if (!ct) return false;
    int rs = 0, rt = 0;
    if (!resolveRef(sourceRef, *cs, 0, rs) || !resolveRef(targetRef, *ct, rs, rt)) return false;
    const RefSystem* a = state().tables.ref(rs);
    const RefSystem* b = state().tables.ref(rt);
    const bool de = state().language == 1;
    text = (de ? "Ausgangssystem: " : "Source: ") + refDescription(*a) + "\r\n\r\n" +
           (de ? "Zielsystem: " : "Target: ") + refDescription(*b);
    if (sourceRef == kRefMostAccurate || targetRef == kRefMostAccurate) {
        text += de ? "\r\n\r\nDatumsübergang: die genaueste Transformation, die PROJ zwischen beiden Datums am Punkt "
                     "kennt, Gitter eingeschlossen, soweit installiert; ohne eine bessere die Parameter oben."
                   : "\r\n\r\nDatum change: the most accurate transformation PROJ knows between both datums at the "
                     "point, grids included where installed; without a better one the parameters above.";
    }
    if (bothDirections) {
        text += de ? "\r\n\r\nRückrichtung (von WGS84):" : "\r\n\r\nBackward (from WGS84):";
        text += "\r\n" + (de ? std::string("Ausgangssystem: ") : std::string("Source: ")) + backwardDescription(*a);
        text += "\r\n" + (de ? std::string("Zielsystem: ") : std::string("Target: ")) + backwardDescription(*b);
    }
    return true;
}

bool getellsys(int sourceRef, int targetRef, int sourceSystem, int targetSystem, std::string& text) {
    using namespace zelkor;
    if (!ready()) return false;
    const CoordSystem* cs = coordOrRefuse(sourceSystem);
    const CoordSystem* ct = cs ? coordOrRefuse(targetSystem) : nullptr;
    if (!ct) return false;
    int rs = 0, rt = 0;
    if (!resolveRef(sourceRef, *cs, 0, rs) || !resolveRef(targetRef, *ct, rs, rt)) return false;
    const Ellipsoid* a = state().tables.ellipsoid(state().tables.ref(rs)->ellipsoid);
    const Ellipsoid* b = state().tables.ellipsoid(state().tables.ref(rt)->ellipsoid);
    if (!a || !b) return refuse(Msg::UnknownEllipsoid, {num(a ? rt : rs)});
    text = ellipsoidLine(*a) + "\r\n" + ellipsoidLine(*b);
    return true;
}

bool getcoordaxis3d(int system, std::string& xCaption, std::string& yCaption, std::string& hCaption) {
    using namespace zelkor;
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    xCaption = pick(c->axes[0]);
    yCaption = pick(c->axes[1]);
    hCaption = pick(c->axes[2]);
    return true;
}

bool getcoordeastnorth(int system, bool& plane, bool& northingFirst) {
    using namespace zelkor;
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    plane = c->kind != CoordKind::Notation && c->kind != CoordKind::Geocentric && c->kind != CoordKind::Text;
    northingFirst = c->northingFirst;
    return true;
}

bool getcoordform3d(int system, int /*reserved1*/, int /*reserved2*/, std::string& xTemplate, int& xPlaces,
                    std::string& yTemplate, int& yPlaces, std::string& hTemplate, int& hPlaces, int& notationType) {
    using namespace zelkor;
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    xTemplate = pick(c->forms[0]);
    yTemplate = pick(c->forms[1]);
    hTemplate = pick(c->forms[2]);
    xPlaces = static_cast<int>(std::min<std::size_t>(xTemplate.size(), 16));
    yPlaces = static_cast<int>(std::min<std::size_t>(yTemplate.size(), 16));
    hPlaces = static_cast<int>(std::min<std::size_t>(hTemplate.size(), 16));
    notationType = c->notationType;
    return true;
}

bool getcoordstrstatus(int system, bool& hasStrips) {
    using namespace zelkor;
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    hasStrips = c->hasStrips();
    return true;
}

bool getcoordstdunitpar(int system, int& standardUnit, bool& unitFixed, bool& noUnitChoice) {
    using namespace zelkor;
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    standardUnit = c->stdUnit;
    unitFixed = c->unitFixed;
    noUnitChoice = c->noUnitChoice;
    return true;
}

bool getcoordstdrefsys(int system, std::string& refName, int& ref) {
    using namespace zelkor;
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    const RefSystem* r = refOrRefuse(c->stdRef);
    if (!r) return false;
    ref = r->number;
    refName = pick(r->name);
    return true;
}

bool getcoordfixref(int system, bool& refFixed) {
    using namespace zelkor;
    if (!ready()) return false;
    const CoordSystem* c = coordOrRefuse(system);
    if (!c) return false;
    refFixed = c->fixedRef;
    return true;
}
