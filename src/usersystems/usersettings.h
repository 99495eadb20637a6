// The values behind the user coordinate-system and user ellipsoid windows that need no window: the
// *.knk and *.kne settings files, the check and conversion of ellipsoid parameters, and the list of
// parameter names the geodetic library gives. Owns no window and knows no control.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vdm::usersystems {

inline constexpr const char* kKnkHeader = "VELDOMAR KNK";
inline constexpr const char* kKneHeader = "VELDOMAR KNE";
// Type codes of user coordinate systems that the window's value tables hold a row for.
inline constexpr int kLargestUserType = 19;
inline constexpr int kUserParameters = 8;

using ParameterTexts = std::array<std::string, kUserParameters>;

// Both user coordinate systems as a *.knk file holds them.
struct KnkContent {
  int type1 = 0;
  int type2 = 0;
  ParameterTexts texts1;
  ParameterTexts texts2;
  std::string comment;
};

// Both user ellipsoids as a *.kne file holds them: the numbers and the semi-axis texts as shown.
struct KneContent {
  int sourceNumber = 0;
  int targetNumber = 0;
  std::string sourceMajor, sourceMinor, targetMajor, targetMinor;
  std::string comment;
};

// Why a settings file was not read or written.
enum class SettingsFileError { None, CannotOpen, WrongHeader };

// Writes the file whole (lines ended by CR LF, cp1252 text); false when it cannot be written.
bool writeKnkFile(const std::string& path, const KnkContent& content);
bool writeKneFile(const std::string& path, const KneContent& content);
// Reads a file; only a regular file with the exact header counts. A file that ends early reads its
// missing lines as empty texts.
std::optional<KnkContent> readKnkFile(const std::string& path, SettingsFileError& error);
std::optional<KneContent> readKneFile(const std::string& path, SettingsFileError& error);

// A settings file of any kind as lines: written whole (CR LF ends, cp1252, a line break inside a
// line turned into a blank); read back as at least `count` lines, missing ones empty, or nothing when
// the file cannot be read or its first line is not `header`.
bool writeSettingsLines(const std::string& path, const std::vector<std::string>& lines);
std::optional<std::vector<std::string>> readSettingsLines(const std::string& path, const char* header,
                                                          std::size_t count, SettingsFileError& error);

// A type code as the window may use it: 1 to 19, else nothing.
std::optional<int> checkedUserType(int code);

// The names of getusercoordpar's answer: lines ended by CR LF, an empty line ending the list.
std::vector<std::string> splitParameterNames(const std::string& answer);

// Checks one ellipsoid and converts between its semi-minor axis and its inverse flattening.
// Semi-axes lie from 6,000,000 to 6,700,000 m, the inverse flattening from 0 (a sphere) to 2000.
// The result holds the computed value even when the check fails.
struct EllipsoidCheck {
  bool valid = false;
  double value = 0;
};
EllipsoidCheck inverseFlatteningOf(double semiMajor, double semiMinor);
EllipsoidCheck semiMinorOf(double semiMajor, double inverseFlattening);

// The number texts of the two windows.
std::string parameterText(double value);  // -177.0, 0.9996
std::string axisText(double value);       // 6356752.3142452
std::string flatteningText(double value); // 298.257224

}  // namespace vdm::usersystems
