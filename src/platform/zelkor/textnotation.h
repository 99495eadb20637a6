// Coordinate systems written as one text: the grid references and cell codes the library reads
// and writes, each tied to the numeric system that carries it.
// Owns the lettering and cell arithmetic of each code; knows nothing of PROJ, datums or tables.
//
// Conventions of every code:
// - Reading gives the centre of the cell the text names (for grid references the centre of the
//   square its figures name, so "TQ3004280512" is 530042.5 / 180512.5). The centre keeps a round
//   trip text -> numbers -> text stable even after the numbers were rounded for display, and it
//   lies within half a cell of every point the text stands for.
// - Writing truncates to the cell that contains the point, at the precision named under
//   `encodeText`.
// - Letters are read without regard to case (except Geohash-36, whose alphabet has both cases);
//   blanks inside grid references (MGRS, OS, Irish) are ignored, as is the one blank between the
//   parts of a Natural Area Code or between a TK25 sheet and its quadrant. Texts longer than
//   kMaxTextChars are refused.
#pragma once

#include <string>
#include <string_view>

namespace zelkor {

inline constexpr std::size_t kMaxTextChars = 64;

// The numeric system behind a text system.
enum class TextCarrier {
    None,         // not computed by this library
    Geographic,   // x longitude, y latitude, degrees on the side's datum
    BritishGrid,  // easting/northing of the British National Grid (system 5), metres
    IrishGrid,    // easting/northing of the Irish Grid (system 56), metres
    Mgrs,         // UTM zone 1..60 or UPS (zone 0), metres, on the side's ellipsoid
};

// Text systems of the tables by number.
inline constexpr int kTextMgrs = 51;
inline constexpr int kTextGeoref = 52;
inline constexpr int kTextOs10 = 53;
inline constexpr int kTextGars = 98;
inline constexpr int kTextOs6 = 657;
inline constexpr int kTextOs8 = 658;
inline constexpr int kTextIrish = 659;
inline constexpr int kTextGeohash = 959;
inline constexpr int kTextOpenLocation = 960;
inline constexpr int kTextMaidenhead = 961;
inline constexpr int kTextGeohash36 = 962;
inline constexpr int kTextNac = 893;
inline constexpr int kTextTk25WithBlank = 894;
inline constexpr int kTextTk25 = 895;
inline constexpr int kTextH3 = 963;
inline constexpr int kTextGeoHex = 964;

TextCarrier textCarrier(int system);

// A position on the carrier. For Mgrs: zone 1..60 (UTM) or 0 (UPS), south for the southern
// hemisphere or the south pole; on reading, bandSouthDeg..bandNorthDeg is the latitude band the
// text names and toleranceDeg how far a cell centre may lie outside it.
struct TextPosition {
    double x = 0;  // longitude in degrees (-180..180) or easting in metres
    double y = 0;  // latitude in degrees (-90..90) or northing in metres
    int zone = 0;
    bool south = false;
    double bandSouthDeg = -90, bandNorthDeg = 90, toleranceDeg = 0;
};

// The UTM zone of a point as MGRS numbers it (the wider zones of Norway and Svalbard included),
// or 0 where UPS applies (latitude below -80 or from 84 up).
int mgrsZone(double lonDeg, double latDeg);

// Whether MGRS letters the ellipsoid of semi-major axis aM in the older scheme (the rows of the
// 100 km squares shifted by ten letters): the Clarke 1866, Clarke 1880 and Bessel ellipsoids.
bool mgrsOldLettering(double aM);

// Reads text of system. False (pos unchanged) for a text the code does not allow: wrong letters,
// digits or length, a square outside the grid.
bool decodeText(int system, std::string_view text, bool oldLettering, TextPosition& pos);

// Writes pos as text of system. For Mgrs, pos.zone and pos.south say the zone and y the latitude
// of the point is passed as latDeg. False for a point outside the code's area.
// Precision written: MGRS 1 m, OS 100 m / 10 m / 1 m by system, Irish 1 m, GEOREF 0.01 minute,
// GARS 5 minutes, Maidenhead 10 characters, Geohash 12 characters, Open Location Code 11 digits,
// Geohash-36 10 characters, TK25 sheet and quadrant, Natural Area Code 5 + 5 characters, GeoHex
// level 15, H3 resolution 15.
bool encodeText(int system, const TextPosition& pos, double latDeg, bool oldLettering, std::string& text);

}  // namespace zelkor
