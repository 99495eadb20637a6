// The program's access to ini files (veldomar.ini, language files): one value, one write, one section,
// and the grouping of a whole load or save into one read and one write. Owns the open groups only;
// knows nothing of what a value means; callers interpret "T"/"F", numbers and the like.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vdm {

// One "key=value" line of a section, value first so that a list shows the value and returns the key.
struct IniPair {
    std::string value;
    std::string key;
    bool operator==(const IniPair&) const = default;
};

// The key's value with leading and trailing blanks removed; "" when file, section or key is missing.
// nLen is the caller's size hint and never cuts a value.
std::string GETINISTRING(const std::string& section, const std::string& key, const std::string& file,
                         int nLen = 256);

// Writes the value, creating file, section and key as needed; a section new to a file that already
// has sections starts behind one blank line. False when the file could not be written (the file is
// then unchanged).
bool WRITEINISTRING(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& file);

// Every line of the section that holds "=" as {value, key}, both trimmed, split at the first "=",
// in file order. Empty when the section is missing or holds no such line. nLen never cuts the result.
std::vector<IniPair> GETINISECTION(const std::string& section, const std::string& file, int nLen = 2048);

// One load or one save of a file. While a group for a file is open, GETINISTRING, GETINISECTION
// and WRITEINISTRING on that file (the same path text) work on one copy of it read when the group
// began, and finish() writes all changes back as one atomic replacement. A group opened while one
// for the same file is open joins it: its finish() writes nothing, the first group writes. A group
// that ends without finish() writes nothing. GUI thread only.
class IniGroup {
public:
    explicit IniGroup(std::string file);
    ~IniGroup();
    IniGroup(const IniGroup&) = delete;
    IniGroup& operator=(const IniGroup&) = delete;

    // Writes the changes made since the group began or last finished, when there are any; false
    // when the file could not be written (it is then unchanged) or, having existed, could not be read.
    bool finish();
    // What went wrong in the last finish(), without the file's name; empty after a success.
    const std::string& error() const { return error_; }
    // The file exists but could not be read when the group began; the copy is empty then.
    bool unreadable() const;
    const std::string& file() const { return file_; }

    struct Copy;

private:
    std::string file_;
    std::shared_ptr<Copy> copy_;
    bool owner_ = false;
    std::string error_;
};

}  // namespace vdm
