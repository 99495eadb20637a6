#include "platform/zelkor/ntv2grid.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <unistd.h>

#include "platform/system/numberfield.h"
#include "platform/system/regularfile.h"

namespace zelkor {
namespace {

constexpr std::size_t kRecordBytes = 16;
constexpr std::size_t kHeaderRecords = 11;
constexpr std::size_t kHeaderBytes = kRecordBytes * kHeaderRecords;
constexpr std::size_t kTextBytes = 8;

// One header record: its label, the member it fills and, for reals, the decimals shown.
template <class S>
struct Field {
    const char* label;
    std::variant<std::int32_t S::*, double S::*, std::string S::*> member;
    int decimals = 0;
};

const std::array<Field<Ntv2Overview>, kHeaderRecords> kOverviewFields{{
    {"NUM_OREC", &Ntv2Overview::numOrec},
    {"NUM_SREC", &Ntv2Overview::numSrec},
    {"NUM_FILE", &Ntv2Overview::numFile},
    {"GS_TYPE", &Ntv2Overview::gsType},
    {"VERSION", &Ntv2Overview::version},
    {"SYSTEM_F", &Ntv2Overview::systemF},
    {"SYSTEM_T", &Ntv2Overview::systemT},
    {"MAJOR_F", &Ntv2Overview::majorF, 3},
    {"MINOR_F", &Ntv2Overview::minorF, 3},
    {"MAJOR_T", &Ntv2Overview::majorT, 3},
    {"MINOR_T", &Ntv2Overview::minorT, 3},
}};

const std::array<Field<Ntv2SubGridHeader>, kHeaderRecords> kSubGridFields{{
    {"SUB_NAME", &Ntv2SubGridHeader::subName},
    {"PARENT", &Ntv2SubGridHeader::parent},
    {"CREATED", &Ntv2SubGridHeader::created},
    {"UPDATED", &Ntv2SubGridHeader::updated},
    {"S_LAT", &Ntv2SubGridHeader::sLat, 6},
    {"N_LAT", &Ntv2SubGridHeader::nLat, 6},
    {"E_LONG", &Ntv2SubGridHeader::eLong, 6},
    {"W_LONG", &Ntv2SubGridHeader::wLong, 6},
    {"LAT_INC", &Ntv2SubGridHeader::latInc, 6},
    {"LONG_INC", &Ntv2SubGridHeader::longInc, 6},
    {"GS_COUNT", &Ntv2SubGridHeader::gsCount},
}};

bool fail(Ntv2Error& error, std::string de, std::string en) {
    error = {std::move(de), std::move(en)};
    return false;
}

std::string numberText(std::int64_t value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string numberText(double value, int decimals) {
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// Header texts are shown in a window: control characters and bytes outside ASCII become '?',
// trailing blanks and NULs are dropped.
std::string cleanText(std::string_view raw) {
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0')) raw.remove_suffix(1);
    std::string text(raw);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) c = '?';
    }
    return text;
}

std::string_view withoutPadding(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    return text;
}

bool sameLabel(std::string_view found, std::string_view expected) {
    return std::ranges::equal(withoutPadding(found), expected,
                              [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

// PROJ finds binary grids by their labels in upper case only; a label in other case would pass
// the headers here and then fail every transformation.
bool exactLabel(std::string_view found, std::string_view expected) { return withoutPadding(found) == expected; }

std::string subGridContext(std::size_t index, bool german) {
    return (german ? "Teilgitter " : "sub-grid ") + numberText(static_cast<std::int64_t>(index + 1)) + ": ";
}

// Rows and columns of nodes that the limits and increments of a checked header describe.
bool gridShape(const Ntv2SubGridHeader& h, std::int64_t& rows, std::int64_t& columns) {
    const double rowSteps = (h.nLat - h.sLat) / h.latInc;
    const double columnSteps = (h.wLong - h.eLong) / h.longInc;
    constexpr double kMaxSteps = 1e9;
    if (!(rowSteps < kMaxSteps) || !(columnSteps < kMaxSteps)) return false;
    rows = static_cast<std::int64_t>(std::floor(rowSteps + 0.5)) + 1;
    columns = static_cast<std::int64_t>(std::floor(columnSteps + 0.5)) + 1;
    return true;
}

// Rows and columns from the limits, as the nodes must be laid out; false when they do not
// match GS_COUNT or the limits are no grid at all.
bool checkSubGridHeader(const Ntv2SubGridHeader& h, std::size_t index, Ntv2Error& error) {
    const std::string de = subGridContext(index, true);
    const std::string en = subGridContext(index, false);
    for (double v : {h.sLat, h.nLat, h.eLong, h.wLong, h.latInc, h.longInc}) {
        if (!std::isfinite(v))
            return fail(error, de + "Grenze oder Schrittweite ist keine Zahl",
                        en + "a limit or increment is not a number");
    }
    if (!(h.latInc > 0) || !(h.longInc > 0))
        return fail(error, de + "Schrittweite nicht positiv", en + "increment not positive");
    if (h.nLat < h.sLat || h.wLong < h.eLong)
        return fail(error, de + "Grenzen vertauscht", en + "limits in the wrong order");
    std::int64_t rows = 0;
    std::int64_t columns = 0;
    if (!gridShape(h, rows, columns)) return fail(error, de + "zu viele Knoten", en + "too many nodes");
    if (h.gsCount <= 0 || rows * columns != h.gsCount) {
        return fail(error,
                    de + "GS_COUNT " + numberText(h.gsCount) + " passt nicht zu " + numberText(rows) + " x " +
                        numberText(columns) + " Knoten",
                    en + "GS_COUNT " + numberText(h.gsCount) + " does not match " + numberText(rows) + " x " +
                        numberText(columns) + " nodes");
    }
    return true;
}

bool checkOverviewCounts(const Ntv2Overview& o, Ntv2Error& error) {
    if (o.numOrec != static_cast<std::int32_t>(kHeaderRecords) ||
        o.numSrec != static_cast<std::int32_t>(kHeaderRecords))
        return fail(error, "NUM_OREC und NUM_SREC müssen 11 sein", "NUM_OREC and NUM_SREC must be 11");
    if (o.numFile < 1) return fail(error, "NUM_FILE muss mindestens 1 sein", "NUM_FILE must be at least 1");
    return true;
}

// ---- binary input -------------------------------------------------------------------------

// Where the bytes of a binary grid come from: memory or a file read piece by piece.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies count bytes at offset; the caller has checked offset + count <= size().
    virtual bool read(std::uint64_t offset, std::size_t count, unsigned char* target) = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool read(std::uint64_t offset, std::size_t count, unsigned char* target) override {
        std::memcpy(target, bytes_.data() + offset, count);
        return true;
    }

private:
    std::span<const unsigned char> bytes_;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(std::ifstream& stream, std::uint64_t size) : stream_(stream), size_(size) {}
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, std::size_t count, unsigned char* target) override {
        stream_.seekg(static_cast<std::streamoff>(offset));
        stream_.read(reinterpret_cast<char*>(target), static_cast<std::streamsize>(count));
        return static_cast<bool>(stream_);
    }

private:
    std::ifstream& stream_;
    std::uint64_t size_;
};

class BinaryReader {
public:
    BinaryReader(ByteSource& source, Ntv2Error& error) : source_(source), error_(error) {}

    bool read(Ntv2Read what, Ntv2Grid& grid) {
        const std::uint64_t size = source_.size();
        std::array<unsigned char, kHeaderBytes> header{};
        const std::size_t first = static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeaderBytes));
        if (!readBytes(0, first, header.data())) return false;
        if (first < kTextBytes || !sameLabel(labelOf(header.data()), "NUM_OREC"))
            return fail(error_, "keine binäre NTv2-Datei", "not a binary NTv2 file");
        if (size < kHeaderBytes)
            return fail(error_, "Datei abgeschnitten im Übersichtskopf", "file truncated in the overview header");
        // NUM_OREC is 11 in every NTv2 file; its bytes tell the byte order.
        bigEndian_ = false;
        if (intAt(header.data() + 8) != static_cast<std::int32_t>(kHeaderRecords)) {
            bigEndian_ = true;
            if (intAt(header.data() + 8) != static_cast<std::int32_t>(kHeaderRecords))
                return fail(error_, "NUM_OREC muss 11 sein", "NUM_OREC must be 11");
        }
        if (!decodeHeader(header.data(), kOverviewFields, grid.overview, "Übersicht: ", "overview: ")) return false;
        if (!checkOverviewCounts(grid.overview, error_)) return false;
        // Every sub-grid takes at least a header and one node; sub-grids are added as the file
        // holds them, so a NUM_FILE beyond the file's size reads as the truncation it shows.
        const std::uint64_t maxSubGrids = (size - kHeaderBytes) / (kHeaderBytes + kRecordBytes);
        const auto subGrids = static_cast<std::size_t>(grid.overview.numFile);
        grid.subGrids.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(subGrids, maxSubGrids)));
        std::uint64_t offset = kHeaderBytes;
        for (std::size_t i = 0; i < subGrids; ++i) {
            Ntv2SubGrid& sub = grid.subGrids.emplace_back();
            const std::string de = subGridContext(i, true);
            const std::string en = subGridContext(i, false);
            if (size - offset < kHeaderBytes)
                return fail(error_, de + "Datei abgeschnitten im Kopf", en + "file truncated in the header");
            if (!readBytes(offset, header.size(), header.data())) return false;
            if (!decodeHeader(header.data(), kSubGridFields, sub.header, de, en)) return false;
            if (!checkSubGridHeader(sub.header, i, error_)) return false;
            offset += kHeaderBytes;
            const std::uint64_t nodeBytes = static_cast<std::uint64_t>(sub.header.gsCount) * kRecordBytes;
            if (size - offset < nodeBytes)
                return fail(error_, de + "Datei abgeschnitten in den Knoten", en + "file truncated in the nodes");
            if (what == Ntv2Read::WithNodes && !readNodes(offset, sub)) return false;
            offset += nodeBytes;
        }
        return checkEnd(offset);
    }

