/*
 * Reads and edits settings files of "[section]" headers and "key=value" lines while leaving the
 * lines it does not edit as they were. ProfileDocument::parse splits the decoded text into lines
 * that keep their own line ends, and indexes the header lines; lookups and edits work on that
 * index, and text() puts the bytes together again. An edit by path reads the file, changes the
 * document and hands it to replaceFileAtomically, which writes a temporary file beside the target
 * and renames it over. A file that could not be read is never written back, and unchanged bytes
 * cause no write.
 */
#include "platform/system/profile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/system/regularfile.h"

namespace vdm {

namespace {

// A lone CR (a last line without its LF) counts as a blank, so it never ends up in a name or value.
constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr char32_t kReplacementChar = 0xFFFD;
// Only capacity, not a limit: a document that gains more lines than this reallocates as usual.
constexpr std::size_t kSpareLines = 256;
// A temporary file of a running process older than this is left over from an earlier process
// that had the same number.
constexpr auto kStaleTempAge = std::chrono::hours(1);

// The result is a view into the argument, so it lives no longer than the text it was cut from.
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only A to Z are folded, byte by byte and without regard to the locale: "Key" equals "KEY", but
// two letters beyond ASCII that differ in case stay different names.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// Expects a line already trimmed; with a blank in front the mark would not be the first character.
bool isComment(std::string_view trimmedLine) {
    return !trimmedLine.empty() && (trimmedLine.front() == ';' || trimmedLine.front() == '#');
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> headerName(std::string_view line) {
    const auto t = trimmed(line);
    if (t.empty() || t.front() != '[') {
        return std::nullopt;
    }
    // The first "]" ends the name and whatever follows it is ignored, so "[ A ] x" names "A". A
    // line "[A" without the bracket is no header, and keyLine does not take it for a key either.
    const auto close = t.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return trimmed(t.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// Splits at the first "=", so "a = b=c" gives the key "a" and the value "b=c". Both are views into
// the line and go stale when its text is replaced.
std::optional<KeyLine> keyLine(std::string_view line) {
    const auto t = trimmed(line);
    if (t.empty() || isComment(t) || t.front() == '[') {
        return std::nullopt;
    }
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    return KeyLine{trimmed(t.substr(0, eq)), trimmed(t.substr(eq + 1))};
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Accepts only what the parser would read back as the same entry. A "]" would cut the section name
// short, a "=" would move the split between key and value, and a key that starts with "[", ";" or
// "#" would come back as a header or a comment.
bool validNames(std::string_view section, std::string_view key, std::string_view value) {
    const auto sec = trimmed(section);
    const auto k = trimmed(key);
    // The line breaks are looked for in the untrimmed texts, because trimming drops a CR at either
    // end and the value is written untrimmed.
    if (sec.empty() || k.empty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) {
        return false;
    }
    if (sec.find(']') != std::string_view::npos) {
        return false;
    }
    return k.find('=') == std::string_view::npos && k.front() != '[' && !isComment(k);
}

// Expects a code point that is no surrogate and not above 0x10FFFF; the caller sees to both.
// U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 code units to UTF-8; an unpaired surrogate or an odd last byte becomes U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    // Reads the two bytes at i, so i + 1 must lie inside the text. The bytes go through unsigned
    // char, since a negative char would set the upper bits of the unit.
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        // The second unit is read only when both of its bytes are there. The pair D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                // Steps over the low surrogate; the loop itself adds the two bytes of the high
                // one.
                i += 2;
                continue;
            }
        }
        appendUtf8(out, u >= 0xD800 && u < 0xE000 ? kReplacementChar : u);
    }
    if (i < bytes.size()) {
        appendUtf8(out, kReplacementChar);
    }
    return out;
}

// The length of the valid UTF-8 sequence at `i` and its code point; 0 when it is not one.
std::size_t utf8Sequence(std::string_view text, std::size_t i, char32_t& c) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    // C0 and C1 are left out because they could only start an overlong form of an ASCII character,
    // and F5 upwards because it would lie beyond 0x10FFFF. This is why the overlong test at the
    // end needs only the lengths 3 and 4.
    if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms and encoded surrogates count as invalid although their bit pattern fits. On a
    // result of 0 the code point may be half built, so the caller has to set its own.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    const bool invalid = c > 0x10FFFF || (c >= 0xD800 && c < 0xE000);
    return overlong || invalid ? 0 : length;
}

// UTF-8 to UTF-16 code units. A byte that is not part of valid UTF-8 is taken as the Latin-1
// character of the same number, so that no value is turned into replacement characters.
std::string utf8ToUtf16(std::string_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    // Takes one 16-bit unit; a code point from 0x10000 upwards must be split before it gets here.
    const auto put = [&](char32_t u) {
        const auto high = static_cast<char>(u >> 8);
        const auto low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        std::size_t length = utf8Sequence(text, i, c);
        if (length == 0) {
            c = static_cast<unsigned char>(text[i]);
            length = 1;
        }
        // The reverse of the pairing in utf16ToUtf8: 0x1F600 less 0x10000 is 0xF600, whose upper
        // ten bits give D83D and whose lower ten give DE00.
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
        i += length;
    }
    return out;
}

// UTF-16 without a byte-order mark: Latin-1 characters only, each with its zero byte beside it.
std::optional<ProfileEncoding> unmarkedUtf16(std::string_view text) {
    if (text.size() < 2 || text.size() % 2 != 0) {
        return std::nullopt;
    }
    const auto printable = [](char c) { return c >= 0x20 && c < 0x7F; };
    // Every other byte zero: settings are names and numbers. A text that merely starts like UTF-16
    // (an 8-bit text with a stray zero byte) stays bytes.
    const auto zeroEvery = [&](std::size_t first) {
        for (std::size_t i = first; i < text.size(); i += 2) {
            if (text[i] != '\0') {
                return false;
            }
        }
        return true;
    };
    // The first character must be printable ASCII, which tells the byte order: "[" then zero is
    // little-endian, zero then "[" big-endian. A text that starts with a line break or a tab is
    // therefore not recognised and stays bytes.
    if (printable(text[0]) && text[1] == '\0' && zeroEvery(1)) {
        return ProfileEncoding::Utf16Le;
    }
    if (text[0] == '\0' && printable(text[1]) && zeroEvery(0)) {
        return ProfileEncoding::Utf16Be;
    }
    return std::nullopt;
}

// A FIFO or device in place of the file is refused rather than read, which could wait for ever.
std::optional<std::string> readWholeFile(const std::string& path) {
    int error = 0;
    auto content = readRegularFile(path, error);
    // The reason travels in errno, where readProfileFile tells a missing file from one that cannot
    // be read.
    if (!content) {
        errno = error;
    }
    return content;
}

// A test's limit on the bytes writeAll puts out; without a value the writes run in full.
std::optional<std::size_t> gFailAfterBytes;
// Together with the process number it gives each attempt at a temporary file its own name within
// this process.
std::atomic<unsigned> gTempCounter{0};

std::string errorText(const std::string& path, const char* what, int err) {
    return "Cannot write " + path + ": " + what + " (" + fileErrorText(err) + ")";
}

// One write may take only part of the content, so the loop goes on from what was taken, and a call
// broken off by a signal is repeated. On false errno holds the reason.
bool writeAll(int fd, std::string_view content) {
    std::size_t done = 0;
    const std::size_t limit = gFailAfterBytes ? std::min(*gFailAfterBytes, content.size()) : content.size();
    while (done < limit) {
        const ssize_t n = ::write(fd, content.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // With a limit of 10, a content of 25 bytes leaves 10 bytes in the file and then fails as if
    // the disk were full, while a content of 10 bytes succeeds.
    if (gFailAfterBytes && limit < content.size()) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

// A failure whose reason is the error text without the "Cannot write <path>: " in front.
ProfileStatus failure(const std::string& path, const char* what, int err) {
    std::string error = errorText(path, what, err);
    const std::string prefix = "Cannot write " + path + ": ";
    std::string reason = error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
    return {false, std::move(error), std::move(reason)};
}

// Edits the file's text and rewrites it when the text changed.
template <typename Edit>
ProfileStatus editFile(const std::string& path, Edit edit) {
    // An unreadable file ends the edit here; going on with its empty document would replace all
    // its settings by the single new one.
    auto read = readProfileFile(path);
    if (!read.readable) {
        return read.status;
    }
    // False from the edit means refused names, not "nothing changed". A deletion that finds
    // nothing returns true, and writeProfileFile then sees equal bytes and leaves the file alone.
    if (!edit(read.document)) {
        return {false, "Cannot write " + path + ": invalid section, key or value", "invalid section, key or value"};
    }
    return writeProfileFile(path, read);
}

// Flushes the folder entry of a rename. File systems that cannot flush a folder say so with
// EINVAL; there is nothing more to do on them.
bool flushFolderOf(const std::string& path) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool flushed = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    // Closing may overwrite errno, and the caller reports the reason of the failed flush.
    const int err = errno;
    ::close(fd);
    errno = err;
    return flushed;
}

// The file a write goes to: through a symbolic link to the file it names, so that the link survives.
std::string writeTarget(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        // The whole chain of links is resolved, so the temporary file lies in the folder of the
        // real file and the rename does not replace the link. When the link cannot be resolved,
        // the path is used as it stands.
        const auto resolved = fs::canonical(path, ec);
        if (!ec) {
            return resolved.string();
        }
    }
    return path;
}

// Counts the renames that took effect, also when the flush of the folder failed afterwards.
std::atomic<std::uint64_t> gReplacements{0};

}  // namespace

// The encoding is settled first, by a mark or by the pattern of zero bytes; any other text is kept
// byte for byte. The lines copy their text, so the document does not depend on the caller's buffer
// or on the decoded string.
ProfileDocument ProfileDocument::parse(std::string_view text) {
    ProfileDocument doc;
    std::string decoded;
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        doc.encoding_ = ProfileEncoding::Utf8Bom;
        text.remove_prefix(kUtf8Bom.size());
    } else if (text.substr(0, 2) == kUtf16LeBom || text.substr(0, 2) == kUtf16BeBom) {
        doc.encoding_ = text.substr(0, 2) == kUtf16LeBom ? ProfileEncoding::Utf16Le : ProfileEncoding::Utf16Be;
        // Decoding UTF-16 can lose bytes, for instance an unpaired surrogate, so the original is
        // kept and text() returns it until the first edit clears it.
        doc.untouched_.assign(text);
        decoded = utf16ToUtf8(text.substr(2), doc.encoding_ == ProfileEncoding::Utf16Be);
        text = decoded;
    } else if (const auto unmarked = unmarkedUtf16(text)) {
        doc.encoding_ = *unmarked;
        doc.untouched_.assign(text);
        decoded = utf16ToUtf8(text, doc.encoding_ == ProfileEncoding::Utf16Be);
        text = decoded;
    }
    // Room for the lines a save adds, so that its first new key does not move every line.
    doc.lines_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + kSpareLines);
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find_first_of("\r\n", start);
        std::string lineEnd;
        std::size_t next = 0;
        if (end == std::string_view::npos) {
            end = text.size();
            next = end;
        } else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            // CR LF is one line end; a lone CR or a lone LF is one as well. Keeping the end with
            // each line lets a file with mixed ends come out unchanged.
            lineEnd = "\r\n";
            next = end + 2;
        } else {
            lineEnd = std::string(1, text[end]);
            next = end + 1;
        }
        // The first line's end becomes the one for added lines. A first line without an end leaves
        // the default in place.
        if (doc.lines_.empty() && !lineEnd.empty()) {
            doc.lineEnd_ = lineEnd;
        }
        doc.lines_.push_back(Line{std::string(text.substr(start, end - start)), std::move(lineEnd)});
        // Headers are found in line order, so the index is ascending. The binary searches in
        // insertLine and eraseLines rely on that.
        if (headerName(doc.lines_.back().text)) {
            doc.headers_.push_back(doc.lines_.size() - 1);
        }
        start = next;
    }
    return doc;
}

