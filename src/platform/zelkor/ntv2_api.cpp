// The geodetic library's NTv2 grid-file calls: headers and conversion of grid files, the active
// grid of 208/209, the grid folder and the NTv2 reference systems. A refusal leaves its text as
// the library's last error. Knows nothing of the windows, nor of how pipelines use a grid.
#include "platform/zelkor/ntv2_api.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/zelkor/ntv2grid.h"
#include "platform/zelkor/zelkor.h"
#include "platform/zelkor/zelkorinternal.h"
#include "platform/zelkor/zelkorstate.h"

namespace zelkor {
namespace {

bool refuseGridError(zelkor::Ntv2Error error) {
    zelkor::setLastError(error.de, error.en);
    return false;
}

bool readHeaders(const std::string& file, int format, zelkor::Ntv2Grid& grid) {
    zelkor::Ntv2Error error;
    bool ok = false;
    if (format == kNtvFormatBinary)
        ok = zelkor::readNtv2BinaryFile(file, zelkor::Ntv2Read::HeadersOnly, grid, error);
    else if (format == kNtvFormatAscii)
        ok = zelkor::readNtv2AsciiFile(file, zelkor::Ntv2Read::HeadersOnly, grid, error);
    else
        error = {"unbekanntes Format der Gitterdatei", "unknown grid file format"};
    return ok || refuseGridError(std::move(error));
}

}  // namespace
}  // namespace zelkor

bool getntvheader(const std::string& file, int format, std::string& text) {
    using namespace zelkor;
    zelkor::Ntv2Grid grid;
    if (!readHeaders(file, format, grid)) return false;
    text = zelkor::formatNtv2Overview(grid.overview);
    return true;
}

bool getntvgridheader(const std::string& file, int format, int subGrid, std::string& text) {
    using namespace zelkor;
    zelkor::Ntv2Grid grid;
    if (!readHeaders(file, format, grid)) return false;
    if (subGrid < 0 || static_cast<std::size_t>(subGrid) > grid.subGrids.size())
        return refuseGridError({"kein solches Teilgitter", "no such sub-grid"});
    text = zelkor::formatNtv2SubGridHeaders(grid, subGrid);
    return true;
}

bool convntvascii2bin(const std::string& asciiFile, const std::string& binaryFile) {
    using namespace zelkor;
    zelkor::Ntv2Error error;
    if (!zelkor::convertNtv2AsciiToBinary(asciiFile, binaryFile, error)) return refuseGridError(std::move(error));
    return true;
}

// ---- NTv2 grid files --------------------------------------------------------------------

