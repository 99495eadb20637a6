#include "platform/zelkor/zelkortables.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>

namespace zelkor {

std::vector<std::string> splitCsvLine(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    fields.back() += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

namespace {

constexpr int kMaxNumber = 65535;

// One table file: its header and a row accessor by column name.
class CsvFile {
public:
    bool open(const std::filesystem::path& path, std::string& error) {
        path_ = path;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = path.string() + ": cannot be read";
            return false;
        }
        std::string line;
        if (!std::getline(in, line)) {
            error = path.string() + ": empty";
            return false;
        }
        auto header = splitCsvLine(line);
        for (std::size_t i = 0; i < header.size(); ++i) columns_[header[i]] = i;
        while (std::getline(in, line)) {
            if (line.empty() || line == "\r") continue;
            rows_.push_back(splitCsvLine(line));
        }
        return true;
    }
    std::size_t size() const { return rows_.size(); }
    std::string_view get(std::size_t row, const std::string& column) const {
        auto it = columns_.find(column);
        if (it == columns_.end() || it->second >= rows_[row].size()) return {};
        return rows_[row][it->second];
    }
    std::string where(std::size_t row) const { return path_.string() + ", line " + std::to_string(row + 2); }

private:
    std::filesystem::path path_;
    std::map<std::string, std::size_t> columns_;
    std::vector<std::vector<std::string>> rows_;
};

bool toInt(std::string_view s, int& out) {
    if (s.empty()) {
        out = 0;
        return true;
    }
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool toDouble(std::string_view s, double& out) {
    if (s.empty()) {
        out = 0;
        return true;
    }
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

Names names(const CsvFile& f, std::size_t row, const std::string& stem) {
    return {std::string(f.get(row, stem + "_de")), std::string(f.get(row, stem + "_en"))};
}

std::array<std::string, 3> splitBars(std::string_view s) {
    std::array<std::string, 3> out;
    std::size_t k = 0;
    for (char c : s) {
        if (c == '|') {
            if (++k == out.size()) break;
        } else {
            out[k] += c;
        }
    }
    return out;
}

template <class T>
bool addIndexed(std::vector<T>& rows, std::vector<std::int32_t>& index, T row, const std::string& where,
                std::string& error) {
    if (row.number <= 0 || row.number > kMaxNumber) {
        error = where + ": number out of range";
        return false;
    }
    if (index.empty()) index.assign(kMaxNumber + 1, 0);
    if (index[row.number] != 0) {
        error = where + ": number " + std::to_string(row.number) + " given twice";
        return false;
    }
    rows.push_back(std::move(row));
    index[rows.back().number] = static_cast<std::int32_t>(rows.size());
    return true;
}

CoordKind kindOf(std::string_view s) {
    if (s == "notation") return CoordKind::Notation;
    if (s == "geocentric") return CoordKind::Geocentric;
    if (s == "text") return CoordKind::Text;
    if (s == "tile") return CoordKind::Tile;
    if (s == "family") return CoordKind::Family;
    if (s == "user") return CoordKind::User;
    return CoordKind::Single;
}

bool loadCoords(const CsvFile& f, std::vector<CoordSystem>& rows, std::vector<std::int32_t>& index,
                std::string& error) {
    for (std::size_t i = 0; i < f.size(); ++i) {
        CoordSystem c;
        bool ok = toInt(f.get(i, "number"), c.number) && toInt(f.get(i, "std_unit"), c.stdUnit) &&
                  toInt(f.get(i, "std_ref"), c.stdRef) && toInt(f.get(i, "notation_type"), c.notationType) &&
                  toInt(f.get(i, "epsg"), c.epsg);
        int flag = 0;
        ok = ok && toInt(f.get(i, "unit_fixed"), flag);
        c.unitFixed = flag != 0;
        ok = ok && toInt(f.get(i, "no_unit_choice"), flag);
        c.noUnitChoice = flag != 0;
        ok = ok && toInt(f.get(i, "fixed_ref"), flag);
        c.fixedRef = flag != 0;
        std::string_view strips = f.get(i, "strips");
        if (!strips.empty()) {
            auto dash = strips.find('-');
            ok = ok && toInt(strips.substr(0, dash), c.stripFirst);
            c.stripLast = c.stripFirst;
            if (dash != std::string_view::npos) ok = ok && toInt(strips.substr(dash + 1), c.stripLast);
            ok = ok && c.stripFirst >= 1 && c.stripLast >= c.stripFirst && c.stripLast <= 360;
        }
        if (!ok) {
            error = f.where(i) + ": malformed row";
            return false;
        }
        c.kind = kindOf(f.get(i, "kind"));
        c.name = names(f, i, "name");
        c.proj = f.get(i, "proj");
        c.remark = f.get(i, "remark");
        auto axesDe = splitBars(f.get(i, "axes_de")), axesEn = splitBars(f.get(i, "axes_en"));
        auto formDe = splitBars(f.get(i, "form_de")), formEn = splitBars(f.get(i, "form_en"));
        for (std::size_t k = 0; k < 3; ++k) {
            c.axes[k] = {axesDe[k], axesEn[k]};
            c.forms[k] = {formDe[k], formEn[k]};
        }
        if (!addIndexed(rows, index, std::move(c), f.where(i), error)) return false;
    }
    return true;
}

RefMethod methodOf(std::string_view s) {
    if (s == "helmert") return RefMethod::Helmert;
    if (s == "grid") return RefMethod::Grid;
    if (s == "coupled") return RefMethod::Coupled;
    if (s == "user") return RefMethod::User;
    if (s == "offset") return RefMethod::Offset;
    return RefMethod::None;
}

bool loadRefs(const CsvFile& f, std::vector<RefSystem>& rows, std::vector<std::int32_t>& index,
              std::string& error) {
    static const char* const kParams[7] = {"tx_m", "ty_m", "tz_m", "rx_sec", "ry_sec", "rz_sec", "ds_ppm"};
    for (std::size_t i = 0; i < f.size(); ++i) {
        RefSystem r;
        int inverse = 0;
        bool ok = toInt(f.get(i, "number"), r.number) && toInt(f.get(i, "ellipsoid"), r.ellipsoid) &&
                  toInt(f.get(i, "grid_inverse"), inverse) && toInt(f.get(i, "ntv_partner"), r.ntvPartner) &&
                  toInt(f.get(i, "ntv_equiv"), r.ntvEquiv) && toInt(f.get(i, "epsg_datum"), r.epsgDatum) &&
                  toDouble(f.get(i, "prime_meridian_deg"), r.primeMeridianDeg);
        std::string_view op = f.get(i, "epsg_op");
        if (op.find('+') == std::string_view::npos) ok = ok && toInt(op, r.epsgOp);
        r.method = methodOf(f.get(i, "method"));
        ok = ok && toDouble(f.get(i, "dlat_sec"), r.offsetLatSec) && toDouble(f.get(i, "dlon_sec"), r.offsetLonSec);
        // An offset only leads to its partner datum; without one it would end nowhere.
        ok = ok && (r.method != RefMethod::Offset || r.ntvPartner != 0);
        r.hasParams = r.method == RefMethod::Helmert && !f.get(i, "tx_m").empty();
        for (int k = 0; k < 7 && r.hasParams; ++k) ok = ok && toDouble(f.get(i, kParams[k]), r.helmert[k]);
        if (!ok) {
            error = f.where(i) + ": malformed row";
            return false;
        }
        r.coordinateFrame = f.get(i, "convention") == "coordinate_frame";
        r.gridInverse = inverse != 0;
        r.grid = f.get(i, "grid");
        r.name = names(f, i, "name");
        if (!addIndexed(rows, index, std::move(r), f.where(i), error)) return false;
    }
    return true;
}

bool loadEllipsoids(const CsvFile& f, std::vector<Ellipsoid>& rows, std::vector<std::int32_t>& index,
                    std::string& error) {
    for (std::size_t i = 0; i < f.size(); ++i) {
        Ellipsoid e;
        bool ok = toInt(f.get(i, "number"), e.number) && toDouble(f.get(i, "a_m"), e.aM) &&
                  toDouble(f.get(i, "inv_f"), e.invF) && toDouble(f.get(i, "b_m"), e.bM) &&
                  toInt(f.get(i, "epsg"), e.epsg);
        if (!ok || e.aM < 0 || e.invF < 0 || e.bM < 0 || e.bM > e.aM) {
            error = f.where(i) + ": malformed row";
            return false;
        }
        e.name = names(f, i, "name");
        if (!addIndexed(rows, index, std::move(e), f.where(i), error)) return false;
    }
    return true;
}

bool loadUnits(const CsvFile& f, std::vector<Unit>& rows, std::vector<std::int32_t>& index, std::string& error) {
    for (std::size_t i = 0; i < f.size(); ++i) {
        Unit u;
        if (!toInt(f.get(i, "number"), u.number) || !toDouble(f.get(i, "metres"), u.metres) || u.metres < 0) {
            error = f.where(i) + ": malformed row";
            return false;
        }
        u.name = names(f, i, "name");
        if (!addIndexed(rows, index, std::move(u), f.where(i), error)) return false;
    }
    return true;
}

bool loadEpsg(const CsvFile& f, std::vector<EpsgRow>& rows, std::string& error) {
    for (std::size_t i = 0; i < f.size(); ++i) {
        EpsgRow e;
        int flag3d = 0, flagStrip = 0;
        bool ok = toInt(f.get(i, "epsg"), e.epsg) && toInt(f.get(i, "system"), e.system) &&
                  toInt(f.get(i, "ref"), e.ref) && toInt(f.get(i, "strip"), e.strip) &&
                  toInt(f.get(i, "without_strip"), flagStrip) && toInt(f.get(i, "three_d"), flag3d) &&
                  toInt(f.get(i, "unit"), e.unit);
        if (!ok || e.epsg <= 0 || e.epsg > kMaxNumber || (!rows.empty() && rows.back().epsg >= e.epsg)) {
            error = f.where(i) + ": malformed row";
            return false;
        }
        e.withoutStrip = flagStrip != 0;
        e.threeD = flag3d != 0;
        e.name = f.get(i, "name");
        e.continent = f.get(i, "continent");
        e.country = f.get(i, "country");
        const std::string_view refused = f.get(i, "refused");
        e.otherMeridian = refused == "meridian";
        if (!refused.empty() && (!e.otherMeridian || e.system != 0)) {
            error = f.where(i) + ": unknown refusal";
            return false;
        }
        rows.push_back(std::move(e));
    }
    return true;
}

}  // namespace

const EpsgRow* Tables::epsg(int code) const {
    auto it = std::lower_bound(epsg_.begin(), epsg_.end(), code, [](const EpsgRow& r, int c) { return r.epsg < c; });
    return it != epsg_.end() && it->epsg == code ? &*it : nullptr;
}

bool Tables::load(const std::filesystem::path& folder, std::string& error) {
    Tables t;
    CsvFile coords, refs, ells, units;
    if (!coords.open(folder / "coordsystems.csv", error) || !refs.open(folder / "refsystems.csv", error) ||
        !ells.open(folder / "ellipsoids.csv", error) || !units.open(folder / "units.csv", error))
        return false;
    if (!loadCoords(coords, t.coords_, t.coordIndex_, error) || !loadRefs(refs, t.refs_, t.refIndex_, error) ||
        !loadEllipsoids(ells, t.ellipsoids_, t.ellIndex_, error) || !loadUnits(units, t.units_, t.unitIndex_, error))
        return false;
    std::error_code ec;
    if (std::filesystem::exists(folder / "epsg.csv", ec)) {
        CsvFile epsg;
        if (!epsg.open(folder / "epsg.csv", error) || !loadEpsg(epsg, t.epsg_, error)) return false;
    }
    if (t.coords_.empty() || t.refs_.empty() || t.ellipsoids_.empty() || t.units_.empty()) {
        error = folder.string() + ": a table is empty";
        return false;
    }
    *this = std::move(t);
    return true;
}

}  // namespace zelkor