// Unedited UTF-16 comes back as its original bytes. After an edit it is encoded anew and always
// gets a byte-order mark, even if it had none: a new character beyond Latin-1 would break the
// zero-byte pattern by which an unmarked file is recognised.
std::string ProfileDocument::text() const {
    if (!untouched_.empty()) {
        return untouched_;
    }
    std::string out;
    std::size_t size = kUtf8Bom.size();
    for (const auto& line : lines_) {
        size += line.text.size() + line.end.size();
    }
    out.reserve(size);
    if (encoding_ == ProfileEncoding::Utf8Bom) {
        out += kUtf8Bom;
    }
    for (const auto& line : lines_) {
        out += line.text;
        out += line.end;
    }
    if (encoding_ == ProfileEncoding::Utf16Le) {
        return std::string(kUtf16LeBom) + utf8ToUtf16(out, false);
    }
    if (encoding_ == ProfileEncoding::Utf16Be) {
        return std::string(kUtf16BeBom) + utf8ToUtf16(out, true);
    }
    return out;
}

ProfileDocument::Line ProfileDocument::newLine(std::string text) { return Line{std::move(text), lineEnd_}; }

// Inserts a line; a line put behind a last line without its line end gives that line one.
void ProfileDocument::insertLine(std::size_t index, std::string text) {
    untouched_.clear();
    if (index > 0 && lines_[index - 1].end.empty()) {
        lines_[index - 1].end = lineEnd_;
    }
    // Must be asked before the text is moved into the new line.
    const bool header = headerName(text).has_value();
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), newLine(std::move(text)));
    // Headers at or behind the index move down by one. With headers at 0 and 4, a header inserted
    // at 4 pushes the old one to 5 and the index becomes 0, 4, 5.
    auto later = std::lower_bound(headers_.begin(), headers_.end(), index);
    for (auto it = later; it != headers_.end(); ++it) {
        ++*it;
    }
    if (header) {
        headers_.insert(later, index);
    }
}

