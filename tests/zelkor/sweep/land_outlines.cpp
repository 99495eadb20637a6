#include "land_outlines.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace vdm::test {

namespace {

constexpr std::size_t kBands = 1024;
// A longitude of this raw value ends a ring; the latitude beside it carries nothing.
constexpr unsigned short kRingEnd = 65535;
constexpr int kGridSteps[] = {8, 16, 32, 64, 128, 256};
constexpr int kCells = 8;
constexpr std::size_t kRunLength = 256;
// Directions in which landExtremes takes the land point reaching farthest.
constexpr int kExtremeDirections = 32;

// "Quebec (Québec)" → "Quebec": the English name before a local one in brackets.
std::string englishName(std::string name) {
    if (const auto bracket = name.find(" ("); bracket != std::string::npos) name.erase(bracket);
    return name;
}

// One coordinate of a ring as the file stores it: 0 to 65534 over the attributes' min and scale.
bool readCoordinate(int file, const std::string& name, std::vector<unsigned short>& raw, double& min, double& scale) {
    int var = 0;
    if (nc_inq_varid(file, name.c_str(), &var) != NC_NOERR) return false;
    int dim = 0;
    std::size_t length = 0;
    if (nc_inq_vardimid(file, var, &dim) != NC_NOERR || nc_inq_dimlen(file, dim, &length) != NC_NOERR) return false;
    if (nc_get_att_double(file, var, "min", &min) != NC_NOERR ||
        nc_get_att_double(file, var, "scale", &scale) != NC_NOERR || scale <= 0)
        return false;
    raw.resize(length);
    return length == 0 || nc_get_var_ushort(file, var, raw.data()) == NC_NOERR;
}

}  // namespace

LandOutline::LandOutline(std::vector<std::vector<LonLat>> rings) : rings_(std::move(rings)) {
    bool first = true;
    for (const auto& ring : rings_) {
        for (const LonLat& p : ring) {
            if (first) {
                west_ = east_ = p.lon;
                south_ = north_ = p.lat;
                first = false;
            }
            west_ = std::min(west_, p.lon);
            east_ = std::max(east_, p.lon);
            south_ = std::min(south_, p.lat);
            north_ = std::max(north_, p.lat);
        }
    }
    // A country's outline holds up to millions of vertices: each list is given its room before it
    // is filled, so that none is copied as it grows (the sanitizers' allocator makes that dear).
    std::size_t runCount = 0;
    for (const auto& ring : rings_) runCount += ring.size() > 1 ? (ring.size() - 2) / kRunLength + 1 : 0;
    runs_.reserve(runCount);
    for (std::size_t r = 0; r < rings_.size(); ++r) {
        const auto& ring = rings_[r];
        for (std::size_t from = 0; from + 1 < ring.size(); from += kRunLength) {
            Run run{r,
                    from,
                    std::min(from + kRunLength, ring.size() - 1),
                    ring[from].lon,
                    ring[from].lat,
                    ring[from].lon,
                    ring[from].lat};
            for (std::size_t i = from; i <= run.to; ++i) {
                run.west = std::min(run.west, ring[i].lon);
                run.east = std::max(run.east, ring[i].lon);
                run.south = std::min(run.south, ring[i].lat);
                run.north = std::max(run.north, ring[i].lat);
            }
            runs_.push_back(run);
        }
    }
    bands_.resize(kBands);
    // Each edge in the bands it crosses; counted first, then filled.
    const auto eachEdge = [this](const auto& put) {
        for (const auto& ring : rings_) {
            for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
                const LonLat a = ring[i], b = ring[i + 1];
                if (a.lat == b.lat) continue;  // never crossed by a line of constant latitude
                const std::size_t from = bandOf(std::min(a.lat, b.lat)), to = bandOf(std::max(a.lat, b.lat));
                for (std::size_t band = from; band <= to; ++band) put(band, a, b);
            }
        }
    };
    std::vector<std::size_t> edgesInBand(kBands, 0);
    eachEdge([&](std::size_t band, const LonLat&, const LonLat&) { ++edgesInBand[band]; });
    for (std::size_t band = 0; band < kBands; ++band) bands_[band].reserve(edgesInBand[band]);
    eachEdge([&](std::size_t band, const LonLat& a, const LonLat& b) { bands_[band].push_back({a, b}); });
}