private:
    static std::string_view labelOf(const unsigned char* record) {
        return {reinterpret_cast<const char*>(record), kTextBytes};
    }

    bool readBytes(std::uint64_t offset, std::size_t count, unsigned char* target) {
        if (!source_.read(offset, count, target)) return fail(error_, "Lesefehler", "read error");
        return true;
    }

    template <class T>
    T valueAt(const unsigned char* bytes) const {
        std::array<unsigned char, sizeof(T)> raw{};
        std::memcpy(raw.data(), bytes, raw.size());
        if (bigEndian_ != (std::endian::native == std::endian::big)) std::ranges::reverse(raw);
        return std::bit_cast<T>(raw);
    }

    std::int32_t intAt(const unsigned char* bytes) const { return valueAt<std::int32_t>(bytes); }

    template <class S>
    bool decodeHeader(const unsigned char* header, const std::array<Field<S>, kHeaderRecords>& fields, S& target,
                      const std::string& de, const std::string& en) {
        for (std::size_t r = 0; r < fields.size(); ++r) {
            const unsigned char* record = header + r * kRecordBytes;
            const unsigned char* value = record + kTextBytes;
            if (!exactLabel(labelOf(record), fields[r].label)) {
                if (sameLabel(labelOf(record), fields[r].label)) {
                    return fail(error_, de + "Kennung " + fields[r].label + " muss groß geschrieben sein",
                                en + "label " + fields[r].label + " must be in upper case");
                }
                return fail(error_, de + "Kennung " + fields[r].label + " erwartet",
                            en + "label " + fields[r].label + " expected");
            }
            std::visit(
                [&](auto member) {
                    using T = std::remove_reference_t<decltype(target.*member)>;
                    if constexpr (std::is_same_v<T, std::string>)
                        target.*member = cleanText({reinterpret_cast<const char*>(value), kTextBytes});
                    else
                        target.*member = valueAt<T>(value);
                },
                fields[r].member);
        }
        return true;
    }

    bool readNodes(std::uint64_t offset, Ntv2SubGrid& sub) {
        const auto count = static_cast<std::size_t>(sub.header.gsCount);
        std::vector<unsigned char> raw(count * kRecordBytes);
        if (!readBytes(offset, raw.size(), raw.data())) return false;
        sub.nodes.resize(count);
        for (std::size_t n = 0; n < count; ++n) {
            const unsigned char* p = raw.data() + n * kRecordBytes;
            sub.nodes[n] = {valueAt<float>(p), valueAt<float>(p + 4), valueAt<float>(p + 8), valueAt<float>(p + 12)};
        }
        return true;
    }

    // The END record closes the file; files that stop right after the last node are accepted.
    bool checkEnd(std::uint64_t offset) {
        const std::uint64_t rest = source_.size() - offset;
        if (rest == 0) return true;
        std::array<unsigned char, 3> label{};
        if (rest >= label.size() && rest <= kRecordBytes && readBytes(offset, label.size(), label.data()) &&
            std::memcmp(label.data(), "END", label.size()) == 0)
            return true;
        return fail(error_, "unerwartete Daten nach dem letzten Teilgitter", "unexpected data after the last sub-grid");
    }

    ByteSource& source_;
    Ntv2Error& error_;
    bool bigEndian_ = false;
};

