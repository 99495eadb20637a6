// The geodetic library: set-up, transformations and catalogue queries in the library's own
// numbering of coordinate systems, reference systems, units, strips and ellipsoids.
// Owns the tables of data/zelkor/, the PROJ context and the cache of transformation pipelines.
// Knows nothing of windows, of the catalogue of countries or of files of points.
//
// Conventions of every call:
// - Numbers of systems, references, units, strips and ellipsoids are 16-bit words (0..65535); a
//   negative or larger value is refused.
// - Each call returns true on success. A refusal returns false, leaves the results as they were
//   and keeps a text for geterrorcode in the language set by setlanguage (1 German, 2 English).
// - Projected coordinates are in the selected unit (unit 1 metre), eastings x and northings y as
//   the system's axes say; geographic notations: 1 packed DDDMMSS.sss, 6 decimal degrees,
//   32 packed DDDMM.mmm, 33 radians, 34 gon; x is the longitude (Greenwich), y the latitude.
//   Geocentric X/Y/Z in metres, the height argument carrying Z. Heights are ellipsoidal, metres.
// - Datum changes are PROJ's and are not exact inverses of each other: the way back from WGS 84
//   through a seven-parameter set is PROJ's inverse of the set, which undoes its rotation only to
//   second order, so a point taken to WGS 84 and back drifts as it does in PROJ (0.42 m through
//   Réunion's set, 4.2 cm through Reykjavik's in 2D). In 2D a point lies on its datum's ellipsoid,
//   on both sides.
// - A point outside the domain of a side's projection is refused with that system's number and
//   name, whatever setcoordarea says: on the datum the projection computes on, a result must be
//   finite and lead back to its input within 5 mm both ways, with a scale between a millionth and a
//   million. A point the datum change between both sides gives no value for is refused naming both
//   reference systems. Each point has the fate it has alone, whatever points were asked before it.
// - Geocentric X/Y/Z need their Z: a geocentric source or target in 2D is refused.
// - Strips: 0 = take the strip from the easting's millions (source) or from the longitude
//   (target; a point whose easting would then name another strip is refused), 1..360 = that strip,
//   1000 = none. With the without-strip flag the easting carries no strip number in its millions;
//   without it an easting whose millions name another strip than the one chosen is refused, on
//   either side.
// - Points outside the region a system's formulas serve (NZ Map Grid beyond New Zealand) are
//   refused.
// - Threading: all calls belong to one thread (the GUI thread). The pipeline cache and the
//   last error text are not locked; a second thread needs its own process.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/zelkor/geodesic_inverse.h"
#include "platform/zelkor/ntv2_api.h"

// ---- Set-up and texts -------------------------------------------------------------------

// Folder holding the library's tables (coordsystems.csv …). Default: $VELDOMAR_DATA_DIR/zelkor
// when that variable is set, else the build tree's data/zelkor. Takes effect at setdllinit.
void setDataFolder(const std::filesystem::path& folder);
// A user folder searched for grid files before PROJ's data folder; empty clears it.
void setGridFolder(const std::filesystem::path& folder);

// Loads the tables and checks that PROJ and its database are usable; refuses with a text that
// names what is missing. May be called again to reload.
bool setdllinit();
// The text of the last refused call (empty when nothing was refused).
bool geterrorcode(std::string& text);
// Accepted for compatibility: 0 or 1. The library always works on the calling thread.
bool setmultithreading(int on);
// Accepted for compatibility: 0 or 1.
bool setstaticuse(int on);
// Accepted for compatibility: 0 or 1. Texts are always returned as copies.
bool setstringallocate(int on);
// 1 German, 2 English; any other value is refused and keeps the language.
bool setlanguage(int language);
// Accepted for compatibility: 0 or 1. No call of the library waits long enough to need it.
bool seteventloop(int on);
// Version text of the library and of the PROJ it uses.
bool getdllversion(std::string& text);
// Disclaimer, several lines separated by CR LF, in the language set.
bool getdisclaimer(std::string& text);
// Area-limit test: 1 on, 0 off (default off). With it on, a point of a zoned system that lies
// more than one zone width from its zone's central meridian is refused.
bool setcoordarea(int on);

