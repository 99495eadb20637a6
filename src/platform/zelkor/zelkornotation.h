// Numeric notations of geographic coordinates and the strip arithmetic of zoned systems.
// Owns the conversion between a notation's numbers and degrees, and the evaluation of
// "{…}" strip placeholders in PROJ templates. Knows nothing of tables or of PROJ.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelkor {

// Notation numbers of the geographic notations.
inline constexpr int kNotationPackedDms = 1;  // DDDMMSS.sss, sign in front
inline constexpr int kNotationDegrees = 6;    // decimal degrees
inline constexpr int kNotationPackedDm = 32;  // DDDMM.mmm, sign in front
inline constexpr int kNotationRadians = 33;   // radians
inline constexpr int kNotationGon = 34;       // gon (400 per circle), from Greenwich

bool isNumericNotation(int notation);

// One value of a notation to degrees. Refuses (nullopt) NaN, infinity and packed values whose
// minutes or seconds are 60 or more. Packed values are read to 1e-9 second or 1e-11 minute.
std::optional<double> notationToDegrees(int notation, double value);

// Degrees to one value of a notation. Packed values are rounded to 1e-9 second or 1e-11 minute with
// exact carries, so 59.9999999999 seconds become the next minute and never 60 seconds.
double degreesToNotation(int notation, double degrees);

// Evaluates a linear expression in `strip` ("6*strip-183", "strip*1000000+500000", "139+2*strip").
// With dropStripMillions the term strip*1000000 counts as 0 (easting without strip number).
std::optional<double> evalStripExpression(std::string_view expr, int strip, bool dropStripMillions);

// Replaces every "{expr}" of a PROJ template by its value for strip. Refuses an unknown placeholder.
std::optional<std::string> expandTemplate(std::string_view proj, int strip, bool dropStripMillions);

// Central meridian in degrees of strip in a template with "+lon_0={…}", or nullopt.
std::optional<double> centralMeridian(std::string_view proj, int strip);

// Shortest round-trip text of a double, "." as separator whatever the locale.
std::string formatNumber(double v);

}  // namespace zelkor
