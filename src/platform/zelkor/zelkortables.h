// Tables of the geodetic library: coordinate systems, reference systems, ellipsoids and units.
// Owns the rows read from the CSV files of the data folder and their lookup by number.
// Knows nothing of PROJ or of the calls of the library.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkor {

// Texts of the library exist in two languages; index 0 German, 1 English.
using Names = std::array<std::string, 2>;

// The strip and unit numbers that stand for "none".
inline constexpr int kNoStrip = 1000;
inline constexpr int kNoUnit = 1000;

// TileIndex: Web Mercator tiles of 256 pixels, written as whole tile numbers (floored as a target,
// read as the tile's centre as a source).
enum class CoordKind { Notation, Geocentric, Text, Tile, TileIndex, Family, Single, User };

struct CoordSystem {
    int number = 0;
    CoordKind kind = CoordKind::Single;
    Names name;
    std::string proj;    // PROJ conversion, "{…}" placeholders use `strip`; empty: not computable
    int stripFirst = 0;  // admissible strips stripFirst..stripLast; 0 = no strips
    int stripLast = 0;
    int stdUnit = 1;
    bool unitFixed = false;
    bool noUnitChoice = false;
    int stdRef = 10;
    bool fixedRef = false;
    std::array<Names, 3> axes;   // X, Y, height captions
    std::array<Names, 3> forms;  // X, Y, height templates (length = places before the point)
    int notationType = 0;        // 0 numeric, otherwise one notation text
    int epsg = 0;
    std::string remark;          // how the system is defined when no PROJ string exists
    bool stripInEasting = true;  // zoned eastings may carry the strip number in their millions
    // Read from `proj` by setProjFlags whenever it is set, so that no transformation searches it:
    // the system is Web Mercator; its first value is the northing (axis order beginning n or s),
    // so that the easting, which carries the zone in its millions, is the second.
    bool webMercator = false;
    bool northingFirst = false;
    bool hasStrips() const { return stripFirst > 0; }
};

// Sets the flags of cs that its PROJ template decides.
void setProjFlags(CoordSystem& cs);

// Offset: a fixed shift of latitude and longitude onto the partner datum, which then takes its own link.
enum class RefMethod { None, Helmert, Grid, Coupled, User, Offset };

struct RefSystem {
    int number = 0;
    Names name;
    int ellipsoid = 0;
    RefMethod method = RefMethod::None;
    bool hasParams = false;           // Helmert: parameters known
    std::array<double, 7> helmert{};  // tx ty tz (m), rx ry rz (arc-seconds), ds (ppm)
    bool coordinateFrame = false;     // rotation convention; false = position vector
    std::string grid;                 // grid file name (found without regard to case)
    bool gridInverse = false;         // apply the file inversely to reach the hub
    double offsetLatSec = 0;          // Offset: added to the latitude, arc-seconds
    double offsetLonSec = 0;          // Offset: added to the longitude, arc-seconds
    double primeMeridianDeg = 0;      // informative: all our longitudes count from Greenwich
    int ntvPartner = 0;
    int ntvEquiv = 0;
    int epsgDatum = 0;
    int epsgOp = 0;
    bool exactRotation = false;  // Helmert with the rigorous rotation matrix
    bool molodensky = false;     // user shift: Molodensky, translations only
    // A datum the grid leads to that is not in the tables (the active grid's target datum).
    const RefSystem* partnerRef = nullptr;
    const struct Ellipsoid* partnerEll = nullptr;
};

struct Ellipsoid {
    int number = 0;
    Names name;
    double aM = 0;    // semi-major axis, metres
    double invF = 0;  // inverse flattening, 0 when bM defines the shape
    double bM = 0;    // semi-minor axis, metres, 0 when invF defines it
    int epsg = 0;
    double semiMinor() const { return invF != 0 ? aM - aM / invF : bM; }
};

struct Unit {
    int number = 0;
    Names name;
    double metres = 0;  // length of one unit in metres; 0 for "no unit"
};