namespace zelkor {
namespace {

// Checks a binary grid for transformations without reading its nodes into memory: headers,
// sub-grid limits against the file's size, and the shifts of small grids (Ntv2ShiftCheck);
// refuses with the reader's text.
bool readGrid(const std::string& file, Ntv2Grid& grid, Ntv2ShiftCheck& shifts) {
    Ntv2Error error;
    if (readNtv2BinaryFile(file, Ntv2Read::HeadersOnly, grid, error) && checkNtv2Transformable(grid.overview, error) &&
        shifts.open(file, grid, error))
        return true;
    return refuse(Msg::GridUnreadable, {file, state().language == 1 ? error.de : error.en});
}

std::string squeezed(std::string_view name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The reference system a grid header's datum name stands for, or kNtvNoEquivalent.
int equivalentOfDatumName(std::string_view headerName) {
    static constexpr std::pair<std::string_view, int> kAliases[] = {{"DHDN", 17},  {"ETRS", 4},   {"NTF", 6},
                                                                    {"RGF93", 24}, {"NAD27", 66}, {"WGS84", 10}};
    const std::string name = squeezed(headerName);
    if (name.empty()) return kNtvNoEquivalent;
    for (const auto& [prefix, ref] : kAliases)
        if (name.rfind(prefix, 0) == 0) return ref;
    for (const RefSystem& r : state().tables.refs()) {
        const bool linked = r.method == RefMethod::None || (r.method == RefMethod::Helmert && r.hasParams);
        if (linked && (squeezed(r.name[0]) == name || squeezed(r.name[1]) == name)) return r.number;
    }
    return kNtvNoEquivalent;
}

bool activateGrid(const std::string& file) {
    State& s = state();
    if (!ready()) return false;
    Ntv2Grid grid;
    auto shifts = std::make_unique<Ntv2ShiftCheck>();
    if (!readGrid(file, grid, *shifts)) return false;
    const Ntv2Overview& o = grid.overview;
    // Headers round the axes to the millimetre: a table ellipsoid within that is the one meant.
    auto ellipsoid = [&s](double a, double b, int number) {
        for (const Ellipsoid& known : s.tables.ellipsoids())
            if (std::fabs(known.aM - a) <= 1e-3 && std::fabs(known.semiMinor() - b) <= 1e-3) return known;
        Ellipsoid e;
        e.number = number;
        e.aM = a;
        e.bM = b;
        return e;
    };
    s.activeGrid = std::filesystem::absolute(file).string();
    s.activeHeader = o;
    s.activeShifts = std::move(shifts);
    s.activeEllFrom = ellipsoid(o.majorF, o.minorF, 0);
    s.activeEllTo = ellipsoid(o.majorT, o.minorT, 0);
    // The grid leads from the FROM datum to the TO datum, which stands on the hub as a null link.
    s.activeTo = RefSystem{};
    s.activeTo.number = kRefActiveGridTo;
    s.activeTo.method = RefMethod::None;
    s.activeFrom = RefSystem{};
    s.activeFrom.number = kRefActiveGridFrom;
    s.activeFrom.method = RefMethod::Grid;
    s.activeFrom.grid = s.activeGrid;
    s.activeFrom.partnerRef = &s.activeTo;
    s.activeFrom.partnerEll = &s.activeEllTo;
    s.cache->clear();
    return true;
}

const RefSystem* ntvRefOrRefuse(int ref) {
    const RefSystem* r = refOrRefuse(ref);
    if (r && r->method != RefMethod::Grid) {
        refuse(Msg::NotNtv, {num(ref)});
        return nullptr;
    }
    return r;
}

}  // namespace
}  // namespace zelkor

bool setntvbinaryfile(const std::string& file) {
    using namespace zelkor;
    return activateGrid(file);
}

bool setntvbinautofile(const std::string& file) {
    using namespace zelkor;
    if (!ready()) return false;
    if (!file.empty()) return activateGrid(file);
    state().activeGrid.clear();
    state().activeShifts.reset();
    state().cache->clear();
    return true;
}

bool setntvbinautodir(const std::string& folder) {
    using namespace zelkor;
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) return refuse(Msg::NotAFolder, {folder});
    setGridFolder(folder);
    return true;
}

bool getntvrefstatus(int ref, bool& isNtv) {
    using namespace zelkor;
    if (!ready()) return false;
    const RefSystem* r = refOrRefuse(ref);
    if (!r) return false;
    isNtv = r->method == RefMethod::Grid;
    return true;
}

bool getntvrefbelong(int ref, int& partner) {
    using namespace zelkor;
    if (!ready()) return false;
    const RefSystem* r = ntvRefOrRefuse(ref);
    if (!r) return false;
    if (r->ntvPartner == 0 && ref != kRefActiveGridFrom && ref != kRefActiveGridTo)
        return refuse(Msg::NotNtv, {num(ref)});
    partner = ref == kRefActiveGridFrom ? kRefActiveGridTo
              : ref == kRefActiveGridTo ? kRefActiveGridFrom
                                        : r->ntvPartner;
    return true;
}

bool getntvrefequiv(int ref, int& equivalent) {
    using namespace zelkor;
    if (!ready()) return false;
    const RefSystem* r = ntvRefOrRefuse(ref);
    if (!r) return false;
    const State& s = state();
    if (ref == kRefActiveGridFrom || ref == kRefActiveGridTo) {
        equivalent = s.activeGrid.empty() ? kNtvNoEquivalent
                                          : equivalentOfDatumName(ref == kRefActiveGridFrom ? s.activeHeader.systemF
                                                                                            : s.activeHeader.systemT);
    } else {
        equivalent = r->ntvEquiv != 0 ? r->ntvEquiv : kNtvNoEquivalent;
    }
    return true;
}

bool getntvdirmatch(int ref, const std::string& folder, std::string& file) {
    using namespace zelkor;
    if (!ready()) return false;
    const RefSystem* r = ntvRefOrRefuse(ref);
    if (!r) return false;
    if (r->grid.empty()) return refuse(Msg::ActiveGrid, {num(ref)});
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return refuse(Msg::NotAFolder, {folder});
    std::filesystem::path found = findInFolder(folder, r->grid);
    if (found.empty()) return refuse(Msg::GridNotInFolder, {r->grid, folder});
    Ntv2Grid grid;
    Ntv2ShiftCheck shifts;
    if (!readGrid(found.string(), grid, shifts)) return false;
    file = found.string();
    return true;
}

bool setntvpolyvalid(int on) {
    using namespace zelkor;
    if (on != 0 && on != 1) return false;
    state().polyValid = on == 1;
    return true;
}
