#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/system/shell.h"
#include "platform/system/sound.h"

namespace vdm {
namespace {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    ScratchFolder()
        : path_(fs::temp_directory_path() /
                ("vdm-shell-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        fs::create_directories(path_);
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    fs::path touch(const fs::path& relative, bool executable = false) const {
        const fs::path file = path_ / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/sh\n";
        if (executable) ::chmod(file.c_str(), 0755);
        return file;
    }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

class RecordingOpener : public ShellOpener {
public:
    std::vector<std::string> calls;
    bool openUrl(const std::string& address, std::string*) override {
        calls.push_back("url " + address);
        return true;
    }
    bool openFile(const std::string& path, std::string*) override {
        calls.push_back("file " + path);
        return true;
    }
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments, std::string*) override {
        std::string call = "program " + program;
        for (const std::string& argument : arguments) call += " [" + argument + "]";
        calls.push_back(call);
        return true;
    }
};

class ShellTest : public ::testing::Test {
protected:
    ShellTest() { setShellOpener(&opener); }
    ~ShellTest() override { setShellOpener(nullptr); }
    RecordingOpener opener;
};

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
    const fs::path file = scratch.touch("ziel punkte.kml");
    EXPECT_TRUE(openWithAssociatedProgram(file.string()));
    std::string error;
    EXPECT_FALSE(openWithAssociatedProgram((scratch.path() / "fehlt.kml").string(), &error));
    EXPECT_NE(error.find("fehlt.kml"), std::string::npos);
    EXPECT_FALSE(openWithAssociatedProgram(""));
    EXPECT_TRUE(startProgram("gedit", {"a b.txt", "; rm -rf /"}));
    EXPECT_FALSE(startProgram("", {"x"}));
    EXPECT_EQ(opener.calls,
              (std::vector<std::string>{"file " + file.string(), "program gedit [a b.txt] [; rm -rf /]"}));
}

// Whether `holds` comes true before a generous deadline; a child's work and its end are seen only
// some time after it was started.
template <typename Predicate>
bool eventually(Predicate holds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(StartDetached, RunsTheProgramWithItsArgumentsAndNoShell) {
    ScratchFolder scratch;
    const fs::path made = scratch.path() / "a b; touch c";
    ASSERT_TRUE(startDetached("touch", {made.string()}));
    EXPECT_TRUE(eventually([&] { return fs::exists(made); }));
    EXPECT_FALSE(fs::exists(scratch.path() / "c"));

    std::string error;
    EXPECT_FALSE(startDetached("no-such-program-vdm", {}, &error));
    EXPECT_NE(error.find("no-such-program-vdm"), std::string::npos);
    EXPECT_FALSE(startDetached((scratch.touch("not-executable")).string(), {}, &error));
    EXPECT_FALSE(startDetached("", {}, &error));
}

TEST(StartWatched, TellsHowTheProgramEndedWithoutAnyoneWaiting) {
    const struct {
        const char* script;
        int status;
    } cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"exit 4", 4}, {"kill -9 $$", 128 + SIGKILL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::atomic<int> ended{-1};
        ASSERT_TRUE(startWatched("sh", {"-c", c.script}, [&](int status) { ended = status; }));
        EXPECT_TRUE(eventually([&] { return ended != -1; }));
        EXPECT_EQ(ended, c.status);
    }
    std::string error;
    EXPECT_FALSE(startWatched("no-such-program-vdm", {}, {}, &error));
    EXPECT_NE(error.find("no-such-program-vdm"), std::string::npos);
}

TEST(FindOnPath, TakesTheFirstExecutableOfThePath) {
    ScratchFolder scratch;
    const fs::path first = scratch.touch("one/tool", true);
    scratch.touch("two/tool", true);
    scratch.touch("two/plain");
    const std::string path = (scratch.path() / "none").string() + "::" + (scratch.path() / "one").string() + ":" +
                             (scratch.path() / "two").string();
    EXPECT_EQ(findOnPath("tool", path), first.string());
    EXPECT_EQ(findOnPath("plain", path), "");
    EXPECT_EQ(findOnPath("../one/tool", path), "");
    EXPECT_EQ(findOnPath("", path), "");
}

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
    const fs::path root = scratch.path() / "sounds";
    const fs::path other = scratch.touch("sounds/aaa/stereo/dialog-error.wav");
    const fs::path freedesktop = scratch.touch("sounds/freedesktop/stereo/dialog-error.oga");
    const fs::path bell = scratch.touch("sounds/aaa/bell.wav");
    EXPECT_EQ(findSoundFile("dialog-error", {(scratch.path() / "leer").string(), root.string()}), freedesktop.string());
    EXPECT_EQ(findSoundFile("bell", {root.string()}), bell.string());
    EXPECT_EQ(findSoundFile("dialog-question", {root.string()}), "");
    EXPECT_EQ(findSoundFile("../aaa/bell", {root.string()}), "");
    (void)other;

    const fs::path aplay = scratch.touch("bin1/aplay", true);
    const fs::path paplay = scratch.touch("bin2/paplay", true);
    const std::string onlyAplay = (scratch.path() / "bin1").string();
    const std::string both = onlyAplay + ":" + (scratch.path() / "bin2").string();
    EXPECT_EQ(soundPlayerCommand("x.oga", both), (std::vector<std::string>{paplay.string(), "x.oga"}));
    EXPECT_EQ(soundPlayerCommand("x.wav", onlyAplay), (std::vector<std::string>{aplay.string(), "-q", "x.wav"}));
    EXPECT_TRUE(soundPlayerCommand("x.oga", onlyAplay).empty());
}

// Gone means ended and reaped: a zombie still answers signal 0.
bool processGone(int pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

std::string fileText(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Sound, ANewSoundCutsOffTheOneStillPlaying) {
    ScratchFolder scratch;
    const fs::path error = scratch.touch("sounds/freedesktop/dialog-error.oga");
    scratch.touch("sounds/freedesktop/dialog-information.oga");
    // A stand-in player that tells who it is and plays for far longer than the test runs.
    const fs::path player = scratch.touch("bin/paplay", true);
    std::ofstream(player) << "#!/bin/sh\necho $$ > \"$1.pid\"\nexec sleep 60\n";
    const std::vector<std::string> roots = {(scratch.path() / "sounds").string()};
    DesktopSound sound(roots, (scratch.path() / "bin").string());

    ASSERT_TRUE(sound.playAlias("SystemHand"));
    const int first = sound.playingProcessId();
    ASSERT_GT(first, 0);
    EXPECT_TRUE(eventually([&] { return fileText(error.string() + ".pid") == std::to_string(first) + "\n"; }));

    ASSERT_TRUE(sound.playAlias("SystemAsterisk"));
    const int second = sound.playingProcessId();
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_TRUE(eventually([&] { return processGone(first); }));
    EXPECT_EQ(::kill(second, 0), 0);

    // A player that ends on its own is reaped as well and no longer counts as playing.
    ::kill(second, SIGTERM);
    EXPECT_TRUE(eventually([&] { return processGone(second) && sound.playingProcessId() == 0; }));

    // Without a sound file or a player nothing starts and the caller falls back to the tone.
    EXPECT_FALSE(sound.playAlias("KeinAlias"));
    DesktopSound withoutPlayer(roots, (scratch.path() / "leer").string());
    EXPECT_FALSE(withoutPlayer.playAlias("SystemHand"));
    EXPECT_EQ(withoutPlayer.playingProcessId(), 0);
}

}  // namespace
}  // namespace vdm
