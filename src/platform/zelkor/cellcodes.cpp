#include "platform/zelkor/cellcodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zelkor {

std::int64_t cellIndex(double v, double min, double span, std::int64_t n) {
    double i = std::floor((v - min) / span * static_cast<double>(n));
    if (i < 0) return 0;
    if (i >= static_cast<double>(n)) return n - 1;
    return static_cast<std::int64_t>(i);
}

double cellCentre(std::int64_t i, std::int64_t n, double min, double span) {
    return min + (static_cast<double>(i) + 0.5) * span / static_cast<double>(n);
}

namespace {

char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

std::int64_t powerOf(std::int64_t base, int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= base;
    return p;
}

// ---- TK25 --------------------------------------------------------------------------------

constexpr double kTk25NorthMin = 55 * 60 + 54;
constexpr double kTk25WestMin = 5 * 60 + 50;
constexpr double kTk25RowMin = 6;
constexpr double kTk25ColumnMin = 10;
constexpr int kTk25MaxNumber = 99;  // rows and columns have two digits, 01..99
constexpr std::size_t kTk25MaxSubDigits = 3;

// Quadrant letters by north/south (first index) and west/east (second index).
constexpr std::array<std::array<std::string_view, 2>, 2> kTk25Quadrants = {{{"NW", "NO"}, {"SW", "SO"}}};

bool readTk25Quadrant(std::string_view q, int& south, int& east) {
    if (q.size() != 2) return false;
    const char ns = upperCase(q[0]), ew = upperCase(q[1]);
    if (ns != 'N' && ns != 'S') return false;
    if (ew != 'W' && ew != 'O' && ew != 'E') return false;
    south = ns == 'S' ? 1 : 0;
    east = ew == 'W' ? 0 : 1;
    return true;
}

// ---- Natural Area Code -------------------------------------------------------------------

constexpr std::string_view kNacAlphabet = "0123456789BCDFGHJKLMNPQRSTVWXZ";
constexpr std::int64_t kNacBase = 30;

// Cell index of one part, or -1 for a letter outside the alphabet.
std::int64_t nacPartValue(std::string_view part) {
    std::int64_t v = 0;
    for (char c : part) {
        const std::size_t d = kNacAlphabet.find(upperCase(c));
        if (d == std::string_view::npos) return -1;
        v = v * kNacBase + static_cast<std::int64_t>(d);
    }
    return v;
}

std::string nacPart(std::int64_t index, int chars) {
    std::string s(static_cast<std::size_t>(chars), '0');
    for (int k = chars; k-- > 0;) {
        s[static_cast<std::size_t>(k)] = kNacAlphabet[static_cast<std::size_t>(index % kNacBase)];
        index /= kNacBase;
    }
    return s;
}

// ---- GeoHex ------------------------------------------------------------------------------
// Hexagons of the GeoHex plane: Web Mercator metres of a sphere whose half equator is kGeoHexBaseM,
// read on two axes 60 degrees apart. A cell is (hx, hy) on those axes, one base-9 digit per level
// (its base-3 digits on both axes, -1..1); the first three digits are written as two letters.

constexpr std::string_view kGeoHexKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr double kGeoHexBaseM = 20037508.34;
const double kGeoHexK = std::tan(std::numbers::pi / 6.0);

double geoHexSize(int level) { return kGeoHexBaseM / std::pow(3.0, level + 3); }

// Cells beyond the date line's edge of the hexagon world are folded onto their partner on the
// other side, so every point and every code of the edge names one cell.
void geoHexFold(std::int64_t& x, std::int64_t& y, int level) {
    const std::int64_t maxSteps = powerOf(3, level + 2);
    const std::int64_t steps = x > y ? x - y : y - x;
    if (steps == maxSteps && x > y) {
        std::swap(x, y);
    } else if (steps > maxSteps) {
        const std::int64_t dif = steps - maxSteps;
        const std::int64_t difX = dif / 2, difY = dif - difX;
        if (x > y) {
            const std::int64_t edgeX = x - difX, edgeY = y + difY;
            x = edgeY + difX;
            y = edgeX - difY;
        } else {
            const std::int64_t edgeX = x + difX, edgeY = y - difY;
            x = edgeY - difX;
            y = edgeX + difY;
        }
    }
}

// Centre of cell (hx, hy) in degrees.
void geoHexCentre(std::int64_t hx, std::int64_t hy, int level, double& lonDeg, double& latDeg) {
    const double unitX = 6.0 * geoHexSize(level), unitY = unitX * kGeoHexK;
    const double yM = (kGeoHexK * static_cast<double>(hx) * unitX + static_cast<double>(hy) * unitY) / 2.0;
    const double xM = (yM - static_cast<double>(hy) * unitY) / kGeoHexK;
    lonDeg = xM / kGeoHexBaseM * 180.0;
    const double latMerc = yM / kGeoHexBaseM * 180.0;
    latDeg = 180.0 / std::numbers::pi *
             (2.0 * std::atan(std::exp(latMerc * std::numbers::pi / 180.0)) - std::numbers::pi / 2.0);
}

}  // namespace

// ---- TK25 --------------------------------------------------------------------------------