// ---- ASCII input --------------------------------------------------------------------------

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A value of the ASCII form: the whole field read by the grammar of every number from outside, with
// "." as its decimal mark, so that a damaged field ("1.2.3", "+-5") is refused, never read in part.
// A blank parts values and groups no digits. Counts must be whole numbers.
template <class T>
bool parseNumber(std::string_view text, T& value) {
    const vdm::FieldNumber number = vdm::readFieldNumber(text, {'.', " \t", false, false});
    if (!number || !std::isfinite(number.value)) return false;
    if constexpr (std::is_integral_v<T>) {
        if (number.value != std::trunc(number.value) || number.value < std::numeric_limits<T>::min() ||
            number.value > std::numeric_limits<T>::max())
            return false;
    }
    value = static_cast<T>(number.value);
    return true;
}

class AsciiReader {
public:
    AsciiReader(std::string_view text, Ntv2Error& error) : text_(text), error_(error) {}

    bool read(Ntv2Read what, Ntv2Grid& grid) {
        if (!readHeader(kOverviewFields, grid.overview)) return false;
        if (!checkOverviewCounts(grid.overview, error_)) return false;
        // A sub-grid needs at least its eleven header lines; bound NUM_FILE before allocating.
        if (static_cast<std::uint64_t>(grid.overview.numFile) > text_.size() / (kHeaderRecords * 2))
            return fail(error_, "NUM_FILE größer als die Datei erlaubt", "NUM_FILE larger than the file can hold");
        grid.subGrids.assign(static_cast<std::size_t>(grid.overview.numFile), {});
        for (std::size_t i = 0; i < grid.subGrids.size(); ++i) {
            Ntv2SubGrid& sub = grid.subGrids[i];
            if (!readHeader(kSubGridFields, sub.header) || !checkSubGridHeader(sub.header, i, error_)) return false;
            if (!readNodes(what, sub)) return false;
        }
        std::string_view line;
        if (!nextLine(line)) return true;
        if (line.size() >= 3 && sameLabel(line.substr(0, 3), "END")) return true;
        return lineError("nach dem letzten Teilgitter wird END erwartet", "END expected after the last sub-grid");
    }

private:
    // The message names the line just read, or at the end of the text the line that is missing.
    bool lineError(const std::string& de, const std::string& en, bool atEnd = false) {
        const std::string number = numberText(static_cast<std::int64_t>(lineNumber_ + (atEnd ? 1 : 0)));
        return fail(error_, "Zeile " + number + ": " + de, "line " + number + ": " + en);
    }

