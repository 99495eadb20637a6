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
inline constexpr const char* kKntHeader = "VELDOMAR KNT";
// Values of one user datum: two steps of three translations, three rotations and a scale.
inline constexpr int kDatumValues = 14;
// Type codes of user coordinate systems that the window's value tables hold a row for.
inline constexpr int kLargestUserType = 19;
inline constexpr int kUserParameters = 8;

using ParameterTexts = std::array<std::string, kUserParameters>;

// The two number lines of a settings file as they stand in it (type codes, ellipsoid numbers, or
// the method and the number of shifts): filled when a file is read, so that a line that holds no
// usable number can be named as it stands; a written file takes the numbers.
using HeaderTexts = std::array<std::string, 2>;

// Both user coordinate systems as a *.knk file holds them.
struct KnkContent {
  int type1 = 0;
  int type2 = 0;
  ParameterTexts texts1;
  ParameterTexts texts2;
  std::string comment;
  HeaderTexts header;
};

// Both user ellipsoids as a *.kne file holds them: the numbers and the semi-axis texts as shown.
struct KneContent {
  int sourceNumber = 0;
  int targetNumber = 0;
  std::string sourceMajor, sourceMinor, targetMajor, targetMinor;
  std::string comment;
  HeaderTexts header;
};

// The user datum as a *.knt file holds it: method, number of shifts and the value texts as shown
// (step 1 then step 2, each X, Y, Z, rotations X, Y, Z, scale).
struct KntContent {
  int method = 0;
  int shifts = 0;
  std::array<std::string, kDatumValues> values;
  std::string comment;
  HeaderTexts header;
};

// Why a settings file was not read or written. Cut: the last line has lost its line end, so the
// file was cut off in the middle of a line and what it would have held is unknown. EndsEarly: the
// file ends at a line end before the lines its values stand in.
enum class SettingsFileError { None, CannotOpen, WrongHeader, Cut, EndsEarly };

// The message of a cut settings file, the same for every kind (the main window's text).
std::string cutSettingsFileText();

// Writes the file whole (lines ended by CR LF, cp1252 text); false when it cannot be written.
bool writeKnkFile(const std::string& path, const KnkContent& content);
bool writeKneFile(const std::string& path, const KneContent& content);
// Method 4 takes no rotations nor scale: those lines hold "0.0" whatever the content says.
bool writeKntFile(const std::string& path, const KntContent& content);
// Reads a file; only a regular file with the exact header counts. Its text is UTF-8 where its bytes
// are (a byte order mark skipped), else the Windows code page. A file that ends before its last
// value line is refused as cut; only the comment, the last line, may be missing (read as empty),
// and the last line present needs no line end. A number line that holds no whole number reads as
// 0; `header` keeps it as it stands.
std::optional<KnkContent> readKnkFile(const std::string& path, SettingsFileError& error);
std::optional<KneContent> readKneFile(const std::string& path, SettingsFileError& error);
std::optional<KntContent> readKntFile(const std::string& path, SettingsFileError& error);

// A settings file of any kind as lines: written whole (CR LF ends, cp1252, a line break inside a
// line turned into a blank); read back (UTF-8 or the Windows code page, as readKnkFile) as at least
// `count` lines, missing ones empty, or nothing when the file cannot be read, its first line is not
// `header`, or it was cut off inside one of its lines.
bool writeSettingsLines(const std::string& path, const std::vector<std::string>& lines);
std::optional<std::vector<std::string>> readSettingsLines(const std::string& path, const char* header,
                                                          std::size_t count, SettingsFileError& error);

// A type code as the window may use it: 1 to 19, else nothing.
std::optional<int> checkedUserType(int code);

// The whole number a settings file's number line holds, read whole by the number rule ("02",
// "1000"); nothing for a text that is no whole number ("2x", "abc", "", "2.5") or is beyond any
// number such a line holds.
std::optional<int> headerNumber(const std::string& text);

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

// Whether a field's text is one the program cannot read as a number: neither blank nor a number
// (a point or a comma for the decimal mark). A blank field is an empty one, which each window
// treats in its own way.
bool unreadableNumber(const std::string& text);

// The number texts of the two windows.
std::string parameterText(double value);   // -177.0, 0.9996
std::string axisText(double value);        // 6356752.3142452
std::string flatteningText(double value);  // 298.257224
std::string datumText(double value);       // 100.0, -0.25

// Whether value i of a user datum (0..13) is a rotation or the scale, which method 4 holds at 0.
bool isRotationOrScale(std::size_t index);
inline constexpr int kMolodensky = 4;

}  // namespace vdm::usersystems
