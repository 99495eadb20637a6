// Small helpers shared by the geodetic library's tests.
#pragma once

#include <cctype>
#include <charconv>
#include <string>

#include "platform/zelkor/zelkor.h"

namespace zelkor_test {

// The text of the library's last refusal.
inline std::string lastError() {
    std::string e;
    geterrorcode(e);
    return e;
}

// Catalogue numbers many tests name: the unit degrees, the reference WGS 84, and no unit or strip.
inline constexpr int kDegrees = 6;
inline constexpr int kWgs84 = 10;
inline constexpr int kNoUnit = 1000;
inline constexpr int kNoStrip = 1000;

// Metres of a degree on the equator, for distances between near points (a degree of longitude
// elsewhere is that times the cosine of the latitude); two results within kAgreeM agree.
inline constexpr double kMetresPerDegree = 111319.49;
inline constexpr double kAgreeM = 0.001;

// `s` with its ASCII letters in lower case.
inline std::string lowercase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A number of a fixture file, read with "." whatever the locale; 0 when there is none.
inline double toDouble(const std::string& s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace zelkor_test
