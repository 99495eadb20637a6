#include "platform/system/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace vdm {

namespace {

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

void setError(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

class BuiltInOpener : public ShellOpener {
public:
    bool openUrl(const std::string& address, std::string* error) override {
        return startDetached("xdg-open", {address}, error);
    }
    bool openFile(const std::string& path, std::string* error) override {
        return startDetached("xdg-open", {path}, error);
    }
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::string* error) override {
        return startDetached(program, arguments, error);
    }
};

std::mutex gOpenerMutex;
ShellOpener* gOpener = nullptr;

std::mutex gCaptionMutex;
std::function<std::string(int)> gCaptionSource;

std::string englishButtonCaption(int button) {
    switch (button) {
        case kButtonOk:
            return "OK";
        case kButtonCancel:
            return "Cancel";
        case kButtonAbort:
            return "&Abort";
        case kButtonRetry:
            return "&Retry";
        case kButtonIgnore:
            return "&Ignore";
        case kButtonYes:
            return "&Yes";
        case kButtonNo:
            return "&No";
        case kButtonHelp:
            return "Help";
        default:
            return {};
    }
}

}  // namespace

bool isBrowserAddress(std::string_view address) {
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string scheme = lowerAscii(address.substr(0, colon));
    const std::string_view rest = address.substr(colon + 1);
    if (scheme == "mailto") return !rest.empty();
    if (scheme != "http" && scheme != "https") return false;
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
}

ShellOpener& shellOpener() {
    static BuiltInOpener builtIn;
    const std::lock_guard lock(gOpenerMutex);
    return gOpener != nullptr ? *gOpener : builtIn;
}

void setShellOpener(ShellOpener* opener) {
    const std::lock_guard lock(gOpenerMutex);
    gOpener = opener;
}