    // The next line that is not blank, without its line end; false at the end of the text. Called at
    // the start of a line.
    bool nextLine(std::string_view& line) {
        atLineStart_ = false;
        while (pos_ < text_.size()) {
            const std::size_t end = std::min(text_.find('\n', pos_), text_.size());
            line = text_.substr(pos_, end - pos_);
            pos_ = end < text_.size() ? end + 1 : end;
            ++lineNumber_;
            atLineStart_ = end < text_.size();
            while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
            if (!trim(line).empty()) return true;
        }
        return false;
    }

    // The next word, across line ends; lineNumber_ becomes its line.
    bool nextWord(std::string_view& word) {
        if (atLineStart_ && pos_ < text_.size()) ++lineNumber_;
        atLineStart_ = false;
        while (pos_ < text_.size() && isBlank(text_[pos_])) {
            if (text_[pos_] == '\n') ++lineNumber_;
            ++pos_;
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !isBlank(text_[pos_])) ++pos_;
        word = text_.substr(start, pos_ - start);
        return !word.empty();
    }

    template <class S>
    bool readHeader(const std::array<Field<S>, kHeaderRecords>& fields, S& target) {
        for (const Field<S>& field : fields) {
            const std::string_view label = field.label;
            std::string_view line;
            if (!nextLine(line)) return lineError(std::string(label) + " fehlt", std::string(label) + " missing", true);
            if (line.size() < label.size() || !sameLabel(line.substr(0, label.size()), label))
                return lineError(std::string(label) + " erwartet", std::string(label) + " expected");
            const std::string_view value = trim(line.substr(label.size()));
            bool ok = true;
            std::visit(
                [&](auto member) {
                    using T = std::remove_reference_t<decltype(target.*member)>;
                    if constexpr (std::is_same_v<T, std::string>) {
                        ok = value.size() <= kTextBytes;
                        target.*member = cleanText(value);
                    } else {
                        ok = parseNumber(value, target.*member);
                    }
                },
                field.member);
            if (!ok)
                return lineError("ungültiger Wert für " + std::string(label), "invalid value of " + std::string(label));
        }
        return true;
    }