// ---- Transformations --------------------------------------------------------------------

// One point from source to target in 2D. sourceText is the notation text of a system written as
// text (empty for numeric notations; x and y are then ignored). On success x2 and y2 hold the
// result and targetText is empty; for a target written as text, targetText holds the text and
// x2 and y2 are 0. A text names a cell: it is read as the cell's centre and written at the
// precision of its system (textnotation.h).
bool coordtransex(double x, double y, std::string_view sourceText, int sourceSystem, int sourceRef, int sourceUnit,
                  int sourceStrip, bool sourceWithoutStrip, double& x2, double& y2, std::string& targetText,
                  int targetSystem, int targetRef, int targetUnit, int targetStrip, bool targetWithoutStrip);
// The same in 3D: h is the ellipsoidal height in metres (Z for geocentric), h2 the result.
bool coordtrans3dex(double x, double y, std::string_view sourceText, double h, int sourceSystem, int sourceRef,
                    int sourceUnit, int sourceStrip, bool sourceWithoutStrip, double& x2, double& y2,
                    std::string& targetText, double& h2, int targetSystem, int targetRef, int targetUnit,
                    int targetStrip, bool targetWithoutStrip);
// One side of a transformation as the calls above take it: coordinate system, reference system,
// unit, strip and the without-strip flag.
struct SideSelection {
    int system = 0;
    int ref = 0;
    int unit = 0;
    int strip = 0;
    bool withoutStrip = false;
};
// The two sides of a block run; the caller fills it once per run.
struct BlockRequest {
    SideSelection source, target;
};
// Working memory of coordtransblock. The caller owns it and hands the same one to every block of
// a run, so that a run does not allocate for each block; what it holds is the library's own.
class BlockWorkspace {
public:
    BlockWorkspace();
    ~BlockWorkspace();
    BlockWorkspace(BlockWorkspace&&) noexcept;
    BlockWorkspace& operator=(BlockWorkspace&&) noexcept;
    struct Buffers;
    Buffers& buffers() { return *buffers_; }

private:
    std::unique_ptr<Buffers> buffers_;
};
// Many points of one pair of selections at once, through PROJ's array call: x, y and (3D) h in,
// the results written over them where done[i] becomes 1, as coordtrans3dex (coordtransex when h is
// null) gives them. done[i] is 0 for a point the block leaves to the one-point call, which then gives
// its result or refusal: a refused point, and every point of a pair whose points are decided one by
// one (texts, Web Mercator, the most accurate operation, the area test, extra parameters, strips
// chosen by longitude, an active grid checked per point). Reports nothing; geterrorcode is unchanged.
void coordtransblock(const BlockRequest& request, std::size_t count, double* x, double* y, double* h,
                     unsigned char* done, BlockWorkspace& workspace);
// The same point in another notation or system on one reference (reference 1100 keeps the
// datum of the old system). x and y may be the same variables as x2 and y2. The last argument
// is accepted for compatibility (0). Strips are taken automatically.
bool coordtrans4(double x, double y, int oldSystem, int oldRef, double& x2, double& y2, int newSystem, int newRef,
                 int reserved);

// ---- Catalogue queries ------------------------------------------------------------------

// Short name of a coordinate system, reference system, ellipsoid or unit (1..n, 1000 = none).
bool getcoordname(int system, std::string& name);
bool getrefname(int ref, std::string& name);
bool getellname(int ellipsoid, std::string& name);
bool getunitname(int unit, std::string& name);
// Description of a coordinate system, several lines separated by CR LF.
bool getcoordsys(int system, std::string& text);
// Description of both reference systems and of the datum transformation between them, CR LF
// separated; with bothDirections also the parameters of the backward direction.
bool getrefsys(int sourceRef, int targetRef, int sourceSystem, int targetSystem, std::string& text,
               bool bothDirections);
