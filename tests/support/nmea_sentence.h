// An NMEA sentence as a receiver sends it, for the tests that play a receiver on a serial line.
#pragma once

#include <string>

#include "gps/nmea/nmea.h"

namespace vdm::test {

// "$", the body, "*", its checksum and CR LF.
inline std::string nmeaSentence(const std::string& body) { return "$" + body + "*" + nmea::CHECKSUM(body) + "\r\n"; }

}  // namespace vdm::test
