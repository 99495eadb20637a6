// The geodetic library's NTv2 file functions under the names the parameter windows call.
// Owns nothing; a refusal leaves its text as the library's last error (geterrorcode).
// Knows nothing of the windows or of the grid in use for transformations.
#pragma once

#include <string>

// Format of a grid file as the callers pass it.
inline constexpr int kNtvFormatBinary = 0;  // *.gsb
inline constexpr int kNtvFormatAscii = 1;   // *.gsa

// The overview header of a grid file as text, one record a line ("NUM_OREC 11", ... "MINOR_T ...";
// semi-axes in metres with 3 decimals), lines ended by CR LF. format: kNtvFormatBinary or
// kNtvFormatAscii. The whole file is checked, so TRUE also means the file is a sound grid.
bool getntvheader(const std::string& file, int format, std::string& text);

// The sub-grid headers of a grid file as text, the eleven records of each sub-grid one a line,
// limits and increments in the file's GS_TYPE unit (longitudes positive west) with 6 decimals,
// sub-grids separated by an empty line, lines ended by CR LF. subGrid: 0 for all sub-grids,
// 1..NUM_FILE for that one only.
bool getntvgridheader(const std::string& file, int format, int subGrid, std::string& text);

// Converts the ASCII grid file asciiFile into the binary grid file binaryFile (replacing it).
// Refuses when both name the same file; an existing binaryFile stays as it was on failure.
bool convntvascii2bin(const std::string& asciiFile, const std::string& binaryFile);
