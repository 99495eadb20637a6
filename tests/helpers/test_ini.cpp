/*
 * Checks reading and writing of INI files, call by call and in groups. Outside a group a call
 * works on the file itself. While an IniGroup lives, calls that name its file work on a copy in
 * memory, and finish writes the changes in one replacement. The tests look at the helpers'
 * answers, the bytes on disk and a count of replacements, which together show when the file is
 * really touched.
 */
#include "helpers/ini.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/system/profile.h"
#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vdm {
namespace {

namespace fs = std::filesystem;

class IniFile : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test writes to a path built
    // from an empty folder name.
    void SetUp() override { ASSERT_FALSE(scratch_.path().empty()); }
    void put(const std::string& text) const { test::writeAll(file_, text); }
    std::string get() const { return test::readAll(file_); }

    // Must be declared before dir_ and file_: members are initialised in order of declaration, and
    // both take their paths from it.
    test::ScratchFolder scratch_;
    const fs::path dir_ = scratch_.path();
    const std::string file_ = scratch_.file("veldomar.ini");
};

TEST_F(IniFile, GetIniStringTrimsAndNeverCuts) {
    const std::string longValue(3000, 'w');
    put("[Lang]\nTwo =  value  \nEmpty=\nLong=" + longValue + "\n");
    // Section and key match without regard to case. An empty value, a missing key and a missing
    // section all give empty text, so the caller cannot tell them apart.
    const struct {
        const char* section;
        const char* key;
        std::string expected;
    } cases[] = {
        {"Lang", "Two", "value"}, {"lang", "TWO", "value"}, {"Lang", "Empty", ""},
        {"Lang", "Missing", ""},  {"Other", "Two", ""},     {"Lang", "Long", longValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(GETINISTRING(c.section, c.key, file_), c.expected);
    }
    // The size argument does not cut the value: 3000 characters come back although 1000 is passed.
    EXPECT_EQ(GETINISTRING("Lang", "Long", file_, 1000), longValue);
    EXPECT_EQ(GETINISTRING("Lang", "Two", (dir_ / "none.ini").string()), "");
}

// Fen is also the end of ProgrammFen, so section names have to be compared whole. Writing to
// programmfen changes the existing section and keeps its spelling.
TEST_F(IniFile, WriteIniStringKeepsSectionsApart) {
    EXPECT_TRUE(WRITEINISTRING("ProgrammFen", "Pos", "10", file_));
    EXPECT_TRUE(WRITEINISTRING("Fen", "Pos", "20", file_));
    EXPECT_TRUE(WRITEINISTRING("Fen", "Size", "30", file_));
    EXPECT_TRUE(WRITEINISTRING("programmfen", "Pos", "11", file_));
    EXPECT_EQ(get(), "[ProgrammFen]\nPos=11\n\n[Fen]\nPos=20\nSize=30\n");
    EXPECT_EQ(GETINISTRING("ProgrammFen", "Pos", file_), "11");
    EXPECT_EQ(GETINISTRING("Fen", "Pos", file_), "20");
    // The file is created on the first write, but a missing folder is not.
    EXPECT_FALSE(WRITEINISTRING("Fen", "Pos", "1", (dir_ / "no" / "such.ini").string()));
}

TEST_F(IniFile, GetIniSectionGivesValueKeyRows) {
    std::string many = "[Many]\n";
    for (int i = 1; i <= 120; ++i) {
        many += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    }
    put("[Mixed]\nA = x\nB=\n; a comment\nno equals sign\nC=1=2\n\n[Bare]\njust text\n" + many);

    // Each row holds the value first and the key second. A line splits at its first equals sign,
    // so C=1=2 gives the value 1=2; comments and lines without an equals sign are passed over,
    // while an empty value is kept.
    EXPECT_EQ(GETINISECTION("mixed", file_), (std::vector<IniPair>{{"x", "A"}, {"", "B"}, {"1=2", "C"}}));
    EXPECT_TRUE(GETINISECTION("Bare", file_).empty());
    EXPECT_TRUE(GETINISECTION("Missing", file_).empty());
    const auto rows = GETINISECTION("Many", file_);
    // 120 entries show that the rows are not capped at some small number, and the last row shows
    // that they keep the file's order.
    ASSERT_EQ(rows.size(), 120u);
    EXPECT_EQ(rows.back(), (IniPair{"120", "K120"}));
}

TEST_F(IniFile, AGroupReadsOnceAndWritesAllItsChangesInOneReplacement) {
    put("[Config]\nSprache=eng\n");
    // Taken as a starting point because the count is not reset here; only differences from it mean
    // anything.
    const auto before = profileReplacementCount();
    {
        IniGroup save(file_);
        // Changes are seen by later reads of the group, and the file stays as it was until finish.
        ASSERT_TRUE(WRITEINISTRING("Config", "Sprache", "ger", file_));
        // With the write before and the one after this loop, 24 changes are pending, and they must
        // cost a single replacement.
        for (int i = 0; i < 22; ++i) {
            ASSERT_TRUE(WRITEINISTRING("Config", "K" + std::to_string(i), std::to_string(i), file_));
        }
        ASSERT_TRUE(WRITEINISTRING("ProgrammFen", "ParaKoord", "x", file_));
        EXPECT_EQ(GETINISTRING("Config", "Sprache", file_), "ger");
        EXPECT_EQ(GETINISECTION("ProgrammFen", file_), (std::vector<IniPair>{{"x", "ParaKoord"}}));
        EXPECT_FALSE(WRITEINISTRING("Config", "Bad", "a\nb", file_));  // a refused value stays checked
        EXPECT_EQ(get(), "[Config]\nSprache=eng\n");

        EXPECT_TRUE(save.finish());
        EXPECT_TRUE(save.error().empty());
        EXPECT_EQ(profileReplacementCount(), before + 1);

        // A group opened inside shares the copy read once and writes only when it has changes.
        IniGroup inner(file_);
        EXPECT_EQ(GETINISTRING("Config", "K21", file_), "21");
        // With nothing changed since the last write, finish succeeds without touching the file.
        EXPECT_TRUE(inner.finish());
        EXPECT_EQ(profileReplacementCount(), before + 1);
        ASSERT_TRUE(WRITEINISTRING("Config", "Inner", "1", file_));
        // A group stays usable after finish: the new change is written by a second call on the
        // same group.
        EXPECT_TRUE(inner.finish());
        EXPECT_EQ(profileReplacementCount(), before + 2);
    }
    EXPECT_EQ(GETINISTRING("Config", "Sprache", file_), "ger");
    EXPECT_EQ(GETINISTRING("Config", "K21", file_), "21");
    EXPECT_EQ(GETINISTRING("Config", "Inner", file_), "1");
    EXPECT_EQ(GETINISTRING("ProgrammFen", "ParaKoord", file_), "x");

    // Outside a group every call goes to the file again; a group left without finish writes nothing.
    {
        // Leaving the block without finish drops the change, so the reads below still find ger.
        IniGroup discarded(file_);
        ASSERT_TRUE(WRITEINISTRING("Config", "Sprache", "fra", file_));
    }
    EXPECT_EQ(GETINISTRING("Config", "Sprache", file_), "ger");
    EXPECT_EQ(profileReplacementCount(), before + 2);
}

TEST_F(IniFile, AGroupThatCannotWriteSaysWhyAndLeavesTheFileWhole) {
    put("[Config]\nSprache=eng\n");
    IniGroup save(file_);
    ASSERT_TRUE(WRITEINISTRING("Config", "Sprache", "ger", file_));
    failProfileWritesAfterForTesting(3);
    EXPECT_FALSE(save.finish());
    // The forced failure has to be switched off before the second finish, and would otherwise
    // reach later tests as well.
    failProfileWritesAfterForTesting(std::nullopt);
    // The error carries the system's own text for a full disk, so the user can learn the cause.
    EXPECT_NE(save.error().find("No space left on device"), std::string::npos) << save.error();
    // The old content is still whole, which means a failed write does not reach the file itself;
    // the pending change stays in the group.
    EXPECT_EQ(get(), "[Config]\nSprache=eng\n");
    // The next attempt writes what the failed one could not.
    EXPECT_TRUE(save.finish());
    EXPECT_EQ(get(), "[Config]\nSprache=ger\n");
}

}  // namespace
}  // namespace vdm
