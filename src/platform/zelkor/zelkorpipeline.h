// PROJ pipelines of the geodetic library: one pipeline text per resolved source/target selection,
// and an LRU cache of the created PROJ objects keyed by the selections.
// Owns the PROJ objects it creates; knows the tables but not the calls or texts of the library.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/zelkor/owndatum.h"
#include "platform/zelkor/zelkortables.h"
#include "platform/zelkor/zelkortexts.h"

struct PJconsts;
struct pj_ctx;

namespace zelkor {

// One side of a transformation, resolved against the tables.
struct Side {
    const CoordSystem* cs = nullptr;
    const RefSystem* ref = nullptr;  // never a coupled reference
    const Ellipsoid* ell = nullptr;
    double unitMetres = 1;  // length of one unit of projected or geocentric values
    int strip = 1000;       // concrete strip for zoned systems, else 1000
    bool withoutStrip = false;
};

struct Refusal {
    Msg msg = Msg::NotTransformable;
    std::vector<std::string> args;
};

// The datum a side's conversion computes on where it is not the side's reference: a conversion
// bound to a datum of its own (owndatum.h) on a reference of another ellipsoid. nullopt otherwise.
std::optional<OwnDatum> boundDatumOf(const Side& side);

// Finds a grid file by name (without regard to case); empty path when absent.
using GridFinder = std::function<std::filesystem::path(const std::string&)>;

// The pipeline steps from source to target: input and output are radians for geographic
// notations, metres (in the side's unit) for projected, metres for geocentric. An empty result
// means identity. Adjacent steps that undo each other are removed. With datumSteps (on longitude and
// latitude in degrees, from the source's datum to the target's) these replace the links of both
// datums to the WGS 84 hub.
bool buildSteps(const Tables& tables, const Side& source, const Side& target, const GridFinder& findGrid,
                std::vector<std::string>& steps, Refusal& refusal,
                const std::vector<std::string>* datumSteps = nullptr);
// The steps of one PROJ definition, which may itself be a pipeline.
std::vector<std::string> definitionSteps(const std::string& def);
// "+proj=pipeline +step …" of steps.
std::string pipelineText(const std::vector<std::string>& steps);

// LRU cache of PROJ objects. Not thread-safe: one thread uses it.
class PipelineCache {
public:
    // Systems, references, strips and flags of both sides; a unit is held by the bits of its length,
    // as lengths such as the international and the survey foot differ only in the seventh digit.
    using Key = std::array<std::int64_t, 10>;
    static constexpr std::size_t kCapacity = 64;

    explicit PipelineCache(pj_ctx* ctx) : ctx_(ctx) {}
    ~PipelineCache();
    PipelineCache(const PipelineCache&) = delete;
    PipelineCache& operator=(const PipelineCache&) = delete;

    struct Entry {
        PJconsts* pj = nullptr;  // nullptr: identity
        // Cells of input whose corners all pass the domain check with a moderate scale, and cells
        // found not to; they go with the PROJ object they were found for.
        mutable std::unordered_set<std::uint64_t> trustedCells;
        mutable std::unordered_set<std::uint64_t> doubtfulCells;
    };
    // The cached entry of key or nullptr.
    const Entry* find(const Key& key);
    // Creates the PROJ object of steps and caches it; nullopt with PROJ's text on failure.
    std::optional<const Entry*> insert(const Key& key, const std::vector<std::string>& steps, std::string& error);
    void clear();
    // Changes whenever the cache is emptied, and differs between caches: what was derived from the
    // library's state while it stood still may be kept as long as the generation stays.
    std::uint64_t generation() const { return generation_; }

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            std::size_t h = 1469598103934665603ull;
            for (std::int64_t v : k) h = (h ^ static_cast<std::size_t>(v)) * 1099511628211ull;
            return h;
        }
    };
    using Order = std::list<Key>;
    struct Slot {
        Entry entry;
        Order::iterator pos;
    };
    pj_ctx* ctx_;
    Order order_;  // most recent first
    std::unordered_map<Key, Slot, KeyHash> map_;
    Key lastKey_{};
    const Entry* last_ = nullptr;
    std::uint64_t generation_ = nextGeneration();
    static std::uint64_t nextGeneration();
};

}  // namespace zelkor