// Erases the lines [first, end) and keeps the header index in step.
void ProfileDocument::eraseLines(std::size_t first, std::size_t end) {
    untouched_.clear();
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first),
                 lines_.begin() + static_cast<std::ptrdiff_t>(end));
    // Headers inside the erased range drop out and those behind it move up. With headers at 0, 3
    // and 7, erasing [3, 7) leaves 0 and 3, the old 7 less 4. The shift comes before the erase,
    // which would invalidate the iterators.
    const auto from = std::lower_bound(headers_.begin(), headers_.end(), first);
    const auto to = std::lower_bound(from, headers_.end(), end);
    for (auto it = to; it != headers_.end(); ++it) {
        *it -= end - first;
    }
    headers_.erase(from, to);
}

// The first section of that name wins when there are several. Its range runs from the header to
// the next header or the end of the file: with headers at 0 and 4 in nine lines, the ranges are
// [0, 4) and [4, 9).
std::optional<ProfileDocument::SectionRange> ProfileDocument::findSection(std::string_view section) const {
    const auto wanted = trimmed(section);
    for (std::size_t h = 0; h < headers_.size(); ++h) {
        // The name can be taken without a check, since the index holds only lines for which
        // headerName gave one.
        if (sameName(*headerName(lines_[headers_[h]].text), wanted)) {
            return SectionRange{headers_[h], h + 1 < headers_.size() ? headers_[h + 1] : lines_.size()};
        }
    }
    return std::nullopt;
}

