/*
 * Converts positions to and from the text codes of grids and geocodes. decodeText and encodeText
 * pick a codec by system number; textCarrier tells whether a position holds degrees, British or
 * Irish grid metres, or UTM/UPS metres. The geographic codecs written out here work on whole
 * numbers: decoding builds a cell index and a cell count per axis, level by level, which setCentre
 * turns into degrees, while encoding splits the indices from cellIndex into characters. The metre
 * codecs read their letters as a 100 km square and share readFigures and figures for the digits.
 * Decoding with these codecs yields the centre of the named cell, not its corner.
 */
#include "platform/zelkor/textnotation.h"

#include "platform/zelkor/cellcodes.h"
#include "platform/zelkor/h3cells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace zelkor {

namespace {

// Alphabets without the letters a code leaves out.
constexpr std::string_view kLettersNoIO = "ABCDEFGHJKLMNPQRSTUVWXYZ";  // 24
constexpr std::string_view kLettersNoI = "ABCDEFGHJKLMNOPQRSTUVWXYZ";  // 25, the 5 x 5 grid letters
constexpr std::string_view kMgrsBands = "CDEFGHJKLMNPQRSTUVWX";        // 8 degrees from -80
constexpr std::string_view kMgrsRows = "ABCDEFGHJKLMNPQRSTUV";         // 20 rows of 100 km
// Zones take these three sets in turn, by (zone - 1) % 3. The eight letters of a set stand for the
// 100 km columns from 100 km to 800 km easting.
constexpr std::array<std::string_view, 3> kMgrsColumns = {"ABCDEFGH", "JKLMNPQR", "STUVWXYZ"};
constexpr std::string_view kGeorefMinor = "ABCDEFGHJKLMNPQ";  // 15 one-degree steps
constexpr std::string_view kGeohash = "0123456789bcdefghjkmnpqrstuvwxyz";
// Small and capital letters are different digits here (b is 8, B is 9), so this code must not be
// folded to one case.
constexpr std::string_view kGeohash36 = "23456789bBCdDFgGhHjJKlLMnNPqQrRtTVWX";
constexpr std::string_view kOpenLocation = "23456789CFGHJMPQRVWX";

constexpr double k100kmM = 100000.0;
constexpr double kUtmScale = 0.9996;
// Serves to estimate the northing of a band's edge in decodeMgrs; the 100 km margin there
// outweighs the differences between ellipsoids.
constexpr double kMeanMeridianRadiusM = 6367449.146;
constexpr double kUtmFalseNorthingSouthM = 10000000.0;
constexpr double kUtmNorthLimitDeg = 84.0;
constexpr double kUtmSouthLimitDeg = -80.0;

// One polar MGRS area: its column letters from its first easting, its rows from its first northing.
struct UpsArea {
    char band;
    std::string_view columns;
    double firstEastingM;
    std::string_view rows;
    double firstNorthingM;
};
// The position of a letter in its string counts 100 km steps from the first value. In area A the
// column Z is at position 11, so it begins at 800 km + 1100 km = 1900 km, and area B goes on from
// 2000 km.
constexpr std::array<UpsArea, 4> kUpsAreas = {{
    {'A', "JKLPQRSTUXYZ", 800000.0, "ABCDEFGHJKLMNPQRSTUVWXYZ", 800000.0},
    {'B', "ABCFGHJKLPQR", 2000000.0, "ABCDEFGHJKLMNPQRSTUVWXYZ", 800000.0},
    {'Y', "JKLPQRSTUXYZ", 800000.0, "ABCDEFGHJKLMNP", 1300000.0},
    {'Z', "ABCFGHJ", 2000000.0, "ABCDEFGHJKLMNP", 1300000.0},
}};

// The position of a character in its alphabet is its digit value, so the order of the alphabets
// above is part of each code. Callers must test for -1 before they calculate with the result.
int indexIn(std::string_view alphabet, char c) {
    std::size_t p = alphabet.find(c);
    return p == std::string_view::npos ? -1 : static_cast<int>(p);
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text in capitals, blanks dropped where the code allows them.
std::string cleaned(std::string_view text, bool dropBlanks) {
    std::string s;
    for (char c : text) {
        // Only the blank itself is dropped; tabs and other characters stay and make the decoders
        // refuse the text.
        if (dropBlanks && c == ' ') continue;
        s += upper(c);
    }
    return s;
}

std::int64_t power10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Value of an all-digit text, or -1.
std::int64_t digitsValue(std::string_view s) {
    // An empty text gives 0, which lets a bare square without figures pass through readFigures.
    // There is no overflow test: the callers pass at most five digits.
    std::int64_t v = 0;
    for (char c : s) {
        if (!isDigit(c)) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

double normalLongitude(double lon) {
    // remainder gives -180 to 180 with both ends possible; the next line moves 180 to -180, so the
    // result is at least -180 and below 180. For example 190 becomes -170.
    double l = std::remainder(lon, 360.0);
    return l >= 180.0 ? l - 360.0 : l;
}

bool geographicOk(const TextPosition& p) {
    // The longitude may be any finite number, because encodeText brings it into range afterwards;
    // a latitude has no such wrap and must be in range already.
    return std::isfinite(p.x) && std::isfinite(p.y) && p.y >= -90.0 && p.y <= 90.0;
}

// Digits of index i in mixed radix, most significant first.
template <std::size_t N>
std::array<int, N> splitIndex(std::int64_t i, const std::array<int, N>& radices) {
    std::array<int, N> d{};
    // Takes the least significant digit first, so the array is filled from its end. With radices
    // 18, 10, 24 the index 1234 gives 10, then 1, then 5, that is {5, 1, 10}. The index must be
    // below the product of the radices, or its top part is lost.
    for (std::size_t k = N; k-- > 0;) {
        d[k] = static_cast<int>(i % radices[k]);
        i /= radices[k];
    }
    return d;
}

template <std::size_t N>
std::int64_t product(const std::array<int, N>& radices, std::size_t levels) {
    // Number of cells along one axis after the first levels characters; with no levels it is 1,
    // the whole axis.
    std::int64_t p = 1;
    for (std::size_t k = 0; k < levels; ++k) p *= radices[k];
    return p;
}

// Last step of the geographic decoders in this file. Indices count from the west and from the
// south, so codes that number their rows from the north must flip them before they call this. Only
// x and y are written.
void setCentre(TextPosition& pos, std::int64_t ix, std::int64_t nx, std::int64_t iy, std::int64_t ny) {
    pos.x = cellCentre(ix, nx, -180.0, 360.0);
    pos.y = cellCentre(iy, ny, -90.0, 180.0);
}

// ---- Maidenhead: fields A-R, squares 0-9, then letters A-X and digits alternating ----------

constexpr std::array<int, 5> kMaidenheadRadices = {18, 10, 24, 10, 24};

bool decodeMaidenhead(std::string_view text, TextPosition& pos) {
    const std::string s = cleaned(text, false);
    if (s.empty() || s.size() % 2 != 0 || s.size() > 2 * kMaidenheadRadices.size()) return false;
    std::int64_t ix = 0, iy = 0;
    const std::size_t levels = s.size() / 2;
    for (std::size_t k = 0; k < levels; ++k) {
        // Each pair holds one longitude and one latitude character of the same radix. JO62 gives J
        // = 9, O = 14, then ix = 9 * 10 + 6 = 96 and iy = 14 * 10 + 2 = 142 of 180 cells each, so
        // the centre is 13 degrees east, 52.5 degrees north.
        const int r = kMaidenheadRadices[k];
        const char base = k % 2 == 1 ? '0' : 'A';
        const int dx = s[2 * k] - base, dy = s[2 * k + 1] - base;
        if (dx < 0 || dx >= r || dy < 0 || dy >= r) return false;
        ix = ix * r + dx;
        iy = iy * r + dy;
    }
    const std::int64_t n = product(kMaidenheadRadices, levels);
    setCentre(pos, ix, n, iy, n);
    return true;
}

std::string encodeMaidenhead(double lon, double lat) {
    // Works at the finest level at once, 1036800 cells per axis, and writes all five pairs.
    // Splitting one index keeps the pairs consistent, where rounding each level by itself could
    // disagree at a cell edge.
    const std::int64_t n = product(kMaidenheadRadices, kMaidenheadRadices.size());
    auto dx = splitIndex(cellIndex(lon, -180.0, 360.0, n), kMaidenheadRadices);
    auto dy = splitIndex(cellIndex(lat, -90.0, 180.0, n), kMaidenheadRadices);
    std::string s;
    for (std::size_t k = 0; k < kMaidenheadRadices.size(); ++k) {
        const char base = k % 2 == 1 ? '0' : 'A';
        s += static_cast<char>(base + dx[k]);
        s += static_cast<char>(base + dy[k]);
    }
    return s;
}

// ---- Geohash: base 32, bits alternating from the longitude ---------------------------------

constexpr std::size_t kGeohashMaxChars = 20;
// Must stay even: twelve characters are 60 bits, 30 for each axis. With an odd count the halved
// bit number would be rounded down and the last character would not be filled.
constexpr std::size_t kGeohashWriteChars = 12;

bool decodeGeohash(std::string_view text, TextPosition& pos) {
    // Twenty characters carry 100 bits, 50 per axis, so both indices fit into 64 bits.
    if (text.empty() || text.size() > kGeohashMaxChars) return false;
    std::int64_t ix = 0, iy = 0;
    int bx = 0, by = 0;
    bool lonBit = true;
    for (char c : text) {
        const int v = indexIn(kGeohash, lower(c));
        if (v < 0) return false;
        // The highest bit comes first, and lonBit carries over from one character to the next,
        // since five bits do not share out evenly. The single character u is 26, binary 11010:
        // longitude gets 1, 0, 0 and latitude 1, 1, which is column 4 of 8 and row 3 of 4.
        for (int b = 4; b >= 0; --b) {
            const int bit = (v >> b) & 1;
            if (lonBit)
                ix = ix * 2 + bit, ++bx;
            else
                iy = iy * 2 + bit, ++by;
            lonBit = !lonBit;
        }
    }
    // After an odd number of characters longitude has one bit more than latitude, so each axis
    // needs its own cell count.
    setCentre(pos, ix, std::int64_t{1} << bx, iy, std::int64_t{1} << by);
    return true;
}

std::string encodeGeohash(double lon, double lat) {
    constexpr int kBits = static_cast<int>(kGeohashWriteChars) * 5 / 2;
    const std::int64_t ix = cellIndex(lon, -180.0, 360.0, std::int64_t{1} << kBits);
    const std::int64_t iy = cellIndex(lat, -90.0, 180.0, std::int64_t{1} << kBits);
    std::string s;
    int bx = kBits, by = kBits, v = 0, used = 0;
    bool lonBit = true;
    while (bx > 0 || by > 0) {
        // The counters are lowered before the shift, so the first bits taken are the top ones,
        // number 29 of each index. Both axes run out together after 60 bits.
        const int bit = lonBit ? static_cast<int>((ix >> --bx) & 1) : static_cast<int>((iy >> --by) & 1);
        lonBit = !lonBit;
        v = v * 2 + bit;
        // Five bits make a character; v and used start afresh for the next one.
        if (++used == 5) {
            s += kGeohash[static_cast<std::size_t>(v)];
            v = used = 0;
        }
    }
    return s;
}

// ---- Geohash-36: 6 x 6 cells a character, counted row by row from the north-west ------------

constexpr std::size_t kGeohash36MaxChars = 20;
constexpr int kGeohash36WriteChars = 10;

bool decodeGeohash36(std::string_view text, TextPosition& pos) {
    // The limit keeps n within 64 bits: 6 to the power 20 is about 3.7e15.
    if (text.empty() || text.size() > kGeohash36MaxChars) return false;
    std::int64_t ix = 0, iy = 0, n = 1;
    for (char c : text) {
        const int v = indexIn(kGeohash36, c);
        if (v < 0) return false;
        ix = ix * 6 + v % 6;
        // The alphabet counts rows from the north but iy counts from the south, hence 5 - v / 6. B
        // has the value 9: column 3, second row from the top, which is row 4 from the bottom.
        iy = iy * 6 + (5 - v / 6);
        n *= 6;
    }
    setCentre(pos, ix, n, iy, n);
    return true;
}

std::string encodeGeohash36(double lon, double lat) {
    std::int64_t n = 1;
    for (int k = 0; k < kGeohash36WriteChars; ++k) n *= 6;
    std::int64_t ix = cellIndex(lon, -180.0, 360.0, n), iy = cellIndex(lat, -90.0, 180.0, n);
    std::string s(kGeohash36WriteChars, ' ');
    // The remainders come out finest cell first, so the text is filled from its last character
    // backwards.
    for (int k = kGeohash36WriteChars; k-- > 0;) {
        const int col = static_cast<int>(ix % 6), row = 5 - static_cast<int>(iy % 6);
        s[static_cast<std::size_t>(k)] = kGeohash36[static_cast<std::size_t>(row * 6 + col)];
        ix /= 6;
        iy /= 6;
    }
    return s;
}

// ---- Open Location Code: five pairs of base 20 (latitude first), then 5 x 4 grid cells -------

constexpr std::size_t kOlcSeparatorAt = 8;
constexpr std::size_t kOlcMaxGridChars = 5;
// The first pair has 20-degree steps, and 180 and 360 degrees hold only 9 and 18 of them. Later
// pairs divide by the full 20. The decoder uses the same numbers to refuse first digits beyond the
// poles or the date line.
constexpr std::array<int, 5> kOlcLatRadices = {9, 20, 20, 20, 20};
constexpr std::array<int, 5> kOlcLonRadices = {18, 20, 20, 20, 20};

bool decodeOpenLocation(std::string_view text, TextPosition& pos) {
    const std::string s = cleaned(text, false);
    const std::size_t plus = s.find('+');
    // Short codes leave out leading digits and need a reference place: refused.
    if (plus != kOlcSeparatorAt || s.find('+', plus + 1) != std::string::npos) return false;
    std::string digits = s.substr(0, plus);
    const std::string after = s.substr(plus + 1);
    const std::size_t pad = digits.find('0');
    if (pad != std::string::npos) {
        // Padded codes: an even count of digits, zeros up to the separator and nothing after it.
        if (pad == 0 || pad % 2 != 0 || digits.find_first_not_of('0', pad) != std::string::npos || !after.empty())
            return false;
        // Cutting the zeros leaves whole pairs, and fewer pairs mean larger cells: with four
        // digits left the cell is one degree on each axis.
        digits.resize(pad);
    }
    // A single character after the separator would be half a pair. The first two complete the
    // fifth pair, and up to five more refine the cell.
    if (after.size() == 1 || after.size() > 2 + kOlcMaxGridChars) return false;
    digits += after.substr(0, std::min<std::size_t>(after.size(), 2));
    const std::string grid = after.size() > 2 ? after.substr(2) : std::string();
    std::int64_t iy = 0, ix = 0;
    const std::size_t pairs = digits.size() / 2;
    for (std::size_t k = 0; k < pairs; ++k) {
        const int dy = indexIn(kOpenLocation, digits[2 * k]), dx = indexIn(kOpenLocation, digits[2 * k + 1]);
        // Also catches characters outside the alphabet, among them a zero.
        if (dy < 0 || dx < 0 || dy >= kOlcLatRadices[k] || dx >= kOlcLonRadices[k]) return false;
        iy = iy * kOlcLatRadices[k] + dy;
        ix = ix * kOlcLonRadices[k] + dx;
    }
    std::int64_t ny = product(kOlcLatRadices, pairs), nx = product(kOlcLonRadices, pairs);
    for (char c : grid) {
        const int v = indexIn(kOpenLocation, c);
        if (v < 0) return false;
        // A grid character divides the cell into 5 rows and 4 columns, counted from the
        // south-west, so no flip is needed. G has the value 10: row 2, column 2.
        iy = iy * 5 + v / 4;
        ix = ix * 4 + v % 4;
        ny *= 5;
        nx *= 4;
    }
    setCentre(pos, ix, nx, iy, ny);
    return true;
}

std::string encodeOpenLocation(double lon, double lat) {
    // The five pairs and one grid character, eleven digits in all: cells of 0.000025 degrees of
    // latitude and 0.00003125 degrees of longitude.
    const std::int64_t ny = product(kOlcLatRadices, kOlcLatRadices.size()) * 5;
    const std::int64_t nx = product(kOlcLonRadices, kOlcLonRadices.size()) * 4;
    const std::int64_t iy = cellIndex(lat, -90.0, 180.0, ny), ix = cellIndex(lon, -180.0, 360.0, nx);
    // The quotients name the cell of the fifth pair; the remainders, used after the loop, place
    // the point within its 5 x 4 grid.
    const auto dy = splitIndex(iy / 5, kOlcLatRadices);
    const auto dx = splitIndex(ix / 4, kOlcLonRadices);
    std::string s;
    for (std::size_t k = 0; k < kOlcLatRadices.size(); ++k) {
        // Four pairs are eight digits, so the separator goes in front of the fifth pair.
        if (2 * k == kOlcSeparatorAt) s += '+';
        s += kOpenLocation[static_cast<std::size_t>(dy[k])];
        s += kOpenLocation[static_cast<std::size_t>(dx[k])];
    }
    s += kOpenLocation[static_cast<std::size_t>((iy % 5) * 4 + ix % 4)];
    return s;
}

// ---- GEOREF: 15-degree and 1-degree letters, then minutes of longitude and latitude -----------

constexpr std::string_view kGeorefLatMajor = "ABCDEFGHJKLM";  // 12 x 15 degrees
constexpr int kGeorefWriteDigits = 4;                         // per axis: 0.01 minute

bool decodeGeoref(std::string_view text, TextPosition& pos) {
    const std::string s = cleaned(text, true);
    // Four letters, then two to five digits per axis; fewer than two would not give whole minutes.
    if (s.size() < 8 || s.size() > 14 || s.size() % 2 != 0) return false;
    const int lon15 = indexIn(kLettersNoIO, s[0]), lat15 = indexIn(kGeorefLatMajor, s[1]);
    const int lon1 = indexIn(kGeorefMinor, s[2]), lat1 = indexIn(kGeorefMinor, s[3]);
    if (lon15 < 0 || lat15 < 0 || lon1 < 0 || lat1 < 0) return false;
    const int k = static_cast<int>(s.size() - 4) / 2;
    const std::int64_t mx = digitsValue(std::string_view(s).substr(4, static_cast<std::size_t>(k)));
    const std::int64_t my = digitsValue(std::string_view(s).substr(4 + static_cast<std::size_t>(k)));
    // The first two digits are minutes and the rest decimals of a minute, so three digits make 10
    // steps a minute.
    const std::int64_t perMinute = power10(k - 2);
    if (mx < 0 || my < 0 || mx >= 60 * perMinute || my >= 60 * perMinute) return false;
    const std::int64_t perDegree = 60 * perMinute;
    // NKAA3000: N = 12 and K = 9 give 180 and 135 whole degrees from the south-west corner, so ix
    // = 180 * 60 + 30 = 10830 and iy = 8100. The centre lies half a minute further, at 0 degrees
    // 30.5 minutes east, 45 degrees 0.5 minutes north.
    const std::int64_t ix = (lon15 * 15 + lon1) * perDegree + mx, iy = (lat15 * 15 + lat1) * perDegree + my;
    setCentre(pos, ix, 360 * perDegree, iy, 180 * perDegree);
    return true;
}

std::string encodeGeoref(double lon, double lat) {
    const std::int64_t perDegree = 60 * power10(kGeorefWriteDigits - 2);
    const std::int64_t ix = cellIndex(lon, -180.0, 360.0, 360 * perDegree);
    const std::int64_t iy = cellIndex(lat, -90.0, 180.0, 180 * perDegree);
    const std::int64_t dx = ix / perDegree, dy = iy / perDegree;
    std::string s;
    s += kLettersNoIO[static_cast<std::size_t>(dx / 15)];
    s += kGeorefLatMajor[static_cast<std::size_t>(dy / 15)];
    s += kGeorefMinor[static_cast<std::size_t>(dx % 15)];
    s += kGeorefMinor[static_cast<std::size_t>(dy % 15)];
    // Leading zeros must be written, because the decoder divides the digits by their count. A
    // remainder is at most 5999, so it fits into the four places.
    for (std::int64_t v : {ix % perDegree, iy % perDegree}) {
        std::string d = std::to_string(v);
        s += std::string(static_cast<std::size_t>(kGeorefWriteDigits) - d.size(), '0') + d;
    }
    return s;
}

// ---- GARS: 30-minute cells (band 001-720, letter pair), quadrant 1-4, keypad 1-9 ------------

bool decodeGars(std::string_view text, TextPosition& pos) {
    const std::string s = cleaned(text, false);
    if (s.size() < 5 || s.size() > 7) return false;
    const std::int64_t band = digitsValue(std::string_view(s).substr(0, 3));
    const int l1 = indexIn(kLettersNoIO, s[3]), l2 = indexIn(kLettersNoIO, s[4]);
    if (band < 1 || band > 720 || l1 < 0 || l2 < 0) return false;
    // The pair counts half degrees from the south pole in base 24, AA being 0. Only 360 of the 576
    // pairs exist, so QZ is the last one accepted.
    const std::int64_t latBand = l1 * 24 + l2;
    if (latBand >= 360) return false;
    std::int64_t ix = band - 1, iy = latBand, nx = 720, ny = 360;
    if (s.size() >= 6) {
        const int q = s[5] - '1';
        if (q < 0 || q > 3) return false;
        ix = ix * 2 + q % 2;
        // Quadrants 1 and 2 are the northern half, 3 and 4 the southern; odd numbers lie west.
        iy = iy * 2 + (q < 2 ? 1 : 0);
        nx *= 2;
        ny *= 2;
    }
    if (s.size() == 7) {
        const int k = s[6] - '1';
        if (k < 0 || k > 8) return false;
        ix = ix * 3 + k % 3;
        // Keys run as on a telephone, 1 to 3 in the north, so the row is flipped for iy.
        iy = iy * 3 + (2 - k / 3);
        nx *= 3;
        ny *= 3;
    }
    setCentre(pos, ix, nx, iy, ny);
    return true;
}

std::string encodeGars(double lon, double lat) {
    // A half-degree cell has 2 x 3 = 6 steps along each axis, so the index counts cells of 5
    // minutes and holds band, quadrant and key together.
    const std::int64_t ix = cellIndex(lon, -180.0, 360.0, 720 * 6), iy = cellIndex(lat, -90.0, 180.0, 360 * 6);
    const std::int64_t band = ix / 6 + 1, latBand = iy / 6;
    std::string s = std::to_string(band);
    s = std::string(3 - s.size(), '0') + s;
    s += kLettersNoIO[static_cast<std::size_t>(latBand / 24)];
    s += kLettersNoIO[static_cast<std::size_t>(latBand % 24)];
    // Within the six steps, / 3 gives the half and, below, % 3 the key's place in it. With
    // remainders of 4 on both axes the quadrant is 2 and the key 5.
    const int qx = static_cast<int>((ix % 6) / 3), qy = static_cast<int>((iy % 6) / 3);
    s += static_cast<char>('1' + (1 - qy) * 2 + qx);
    const int kx = static_cast<int>(ix % 3), ky = static_cast<int>(iy % 3);
    s += static_cast<char>('1' + (2 - ky) * 3 + kx);
    return s;
}

// ---- Grid references of the British and Irish grids ----------------------------------------

int osFigures(int system) { return system == kTextOs6 ? 3 : system == kTextOs8 ? 4 : 5; }

// The figures after the letters: even in count, each half a number of the square's metres.
bool readFigures(std::string_view digits, int wantedPerAxis, TextPosition& pos, double squareEastM,
                 double squareNorthM) {
    if (digits.size() % 2 != 0 || digits.size() > 10) return false;
    const int k = static_cast<int>(digits.size() / 2);
    // A wantedPerAxis of 0 accepts any precision from the bare 100 km square to 1 m; the British
    // systems demand exactly their own number of figures.
    if (wantedPerAxis > 0 && k != wantedPerAxis) return false;
    const std::int64_t e = digitsValue(digits.substr(0, static_cast<std::size_t>(k)));
    const std::int64_t n = digitsValue(digits.substr(static_cast<std::size_t>(k)));
    if (e < 0 || n < 0) return false;
    // Fewer figures mean a larger cell, and half of it is added to reach the centre. 123456 has
    // three figures per axis, cells of 100 m: 12350 m east and 45650 m north in the square.
    const double cellM = static_cast<double>(power10(5 - k));
    pos.x = squareEastM + static_cast<double>(e) * cellM + cellM / 2;
    pos.y = squareNorthM + static_cast<double>(n) * cellM + cellM / 2;
    return true;
}

std::string figures(double eastM, double northM, int perAxis) {
    std::string s;
    const std::int64_t cell = power10(5 - perAxis);
    for (double v : {eastM, northM}) {
        // Cuts off instead of rounding, so that the figures name the cell holding the point:
        // 12399.9 m in three figures is 123. The coordinates must not be negative, which the
        // callers check.
        const auto inSquare = static_cast<std::int64_t>(std::floor(v)) % 100000;
        std::string d = std::to_string(inSquare / cell);
        s += std::string(static_cast<std::size_t>(perAxis) - d.size(), '0') + d;
    }
    return s;
}

bool decodeBritish(int system, std::string_view text, TextPosition& pos) {
    const std::string s = cleaned(text, true);
    if (s.size() < 2) return false;
    const int l1 = indexIn(kLettersNoI, s[0]), l2 = indexIn(kLettersNoI, s[1]);
    if (l1 < 0 || l2 < 0) return false;
    // The first letter names a 500 km square counted from S, the false origin's square.
    const int e100 = (l1 % 5 - 2) * 5 + l2 % 5, n100 = (3 - l1 / 5) * 5 + (4 - l2 / 5);
    // The grid covers 700 km by 1300 km; letter pairs beyond it are refused. For TQ, T lies one
    // 500 km square east of S and Q is the south-western but one row, giving e100 = 5 and n100 =
    // 1.
    if (e100 < 0 || e100 > 6 || n100 < 0 || n100 > 12) return false;
    return readFigures(std::string_view(s).substr(2), osFigures(system), pos, e100 * k100kmM, n100 * k100kmM);
}

bool encodeBritish(int system, double e, double n, std::string& text) {
    // Written as a negated test so that NaN is refused too, before the casts below.
    if (!(e >= 0 && e < 700000.0 && n >= 0 && n < 1300000.0)) return false;
    const int e100 = static_cast<int>(e / k100kmM), n100 = static_cast<int>(n / k100kmM);
    // Reverses decodeBritish: 530000 east, 180000 north gives e100 = 5 and n100 = 1, so l1 = 18
    // (T) and l2 = 15 (Q), and with three figures TQ300800.
    const int l1 = (3 - n100 / 5) * 5 + (e100 / 5 + 2), l2 = (4 - n100 % 5) * 5 + e100 % 5;
    text = std::string{kLettersNoI[static_cast<std::size_t>(l1)], kLettersNoI[static_cast<std::size_t>(l2)]} +
           figures(e, n, osFigures(system));
    return true;
}

bool decodeIrish(std::string_view text, TextPosition& pos) {
    const std::string s = cleaned(text, true);
    if (s.empty()) return false;
    const int l = indexIn(kLettersNoI, s[0]);
    if (l < 0) return false;
    // One letter names a square of a single 5 x 5 block whose origin is the south-western square
    // V, so no shift is needed. O is 13: column 3 and row 2, or 300 km east and 200 km north.
    return readFigures(std::string_view(s).substr(1), 0, pos, (l % 5) * k100kmM, (4 - l / 5) * k100kmM);
}

bool encodeIrish(double e, double n, std::string& text) {
    if (!(e >= 0 && e < 500000.0 && n >= 0 && n < 500000.0)) return false;
    const int l = (4 - static_cast<int>(n / k100kmM)) * 5 + static_cast<int>(e / k100kmM);
    text = kLettersNoI[static_cast<std::size_t>(l)] + figures(e, n, 5);
    return true;
}

// ---- MGRS on UTM and UPS --------------------------------------------------------------------

int mgrsRowOffset(int zone, bool oldLettering) {
    // Letter position of the row at northing 0: A in odd and F in even zones, and ten letters
    // later, L and R, with the old lettering.
    const bool even = zone % 2 == 0;
    return oldLettering ? (even ? 15 : 10) : (even ? 5 : 0);
}

bool decodeMgrs(std::string_view text, bool oldLettering, TextPosition& pos) {
    const std::string s = cleaned(text, true);
    std::size_t p = 0;
    int zone = 0;
    while (p < s.size() && p < 2 && isDigit(s[p])) zone = zone * 10 + (s[p++] - '0');
    // Without leading digits the zone stays 0 and the text is read as a polar reference; a written
    // 0 or 00 is refused.
    if (p > 0 && (zone < 1 || zone > 60)) return false;
    if (s.size() < p + 3) return false;
    const char band = s[p], col = s[p + 1], row = s[p + 2];
    const std::string_view digits = std::string_view(s).substr(p + 3);
    // Filled apart from pos, which therefore stays as it was when a later test refuses the text.
    TextPosition r;
    if (p == 0) {
        const UpsArea* area = nullptr;
        for (const UpsArea& a : kUpsAreas)
            if (a.band == band) area = &a;
        if (!area) return false;
        const int ci = indexIn(area->columns, col), ri = indexIn(area->rows, row);
        if (ci < 0 || ri < 0) return false;
        if (!readFigures(digits, 0, r, area->firstEastingM + ci * k100kmM, area->firstNorthingM + ri * k100kmM))
            return false;
        r.zone = 0;
        r.south = band == 'A' || band == 'B';
        r.bandSouthDeg = r.south ? -90.0 : kUtmNorthLimitDeg;
        r.bandNorthDeg = r.south ? kUtmSouthLimitDeg : 90.0;
    } else {
        const int bi = indexIn(kMgrsBands, band);
        const int ci = indexIn(kMgrsColumns[static_cast<std::size_t>((zone - 1) % 3)], col);
        const int ri = indexIn(kMgrsRows, row);
        if (bi < 0 || ci < 0 || ri < 0) return false;
        // Adding 20 before the second % keeps the result from being negative. For 32UPU, U is 18
        // less the offset 5, so row 13, or 1300 km; the loop below adds 2000 km twice to reach
        // 5300 km, as band U begins at 48 degrees.
        const int rowIndex = ((ri - mgrsRowOffset(zone, oldLettering)) % 20 + 20) % 20;
        if (!readFigures(digits, 0, r, (ci + 1) * k100kmM, rowIndex * k100kmM)) return false;
        r.zone = zone;
        // The first ten bands, C to M, lie south of the equator.
        r.south = bi < 10;
        r.bandSouthDeg = kUtmSouthLimitDeg + 8.0 * bi;
        // The last band, X, is 12 degrees high, from 72 to 84.
        r.bandNorthDeg = bi == 19 ? kUtmNorthLimitDeg : r.bandSouthDeg + 8.0;
        // The row letters repeat every 2000 km: the band's southern edge (its northing on the
        // central meridian, less a margin for squares that cross the band's edge) picks the cycle.
        const double lowestM = kUtmScale * kMeanMeridianRadiusM * r.bandSouthDeg * std::numbers::pi / 180.0 +
                               (r.south ? kUtmFalseNorthingSouthM : 0.0) - k100kmM;
        while (r.y < lowestM) r.y += 2000000.0;
        // In a southern band a row letter that does not belong there can be carried past the
        // equator by the loop.
        if (r.y > kUtmFalseNorthingSouthM) return false;
    }
    // A square crossing the band's edge may put a coarse cell's centre beyond it.
    const double cellM = static_cast<double>(power10(5 - static_cast<int>(digits.size() / 2)));
    // The cell size turned into degrees at about 111 km each, plus a little for rounding: about
    // 0.9 degrees for a bare 100 km square.
    r.toleranceDeg = cellM / 111000.0 + 1e-6;
    pos = r;
    return true;
}

bool encodeMgrs(const TextPosition& pos, double latDeg, bool oldLettering, std::string& text) {
    const double e = pos.x, n = pos.y;
    if (!std::isfinite(e) || !std::isfinite(n) || e < 0 || n < 0) return false;
    const auto e100 = static_cast<int>(e / k100kmM), n100 = static_cast<int>(n / k100kmM);
    std::string head;
    if (pos.zone == 0) {
        // The pole lies at 2000 km easting and divides each polar region into a western and an
        // eastern area.
        const char band = pos.south ? (e < 2000000.0 ? 'A' : 'B') : (e < 2000000.0 ? 'Y' : 'Z');
        const UpsArea* area = nullptr;
        for (const UpsArea& a : kUpsAreas)
            if (a.band == band) area = &a;
        const int ci = e100 - static_cast<int>(area->firstEastingM / k100kmM);
        const int ri = n100 - static_cast<int>(area->firstNorthingM / k100kmM);
        // Tests the upper ends as well, since the letter strings differ in length: Z has 7
        // columns, Y has 12.
        if (ci < 0 || ri < 0 || ci >= static_cast<int>(area->columns.size()) ||
            ri >= static_cast<int>(area->rows.size()))
            return false;
        head = {band, area->columns[static_cast<std::size_t>(ci)], area->rows[static_cast<std::size_t>(ri)]};
    } else {
        // Column letters exist only for eastings from 100 km to below 900 km.
        if (pos.zone < 1 || pos.zone > 60 || e100 < 1 || e100 > 8 || n >= kUtmFalseNorthingSouthM) return false;
        if (!(latDeg >= kUtmSouthLimitDeg && latDeg < kUtmNorthLimitDeg)) return false;
        // Band X takes in 80 to 84 degrees too, where the division would give 20.
        const int bi = std::min(19, static_cast<int>((latDeg - kUtmSouthLimitDeg) / 8.0));
        // Reverses the row step of decodeMgrs: northing 5334 km in zone 32 gives (53 + 5) % 20 =
        // 18, the letter U. The lost multiples of 2000 km are recovered from the band letter.
        const int ri = (n100 + mgrsRowOffset(pos.zone, oldLettering)) % 20;
        head = std::string(pos.zone < 10 ? "0" : "") + std::to_string(pos.zone);
        head += kMgrsBands[static_cast<std::size_t>(bi)];
        head += kMgrsColumns[static_cast<std::size_t>((pos.zone - 1) % 3)][static_cast<std::size_t>(e100 - 1)];
        head += kMgrsRows[static_cast<std::size_t>(ri)];
    }
    text = head + figures(e, n, 5);
    return true;
}

}  // namespace

// encodeText chooses its branch by this answer, so a new system needs a case here as well as in
// both switches below; without one it counts as None and is refused.
TextCarrier textCarrier(int system) {
    switch (system) {
        case kTextMgrs:
            return TextCarrier::Mgrs;
        case kTextOs6:
        case kTextOs8:
        case kTextOs10:
            return TextCarrier::BritishGrid;
        case kTextIrish:
            return TextCarrier::IrishGrid;
        case kTextGeoref:
        case kTextGars:
        case kTextGeohash:
        case kTextOpenLocation:
        case kTextMaidenhead:
        case kTextGeohash36:
        case kTextNac:
        case kTextTk25WithBlank:
        case kTextTk25:
        case kTextGeoHex:
        case kTextH3:
            return TextCarrier::Geographic;
        default:
            return TextCarrier::None;
    }
}

int mgrsZone(double lonDeg, double latDeg) {
    // Zone 0 stands for the polar areas, as in decodeMgrs and encodeMgrs; a NaN latitude also ends
    // here.
    if (!(latDeg >= kUtmSouthLimitDeg && latDeg < kUtmNorthLimitDeg)) return 0;
    const double lon = normalLongitude(lonDeg);
    // 11.5 degrees east gives floor(191.5 / 6) + 1 = 32. The clamp catches a longitude just below
    // 180 whose sum rounds up to 360.
    int zone = std::clamp(static_cast<int>(std::floor((lon + 180.0) / 6.0)) + 1, 1, 60);
    // Off south-western Norway zone 32 is widened westwards to 3 degrees at the cost of zone 31.
    if (latDeg >= 56.0 && latDeg < 64.0 && lon >= 3.0 && lon < 12.0) zone = 32;
    // Around Svalbard zones 32, 34 and 36 are left out and their neighbours widened, with borders
    // at 9, 21 and 33 degrees.
    if (latDeg >= 72.0 && lon >= 0.0 && lon < 42.0) zone = lon < 9.0 ? 31 : lon < 21.0 ? 33 : lon < 33.0 ? 35 : 37;
    return zone;
}

bool mgrsOldLettering(double aM) {
    // Clarke 1866, Clarke 1880 (two definitions), Bessel 1841 and Bessel Namibia.
    for (double a : {6378206.4, 6378249.145, 6378249.2, 6377397.155, 6377483.865})
        if (std::fabs(aM - a) < 0.01) return true;
    return false;
}

// MGRS replaces the whole of pos on success; the other systems set x and y alone and leave zone,
// band limits and tolerance as the caller had them.
bool decodeText(int system, std::string_view text, bool oldLettering, TextPosition& pos) {
    if (text.empty() || text.size() > kMaxTextChars) return false;
    switch (system) {
        case kTextMgrs:
            return decodeMgrs(text, oldLettering, pos);
        case kTextOs6:
        case kTextOs8:
        case kTextOs10:
            return decodeBritish(system, text, pos);
        case kTextIrish:
            return decodeIrish(text, pos);
        case kTextGeoref:
            return decodeGeoref(text, pos);
        case kTextGars:
            return decodeGars(text, pos);
        case kTextGeohash:
            return decodeGeohash(text, pos);
        case kTextOpenLocation:
            return decodeOpenLocation(text, pos);
        case kTextMaidenhead:
            return decodeMaidenhead(text, pos);
        case kTextGeohash36:
            return decodeGeohash36(text, pos);
        case kTextNac:
            return decodeNac(text, pos.x, pos.y);
        case kTextTk25WithBlank:
        case kTextTk25:
            return decodeTk25(text, pos.x, pos.y);
        case kTextGeoHex:
            return decodeGeoHex(text, pos.x, pos.y);
        case kTextH3:
            return decodeH3(text, pos.x, pos.y);
        default:
            return false;
    }
}

// latDeg matters to MGRS alone, which takes its band letter from it; the geographic systems read
// their latitude from pos.y.
bool encodeText(int system, const TextPosition& pos, double latDeg, bool oldLettering, std::string& text) {
    switch (textCarrier(system)) {
        case TextCarrier::Mgrs:
            return encodeMgrs(pos, latDeg, oldLettering, text);
        case TextCarrier::BritishGrid:
            return encodeBritish(system, pos.x, pos.y, text);
        case TextCarrier::IrishGrid:
            return encodeIrish(pos.x, pos.y, text);
        case TextCarrier::Geographic:
            break;
        case TextCarrier::None:
            return false;
    }
    if (!geographicOk(pos) || !std::isfinite(pos.x)) return false;
    // A longitude of 180 becomes -180 here, so the point falls into the first column of cells.
    const double lon = normalLongitude(pos.x), lat = pos.y;
    switch (system) {
        case kTextGeoref:
            text = encodeGeoref(lon, lat);
            return true;
        case kTextGars:
            text = encodeGars(lon, lat);
            return true;
        case kTextGeohash:
            text = encodeGeohash(lon, lat);
            return true;
        case kTextOpenLocation:
            text = encodeOpenLocation(lon, lat);
            return true;
        case kTextMaidenhead:
            text = encodeMaidenhead(lon, lat);
            return true;
        case kTextGeohash36:
            text = encodeGeohash36(lon, lat);
            return true;
        case kTextNac:
            return encodeNac(lon, lat, kNacWriteChars, text);
        case kTextTk25WithBlank:
            return encodeTk25(lon, lat, true, text);
        case kTextTk25:
            return encodeTk25(lon, lat, false, text);
        case kTextGeoHex:
            return encodeGeoHex(lon, lat, kGeoHexWriteLevel, text);
        case kTextH3:
            return encodeH3(lon, lat, kH3WriteResolution, text);
        default:
            return false;
    }
}

}  // namespace zelkor
