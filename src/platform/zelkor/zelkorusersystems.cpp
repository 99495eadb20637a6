// User-defined systems: the two user coordinate systems, the user datum shift and the user
// ellipsoids of both sides, checked before they are taken.
// Knows nothing of pipelines; each change clears the pipeline cache.

#include "platform/zelkor/zelkor.h"

#include <proj.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/zelkor/zelkorinternal.h"
#include "platform/zelkor/zelkorstate.h"

namespace zelkor {

// User ellipsoid of a side back to WGS 84 (ellipsoid 10, or its EPSG axes before the tables load).
void resetUserEllipsoid(int side) {
    // The whole WGS 84 row is copied first and only then renumbered and renamed, so the entry
    // keeps the row's other fields but answers as the user ellipsoid of its side. Without the row,
    // the two figures written here still give the entry a shape.
    Ellipsoid e;
    if (const Ellipsoid* w = state().tables.ellipsoid(10))
        e = *w;
    else
        e.aM = 6378137.0, e.invF = 298.257223563;
    e.number = kUserRef;
    e.name = {"Benutzerellipsoid", "User ellipsoid"};
    state().userEll[side] = e;
}

namespace {

// The kind picks the range that parameterAdmissible applies, so one limit serves several
// parameters: false easting and false northing are both False.
enum class Par { Lon, Lat, Scale, False, Width, Flag, Azimuth };

struct ParDef {
    Par kind;
    const char* key;  // PROJ key; empty for parameters the builder reads itself
    const char* de;
    const char* en;
};

// Only the first count entries of pars are real and the loops stop there; the rest is kNone
// padding. Change pars and count together: too small a count drops a parameter, too large a one
// would check kNone and write it as a term without a key.
struct UserType {
    int type;
    const char* de;
    const char* en;
    const char* proj;  // "+proj=…" with the fixed terms of the type
    std::array<ParDef, 8> pars;
    int count;
};

constexpr ParDef kLon0{Par::Lon, "lon_0", "Mittelmeridian [Grad]", "Central meridian [deg]"};
constexpr ParDef kLat0{Par::Lat, "lat_0", "Breite des Ursprungs [Grad]", "Latitude of origin [deg]"};
constexpr ParDef kK{Par::Scale, "k_0", "Maßstabsfaktor", "Scale factor"};
constexpr ParDef kX0{Par::False, "x_0", "Falscher Rechtswert [m]", "False easting [m]"};
constexpr ParDef kY0{Par::False, "y_0", "Falscher Hochwert [m]", "False northing [m]"};
constexpr ParDef kLat1{Par::Lat, "lat_1", "1. Standardparallele [Grad]", "1st standard parallel [deg]"};
constexpr ParDef kLat2{Par::Lat, "lat_2", "2. Standardparallele [Grad]", "2nd standard parallel [deg]"};
constexpr ParDef kLatTs{Par::Lat, "lat_ts", "Breite wahren Maßstabs [Grad]", "Latitude of true scale [deg]"};
constexpr ParDef kLonC{Par::Lon, "lonc", "Länge des Projektionszentrums [Grad]", "Longitude of centre [deg]"};
constexpr ParDef kAlpha{Par::Azimuth, "alpha", "Azimut der Mittellinie [Grad]", "Azimuth of centre line [deg]"};
constexpr ParDef kGamma{Par::Azimuth, "gamma", "Drehwinkel des Gitters [Grad]", "Rectified grid angle [deg]"};
// The empty key marks a value that has no PROJ term of its own; setUserCoord works it into the
// strip templates of type 2. In the row of another type, the general loop would write it out as a
// term without a name.
constexpr ParDef kCm1{Par::Lon, "", "Mittelmeridian des 1. Streifens [Grad]", "Central meridian of strip 1 [deg]"};
constexpr ParDef kWidth{Par::Width, "", "Streifenbreite [Grad]", "Strip width [deg]"};
constexpr ParDef kStripFlag{Par::Flag, "", "Streifennummer im Rechtswert (1 ja, 0 nein)",
                            "Strip number in the easting (1 yes, 0 no)"};
constexpr ParDef kNone{Par::False, "", "", ""};

// Parameters in the order the caller passes them; type 2 is the zoned transverse Mercator whose
// defaults -177, 6, 500000, 0, 0.9996, 0, 0 give UTM.
constexpr UserType kUserTypes[] = {
    {1,
     "Transversale Mercator",
     "Transverse Mercator",
     "+proj=tmerc",
     {kLon0, kLat0, kK, kX0, kY0, kNone, kNone, kNone},
     5},
    {2,
     "Transversale Mercator in Streifen",
     "Transverse Mercator in strips",
     "+proj=tmerc",
     {kCm1, kWidth, kX0, kY0, kK, kLat0, kStripFlag, kNone},
     7},
    {3,
     "Lambert konform konisch (1 Parallele)",
     "Lambert conformal conic (1 parallel)",
     "+proj=lcc",
     {kLon0, kLat0, kK, kX0, kY0, kNone, kNone, kNone},
     5},
    {4,
     "Lambert konform konisch (2 Parallelen)",
     "Lambert conformal conic (2 parallels)",
     "+proj=lcc",
     {kLon0, kLat0, kLat1, kLat2, kX0, kY0, kNone, kNone},
     6},
    {5, "Mercator", "Mercator", "+proj=merc", {kLon0, kLatTs, kX0, kY0, kNone, kNone, kNone, kNone}, 4},
    {6,
     "Schiefachsige stereographische",
     "Oblique stereographic",
     "+proj=sterea",
     {kLon0, kLat0, kK, kX0, kY0, kNone, kNone, kNone},
     5},
    {7,
     "Polare stereographische",
     "Polar stereographic",
     "+proj=stere",
     {kLon0, kLat0, kLatTs, kX0, kY0, kNone, kNone, kNone},
     5},
    {8, "Cassini-Soldner", "Cassini-Soldner", "+proj=cass", {kLon0, kLat0, kX0, kY0, kNone, kNone, kNone, kNone}, 4},
    {9,
     "Albers flächentreu konisch",
     "Albers equal-area conic",
     "+proj=aea",
     {kLon0, kLat0, kLat1, kLat2, kX0, kY0, kNone, kNone},
     6},
    {10,
     "Lambert flächentreu azimutal",
     "Lambert azimuthal equal-area",
     "+proj=laea",
     {kLon0, kLat0, kX0, kY0, kNone, kNone, kNone, kNone},
     4},
    {11,
     "Abstandstreu zylindrisch",
     "Equidistant cylindrical",
     "+proj=eqc",
     {kLon0, kLatTs, kX0, kY0, kNone, kNone, kNone, kNone},
     4},
    {12, "Polykonisch", "Polyconic", "+proj=poly", {kLon0, kLat0, kX0, kY0, kNone, kNone, kNone, kNone}, 4},
    {13,
     "Schiefachsige Mercator (Hotine)",
     "Oblique Mercator (Hotine)",
     "+proj=omerc +no_uoff",
     {kLonC, kLat0, kAlpha, kGamma, kK, kX0, kY0, kNone},
     7},
    {14,
     "Abstandstreu azimutal",
     "Azimuthal equidistant",
     "+proj=aeqd",
     {kLon0, kLat0, kX0, kY0, kNone, kNone, kNone, kNone},
     4},
    {15,
     "Transversale Mercator, Süd orientiert",
     "Transverse Mercator, south oriented",
     "+proj=tmerc +axis=wsu",
     {kLon0, kLat0, kK, kX0, kY0, kNone, kNone, kNone},
     5},
    {16, "Sinusoidal", "Sinusoidal", "+proj=sinu", {kLon0, kX0, kY0, kNone, kNone, kNone, kNone, kNone}, 3},
    {19, "Mollweide", "Mollweide", "+proj=moll", {kLon0, kX0, kY0, kNone, kNone, kNone, kNone, kNone}, 3},
};

// The numbers have gaps, so the row is searched for and not indexed: 17 and 18 give null like any
// unknown type. The pointer leads into the constant table and stays valid for the whole run.
const UserType* userType(int type) {
    for (const UserType& t : kUserTypes)
        if (t.type == type) return &t;
    return nullptr;
}

constexpr double kMaxFalseM = 1e9;

bool parameterAdmissible(const ParDef& d, double v, int type) {
    // NaN and the infinities go out before the ranges, so that no such value can end up as text in
    // a PROJ string.
    if (!std::isfinite(v)) return false;
    switch (d.kind) {
        case Par::Lon:
            return v >= -360 && v <= 360;
        case Par::Lat:
            // The polar type accepts only a pole as its origin, exactly 90 or -90, so 89.9 is
            // refused. Its lat_ts has the same kind but another key and keeps the general range.
            return type == 7 && std::string_view(d.key) == "lat_0" ? std::fabs(v) == 90 : std::fabs(v) <= 90;
        case Par::Scale:
            return v >= 0.1 && v <= 10;
        case Par::False:
            return std::fabs(v) <= kMaxFalseM;
        case Par::Width:
            // The lower bound also protects the strip count in setUserCoord, which divides 360 by
            // the width: 0.1 gives 3600 strips, and 0 never gets there.
            return v >= 0.1 && v <= 360;
        case Par::Flag:
            return v == 0 || v == 1;
        case Par::Azimuth:
            return v >= -360 && v <= 360;
    }
    // Each kind returns inside the switch; only a value outside the enumeration would come here.
    return false;
}

// A strip expression "a*strip+b" for the template of zoned systems.
std::string linear(double perStrip, double constant) {
    // A negative constant brings its own minus sign, so a plus is added only from 0 upwards: 6 and
    // -183 give "6*strip-183", 6 and 3 give "6*strip+3".
    std::string t = formatNumber(perStrip) + "*strip";
    if (constant >= 0) t += "+";
    return t + formatNumber(constant);
}

// Builds the system in a local copy and stores it only after the last check, so a refused call
// leaves the slot and the cache as they were. The meaning of p[0] to p[7] depends on the type and
// follows the order of pars in its table row.
bool setUserCoord(int slot, int type, const std::array<double, 8>& p) {
    State& s = state();
    if (!ready()) return false;
    const int number = slot == 0 ? kUserCoord1 : kUserCoord2;
    UserCoord& u = s.userCoords[slot];
    // Type 0 clears only the type of the slot; its parameters and its system stay stored. The
    // cache still has to go, because pipelines may have been built with the system.
    if (type == 0) {
        u.type = 0;
        s.cache->clear();
        return true;
    }
    const UserType* t = isWord(type) ? userType(type) : nullptr;
    if (!t) return refuse(Msg::UnknownUserType, {num(type)});
    // Stops at the first value out of range and names it in the current language. Values from
    // count on are not checked, although they are stored with the others later.
    for (int i = 0; i < t->count; ++i)
        if (!parameterAdmissible(t->pars[i], p[i], type))
            return refuse(Msg::UserParameter,
                          {state().language == 1 ? t->pars[i].de : t->pars[i].en, formatNumber(p[i])});
    const CoordSystem* row = s.tables.coord(number);
    // The table row supplies the fields that are not set below. Those that depend on the chosen
    // type are all overwritten, so nothing of the row's own strips or EPSG code is carried over.
    CoordSystem cs = row ? *row : CoordSystem{};
    cs.number = number;
    cs.kind = CoordKind::Single;
    cs.stripFirst = cs.stripLast = 0;
    cs.stripInEasting = true;
    cs.epsg = 0;
    std::string proj = t->proj;
    if (type == 2) {
        const double width = p[1];
        cs.kind = CoordKind::Family;
        cs.stripFirst = 1;
        // The small addend keeps a quotient that rounding left just under a whole number from
        // losing a strip. A width of 6 gives 60 strips; a width of 7 gives 51.4 and so 51.
        cs.stripLast = std::max(1, static_cast<int>(std::floor(360.0 / width + 1e-9)));
        cs.stripInEasting = p[6] == 1;
        // The braces hold expressions in the strip number. Strip 1 must lie on p[0], hence the
        // constant p[0] - width: -177 and 6 give 6*strip-183, which is -177 for strip 1 and 9 for
        // strip 32. With the strip number in the easting, a false easting of 500000 becomes
        // 32500000 in strip 32.
        proj += " +lat_0=" + formatNumber(p[5]) + " +lon_0={" + linear(width, p[0] - width) +
                "} +k_0=" + formatNumber(p[4]) +
                " +x_0=" + (cs.stripInEasting ? "{strip*1000000+" + formatNumber(p[2]) + "}" : formatNumber(p[2])) +
                " +y_0=" + formatNumber(p[3]);
    } else {
        for (int i = 0; i < t->count; ++i) proj += std::string(" +") + t->pars[i].key + "=" + formatNumber(p[i]);
        // The one-parallel form of lcc also needs lat_1, which is the latitude of origin here:
        // p[1] = 47 gives both +lat_0=47 and +lat_1=47.
        if (type == 3) proj += " +lat_1=" + formatNumber(p[1]);
    }
    cs.proj = proj;
    setProjFlags(cs);
    u.type = type;
    u.params = p;
    u.cs = std::move(cs);
    s.cache->clear();
    return true;
}

// Number 0 brings back WGS 84 for this side; otherwise only kUserRef is accepted, since the other
// ellipsoids are not the user's to change. A refusal leaves the stored axes alone.
bool setUserEllipsoid(int side, int number, double a, double b) {
    State& s = state();
    if (!ready()) return false;
    if (number == 0) {
        resetUserEllipsoid(side);
        s.cache->clear();
        return true;
    }
    constexpr double kMinAxisM = 6000000.0, kMaxAxisM = 6700000.0, kMaxInvF = 2000.0;
    // The quotient a / (a - b) is the inverse flattening; for 6378137 and 6356752.3142 it is about
    // 298.257. Equal axes are a sphere and are let through before the division by zero. Otherwise
    // the axes must differ enough: with a = 6378137, by at least about 3189 m. NaN fails the first
    // comparison.
    const bool axesOk = number == kUserRef && a >= kMinAxisM && a <= kMaxAxisM && b >= kMinAxisM && b <= kMaxAxisM &&
                        a >= b && (a == b || a / (a - b) <= kMaxInvF);
    if (!axesOk) return refuse(Msg::UserEllipsoid, {num(number)});
    Ellipsoid& e = s.userEll[side];
    e.aM = a;
    e.bM = b;
    // The shape now comes from the two axes, so the inverse flattening left from WGS 84 must not
    // stay beside them.
    e.invF = 0;
    s.cache->clear();
    return true;
}

bool getEllipsoid(int side, int number, double& a, double& b) {
    if (!ready()) return false;
    const Ellipsoid* e = number == kUserRef ? &state().userEll[side]
                         : isWord(number)   ? state().tables.ellipsoid(number)
                                            : nullptr;
    // An entry without a positive major axis counts as unknown. On refusal a and b keep the
    // caller's values.
    if (!e || e->aM <= 0) return refuse(Msg::UnknownEllipsoid, {num(number)});
    a = e->aM;
    b = e->semiMinor();
    return true;
}

}  // namespace
}  // namespace zelkor

