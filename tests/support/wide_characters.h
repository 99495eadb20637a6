// Characters of more than one byte (UTF-8) that the readers of numbers and notations take as blanks
// or as a minus sign, as the tests write them into sources.
#pragma once

#include <string>

namespace vdm::test {

inline const std::string kNbsp = "\xC2\xA0";            // U+00A0 no-break space
inline const std::string kThinSpace = "\xE2\x80\x89";   // U+2009 thin space
inline const std::string kNarrowNbsp = "\xE2\x80\xAF";  // U+202F narrow no-break space
inline const std::string kMinusSign = "\xE2\x88\x92";   // U+2212 minus sign

}  // namespace vdm::test