// Searches behind the header up to the range's end and takes the first of several equal keys.
// Lines in front of the first header belong to no section and are never reached.
std::optional<std::size_t> ProfileDocument::findKey(const SectionRange& range, std::string_view key) const {
    const auto wanted = trimmed(key);
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto kl = keyLine(lines_[i].text);
        if (kl && sameName(kl->key, wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

bool ProfileDocument::hasSection(std::string_view section) const { return findSection(section).has_value(); }

// In file order, with repeated names repeated and the empty name of a "[]" line included.
std::vector<std::string> ProfileDocument::sectionNames() const {
    std::vector<std::string> names;
    for (const std::size_t header : headers_) {
        names.emplace_back(*headerName(lines_[header].text));
    }
    return names;
}

// A missing section or key gives nothing, whereas "key=" gives an empty string.
std::optional<std::string> ProfileDocument::value(std::string_view section, std::string_view key) const {
    const auto range = findSection(section);
    if (!range) {
        return std::nullopt;
    }
    const auto index = findKey(*range, key);
    if (!index) {
        return std::nullopt;
    }
    return std::string(keyLine(lines_[*index].text)->value);
}

// Lines without "=" are returned too, so a section can hold a plain list; only blank lines and
// comments are left out.
std::optional<std::vector<std::string>> ProfileDocument::sectionLines(std::string_view section) const {
    const auto range = findSection(section);
    if (!range) {
        return std::nullopt;
    }
    std::vector<std::string> result;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const auto t = trimmed(lines_[i].text);
        if (!t.empty() && !isComment(t)) {
            result.emplace_back(t);
        }
    }
    return result;
}

// Replaces the first matching key, else adds the key to the existing section, else adds the
// section at the end of the file. Names are checked before anything changes, so a refusal leaves
// the document as it was.
bool ProfileDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    if (!validNames(section, key, value)) {
        return false;
    }
    if (const auto range = findSection(section)) {
        if (const auto index = findKey(*range, key)) {
            // The key keeps the file's spelling and the line its own end, but the blanks around
            // "=" go: "Key = 1" set to 2 becomes "Key=2". The header index needs no update, as the
            // line stays where it is and is no header.
            const std::string existingKey(keyLine(lines_[*index].text)->key);
            lines_[*index].text = existingKey + "=" + std::string(value);
            untouched_.clear();
            return true;
        }
        // Behind the section's last non-blank line, so a blank line before the next section stays there.
        std::size_t insertAt = range->header + 1;
        for (std::size_t i = range->header + 1; i < range->end; ++i) {
            if (!trimmed(lines_[i].text).empty()) {
                insertAt = i + 1;
            }
        }
        insertLine(insertAt, std::string(trimmed(key)) + "=" + std::string(value));
        return true;
    }
    // A blank line parts the new section from an earlier one, unless the file already ends in one.
    // A known header also means there is a last line to look at.
    if (!headers_.empty() && !trimmed(lines_.back().text).empty()) {
        insertLine(lines_.size(), {});
    }
    insertLine(lines_.size(), "[" + std::string(trimmed(section)) + "]");
    insertLine(lines_.size(), std::string(trimmed(key)) + "=" + std::string(value));
    return true;
}

bool ProfileDocument::removeKey(std::string_view section, std::string_view key) {
    const auto range = findSection(section);
    if (!range) {
        return false;
    }
    const auto index = findKey(*range, key);
    if (!index) {
        return false;
    }
    // The range is half open, so this erases the one line.
    eraseLines(*index, *index + 1);
    return true;
}

bool ProfileDocument::removeSection(std::string_view section) {
    const auto range = findSection(section);
    if (!range) {
        return false;
    }
    // The section's own trailing blank lines go with it, which leaves the gap in front of it to
    // separate its neighbours; a last section also takes that gap along.
    std::size_t first = range->header;
    // For a last section the blank lines in front of its header go too, otherwise the file would
    // end in them. The test for 0 stops the walk at the start of the file.
    if (range->end == lines_.size()) {
        while (first > 0 && trimmed(lines_[first - 1].text).empty()) {
            --first;
        }
    }
    eraseLines(first, range->end);
    return true;
}

ProfileFileRead readProfileFile(const std::string& path) {
    ProfileFileRead read;
    // Cleared so that a failure that brings no reason of its own is reported as EIO and not with a
    // leftover from an earlier call.
    errno = 0;
    auto content = readWholeFile(path);
    if (content) {
        read.exists = true;
        // Parsed before the bytes are moved away; they are kept so that writeProfileFile can
        // compare against them.
        read.document = ProfileDocument::parse(*content);
        read.bytes = std::move(*content);
        // A missing file is a success with an empty document, which is how a first setting creates
        // the file.
        read.status = {true, {}, {}};
    } else if (errno == ENOENT) {
        read.status = {true, {}, {}};
    } else {
        read.exists = true;
        read.readable = false;
        read.status = failure(path, "cannot read the file", errno != 0 ? errno : EIO);
    }
    return read;
}

ProfileStatus writeProfileFile(const std::string& path, const ProfileFileRead& read) {
    if (!read.readable) {
        return read.status;
    }
    const auto text = read.document.text();
    // An existing file is compared byte for byte, so one whose last line was deleted is still
    // rewritten as empty. A missing file is created only when there is something to put in it.
    if (read.exists ? read.bytes == text : text.empty()) {
        return {true, {}, {}};
    }
    return replaceFileAtomically(path, text);
}

// Drops the status: a file that cannot be read looks like an empty one here and in the readers
// built on it. A caller that needs the difference has to use readProfileFile.
ProfileDocument readProfileDocument(const std::string& path) { return readProfileFile(path).document; }

std::optional<std::string> readProfileString(const std::string& path, std::string_view section, std::string_view key) {
    return readProfileDocument(path).value(section, key);
}

std::optional<std::vector<std::string>> readProfileSection(const std::string& path, std::string_view section) {
    return readProfileDocument(path).sectionLines(section);
}

std::vector<std::string> readProfileSectionNames(const std::string& path) {
    return readProfileDocument(path).sectionNames();
}

ProfileStatus writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                                 std::string_view value) {
    return editFile(path, [&](ProfileDocument& doc) { return doc.setValue(section, key, value); });
}

