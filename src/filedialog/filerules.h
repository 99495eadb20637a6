// The rules of the file-run dialog that need no window: which controls apply to a pair of source
// and target formats, the corrections of an edit field the user leaves, and the *.knd settings
// files. Owns no control; knows the controls only by their names.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/numberfield.h"
#include "usersystems/usersettings.h"

namespace vdm::filedialog {

// The controls whose enabled state follows the formats, source side then target side.
extern const std::array<const char*, 41> kSourceSideControls;
extern const std::array<const char*, 19> kTargetSideControls;

struct EnablingInputs {
  std::string source;          // format code of the source list: "TXT", "CSV", "DBF", "SHP", "GEN"
  std::string target;          // and of the target list, also "KML", "GPX"
  bool bySeparator = false;    // SEPARATORQUELL
  bool acrossLines = false;    // ZEILENUNAB
  bool fixedDecimals = false;  // false while NACHKOMMAAUTO or NACHKOMMAOPT is checked
};

// Whether a managed control is usable for these inputs; a code that no rule knows leaves all on.
bool controlEnabled(const std::string& name, const EnablingInputs& in);

// The text an edit field gets when the user leaves it (words and value limits only upper-cased,
// trimmed and normalised here; their groups are packed and ordered below).
std::string correctedField(const std::string& name, const std::string& text);
// Words moved forward over empty fields, so that n words fill fields 1 to n.
void packWords(std::array<std::string, 3>& words);
// A minimum above its maximum is exchanged with it; an empty limit, or one that is no number, is
// never compared.
void orderLimits(std::string& minimum, std::string& maximum);
// For a limit of the value window that is neither blank nor a number as a whole, the number
// grammar's verdict on it (why it is none); nothing for any other field or text.
std::optional<FieldNumber> boundRefused(const std::string& name, const std::string& text);

// The whole number a field's text holds as a 16-bit word, larger ones cut to the largest; 0 for a
// text that holds no whole number ("12ab", "1.5", "") and for a negative one.
int wordValue(const std::string& text);
// A stored separator as the dialog shows it ("B" blank, "T" tab) and back.
std::string separatorShown(const std::string& stored);
std::string separatorStored(const std::string& shown);

// A *.knd file: header, description and 46 settings lines in the dialog's own notation.
inline constexpr const char* kKndHeader = "VELDOMAR KND";
inline constexpr std::size_t kKndSettings = 46;
struct KndFile {
  std::string description;
  std::array<std::string, kKndSettings> settings;
};
// The control behind each settings line, in file order; a line of radio buttons names the one
// its "T" stands for, the object kind names "PUNKTOBJEKT".
extern const std::array<const char*, kKndSettings> kKndControls;
bool writeKndFile(const std::string& path, const KndFile& file);
// A file that ends early reads its missing lines as empty texts.
std::optional<KndFile> readKndFile(const std::string& path, usersystems::SettingsFileError& error);

}  // namespace vdm::filedialog
