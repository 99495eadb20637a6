// The file-run dialog's rules without a window: which controls a pair of formats leaves usable,
// the corrections of a field the user leaves, and the *.knd settings files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "filedialog/filerules.h"
#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"

namespace vdm::filedialog {
namespace {

using ::vdm::test::readAll;
using ::vdm::test::writeAll;

// The controls of a list that are off for the inputs, in list order, joined by blanks.
template <std::size_t N>
std::string offControls(const std::array<const char*, N>& list, const EnablingInputs& in) {
  std::string off;
  for (const char* name : list) {
    if (!controlEnabled(name, in)) off += std::string(off.empty() ? "" : " ") + name;
  }
  return off;
}

std::string allOf(std::initializer_list<const char*> names) {
  std::string text;
  for (const char* name : names) text += std::string(text.empty() ? "" : " ") + name;
  return text;
}

TEST(FileDialogEnabling, PairsOfFormatsAndTheirSwitches) {
  const std::string everySource = allOf({"ZEILENUNAB",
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
                                         "TEXT8"});
  const std::string everyTarget =
      allOf({"NACHKOMMAAUTO", "NACHKOMMAOPT", "TEXT3", "NACHKOMMAANZAHL", "SEPARATORZIELWERT", "TEXT4", "SEPARATORZIEL",
             "DATEIERWEITERN", "NULLFUEHREND", "QUELLUNDZIEL", "SCHREIBEFEHLER", "TEXTUEBERNAHME", "FILTERUEBERNAHME",
             "FELDUEBERNAHME", "DEZIKOMMAZ", "KOORDVERTAUSCHTZ", "PUNKTOBJEKT", "LINIENOBJEKT", "POLYGONOBJEKT"});
  const std::string targetButObjects = everyTarget.substr(0, everyTarget.find(" PUNKTOBJEKT"));
  const struct {
    EnablingInputs in;
    std::string sourceOff;
    std::string targetOff;
  } cases[] = {
      // A shapefile source towards KML: every managed control is off, the object kinds too.
      {{"SHP", "KML", false, false, false}, everySource, everyTarget},
      // A line-by-line text source towards a shapefile: only the object kinds of the target side.
      {{"TXT", "SHP", false, false, true}, allOf({"PUNKTBEZPOS", "TEXT9", "PUNKTBESPOS", "TEXT10"}), targetButObjects},
      // Separator and values across lines: counts, positions, skipped lines and filters go.
      {{"TXT", "TXT", true, true, false},
       allOf({"LESEPOSITION",   "PUNKTBEZPOS",      "TEXT9",           "PUNKTBESPOS", "TEXT10",         "TEXT1",
              "ZEICHENXANZAHL", "TEXTXANZAHL",      "ZEICHENYANZAHL",  "TEXTYANZAHL", "ZEICHENZANZAHL", "TEXTZANZAHL",
              "FUEHRLEERZINKL", "ZEILENUEBERLESEN", "WORTSELEKTAKTIV", "WORTSELEKT1", "WORTSELEKT2",    "WORTSELEKT3",
              "WORTSELEKTODER", "WORTSELEKTUND",    "WORTFILTERAKTIV", "WORTFILTER1", "WORTFILTER2",    "WORTFILTER3",
              "WORTFILTERODER", "WORTFILTERUND",    "LEERZEILEAKTIV",  "TEXT6"}),
       allOf({"TEXT3", "NACHKOMMAANZAHL", "TEXTUEBERNAHME", "FILTERUEBERNAHME", "FELDUEBERNAHME", "PUNKTOBJEKT",
              "LINIENOBJEKT", "POLYGONOBJEKT"})},
      // A text source read line by line towards a text target with fixed decimals.
      {{"TXT", "TXT", false, false, true},
       allOf({"PUNKTBEZPOS", "TEXT9", "PUNKTBESPOS", "TEXT10"}),
       allOf({"FELDUEBERNAHME", "PUNKTOBJEKT", "LINIENOBJEKT", "POLYGONOBJEKT"})},
      // CSV into CSV: the fields may be copied; the text-only switches are off.
      {{"CSV", "CSV", false, false, true},
       allOf({"ZEILENUNAB", "PUNKTBEZPOS", "TEXT9", "PUNKTBESPOS", "TEXT10", "ZEICHENXANZAHL", "TEXTXANZAHL",
              "ZEICHENYANZAHL", "TEXTYANZAHL", "ZEICHENZANZAHL", "TEXTZANZAHL", "SEPARATORQUELL", "FUEHRLEERZINKL"}),
       allOf({"SEPARATORZIEL", "SCHREIBEFEHLER", "TEXTUEBERNAHME", "PUNKTOBJEKT", "LINIENOBJEKT", "POLYGONOBJEKT"})},
      // dBase towards CSV: no leading zeros, no separator value on the source side, no filters.
      {{"DBF", "CSV", false, false, false},
       allOf({"ZEILENUNAB",  "PUNKTBEZPOS",    "TEXT9",          "PUNKTBESPOS",     "TEXT10",      "ZEICHENXANZAHL",
              "TEXTXANZAHL", "ZEICHENYANZAHL", "TEXTYANZAHL",    "ZEICHENZANZAHL",  "TEXTZANZAHL", "SEPARATORQUELLWERT",
              "TEXT5",       "SEPARATORQUELL", "FUEHRLEERZINKL", "WORTSELEKTAKTIV", "WORTSELEKT1", "WORTSELEKT2",
              "WORTSELEKT3", "WORTSELEKTODER", "WORTSELEKTUND",  "WORTFILTERAKTIV", "WORTFILTER1", "WORTFILTER2",
              "WORTFILTER3", "WORTFILTERODER", "WORTFILTERUND",  "LEERZEILEAKTIV"}),
       allOf({"TEXT3", "NACHKOMMAANZAHL", "SEPARATORZIEL", "NULLFUEHREND", "SCHREIBEFEHLER", "TEXTUEBERNAHME",
              "FILTERUEBERNAHME", "FELDUEBERNAHME", "PUNKTOBJEKT", "LINIENOBJEKT", "POLYGONOBJEKT"})},
      // dBase into dBase: leading zeros and the fields stay.
      {{"DBF", "DBF", false, false, true},
       allOf({"ZEILENUNAB",  "PUNKTBEZPOS",    "TEXT9",          "PUNKTBESPOS",     "TEXT10",      "ZEICHENXANZAHL",
              "TEXTXANZAHL", "ZEICHENYANZAHL", "TEXTYANZAHL",    "ZEICHENZANZAHL",  "TEXTZANZAHL", "SEPARATORQUELLWERT",
              "TEXT5",       "SEPARATORQUELL", "FUEHRLEERZINKL", "WORTSELEKTAKTIV", "WORTSELEKT1", "WORTSELEKT2",
              "WORTSELEKT3", "WORTSELEKTODER", "WORTSELEKTUND",  "WORTFILTERAKTIV", "WORTFILTER1", "WORTFILTER2",
              "WORTFILTER3", "WORTFILTERODER", "WORTFILTERUND",  "LEERZEILEAKTIV"}),
       allOf({"NACHKOMMAAUTO", "NACHKOMMAOPT", "TEXT3", "NACHKOMMAANZAHL", "SEPARATORZIELWERT", "TEXT4",
              "SEPARATORZIEL", "SCHREIBEFEHLER", "TEXTUEBERNAHME", "FILTERUEBERNAHME", "PUNKTOBJEKT", "LINIENOBJEKT",
              "POLYGONOBJEKT"})},
      // Towards GPX, a CSV source offers the point name and description.
      {{"CSV", "GPX", false, false, false},
       allOf({"ZEILENUNAB", "ZEICHENXANZAHL", "TEXTXANZAHL", "ZEICHENYANZAHL", "TEXTYANZAHL", "ZEICHENZANZAHL",
              "TEXTZANZAHL", "SEPARATORQUELL", "FUEHRLEERZINKL"}),
       targetButObjects},
      // A Generate source towards a text target keeps the text copy and leading zeros.
      {{"GEN", "TXT", false, false, false},
       everySource,
       allOf({"TEXT3", "NACHKOMMAANZAHL", "FILTERUEBERNAHME", "FELDUEBERNAHME", "PUNKTOBJEKT", "LINIENOBJEKT",
              "POLYGONOBJEKT"})},
      // A code no rule knows leaves every control on.
      {{"", "TXT", true, true, false}, "", ""},
      {{"TXT", "XYZ", true, true, false}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.source + " -> " + c.in.target + (c.in.bySeparator ? " S" : "") + (c.in.acrossLines ? " Z" : "") +
                 (c.in.fixedDecimals ? "" : " N"));
    EXPECT_EQ(offControls(kSourceSideControls, c.in), c.sourceOff);
    EXPECT_EQ(offControls(kTargetSideControls, c.in), c.targetOff);
  }
}

TEST(FileDialogCorrections, FieldLeftByTheUser) {
  const struct {
    const char* field;
    const char* typed;
    const char* shown;
  } cases[] = {
      {"SEPARATORQUELLWERT", "", "B"},
      {"SEPARATORZIELWERT", " ", "B"},
      {"SEPARATORQUELLWERT", "b", "b"},
      {"LESEPOSITION", "", "1"},
      {"LESEPOSITION", "0", "1"},
      {"LESEPOSITION", "999", "990"},
      {"LESEPOSITION", "998", "998"},
      {"PUNKTBEZPOS", "0", ""},
      {"PUNKTBESPOS", "999", "990"},
      {"ZEICHENXANZAHL", "1", ""},
      {"ZEICHENYANZAHL", "21", "20"},
      {"ZEICHENZANZAHL", "99", "20"},
      {"ZEICHENXANZAHL", "12", "12"},
      {"NACHKOMMAANZAHL", "", "0"},
      {"ZEILENUEBERLESEN", "", "0"},
      // Text that is not wholly a number counts as none, whatever digits it starts with.
      {"LESEPOSITION", "12ab", "1"},
      {"PUNKTBEZPOS", "3x", ""},
      {"ZEICHENXANZAHL", "12ab", ""},
      {"ZEILENUEBERLESEN", "2x", "0"},
      {"NACHKOMMAANZAHL", "1.5", "0"},
      {"WORTFILTER2", "  abc ", "ABC"},
      {"WORTSELEKT1", "x y", "X Y"},
      {"XMIN", "3500000.500", "3500000.5"},
      {"YMAX", "", ""},
      {"XMAX", " 12 ", "12.0"},
      // A blank limit is none; one that is no number stays as typed for the dialog to refuse.
      {"YMIN", "   ", ""},
      {"XMIN", "abc", "abc"},
      {"YMAX", "1e400", "1e400"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " '" + c.typed + "'");
    EXPECT_EQ(correctedField(c.field, c.typed), c.shown);
  }
}

TEST(FileDialogCorrections, WordsPackAndLimitsOrder) {
  const struct {
    std::array<std::string, 3> before;
    std::array<std::string, 3> after;
  } words[] = {
      {{"", "", "ABC"}, {"ABC", "", ""}},
      {{"", "B", "C"}, {"B", "C", ""}},
      {{"A", "", "C"}, {"A", "C", ""}},
      {{"A", "B", "C"}, {"A", "B", "C"}},
  };
  for (const auto& c : words) {
    std::array<std::string, 3> w = c.before;
    packWords(w);
    EXPECT_EQ(w, c.after);
  }
  const struct {
    std::string min, max, minAfter, maxAfter;
  } limits[] = {{"20", "10", "10", "20"},
                {"10", "20", "10", "20"},
                {"20", "", "20", ""},
                {"-5", "-10", "-10", "-5"},
                {"abc", "-5", "abc", "-5"}};
  for (const auto& c : limits) {
    std::string low = c.min;
    std::string high = c.max;
    orderLimits(low, high);
    EXPECT_EQ(low + "|" + high, c.minAfter + "|" + c.maxAfter);
  }
}

TEST(FileDialogCorrections, WordsAndSeparators) {
  // A field's word is its whole text read as one whole number, or 0.
  const std::pair<const char*, int> words[] = {
      {"", 0},      {"12ab", 0},  {"abc", 0},    {"1.5", 0},      {"-5", 0},          {"12 3", 0},
      {" 12 ", 12}, {"0012", 12}, {"1e3", 1000}, {"4 326", 4326}, {"9999999", 65535}, {"1e30", 65535},
  };
  for (const auto& [text, value] : words) EXPECT_EQ(wordValue(text), value) << "'" << text << "'";
  for (const auto& [stored, shown] : {std::pair{" ", "B"}, std::pair{"\t", "T"}, std::pair{";", ";"}}) {
    EXPECT_EQ(separatorShown(stored), shown);
    EXPECT_EQ(separatorStored(shown), stored);
  }
  EXPECT_EQ(separatorStored("b"), "b");
}

class KndFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch_.path().empty()); }
  ::vdm::test::ScratchFolder scratch_;
  const std::string& dir_ = scratch_.path();  // ends in "/"
};

