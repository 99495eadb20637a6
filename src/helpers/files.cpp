/*
 * Answers questions about files and folders, lists folders by wildcard mask and takes path strings
 * apart. Masks and paths are first cut at the last "/" by GETPATHCOMPONENTS; the folder part is
 * then opened as written, and the name part is matched against the entries by forEachMatch, which
 * the existence tests and DIRECTORYA share. File-system calls take an error code, so a missing or
 * unreadable folder gives false or an empty result like a search without a hit. The functions keep
 * no state between calls.
 */
#include "helpers/files.h"

#include <algorithm>

#include "platform/system/drives.h"

namespace vdm {
namespace {

namespace fs = std::filesystem;

// Bytes outside A to Z pass unchanged, so the letters of a UTF-8 name beyond ASCII match only in
// the same case.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// "*" any run of characters, "?" one character, letters without regard to case.
bool wildcardMatch(std::string_view name, std::string_view mask) {
    std::size_t n = 0;
    std::size_t m = 0;
    // The latest "*" and the name position its run reaches, for going back after a mismatch. "aab"
    // against "*ab": the "*" first takes nothing, "a" matches, "b" fails on the second "a"; the
    // run grows to one byte and "ab" then matches.
    std::size_t starMask = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || asciiLower(mask[m]) == asciiLower(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            // Earlier stars need no retry: the latest one can take up whatever they would have, so
            // one saved position is enough.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

// A mask ending in ".*" also matches names without any extension ("*.*" matches every name).
bool maskMatches(std::string_view name, std::string_view mask) {
    if (wildcardMatch(name, mask)) return true;
    // "README" fails "*.*" for want of a dot, then matches the shortened mask "*".
    return mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos &&
           wildcardMatch(name, mask.substr(0, mask.size() - 2));
}

bool hasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

std::string dropOneTrailingSlash(const std::string& path) {
    // The length test keeps the root "/" from becoming an empty path.
    if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
    return path;
}

// A bare file name has an empty folder part, which stands for the current folder.
fs::path listedFolder(const std::string& folder) { return folder.empty() ? fs::path(".") : fs::path(folder); }

// Calls `visit(entry)` for every entry of the mask's folder whose name matches the mask.
template <class Visit>
void forEachMatch(const std::string& mask, Visit visit) {
    const std::string folder = GETPATHALONE(mask);
    const std::string pattern = GETFILEALONE(mask);
    std::error_code ec;
    // An error on opening or advancing ends the loop quietly; entries visited before it still
    // count. Wildcards in the folder part are not expanded.
    for (fs::directory_iterator it(listedFolder(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (maskMatches(name, pattern)) {
            if (!visit(*it)) return;
        }
    }
}

// Names with a leading dot are left out of mask results, though FFILE finds such a file when it is
// named in full.
bool isOrdinaryFile(const fs::directory_entry& entry) {
    std::error_code ec;
    return entry.is_regular_file(ec) && entry.path().filename().string().front() != '.';
}

}  // namespace

bool FFILE(const std::string& name) {
    std::error_code ec;
    if (!hasWildcard(GETFILEALONE(name))) return !name.empty() && fs::is_regular_file(name, ec);
    bool found = false;
    forEachMatch(name, [&](const fs::directory_entry& entry) {
        found = isOrdinaryFile(entry);
        return !found;
    });
    return found;
}

bool FFILEDIR(const std::string& mask) {
    const std::string pattern = GETFILEALONE(mask);
    if (!hasWildcard(pattern)) {
        std::error_code ec;
        return !mask.empty() && fs::exists(mask, ec);
    }
    // A folder listing holds "." and "..", so a mask that matches them finds every existing folder.
    std::error_code ec;
    if ((maskMatches(".", pattern) || maskMatches("..", pattern)) &&
        fs::is_directory(listedFolder(GETPATHALONE(mask)), ec)) {
        return true;
    }
    bool found = false;
    forEachMatch(mask, [&](const fs::directory_entry&) {
        found = true;
        return false;
    });
    return found;
}

bool ISDIR(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(dropOneTrailingSlash(path), ec);
}

// Makes one level only: the parent must exist, otherwise creation fails. A folder that is already
// there counts as success.
bool DIRMAKEEX(const std::string& path) {
    if (ISDIR(path)) return true;
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directory(dropOneTrailingSlash(path), ec);
    return !ec && ISDIR(path);
}

// Creates missing parents too; a failure partway can leave the upper ones behind.
bool DIRMAKEPATH(const std::string& path) {
    if (ISDIR(path)) return true;
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(dropOneTrailingSlash(path), ec);
    return !ec && ISDIR(path);
}

int GETDRIVETYPDATEI(const std::string& path) { return driveKindOf(path); }

// An exact hit wins without a listing. Otherwise only the last part is compared without case; the
// folder must be spelled as it exists and is returned as given.
std::string findFileIgnoringCase(const std::string& path) {
    std::error_code ec;
    if (path.empty()) return {};
    if (fs::is_regular_file(path, ec)) return path;
    const std::string folder = GETPATHALONE(path);
    const std::string wanted = GETFILEALONE(path);
    std::string found;
    for (fs::directory_iterator it(listedFolder(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Kept apart from `ec`, which the loop tests: one entry whose type cannot be read must not
        // end the listing.
        std::error_code typeError;
        if (equalIgnoringCase(name, wanted) && it->is_regular_file(typeError)) {
            // Several spellings: take the first in name order so that the answer does not depend on the listing.
            if (found.empty() || name < found) found = name;
        }
    }
    return found.empty() ? std::string{} : folder + found;
}

// Rows follow the order of the masks, sorted by name within each; a file matching two masks is
// listed twice.
std::vector<DirectoryRow> DIRECTORYA(const std::vector<std::string>& masks) {
    std::vector<DirectoryRow> rows;
    for (const std::string& mask : masks) {
        // An index, not an iterator, because push_back may reallocate the rows.
        const std::size_t first = rows.size();
        const std::string folder = GETPATHALONE(mask);
        forEachMatch(mask, [&](const fs::directory_entry& entry) {
            if (!isOrdinaryFile(entry)) return true;
            std::error_code ec;
            DirectoryRow row;
            row.name = entry.path().filename().string();
            row.size = entry.file_size(ec);
            row.modified = entry.last_write_time(ec);
            row.folder = folder;
            rows.push_back(std::move(row));
            return true;
        });
        std::sort(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end(),
                  [](const DirectoryRow& a, const DirectoryRow& b) { return a.name < b.name; });
    }
    return rows;
}

// The parts joined give the path again: "a/b.tar.gz" becomes "a/", "b.tar" and ".gz". The dot is
// sought behind the last slash only, so one in a folder name starts no extension; ".profile" is
// all extension with an empty name.
PathComponents GETPATHCOMPONENTS(std::string_view path) {
    PathComponents parts;
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    parts.folder = std::string(path.substr(0, nameStart));
    const std::string_view file = path.substr(nameStart);
    const std::size_t dot = file.rfind('.');
    parts.name = std::string(file.substr(0, dot == std::string_view::npos ? file.size() : dot));
    if (dot != std::string_view::npos) parts.extension = std::string(file.substr(dot));
    return parts;
}

std::string GETPATHALONE(std::string_view path) { return GETPATHCOMPONENTS(path).folder; }

std::string GETFILEALONE(std::string_view path) {
    PathComponents parts = GETPATHCOMPONENTS(path);
    return parts.name + parts.extension;
}

// The dot is added when missing, so "csv" and ".csv" do the same; an empty extension removes the
// old one.
std::string CHANGEFILEEXTENSION(std::string_view path, std::string_view extension) {
    PathComponents parts = GETPATHCOMPONENTS(path);
    std::string result = parts.folder + parts.name;
    if (!extension.empty() && extension.front() != '.') result += '.';
    result += extension;
    return result;
}

std::string CHANGEFILENAME(std::string_view path, std::string_view name) {
    PathComponents parts = GETPATHCOMPONENTS(path);
    return parts.folder + std::string(name) + parts.extension;
}

// Shortens the last path part so that `appended` more bytes still fit into kNameMax; the folder is
// never cut. When nothing fits, the folder alone remains.
std::string stemForAppending(std::string_view path, std::size_t appended) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t room = appended < kNameMax ? kNameMax - appended : 0;
    std::size_t keep = path.size() - nameStart;
    if (keep > room) {
        // The byte tested is the first one dropped. With room for 3, "ab¦c" would be cut between
        // the two bytes of "¦"; the second is a continuation byte, so keep falls to 2 and "ab"
        // remains.
        keep = room;
        // Never end inside a character: back off over UTF-8 continuation bytes.
        while (keep > 0 && (static_cast<unsigned char>(path[nameStart + keep]) & 0xC0) == 0x80) --keep;
    }
    return std::string(path.substr(0, nameStart + keep));
}

std::string withTrailingSlash(std::string folder) {
    // An empty folder stays empty, since a lone "/" would turn the current folder into the root.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace vdm
