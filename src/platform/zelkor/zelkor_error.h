// Last refusal text of the geodetic library's NTv2 and geodesic functions, in German and English.
// Owns one process-wide pair of texts; knows nothing of the functions that set it or of the
// language setting that picks one of them.
#pragma once

#include <string>

struct ZelkorErrorText {
    std::string de;
    std::string en;
};

// Replaces the last error text.
void zelkorSetError(std::string de, std::string en);

// Forgets the last error (both texts become empty).
void zelkorClearError();

// The last error text; empty texts when the last call succeeded.
ZelkorErrorText zelkorLastError();
