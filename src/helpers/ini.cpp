/*
 * Serves single values and whole sections of ini files, either straight from the file or from a
 * copy held in memory. An open IniGroup registers its copy in one shared list, and the free
 * functions look there first by exact path text. While a copy is listed, reads see pending writes,
 * and the file changes only at finish().
 */
#include "helpers/ini.h"

#include "platform/system/profile.h"

#include <algorithm>
#include <string_view>

namespace vdm {

struct IniGroup::Copy {
    std::string file;
    ProfileFileRead read;
};

std::string_view trimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // The early return guarantees a non-blank character, so the second search cannot fail; "  ab "
    // gives start 2, last 3, length 2.
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

namespace {

// The copies of the open groups, one per file.
std::vector<std::shared_ptr<IniGroup::Copy>>& openCopies() {
    static std::vector<std::shared_ptr<IniGroup::Copy>> copies;
    return copies;
}

IniGroup::Copy* openCopy(const std::string& file) {
    for (const auto& copy : openCopies()) {
        if (copy->file == file) {
            return copy.get();
        }
    }
    return nullptr;
}

}  // namespace

IniGroup::IniGroup(std::string file) : file_(std::move(file)) {
    for (const auto& copy : openCopies()) {
        if (copy->file == file_) {
            copy_ = copy;
            return;
        }
    }
    copy_ = std::make_shared<Copy>(Copy{file_, readProfileFile(file_)});
    // Only the group that made the copy takes it off the list, so groups sharing it have to end
    // before this one.
    owner_ = true;
    openCopies().push_back(copy_);
}

IniGroup::~IniGroup() {
    if (!owner_) {
        return;
    }
    auto& copies = openCopies();
    copies.erase(std::remove(copies.begin(), copies.end(), copy_), copies.end());
}

const std::string& IniGroup::readProblem() const { return copy_->read.status.reason; }

bool IniGroup::finish() {
    error_.clear();
    const ProfileStatus status = writeProfileFile(file_, copy_->read);
    if (!status.ok) {
        error_ = status.reason;
        return false;
    }
    // Further changes of this group start from what the file now holds.
    copy_->read.bytes = copy_->read.document.text();
    // A file that was missing counts as existing once text has been written for it; an empty
    // document leaves the mark as it was.
    copy_->read.exists = copy_->read.exists || !copy_->read.bytes.empty();
    return true;
}

std::string GETINISTRING(const std::string& section, const std::string& key, const std::string& file,
                         [[maybe_unused]] int nLen) {
    if (const IniGroup::Copy* copy = openCopy(file)) {
        return copy->read.document.value(section, key).value_or(std::string{});
    }
    return readProfileString(file, section, key).value_or(std::string{});
}

bool WRITEINISTRING(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& file) {
    if (IniGroup::Copy* copy = openCopy(file)) {
        // Inside a group the result tells only of the change in memory; finish() reports whether
        // the file took it.
        return copy->read.document.setValue(section, key, value);
    }
    return writeProfileString(file, section, key, value).ok;
}

std::vector<IniPair> GETINISECTION(const std::string& section, const std::string& file, [[maybe_unused]] int nLen) {
    std::vector<IniPair> rows;
    const IniGroup::Copy* copy = openCopy(file);
    const auto lines = copy != nullptr ? copy->read.document.sectionLines(section) : readProfileSection(file, section);
    if (!lines) {
        return rows;
    }
    for (const auto& line : *lines) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        // Splitting at the first "=" lets a value hold more of them: "a = b=c" gives key "a" and
        // value "b=c".
        const std::string_view text(line);
        rows.push_back(
            IniPair{std::string(trimBlanks(text.substr(eq + 1))), std::string(trimBlanks(text.substr(0, eq)))});
    }
    return rows;
}

}  // namespace vdm
