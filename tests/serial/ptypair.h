// A pseudo-terminal pair made by socat for the serial tests: two links in a fresh folder, each
// naming one end; the process is ended when the pair goes.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // Waits for both links; true when they appeared before the deadline.
    bool ready(std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (pid_ > 0 && std::filesystem::exists(folder_ / "a") && std::filesystem::exists(folder_ / "b"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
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
    std::filesystem::path folder_;
    pid_t pid_ = -1;
};

// Polls `condition` until it holds or the deadline passes.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace vdm::test