    bool readNodes(Ntv2Read what, Ntv2SubGrid& sub) {
        const auto count = static_cast<std::size_t>(sub.header.gsCount);
        if (what == Ntv2Read::WithNodes) sub.nodes.reserve(std::min(count, (text_.size() - pos_) / 8));
        for (std::size_t n = 0; n < count; ++n) {
            std::array<float, 4> values{};
            for (float& value : values) {
                std::string_view word;
                double number = 0;
                if (!nextWord(word)) return lineError("Knoten fehlen", "nodes missing");
                if (!parseNumber(word, number) || std::fabs(number) > std::numeric_limits<float>::max())
                    return lineError("ungültiger Knotenwert", "invalid node value");
                value = static_cast<float>(number);
            }
            if (what == Ntv2Read::WithNodes) sub.nodes.push_back({values[0], values[1], values[2], values[3]});
        }
        // The rest of the last node's line must be empty.
        if (atLineStart_) return true;  // no node
        while (pos_ < text_.size() && text_[pos_] != '\n') {
            if (!isBlank(text_[pos_])) return lineError("zu viele Werte", "too many values");
            ++pos_;
        }
        if (pos_ < text_.size()) {
            ++pos_;
            atLineStart_ = true;
        }
        return true;
    }

    std::string_view text_;
    Ntv2Error& error_;
    std::size_t pos_ = 0;
    std::size_t lineNumber_ = 0;
    // pos_ stands at the start of the line after lineNumber_.
    bool atLineStart_ = false;
};

// ---- files --------------------------------------------------------------------------------

bool openRegularFile(const std::string& path, std::ifstream& stream, std::uint64_t& size, Ntv2Error& error) {
    int openError = 0;
    const int fd = vdm::openRegularFile(path, openError);
    if (fd < 0 && openError == vdm::kErrorNotRegularFile)
        return fail(error, "keine gewöhnliche Datei: " + path, "not a regular file: " + path);
    if (fd < 0) return fail(error, "Datei nicht gefunden: " + path, "file not found: " + path);
    ::close(fd);
    stream.open(path, std::ios::binary);
    if (!stream) return fail(error, "Datei kann nicht geöffnet werden: " + path, "cannot open file: " + path);
    stream.seekg(0, std::ios::end);
    const std::streamoff end = stream.tellg();
    stream.seekg(0);
    if (end < 0 || !stream) return fail(error, "Datei kann nicht gelesen werden: " + path, "cannot read file: " + path);
    size = static_cast<std::uint64_t>(end);
    return true;
}

bool readWholeFile(const std::string& path, std::string& content, Ntv2Error& error) {
    std::ifstream stream;
    std::uint64_t size = 0;
    if (!openRegularFile(path, stream, size, error)) return false;
    content.resize(static_cast<std::size_t>(size));
    if (size > 0 && !stream.read(content.data(), static_cast<std::streamsize>(size)))
        return fail(error, "Datei kann nicht gelesen werden: " + path, "cannot read file: " + path);
    return true;
}

// ---- binary output ------------------------------------------------------------------------

class BinaryWriter {
public:
    explicit BinaryWriter(std::vector<unsigned char>& out) : out_(out) {}

    void label(std::string_view text) { padded(text); }

    void padded(std::string_view text) {
        std::array<char, kTextBytes> raw{};
        raw.fill(' ');
        std::copy_n(text.begin(), std::min(text.size(), raw.size()), raw.begin());
        out_.insert(out_.end(), raw.begin(), raw.end());
    }

    template <class T>
    void value(T v) {
        auto raw = std::bit_cast<std::array<unsigned char, sizeof(T)>>(v);
        if constexpr (std::endian::native == std::endian::big) std::ranges::reverse(raw);
        out_.insert(out_.end(), raw.begin(), raw.end());
    }

    template <class S>
    void header(const std::array<Field<S>, kHeaderRecords>& fields, const S& source) {
        for (const Field<S>& field : fields) {
            label(field.label);
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(source.*member)>;
                    if constexpr (std::is_same_v<T, std::string>) {
                        padded(source.*member);
                    } else if constexpr (std::is_same_v<T, std::int32_t>) {
                        value(source.*member);
                        value(std::int32_t{0});
                    } else {
                        value(source.*member);
                    }
                },
                field.member);
        }
    }

private:
    std::vector<unsigned char>& out_;
};

template <class S>
bool checkTexts(const std::array<Field<S>, kHeaderRecords>& fields, const S& source, Ntv2Error& error) {
    for (const Field<S>& field : fields) {
        const auto* member = std::get_if<std::string S::*>(&field.member);
        if (member && (source.**member).size() > kTextBytes) {
            return fail(error, std::string(field.label) + " länger als 8 Zeichen",
                        std::string(field.label) + " longer than 8 characters");
        }
    }
    return true;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes the bytes to a new file beside the target and renames it over the target.
bool replaceFile(const std::string& target, const std::vector<unsigned char>& bytes, Ntv2Error& error) {
    static std::atomic<int> counter = 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(error, "Datei kann nicht angelegt werden: " + target, "cannot create file: " + target);
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return fail(error, "Schreibfehler: " + target, "write error: " + target);
    }
    return true;
}