// One EPSG coordinate reference system and the selection that reproduces it.
struct EpsgRow {
    int epsg = 0;
    std::string name;
    int system = 0;
    int ref = 0;
    int strip = 1000;
    bool withoutStrip = false;
    bool threeD = false;
    int unit = 1000;
    std::string continent;
    std::string country;
    // Known but refused: the CRS counts its longitudes from a prime meridian that no notation of
    // ours counts from (system is then 0).
    bool otherMeridian = false;
    // Known but refused: no catalogue entry of the code's continent offers its system with its
    // reference; continent and country name the place it belongs to.
    bool notOffered = false;
    // Known but refused: the code's area in its country spans regional datum shifts that lie further
    // apart than their accuracy, so that no one reference system serves all of it; system and ref
    // hold the closest selection all the same.
    bool regional = false;
    int area = 0;  // the EPSG area the code is used in, 0 when not known
};

// The box of longitudes and latitudes (degrees) that the EPSG codes of a system cover.
struct SystemArea {
    double south = 90, north = -90, west = 180, east = -180;
    bool acrossAntimeridian = false;  // some area runs over 180 degrees: the longitudes bound nothing
};

// One table file: the name its messages show and its text.
struct TableFile {
    std::string name;
    std::string text;
};

// The texts of the tables; the EPSG table is optional.
struct TableFiles {
    TableFile coords, refs, ellipsoids, units;
    std::optional<TableFile> epsg;
    std::optional<TableFile> epsgAreas;  // read only with the EPSG table
};

class Tables {
public:
    // Reads coordsystems.csv, refsystems.csv, ellipsoids.csv, units.csv and, when present,
    // epsg.csv and epsg_areas.csv of folder, and parses them. On failure returns false, keeps the tables as they
    // were and gives the reason in German and English.
    bool load(const std::filesystem::path& folder, Names& error);
    // Every file must have a header with the columns the library reads, every row as many fields
    // as its header, and every value within its range, numbers of other tables included. A
    // refusal names the file, the line and the column.
    bool parse(const TableFiles& files, Names& error);

    const CoordSystem* coord(int number) const { return find(coords_, coordIndex_, number); }
    const RefSystem* ref(int number) const { return find(refs_, refIndex_, number); }
    const Ellipsoid* ellipsoid(int number) const { return find(ellipsoids_, ellIndex_, number); }
    const Unit* unit(int number) const { return find(units_, unitIndex_, number); }
    const EpsgRow* epsg(int code) const;
    // The area of a system as its EPSG codes give it: for a strip, the box of the codes that name
    // this strip, else the box of all the system's codes; nullptr when no code names an area.
    const SystemArea* area(int system, int strip) const;

    const std::vector<CoordSystem>& coords() const { return coords_; }
    const std::vector<RefSystem>& refs() const { return refs_; }
    const std::vector<Ellipsoid>& ellipsoids() const { return ellipsoids_; }
    bool empty() const { return coords_.empty(); }

private:
    // The areas of epsg_areas.csv, gathered for the systems of the EPSG rows read before.
    bool parseAreas(const TableFile& file, Names& error);
    using Index = std::vector<std::int32_t>;  // number (0..65535) -> row + 1, 0 = none
    template <class T>
    static const T* find(const std::vector<T>& rows, const Index& index, int number) {
        if (number < 0 || number >= static_cast<int>(index.size()) || index[number] == 0) return nullptr;
        return &rows[index[number] - 1];
    }
    std::vector<CoordSystem> coords_;
    std::vector<RefSystem> refs_;
    std::vector<Ellipsoid> ellipsoids_;
    std::vector<Unit> units_;
    std::vector<EpsgRow> epsg_;                        // ascending by code
    std::map<std::pair<int, int>, SystemArea> areas_;  // (system, strip); strip 0 for the whole system
    Index coordIndex_, refIndex_, ellIndex_, unitIndex_;
};

// Splits one CSV record (RFC 4180 quoting, no embedded line breaks) into fields.
std::vector<std::string> splitCsvLine(std::string_view line);

}  // namespace zelkor
