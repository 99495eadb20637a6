// The field separator of separated text and CSV files: the one that stands when a setting names
// none, and the separator a setting comes to. The single owner of that default for the file run,
// its readers and writers, the settings and the CSV lines. Knows no file, window or format.
#pragma once

#include <string_view>

namespace vdm {

// The separator of a file whose setting names none, and of the standard settings.
inline constexpr std::string_view kDefaultSeparator = ";";

// The separator a setting names: the setting itself, or the default when it is empty. The view
// points into `setting` or into the default.
constexpr std::string_view separatorOrDefault(std::string_view setting) {
    return setting.empty() ? kDefaultSeparator : setting;
}

// The same cut to its first byte, for the formats whose separator is one byte (CSV).
constexpr std::string_view separatorByteOrDefault(std::string_view setting) {
    return separatorOrDefault(setting).substr(0, 1);
}

}  // namespace vdm