template <class S>
std::string formatHeader(const std::array<Field<S>, kHeaderRecords>& fields, const S& source) {
    std::string text;
    for (const Field<S>& field : fields) {
        std::string line = field.label;
        line.resize(kTextBytes + 1, ' ');
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(source.*member)>;
                if constexpr (std::is_same_v<T, std::string>)
                    line += source.*member;
                else if constexpr (std::is_same_v<T, std::int32_t>)
                    line += numberText(source.*member);
                else
                    line += numberText(source.*member, field.decimals);
            },
            field.member);
        text += line + "\r\n";
    }
    return text;
}

}  // namespace

bool parseNtv2Binary(std::span<const unsigned char> bytes, Ntv2Read what, Ntv2Grid& grid, Ntv2Error& error) {
    MemorySource source(bytes);
    grid = {};
    return BinaryReader(source, error).read(what, grid);
}

bool parseNtv2Ascii(std::string_view text, Ntv2Read what, Ntv2Grid& grid, Ntv2Error& error) {
    grid = {};
    return AsciiReader(text, error).read(what, grid);
}

bool readNtv2BinaryFile(const std::string& path, Ntv2Read what, Ntv2Grid& grid, Ntv2Error& error) {
    std::ifstream stream;
    std::uint64_t size = 0;
    if (!openRegularFile(path, stream, size, error)) return false;
    FileSource source(stream, size);
    grid = {};
    return BinaryReader(source, error).read(what, grid);
}

bool readNtv2AsciiFile(const std::string& path, Ntv2Read what, Ntv2Grid& grid, Ntv2Error& error) {
    std::string content;
    return readWholeFile(path, content, error) && parseNtv2Ascii(content, what, grid, error);
}

bool serializeNtv2Binary(const Ntv2Grid& grid, std::vector<unsigned char>& bytes, Ntv2Error& error) {
    if (!checkOverviewCounts(grid.overview, error) || !checkTexts(kOverviewFields, grid.overview, error)) return false;
    if (static_cast<std::size_t>(grid.overview.numFile) != grid.subGrids.size())
        return fail(error, "NUM_FILE passt nicht zu den Teilgittern", "NUM_FILE does not match the sub-grids");
    std::size_t total = kHeaderBytes + kRecordBytes;
    for (std::size_t i = 0; i < grid.subGrids.size(); ++i) {
        const Ntv2SubGrid& sub = grid.subGrids[i];
        if (!checkSubGridHeader(sub.header, i, error) || !checkTexts(kSubGridFields, sub.header, error)) return false;
        if (sub.nodes.size() != static_cast<std::size_t>(sub.header.gsCount)) {
            return fail(error, subGridContext(i, true) + "Knotenzahl passt nicht zu GS_COUNT",
                        subGridContext(i, false) + "node count does not match GS_COUNT");
        }
        total += kHeaderBytes + sub.nodes.size() * kRecordBytes;
    }

    bytes.clear();
    bytes.reserve(total);
    BinaryWriter writer(bytes);
    writer.header(kOverviewFields, grid.overview);
    for (const Ntv2SubGrid& sub : grid.subGrids) {
        writer.header(kSubGridFields, sub.header);
        for (const Ntv2Node& node : sub.nodes) {
            for (float v : {node.latShift, node.lonShift, node.latAccuracy, node.lonAccuracy}) writer.value(v);
        }
    }
    writer.label("END");
    writer.value(std::uint64_t{0});
    return true;
}

bool convertNtv2AsciiToBinary(const std::string& asciiPath, const std::string& binaryPath, Ntv2Error& error) {
    std::error_code ec;
    if (std::filesystem::exists(binaryPath, ec) && std::filesystem::equivalent(asciiPath, binaryPath, ec))
        return fail(error, "Ziel ist die Quelldatei selbst: " + binaryPath,
                    "target is the source file itself: " + binaryPath);
    if (std::filesystem::is_directory(binaryPath, ec))
        return fail(error, "Ziel ist ein Ordner: " + binaryPath, "target is a folder: " + binaryPath);

    Ntv2Grid grid;
    if (!readNtv2AsciiFile(asciiPath, Ntv2Read::WithNodes, grid, error)) return false;
    std::vector<unsigned char> bytes;
    return serializeNtv2Binary(grid, bytes, error) && replaceFile(binaryPath, bytes, error);
}

