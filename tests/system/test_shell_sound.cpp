/*
 * Exercises opening addresses and files, starting programs, searching a PATH and playing sounds,
 * with small shell scripts planted in scratch folders standing in for desktop programs. A
 * recording opener shows what would be handed to the desktop, while other tests start real child
 * processes and poll until their work or end shows. The opener, failure report, dispatcher and
 * tone are set through free functions, so the fixtures install them on construction and take them
 * back on destruction. A start can go wrong in two ways: a refusal comes back at once, while the
 * failure of a running program arrives later through a callback.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/system/shell.h"
#include "platform/system/sound.h"
#include "../support/file_bytes.h"
#include "../support/recording_opener.h"
#include "../support/scratch_folder.h"
#include "../support/wait_until.h"

namespace vdm {
namespace {

using vdm::test::RecordingOpener;
using ::vdm::test::writeAll;

namespace fs = std::filesystem;

using vdm::test::ScratchFolder;
// A child's work and its end are seen only some time after it was started.
using vdm::test::waitUntil;

// Plants a small shell script of `body` at `relative` below the scratch folder, executable on
// request; its path.
fs::path plantScript(const ScratchFolder& scratch, const std::string& relative, bool executable = false,
                     const std::string& body = "") {
    // The first line lets the system run the file directly; with an empty body the script does
    // nothing and ends with status 0.
    const fs::path file = scratch.write(relative, "#!/bin/sh\n" + body);
    if (executable) ::chmod(file.c_str(), 0755);
    return file;
}

// The opener is a member, so the destructor body unhooks it before it is destroyed and no pointer
// to a dead object stays behind.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() { setShellOpener(&opener); }
    ~ShellTest() override { setShellOpener(nullptr); }
    RecordingOpener opener;
};

// An accepted address reaches the opener exactly as given, capitals in the scheme included.
// Refused are other schemes, a missing host or recipient, and blanks or line breaks inside the
// address.
TEST_F(ShellTest, OnlyWebAndMailAddressesReachTheBrowser) {
    const struct {
        std::string address;
        bool opened;
    } cases[] = {
        {"https://www.veldomar.example/home.en.htm", true},
        {"http://veldomar.example", true},
        {"HTTPS://veldomar.example/a?b=c&d=e", true},
        {"mailto:autor@veldomar.example", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"xterm", false},
        {"/usr/bin/xterm", false},
        {"https:///etc/passwd", false},
        {"http:veldomar.example", false},
        {"https://veldomar.example/a b", false},
        {"https://veldomar.example/\n--x", false},
        {"mailto:", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // One opener serves the whole loop, so calls of the previous address must go before this
        // one is judged.
        opener.calls.clear();
        std::string error;
        EXPECT_EQ(openWebAddress(c.address, &error), c.opened);
        if (c.opened) {
            EXPECT_EQ(opener.calls, std::vector<std::string>{"url " + c.address});
        } else {
            EXPECT_TRUE(opener.calls.empty());
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST_F(ShellTest, FilesMustExistAndProgramsNeedANameAndKeepTheirArguments) {
    ScratchFolder scratch;
    // The blank in the name checks that a path reaches the opener in one piece.
    const fs::path file = plantScript(scratch, "ziel punkte.kml");
    EXPECT_TRUE(openWithAssociatedProgram(file.string()));
    std::string error;
    EXPECT_FALSE(openWithAssociatedProgram(scratch.file("fehlt.kml"), &error));
    EXPECT_NE(error.find("fehlt.kml"), std::string::npos);
    EXPECT_FALSE(openWithAssociatedProgram(""));
    // Each argument must stay an entry of its own: the recorder puts brackets around each, so a
    // split or joined argument would change the text compared below.
    EXPECT_TRUE(startProgram("gedit", {"a b.txt", "; rm -rf /"}));
    EXPECT_FALSE(startProgram("", {"x"}));
    // Two entries for five calls: the three refused ones must leave no trace at the opener.
    EXPECT_EQ(opener.calls,
              (std::vector<std::string>{"file " + file.string(), "program gedit [a b.txt] [; rm -rf /]"}));
}

// Gone means ended and reaped: a zombie still answers signal 0.
bool processGone(int pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

TEST(StartWatched, RunsTheProgramWithItsArgumentsAndNoShellAndRefusesWhatCannotStart) {
    ScratchFolder scratch;
    // A shell would split this name at the blanks and the semicolon; passed as a plain argument it
    // becomes one file of exactly this name.
    const fs::path made = scratch.file("a b; touch c");
    int processId = 0;
    ASSERT_TRUE(startWatched("touch", {made.string()}, {}, nullptr, &processId));
    EXPECT_GT(processId, 0);
    // The start does not wait for touch, so the file may appear a moment later.
    EXPECT_TRUE(waitUntil([&] { return fs::exists(made); }));
    EXPECT_FALSE(fs::exists(scratch.file("c")));

    const std::string missing = "no-such-program-vdm";
    const std::string notExecutable = plantScript(scratch, "not-executable").string();
    // Three kinds of refusal: a name found nowhere, a file without execute permission and an empty
    // name.
    for (const std::string& program : {missing, notExecutable, std::string()}) {
        SCOPED_TRACE(program);
        std::string error;
        bool told = false;
        EXPECT_FALSE(startWatched(
            program, {}, [&](int) { told = true; }, &error));
        // Searching for an empty name would match any message, so that case looks for its own
        // wording instead.
        EXPECT_NE(error.find(program.empty() ? "no program" : program), std::string::npos) << error;
        EXPECT_FALSE(told);
    }
}

// A normal end gives the exit status itself, an end by signal 128 plus the signal number: the
// shell that kills itself with signal 9 is told as 137.
TEST(StartWatched, TellsHowTheProgramEndedWithoutAnyoneWaiting) {
    const struct {
        const char* script;
        int status;
    } cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"exit 4", 4}, {"kill -9 $$", 128 + SIGKILL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // No case expects -1, so it can stand for "not told yet". It is atomic because the
        // callback may run on another thread while the test polls.
        std::atomic<int> ended{-1};
        int processId = 0;
        ASSERT_TRUE(startWatched(
            "sh", {"-c", c.script}, [&](int status) { ended = status; }, nullptr, &processId));
        EXPECT_TRUE(waitUntil([&] { return ended != -1; }));
        EXPECT_EQ(ended, c.status);
        // Told, then reaped: no zombie is left.
        EXPECT_TRUE(waitUntil([&] { return processGone(processId); }));
    }
}

// A desktop in a scratch folder: its PATH holds only the programs the test puts there, among them
// an opener that ends with the status its file "status" holds, and a program that fails.
class BuiltInOpenerTest : public ::testing::Test {
protected:
    // The comparison and PrintTo serve EXPECT_EQ: googletest finds the friend by argument type and
    // prints both reports readably when they differ.
    struct Report {
        std::string program;
        std::string target;
        int status;
        bool operator==(const Report&) const = default;
        friend void PrintTo(const Report& report, std::ostream* out) {
            *out << report.program << " " << report.target << " " << report.status;
        }
    };

    BuiltInOpenerTest() {
        const fs::path bin = scratch.file("bin");
        // The script names its status file by full path and uses just read and exit, which the
        // shell has built in, so it works although PATH is cut down to this folder.
        plantScript(scratch, "bin/xdg-open", true,
                    "read status < '" + (bin / "status").string() + "'\nexit \"$status\"\n");
        plantScript(scratch, "bin/editor", true, "exit 1\n");
        const char* path = std::getenv("PATH");
        // The value is copied before PATH is overwritten, since the pointer from getenv need not
        // survive that; a null pointer must not reach std::string.
        path_ = path != nullptr ? path : "";
        ::setenv("PATH", bin.c_str(), 1);
        // Without an opener of the test's own, the built-in one runs, which starts xdg-open from
        // the PATH set above.
        setShellOpener(nullptr);
        // Flattens one report into an entry per failed step, each carrying the shared target. The
        // lock is the one reports() takes, as the test reads while a failure may be coming in.
        setStartFailureReport([this](const std::string& target, const std::vector<FailedStart>& steps) {
            const std::lock_guard lock(mutex_);
            for (const FailedStart& step : steps) reports_.push_back({step.program, target, step.status});
        });
        // Runs the message at once on the calling thread. Counting comes first, so a test that
        // sees the new report also sees the raised count.
        setFailureDispatcher([this](std::function<void()> tell) {
            ++dispatched_;
            tell();
        });
    }
    // Both callbacks hold this fixture's address and must be taken out before its mutex and list
    // are destroyed.
    ~BuiltInOpenerTest() override {
        // A program still running would find the report gone, which is safe: nobody is told.
        setStartFailureReport(nullptr);
        setFailureDispatcher(nullptr);
        ::setenv("PATH", path_.c_str(), 1);
    }
    // The planted xdg-open reads this file each time it runs, so the status has to be written
    // before the start it is meant for.
    void openerEndsWith(int status) { writeAll(scratch.file("bin/status"), std::to_string(status) + "\n"); }
    // Hands out a copy made under the lock, which the caller can look through while further
    // failures are added.
    std::vector<Report> reports() {
        const std::lock_guard lock(mutex_);
        return reports_;
    }

    ScratchFolder scratch;
    std::atomic<int> dispatched_{0};

private:
    std::string path_;
    std::mutex mutex_;
    std::vector<Report> reports_;
};

// Covers a file, an address and a program started on a file. In the last case the opener's status
// is 0, so the failure expected can come from the editor script alone, which ends with 1.
TEST_F(BuiltInOpenerTest, EveryStartThatFailsIsReportedWhereverItCameFrom) {
    const std::string page = plantScript(scratch, "hilfe/index.html").string();
    const std::string address = "https://www.veldomar.example/faq.en.htm";
    const struct {
        const char* what;
        int openerStatus;
        std::function<bool()> start;
        Report expected;
    } cases[] = {
        {"a page the desktop has no program for",
         kOpenerNoHandler,
         [&] { return openWithAssociatedProgram(page); },
         {"xdg-open", page, kOpenerNoHandler}},
        {"an address whose browser fails",
         kOpenerActionFailed,
         [&] { return openWebAddress(address); },
         {"xdg-open", address, kOpenerActionFailed}},
        {"a program that fails on its file",
         0,
         [&] { return startProgramOnFile("editor", {}, page, true); },
         {"editor", page, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openerEndsWith(c.openerStatus);
        // Reports pile up over the loop, so each round compares with the counts taken just before
        // its start.
        const std::size_t before = reports().size();
        const int dispatchedBefore = dispatched_;
        ASSERT_TRUE(c.start());
        // The start returns at once; the failure is told when the program ends.
        ASSERT_TRUE(waitUntil([&] { return reports().size() > before; }));
        EXPECT_EQ(reports().back(), c.expected);
        EXPECT_EQ(dispatched_, dispatchedBefore + 1) << "told through the dispatcher";
    }

    // What cannot start is refused at once with the reason, and nothing is told later.
    std::string error;
    EXPECT_FALSE(startProgramOnFile("no-such-editor-vdm", {}, page, true, &error));
    EXPECT_NE(error.find("no-such-editor-vdm"), std::string::npos) << error;
    // PATH holds nothing but the scratch folder, so with this script gone there is no other
    // xdg-open to fall back on.
    fs::remove(scratch.file("bin/xdg-open"));
    EXPECT_FALSE(openWebAddress(address, &error));
    EXPECT_NE(error.find("xdg-open"), std::string::npos) << error;
    EXPECT_FALSE(openWithAssociatedProgram(page, &error));
    EXPECT_NE(error.find("xdg-open"), std::string::npos) << error;
}

TEST(FindOnPath, TakesTheFirstExecutableOfThePath) {
    ScratchFolder scratch;
    const fs::path first = plantScript(scratch, "one/tool", true);
    plantScript(scratch, "two/tool", true);
    plantScript(scratch, "two/plain");
    // A folder that does not exist and an empty entry come first; neither may end the search
    // before "one" is reached.
    const std::string path = scratch.file("none") + "::" + scratch.file("one") + ":" + scratch.file("two");
    EXPECT_EQ(findOnPath("tool", path), first.string());
    // The file is there but not executable, so it is no hit.
    EXPECT_EQ(findOnPath("plain", path), "");
    // Joined to the folder "two" this would reach the tool in "one"; a name that carries a path is
    // refused even so.
    EXPECT_EQ(findOnPath("../one/tool", path), "");
    EXPECT_EQ(findOnPath("", path), "");
}

// Case does not matter, as "systemquestion" shows, and an unknown or empty alias gives an empty
// name.
TEST(Sound, AliasesMapToThemeNames) {
    const struct {
        const char* alias;
        const char* name;
    } cases[] = {
        {"SystemHand", "dialog-error"},
        {"SystemAsterisk", "dialog-information"},
        {"SystemExclamation", "dialog-warning"},
        {"systemquestion", "dialog-question"},
        {"SystemDefault", "bell"},
        {"KeinAlias", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alias);
        EXPECT_EQ(soundNameForAlias(c.alias), c.name);
    }
}

TEST(Sound, ThemeFilesAndPlayersAreFound) {
    ScratchFolder scratch;
    const fs::path root = scratch.file("sounds");
    // Same sound name in a theme that sorts before freedesktop: the freedesktop file must win all
    // the same, whatever the order of folders.
    const fs::path other = plantScript(scratch, "sounds/aaa/stereo/dialog-error.wav");
    const fs::path freedesktop = plantScript(scratch, "sounds/freedesktop/stereo/dialog-error.oga");
    const fs::path bell = plantScript(scratch, "sounds/aaa/bell.wav");
    EXPECT_EQ(findSoundFile("dialog-error", {scratch.file("leer"), root.string()}), freedesktop.string());
    // Found in another theme and directly in its folder, without a "stereo" level between.
    EXPECT_EQ(findSoundFile("bell", {root.string()}), bell.string());
    EXPECT_EQ(findSoundFile("dialog-question", {root.string()}), "");
    // From the freedesktop folder this path would lead to the planted bell.wav, yet it is not
    // followed.
    EXPECT_EQ(findSoundFile("../aaa/bell", {root.string()}), "");
    (void)other;

    const fs::path aplay = plantScript(scratch, "bin1/aplay", true);
    const fs::path paplay = plantScript(scratch, "bin2/paplay", true);
    const std::string onlyAplay = scratch.file("bin1");
    const std::string both = onlyAplay + ":" + scratch.file("bin2");
    // For the .oga file paplay is taken although the folder of aplay comes first in the path; with
    // aplay alone, as below, there is no command for it.
    EXPECT_EQ(soundPlayerCommand("x.oga", both), (std::vector<std::string>{paplay.string(), "x.oga"}));
    EXPECT_EQ(soundPlayerCommand("x.wav", onlyAplay), (std::vector<std::string>{aplay.string(), "-q", "x.wav"}));
    EXPECT_TRUE(soundPlayerCommand("x.oga", onlyAplay).empty());
}

using ::vdm::test::readAll;

// The tones the desktop gave; waiting threads may still count after a test has ended.
std::atomic<int> gBeeps{0};

// Counts tones instead of sounding them. The callback touches just a global and nothing of the
// fixture, so a late call does not reach a destroyed object.
class SoundPlayer : public ::testing::Test {
protected:
    SoundPlayer() {
        gBeeps = 0;
        setBeepFunction([] { ++gBeeps; });
    }
    ~SoundPlayer() override { setBeepFunction(nullptr); }
};

TEST_F(SoundPlayer, ANewSoundCutsOffTheOneStillPlaying) {
    ScratchFolder scratch;
    const fs::path error = plantScript(scratch, "sounds/freedesktop/dialog-error.oga");
    plantScript(scratch, "sounds/freedesktop/dialog-information.oga");
    // A stand-in player that tells who it is and plays for far longer than the test runs.
    const fs::path player = plantScript(scratch, "bin/paplay", true);
    // Replaces the planted text. The shell writes its process id beside the sound file, then exec
    // turns the same process into sleep, so the id still fits and a signal hits the sleeper
    // itself.
    writeAll(player, "#!/bin/sh\necho $$ > \"$1.pid\"\nexec sleep 60\n");
    const std::vector<std::string> roots = {scratch.file("sounds")};
    DesktopSound sound(roots, scratch.file("bin"));

    ASSERT_TRUE(sound.playAlias("SystemHand"));
    const int first = sound.playingProcessId();
    ASSERT_GT(first, 0);
    // Waits until the first player has really run on its file; the id it wrote must be the one the
    // sound object reports.
    EXPECT_TRUE(waitUntil([&] { return readAll(error.string() + ".pid") == std::to_string(first) + "\n"; }));

    ASSERT_TRUE(sound.playAlias("SystemAsterisk"));
    const int second = sound.playingProcessId();
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_TRUE(waitUntil([&] { return processGone(first); }));
    // Signal 0 delivers nothing and just asks whether the process exists: the second player must
    // still be running.
    EXPECT_EQ(::kill(second, 0), 0);
    // Cut off is no failure: its end was told before it was reaped, and no tone came.
    EXPECT_EQ(gBeeps, 0);

    // A player that ends on its own is reaped as well and no longer counts as playing.
    ::kill(second, SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return processGone(second) && sound.playingProcessId() == 0; }));

    // Without a sound file or a player nothing starts and the caller falls back to the tone.
    EXPECT_FALSE(sound.playAlias("KeinAlias"));
    // The sound files are there but the player folder is missing, so the same alias that played
    // above now fails.
    DesktopSound withoutPlayer(roots, scratch.file("leer"));
    EXPECT_FALSE(withoutPlayer.playAlias("SystemHand"));
    EXPECT_EQ(withoutPlayer.playingProcessId(), 0);
}

TEST_F(SoundPlayer, APlayerThatFailsGivesWayToTheTone) {
    ScratchFolder scratch;
    plantScript(scratch, "sounds/freedesktop/dialog-error.oga");
    // A player that finds no sound server.
    plantScript(scratch, "bin/paplay", true, "exit 1\n");
    DesktopSound sound({scratch.file("sounds")}, scratch.file("bin"));
    // True means just that the player started; its exit status 1 is learned later and leads to
    // exactly one tone.
    ASSERT_TRUE(sound.playAlias("SystemHand"));
    EXPECT_TRUE(waitUntil([] { return gBeeps == 1; }));
    EXPECT_TRUE(waitUntil([&] { return sound.playingProcessId() == 0; }));
}

}  // namespace
}  // namespace vdm
