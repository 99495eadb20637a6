// The field separator of separated text and CSV files: the one that stands when a setting names
// none, and the separator a setting comes to. The single owner of that default for the file run,
// its readers and writers, the settings and the CSV lines. Knows no file, window or format.
#pragma once

#include <string_view>

#include "platform/system/numberfield.h"

namespace vdm {

// The separator of a file whose setting names none, and of the standard settings.
inline constexpr std::string_view kDefaultSeparator = ";";

// The separator a setting names: the setting itself, or the default when it is empty. The view
// points into `setting` or into the default.
constexpr std::string_view separatorOrDefault(std::string_view setting) {
    return setting.empty() ? kDefaultSeparator : setting;
}

// The same cut to its first character, whole: in UTF-8 one character may take several bytes
// ("¦", "§"), and no byte of it parts a field alone.
inline std::string_view separatorCharacterOrDefault(std::string_view setting) {
    const std::string_view s = separatorOrDefault(setting);
    return s.substr(0, fieldCharacterLength(s, 0));
}

}  // namespace vdm
