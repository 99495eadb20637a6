// NTv2 grid-shift files: reads the binary form (*.gsb, little- or big-endian) and the ASCII form
// (*.gsa), writes the binary form, and formats the headers as text. Owns the file layout only;
// knows nothing of reference systems, transformations or which language the caller shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelkor {

// Overview header. Texts are at most 8 characters, trailing blanks removed.
struct Ntv2Overview {
    std::int32_t numOrec = 11;  // records of the overview header
    std::int32_t numSrec = 11;  // records of each sub-grid header
    std::int32_t numFile = 0;   // number of sub-grids
    std::string gsType;         // unit of the sub-grid limits and shifts: "SECONDS", "MINUTES" or "DEGREES"
    std::string version;
    std::string systemF;  // name of the source datum or ellipsoid
    std::string systemT;  // name of the target datum or ellipsoid
    double majorF = 0;    // semi-axes of source and target ellipsoid, metres
    double minorF = 0;
    double majorT = 0;
    double minorT = 0;

    bool operator==(const Ntv2Overview&) const = default;
};

// Sub-grid header. Limits and increments are in the unit of GS_TYPE; longitudes count
// positive to the west, so eLong <= wLong.
struct Ntv2SubGridHeader {
    std::string subName;
    std::string parent;  // "NONE" for a top-level grid
    std::string created;
    std::string updated;
    double sLat = 0;
    double nLat = 0;
    double eLong = 0;
    double wLong = 0;
    double latInc = 0;
    double longInc = 0;
    std::int32_t gsCount = 0;  // nodes: rows * columns

    bool operator==(const Ntv2SubGridHeader&) const = default;
};

// One node; shifts and accuracies in the unit of GS_TYPE, longitude shift positive to the west.
struct Ntv2Node {
    float latShift = 0;
    float lonShift = 0;
    float latAccuracy = 0;
    float lonAccuracy = 0;

    bool operator==(const Ntv2Node&) const = default;
};

struct Ntv2SubGrid {
    Ntv2SubGridHeader header;
    // Row by row from south to north, each row from east to west; empty when only the
    // headers were read.
    std::vector<Ntv2Node> nodes;

    bool operator==(const Ntv2SubGrid&) const = default;
};

struct Ntv2Grid {
    Ntv2Overview overview;
    std::vector<Ntv2SubGrid> subGrids;

    bool operator==(const Ntv2Grid&) const = default;
};

// A refusal, in German and English.
struct Ntv2Error {
    std::string de;
    std::string en;
};

enum class Ntv2Read { HeadersOnly, WithNodes };

// Parses a binary grid held in memory. Every count, size and offset is checked against
// bytes.size(); a damaged grid is refused with a text.
bool parseNtv2Binary(std::span<const unsigned char> bytes, Ntv2Read what, Ntv2Grid& grid, Ntv2Error& error);

// Parses an ASCII grid: one "LABEL value" line per header record (label in the first eight
// columns or followed by blanks), then GS_COUNT nodes of four numbers each, "END" at the end.
bool parseNtv2Ascii(std::string_view text, Ntv2Read what, Ntv2Grid& grid, Ntv2Error& error);

// Reads a grid file of either form. The binary reader reads the headers without loading the nodes
// when only the headers are wanted.
bool readNtv2BinaryFile(const std::string& path, Ntv2Read what, Ntv2Grid& grid, Ntv2Error& error);
bool readNtv2AsciiFile(const std::string& path, Ntv2Read what, Ntv2Grid& grid, Ntv2Error& error);

// The binary form of a grid with all its nodes, little-endian, closed by the END record.
// Refuses a grid whose nodes do not match its headers, or texts longer than eight characters.
bool serializeNtv2Binary(const Ntv2Grid& grid, std::vector<unsigned char>& bytes, Ntv2Error& error);

// Converts an ASCII grid file into a binary one. Refuses a target that is the source file itself;
// writes a temporary file beside the target and renames it, so a failed conversion leaves an
// existing target untouched.
bool convertNtv2AsciiToBinary(const std::string& asciiPath, const std::string& binaryPath, Ntv2Error& error);

// What a transformation needs of a grid beyond a sound layout: shifts in SECONDS (the only unit
// PROJ applies) and four semi-axes that describe an earth ellipsoid (6,000,000 to 6,700,000 m,
// minor not above major), since the two datums of the grid take their ellipsoids from them.
bool checkNtv2Transformable(const Ntv2Overview& overview, Ntv2Error& error);

// Largest shift, in seconds, that a datum grid can hold: one degree, far beyond any real datum
// difference, so that a larger value can only be damage.
inline constexpr double kNtv2MaxShiftSeconds = 3600.0;

// The shifts of a binary grid file, checked where transformations need them. PROJ reads the
// nodes itself and turns a damaged one (NaN, infinite, 3e38) into a wrong number, not an error.
// A grid whose nodes take at most kWholeCheckBytes is checked whole when it is opened; of a
// larger one only the blocks around the points asked for are read, once each, so a grid of any
// size costs little time and memory.
class Ntv2ShiftCheck {
public:
    static constexpr std::uint64_t kWholeCheckBytes = 64ull << 20;

    Ntv2ShiftCheck() = default;
    Ntv2ShiftCheck(const Ntv2ShiftCheck&) = delete;
    Ntv2ShiftCheck& operator=(const Ntv2ShiftCheck&) = delete;
    ~Ntv2ShiftCheck();

    // Opens path, whose headers readNtv2BinaryFile read into grid; false with a text when the
    // file cannot be opened or, for a small grid, a shift is unusable.
    bool open(const std::string& path, const Ntv2Grid& grid, Ntv2Error& error);
    // Checks the nodes around a point (degrees, longitude positive east) in every sub-grid that
    // holds it; false names the sub-grid, row, column and value of the first unusable shift.
    bool checkAt(double lonDeg, double latDeg, Ntv2Error& error);

private:
    struct Area {
        Ntv2SubGridHeader header;
        std::uint64_t nodeOffset = 0;  // file offset of the first node
        std::int64_t rows = 0;
        std::int64_t columns = 0;
        std::vector<std::uint8_t> blocks;  // state of each block of nodes; sized when first needed
    };
    bool checkNode(std::size_t area, std::int64_t node, Ntv2Error& error);
    bool scanBlock(std::size_t area, std::int64_t block, Ntv2Error& error);
    bool usable(std::size_t area, std::int64_t node, const unsigned char* record, Ntv2Error& error) const;

    int fd_ = -1;
    bool bigEndian_ = false;
    std::vector<Area> areas_;
    std::vector<unsigned char> buffer_;
};

// Header texts, one "LABEL    value" line per record, lines ended by CR LF.
std::string formatNtv2Overview(const Ntv2Overview& overview);
// subGrid 0: every sub-grid header, separated by an empty line; 1..NUM_FILE: that one only.
std::string formatNtv2SubGridHeaders(const Ntv2Grid& grid, int subGrid);

}  // namespace zelkor
