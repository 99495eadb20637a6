/*
 * Exercises reading, editing and rewriting INI files, first on text held in memory and then on
 * real files in a scratch folder. The in-memory tests parse a string, edit the document and mostly
 * compare its whole text, so that a stray change to comments, order, line ends or encoding shows
 * up. The file tests share a fixture that supplies the folder and resets the injected write
 * failure, and they also check what a save leaves beside the profile.
 */
#include "platform/system/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"
#include "../support/utf16.h"

namespace vdm {
namespace {

using ::vdm::test::writeAll;

namespace fs = std::filesystem;

// gtest builds a new object for each test, so no test sees another's files. TearDown runs while
// scratch_ still exists, because members are destroyed only afterwards.
class ProfileFile : public ::testing::Test {
protected:
    // A fatal failure here skips the test body. With an empty folder path, the paths built from
    // dir_ would be relative and the test would work in the current directory.
    void SetUp() override { ASSERT_FALSE(scratch_.path().empty()); }
    void TearDown() override {
        failProfileWritesAfterForTesting(std::nullopt);
        // A test may take the right to write from the folder; its removal needs it back.
        std::error_code ec;
        // The error_code overload reports failure without throwing, and perm_options::add leaves
        // the other permission bits as they are.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    }
    void put(const std::string& text) const { test::writeAll(path_, text); }
    std::string get() const { return test::readAll(path_); }
    // Counts the folder's direct entries, subfolders included. After a save of the profile alone,
    // 1 means that no temporary file remains.
    std::size_t filesInDir() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}));
    }

    // Must stay declared ahead of dir_ and path_: members are initialised in declaration order,
    // and both take their value from it.
    test::ScratchFolder scratch_;
    const fs::path dir_ = scratch_.path();
    const std::string path_ = scratch_.file("veldomar.ini");
};

TEST(ProfileDocument, EditsKeepOrderCommentsAndLineEnds) {
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        std::string value;
        std::string after;
    };
    // A replaced line keeps the key as the file spells it but loses the blanks around it: setting
    // KEY on " Key = old " gives "Key=new". Replacing also keeps that line's own ending, even if
    // it has none ("A=1" becomes "A=2"), while adding a key behind an unended last line first ends
    // that line, so "A=1" becomes "A=1\nB=2\n".
    const Case cases[] = {
        {"new file gets section on first line", "", "S", "A", "1", "[S]\nA=1\n"},
        {"new section behind one blank line", "[X]\nk=v\n", "S", "A", "1", "[X]\nk=v\n\n[S]\nA=1\n"},
        {"existing blank line not doubled", "[X]\nk=v\n\n", "S", "A", "1", "[X]\nk=v\n\n[S]\nA=1\n"},
        {"Fen is not ProgrammFen", "[ProgrammFen]\nx=1\n", "Fen", "x", "2", "[ProgrammFen]\nx=1\n\n[Fen]\nx=2\n"},
        {"file without sections gets no gap", "; just a comment\n", "S", "A", "1", "; just a comment\n[S]\nA=1\n"},
        {"second key goes to its section, before the gap", "[S]\nA=1\n\n[T]\nB=2\n", "s", "C", "3",
         "[S]\nA=1\nC=3\n\n[T]\nB=2\n"},
        {"replace keeps comments, order and key spelling", "; top\n[S]\n; note\n Key = old \nB=2\n", "s", "KEY", "new",
         "; top\n[S]\n; note\nKey=new\nB=2\n"},
        {"CRLF file stays CRLF", "[S]\r\nA=1\r\n", "S", "B", "2", "[S]\r\nA=1\r\nB=2\r\n"},
        {"mixed line ends kept", "[S]\r\nA=1\nB=2\r\n", "S", "B", "3", "[S]\r\nA=1\nB=3\r\n"},
        {"last line without line end gets one", "[S]\nA=1", "S", "B", "2", "[S]\nA=1\nB=2\n"},
        {"BOM kept", "\xEF\xBB\xBF[S]\nA=1\n", "S", "A", "9", "\xEF\xBB\xBF[S]\nA=9\n"},
        {"file without final line end", "[S]\nA=1", "S", "A", "2", "[S]\nA=2"},
        {"long value kept whole", "[S]\n", "S", "V", std::string(3000, 'v'), "[S]\nV=" + std::string(3000, 'v') + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = ProfileDocument::parse(c.before);
        ASSERT_TRUE(doc.setValue(c.section, c.key, c.value));
        EXPECT_EQ(doc.text(), c.after);
        // The edited document finds every section as a fresh read of its text does.
        const auto reread = ProfileDocument::parse(doc.text());
        EXPECT_EQ(reread.value(c.section, c.key), c.value);
        // Comparing the names first stops the test on a mismatch, so the loop below looks up only
        // names that both documents have. It then shows that the edited document's view of its
        // sections has not drifted from its text.
        ASSERT_EQ(doc.sectionNames(), reread.sectionNames());
        for (const auto& name : reread.sectionNames()) {
            EXPECT_EQ(doc.sectionLines(name), reread.sectionLines(name)) << name;
        }
    }
}