// This and its twin differ only in the slot. The caller always passes eight values; what the type
// does not use is ignored in the check.
bool setusercoordsys1(int type, double p1, double p2, double p3, double p4, double p5, double p6, double p7,
                      double p8) {
    using namespace zelkor;
    return setUserCoord(0, type, {p1, p2, p3, p4, p5, p6, p7, p8});
}

bool setusercoordsys2(int type, double p1, double p2, double p3, double p4, double p5, double p6, double p7,
                      double p8) {
    using namespace zelkor;
    return setUserCoord(1, type, {p1, p2, p3, p4, p5, p6, p7, p8});
}

// The index starts at 0 and runs in the order of the type's table row. An unknown type or index
// simply gives false without a refusal message, and no ready() is asked for, so single values can
// be tested before a system is set.
bool checkusercoordpar(int type, int index, double value) {
    using namespace zelkor;
    const UserType* t = isWord(type) ? userType(type) : nullptr;
    if (!t || index < 0 || index >= t->count) return false;
    return parameterAdmissible(t->pars[index], value, type);
}

bool getusercoordtyp(int type, std::string& name) {
    using namespace zelkor;
    const UserType* t = isWord(type) ? userType(type) : nullptr;
    if (!t) return refuse(Msg::UnknownUserType, {num(type)});
    name = state().language == 1 ? t->de : t->en;
    return true;
}