bool checkNtv2Transformable(const Ntv2Overview& overview, Ntv2Error& error) {
    if (overview.gsType != "SECONDS") {
        return fail(error, "GS_TYPE " + overview.gsType + ": Transformationen brauchen SECONDS",
                    "GS_TYPE " + overview.gsType + ": transformations need SECONDS");
    }
    constexpr double kMinAxisM = 6'000'000;
    constexpr double kMaxAxisM = 6'700'000;
    const std::pair<const char*, double> axes[] = {{"MAJOR_F", overview.majorF},
                                                   {"MINOR_F", overview.minorF},
                                                   {"MAJOR_T", overview.majorT},
                                                   {"MINOR_T", overview.minorT}};
    for (const auto& [label, value] : axes) {
        if (!(value >= kMinAxisM && value <= kMaxAxisM)) {
            return fail(error,
                        std::string(label) + " " + numberText(value, 3) + " liegt nicht zwischen 6000000 und 6700000 m",
                        std::string(label) + " " + numberText(value, 3) + " does not lie from 6000000 to 6700000 m");
        }
    }
    if (overview.minorF > overview.majorF || overview.minorT > overview.majorT)
        return fail(error, "MINOR_F oder MINOR_T größer als die große Halbachse",
                    "MINOR_F or MINOR_T larger than the semi-major axis");
    return true;
}