using ::vdm::test::utf16;

// Values go in and come out as UTF-8 whatever the file's encoding, so the same calls serve all the
// rows; only the bytes returned by text() differ.
TEST(ProfileDocument, ReadsAndKeepsTheEncodingsAndLineEndsEditorsLeave) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;  // after setting S/B=2
    };
    // The second argument of utf16 picks big-endian and the third, when false, leaves out the
    // byte-order mark. In the last row the input has no mark but the expected text does, because
    // an edit was made.
    const Case cases[] = {
        {"CR-only line ends", "[S]\rA=1\r", "[S]\rA=1\rB=2\r"},
        {"CR-only without a last line end", "[S]\rA=1", "[S]\rA=1\rB=2\r"},
        {"UTF-16 little-endian", utf16("[S]\r\nA=1\r\n", false), utf16("[S]\r\nA=1\r\nB=2\r\n", false)},
        {"UTF-16 big-endian", utf16("[S]\nA=1\n", true), utf16("[S]\nA=1\nB=2\n", true)},
        {"UTF-16 without a byte-order mark is written with one", utf16("[S]\nA=1\n", false, false),
         utf16("[S]\nA=1\nB=2\n", false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = ProfileDocument::parse(c.before);
        EXPECT_EQ(doc.value("S", "A"), "1");
        ASSERT_TRUE(doc.setValue("S", "B", "2"));
        EXPECT_EQ(doc.text(), c.after);
    }
    // Text beyond ASCII survives the round trip through UTF-16; a byte that is no UTF-8 is kept as
    // its Latin-1 character rather than lost.
    const std::string umlaut = "\xC3\xA4 \xF0\x9F\x8C\x8D";  // a-umlaut, a globe (a surrogate pair)
    auto doc = ProfileDocument::parse(utf16("[S]\n", false));
    ASSERT_TRUE(doc.setValue("S", "U", umlaut));
    // A lone E4 is not valid UTF-8, so it is taken as the character U+00E4, which reads back as
    // the two bytes C3 A4.
    ASSERT_TRUE(doc.setValue("S", "L", "\xE4"));
    const auto back = ProfileDocument::parse(doc.text());
    EXPECT_EQ(back.value("S", "U"), umlaut);
    EXPECT_EQ(back.value("S", "L"), "\xC3\xA4");
    // A damaged UTF-16 text reads with replacement characters instead of failing, and as long as
    // nothing is changed it is written back byte for byte; so is one without a byte-order mark.
    const std::string damaged = utf16("[S]\nA=", false) + std::string("\x00\xD8\n\0", 4);
    // The four bytes appended above are the little-endian units D800 and 000A: a high surrogate
    // without its partner, then a line feed. The surrogate reads as U+FFFD, which is EF BF BD in
    // UTF-8, and the line still ends where it should.
    EXPECT_EQ(ProfileDocument::parse(damaged).value("S", "A"), "\xEF\xBF\xBD");
    EXPECT_EQ(ProfileDocument::parse(damaged).text(), damaged);
    EXPECT_EQ(ProfileDocument::parse(utf16("[S]\nA=1\n", false, false)).text(), utf16("[S]\nA=1\n", false, false));
}

TEST(ProfileDocument, ReadsTrimmedCaseInsensitiveAndMissingAsNothing) {
    std::string many = "[Many]\n";
    for (int i = 1; i <= 120; ++i) {
        many += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    }
    const auto doc = ProfileDocument::parse(
        "[Config]\r\nSprache =  ger  \r\n;Sprache=eng\r\nEmpty=\r\n"
        "[config]\nSprache=second\n" +
        many);
    EXPECT_EQ(doc.value("CONFIG", "sprache"), "ger");  // first of duplicate sections wins
    // A key with nothing behind '=' yields an empty string, which callers can tell from the
    // nullopt of a missing key or section.
    EXPECT_EQ(doc.value("Config", "Empty"), "");
    EXPECT_EQ(doc.value("Config", "Missing"), std::nullopt);
    EXPECT_EQ(doc.value("Nowhere", "Sprache"), std::nullopt);
    EXPECT_EQ(doc.value("Many", "K120"), "120");
    EXPECT_EQ(doc.sectionLines("Many")->size(), 120u);
    // Lines are trimmed only at their ends, so the blanks around '=' survive here although value()
    // drops them. The commented-out line is left out, and the second [config] section is not
    // merged in.
    EXPECT_EQ(doc.sectionLines("Config"), (std::vector<std::string>{"Sprache =  ger", "Empty="}));
    // Duplicate sections are both listed in file order and with their own spelling, even though
    // lookups reach only the first.
    EXPECT_EQ(doc.sectionNames(), (std::vector<std::string>{"Config", "config", "Many"}));
}

TEST(ProfileDocument, RefusesNamesThatWouldChangeTheFileStructure) {
    // Written out unchecked, these would read back as something else: "a=b" as key a, ";k" as a
    // comment, "[T]" as a heading, "S]x" as a heading that closes early. A carriage return counts
    // as a line end too, so "a\r[X]" would open a section X.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"", "k", "v"},    {"S", "", "v"},    {"S", "k", "a\nb"}, {"S", "k", "a\r[X]"}, {"S]x", "k", "v"},
        {"S", "a=b", "v"}, {"S", "[T]", "v"}, {"S", ";k", "v"},   {"S\n", "k", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "|" + c.key + "|" + c.value);
        // The document already holds S/k, so a refused value that had replaced the old one, even
        // in part, would show in the text.
        auto doc = ProfileDocument::parse("[S]\nk=old\n");
        EXPECT_FALSE(doc.setValue(c.section, c.key, c.value));
        EXPECT_EQ(doc.text(), "[S]\nk=old\n");
    }
}