bool getusercoordpar(int type, std::string& names) {
    using namespace zelkor;
    const UserType* t = isWord(type) ? userType(type) : nullptr;
    if (!t) return refuse(Msg::UnknownUserType, {num(type)});
    names.clear();
    for (int i = 0; i < t->count; ++i)
        names += std::string(state().language == 1 ? t->pars[i].de : t->pars[i].en) + "\r\n";
    // Each label ends with a line break and one more break closes the list, so type 16 gives three
    // lines and an empty one.
    names += "\r\n";
    return true;
}

// Indices 0 to 2 are the shifts, 3 to 5 the rotations and 6 the scale. Method 4 with index 3
// therefore accepts only 0, while method 2 allows up to 100 there. NaN fails the comparison and is
// refused.
bool checkuserrefpar(int method, int index, double value) {
    constexpr double kMaxShiftM = 10000.0, kMaxRotationSec = 100.0, kMaxScalePpm = 1000.0;
    if (method < 1 || method > 4 || index < 0 || index > 6) return false;
    // Molodensky takes translations only: its rotations and scale must be 0.
    const double limit = index < 3 ? kMaxShiftM : method == 4 ? 0.0 : index < 6 ? kMaxRotationSec : kMaxScalePpm;
    return std::fabs(value) <= limit;
}

