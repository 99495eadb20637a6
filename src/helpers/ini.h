// The program's access to ini files (veldomar.ini, language files): one value, one write, one section.
// Owns nothing: every call reads or rewrites the file through the private-profile layer.
// Knows nothing of what a value means; callers interpret "T"/"F", numbers and the like.
#pragma once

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

}  // namespace vdm
