/*
 * Loads the coordinate tables (units, ellipsoids, reference systems, coordinate systems and, where
 * present, EPSG codes with their areas) from CSV text into Tables and refuses bad input with a
 * German and an English message. load reads the files of a folder and hands them to parse, which
 * wraps each text in a Table that splits the rows and checks fields as they are asked for. The
 * tables are parsed in order of dependency, because rows name numbers from tables parsed before
 * them. The first failure fills the caller's error and travels up as false; parse builds a local
 * Tables and replaces the object's content only on success. Afterwards area and epsg answer
 * lookups from the finished data.
 */
#include "platform/zelkor/zelkortables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <fstream>
#include <sstream>

namespace zelkor {

// Splits one line at the commas outside quotes, in a single pass with one state bit. Inside quotes
// a doubled quote stands for one quote character: a,"x,""y""", gives the three fields a, x,"y" and
// an empty one. A quote still open at the end is no error here; the rest of the line then belongs
// to the last field.
std::vector<std::string> splitCsvLine(std::string_view line) {
    std::vector<std::string> fields;
    // Commas inside quotes are counted too, so this can reserve too much but not too little.
    fields.reserve(static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1);
    // The first field exists before any character is read, so an empty line yields one empty
    // field, not none.
    fields.emplace_back();
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (!quoted && c != '"' && c != ',' && c != '\r') {
            // A run of plain characters is taken at once (every row of every table passes here).
            std::size_t end = i;
            while (end < line.size() && line[end] != '"' && line[end] != ',' && line[end] != '\r') ++end;
            // The run starts at a plain character, so it holds at least one, and i = end - 1
            // leaves the delimiter to the next turn of the loop after its ++i.
            fields.back().append(line.substr(i, end - i));
            i = end - 1;
            continue;
        }
        if (quoted) {
            if (c == '"') {
                // The second quote of a pair is skipped by hand; otherwise it would be seen as the
                // closing quote on the next turn.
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
            // A quote opens a quoted stretch in the middle of a field as well: ab"c,d"e becomes
            // the single field abc,de.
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

// The highest number a row may carry. It also sets the size of the vectors filled by addIndexed,
// 65536 entries, so raising it makes those grow too.
constexpr int kMaxNumber = 65535;
// An ntv_equiv of this value is accepted without a reference system of that number.
constexpr int kNoEquivalent = 5000;
// The refusal text for the strips column spells out 360 itself, so both have to change together.
constexpr int kLastStrip = 360;
// The range for both axes of an ellipsoid. An empty field skips the range check and reads as 0,
// which is how parse tells a missing axis from a given one.
constexpr double kMinAxisM = 6'000'000;
constexpr double kMaxAxisM = 6'700'000;

// Quotes a value for a message: cut after 40 bytes, with control characters turned into question
// marks so that the message stays on one line. The cast to unsigned char matters where char is
// signed, as the bytes of an umlaut would be negative there and come out as question marks.
std::string inQuotes(std::string_view value) {
    std::string out = "\"";
    for (char c : value.substr(0, 40)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return out + (value.size() > 40 ? "...\"" : "\"");
}

// Formats a bound for a message. Whole numbers go through the integer form, since the shortest
// form of 6000000.0 would be 6e+06; a bound such as 1e-6 keeps its floating form, 1e-06. The limit
// kWhole also keeps the cast within long long.
std::string shown(double v) {
    char buffer[64];
    constexpr double kWhole = 1e15;  // whole numbers below this are shown without exponent
    auto [end, ec] = v == std::floor(v) && std::fabs(v) < kWhole
                         ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(v))
                         : std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// One table file: its header, its rows with their line numbers, and typed access to the fields
// of the current row. Every refusal names the file, the line and the column.
class Table {
public:
    // The fields are views into the file's text; only a line with quotes or a stray CR is decoded
    // into strings of its own (every row of every table passes here at each start).
    Table(const TableFile& file, Names& error) : name_(file.name), error_(error) {
        std::string_view text = file.text;
        // A UTF-8 byte order mark would otherwise become part of the first column's name, and
        // check would report that column as missing.
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        int line = 0;
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        rowStart_.reserve(lines + 1);
        lines_.reserve(lines);
        while (!text.empty()) {
            // Without a final newline find gives npos, so both this and the remove_prefix below
            // are capped at the text's size. Lines are cut before quotes are looked at, so a
            // quoted field cannot hold a newline.
            const std::size_t end = std::min(text.find('\n'), text.size());
            std::string_view l = text.substr(0, end);
            text.remove_prefix(std::min(end + 1, text.size()));
            ++line;
            // Taking off the CR of a CRLF ending lets the line use the plain split, and makes a
            // blank CRLF line empty so that it is skipped below.
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            if (line == 1) {
                split(l, header_);
                continue;
            }
            // Blank lines yield no row but have been counted, so the numbers in lines_ still match
            // what an editor shows.
            if (l.empty()) continue;
            // Must come before the split: it records where this row's first field is about to land
            // in fields_.
            rowStart_.push_back(fields_.size());
            split(l, fields_);
            lines_.push_back(line);
        }
        // The end mark after the last row. rowSize takes the distance to the next start and needs
        // it for the last row.
        rowStart_.push_back(fields_.size());
    }

    // The header must hold every column named; each row as many fields as the header.
    bool check(std::initializer_list<std::string_view> required) {
        // An empty file leaves header_ without entries, while a blank first line leaves one empty
        // entry; both count as no header.
        if (header_.empty() || (header_.size() == 1 && header_[0].empty()))
            return fail("die Datei ist leer oder hat keine Kopfzeile", "the file is empty or has no header line");
        for (std::size_t i = 0; i < header_.size(); ++i) {
            for (std::size_t k = 0; k < i; ++k) {
                if (header_[k] == header_[i])
                    return fail("Zeile 1: Spalte " + inQuotes(header_[i]) + " doppelt",
                                "line 1: column " + inQuotes(header_[i]) + " given twice");
            }
        }
        for (std::string_view column : required) {
            if (std::find(header_.begin(), header_.end(), column) == header_.end())
                return fail("Zeile 1: Spalte " + inQuotes(column) + " fehlt in der Kopfzeile",
                            "line 1: column " + inQuotes(column) + " is missing in the header");
        }
        // The rows lie end to end in fields_, so a row one field short would make text read the
        // first field of the next row as its last column. This check is what lets text index
        // without looking at the row's length.
        for (std::size_t r = 0; r < size(); ++r) {
            if (rowSize(r) != header_.size()) {
                const std::string where = std::to_string(lines_[r]), got = std::to_string(rowSize(r)),
                                  want = std::to_string(header_.size());
                return fail("Zeile " + where + ": " + got + " Felder, die Kopfzeile hat " + want,
                            "line " + where + ": " + got + " fields where the header has " + want);
            }
        }
        return true;
    }

    // For optional columns, which check does not demand. It has to be asked before such a column
    // is read, as a name missing in the header has no place in the row.
    bool has(std::string_view column) const {
        return std::find(header_.begin(), header_.end(), column) != header_.end();
    }
    std::size_t size() const { return lines_.size(); }
    // Sets the row that text, line and the typed readers work on. It is also called when a row is
    // looked at again later, so that a failure names the right line.
    void select(std::size_t row) { row_ = row; }
    int line() const { return lines_[row_]; }

    // Start of the row plus place of the column: with four columns, the third row starts at 8 and
    // its second column is entry 9. The column must be in the header, and the view lasts only as
    // long as the Table and the file text behind it.
    std::string_view text(std::string_view column) const { return fields_[rowStart_[row_] + this->column(column)]; }

    // A whole number lo..hi; an empty field reads as emptyValue when allowEmpty.
    bool integer(std::string_view column, int lo, int hi, int& out, bool allowEmpty = true, int emptyValue = 0) {
        const std::string_view s = text(column);
        if (s.empty()) {
            // The range is not applied to an empty field, so 0 can stand for "not given" even
            // where lo is 1.
            out = emptyValue;
            return allowEmpty || fieldFail(column, "ist leer", "is empty");
        }
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // Text left after the digits, as in 12a or 3.5, leaves p short of the end and is refused.
        // So are a leading plus sign or space, and a number too large for int.
        if (ec != std::errc() || p != s.data() + s.size())
            return fieldFail(column, inQuotes(s) + " ist keine ganze Zahl", inQuotes(s) + " is not a whole number");
        return inRange(column, out >= lo && out <= hi, s, lo, hi);
    }

    // A finite number lo..hi; an empty field reads as 0 when allowEmpty.
    bool real(std::string_view column, double lo, double hi, double& out, bool allowEmpty = true) {
        const std::string_view s = text(column);
        if (s.empty()) {
            out = 0;
            return allowEmpty || fieldFail(column, "ist leer", "is empty");
        }
        // from_chars ignores the locale, so the decimal sign is a point on a German system too;
        // 6378137,0 in quotes is refused for its leftover text.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // from_chars also reads inf and nan as numbers, hence the test for a finite value.
        if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(out))
            return fieldFail(column, inQuotes(s) + " ist keine Zahl", inQuotes(s) + " is not a number");
        return inRange(column, out >= lo && out <= hi, s, lo, hi);
    }

    // An empty field reads as false, since integer turns it into 0. On failure out keeps its
    // value.
    bool flag(std::string_view column, bool& out) {
        int v = 0;
        if (!integer(column, 0, 1, v)) return false;
        out = v != 0;
        return true;
    }

    // One of the words given.
    bool choice(std::string_view column, std::initializer_list<std::string_view> words) {
        const std::string_view s = text(column);
        // The comparison is exact, including case. An empty field passes only where the caller
        // lists an empty word.
        if (std::find(words.begin(), words.end(), s) != words.end()) return true;
        std::string list;
        for (std::string_view w : words) list += (list.empty() ? "" : ", ") + inQuotes(w);
        return fieldFail(column, inQuotes(s) + " ist keiner der Werte " + list, inQuotes(s) + " is none of " + list);
    }

    // A number that must name a row of another table.
    bool known(std::string_view column, bool exists, std::string_view whatDe, std::string_view whatEn) {
        // The caller works out exists beforehand, usually by a lookup with the number just read,
        // so this must follow the integer call for the same column.
        if (exists) return true;
        const std::string_view s = text(column);
        return fieldFail(column, std::string(whatDe) + " " + std::string(s) + " gibt es nicht",
                         std::string(whatEn) + " " + std::string(s) + " does not exist");
    }

    bool fieldFail(std::string_view column, const std::string& de, const std::string& en) {
        const std::string where = std::to_string(line());
        return fail("Zeile " + where + ", Spalte " + std::string(column) + ": " + de,
                    "line " + where + ", column " + std::string(column) + ": " + en);
    }

    // Returns false so that callers can return its result directly. It overwrites error_, so a
    // caller must stop at the first failure or lose that message to a later one.
    bool fail(const std::string& de, const std::string& en) {
        error_ = {name_ + ": " + de, name_ + ": " + en};
        return false;
    }

private:
    // The bounds are written only into a failure's text: every field of every row passes here.
    bool inRange(std::string_view column, bool ok, std::string_view s, double lo, double hi) {
        // The bounds arrive as double for integer as well; int values convert exactly, so one
        // function serves both readers.
        if (ok) return true;
        return fieldFail(
            column,
            s.empty() ? "ist leer" : std::string(s) + " liegt nicht zwischen " + shown(lo) + " und " + shown(hi),
            std::string(s) + " lies outside " + shown(lo) + " to " + shown(hi));
    }

    std::size_t rowSize(std::size_t row) const { return rowStart_[row + 1] - rowStart_[row]; }

    // One line's fields, appended to out: views into the line when it holds neither a quote nor
    // a CR (a plain split at the commas), else splitCsvLine's fields, kept in decoded_.
    void split(std::string_view line, std::vector<std::string_view>& out) {
        if (line.find('"') != std::string_view::npos || line.find('\r') != std::string_view::npos) {
            // The field is first stored in decoded_ and the view is taken from its final place
            // there. A view of the temporary vector's string would dangle after the loop.
            for (std::string& field : splitCsvLine(line)) out.emplace_back(decoded_.emplace_back(std::move(field)));
            return;
        }
        for (;;) {
            const std::size_t comma = line.find(',');
            // When comma is npos, substr takes the whole rest, which is the last field. A trailing
            // comma gives an empty last field, just as splitCsvLine does, so both ways yield the
            // same field count for check.
            out.push_back(line.substr(0, comma));
            if (comma == std::string_view::npos) return;
            line.remove_prefix(comma + 1);
        }
    }

    // The column's place in the header. The parser names its columns by literals, asked for
    // again at every row: the place found is kept by the name's address, and a kept place counts
    // only while the header holds the name asked for there (its names are unique, see check), so
    // a reused address can never give a wrong column.
    std::size_t column(std::string_view name) const {
        // The lookup writes to places_ although the method is const, so one Table must not be read
        // from two threads at once.
        Place& kept = places_[reinterpret_cast<std::uintptr_t>(name.data()) % places_.size()];
        if (kept.name == name.data() && kept.at < header_.size() && header_[kept.at] == name) return kept.at;
        const std::size_t at =
            static_cast<std::size_t>(std::find(header_.begin(), header_.end(), name) - header_.begin());
        kept = {name.data(), at};
        // For an unknown name this is header_.size(), one past the last column.
        return at;
    }

    std::string name_;
    // The caller's error, written by fail. It has to outlive the Table.
    Names& error_;
    std::vector<std::string_view> header_;
    std::vector<std::string_view> fields_;  // every row's fields, one after another
    std::vector<std::size_t> rowStart_;     // row -> its first field in fields_; one more at the end
    std::deque<std::string> decoded_;       // the fields of quoted lines (a deque keeps them in place)
    std::vector<int> lines_;
    std::size_t row_ = 0;
    struct Place {
        const char* name = nullptr;
        std::size_t at = 0;
    };
    // A prime count of places: the literals lie packed a few bytes apart, and names within that
    // many bytes of each other never share a place.
    mutable std::array<Place, 127> places_{};
};

// Cuts a field such as "a|b" into up to three parts; missing parts stay empty, here the third.
// Text after a third bar is dropped.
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

// The row's German and English name. The columns are named by literals, as the column lookup
// keeps a place only for a name it is asked for again at the same address.
Names names(const Table& t) { return {std::string(t.text("name_de")), std::string(t.text("name_en"))}; }

template <class T>
bool addIndexed(std::vector<T>& rows, std::vector<std::int32_t>& index, T row, Table& t) {
    // The index maps a number to its row's position plus one, with 0 for a free number: number 7
    // stored as the third row gives index[7] = 3. It is allocated with the first row. The number
    // must already be checked to lie in 1 to kMaxNumber, as it is used as a subscript here
    // unchecked.
    if (index.empty()) index.assign(kMaxNumber + 1, 0);
    if (index[row.number] != 0)
        return t.fieldFail("number", "Nummer " + std::to_string(row.number) + " doppelt",
                           "number " + std::to_string(row.number) + " given twice");
    rows.push_back(std::move(row));
    // row has been moved from by now, so the number is taken from the stored copy. After the push
    // the size is already the position plus one.
    index[rows.back().number] = static_cast<std::int32_t>(rows.size());
    return true;
}

// An unlisted word ends as Single, so "single" needs no line of its own. The choice call in parse
// has to come first to keep misspelt kinds from ending there too.
CoordKind kindOf(std::string_view s) {
    if (s == "notation") return CoordKind::Notation;
    if (s == "geocentric") return CoordKind::Geocentric;
    if (s == "text") return CoordKind::Text;
    if (s == "tile") return CoordKind::Tile;
    if (s == "tileindex") return CoordKind::TileIndex;
    if (s == "family") return CoordKind::Family;
    if (s == "user") return CoordKind::User;
    return CoordKind::Single;
}

// "none" and unknown words both give None; the choice call in parse tells them apart.
RefMethod methodOf(std::string_view s) {
    if (s == "helmert") return RefMethod::Helmert;
    if (s == "grid") return RefMethod::Grid;
    if (s == "coupled") return RefMethod::Coupled;
    if (s == "user") return RefMethod::User;
    if (s == "offset") return RefMethod::Offset;
    return RefMethod::None;
}

}  // namespace

// Lookups such as t.ellipsoid go to the tables being built, not to the object's present content,
// so a reload is checked against its own files alone.
bool Tables::parse(const TableFiles& files, Names& error) {
    Tables t;

    Table units(files.units, error);
    if (!units.check({"number", "name_de", "name_en", "metres"})) return false;
    for (std::size_t i = 0; i < units.size(); ++i) {
        units.select(i);
        Unit u;
        // "No unit" has no length.
        if (!units.integer("number", 1, kMaxNumber, u.number, false) || !units.real("metres", 1e-6, 1e6, u.metres))
            return false;
        u.name = names(units);
        if (!addIndexed(t.units_, t.unitIndex_, std::move(u), units)) return false;
    }

    if (t.units_.empty()) return units.fail("die Tabelle hat keine Zeilen", "the table has no rows");

    Table ells(files.ellipsoids, error);
    if (!ells.check({"number", "name_de", "name_en", "a_m", "inv_f", "b_m", "epsg"})) return false;
    for (std::size_t i = 0; i < ells.size(); ++i) {
        ells.select(i);
        Ellipsoid e;
        // The axes and inv_f may be empty and then read as 0; the number may not. The checks below
        // rely on 0 meaning "not given", which works because 0 lies outside the three ranges.
        if (!ells.integer("number", 1, kMaxNumber, e.number, false) || !ells.real("a_m", kMinAxisM, kMaxAxisM, e.aM) ||
            !ells.real("inv_f", 100, 1000, e.invF) || !ells.real("b_m", kMinAxisM, kMaxAxisM, e.bM) ||
            !ells.integer("epsg", 1, kMaxNumber, e.epsg))
            return false;
        // The user ellipsoid's row holds no axes; every other row a and exactly one of 1/f and b.
        if (e.aM == 0 && (e.invF != 0 || e.bM != 0))
            return ells.fieldFail("a_m", "fehlt neben inv_f oder b_m", "is missing beside inv_f or b_m");
        // True when both are given or both are missing. With a_m 6378137, inv_f 298.257 and no b_m
        // the two sides differ and the row passes. A sphere has to be given by b_m equal to a_m,
        // as its 1/f lies beyond the range of inv_f.
        if (e.aM != 0 && (e.invF == 0) == (e.bM == 0))
            return ells.fieldFail("inv_f", "genau eines von inv_f und b_m muss angegeben sein",
                                  "exactly one of inv_f and b_m must be given");
        // An empty b_m is 0 here and passes.
        if (e.bM > e.aM) return ells.fieldFail("b_m", "größer als a_m", "larger than a_m");
        e.name = names(ells);
        if (!addIndexed(t.ellipsoids_, t.ellIndex_, std::move(e), ells)) return false;
    }

    if (t.ellipsoids_.empty()) return ells.fail("die Tabelle hat keine Zeilen", "the table has no rows");

    static constexpr const char* kParams[7] = {"tx_m", "ty_m", "tz_m", "rx_sec", "ry_sec", "rz_sec", "ds_ppm"};
    static constexpr double kParamLimits[7] = {10000, 10000, 10000, 1000, 1000, 1000, 1000};
    Table refs(files.refs, error);
    if (!refs.check({"number",      "name_de",   "name_en",      "ellipsoid", "method",   "tx_m",
                     "ty_m",        "tz_m",      "rx_sec",       "ry_sec",    "rz_sec",   "ds_ppm",
                     "convention",  "grid",      "grid_inverse", "dlat_sec",  "dlon_sec", "prime_meridian_deg",
                     "ntv_partner", "ntv_equiv", "epsg_datum",   "epsg_op"}))
        return false;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        refs.select(i);
        RefSystem r;
        bool inverse = false;
        bool ok = refs.integer("number", 1, kMaxNumber, r.number, false) &&
                  refs.choice("method", {"none", "helmert", "grid", "coupled", "user", "offset"});
        // Runs even if ok is already false; an unknown word then gives None, and the row is
        // refused further down. The "ok &&" of the next chain keeps its calls from replacing the
        // first message.
        r.method = methodOf(refs.text("method"));
        // Grids, user shifts and couplings may take their ellipsoid from elsewhere.
        const bool ownEllipsoid =
            r.method != RefMethod::Grid && r.method != RefMethod::User && r.method != RefMethod::Coupled;
        ok = ok && refs.integer("ellipsoid", 1, kMaxNumber, r.ellipsoid, !ownEllipsoid) &&
             refs.known("ellipsoid", r.ellipsoid == 0 || t.ellipsoid(r.ellipsoid), "Ellipsoid", "ellipsoid") &&
             refs.flag("grid_inverse", inverse) && refs.integer("ntv_partner", 1, kMaxNumber, r.ntvPartner) &&
             refs.integer("ntv_equiv", 1, kMaxNumber, r.ntvEquiv) &&
             refs.integer("epsg_datum", 1, kMaxNumber, r.epsgDatum) &&
             refs.real("prime_meridian_deg", -180, 180, r.primeMeridianDeg) &&
             refs.real("dlat_sec", -3600, 3600, r.offsetLatSec) && refs.real("dlon_sec", -3600, 3600, r.offsetLonSec) &&
             refs.choice("convention", {"", "coordinate_frame", "position_vector"});
        if (!ok) return false;
        // A concatenated operation ("a+b") is kept only as the datum's documentation.
        const std::string_view op = refs.text("epsg_op");
        // An operation like "12+34" would fail as a whole number, so it is not passed to integer.
        // An empty field passes and gives 0.
        if (op.find('+') == std::string_view::npos && !refs.integer("epsg_op", 1, kMaxNumber, r.epsgOp)) return false;
        // An offset only leads to its partner datum; without one it would end nowhere.
        if (r.method == RefMethod::Offset && r.ntvPartner == 0)
            return refs.fieldFail("ntv_partner", "fehlt für die Methode offset", "is missing for method offset");
        // tx_m decides for all seven parameters: once it is filled, the other six must be filled
        // too, with a written 0 where there is no shift or rotation. A helmert row without
        // parameters is allowed.
        r.hasParams = r.method == RefMethod::Helmert && !refs.text("tx_m").empty();
        for (int k = 0; k < 7; ++k) {
            if (r.hasParams) {
                if (!refs.real(kParams[k], -kParamLimits[k], kParamLimits[k], r.helmert[k], false)) return false;
            } else if (!refs.text(kParams[k]).empty()) {
                // Parameters that would not be used are refused rather than dropped silently, for
                // instance a ds_ppm beside an empty tx_m.
                return refs.fieldFail(kParams[k], "ohne tx_m oder Methode helmert", "without tx_m or method helmert");
            }
        }
        // An empty convention is treated like position_vector.
        r.coordinateFrame = refs.text("convention") == "coordinate_frame";
        r.gridInverse = inverse;
        r.grid = refs.text("grid");
        r.name = names(refs);
        if (!addIndexed(t.refs_, t.refIndex_, std::move(r), refs)) return false;
    }
    // A second pass, because a row may name a reference system that stands further down in the
    // same file. Row i of the file is entry i of refs_, since the first pass adds one entry per
    // row or stops.
    for (std::size_t i = 0; i < refs.size(); ++i) {
        refs.select(i);
        const RefSystem& r = t.refs_[i];
        if (!refs.known("ntv_partner", r.ntvPartner == 0 || t.ref(r.ntvPartner), "Bezugssystem", "reference system") ||
            !refs.known("ntv_equiv", r.ntvEquiv == 0 || r.ntvEquiv == kNoEquivalent || t.ref(r.ntvEquiv),
                        "Bezugssystem", "reference system"))
            return false;
    }

    if (t.refs_.empty()) return refs.fail("die Tabelle hat keine Zeilen", "the table has no rows");

    Table coords(files.coords, error);
    if (!coords.check({"number", "kind", "name_de", "name_en", "proj", "strips", "std_unit", "unit_fixed",
                       "no_unit_choice", "std_ref", "fixed_ref", "axes_de", "axes_en", "form_de", "form_en",
                       "notation_type", "epsg", "remark"}))
        return false;
    for (std::size_t i = 0; i < coords.size(); ++i) {
        coords.select(i);
        CoordSystem c;
        bool ok = coords.integer("number", 1, kMaxNumber, c.number, false) &&
                  coords.choice("kind",
                                {"notation", "geocentric", "text", "tile", "tileindex", "family", "single", "user"}) &&
                  coords.integer("std_unit", 1, kMaxNumber, c.stdUnit, false) &&
                  coords.known("std_unit", c.stdUnit == kNoUnit || t.unit(c.stdUnit), "Einheit", "unit") &&
                  coords.integer("std_ref", 1, kMaxNumber, c.stdRef, false) &&
                  coords.known("std_ref", t.ref(c.stdRef) != nullptr, "Bezugssystem", "reference system") &&
                  coords.flag("unit_fixed", c.unitFixed) && coords.flag("no_unit_choice", c.noUnitChoice) &&
                  coords.flag("fixed_ref", c.fixedRef) && coords.integer("notation_type", 0, 1, c.notationType) &&
                  coords.integer("epsg", 1, kMaxNumber, c.epsg);
        if (!ok) return false;
        const std::string_view strips = coords.text("strips");
        if (!strips.empty()) {
            const auto dash = strips.find('-');
            auto number = [](std::string_view s, int& v) {
                auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
                return ec == std::errc() && p == s.data() + s.size();
            };
            // Without a dash substr takes the whole text, so "5" means strips 5 to 5 and "1-60"
            // means 1 to 60. In "1-60-2" the second part is "60-2", whose leftover text is
            // refused; "-5" fails on its empty first part.
            ok = number(strips.substr(0, dash), c.stripFirst);
            c.stripLast = c.stripFirst;
            if (dash != std::string_view::npos) ok = ok && number(strips.substr(dash + 1), c.stripLast);
            if (!ok || c.stripFirst < 1 || c.stripLast < c.stripFirst || c.stripLast > kLastStrip)
                return coords.fieldFail("strips", inQuotes(strips) + " ist kein Bereich in 1 bis 360",
                                        inQuotes(strips) + " is no range within 1 to 360");
        }
        c.kind = kindOf(coords.text("kind"));
        c.name = names(coords);
        c.proj = coords.text("proj");
        // Has to follow the assignment of proj, from which the flags are derived.
        setProjFlags(c);
        c.remark = coords.text("remark");
        auto axesDe = splitBars(coords.text("axes_de")), axesEn = splitBars(coords.text("axes_en"));
        auto formDe = splitBars(coords.text("form_de")), formEn = splitBars(coords.text("form_en"));
        for (std::size_t k = 0; k < 3; ++k) {
            c.axes[k] = {axesDe[k], axesEn[k]};
            c.forms[k] = {formDe[k], formEn[k]};
        }
        if (!addIndexed(t.coords_, t.coordIndex_, std::move(c), coords)) return false;
    }

    if (t.coords_.empty()) return coords.fail("die Tabelle hat keine Zeilen", "the table has no rows");

    if (files.epsg) {
        Table epsg(*files.epsg, error);
        if (!epsg.check({"epsg", "name", "system", "ref", "strip", "without_strip", "three_d", "unit", "continent",
                         "country", "refused"}))
            return false;
        t.epsg_.reserve(epsg.size());
        // The area column is optional, and asking for it once here spares the header search at
        // each row.
        const bool withAreas = epsg.has("area");
        for (std::size_t i = 0; i < epsg.size(); ++i) {
            epsg.select(i);
            EpsgRow e;
            // A known code that is refused (its longitudes count from a meridian no notation of
            // ours counts from) carries no system.
            if (!epsg.choice("refused", {"", "meridian", "reference", "regional"})) return false;
            e.otherMeridian = epsg.text("refused") == "meridian";
            if (e.otherMeridian) {
                // The field must hold a written 0, not be empty. parseAreas skips rows with system
                // 0.
                if (!epsg.integer("epsg", 1, kMaxNumber, e.epsg, false) ||
                    !epsg.integer("system", 0, 0, e.system, false))
                    return false;
                // Strictly ascending codes are what the binary search in epsg needs, and the test
                // refuses duplicates as well. This branch leaves the loop early, so it needs its
                // own copy of the test.
                if (!t.epsg_.empty() && t.epsg_.back().epsg >= e.epsg)
                    return epsg.fieldFail("epsg", "nicht aufsteigend sortiert", "not in ascending order");
                e.name = epsg.text("name");
                t.epsg_.push_back(std::move(e));
                continue;
            }
            bool ok = epsg.integer("epsg", 1, kMaxNumber, e.epsg, false) &&
                      epsg.integer("system", 1, kMaxNumber, e.system, false) &&
                      epsg.known("system", t.coord(e.system) != nullptr, "Koordinatensystem", "coordinate system") &&
                      epsg.integer("ref", 1, kMaxNumber, e.ref, false) &&
                      epsg.known("ref", t.ref(e.ref) != nullptr, "Bezugssystem", "reference system") &&
                      epsg.integer("strip", 1, kNoStrip, e.strip, false) &&
                      epsg.known("strip", e.strip <= kLastStrip || e.strip == kNoStrip, "Streifen", "strip") &&
                      epsg.flag("without_strip", e.withoutStrip) && epsg.flag("three_d", e.threeD) &&
                      epsg.integer("unit", 1, kMaxNumber, e.unit, false) &&
                      epsg.known("unit", e.unit == kNoUnit || t.unit(e.unit), "Einheit", "unit");
            if (!ok) return false;
            if (!t.epsg_.empty() && t.epsg_.back().epsg >= e.epsg)
                return epsg.fieldFail("epsg", "nicht aufsteigend sortiert", "not in ascending order");
            e.name = epsg.text("name");
            // Unlike "meridian", the refusals "reference" and "regional" keep the full row with
            // its system, strip and unit, and merely set a flag.
            e.notOffered = epsg.text("refused") == "reference";
            e.regional = epsg.text("refused") == "regional";
            e.continent = epsg.text("continent");
            e.country = epsg.text("country");
            if (withAreas && !epsg.integer("area", 0, kMaxNumber, e.area)) return false;
            t.epsg_.push_back(std::move(e));
        }
        // Comes after the loop because parseAreas walks the finished epsg_ rows and looks up their
        // systems.
        if (files.epsgAreas && !t.parseAreas(*files.epsgAreas, error)) return false;
    }

    *this = std::move(t);
    return true;
}

// Works in two steps: it collects the boxes by area code, then merges the box of each EPSG row
// into the area of that row's system. Must run on a Tables whose coords_ and epsg_ are filled.
bool Tables::parseAreas(const TableFile& file, Names& error) {
    Table areas(file, error);
    if (!areas.check({"area", "south", "north", "west", "east"})) return false;
    std::map<int, SystemArea> boxes;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        areas.select(i);
        int code = 0;
        if (!areas.integer("area", 1, kMaxNumber, code, false)) return false;
        // An area without bounds bounds nothing.
        if (areas.text("south").empty()) continue;
        SystemArea box;
        if (!areas.real("south", -90, 90, box.south, false) || !areas.real("north", -90, 90, box.north, false) ||
            !areas.real("west", -180, 180, box.west, false) || !areas.real("east", -180, 180, box.east, false))
            return false;
        // A box from 170 to -170 has west larger than east and so runs across the 180 degree
        // meridian.
        box.acrossAntimeridian = box.west > box.east;
        // If an area code occurs twice, the later row wins.
        boxes[code] = box;
    }
    for (const EpsgRow& e : epsg_) {
        const auto found = boxes.find(e.area);
        // An EPSG row whose area is unknown or has no bounds adds nothing.
        if (e.system == 0 || found == boxes.end()) continue;
        const SystemArea& box = found->second;
        const CoordSystem* cs = coord(e.system);
        // Each box counts twice where the system has strips: under strip 0, which gathers the
        // whole system, and under the row's own strip. Rows for strips 2 and 3 thus fill the keys
        // 0, 2 and 3. The -1 marks a system without strips and is skipped.
        for (const int strip : {0, cs && cs->hasStrips() ? e.strip : -1}) {
            if (strip < 0) continue;
            SystemArea& whole = areas_[{e.system, strip}];
            whole.south = std::min(whole.south, box.south);
            whole.north = std::max(whole.north, box.north);
            whole.west = std::min(whole.west, box.west);
            whole.east = std::max(whole.east, box.east);
            whole.acrossAntimeridian = whole.acrossAntimeridian || box.acrossAntimeridian;
        }
    }
    return true;
}

// Falls back to the area of the whole system when the strip has none of its own, and gives null
// when that is missing too. The pointer leads into areas_ and must not be kept across a later
// parse.
const SystemArea* Tables::area(int system, int strip) const {
    auto it = areas_.find({system, strip});
    if (it == areas_.end()) it = areas_.find({system, 0});
    return it == areas_.end() ? nullptr : &it->second;
}

const EpsgRow* Tables::epsg(int code) const {
    // lower_bound finds the first code not below the one sought; for a code between two entries
    // that is the next higher one, so equality has to be tested as well.
    auto it = std::lower_bound(epsg_.begin(), epsg_.end(), code, [](const EpsgRow& r, int c) { return r.epsg < c; });
    return it != epsg_.end() && it->epsg == code ? &*it : nullptr;
}

// Derives the flags from the proj text and has to be called again whenever that text changes.
void setProjFlags(CoordSystem& cs) {
    cs.webMercator = cs.proj.find("+proj=webmerc") != std::string::npos;
    const std::size_t p = cs.proj.find("+axis=");
    // The name "+axis=" is six characters long, so p + 6 is the first axis letter: +axis=neu gives
    // n and sets northingFirst, +axis=enu gives e and does not. A text ending right after the
    // equals sign gives the zero character instead of a read past the end.
    const char first = p != std::string::npos && p + 6 < cs.proj.size() ? cs.proj[p + 6] : '\0';
    cs.northingFirst = first == 'n' || first == 's';
}

// The four base files must be readable, while epsg.csv may be absent. epsg_areas.csv is looked for
// only beside an epsg.csv, whose rows it needs. An optional file that exists but cannot be read
// makes the load fail instead of being passed over.
bool Tables::load(const std::filesystem::path& folder, Names& error) {
    auto read = [&](const char* name, TableFile& file) {
        const std::filesystem::path path = folder / name;
        file.name = path.string();
        std::error_code ec;
        std::ifstream in;
        // The test for a regular file comes first because opening a directory as a stream can
        // succeed on some systems. Binary mode leaves line endings as they are; Table deals with
        // the CR.
        if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
        if (!in.is_open()) {
            error = {file.name + ": nicht lesbar", file.name + ": cannot be read"};
            return false;
        }
        // Read whole, at once: the tables are read at every start.
        std::ostringstream whole;
        whole << in.rdbuf();
        file.text = std::move(whole).str();
        if (in.bad()) {
            error = {file.name + ": Lesefehler", file.name + ": read error"};
            return false;
        }
        return true;
    };
    TableFiles files;
    if (!read("coordsystems.csv", files.coords) || !read("refsystems.csv", files.refs) ||
        !read("ellipsoids.csv", files.ellipsoids) || !read("units.csv", files.units))
        return false;
    std::error_code ec;
    if (std::filesystem::exists(folder / "epsg.csv", ec)) {
        // emplace creates the optional entry that read then fills. Its presence is what tells
        // parse to handle the table.
        if (!read("epsg.csv", files.epsg.emplace())) return false;
        if (std::filesystem::exists(folder / "epsg_areas.csv", ec) &&
            !read("epsg_areas.csv", files.epsgAreas.emplace()))
            return false;
    }
    return parse(files, error);
}

}  // namespace zelkor