namespace {

constexpr std::int64_t kBlockNodes = 4096;
constexpr std::uint8_t kBlockUnread = 0;
constexpr std::uint8_t kBlockSound = 1;
constexpr std::uint8_t kBlockDamaged = 2;

bool readAt(int fd, std::uint64_t offset, std::size_t count, unsigned char* target) {
    while (count > 0) {
        const ssize_t got = ::pread(fd, target, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        target += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

std::int32_t decodedInt(const unsigned char* bytes, bool bigEndian) {
    std::array<unsigned char, 4> raw{};
    std::memcpy(raw.data(), bytes, raw.size());
    if (bigEndian != (std::endian::native == std::endian::big)) std::ranges::reverse(raw);
    return std::bit_cast<std::int32_t>(raw);
}

float decodedFloat(const unsigned char* bytes, bool bigEndian) {
    return std::bit_cast<float>(decodedInt(bytes, bigEndian));
}

std::string floatText(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

Ntv2ShiftCheck::~Ntv2ShiftCheck() {
    if (fd_ >= 0) ::close(fd_);
}

bool Ntv2ShiftCheck::open(const std::string& path, const Ntv2Grid& grid, Ntv2Error& error) {
    if (fd_ >= 0) ::close(fd_);
    areas_.clear();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return fail(error, "Datei kann nicht geöffnet werden: " + path, "cannot open file: " + path);
    std::array<unsigned char, kRecordBytes> first{};
    if (!readAt(fd_, 0, first.size(), first.data()))
        return fail(error, "Datei kann nicht gelesen werden: " + path, "cannot read file: " + path);
    // NUM_OREC is 11 in every NTv2 file; its bytes tell the byte order.
    bigEndian_ = decodedInt(first.data() + kTextBytes, false) != static_cast<std::int32_t>(kHeaderRecords);

    std::uint64_t offset = kHeaderBytes;
    std::uint64_t nodeBytes = 0;
    for (const Ntv2SubGrid& sub : grid.subGrids) {
        Area area;
        area.header = sub.header;
        offset += kHeaderBytes;
        area.nodeOffset = offset;
        if (!gridShape(sub.header, area.rows, area.columns) || area.rows * area.columns != sub.header.gsCount)
            return fail(error, "Teilgitter passt nicht zu GS_COUNT", "sub-grid does not match GS_COUNT");
        const std::uint64_t bytes = static_cast<std::uint64_t>(sub.header.gsCount) * kRecordBytes;
        offset += bytes;
        nodeBytes += bytes;
        areas_.push_back(std::move(area));
    }
    if (nodeBytes > kWholeCheckBytes) return true;
    for (std::size_t a = 0; a < areas_.size(); ++a) {
        for (std::int64_t node = 0; node < areas_[a].header.gsCount; node += kBlockNodes) {
            if (!scanBlock(a, node / kBlockNodes, error)) return false;
            const std::int64_t end = std::min<std::int64_t>(node + kBlockNodes, areas_[a].header.gsCount);
            for (std::int64_t n = node;
                 areas_[a].blocks[static_cast<std::size_t>(node / kBlockNodes)] == kBlockDamaged && n < end; ++n) {
                if (!checkNode(a, n, error)) return false;
            }
        }
    }
    return true;
}

bool Ntv2ShiftCheck::checkAt(double lonDeg, double latDeg, Ntv2Error& error) {
    const double lat = latDeg * 3600;
    const double lonWest = -lonDeg * 3600;
    for (std::size_t a = 0; a < areas_.size(); ++a) {
        const Ntv2SubGridHeader& h = areas_[a].header;
        // Points on a limit belong to the sub-grid, whatever rounding moved them by.
        const double latSlack = h.latInc * 1e-9;
        const double lonSlack = h.longInc * 1e-9;
        if (!(lat >= h.sLat - latSlack && lat <= h.nLat + latSlack && lonWest >= h.eLong - lonSlack &&
              lonWest <= h.wLong + lonSlack))
            continue;
        const std::int64_t rows = areas_[a].rows;
        const std::int64_t columns = areas_[a].columns;
        const auto row =
            std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor((lat - h.sLat) / h.latInc)), 0, rows - 1);
        const auto column = std::clamp<std::int64_t>(
            static_cast<std::int64_t>(std::floor((lonWest - h.eLong) / h.longInc)), 0, columns - 1);
        // The four nodes of the cell, which the interpolation uses.
        for (std::int64_t r : {row, std::min(row + 1, rows - 1)}) {
            for (std::int64_t c : {column, std::min(column + 1, columns - 1)}) {
                if (!checkNode(a, r * columns + c, error)) return false;
            }
        }
    }
    return true;
}

bool Ntv2ShiftCheck::checkNode(std::size_t area, std::int64_t node, Ntv2Error& error) {
    const std::int64_t block = node / kBlockNodes;
    if (!scanBlock(area, block, error)) return false;
    if (areas_[area].blocks[static_cast<std::size_t>(block)] == kBlockSound) return true;
    // A block with damage somewhere: this node itself decides.
    std::array<unsigned char, 8> record{};
    if (!readAt(fd_, areas_[area].nodeOffset + static_cast<std::uint64_t>(node) * kRecordBytes, record.size(),
                record.data()))
        return fail(error, "Lesefehler in den Knoten", "read error in the nodes");
    return usable(area, node, record.data(), error);
}

bool Ntv2ShiftCheck::scanBlock(std::size_t area, std::int64_t block, Ntv2Error& error) {
    Area& a = areas_[area];
    if (a.blocks.empty())
        a.blocks.assign(static_cast<std::size_t>((a.header.gsCount + kBlockNodes - 1) / kBlockNodes), kBlockUnread);
    std::uint8_t& state = a.blocks[static_cast<std::size_t>(block)];
    if (state != kBlockUnread) return true;
    const std::int64_t first = block * kBlockNodes;
    const std::int64_t count = std::min<std::int64_t>(kBlockNodes, a.header.gsCount - first);
    buffer_.resize(static_cast<std::size_t>(count) * kRecordBytes);
    if (fd_ < 0 ||
        !readAt(fd_, a.nodeOffset + static_cast<std::uint64_t>(first) * kRecordBytes, buffer_.size(), buffer_.data()))
        return fail(error, "Lesefehler in den Knoten", "read error in the nodes");
    state = kBlockSound;
    Ntv2Error ignored;
    for (std::int64_t n = 0; n < count && state == kBlockSound; ++n) {
        if (!usable(area, first + n, buffer_.data() + static_cast<std::size_t>(n) * kRecordBytes, ignored))
            state = kBlockDamaged;
    }
    return true;
}

bool Ntv2ShiftCheck::usable(std::size_t area, std::int64_t node, const unsigned char* record, Ntv2Error& error) const {
    for (int k = 0; k < 2; ++k) {
        const float value = decodedFloat(record + k * 4, bigEndian_);
        if (std::fabs(value) <= kNtv2MaxShiftSeconds) continue;
        const std::int64_t columns = areas_[area].columns;
        const std::string row = numberText(node / columns + 1);
        const std::string column = numberText(node % columns + 1);
        const std::string limit = numberText(kNtv2MaxShiftSeconds, 0);
        return fail(error,
                    subGridContext(area, true) + "Zeile " + row + ", Spalte " + column + ": " +
                        (k == 0 ? "Breitenverschiebung " : "Längenverschiebung ") + floatText(value) +
                        " ist kein Wert bis " + limit + " Sekunden",
                    subGridContext(area, false) + "row " + row + ", column " + column + ": " +
                        (k == 0 ? "latitude shift " : "longitude shift ") + floatText(value) + " is no value up to " +
                        limit + " seconds");
    }
    return true;
}

std::string formatNtv2Overview(const Ntv2Overview& overview) { return formatHeader(kOverviewFields, overview); }

std::string formatNtv2SubGridHeaders(const Ntv2Grid& grid, int subGrid) {
    std::string text;
    for (std::size_t i = 0; i < grid.subGrids.size(); ++i) {
        if (subGrid != 0 && static_cast<std::size_t>(subGrid) != i + 1) continue;
        if (!text.empty()) text += "\r\n";
        text += formatHeader(kSubGridFields, grid.subGrids[i].header);
    }
    return text;
}

}  // namespace zelkor