bool decodeTk25(std::string_view text, double& lonDeg, double& latDeg) {
    if (text.size() < 4) return false;
    for (std::size_t k = 0; k < 4; ++k)
        if (!isDigitChar(text[k])) return false;
    const int row = (text[0] - '0') * 10 + (text[1] - '0');
    const int column = (text[2] - '0') * 10 + (text[3] - '0');
    if (row < 1 || column < 1) return false;
    std::string_view rest = text.substr(4);
    if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const double northMin = kTk25NorthMin - (row - 1) * kTk25RowMin;
    const double westMin = kTk25WestMin + (column - 1) * kTk25ColumnMin;
    if (rest.empty()) {
        if (text.size() != 4) return false;  // a blank with no quadrant after it
        latDeg = (northMin - kTk25RowMin / 2) / 60.0;
        lonDeg = (westMin + kTk25ColumnMin / 2) / 60.0;
        return true;
    }
    int south = 0, east = 0;
    if (!readTk25Quadrant(rest.substr(0, 2), south, east)) return false;
    rest.remove_prefix(2);
    if (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
        if (rest.empty()) return false;
    }
    if (rest.size() > kTk25MaxSubDigits) return false;
    // Each further digit 1..4 (NW, NO, SW, SO) halves the cell again both ways.
    double rowMin = kTk25RowMin / 2, columnMin = kTk25ColumnMin / 2;
    double cellNorthMin = northMin - south * rowMin, cellWestMin = westMin + east * columnMin;
    for (char c : rest) {
        if (c < '1' || c > '4') return false;
        rowMin /= 2;
        columnMin /= 2;
        cellNorthMin -= ((c - '1') / 2) * rowMin;
        cellWestMin += ((c - '1') % 2) * columnMin;
    }
    latDeg = (cellNorthMin - rowMin / 2) / 60.0;
    lonDeg = (cellWestMin + columnMin / 2) / 60.0;
    return true;
}

bool encodeTk25(double lonDeg, double latDeg, bool withBlank, std::string& text) {
    // Half rows and half columns from the grid's north-west corner, counted in minutes so that a
    // point on a border of whole degrees and minutes falls exactly on it (and into the sheet south
    // or east of it).
    const double halfRows = std::floor((kTk25NorthMin - latDeg * 60.0) / (kTk25RowMin / 2));
    const double halfColumns = std::floor((lonDeg * 60.0 - kTk25WestMin) / (kTk25ColumnMin / 2));
    if (!(halfRows >= 0 && halfRows < 2 * kTk25MaxNumber && halfColumns >= 0 && halfColumns < 2 * kTk25MaxNumber))
        return false;
    const int hr = static_cast<int>(halfRows), hc = static_cast<int>(halfColumns);
    const int row = hr / 2 + 1, column = hc / 2 + 1;
    text.clear();
    for (int v : {row / 10, row % 10, column / 10, column % 10}) text += static_cast<char>('0' + v);
    if (withBlank) text += ' ';
    text += kTk25Quadrants[static_cast<std::size_t>(hr % 2)][static_cast<std::size_t>(hc % 2)];
    return true;
}

// ---- Natural Area Code -------------------------------------------------------------------

bool decodeNac(std::string_view text, double& lonDeg, double& latDeg) {
    std::string_view lonPart, latPart;
    const std::size_t blank = text.find(' ');
    if (blank != std::string_view::npos) {
        lonPart = text.substr(0, blank);
        latPart = text.substr(blank + 1);
        if (lonPart.size() != latPart.size()) return false;
    } else {
        if (text.size() % 2 != 0) return false;
        lonPart = text.substr(0, text.size() / 2);
        latPart = text.substr(text.size() / 2);
    }
    const int chars = static_cast<int>(lonPart.size());
    if (chars < 1 || chars > kNacMaxChars) return false;
    const std::int64_t ix = nacPartValue(lonPart), iy = nacPartValue(latPart);
    if (ix < 0 || iy < 0) return false;
    const std::int64_t n = powerOf(kNacBase, chars);
    lonDeg = cellCentre(ix, n, -180.0, 360.0);
    latDeg = cellCentre(iy, n, -90.0, 180.0);
    return true;
}

bool encodeNac(double lonDeg, double latDeg, int charsPerPart, std::string& text) {
    if (charsPerPart < 1 || charsPerPart > kNacMaxChars) return false;
    if (!(latDeg >= -90.0 && latDeg <= 90.0 && lonDeg >= -180.0 && lonDeg <= 180.0)) return false;
    const std::int64_t n = powerOf(kNacBase, charsPerPart);
    text = nacPart(cellIndex(lonDeg, -180.0, 360.0, n), charsPerPart) +
           nacPart(cellIndex(latDeg, -90.0, 180.0, n), charsPerPart);
    return true;
}

// ---- GeoHex ------------------------------------------------------------------------------

