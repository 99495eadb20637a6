/*
 * Decides which controls of the file-run dialog are enabled, corrects the text of its fields, and
 * reads and writes the *.knd settings files. The functions keep no state and touch no control:
 * they work on control names and texts passed in and hand back a result or change their arguments.
 * controlEnabled picks the source or the target rules by looking the name up in the source list.
 * For a field being left, correctedField treats the single text; packWords and orderLimits then
 * work on a group of such texts, while boundRefused tells whether a limit must be rejected
 * instead.
 */
#include "filedialog/filerules.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "helpers/numbers.h"
#include "platform/system/numberfield.h"

namespace vdm::filedialog {

namespace {

// Upper end of the range wordValue clamps to: 70000 becomes 65535 and -5 becomes 0.
constexpr int kWordMax = 65535;
// A position from this value on is replaced by kPositionCut, not by the ceiling itself: 998 stays,
// 999 and 1500 both become 990.
constexpr int kPositionCeiling = 999;
constexpr const char* kPositionCut = "990";
constexpr int kCountMin = 2;
constexpr int kCountMax = 20;
constexpr int kLimitWidth = 12;

// True for an empty text too. Only spaces count as blank, so a field holding a tab is not blank.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // letters outside ASCII have where char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool oneOf(const std::string& code, std::initializer_list<std::string_view> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool isName(const std::string& name, std::initializer_list<std::string_view> names) { return oneOf(name, names); }

// Rules for the names in kSourceSideControls. Each test settles the names it lists, so a name that
// none of them catches gets the last rule, meant for the empty-line and word filters.
bool sourceEnabled(const std::string& n, const EnablingInputs& in) {
  const std::string& s = in.source;
  const bool txt = s == "TXT";
  const bool csv = s == "CSV";
  const bool dbf = s == "DBF";
  if (isName(n, {"ZEILENUNAB", "SEPARATORQUELL"})) return txt;
  if (isName(n, {"SEPARATORQUELLWERT", "TEXT5"})) return txt || csv;
  if (isName(n, {"ZEICHENXANZAHL", "TEXTXANZAHL", "ZEICHENYANZAHL", "TEXTYANZAHL", "ZEICHENZANZAHL", "TEXTZANZAHL"})) {
    // The character counts apply only to TXT records that are not split by a separator.
    return txt && !in.bySeparator;
  }
  if (n == "FUEHRLEERZINKL") return txt && !in.bySeparator && !in.acrossLines;
  // For TXT these depend on the record not running across lines; for CSV and DBF that flag is
  // ignored and they are enabled regardless of it.
  if (isName(n, {"LESEPOSITION", "TEXT1", "ZEILENUEBERLESEN", "TEXT6"})) return txt ? !in.acrossLines : csv || dbf;
  if (isName(n, {"PUNKTBEZPOS", "TEXT9", "PUNKTBESPOS", "TEXT10"})) {
    // The two point positions need a KML or GPX target as well as a source that can supply them.
    // With a CSV source and an SHP target they stay disabled.
    return oneOf(in.target, {"KML", "GPX"}) && (txt ? !in.acrossLines : csv || dbf);
  }
  if (isName(n, {"DEZIKOMMAQ", "KOORDVERTAUSCHTQ", "WERTBESCHRAENKEN", "TEXT7", "XMIN", "XMAX", "TEXT8", "YMIN",
                 "YMAX"})) {
    return txt || csv || dbf;
  }
  // The empty-line and word filters.
  return txt ? !in.acrossLines : csv;
}

// Rules for every name that is not in kSourceSideControls. Many depend on both formats, so a
// change of the source can also switch target controls.
bool targetEnabled(const std::string& n, const EnablingInputs& in) {
  const std::string& t = in.target;
  const std::string& s = in.source;
  const bool textLike = oneOf(t, {"TXT", "CSV"});
  if (isName(n, {"NACHKOMMAAUTO", "NACHKOMMAOPT", "SEPARATORZIELWERT", "TEXT4"})) return textLike;
  if (isName(n, {"NACHKOMMAANZAHL", "TEXT3"})) return textLike && in.fixedDecimals;
  if (isName(n, {"SEPARATORZIEL", "SCHREIBEFEHLER"})) return t == "TXT";
  if (isName(n, {"DATEIERWEITERN", "QUELLUNDZIEL", "DEZIKOMMAZ", "KOORDVERTAUSCHTZ"}))
    return oneOf(t, {"TXT", "CSV", "DBF"});
  // A TXT or DBF target allows this with any source, a CSV target only with a TXT or CSV source:
  // DBF to CSV disables it.
  if (n == "NULLFUEHREND") return t == "TXT" || t == "DBF" || (t == "CSV" && oneOf(s, {"TXT", "CSV"}));
  // With a TXT source the record must not run across lines; of the other sources only DBF rules it
  // out.
  if (n == "TEXTUEBERNAHME") return t == "TXT" && (s == "TXT" ? !in.acrossLines : s != "DBF");
  if (n == "FILTERUEBERNAHME") {
    if (t == "TXT") return s == "TXT" ? !in.acrossLines : s == "CSV";
    return t == "CSV" && s == "CSV";
  }
  // Fields are carried over only where source and target have the same format, CSV or DBF.
  if (n == "FELDUEBERNAHME") return (t == "CSV" && s == "CSV") || (t == "DBF" && s == "DBF");
  // The three object kinds.
  return oneOf(t, {"SHP", "GEN", "KML", "GPX"}) && oneOf(s, {"TXT", "CSV", "DBF"});
}

}  // namespace

// Being in this list is what sends a name to sourceEnabled; a source control missing here would be
// judged by targetEnabled and end up under the rule for the object kinds. The size must match the
// number of names, since surplus entries would be null pointers, which the comparison in
// controlEnabled must not meet.
const std::array<const char*, 41> kSourceSideControls{"ZEILENUNAB",
                                                      "LESEPOSITION",
                                                      "PUNKTBEZPOS",
                                                      "TEXT9",
                                                      "PUNKTBESPOS",
                                                      "TEXT10",
                                                      "TEXT1",
                                                      "ZEICHENXANZAHL",
                                                      "TEXTXANZAHL",
                                                      "ZEICHENYANZAHL",
                                                      "TEXTYANZAHL",
                                                      "ZEICHENZANZAHL",
                                                      "TEXTZANZAHL",
                                                      "SEPARATORQUELLWERT",
                                                      "TEXT5",
                                                      "SEPARATORQUELL",
                                                      "FUEHRLEERZINKL",
                                                      "DEZIKOMMAQ",
                                                      "KOORDVERTAUSCHTQ",
                                                      "ZEILENUEBERLESEN",
                                                      "WORTSELEKTAKTIV",
                                                      "WORTSELEKT1",
                                                      "WORTSELEKT2",
                                                      "WORTSELEKT3",
                                                      "WORTSELEKTODER",
                                                      "WORTSELEKTUND",
                                                      "WORTFILTERAKTIV",
                                                      "WORTFILTER1",
                                                      "WORTFILTER2",
                                                      "WORTFILTER3",
                                                      "WORTFILTERODER",
                                                      "WORTFILTERUND",
                                                      "LEERZEILEAKTIV",
                                                      "WERTBESCHRAENKEN",
                                                      "XMIN",
                                                      "XMAX",
                                                      "YMIN",
                                                      "YMAX",
                                                      "TEXT6",
                                                      "TEXT7",
                                                      "TEXT8"};

// controlEnabled does not consult this list: it applies the target rules to any name that the
// source list lacks. A new target control therefore needs its rule in targetEnabled as well as its
// entry here.
const std::array<const char*, 19> kTargetSideControls{
    "NACHKOMMAAUTO",    "NACHKOMMAOPT",   "TEXT3",        "NACHKOMMAANZAHL",  "SEPARATORZIELWERT", "TEXT4",
    "SEPARATORZIEL",    "DATEIERWEITERN", "NULLFUEHREND", "QUELLUNDZIEL",     "SCHREIBEFEHLER",    "TEXTUEBERNAHME",
    "FILTERUEBERNAHME", "FELDUEBERNAHME", "DEZIKOMMAZ",   "KOORDVERTAUSCHTZ", "PUNKTOBJEKT",       "LINIENOBJEKT",
    "POLYGONOBJEKT"};

bool controlEnabled(const std::string& name, const EnablingInputs& in) {
  // With a format outside these lists no rule applies, and every control stays enabled. The
  // comparison is case-sensitive, so "txt" counts as unknown too. KML and GPX are known as targets
  // only.
  if (!oneOf(in.source, {"TXT", "CSV", "DBF", "SHP", "GEN"}) ||
      !oneOf(in.target, {"TXT", "CSV", "DBF", "SHP", "GEN", "KML", "GPX"})) {
    return true;
  }
  const bool sourceSide = std::find_if(kSourceSideControls.begin(), kSourceSideControls.end(),
                                       [&name](const char* n) { return name == n; }) != kSourceSideControls.end();
  return sourceSide ? sourceEnabled(name, in) : targetEnabled(name, in);
}

int wordValue(const std::string& text) {
  // A text without a whole number counts as 0. Clamping happens in long long, before the cast, so
  // a large number ends at kWordMax instead of being cut off by the narrowing to int.
  const long long value = wholeTextNumber(text).value_or(0);
  return static_cast<int>(std::clamp<long long>(value, 0, kWordMax));
}

// Returns the text the field is to hold once the user leaves it. Names without a rule get their
// text back unchanged.
std::string correctedField(const std::string& name, const std::string& text) {
  // "B" is the visible form of a space, which separatorStored turns back into one; a separator
  // field is thus never left blank.
  if (isName(name, {"SEPARATORQUELLWERT", "SEPARATORZIELWERT"})) return blank(text) ? "B" : text;
  if (name == "LESEPOSITION") {
    const int value = wordValue(text);
    // The reading position always has a value: an empty field, 0 or a text without a number
    // becomes 1.
    if (blank(text) || value < 1) return "1";
    return value >= kPositionCeiling ? kPositionCut : text;
  }
  if (isName(name, {"PUNKTBEZPOS", "PUNKTBESPOS"})) {
    const int value = wordValue(text);
    // Unlike the reading position, these two may be empty, so a value below 1 clears the field
    // instead of setting it to 1.
    if (value < 1) return {};
    return value >= kPositionCeiling ? kPositionCut : text;
  }
  if (isName(name, {"ZEICHENXANZAHL", "ZEICHENYANZAHL", "ZEICHENZANZAHL"})) {
    const int value = wordValue(text);
    // Too small a count clears the field, too large a one is cut to the maximum: 1 gives an empty
    // field, 2 and 20 stay, 25 becomes 20.
    if (value < kCountMin) return {};
    return value > kCountMax ? std::to_string(kCountMax) : text;
  }
  // A text that holds no count, like an empty field, counts none.
  if (isName(name, {"NACHKOMMAANZAHL", "ZEILENUEBERLESEN"})) {
    // The substitute -1 sends a text without a number down the same path as a negative one. No
    // upper limit is applied here.
    return wholeTextNumber(text).value_or(-1) < 0 ? "0" : text;
  }
  // rfind with position 0 tests for the prefix, so one line covers all numbered word fields. A
  // word of spaces only becomes empty.
  if (name.rfind("WORTFILTER", 0) == 0 || name.rfind("WORTSELEKT", 0) == 0) return upper(trimmed(text));
  if (isName(name, {"XMIN", "XMAX", "YMIN", "YMAX"})) {
    // A blank bound is none; a text that is no number stays as typed, for the dialog refuses it
    // (boundRefused) rather than bound at a number nobody typed.
    if (blank(text)) return {};
    const std::optional<double> value = textNumber(text);
    // A readable number is rewritten in normal form within kLimitWidth characters.
    return value ? NORMNUM(*value, kLimitWidth, true) : text;
  }
  return text;
}

// Closes gaps so that the words fill the fields from the first one on, in their old order: "",
// "B", "C" becomes "B", "C", "", and "", "", "C" becomes "C", "", "".
void packWords(std::array<std::string, 3>& w) {
  if (blank(w[0])) {
    if (blank(w[1])) {
      w[0] = w[2];
      w[2].clear();
    } else {
      w[0] = w[1];
      // Clearing the second word opens the gap that the test below fills with the third; without
      // it "B" would stand twice and "C" would not move up.
      w[1].clear();
    }
  }
  if (blank(w[1]) && !blank(w[2])) {
    w[1] = w[2];
    w[2].clear();
  }
}

// Compares as numbers but swaps the texts, so each keeps its written form: "10" and "9" become "9"
// and "10", which a comparison of the texts would leave as they are.
void orderLimits(std::string& minimum, std::string& maximum) {
  const std::optional<double> low = textNumber(minimum);
  const std::optional<double> high = textNumber(maximum);
  // A limit that is empty or unreadable leaves both as they are, so a range open on one side stays
  // so.
  if (!low || !high) return;
  if (*low > *high) std::swap(minimum, maximum);
}

// A returned value means refusal and carries the failed reading, from which the caller can tell
// the reason; nullopt means the text may stay. A blank limit is accepted, as it sets no bound.
std::optional<FieldNumber> boundRefused(const std::string& name, const std::string& text) {
  if (!isName(name, {"XMIN", "XMAX", "YMIN", "YMAX"}) || blank(text)) return std::nullopt;
  const FieldNumber number = readFieldNumber(text);
  if (number) return std::nullopt;
  return number;
}

// A space or a tab could not be seen in the field, so letters stand for them there. Other
// separators are shown as stored.
std::string separatorShown(const std::string& stored) {
  if (stored == " ") return "B";
  if (stored == "\t") return "T";
  return stored;
}

// The reverse of separatorShown. Capital B and T are thereby taken as signs for space and tab,
// while a small b or t is kept as the separator itself.
std::string separatorStored(const std::string& shown) {
  if (shown == "B") return " ";
  if (shown == "T") return "\t";
  return shown;
}

// The setting lines of a *.knd file carry no control names, so only their position tells them
// apart; the order here must not change lightly, or files already saved would no longer fit. A
// list shorter than kKndSettings would still compile and leave null pointers at its end.
const std::array<const char*, kKndSettings> kKndControls{"DATFORMQUELL",
                                                         "ZEILENUNAB",
                                                         "SEPARATORQUELL",
                                                         "SEPARATORQUELLWERT",
                                                         "LESEPOSITION",
                                                         "PUNKTBEZPOS",
                                                         "PUNKTBESPOS",
                                                         "ZEICHENXANZAHL",
                                                         "ZEICHENYANZAHL",
                                                         "ZEICHENZANZAHL",
                                                         "FUEHRLEERZINKL",
                                                         "DEZIKOMMAQ",
                                                         "KOORDVERTAUSCHTQ",
                                                         "ZEILENUEBERLESEN",
                                                         "LEERZEILEAKTIV",
                                                         "WORTFILTERAKTIV",
                                                         "WORTFILTER1",
                                                         "WORTFILTER2",
                                                         "WORTFILTER3",
                                                         "WORTFILTERUND",
                                                         "WORTSELEKTAKTIV",
                                                         "WORTSELEKT1",
                                                         "WORTSELEKT2",
                                                         "WORTSELEKT3",
                                                         "WORTSELEKTUND",
                                                         "WERTBESCHRAENKEN",
                                                         "XMIN",
                                                         "XMAX",
                                                         "YMIN",
                                                         "YMAX",
                                                         "DATFORMZIEL",
                                                         "NACHKOMMAANZAHL",
                                                         "NACHKOMMAAUTO",
                                                         "NACHKOMMAOPT",
                                                         "SEPARATORZIEL",
                                                         "SEPARATORZIELWERT",
                                                         "DATEIERWEITERN",
                                                         "NULLFUEHREND",
                                                         "QUELLUNDZIEL",
                                                         "SCHREIBEFEHLER",
                                                         "TEXTUEBERNAHME",
                                                         "FILTERUEBERNAHME",
                                                         "FELDUEBERNAHME",
                                                         "DEZIKOMMAZ",
                                                         "KOORDVERTAUSCHTZ",
                                                         "PUNKTOBJEKT"};

bool writeKndFile(const std::string& path, const KndFile& file) {
  // The order is the file format: header first, description second, then the settings. readKndFile
  // takes them from the same places.
  std::vector<std::string> lines{kKndHeader, file.description};
  lines.insert(lines.end(), file.settings.begin(), file.settings.end());
  return usersystems::writeSettingsLines(path, lines);
}

std::optional<KndFile> readKndFile(const std::string& path, usersystems::SettingsFileError& error) {
  // The 2 stands for the header and the description that precede the settings. When reading fails
  // the result is empty, and error is the caller's only source for the cause.
  const auto lines = usersystems::readSettingsLines(path, kKndHeader, kKndSettings + 2, error);
  if (!lines) return std::nullopt;
  KndFile file;
  file.description = (*lines)[1];
  // Skips header and description. The copy checks no length itself and relies on the line count
  // requested above.
  std::copy_n(lines->begin() + 2, kKndSettings, file.settings.begin());
  return file;
}

}  // namespace vdm::filedialog
