// Country and state outlines of the Digital Chart of the World as Debian's gmt-dcw package ships
// them (one netCDF-4 file), and points on land inside them: the places where an EPSG code's users
// stand, for the sweeps that hold the library against PROJ there.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vdm::test {

struct LonLat {
    double lon = 0, lat = 0;
};

// A latitude/longitude box as EPSG gives an area of use: a west east of its east crosses 180 degrees.
struct AreaBox {
    double west = 0, south = 0, east = 0, north = 0;
};

// One country's or state's outline: rings of longitude and latitude, each ring's longitudes running
// on without a jump at 180 degrees (Alaska reaches 230, Russia 191). Inside is where a line from the
// point eastwards crosses its rings an odd number of times, so enclaves stored as rings are outside.
class LandOutline {
public:
    explicit LandOutline(std::vector<std::vector<LonLat>> rings);
    bool contains(double lon, double lat) const;
    // contains() for points of one latitude at once: the edges of its band are met once, not once a
    // point (a grid's row of 256 points).
    std::vector<char> containsAlong(double lat, const std::vector<double>& lons) const;
    const std::vector<std::vector<LonLat>>& rings() const { return rings_; }
    double west() const { return west_; }
    double east() const { return east_; }
    double south() const { return south_; }
    double north() const { return north_; }
    // Runs of consecutive vertices of a ring with their box, so that a search within a box skips the
    // runs outside it.
    struct Run {
        std::size_t ring = 0, from = 0, to = 0;  // edges from vertex `from` to vertex `to`
        double west = 0, south = 0, east = 0, north = 0;
    };
    const std::vector<Run>& runs() const { return runs_; }

private:
    friend std::vector<LonLat> landExtremes(const LandOutline& outline, const AreaBox& area);
    struct Edge {
        LonLat a, b;
    };
    std::size_t bandOf(double lat) const;
    // Where an edge meets the parallel it crosses; the one formula both tests use.
    static double crossing(const Edge& e, double lat) {
        return e.a.lon + (lat - e.a.lat) * (e.b.lon - e.a.lon) / (e.b.lat - e.a.lat);
    }
    // A longitude in the outline's own turn of 360 degrees, or false where none holds it.
    bool ownTurn(double& lon) const;
    std::vector<std::vector<LonLat>> rings_;
    double west_ = 0, east_ = 0, south_ = 0, north_ = 0;
    // The edges by latitude band, so that a point tests only the edges of its band.
    std::vector<std::vector<Edge>> bands_;
    std::vector<Run> runs_;
    // landExtremes' answers by box (west, south, east, north): codes of one datum share their areas.
    mutable std::map<std::tuple<double, double, double, double>, std::vector<LonLat>> extremes_;
};

// Up to maxPoints points on land inside the outline and the box, spread over their common part: a
// grid made finer until enough points fall on land, then the outline's own vertices where even the
// finest grid misses a small island. Longitudes from -180 to 180.
std::vector<LonLat> landPoints(const LandOutline& outline, const AreaBox& area, std::size_t maxPoints);

// The points on land inside the outline and the box that reach farthest in each of 32 directions on
// the ground (the corners of the land's convex hull there): two datum shifts drift apart evenly across
// a region, so most at one of them, a cape the box's side cuts off or a corner a spread of points
// passes by. Drawn from the outline's vertices inside the box, the points where its edges cross the
// box's sides, and the box's corners and side middles that lie on land; just inside the box.
std::vector<LonLat> landExtremes(const LandOutline& outline, const AreaBox& area);

// The outlines of the file, read when first asked for. Countries go by their ISO code ("DE"), states
// and provinces by the country's code and the state's ("US" "AK", "CA" "QC", "AU" "NSW").
class LandOutlines {
public:
    // The netCDF file and, beside it, the lists of country and state names.
    explicit LandOutlines(const std::string& folder);
    ~LandOutlines();
    LandOutlines(const LandOutlines&) = delete;
    LandOutlines& operator=(const LandOutlines&) = delete;

    bool ok() const { return file_ >= 0; }
    // The outline of a country ("DE") or state ("USAK"); null when the file has none.
    const LandOutline* outline(const std::string& key);
    // Country codes and names, and the states of each country that has them (code → name).
    const std::map<std::string, std::string>& countries() const { return countries_; }
    const std::map<std::string, std::string>& statesOf(const std::string& country) const;

private:
    int file_ = -1;
    std::map<std::string, std::unique_ptr<LandOutline>> loaded_;
    std::map<std::string, std::string> countries_;
    std::map<std::string, std::map<std::string, std::string>> states_;
};

}  // namespace vdm::test