TEST(ProfileDocument, RemovesKeysAndSections) {
    auto doc = ProfileDocument::parse("[A]\na=1\n\n[TempSection]\nt=1\n\n[B]\nb=2\n");
    EXPECT_TRUE(doc.removeSection("tempsection"));
    EXPECT_FALSE(doc.removeSection("TempSection"));
    // The removed section takes one of its two neighbouring blank lines with it, so A and B stay
    // one blank line apart.
    EXPECT_EQ(doc.text(), "[A]\na=1\n\n[B]\nb=2\n");
    EXPECT_TRUE(doc.removeKey("B", "B"));
    EXPECT_FALSE(doc.removeKey("B", "b"));
    EXPECT_EQ(doc.text(), "[A]\na=1\n\n[B]\n");
    // Sections behind removed and added lines are still found.
    EXPECT_TRUE(doc.removeKey("A", "a"));
    ASSERT_TRUE(doc.setValue("A", "c", "3"));
    ASSERT_TRUE(doc.setValue("B", "d", "4"));
    EXPECT_EQ(doc.sectionNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(doc.value("B", "d"), "4");
    // Key c lands directly under the emptied [A] heading, ahead of the blank line, so the gap
    // still separates the sections.
    EXPECT_EQ(doc.text(), "[A]\nc=3\n\n[B]\nd=4\n");
}

TEST_F(ProfileFile, WritesAndReadsBackThroughTheFile) {
    EXPECT_EQ(readProfileString(path_, "S", "A"), std::nullopt);  // missing file
    ASSERT_TRUE(writeProfileString(path_, "Config", "Sprache", "ger"));
    ASSERT_TRUE(writeProfileString(path_, "ProgrammFen", "Pos", "1,2"));
    // "Fen" is also the tail of "ProgrammFen", so matching part of a heading would overwrite Pos
    // in the section written just before.
    ASSERT_TRUE(writeProfileString(path_, "Fen", "Pos", "3,4"));
    ASSERT_TRUE(writeProfileString(path_, "config", "Sprache", "eng"));
    EXPECT_EQ(get(), "[Config]\nSprache=eng\n\n[ProgrammFen]\nPos=1,2\n\n[Fen]\nPos=3,4\n");
    EXPECT_EQ(readProfileString(path_, "FEN", "pos"), "3,4");
    EXPECT_EQ(readProfileSectionNames(path_), (std::vector<std::string>{"Config", "ProgrammFen", "Fen"}));
    ASSERT_TRUE(deleteProfileSection(path_, "ProgrammFen"));
    ASSERT_TRUE(deleteProfileKey(path_, "Fen", "Pos"));
    EXPECT_EQ(get(), "[Config]\nSprache=eng\n\n[Fen]\n");
    EXPECT_EQ(filesInDir(), 1u);  // no temporary file left behind
}

TEST_F(ProfileFile, FailedWriteLeavesTheOldFileWhole) {
    const std::string before = "[Config]\nSprache=ger\n; keep me\n";
    put(before);
    failProfileWritesAfterForTesting(5);
    // The save has to fail without touching the profile: the old text must be intact, the error
    // must name the file, and the folder must hold nothing but the profile.
    const auto status = writeProfileString(path_, "Config", "Sprache", "eng");
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find(path_), std::string::npos);
    EXPECT_EQ(get(), before);
    EXPECT_EQ(filesInDir(), 1u);
}