bool decodeGeoHex(std::string_view text, double& lonDeg, double& latDeg) {
    if (text.size() < 2 || text.size() > static_cast<std::size_t>(kGeoHexMaxLevel) + 2) return false;
    const int level = static_cast<int>(text.size()) - 2;
    const std::size_t a = kGeoHexKey.find(text[0]), b = kGeoHexKey.find(text[1]);
    if (a == std::string_view::npos || b == std::string_view::npos) return false;
    const std::size_t head = a * 30 + b;
    if (head > 888) return false;  // three base-9 digits read as a decimal number
    std::string digits = std::to_string(head);
    digits.append(text.substr(2));
    for (std::size_t k = 2; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '8') return false;
    // The letters of the first cells east of the date line stand for the ones of their partners
    // west of it (3xx for 1xx and 7xx for 5xx), as the code's own encoder writes them.
    auto notEdge = [](char c) { return c != '1' && c != '2' && c != '5'; };
    if ((digits[0] == '1' || digits[0] == '5') && digits.size() >= 3 && notEdge(digits[1]) && notEdge(digits[2]))
        digits[0] = digits[0] == '5' ? '7' : '3';
    const std::size_t width = static_cast<std::size_t>(level) + 3;
    if (digits.size() > width) return false;
    digits.insert(0, width - digits.size(), '0');
    std::int64_t hx = 0, hy = 0;
    for (char c : digits) {
        const int d = c - '0';
        hx = hx * 3 + (d / 3 - 1);
        hy = hy * 3 + (d % 3 - 1);
    }
    geoHexFold(hx, hy, level);
    double lon = 0, lat = 0;
    geoHexCentre(hx, hy, level, lon, lat);
    // Letters that name a cell beyond the date line name none.
    if (std::fabs(lon) > 180.0 + 1e-9) return false;
    lonDeg = std::clamp(lon, -180.0, 180.0);
    latDeg = lat;
    return true;
}

bool encodeGeoHex(double lonDeg, double latDeg, int level, std::string& text) {
    if (level < 0 || level > kGeoHexMaxLevel) return false;
    if (!(latDeg > -90.0 && latDeg < 90.0 && lonDeg >= -180.0 && lonDeg <= 180.0)) return false;
    const double unitX = 6.0 * geoHexSize(level), unitY = unitX * kGeoHexK;
    const double xM = lonDeg * kGeoHexBaseM / 180.0;
    const double yM =
        std::log(std::tan((90.0 + latDeg) * std::numbers::pi / 360.0)) * (kGeoHexBaseM / std::numbers::pi);
    const double posX = (xM + yM / kGeoHexK) / unitX, posY = (yM - kGeoHexK * xM) / unitY;
    if (!std::isfinite(posX) || !std::isfinite(posY)) return false;
    // The nearest lattice point, then the corners of the rhombus whose hexagon holds the point.
    const double fx = std::floor(posX), fy = std::floor(posY);
    const double qx = posX - fx, qy = posY - fy;
    double hxD = std::round(posX), hyD = std::round(posY);
    if (qy > -qx + 1) {
        if (qy < 2 * qx && qy > 0.5 * qx) hxD = fx + 1, hyD = fy + 1;
    } else if (qy < -qx + 1) {
        if (qy > 2 * qx - 1 && qy < 0.5 * qx + 0.5) hxD = fx, hyD = fy;
    }
    auto hx = static_cast<std::int64_t>(hxD), hy = static_cast<std::int64_t>(hyD);
    geoHexFold(hx, hy, level);
    double centreLon = 0, centreLat = 0;
    geoHexCentre(hx, hy, level, centreLon, centreLat);
    if (std::llabs(hx - hy) == powerOf(3, level + 2) && hx > hy) {
        std::swap(hx, hy);
        centreLon = -180.0;
    }
    const int count = level + 3;
    std::array<int, kGeoHexMaxLevel + 3> dx{}, dy{};
    std::int64_t modX = hx, modY = hy;
    auto digit = [](std::int64_t& mod, std::int64_t p) {
        const std::int64_t half = (p + 1) / 2;
        if (mod >= half) return mod -= p, 2;
        if (mod <= -half) return mod += p, 0;
        return 1;
    };
    for (int i = 0; i < count; ++i) {
        const std::int64_t p = powerOf(3, level + 2 - i);
        dx[i] = digit(modX, p);
        dy[i] = digit(modY, p);
        // East of the date line the first cells take their partners' letters.
        if (i == 2 && (centreLon == -180.0 || centreLon >= 0.0) && dx[1] == dy[1] && dx[2] == dy[2]) {
            if (dx[0] == 2 && dy[0] == 1)
                dx[0] = 1, dy[0] = 2;
            else if (dx[0] == 1 && dy[0] == 0)
                dx[0] = 0, dy[0] = 1;
        }
    }
    // The first three base-9 digits are read as a decimal number for the two letters.
    const int head = (dx[0] * 3 + dy[0]) * 100 + (dx[1] * 3 + dy[1]) * 10 + (dx[2] * 3 + dy[2]);
    text.clear();
    text += kGeoHexKey[static_cast<std::size_t>(head / 30)];
    text += kGeoHexKey[static_cast<std::size_t>(head % 30)];
    for (int i = 3; i < count; ++i) text += static_cast<char>('0' + dx[i] * 3 + dy[i]);
    return true;
}

}  // namespace zelkor