std::string findOnPath(const std::string& name, std::string_view pathVariable) {
    if (name.empty() || name.find('/') != std::string::npos) return {};
    std::size_t start = 0;
    while (start <= pathVariable.size()) {
        std::size_t end = pathVariable.find(':', start);
        if (end == std::string_view::npos) end = pathVariable.size();
        std::string_view folder = pathVariable.substr(start, end - start);
        if (folder.empty()) folder = ".";
        std::string candidate;
        candidate.reserve(folder.size() + 1 + name.size());
        candidate.append(folder);
        candidate.push_back('/');
        candidate.append(name);
        if (isExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

namespace {

// The executable `program` names: itself when it holds a "/", else its match on PATH; "" with
// the reason in `error` when there is none.
std::string resolveProgram(const std::string& program, std::string* error) {
    if (program.empty()) {
        setError(error, "no program given");
        return {};
    }
    const char* path = std::getenv("PATH");
    std::string resolved = program.find('/') != std::string::npos
                               ? program
                               : findOnPath(program, path != nullptr ? path : "/usr/bin:/bin");
    if (resolved.empty() || !isExecutableFile(resolved)) {
        setError(error, program + ": no such program");
        return {};
    }
    return resolved;
}

// Argument strings and the null-terminated pointer list that exec takes, built before any fork.
struct ArgumentVector {
    std::vector<std::string> storage;
    std::vector<char*> argv;

    ArgumentVector(const std::string& program, const std::vector<std::string>& arguments) {
        storage.reserve(arguments.size() + 1);
        storage.push_back(program);
        storage.insert(storage.end(), arguments.begin(), arguments.end());
        for (std::string& argument : storage) argv.push_back(argument.data());
        argv.push_back(nullptr);
    }
};

}  // namespace

bool startDetached(const std::string& program, const std::vector<std::string>& arguments, std::string* error) {
    const std::string resolved = resolveProgram(program, error);
    if (resolved.empty()) return false;
    // Everything the child needs is built before fork: between fork and exec only
    // async-signal-safe calls are allowed.
    ArgumentVector argv(program, arguments);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        setError(error, program + ": " + std::strerror(errno));
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int code = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        setError(error, program + ": " + std::strerror(code));
        return false;
    }
    if (child == 0) {
        // The middle process ends at once, so the program is nobody's child to reap; the pipe
        // closes on a successful exec and carries errno otherwise.
        ::close(pipeFds[0]);
        ::setsid();
        const pid_t grandChild = ::fork();
        if (grandChild != 0) {
            if (grandChild < 0) {
                const int code = errno;
                (void)!::write(pipeFds[1], &code, sizeof code);
            }
            ::_exit(0);
        }
        ::execv(resolved.c_str(), argv.argv.data());
        const int code = errno;
        (void)!::write(pipeFds[1], &code, sizeof code);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int code = 0;
    ssize_t got = 0;
    do {
        got = ::read(pipeFds[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    if (got == static_cast<ssize_t>(sizeof code)) {
        setError(error, program + ": " + std::strerror(code));
        return false;
    }
    return true;
}

namespace {

// Starts the program with the attributes given (and releases them): its process id, or 0 with the
// reason in `error`.
pid_t spawnWith(posix_spawnattr_t& attributes, const std::string& resolved, ArgumentVector& argv,
                const std::string& program, std::string* error) {
    pid_t child = 0;
    const int code = ::posix_spawn(&child, resolved.c_str(), nullptr, &attributes, argv.argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (code == 0) return child;
    setError(error, program + ": " + std::strerror(code));
    return 0;
}

// Hands a started child to a thread of its own that waits for its end. Without such a waiter the
// child would stay a zombie and its end untold: when no thread can be had, the child is ended here.
bool detachWaiter(pid_t child, std::function<void()> wait, const std::string& program, std::string* error) {
    try {
        std::thread(std::move(wait)).detach();
        return true;
    } catch (const std::system_error& failure) {
        ::kill(child, SIGKILL);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        setError(error, program + ": " + failure.what());
        return false;
    }
}

}  // namespace

bool startWatched(const std::string& program, const std::vector<std::string>& arguments,
                  std::function<void(int status)> ended, std::string* error) {
    const std::string resolved = resolveProgram(program, error);
    if (resolved.empty()) return false;
    ArgumentVector argv(program, arguments);
    // A session of its own: the process neither shares the caller's terminal nor its signals.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const pid_t child = spawnWith(attributes, resolved, argv, program, error);
    if (child <= 0) return false;
    auto wait = [child, ended = std::move(ended)] {
        int status = 0;
        pid_t got = 0;
        do {
            got = ::waitpid(child, &status, 0);
        } while (got < 0 && errno == EINTR);
        if (got != child || !ended) return;
        ended(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0));
    };
    return detachWaiter(child, std::move(wait), program, error);
}

namespace {

std::mutex gReportMutex;
std::function<void(const std::string&, int)> gOpenFailureReport;

}  // namespace

void setOpenFailureReport(std::function<void(const std::string& target, int status)> report) {
    const std::lock_guard lock(gReportMutex);
    gOpenFailureReport = std::move(report);
}

void reportOpenFailure(const std::string& target, int status) {
    std::function<void(const std::string&, int)> report;
    {
        const std::lock_guard lock(gReportMutex);
        report = gOpenFailureReport;
    }
    if (report) report(target, status);
}

struct SingleChildProgram::State {
    std::mutex mutex;
    pid_t running = 0;  // started and not yet reaped
};

SingleChildProgram::SingleChildProgram() : state_(std::make_shared<State>()) {}

int SingleChildProgram::runningProcessId() const {
    const std::lock_guard lock(state_->mutex);
    return state_->running;
}

bool SingleChildProgram::start(const std::string& program, const std::vector<std::string>& arguments,
                               std::string* error) {
    const std::string resolved = resolveProgram(program, error);
    if (resolved.empty()) return false;
    ArgumentVector argv(program, arguments);

    const std::lock_guard lock(state_->mutex);
    // The child is not reaped while `running` names it (see the waiter below), so this signal
    // cannot reach a stranger that inherited a recycled process id.
    if (state_->running > 0) ::kill(state_->running, SIGTERM);

    // The child must be able to die of SIGTERM whatever this thread blocks or ignores.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t terminate;
    ::sigemptyset(&none);
    ::sigemptyset(&terminate);
    ::sigaddset(&terminate, SIGTERM);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &terminate);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const pid_t child = spawnWith(attributes, resolved, argv, program, error);
    if (child <= 0) return false;
    state_->running = child;

    // The waiter first waits for the end without reaping, forgets the child under the lock, and
    // only then reaps it: the process id stays taken as long as anyone may signal it.
    auto wait = [state = state_, child] {
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        {
            const std::lock_guard waiterLock(state->mutex);
            if (state->running == child) state->running = 0;
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    };
    if (detachWaiter(child, std::move(wait), program, error)) return true;
    state_->running = 0;
    return false;
}

bool openWebAddress(const std::string& address, std::string* error) {
    if (!isBrowserAddress(address)) {
        setError(error, "\"" + address + "\" is not a web or mail address");
        return false;
    }
    return shellOpener().openUrl(address, error);
}

namespace {

// An absolute path cannot be taken for an option or an address by the program that opens it.
std::string absoluteFileName(const std::string& path) {
    std::error_code code;
    const std::filesystem::path absolute = std::filesystem::absolute(path, code);
    return code ? path : absolute.string();
}

}  // namespace

bool openWithAssociatedProgram(const std::string& path, std::string* error) {
    std::error_code code;
    if (path.empty() || !std::filesystem::exists(path, code)) {
        setError(error, path + ": no such file");
        return false;
    }
    return shellOpener().openFile(absoluteFileName(path), error);
}

bool startProgramOnFile(const std::string& program, std::vector<std::string> options, const std::string& file,
                        bool endOfOptions, std::string* error) {
    if (endOfOptions) options.emplace_back("--");
    options.push_back(file.empty() ? file : absoluteFileName(file));
    return startProgram(program, options, error);
}

bool startProgram(const std::string& program, const std::vector<std::string>& arguments, std::string* error) {
    if (program.empty()) {
        setError(error, "no program given");
        return false;
    }
    return shellOpener().startProgram(program, arguments, error);
}

std::string desktopButtonCaption(int button) {
    std::function<std::string(int)> source;
    {
        const std::lock_guard lock(gCaptionMutex);
        source = gCaptionSource;
    }
    return source ? source(button) : englishButtonCaption(button);
}

void setButtonCaptionSource(std::function<std::string(int button)> source) {
    const std::lock_guard lock(gCaptionMutex);
    gCaptionSource = std::move(source);
}

}  // namespace vdm
