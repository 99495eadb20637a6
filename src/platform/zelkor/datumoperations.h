// The transformations PROJ's database knows between two datums, for the reference system that takes
// the most accurate one at each point.
// Owns the candidate operations of each datum pair asked for (their steps and areas); knows nothing
// of the library's tables, calls or texts.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

struct pj_ctx;
struct PJconsts;

namespace zelkor {

// Destroys a PROJ object held by a unique_ptr.
struct PjDeleter {
    void operator()(PJconsts* p) const;
};

class DatumOperations {
public:
    // One usable operation: its PROJ steps on longitude/latitude degrees and its area of use.
    struct Candidate {
        std::vector<std::string> steps;
        double westDeg = -180, southDeg = -90, eastDeg = 180, northDeg = 90;
        double accuracyM = 0;
        bool holds(double lonDeg, double latDeg) const;
    };

    // The operations from datum `fromDatum` to datum `toDatum` (EPSG datum codes), most accurate first
    // as PROJ sorts them, without ballpark shifts, operations of unknown accuracy and operations
    // whose grids are not installed.
    const std::vector<Candidate>& candidates(pj_ctx* ctx, int fromDatum, int toDatum);
    // Index of the first candidate whose area holds the point (degrees on fromDatum), or -1.
    int choose(pj_ctx* ctx, int fromDatum, int toDatum, double lonDeg, double latDeg);
    void clear() { pairs_.clear(); }

private:
    std::map<std::pair<int, int>, std::vector<Candidate>> pairs_;
};

}  // namespace zelkor
