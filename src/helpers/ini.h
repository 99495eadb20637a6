// The program's access to ini files (veldomar.ini, language files): one value, one write, one section,
// and the grouping of a whole load or save into one read and one write. Owns the open groups only;
// knows nothing of what a value means; callers interpret "T"/"F", numbers and the like.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vdm {

// One "key=value" line of a section, value first so that a list shows the value and returns the key.
struct IniPair {
    std::string value;
    std::string key;
    bool operator==(const IniPair&) const = default;
};

// The text without the blanks and tabs at its ends, as keys and values of ini lines are read.
std::string_view trimBlanks(std::string_view s);

// The key's value with leading and trailing blanks removed; "" when file, section or key is missing.
// nLen is the caller's size hint and never cuts a value.
std::string GETINISTRING(const std::string& section, const std::string& key, const std::string& file, int nLen = 256);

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
// began, and finish() writes the changes back as one atomic replacement. A group opened while one
// for the same file is open shares its copy, so a start or an exit that holds a group reads the
// file once for all the loads or saves inside it; each finish() writes what is pending in the
// copy. Changes that no finish() wrote are dropped with the last group. GUI thread only.
class IniGroup {
public:
    explicit IniGroup(std::string file);
    ~IniGroup();
    IniGroup(const IniGroup&) = delete;
    IniGroup& operator=(const IniGroup&) = delete;

    // Writes the changes the copy holds since it was read or last written, when there are any; false
    // when the file could not be written (it is then unchanged) or, having existed, could not be read.
    bool finish();
    // What went wrong in the last finish(), without the file's name; empty after a success.
    const std::string& error() const { return error_; }
    // Why the file, which exists, could not be read when the copy was made (the copy is empty
    // then); empty when it was read or is missing.
    const std::string& readProblem() const;
    const std::string& file() const { return file_; }

    struct Copy;

private:
    std::string file_;
    std::shared_ptr<Copy> copy_;
    bool owner_ = false;
    std::string error_;
};

}  // namespace vdm