std::size_t LandOutline::bandOf(double lat) const {
    if (north_ <= south_) return 0;
    const double at = (lat - south_) / (north_ - south_) * static_cast<double>(kBands);
    return static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(kBands - 1)));
}

bool LandOutline::ownTurn(double& lon) const {
    while (lon < west_) lon += 360;
    while (lon >= west_ + 360) lon -= 360;
    return lon <= east_;
}

bool LandOutline::contains(double lon, double lat) const {
    if (lat < south_ || lat > north_ || rings_.empty() || !ownTurn(lon)) return false;
    bool inside = false;
    for (const Edge& e : bands_[bandOf(lat)]) {
        if ((e.a.lat > lat) == (e.b.lat > lat)) continue;
        if (lon < crossing(e, lat)) inside = !inside;
    }
    return inside;
}

std::vector<char> LandOutline::containsAlong(double lat, const std::vector<double>& lons) const {
    std::vector<char> inside(lons.size(), 0);
    if (lat < south_ || lat > north_ || rings_.empty()) return inside;
    // The parallel's crossings in order: a point lies inside where an odd number of them lie east of
    // it, the count contains() keeps edge by edge.
    std::vector<double> crossings;
    for (const Edge& e : bands_[bandOf(lat)])
        if ((e.a.lat > lat) != (e.b.lat > lat)) crossings.push_back(crossing(e, lat));
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i < lons.size(); ++i) {
        double lon = lons[i];
        if (!ownTurn(lon)) continue;
        const auto east = crossings.end() - std::upper_bound(crossings.begin(), crossings.end(), lon);
        inside[i] = east % 2 == 1;
    }
    return inside;
}

std::vector<LonLat> landPoints(const LandOutline& outline, const AreaBox& area, std::size_t maxPoints) {
    std::vector<LonLat> found;
    const double south = std::max(area.south, outline.south()), north = std::min(area.north, outline.north());
    if (north < south || maxPoints == 0) return found;
    // The area's longitudes as one run, met with the outline's in whichever turn of 360 degrees they
    // overlap (a run may meet it twice, e.g. Russia's east beyond 180 and its west).
    const double areaWest = area.west, areaEast = area.east < area.west ? area.east + 360 : area.east;
    std::vector<std::pair<double, double>> spans;
    for (const double turn : {-360.0, 0.0, 360.0}) {
        const double west = std::max(areaWest + turn, outline.west());
        const double east = std::min(areaEast + turn, outline.east());
        if (west <= east) spans.emplace_back(west, east);
    }
    if (spans.empty()) return found;
    const auto wrap = [](double lon) {
        while (lon >= 180) lon -= 360;
        while (lon < -180) lon += 360;
        return lon;
    };
    for (const int steps : kGridSteps) {
        found.clear();
        for (const auto& [west, east] : spans) {
            // The grid tested a row (latitude) at a time, its points taken column by column.
            std::vector<double> lons(static_cast<std::size_t>(steps));
            for (int i = 0; i < steps; ++i)
                lons[static_cast<std::size_t>(i)] = west + (i + 0.5) * (east - west) / steps;
            std::vector<double> lats(static_cast<std::size_t>(steps));
            std::vector<std::vector<char>> rows;
            for (int j = 0; j < steps; ++j) {
                lats[static_cast<std::size_t>(j)] = south + (j + 0.5) * (north - south) / steps;
                rows.push_back(outline.containsAlong(lats[static_cast<std::size_t>(j)], lons));
            }
            for (std::size_t i = 0; i < lons.size(); ++i)
                for (std::size_t j = 0; j < lats.size(); ++j)
                    if (rows[j][i]) found.push_back({wrap(lons[i]), lats[j]});
        }
        if (found.size() >= maxPoints) break;
    }
    // Candidates by cell of a coarse partition of the common part, taken in turns from every cell so
    // that the points spread over it: the grid's, then one coast point of every ring (island) in the
    // area (its first vertex), which reaches islands between the grid's points.
    const double spanWest = spans.front().first, spanEast = spans.back().second;
    const auto cellOf = [&](double lon, double lat) {
        while (lon < spanWest) lon += 360;
        const auto at = [](double v, double from, double to) {
            return to <= from ? 0 : std::clamp(static_cast<int>((v - from) / (to - from) * kCells), 0, kCells - 1);
        };
        return at(lon, spanWest, spanEast) * kCells + at(lat, south, north);
    };
    std::vector<std::vector<LonLat>> cells(kCells * kCells);
    for (const LonLat& p : found) cells[static_cast<std::size_t>(cellOf(p.lon, p.lat))].push_back(p);
    for (const auto& ring : outline.rings()) {
        const LonLat p = ring.front();
        if (p.lat < south || p.lat > north) continue;
        const bool in = std::any_of(spans.begin(), spans.end(),
                                    [&](const auto& s) { return p.lon >= s.first && p.lon <= s.second; });
        if (in) cells[static_cast<std::size_t>(cellOf(p.lon, p.lat))].push_back({wrap(p.lon), p.lat});
    }
    std::vector<LonLat> spread;
    for (std::size_t turn = 0; spread.size() < maxPoints; ++turn) {
        bool any = false;
        for (const auto& cell : cells) {
            if (turn >= cell.size() || spread.size() >= maxPoints) continue;
            // Within a cell, the points in turn from its own spread, not its first rows.
            spread.push_back(cell[(turn * 7919) % cell.size()]);
            any = true;
        }
        if (!any) break;
    }
    return spread;
}

