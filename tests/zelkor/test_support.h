// Small helpers shared by the geodetic library's tests.
#pragma once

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

// A number of a fixture file, read with "." whatever the locale; 0 when there is none.
inline double toDouble(const std::string& s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace zelkor_test
