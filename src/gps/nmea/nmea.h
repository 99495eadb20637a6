// The two sentence types the GPS dialog evaluates (RMC, GGA) split into values, and the checksum
// that completes and verifies a sentence. Plain functions of their arguments; no state, no I/O,
// nothing of the dialog or the port.
#pragma once

#include <string>
#include <string_view>

namespace vdm::nmea {

// Result of a split: 0 wrong number of fields or a damaged number field (one that is neither empty
// nor wholly a number), 1 void status (RMC) or no fix (GGA), 2 valid.
inline constexpr int kWrongFields = 0;
inline constexpr int kNoFix = 1;
inline constexpr int kValid = 2;

// The sentence comes without its closing CR LF. Latitude and longitude stay in the receiver's
// notation (degrees x 100 + minutes), negative for south and west; time is hhmmss.ss as one number.
// Arguments that a result does not set keep the caller's values.
int LESERMC(std::string_view sentence, double& longitude, double& latitude, double& time, double& speed,
            double& direction);
// The satellite count is set even without a fix (result 1).
int LESEGGA(std::string_view sentence, double& longitude, double& latitude, double& ellipsoidalHeight,
            double& normalHeight, double& time, short& satellites);

// Two upper-case hex digits: the exclusive or of all bytes of `body` (the text between "$" and "*").
std::string CHECKSUM(std::string_view body);

// True when `sentence` ("$" body "*" two hex digits, CR LF or CR allowed at the end) carries the
// checksum of its body. A sentence without its checksum cannot be trusted and is not valid.
bool checksumValid(std::string_view sentence);

// The sentence type of a line ("RMC", "GGA", ...): characters 4 to 6 after a "$" and a two-letter
// talker, any talker accepted; "" when the line does not start that way.
std::string_view sentenceType(std::string_view line);

}  // namespace vdm::nmea