// Names and axes (metres) of the ellipsoids of both sides, one word per name (no blanks).
bool getellsys(int sourceRef, int targetRef, int sourceSystem, int targetSystem, std::string& text);
// Captions of the X, Y and height fields.
bool getcoordaxis3d(int system, std::string& xCaption, std::string& yCaption, std::string& hCaption);
// Which of the two values is the easting and which the northing, whatever the captions call them:
// `plane` when they are an easting and a northing (or a westing and a southing: a projection, a
// user system, a tile grid), false for geographic and geocentric coordinates and notation texts;
// `northingFirst` when the first value is the northing (or the southing), as the axis order of the
// system's definition has it.
bool getcoordeastnorth(int system, bool& plane, bool& northingFirst);
// Templates of the X, Y and height fields with their places before the point (at most 16) and the
// notation type (0 numeric, 1 one notation text). The two 1000 arguments are accepted as passed.
bool getcoordform3d(int system, int reserved1, int reserved2, std::string& xTemplate, int& xPlaces,
                    std::string& yTemplate, int& yPlaces, std::string& hTemplate, int& hPlaces, int& notationType);
// Whether the system is divided into strips or zones.
bool getcoordstrstatus(int system, bool& hasStrips);
// Standard unit (1..n, or 1000 for no unit), whether the unit is fixed (never for a system without
// a unit), whether there is no unit choice.
bool getcoordstdunitpar(int system, int& standardUnit, bool& unitFixed, bool& noUnitChoice);
// Standard reference system of a coordinate system, with its name.
bool getcoordstdrefsys(int system, std::string& refName, int& ref);
// Whether the system's reference system is fixed (follows the coordinate system).
bool getcoordfixref(int system, bool& refFixed);

// ---- EPSG codes -------------------------------------------------------------------------

// The library's selection for an EPSG coordinate reference system: coordinate system, reference
// system, strip (1000 none), without-strip flag, whether the CRS is three-dimensional, unit
// (1000 none), and the catalogue's continent code ("" for the worldwide systems) and country code
// of the entry that offers it. Refuses codes outside 0..65535 and codes the library cannot map.
bool getepsg2zelkor(int code, int& system, int& ref, int& strip, bool& withoutStrip, bool& threeD, int& unit,
                    std::string& continent, std::string& country);
// EPSG's name of the coordinate reference system; refused like getepsg2zelkor.
bool getepsgcrsname(int code, std::string& name);
// The EPSG code of a selection (the lowest two-dimensional one); refused when no code gives it
// back, e.g. a zoned system whose strip follows each point's longitude (strip 0).
bool getzelkor2epsg(int system, int ref, int unit, int strip, bool withoutStrip, int& code);

// ---- NTv2 grid files --------------------------------------------------------------------

// Reference system of an NTv2 reference without a Helmert equivalent.
inline constexpr int kNtvNoEquivalent = 5000;
// Reference systems of the active grid file: its source (SYSTEM_F) and target (SYSTEM_T) datum.
inline constexpr int kRefActiveGridFrom = 208;
inline constexpr int kRefActiveGridTo = 209;