ProfileStatus deleteProfileKey(const std::string& path, std::string_view section, std::string_view key) {
    return editFile(path, [&](ProfileDocument& doc) {
        doc.removeKey(section, key);
        return true;
    });
}

ProfileStatus deleteProfileSection(const std::string& path, std::string_view section) {
    return editFile(path, [&](ProfileDocument& doc) {
        doc.removeSection(section);
        return true;
    });
}

// Readers of the path see either the old content or the new one, never a part. The order carries
// this: write and flush the temporary file, rename it over the target, then flush the folder.
// Renaming before the flush could leave the new name with incomplete content after a power cut.
ProfileStatus replaceFileAtomically(const std::string& path, std::string_view content) {
    const std::string target = writeTarget(path);
    struct stat previous {};
    const bool existed = ::stat(target.c_str(), &previous) == 0;

    int fd = -1;
    std::string temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // In the target's own folder, because a rename cannot cross file systems.
        temp = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(gTempCounter++);
        // O_EXCL refuses a name that exists, so no other file is overwritten; only that case is
        // worth another number, any other error ends the loop.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return failure(path, "cannot create a temporary file", errno);
    }
    // The new file starts with 0666 less the process's mask, so the old file's permissions are
    // carried over before the rename.
    if (existed) {
        (void)::fchmod(fd, previous.st_mode & 07777);
    }
    auto fail = [&](const char* what) {
        // Saved first, since close and unlink may change errno before the message is built.
        const int err = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temp.c_str());
        return failure(path, what, err);
    };
    if (!writeAll(fd, content)) {
        return fail("write failed");
    }
    if (::fsync(fd) != 0) {
        return fail("flush failed");
    }
    const int closed = ::close(fd);
    // Marks the descriptor as gone even when close failed, so that the cleanup does not close a
    // number that may already belong to another file.
    fd = -1;
    if (closed != 0) {
        return fail("close failed");
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        return fail("rename failed");
    }
    // From here on the temporary name no longer exists, so a later failure returns directly
    // instead of going through the cleanup.
    ++gReplacements;
    // The new content is in place; a folder that cannot be flushed leaves it at risk of a power cut.
    if (!flushFolderOf(target)) {
        return failure(path, "flush of the folder failed", errno);
    }
    return {true, {}, {}};
}