bool setuserrefsys(int method, double tx, double ty, double tz, double rx, double ry, double rz, double scalePpm) {
    using namespace zelkor;
    State& s = state();
    if (!ready()) return false;
    // Has to come before the range check of the method, which would refuse 0.
    if (method == 0) {
        s.userRef = RefSystem{};
        s.cache->clear();
        return true;
    }
    if (method < 1 || method > 4) return refuse(Msg::UnknownUserMethod, {num(method)});
    const bool de = s.language == 1;
    static constexpr const char* kNames[7][2] = {{"Verschiebung X", "Shift X"}, {"Verschiebung Y", "Shift Y"},
                                                 {"Verschiebung Z", "Shift Z"}, {"Drehung X", "Rotation X"},
                                                 {"Drehung Y", "Rotation Y"},   {"Drehung Z", "Rotation Z"},
                                                 {"Maßstab", "Scale"}};
    // The order must match both kNames and the indices of checkuserrefpar; a swapped entry would
    // be checked against the wrong limit and reported under the wrong name.
    const double values[7] = {tx, ty, tz, rx, ry, rz, scalePpm};
    for (int i = 0; i < 7; ++i)
        if (!checkuserrefpar(method, i, values[i]))
            return refuse(Msg::UserParameter, {kNames[i][de ? 0 : 1], formatNumber(values[i])});
    const bool molodensky = method == 4;
    // Filled completely before it replaces the stored system. Method 2 sets none of the three
    // flags below, methods 1, 3 and 4 one each.
    RefSystem r;
    const RefSystem* row = s.tables.ref(kUserRef);
    if (row) r.name = row->name;
    r.number = kUserRef;
    r.method = RefMethod::User;
    r.hasParams = true;
    r.helmert = {tx, ty, tz, rx, ry, rz, scalePpm};
    r.coordinateFrame = method == 1;
    r.exactRotation = method == 3;
    r.molodensky = molodensky;
    s.userRef = r;
    s.cache->clear();
    return true;
}

// Side 0 is the source and side 1 the target, here and in the three functions that follow.
bool setuserellsource(int number, double semiMajor, double semiMinor) {
    using namespace zelkor;
    return setUserEllipsoid(0, number, semiMajor, semiMinor);
}

bool setuserelltarget(int number, double semiMajor, double semiMinor) {
    using namespace zelkor;
    return setUserEllipsoid(1, number, semiMajor, semiMinor);
}

bool getellsource(int number, double& semiMajor, double& semiMinor) {
    using namespace zelkor;
    return getEllipsoid(0, number, semiMajor, semiMinor);
}

bool getelltarget(int number, double& semiMajor, double& semiMinor) {
    using namespace zelkor;
    return getEllipsoid(1, number, semiMajor, semiMinor);
}