std::vector<LonLat> landExtremes(const LandOutline& outline, const AreaBox& area) {
    // Found once per box and kept with the outline. (The sweep asks from one thread.)
    const auto key = std::make_tuple(area.west, area.south, area.east, area.north);
    if (const auto it = outline.extremes_.find(key); it != outline.extremes_.end()) return it->second;
    std::vector<LonLat>& out = outline.extremes_[key];
    // About 0.1 m inside the box: on its very side an operation whose area ends there may not apply.
    constexpr double kInside = 1e-6;
    const double south = std::max(area.south, outline.south()) + kInside;
    const double north = std::min(area.north, outline.north()) - kInside;
    if (north < south) return out;
    const auto wrap = [](double lon) {
        while (lon >= 180) lon -= 360;
        while (lon < -180) lon += 360;
        return lon;
    };
    const double areaWest = area.west, areaEast = area.east < area.west ? area.east + 360 : area.east;
    for (const double turn : {-360.0, 0.0, 360.0}) {
        const double west = areaWest + turn + kInside, east = areaEast + turn - kInside;
        if (std::max(west, outline.west()) > std::min(east, outline.east())) continue;
        const double midLon = (west + east) / 2, midLat = (south + north) / 2;
        // Each direction's farthest candidate on the ground (longitudes shrunk towards the poles),
        // the first met among equals; kept as the candidates come, none of them stored.
        const double shrink = std::max(std::cos(midLat * M_PI / 180), 0.01);
        double dx[kExtremeDirections], dy[kExtremeDirections], reach[kExtremeDirections];
        LonLat best[kExtremeDirections];
        for (int k = 0; k < kExtremeDirections; ++k) {
            const double angle = 2 * M_PI * k / kExtremeDirections;
            dx[k] = std::cos(angle) * shrink;
            dy[k] = std::sin(angle);
        }
        bool any = false;
        const auto consider = [&](const LonLat& p) {
            for (int k = 0; k < kExtremeDirections; ++k) {
                const double r = dx[k] * p.lon + dy[k] * p.lat;
                if (!any || r > reach[k]) {
                    reach[k] = r;
                    best[k] = p;
                }
            }
            any = true;
        };
        const auto inBox = [&](double lon, double lat) {
            return lon >= west && lon <= east && lat >= south && lat <= north;
        };
        for (const LandOutline::Run& run : outline.runs()) {
            if (run.west > east || run.east < west || run.south > north || run.north < south) continue;
            const auto& ring = outline.rings()[run.ring];
            for (std::size_t i = run.from; i < run.to; ++i) {
                const LonLat a = ring[i], b = ring[i + 1];
                if (inBox(a.lon, a.lat)) consider(a);
                for (const double lon : {west, east})
                    if ((a.lon - lon) * (b.lon - lon) <= 0 && a.lon != b.lon) {
                        const double lat = a.lat + (lon - a.lon) * (b.lat - a.lat) / (b.lon - a.lon);
                        if (lat >= south && lat <= north) consider({lon, lat});
                    }
                for (const double lat : {south, north})
                    if ((a.lat - lat) * (b.lat - lat) <= 0 && a.lat != b.lat) {
                        const double lon = a.lon + (lat - a.lat) * (b.lon - a.lon) / (b.lat - a.lat);
                        if (lon >= west && lon <= east) consider({lon, lat});
                    }
            }
        }
        for (const double lon : {west, midLon, east})
            for (const double lat : {south, midLat, north})
                if (outline.contains(lon, lat)) consider({lon, lat});
        if (!any) continue;
        for (int k = 0; k < kExtremeDirections; ++k) out.push_back({wrap(best[k].lon), best[k].lat});
    }
    return out;
}