std::uint64_t profileReplacementCount() { return gReplacements.load(); }

// Removes what broken-off saves left beside the file and returns the removed paths. It builds on
// the name pattern of replaceFileAtomically, so the two must change together. A folder that cannot
// be listed gives an empty list.
std::vector<std::string> removeStaleProfileTemps(const std::string& path) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    const fs::path target(writeTarget(path));
    const std::string prefix = target.filename().string() + ".tmp";
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        // Exactly "<pid>_<n>" behind the prefix, both numbers.
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        long pid = 0;
        unsigned long counter = 0;
        const auto [afterPid, pidError] = std::from_chars(first, last, pid);
        // The parser accepts a minus sign, and to kill a number of 0 or below means a whole group
        // of processes, so such names are skipped. The test for the end comes before the character
        // behind the number is read.
        if (pidError != std::errc() || afterPid == first || pid <= 0 || afterPid == last || *afterPid != '_') {
            continue;
        }
        const auto [afterCounter, counterError] = std::from_chars(afterPid + 1, last, counter);
        if (counterError != std::errc() || afterCounter == afterPid + 1 || afterCounter != last) {
            continue;
        }
        std::error_code fileError;
        // The test for a regular file follows links, so a link to one is ruled out separately.
        if (!it->is_regular_file(fileError) || it->is_symlink(fileError)) {
            continue;
        }
        // This process saves only on its own thread and removes its temporary file before a save
        // returns, so one with its own number comes from an earlier process.
        const bool running = pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        const auto written = it->last_write_time(fileError);
        // When the time cannot be read the file does not count as old, and it stays if its process
        // is running.
        const bool old = !fileError && now - written > kStaleTempAge;
        if (running && !old) {
            continue;
        }
        if (fs::remove(it->path(), fileError)) {
            removed.push_back(it->path().string());
        }
    }
    return removed;
}

// An empty optional switches the limit off again; it applies to every write of the process until
// then.
void failProfileWritesAfterForTesting(std::optional<std::size_t> bytes) { gFailAfterBytes = bytes; }

}  // namespace vdm
