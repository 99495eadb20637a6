// Text conversion between byte encodings and UTF-16 on top of the C library's iconv.
// Owns the per-thread cache of conversion descriptors and the Windows code-page number -> iconv name table.
// Knows nothing of the program's ANSI/OEM settings or language codes: callers pass resolved encoding names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vdm {

// The iconv name of a Windows code page number (1252 -> "CP1252", 65001 -> "UTF-8", 28595 -> "ISO-8859-5"),
// or "" when this system cannot convert that code page.
std::string iconvNameOfCodePage(int codePage);

// True when iconv converts between `encoding` and UTF-16 in both directions.
bool iconvKnowsEncoding(const std::string& encoding);

// Bytes in `encoding` to UTF-16. Bytes that do not decode (and a sequence cut off at the end) become U+FFFD.
// nullopt only when iconv does not know the encoding.
std::optional<std::u16string> iconvDecode(std::string_view bytes, const std::string& encoding);

// UTF-16 to bytes in `encoding`. A character the encoding cannot hold, and an unpaired surrogate, becomes
// `substitute`. nullopt only when iconv does not know the encoding.
std::optional<std::string> iconvEncode(std::u16string_view text, const std::string& encoding, char substitute = '?');

}  // namespace vdm
