#include "platform/system/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/system/regularfile.h"

namespace vdm {

namespace {

// A lone CR (a last line without its LF) counts as a blank, so it never ends up in a name or value.
constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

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

bool isComment(std::string_view trimmedLine) {
    return !trimmedLine.empty() && (trimmedLine.front() == ';' || trimmedLine.front() == '#');
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> headerName(std::string_view line) {
    const auto t = trimmed(line);
    if (t.empty() || t.front() != '[') {
        return std::nullopt;
    }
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

bool validNames(std::string_view section, std::string_view key, std::string_view value) {
    const auto sec = trimmed(section);
    const auto k = trimmed(key);
    if (sec.empty() || k.empty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) {
        return false;
    }
    if (sec.find(']') != std::string_view::npos) {
        return false;
    }
    return k.find('=') == std::string_view::npos && k.front() != '[' && !isComment(k);
}

// A FIFO or device in place of the file is refused rather than read, which could wait for ever.
std::optional<std::string> readWholeFile(const std::string& path) {
    int error = 0;
    auto content = readRegularFile(path, error);
    if (!content) {
        errno = error;
    }
    return content;
}

std::optional<std::size_t> gFailAfterBytes;
std::atomic<unsigned> gTempCounter{0};

std::string errorText(const std::string& path, const char* what, int err) {
    return "Cannot write " + path + ": " + what + " (" + fileErrorText(err) + ")";
}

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
    if (gFailAfterBytes && limit < content.size()) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

// Edits the file's text and rewrites it when the text changed. A file that exists but cannot be
// read is left alone: rewriting it from nothing would lose its settings.
template <typename Edit>
ProfileStatus editFile(const std::string& path, Edit edit) {
    errno = 0;
    const auto content = readWholeFile(path);
    if (!content && errno != ENOENT) {
        return {false, errorText(path, "cannot read the file", errno)};
    }
    auto doc = content ? ProfileDocument::parse(*content) : ProfileDocument{};
    if (!edit(doc)) {
        return {false, "Cannot write " + path + ": invalid section, key or value"};
    }
    const auto text = doc.text();
    if (content ? *content == text : text.empty()) {
        return {true, {}};
    }
    return replaceFileAtomically(path, text);
}

}  // namespace

ProfileDocument ProfileDocument::parse(std::string_view text) {
    ProfileDocument doc;
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        doc.bom_ = true;
        text.remove_prefix(kUtf8Bom.size());
    }
    const auto firstBreak = text.find('\n');
    if (firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r') {
        doc.lineEnd_ = "\r\n";
    }
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) {
            end = text.size();
        }
        auto line = text.substr(start, end - start);
        std::string lineEnd = last ? "" : "\n";
        if (!last && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            lineEnd = "\r\n";
        }
        doc.lines_.push_back(Line{std::string(line), lineEnd});
        start = end + 1;
    }
    return doc;
}

std::string ProfileDocument::text() const {
    std::string out;
    if (bom_) {
        out += kUtf8Bom;
    }
    for (const auto& line : lines_) {
        out += line.text;
        out += line.end;
    }
    return out;
}

ProfileDocument::Line ProfileDocument::newLine(std::string text) { return Line{std::move(text), lineEnd_}; }

// Inserts a line; a line put behind a last line without its line end gives that line one.
void ProfileDocument::insertLine(std::size_t index, std::string text) {
    if (index > 0 && lines_[index - 1].end.empty()) {
        lines_[index - 1].end = lineEnd_;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), newLine(std::move(text)));
}

std::optional<ProfileDocument::SectionRange> ProfileDocument::findSection(std::string_view section) const {
    const auto wanted = trimmed(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = headerName(lines_[i].text);
        if (name && sameName(*name, wanted)) {
            std::size_t end = i + 1;
            while (end < lines_.size() && !headerName(lines_[end].text)) {
                ++end;
            }
            return SectionRange{i, end};
        }
    }
    return std::nullopt;
}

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

std::vector<std::string> ProfileDocument::sectionNames() const {
    std::vector<std::string> names;
    for (const auto& line : lines_) {
        if (const auto name = headerName(line.text)) {
            names.emplace_back(*name);
        }
    }
    return names;
}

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

bool ProfileDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    if (!validNames(section, key, value)) {
        return false;
    }
    if (const auto range = findSection(section)) {
        if (const auto index = findKey(*range, key)) {
            const std::string existingKey(keyLine(lines_[*index].text)->key);
            lines_[*index].text = existingKey + "=" + std::string(value);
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
    const bool hasSections = std::any_of(lines_.begin(), lines_.end(),
                                         [](const Line& l) { return headerName(l.text).has_value(); });
    if (hasSections && !trimmed(lines_.back().text).empty()) {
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
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*index));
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
    if (range->end == lines_.size()) {
        while (first > 0 && trimmed(lines_[first - 1].text).empty()) {
            --first;
        }
    }
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
    return true;
}

ProfileDocument readProfileDocument(const std::string& path) {
    const auto content = readWholeFile(path);
    return content ? ProfileDocument::parse(*content) : ProfileDocument{};
}

std::optional<std::string> readProfileString(const std::string& path, std::string_view section,
                                             std::string_view key) {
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

ProfileStatus replaceFileAtomically(const std::string& path, std::string_view content) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string target = path;
    // Write through a symbolic link, so that the link survives the rename.
    if (fs::is_symlink(path, ec)) {
        const auto resolved = fs::canonical(path, ec);
        if (!ec) {
            target = resolved.string();
        }
    }
    struct stat previous {};
    const bool existed = ::stat(target.c_str(), &previous) == 0;

    int fd = -1;
    std::string temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(gTempCounter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return {false, errorText(path, "cannot create a temporary file", errno)};
    }
    if (existed) {
        (void)::fchmod(fd, previous.st_mode & 07777);
    }
    auto fail = [&](const char* what) {
        const int err = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temp.c_str());
        return ProfileStatus{false, errorText(path, what, err)};
    };
    if (!writeAll(fd, content)) {
        return fail("write failed");
    }
    if (::fsync(fd) != 0) {
        return fail("flush failed");
    }
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) {
        return fail("close failed");
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        return fail("rename failed");
    }
    return {true, {}};
}

void failProfileWritesAfterForTesting(std::optional<std::size_t> bytes) { gFailAfterBytes = bytes; }

}  // namespace vdm
