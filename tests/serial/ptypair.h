// A pseudo-terminal pair made by socat for the serial tests: two links in a fresh folder, each
// naming one end; the process is ended when the pair goes.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../support/wait_until.h"

extern char** environ;

namespace vdm::test {

class PtyPair {
public:
    PtyPair() : PtyPair(newFolder()) {}
    // The two links go into `folder`, which must exist; it is removed with the pair.
    explicit PtyPair(std::filesystem::path folder) : folder_(std::move(folder)) {
        const std::string a = "pty,raw,echo=0,link=" + (folder_ / "a").string();
        const std::string b = "pty,raw,echo=0,link=" + (folder_ / "b").string();
        const char* argv[] = {"socat", a.c_str(), b.c_str(), nullptr};
        if (::posix_spawnp(&pid_, "socat", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    }
    ~PtyPair() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // Waits until both links are there (true) or socat has ended without them (false), with no
    // limit of its own.
    bool ready() {
        waitUntil([&] { return linked() || !running(); });
        return linked();
    }
    // The device path of one end ("a" or "b"), as the port list names it.
    std::string device(const char* end) const {
        std::error_code ec;
        return std::filesystem::canonical(folder_ / end, ec).string();
    }

    static std::filesystem::path newFolder() {
        char pattern[] = "/tmp/vdm_pty_XXXXXX";
        return ::mkdtemp(pattern) ? pattern : "";
    }

private:
    bool linked() const { return std::filesystem::exists(folder_ / "a") && std::filesystem::exists(folder_ / "b"); }
    // Whether socat still runs; once ended, it is reaped here.
    bool running() {
        if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
};

// The settings of a line, read through a descriptor of its own that is closed again at once, so
// that the line is not held while the program under test looks at it. Equal when every field a
// program can set is equal.
struct LineSettings {
    termios tio{};
    bool read = false;
    bool operator==(const LineSettings& other) const {
        return read && other.read && tio.c_iflag == other.tio.c_iflag && tio.c_oflag == other.tio.c_oflag &&
               tio.c_cflag == other.tio.c_cflag && tio.c_lflag == other.tio.c_lflag &&
               std::equal(std::begin(tio.c_cc), std::end(tio.c_cc), std::begin(other.tio.c_cc)) &&
               ::cfgetispeed(&tio) == ::cfgetispeed(&other.tio) && ::cfgetospeed(&tio) == ::cfgetospeed(&other.tio);
    }
};
inline LineSettings settingsOf(const std::string& device) {
    LineSettings result;
    const int fd = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return result;
    result.read = ::tcgetattr(fd, &result.tio) == 0;
    ::close(fd);
    return result;
}

// Another program holding a line open with settings of its own (38400 baud, line input with echo)
// until it goes; it tells whether they are still the settings it made.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& device) {
        int ready[2], look[2];
        if (::pipe(ready) != 0) return;
        if (::pipe(look) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
            termios mine{};
            if (fd < 0 || ::tcgetattr(fd, &mine) != 0) ::_exit(2);
            ::cfsetispeed(&mine, B38400);
            ::cfsetospeed(&mine, B38400);
            mine.c_lflag |= ECHO | ICANON | IEXTEN;
            mine.c_cflag &= ~CLOCAL;
            if (::tcsetattr(fd, TCSANOW, &mine) != 0 || ::tcgetattr(fd, &mine) != 0) ::_exit(3);
            char c = 'r';
            if (::write(ready[1], &c, 1) != 1 || ::read(look[0], &c, 1) != 1) ::_exit(4);
            termios now{};
            if (::tcgetattr(fd, &now) != 0) ::_exit(5);
            ::_exit(LineSettings{mine, true} == LineSettings{now, true} ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(look[0]);
        look_ = look[1];
        char c = 0;
        started_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~OtherProgram() { settingsKept(); }
    bool started() const { return started_; }
    // Ends the other program; true when its line kept the settings it made.
    bool settingsKept() {
        if (pid_ <= 0) return false;
        const char c = 'l';
        [[maybe_unused]] auto n = ::write(look_, &c, 1);
        ::close(look_);
        int status = 0;
        const bool ended = ::waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int look_ = -1;
    bool started_ = false;
};

}  // namespace vdm::test
