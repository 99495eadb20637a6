// What the desktop offers a program: opening web addresses and files with the programs the user
// chose for them, starting programs, and the captions of the standard dialog buttons.
// Owns the process-wide opener and caption source; knows nothing of windows or of Qt (the GUI
// layer installs its own opener and captions when the application starts).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vdm {

// True for the addresses the browser may receive: http:// and https:// with a host, and mailto:
// with an addressee. Anything else (file:, javascript:, a bare command, blanks or control
// characters anywhere) is refused.
bool isBrowserAddress(std::string_view address);

// Where openings and program starts go. Every call returns at once; true when the request was
// handed on, with the reason in `error` otherwise. The built-in opener hands addresses and files
// to the desktop's opener (kDesktopOpener) and starts programs itself, all through startWatched,
// and reports through reportStartFailure whatever ends with a status other than 0.
class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    virtual bool openUrl(const std::string& address, std::string* error) = 0;
    virtual bool openFile(const std::string& path, std::string* error) = 0;
    // The program's last argument is what it is to show; a failure is reported for it.
    virtual bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                              std::string* error) = 0;
};

// The opener in use: the one installed last, else the built-in one.
ShellOpener& shellOpener();
// Installs `opener` (not owned) for the whole process; nullptr brings back the built-in one.
void setShellOpener(ShellOpener* opener);

// The one way this program starts another. Starts `program` (a path, or a name looked up on
// PATH) as a process of its own, in a session of its own, with an argument list and never through
// a shell, and returns at once. A waiting thread of its own calls `ended` with the exit status
// (128 + the signal's number when a signal ended it) the moment the process ends, and only then
// reaps it: nobody waits for it, it is never left a zombie, and its process id stays taken while
// `ended` runs. The process runs on when the caller ends. False, with the reason, when it could not
// be started; `processId`, when given, receives the process's id.
bool startWatched(const std::string& program, const std::vector<std::string>& arguments,
                  std::function<void(int status)> ended, std::string* error = nullptr, int* processId = nullptr);

// The desktop's opener of files and addresses.
inline constexpr const char* kDesktopOpener = "xdg-open";

// The desktop's opener reports by its exit status why it did not open a file or an address:
// 1 the request was not understood, 2 no such file, 3 no program or tool for it, 4 the program
// that was to open it failed.
inline constexpr int kOpenerBadRequest = 1;
inline constexpr int kOpenerNoFile = 2;
inline constexpr int kOpenerNoHandler = 3;
inline constexpr int kOpenerActionFailed = 4;

// The status a program that could not be run at all is reported with (missing, its interpreter
// missing, not executable), as a shell reports a command it cannot run.
inline constexpr int kStatusNotRun = 127;

// Where a failure that a waiting thread finds is handed to be told: the GUI layer hands it to its
// event loop, so that it is told on the GUI thread. Without one it runs on the waiting thread.
void setFailureDispatcher(std::function<void(std::function<void()> tell)> dispatcher);
void dispatchFailure(std::function<void()> tell);

// A step of an opening that failed: the program (kDesktopOpener for the desktop's opener) and its
// exit status.
struct FailedStart {
    std::string program;
    int status = 0;
};

// Where a start that was handed on but failed later is told: the address or file it was to open,
// and the program with its exit status. An opening whose every step failed at once tells all its
// steps together, in the order they were tried. The installed report runs on the thread that
// calls reportStartFailure (the built-in opener calls it through dispatchFailure); without one
// nothing is told.
void setStartFailureReport(
    std::function<void(const std::string& target, const std::vector<FailedStart>& steps)> report);
void reportStartFailure(const std::string& program, const std::string& target, int status);
void reportStartFailures(const std::string& target, const std::vector<FailedStart>& steps);

// The steps of an opening of `file` that failed at once before the step about to be handed on:
// when that step fails later, its report names them first, so that one message says every step
// tried. The next start for the file takes them; until then the next call for the same file
// replaces them (an empty list forgets them). The file is named as the opening names it, by its
// absolute path.
void keepEarlierFailures(const std::string& file, std::vector<FailedStart> steps);

// One program at a time, started through startWatched and kept: starting the next one stops the
// one still running with SIGTERM. A child still running when the object goes away runs on to its
// end.
class SingleChildProgram {
public:
    SingleChildProgram();
    // Stops the running child, then starts `program` (a path, or a name looked up on PATH). False,
    // with the reason, when it could not be started. `failed` is called with the status, on the
    // waiting thread, when the child ends with a status other than 0 without having been stopped
    // for the next one.
    bool start(const std::string& program, const std::vector<std::string>& arguments, std::string* error = nullptr,
               std::function<void(int status)> failed = {});
    // The process id of the child still running, 0 when none.
    int runningProcessId() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Full path of an executable `name` on the search path `pathVariable` (a PATH value); "" when none.
std::string findOnPath(const std::string& name, std::string_view pathVariable);

// The checked entry points the program calls: a web address that is not a browser address, a
// file that does not exist, or an empty program name is refused with a reason.
bool openWebAddress(const std::string& address, std::string* error = nullptr);
bool openWithAssociatedProgram(const std::string& path, std::string* error = nullptr);
bool startProgram(const std::string& program, const std::vector<std::string>& arguments, std::string* error = nullptr);
// Starts `program` on a file: `options` first, then "--" when the program takes it as the end of its
// options, then the file's absolute path, so that a file named "-x" is never read as an option.
bool startProgramOnFile(const std::string& program, std::vector<std::string> options, const std::string& file,
                        bool endOfOptions, std::string* error = nullptr);

// Standard buttons, numbered as message boxes number them.
enum StandardButton : int {
    kButtonOk = 1,
    kButtonCancel = 2,
    kButtonAbort = 3,
    kButtonRetry = 4,
    kButtonIgnore = 5,
    kButtonYes = 6,
    kButtonNo = 7,
    kButtonHelp = 9,
};

// The desktop's caption of a standard button, possibly with its "&" mnemonic; "" for a number
// that names no standard button. Without an installed source the English captions serve.
std::string desktopButtonCaption(int button);
void setButtonCaptionSource(std::function<std::string(int button)> source);

}  // namespace vdm