TEST_F(ProfileFile, UnwritableFolderOrUnreadableFileFails) {
    put("[S]\nA=1\n");
    fs::create_directory(dir_ / "sub.ini");  // a folder where a file is expected cannot be read
    const auto status = writeProfileString((dir_ / "sub.ini").string(), "S", "A", "2");
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find("sub.ini"), std::string::npos);
    // Saving creates a missing file but not a missing folder.
    EXPECT_FALSE(writeProfileString((dir_ / "missing" / "x.ini").string(), "S", "A", "2"));
    if (::geteuid() != 0) {  // root writes into read-only folders anyway
        // Without write permission on the folder no entry can be created or renamed in it, though
        // the profile itself stays writable. The save must then fail rather than fall back to
        // overwriting the file in place.
        fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(writeProfileString(path_, "S", "A", "2"));
        EXPECT_EQ(get(), "[S]\nA=1\n");
    }
}

TEST_F(ProfileFile, RewriteKeepsFileModeAndSymlink) {
    put("[S]\nA=1\n");
    // Mode 0640 differs from the common default of 0644, so a replacement file created with
    // default permissions would be noticed. Likewise, a replacement put at the link's own path
    // would turn the link into a regular file.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto link = dir_ / "link.ini";
    fs::create_symlink(path_, link);
    ASSERT_TRUE(writeProfileString(link.string(), "S", "A", "2"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(get(), "[S]\nA=2\n");
    EXPECT_EQ(fs::status(path_).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ProfileFile, OneReadAndOneReplacementForAnyNumberOfEdits) {
    put("[Config]\nA=1\n");
    auto read = readProfileFile(path_);
    ASSERT_TRUE(read.readable);
    // Earlier saves may already have been counted, so only the difference from this value means
    // anything.
    const auto before = profileReplacementCount();
    EXPECT_TRUE(writeProfileFile(path_, read));  // unchanged: nothing written
    EXPECT_EQ(profileReplacementCount(), before);
    for (int i = 0; i < 25; ++i) {
        // The edits change only the document in memory; the single writeProfileFile call below
        // puts all 25 keys, K0 to K24, on disk in one replacement.
        ASSERT_TRUE(read.document.setValue("Config", "K" + std::to_string(i), std::to_string(i)));
    }
    EXPECT_TRUE(writeProfileFile(path_, read));
    EXPECT_EQ(profileReplacementCount(), before + 1);
    EXPECT_EQ(readProfileString(path_, "Config", "K24"), "24");
    EXPECT_EQ(filesInDir(), 1u);

    // A file that exists but cannot be read is never rewritten from the empty copy.
    fs::create_directory(dir_ / "folder.ini");
    auto unreadable = readProfileFile((dir_ / "folder.ini").string());
    EXPECT_FALSE(unreadable.readable);
    EXPECT_NE(unreadable.status.error.find("folder.ini"), std::string::npos);
    EXPECT_FALSE(unreadable.status.reason.empty());
    // The document of a failed read can still be edited, so a successful setValue does not mean
    // the result may be saved. The refusal has to come from writeProfileFile, which is handed the
    // whole read result and not just the document.
    ASSERT_TRUE(unreadable.document.setValue("S", "A", "1"));
    EXPECT_FALSE(writeProfileFile((dir_ / "folder.ini").string(), unreadable));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.ini"));
}

TEST_F(ProfileFile, StaleTemporaryFilesOfKilledSavesAreRemovedOthersKept) {
    // A process number that no longer runs: a child that has ended and been collected.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(0);
    }
    // Until it is collected, an ended child stays in the process table as a zombie and its number
    // would still look like a running process.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    // The parent process, such as the shell or test runner that started this one, stands in for
    // another running instance.
    const std::string running = std::to_string(::getppid());
    const std::string own = std::to_string(::getpid());
    put("[S]\nA=1\n");
    // A removable name is the profile's own file name, ".tmp", a process number, "_" and a number,
    // with nothing behind it. The kept rows each break one part of that pattern, except the one
    // whose process is running and whose file is recent.
    const struct {
        std::string name;
        bool removed;
        bool old = false;
    } cases[] = {
        {"veldomar.ini.tmp" + dead + "_0", true},
        {"veldomar.ini.tmp" + own + "_7", true},            // this process is not saving, so an earlier one left it
        {"veldomar.ini.tmp" + running + "_1", false},       // another running instance may be saving
        {"veldomar.ini.tmp" + running + "_2", true, true},  // but not for an hour
        {"other.ini.tmp" + dead + "_0", false},
        {"veldomar.ini.tmp" + dead + "_0.bak", false},
        {"veldomar.ini.tmp" + dead, false},
        {"veldomar.ini.tmpx_1", false},
        {"veldomar.ini.bak-26.90", false},
    };
    for (const auto& c : cases) {
        writeAll(dir_ / c.name, "partial");
        if (c.old) {
            // Two hours is well past the one-hour limit, so the age alone decides this row: its
            // process number is the same running one as in the row that is kept.
            fs::last_write_time(dir_ / c.name, fs::file_time_type::clock::now() - std::chrono::hours(2));
        }
    }
    const auto removed = removeStaleProfileTemps(path_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(dir_ / c.name), !c.removed);
        // The returned list must hold the full path of a removed file exactly once and must not
        // mention a kept one.
        EXPECT_EQ(std::count(removed.begin(), removed.end(), (dir_ / c.name).string()), c.removed ? 1 : 0);
    }
    EXPECT_EQ(get(), "[S]\nA=1\n");
}

}  // namespace
}  // namespace vdm
