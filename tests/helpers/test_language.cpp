/*
 * Checks how language files become texts. A folder scan gives the table of languages; the text
 * queries look up the current code in it, read that file and take what it lacks from the English
 * one. They work on the globals gSprachTab and gSprache, so tests that call them use the
 * LanguageTest fixture and switch language by assigning gSprache. Tests of the scan and of the
 * parser pass a folder or raw bytes instead.
 */
#include "helpers/language.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "helpers/codepages.h"
#include "../support/scratch_folder.h"

namespace vdm {
namespace {

const std::string kFixtures = std::string(VELDOMAR_FIXTURES_DIR) + "/language/";

// Each test starts from the fixture languages and leaves the program's language state as it found it.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLanguage_ = gSprache;
        savedTable_ = gSprachTab;
        gSprachTab = readLanguageTable(kFixtures);
        gSprache = "rus";
    }
    void TearDown() override {
        gSprache = savedLanguage_;
        gSprachTab = savedTable_;
        // Comes last, when both globals hold the saved values again, so that the reload does not
        // run on a test's table.
        reloadLanguageFiles();
    }

private:
    std::string savedLanguage_;
    std::vector<SprachRow> savedTable_;
};

std::string languageSection(const std::string& lines) { return "[LANGUAGE]\r\n" + lines; }

// The code comes from the file name, in lower case, when LANG_ISO is empty or absent, and names
// with a code of two or four letters are passed over. Row order counts in the comparison: ger with
// group 1 stands before the rows of group 2, which run bad, eng, rus.
TEST(LanguageTable, RowsComeFromTheLanguageSectionsOfMatchingFiles) {
    // The expected rows depend on this: a file declared as 1252 gets code page 0 and, if
    // LANG_CODEPAGE_COMP is 1252 as well, false in the last column.
    ASSERT_EQ(ansiCodePage(), 1252);
    test::ScratchFolder folder;
    folder.write(
        "vdm_eng.lng",
        languageSection("LANG_ISO=eng\r\nLANG_TEXT=English\r\nLANG_CODEPAGE_FILE=1252\r\nLANG_CODEPAGE_COMP=1252\r\n"));
    folder.write("VDM_GER.LNG", languageSection("LANG_ISO=\r\nLANG_TEXT=Deutsch\r\nLANG_CODEPAGE_FILE=1252\r\n"));
    folder.write("vdm_rus.lng",
                 languageSection("LANG_ISO=rus\r\nLANG_TEXT=\xD0\xF3\xF1\xF1\xEA\xE8\xE9\r\nLANG_CODEPAGE_FILE=1251\r\n"
                                 "LANG_CODEPAGE_COMP=1251\r\n"));
    // An unknown code page becomes 0 and a LANG_CODEPAGE_COMP that is no number gives true, so bad
    // values do not remove the language from the table.
    folder.write("vdm_bad.lng",
                 languageSection("LANG_TEXT=Bad\r\nLANG_CODEPAGE_FILE=99999\r\nLANG_CODEPAGE_COMP=x\r\n"));
    folder.write("vdm_xyz.lng", languageSection("LANG_ISO=xyz\r\n"));  // no name: not offered
    folder.write("vdm_xx.lng", languageSection("LANG_TEXT=Short\r\n"));
    folder.write("vdm_abcd.lng", languageSection("LANG_TEXT=Long\r\n"));
    folder.write("vdm_eng.txt", languageSection("LANG_TEXT=Other\r\n"));

    const std::vector<SprachRow> expected = {
        {"ger", 1, folder.path() + "VDM_GER.LNG", "Deutsch", 0, true},
        {"bad", 2, folder.path() + "vdm_bad.lng", "Bad", 0, true},
        {"eng", 2, folder.path() + "vdm_eng.lng", "English", 0, false},
        {"rus", 2, folder.path() + "vdm_rus.lng", "Русский", 1251, true},
    };
    EXPECT_EQ(readLanguageTable(folder.path()), expected);
}

TEST(LanguageTable, WithoutLanguageFilesTheTableHoldsOneFallbackRow) {
    test::ScratchFolder folder;
    for (const std::string& path : {folder.path(), folder.path() + "missing/"}) {
        SCOPED_TRACE(path);
        const std::vector<SprachRow> expected = {{"???", 2, path + "vdm_???.lng", "No language files found", 0, false}};
        EXPECT_EQ(readLanguageTable(path), expected);
    }
}

TEST(LanguageTable, TheShippedFilesOfferEnglishAndGerman) {
    const auto table = readLanguageTable(std::string(VELDOMAR_DATA_DIR) + "/");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].code, "eng");
    EXPECT_EQ(table[0].name, "English");
    EXPECT_EQ(table[1].code, "ger");
    EXPECT_EQ(table[1].name, "Deutsch");
    EXPECT_EQ(table[1].group, 1);
}