TEST_F(KndFiles, RoundTripShortFileAndForeignHeader) {
  KndFile file;
  file.description = "Gau\xC3\x9F-Kr\xC3\xBCger\r\nzone 3";
  for (std::size_t i = 0; i < kKndSettings; ++i) file.settings[i] = "v" + std::to_string(i + 3);
  file.settings[3] = " ";  // a blank separator keeps its blank
  const std::string path = dir_ + "run.knd";
  ASSERT_TRUE(writeKndFile(path, file));
  const std::string text = readAll(path);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 48);
  // cp1252 on disk, one line per setting, the description's line break a blank.
  EXPECT_EQ(text.substr(0, 39), "VELDOMAR KND\r\nGau\xDF-Kr\xFCger  zone 3\r\nv3\r\n");
  usersystems::SettingsFileError error = usersystems::SettingsFileError::None;
  const auto back = readKndFile(path, error);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->description, "Gau\xC3\x9F-Kr\xC3\xBCger  zone 3");
  EXPECT_EQ(back->settings, file.settings);

  // A file that ends after a whole line keeps the defaults of the lines it lacks; one that ends
  // inside a line was cut off and is refused.
  writeAll(dir_ + "short.knd", "VELDOMAR KND\r\nshort\r\nCSV\r\nT\r\n");
  const auto partial = readKndFile(dir_ + "short.knd", error);
  ASSERT_TRUE(partial.has_value());
  EXPECT_EQ(partial->settings[0], "CSV");
  EXPECT_EQ(partial->settings[1], "T");
  EXPECT_EQ(partial->settings[45], "");
  writeAll(dir_ + "cut.knd", "VELDOMAR KND\r\nshort\r\nCSV\r\nT");
  EXPECT_FALSE(readKndFile(dir_ + "cut.knd", error).has_value());
  EXPECT_EQ(error, usersystems::SettingsFileError::Cut);

  // All its lines, the last without its line end, as a file written by hand ends.
  writeAll(dir_ + "open.knd", text.substr(0, text.size() - 2));
  const auto open = readKndFile(dir_ + "open.knd", error);
  ASSERT_TRUE(open.has_value());
  EXPECT_EQ(open->settings, file.settings);

  writeAll(dir_ + "other.knd", "VELDOMAR KNK\r\n");
  EXPECT_FALSE(readKndFile(dir_ + "other.knd", error).has_value());
  EXPECT_EQ(error, usersystems::SettingsFileError::WrongHeader);
  EXPECT_FALSE(readKndFile(dir_ + "missing.knd", error).has_value());
  EXPECT_EQ(error, usersystems::SettingsFileError::CannotOpen);
  EXPECT_FALSE(writeKndFile(dir_ + "no/such/folder.knd", file));
}

}  // namespace
}  // namespace vdm::filedialog
