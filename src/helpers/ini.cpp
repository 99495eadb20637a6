#include "helpers/ini.h"

#include "platform/system/profile.h"

#include <string_view>

namespace vdm {

namespace {

std::string_view trimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string GETINISTRING(const std::string& section, const std::string& key, const std::string& file,
                         [[maybe_unused]] int nLen) {
    return readProfileString(file, section, key).value_or(std::string{});
}

bool WRITEINISTRING(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& file) {
    return writeProfileString(file, section, key, value).ok;
}

std::vector<IniPair> GETINISECTION(const std::string& section, const std::string& file,
                                   [[maybe_unused]] int nLen) {
    std::vector<IniPair> rows;
    const auto lines = readProfileSection(file, section);
    if (!lines) {
        return rows;
    }
    for (const auto& line : *lines) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string_view text(line);
        rows.push_back(IniPair{std::string(trimBlanks(text.substr(eq + 1))),
                               std::string(trimBlanks(text.substr(0, eq)))});
    }
    return rows;
}

}  // namespace vdm