// Makes a binary grid file the active grid of 208/209. Its headers and the layout of all its
// sub-grids are read and checked against the file's size, and the shifts of a grid of up to
// 64 MiB of nodes are checked whole; a missing, truncated or damaged file is then refused with a
// text and the active grid stays. The shifts of a larger grid are checked block by block as
// points need them: a point that meets a damaged block is refused with a text naming it.
bool setntvbinaryfile(const std::string& file);
// The same for the grid that automatic assignment chose; an empty name clears the active grid.
bool setntvbinautofile(const std::string& file);
// Folder searched first (names compared without regard to case) for the grid files of NTv2
// reference systems; an empty name clears it. A name that is not a folder is refused.
bool setntvbinautodir(const std::string& folder);
// Whether the reference system is transformed with an NTv2 grid (208 and 209 included).
bool getntvrefstatus(int ref, bool& isNtv);
// The partner of an NTv2 reference system (the datum its grid leads to); refused for others.
bool getntvrefbelong(int ref, int& partner);
// The reference system with a Helmert link for the same datum, or kNtvNoEquivalent. For 208/209
// it is found from the active grid's SYSTEM_F / SYSTEM_T names.
bool getntvrefequiv(int ref, int& equivalent);
// The grid file of an NTv2 reference system in folder (name compared without regard to case),
// checked as setntvbinaryfile checks it; the full path on success.
bool getntvdirmatch(int ref, const std::string& folder, std::string& file);
// Test of points against the grid's area: 1 on, 0 off. Points outside every sub-grid are refused
// either way, because no shift exists for them; the setting is kept for the callers.
bool setntvpolyvalid(int on);

// ---- User-defined systems ---------------------------------------------------------------

// User coordinate system 1 (number 1000) and 2 (number 1100): type and eight parameters in the
// order getusercoordpar names them (unused ones are ignored). Type 0 resets the system to "not
// set". Parameters outside their ranges are refused with a text and the system stays as it was.
bool setusercoordsys1(int type, double p1, double p2, double p3, double p4, double p5, double p6, double p7, double p8);
bool setusercoordsys2(int type, double p1, double p2, double p3, double p4, double p5, double p6, double p7, double p8);
// Whether the library takes `value` as parameter `index` (0 the first, as getusercoordpar names
// them) of a user coordinate system of `type`: the check setusercoordsys makes of each parameter.
bool checkusercoordpar(int type, int index, double value);
// Name of a user coordinate-system type (1..16 and 19).
bool getusercoordtyp(int type, std::string& name);
// Parameter names of a type, one a line, lines ended by CR LF, an empty line ending the list.
bool getusercoordpar(int type, std::string& names);
// User reference system 1000: method 1 Helmert coordinate frame, 2 Helmert position vector,
// 3 Helmert position vector with the rigorous rotation matrix, 4 Molodensky (translations only);
// shifts in metres, rotations in arc seconds, scale in ppm, from the source to the target datum,
// between the source and the target user ellipsoid. Method 0 resets it to "not set".
bool setuserrefsys(int method, double tx, double ty, double tz, double rx, double ry, double rz, double scalePpm);
// Whether the library takes `value` as parameter `index` (0 to 2 the translations, 3 to 5 the
// rotations, 6 the scale) of user reference system 1000 of `method`: the check setuserrefsys makes
// of each value.
bool checkuserrefpar(int method, int index, double value);
// User ellipsoid 1000 of the source or target side by its semi-axes in metres (6,000,000 to
// 6,700,000, a >= b, inverse flattening at most 2000). Number 0 resets it to WGS 84.
bool setuserellsource(int number, double semiMajor, double semiMinor);
bool setuserelltarget(int number, double semiMajor, double semiMinor);
// Semi-axes of an ellipsoid; 1000 gives the side's user ellipsoid.
bool getellsource(int number, double& semiMajor, double& semiMinor);
bool getelltarget(int number, double& semiMajor, double& semiMinor);

// ---- Extra parameters -------------------------------------------------------------------

// Value of coordcalcextra where a system has no such value.
inline constexpr double kNoExtraValue = -9999.0;
// With 1 every following successful transformation also computes the extra parameters.
bool setcalcextra(int on);
// Of the last transformed point: longitude, latitude (degrees, each side's datum), central
// meridian and meridian convergence (degrees) of the source, then of the target. Refused when
// the computation is off or no point was transformed since it was switched on.
bool coordcalcextra(double& sourceLon, double& sourceLat, double& sourceMeridian, double& sourceConvergence,
                    double& targetLon, double& targetLat, double& targetMeridian, double& targetConvergence);