// The lookup respects case, so "RUS" misses where "rus" hits. A miss gives an empty path and code
// page 0, but eng has code page 0 too, so a 0 alone does not mean that the code is unknown.
TEST_F(LanguageTest, QueriesFindCodesExactly) {
    const struct {
        std::string code;
        std::string path;
        int codePage;
        bool known;
    } cases[] = {
        {"rus", kFixtures + "vdm_rus.lng", 1251, true},
        {"eng", kFixtures + "vdm_eng.lng", 0, true},
        {"RUS", "", 0, false},
        {"ger", "", 0, false},
        {"", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GETSPRACHPFAD(c.code), c.path);
        EXPECT_EQ(GETSPRACHCODEPAGE(c.code), c.codePage);
        EXPECT_EQ(ISSPRACHE(c.code), c.known);
    }
}

// The fallback works per text, not per control: PBHELP gets its caption in Russian and its
// description in English. The result has one entry per name in the order asked, and a name found
// nowhere gives two empty strings.
TEST_F(LanguageTest, ControlTextsComeFromTheCurrentFileThenFromEnglish) {
    const std::vector<std::string> names = {"PBOK", "PBHELP", "FTSTATUS", "ONLYDESC", "PBCAFE", "NOTHING"};
    const std::vector<ControlText> russian = {
        {"Да", "Принять значения"},                    // section and keys match without regard to case
        {"Справка", "Open the help\non this dialog"},  // description from English, LF alone
        {"Две\r\nстроки", "Знак <#>1"},                // "<#>" stays in control texts
        {"", "Only a description"},
        {"Café °", ""},  // an empty value falls back; English keeps its own code page
        {"", ""},
    };
    EXPECT_EQ(GETSPRACHFILECONTROL("DLGTEST", names), russian);

    gSprache = "xyz";  // not installed: English everywhere
    const std::vector<ControlText> english = {
        {"OK", "Accept the values"},
        {"Help", "Open the help\non this dialog"},
        {"Two\r\nlines", "Mark <#>1"},
        {"", "Only a description"},
        {"Café °", ""},
        {"", ""},
    };
    EXPECT_EQ(GETSPRACHFILECONTROL("DLGTEST", names), english);
}

