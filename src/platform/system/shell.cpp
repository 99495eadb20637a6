#include "platform/system/shell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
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

std::vector<FailedStart> takeEarlierFailures(const std::string& target);

// Starts `program` and tells a status other than 0 as a failure to open `target`, after the
// steps of the same opening that failed before it. Those are taken here, as it is started, so that
// an earlier program for the same target that ends meanwhile cannot take them.
bool startReported(const std::string& program, const std::vector<std::string>& arguments, const std::string& target,
                   std::string* error) {
    return startWatched(
        program, arguments,
        [program, target, earlier = takeEarlierFailures(target)](int status) {
            if (status == 0) return;
            std::vector<FailedStart> steps = earlier;
            steps.push_back({program, status});
            dispatchFailure([target, steps = std::move(steps)] { reportStartFailures(target, steps); });
        },
        error);
}

class BuiltInOpener : public ShellOpener {
public:
    bool openUrl(const std::string& address, std::string* error) override {
        return startReported(kDesktopOpener, {address}, address, error);
    }
    bool openFile(const std::string& path, std::string* error) override {
        return startReported(kDesktopOpener, {path}, path, error);
    }
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::string* error) override {
        return startReported(program, arguments, arguments.empty() ? program : arguments.back(), error);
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
                  std::function<void(int status)> ended, std::string* error, int* processId) {
    const std::string resolved = resolveProgram(program, error);
    if (resolved.empty()) return false;
    ArgumentVector argv(program, arguments);

    // A session of its own: the process shares neither the caller's terminal nor its signals. It
    // can be ended by SIGTERM and sees a closed pipe whatever this thread blocks or ignores.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t defaults;
    ::sigemptyset(&none);
    ::sigemptyset(&defaults);
    ::sigaddset(&defaults, SIGTERM);
    ::sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int code = ::posix_spawn(&child, resolved.c_str(), nullptr, &attributes, argv.argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (code != 0) {
        setError(error, program + ": " + std::strerror(code));
        return false;
    }

    // The waiter first waits for the end without reaping, tells it, and only then reaps: the
    // process id stays taken as long as whoever is told may still signal it.
    auto wait = [child, ended = std::move(ended)] {
        siginfo_t info{};
        int got = 0;
        do {
            got = ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
        } while (got < 0 && errno == EINTR);
        if (got == 0 && ended) ended(info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    };
    if (!detachWaiter(child, std::move(wait), program, error)) return false;
    if (processId != nullptr) *processId = child;
    return true;
}

namespace {

std::mutex gReportMutex;
std::function<void(const std::string&, const std::vector<FailedStart>&)> gStartFailureReport;
std::function<void(std::function<void()>)> gFailureDispatcher;
// The steps kept by keepEarlierFailures, by the target their opening was for.
std::map<std::string, std::vector<FailedStart>> gEarlierFailures;

std::vector<FailedStart> takeEarlierFailures(const std::string& target) {
    const std::lock_guard lock(gReportMutex);
    const auto kept = gEarlierFailures.find(target);
    if (kept == gEarlierFailures.end()) return {};
    std::vector<FailedStart> steps = std::move(kept->second);
    gEarlierFailures.erase(kept);
    return steps;
}

}  // namespace

void setFailureDispatcher(std::function<void(std::function<void()> tell)> dispatcher) {
    const std::lock_guard lock(gReportMutex);
    gFailureDispatcher = std::move(dispatcher);
}

void dispatchFailure(std::function<void()> tell) {
    std::function<void(std::function<void()>)> dispatcher;
    {
        const std::lock_guard lock(gReportMutex);
        dispatcher = gFailureDispatcher;
    }
    if (dispatcher) {
        dispatcher(std::move(tell));
    } else {
        tell();
    }
}

void setStartFailureReport(
    std::function<void(const std::string& target, const std::vector<FailedStart>& steps)> report) {
    const std::lock_guard lock(gReportMutex);
    gStartFailureReport = std::move(report);
}

void reportStartFailure(const std::string& program, const std::string& target, int status) {
    reportStartFailures(target, {FailedStart{program, status}});
}

void reportStartFailures(const std::string& target, const std::vector<FailedStart>& steps) {
    std::function<void(const std::string&, const std::vector<FailedStart>&)> report;
    {
        const std::lock_guard lock(gReportMutex);
        report = gStartFailureReport;
    }
    if (report && !steps.empty()) report(target, steps);
}

struct SingleChildProgram::State {
    std::mutex mutex;
    pid_t running = 0;               // started and not yet reaped
    unsigned long starts = 0;        // every start counts, the failed ones too
    unsigned long runningStart = 0;  // the start that made `running`
};

SingleChildProgram::SingleChildProgram() : state_(std::make_shared<State>()) {}

int SingleChildProgram::runningProcessId() const {
    const std::lock_guard lock(state_->mutex);
    return state_->running;
}

bool SingleChildProgram::start(const std::string& program, const std::vector<std::string>& arguments,
                               std::string* error, std::function<void(int status)> failed) {
    const std::lock_guard lock(state_->mutex);
    // The child is not reaped while `running` names it (startWatched tells the end before it
    // reaps), so this signal cannot reach a stranger that inherited a recycled process id.
    if (state_->running > 0) ::kill(state_->running, SIGTERM);
    const unsigned long mine = ++state_->starts;

    // The end is told under the lock held here, so it cannot pass before `running` names the child.
    auto ended = [state = state_, mine, failed = std::move(failed)](int status) {
        bool latest = false;
        {
            const std::lock_guard waiterLock(state->mutex);
            if (state->runningStart == mine) state->running = 0;
            latest = state->starts == mine;
        }
        if (latest && status != 0 && failed) failed(status);
    };
    int child = 0;
    if (!startWatched(program, arguments, std::move(ended), error, &child)) return false;
    state_->running = child;
    state_->runningStart = mine;
    return true;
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

void keepEarlierFailures(const std::string& file, std::vector<FailedStart> steps) {
    const std::string target = absoluteFileName(file);
    const std::lock_guard lock(gReportMutex);
    if (steps.empty()) {
        gEarlierFailures.erase(target);
    } else {
        gEarlierFailures[target] = std::move(steps);
    }
}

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
