// The field separator of separated text and CSV files: the one that stands when a setting names
// none, and the separator a setting comes to. The single owner of that default for the file run,
// its readers and writers, the settings and the CSV lines, and of the separator's form in an 8-bit
// source. Knows no file, window or format.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "helpers/codepages.h"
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

// True when the text is ASCII alone: the same bytes in UTF-8 and in every 8-bit code page.
inline bool separatorIsAscii(std::string_view separator) {
    return std::all_of(separator.begin(), separator.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The separator as a source in the data files' 8-bit code page holds it: typed, it is UTF-8, and
// such a source holds "¦" as the one byte 0xA6 (code page 1252). An ASCII separator stays as it
// is, and so does one the code page cannot hold: its stand-in "?" would part fields of its own.
inline std::string separatorInAnsi(std::string_view separator) {
    if (separatorIsAscii(separator)) return std::string(separator);
    const std::string ansi = CONVUNICODE2ANSI(CONVUTF82UNICODE(separator));
    const bool held = !ansi.empty() &&
                      std::count(ansi.begin(), ansi.end(), '?') == std::count(separator.begin(), separator.end(), '?');
    return held ? ansi : std::string(separator);
}

// A separator as a text names it: in UTF-8, whichever code page the source holds it in.
inline std::string separatorAsUtf8(std::string_view separator) {
    if (separatorIsAscii(separator) || ISSTRUTF8(separator) != kTextNone) return std::string(separator);
    return CONVANSI2UTF8(separator);
}

}  // namespace vdm