// The fallback goes one way, number by number: 5 comes from English under rus, while 8 has a
// Russian text but reads "-" under eng. Indexes such as 0 and 101 give "-" as well instead of
// failing.
TEST_F(LanguageTest, NumberedTextsFillEveryNumberEitherFileHolds) {
    const struct {
        std::string language;
        int number;
        std::string expected;
    } cases[] = {
        {"rus", 1, "Тестовый диалог"},
        {"rus", 2, "Строка\r\nвторая"},
        {"rus", 3, "Point #17"},
        {"rus", 4, "Café °"},
        {"rus", 5, "English five"},
        {"rus", 6, "-"},  // in neither file
        {"rus", 7, "English seven"},
        {"rus", 8, "Восемь"},  // behind the gap
        {"rus", 99, "-"},
        {"rus", 100, "Last"},
        {"rus", 0, "-"},
        {"rus", 101, "-"},
        {"eng", 2, "Line one\r\nline two"},
        {"eng", 8, "-"},
        {"xyz", 1, "Test dialog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language + " " + std::to_string(c.number));
        gSprache = c.language;
        EXPECT_EQ(GETSPRACHFILETEXT("DLGTEST")[c.number], c.expected);
    }
    EXPECT_EQ(GETSPRACHFILETEXT("NOSUCHWINDOW")[1], "-");
}

// Captions keep "<LF>" as written. A missing description is nullopt rather than an empty string,
// and an item without a caption comes back as "-" with no description.
TEST_F(LanguageTest, MenuTextsKeepTheirEscapesAndNeedACaption) {
    const std::vector<std::string> items = {"MNOPEN", "MNSAVE", "MNDESC", "MNNONE"};
    const std::vector<MenuText> russian = {
        {"&Открыть", "Opens a file <#>"}, {"&Save", std::nullopt}, {"-", std::nullopt}, {"-", std::nullopt}};
    EXPECT_EQ(GETSPRACHFILEMENUE("DLGTEST", items), russian);
    gSprache = "eng";
    EXPECT_EQ(GETSPRACHFILEMENUE("DLGTEST", {"MNOPEN"})[0], (MenuText{"&Open<LF>file", "Opens a file <#>"}));
}

// A list found in the current file is not topped up with English entries. One that neither file
// holds gives a single pair of "-", so the result is not empty.
TEST_F(LanguageTest, ListsComeWholeFromOneFile) {
    const struct {
        std::string list;
        std::vector<IniPair> expected;
    } cases[] = {
        {"FORMATS", {{"Text file", "TXT"}, {"dBase table", "DBF"}}},
        {"TYPES", {{"Файл фигур", "SHP"}}},
        {"NONE", {{"-", "-"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(GETSPRACHFILELIST("DLGTEST", c.list), c.expected);
    }
}

// The same two bytes read "Да" when the file declares 1251 and "Äà" when it declares nothing. A
// byte-order mark outranks the declaration, and a value of blanks alone counts as absent.
TEST(LanguageFile, EachFileIsReadInItsDeclaredCodePage) {
    // In code page 1252 each of these bytes is one "é", which takes two bytes in UTF-8. The
    // expected 999 characters are thus 1998 bytes: the limit counts characters, not bytes.
    const std::string longValue(1200, '\xE9');
    const struct {
        std::string name;
        std::string bytes;
        int codePage;
        std::optional<std::string> value;
    } cases[] = {
        {"cp1251", "[LANGUAGE]\nLANG_CODEPAGE_FILE=1251\n[S]\nK=\xC4\xE0\n", 1251, "Да"},
        {"undeclared is ANSI", "[S]\nK=\xC4\xE0\n", 1252, "Äà"},
        {"unknown is ANSI", "[LANGUAGE]\nLANG_CODEPAGE_FILE=99999\n[S]\nK=\xE9\n", 1252, "é"},
        {"UTF-8 declared", "[LANGUAGE]\nLANG_CODEPAGE_FILE=65001\n[S]\nK=\xC3\xA9\n", 65001, "é"},
        {"byte-order mark", "\xEF\xBB\xBF[LANGUAGE]\nLANG_CODEPAGE_FILE=1252\n[S]\nK=\xC3\xA9\n", 65001, "é"},
        {"trimmed", "[s]\n k = a b \n", 1252, "a b"},
        {"empty value", "[S]\nK=   \n", 1252, std::nullopt},
        {"no section", "K=v\n", 1252, std::nullopt},
        {"cut to 999 characters", "[S]\nK=" + longValue + "\n", 1252,
         [] {
             std::string s;
             for (int i = 0; i < 999; ++i) s += "é";
             return s;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = LanguageFile::parse(c.bytes);
        EXPECT_EQ(file.codePage(), c.codePage);
        EXPECT_EQ(file.text("S", "K"), c.value);
    }
}

TEST_F(LanguageTest, AChangedFileIsReadAgain) {
    test::ScratchFolder folder;
    const std::string path =
        folder.write("vdm_eng.lng", languageSection("LANG_TEXT=English\r\n[W_STRING]\r\nSTRING_001=first\r\n"));
    // The table is built once, before the changes, so the later queries must notice the new file
    // by themselves.
    gSprachTab = readLanguageTable(folder.path());
    gSprache = "eng";
    EXPECT_EQ(GETSPRACHFILETEXT("W")[1], "first");

    // The new text is longer, so the file size differs even if both writes carry the same
    // timestamp.
    folder.write("vdm_eng.lng", languageSection("LANG_TEXT=English\r\n[W_STRING]\r\nSTRING_001=second text\r\n"));
    EXPECT_EQ(GETSPRACHFILETEXT("W")[1], "second text");

    std::filesystem::remove(path);
    // The table still lists the deleted file, but its texts read as missing and the last content
    // is not kept.
    EXPECT_EQ(GETSPRACHFILETEXT("W")[1], "-");
}

// Stand-ins for a window and its controls: the window forms need only these members.
struct FakeControl {
    std::string name;
    std::string caption;
    std::string description;
    const std::string& Name() const { return name; }
    void SetCaption(const std::string& text) { caption = text; }
    void SetDescription(const std::string& text) { description = text; }
};
struct TranslatedWindow {
    std::vector<FakeControl*> controls;
    const std::vector<FakeControl*>& GetAllChildren() const { return controls; }
};

TEST_F(LanguageTest, AWindowTakesOnlyTheTextsTheFilesHold) {
    FakeControl ok{"PBOK", "design ok", "design tip"};
    FakeControl help{"PBHELP", "design help", ""};
    FakeControl none{"NOTHING", "design caption", "design tip"};
    TranslatedWindow window{{&ok, &help, &none}};

    std::vector<FakeControl*> children;
    const auto rows = GETSPRACHFILECONTROL("DLGTEST", window, children);
    // Rows and children are matched by position, so the order must be right before the texts are
    // applied.
    ASSERT_EQ(children, window.controls);
    applyControlTexts(rows, children);

    EXPECT_EQ(ok.caption, "Да");
    EXPECT_EQ(ok.description, "Принять значения");
    EXPECT_EQ(help.caption, "Справка");
    EXPECT_EQ(help.description, "Open the help\non this dialog");
    // An empty text means that none was found and leaves the design value alone, so an unknown
    // control is not blanked.
    EXPECT_EQ(none.caption, "design caption");
    EXPECT_EQ(none.description, "design tip");
}

}  // namespace
}  // namespace vdm
