// Texts from source records made safe for the XML targets: brought to UTF-8 when they are not
// UTF-8 already, stripped of characters XML 1.0 cannot hold, and escaped or split for CDATA.
// Shared by the KML and GPX writers; knows nothing of either format.
#pragma once

#include <string>
#include <string_view>

namespace vdm::filetrans {

// True when `text` is well-formed UTF-8 (plain ASCII included).
bool isUtf8(std::string_view text);

// A source text as UTF-8: kept as it is when it is UTF-8 already, else read as the ANSI code
// page. Every character that XML 1.0 forbids is left out: the control characters but tab, line
// feed and carriage return, U+FFFE and U+FFFF.
std::string xmlUtf8(std::string_view text);

// A UTF-8 text escaped for element content and attribute values.
std::string xmlEscaped(std::string_view text);

// A UTF-8 text for the inside of a CDATA section: every "]]>" is split across two sections.
std::string cdataSafe(std::string_view text);

}  // namespace vdm::filetrans
