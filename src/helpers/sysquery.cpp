#include "helpers/sysquery.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "helpers/files.h"
#include "platform/system/sysinfo.h"

namespace vdm {
namespace {

namespace fs = std::filesystem;

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Sub-folders of `folder` whose names start with a letter or digit, in name order.
std::vector<std::string> searchableEntries(const std::string& folder) {
    std::vector<std::string> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (!name.empty() && isLetterOrDigit(name.front()) && it->is_directory(typeError)) {
            entries.push_back(withTrailingSlash(folder + name));
        }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The first of `folders` that holds `file`, "" when none does.
std::string firstHolding(const std::vector<std::string>& folders, std::string_view file) {
    for (const std::string& folder : folders) {
        if (isFile(folder + std::string(file))) return folder;
    }
    return {};
}

std::string searchPathVariable(std::string_view file) {
    const char* path = std::getenv("PATH");
    if (path == nullptr || file.find('/') != std::string_view::npos) return {};
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (entry.empty() || entry.front() != '/') continue;  // a relative entry would depend on the current folder
        const std::string folder = withTrailingSlash(std::string(entry));
        const std::string candidate = folder + std::string(file);
        if (isFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return folder;
    }
    return {};
}

}  // namespace

std::string GETNETUSERNAME() { return userLoginName(); }

double MEMORYEX(int kind) {
    const std::optional<MemoryStatus> status = memoryStatus();
    if (!status) return 0;
    switch (kind) {
        case kMemoryTotalBytes:
            return static_cast<double>(status->totalBytes);
        case kMemoryAvailableBytes:
            return static_cast<double>(status->availableBytes);
        case kMemoryLoadPercent:
            return status->loadPercent;
        default:
            return 0;
    }
}

std::vector<std::string> GETINSTPATH() {
    std::vector<std::string> candidates{"/opt/", "/usr/local/"};
    const std::string home = userHomeFolder();
    if (!home.empty()) candidates.push_back(withTrailingSlash(home) + ".local/");
    std::vector<std::string> found;
    for (const std::string& candidate : candidates) {
        std::error_code ec;
        if (fs::is_directory(candidate, ec)) found.push_back(candidate);
    }
    return found;
}

std::string findInstalledFile(std::string_view file, std::string_view folder, const std::vector<std::string>& roots) {
    file = trimmed(file);
    folder = trimmed(folder);
    if (file.empty() || file.find('/') != std::string_view::npos) return {};
    std::string result;
    if (!folder.empty()) {
        for (const std::string& root : roots) {
            const std::string candidate = withTrailingSlash(root + std::string(folder));
            if (isFile(candidate + std::string(file))) result = candidate;
        }
        if (!result.empty()) return result;
    }
    for (const std::string& root : roots) {
        const std::vector<std::string> levelOne = searchableEntries(withTrailingSlash(root));
        result = firstHolding(levelOne, file);
        if (!result.empty()) return result;
        for (const std::string& entry : levelOne) {
            result = firstHolding(searchableEntries(entry), file);
            if (!result.empty()) return result;
        }
    }
    return {};
}

std::string GETAPPPATH(std::string_view file, std::string_view folder) {
    std::string found = searchPathVariable(trimmed(file));
    if (!found.empty()) return found;
    return findInstalledFile(file, folder, GETINSTPATH());
}

}  // namespace vdm