LandOutlines::LandOutlines(const std::string& folder) {
    if (nc_open((folder + "/dcw-gmt.nc").c_str(), NC_NOWRITE, &file_) != NC_NOERR) file_ = -1;
    // Lines of a group's code (a continent's or a country's), a code and a name.
    const auto readNames = [](const std::string& file, auto&& take) {
        std::ifstream lines(file);
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream in(line);
            std::string group, code, name;
            in >> group >> code;
            std::getline(in >> std::ws, name);
            if (!code.empty()) take(group, code, englishName(name));
        }
    };
    readNames(folder + "/dcw-countries.txt", [&](const std::string&, const std::string& code, std::string name) {
        countries_[code] = std::move(name);
    });
    readNames(folder + "/dcw-states.txt", [&](const std::string& country, const std::string& code, std::string name) {
        states_[country][code] = std::move(name);
    });
}

LandOutlines::~LandOutlines() {
    if (file_ >= 0) nc_close(file_);
}

const std::map<std::string, std::string>& LandOutlines::statesOf(const std::string& country) const {
    static const std::map<std::string, std::string> none;
    const auto found = states_.find(country);
    return found == states_.end() ? none : found->second;
}

const LandOutline* LandOutlines::outline(const std::string& key) {
    if (const auto found = loaded_.find(key); found != loaded_.end()) return found->second.get();
    std::unique_ptr<LandOutline>& slot = loaded_[key];
    std::vector<unsigned short> lons, lats;
    double lonMin = 0, lonScale = 0, latMin = 0, latScale = 0;
    if (file_ < 0 || !readCoordinate(file_, key + "_lon", lons, lonMin, lonScale) ||
        !readCoordinate(file_, key + "_lat", lats, latMin, latScale) || lons.size() != lats.size())
        return nullptr;
    std::vector<std::vector<LonLat>> rings;
    std::vector<LonLat> ring;
    for (std::size_t i = 0; i <= lons.size(); ++i) {
        if (i == lons.size() || lons[i] == kRingEnd) {
            if (ring.size() >= 3) {
                if (ring.front().lon != ring.back().lon || ring.front().lat != ring.back().lat)
                    ring.push_back(ring.front());
                rings.push_back(std::move(ring));
            }
            ring.clear();
            continue;
        }
        // A ring's room at its first vertex: its vertices up to the ring's end, and its closing one.
        if (ring.empty())
            ring.reserve(
                static_cast<std::size_t>(
                    std::find(lons.begin() + static_cast<std::ptrdiff_t>(i), lons.end(), kRingEnd) - lons.begin()) -
                i + 1);
        ring.push_back({lonMin + lons[i] / lonScale, latMin + lats[i] / latScale});
    }
    slot = std::make_unique<LandOutline>(std::move(rings));
    return slot.get();
}

}  // namespace vdm::test
