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
// handed on, with the reason in `error` otherwise.
class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    virtual bool openUrl(const std::string& address, std::string* error) = 0;
    virtual bool openFile(const std::string& path, std::string* error) = 0;
    virtual bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                              std::string* error) = 0;
};

// The opener in use: the one installed last, else one that starts xdg-open and programs itself.
ShellOpener& shellOpener();
// Installs `opener` (not owned) for the whole process; nullptr brings back the built-in one.
void setShellOpener(ShellOpener* opener);

// Starts `program` (a path, or a name looked up on PATH) with its arguments as a process of its
// own that outlives the caller, never through a shell. False, with the reason, when it could not
// be started.
bool startDetached(const std::string& program, const std::vector<std::string>& arguments, std::string* error = nullptr);

// Starts `program` as a process of its own, never through a shell, and calls `ended` with its exit
// status (128 + the signal's number when a signal ended it) on a waiting thread of its own the
// moment it ends, so that nobody waits for it and it is never left a zombie. The process runs on
// when the caller ends. False, with the reason, when it could not be started.
bool startWatched(const std::string& program, const std::vector<std::string>& arguments,
                  std::function<void(int status)> ended, std::string* error = nullptr);

// The desktop's opener (xdg-open) reports by its exit status why it did not open a file or an
// address: 1 the request was not understood, 2 no such file, 3 no program or tool for it, 4 the
// program that was to open it failed.
inline constexpr int kOpenerBadRequest = 1;
inline constexpr int kOpenerNoFile = 2;
inline constexpr int kOpenerNoHandler = 3;
inline constexpr int kOpenerActionFailed = 4;

// Where an opening that was handed on but failed later is told: the address or file and the
// opener's status. The installed report runs on the thread that calls reportOpenFailure (the GUI
// layer calls it on the GUI thread); without one nothing is told.
void setOpenFailureReport(std::function<void(const std::string& target, int status)> report);
void reportOpenFailure(const std::string& target, int status);

// One program at a time, started as a child of this process with an argument list (never through
// a shell) and kept: starting the next one stops the one still running with SIGTERM. A waiting
// thread reaps every child the moment it ends, so none is left a zombie and no caller ever waits.
// A child still running when the object goes away runs on to its end.
class SingleChildProgram {
public:
    SingleChildProgram();
    // Stops the running child, then starts `program` (a path, or a name looked up on PATH). False,
    // with the reason, when it could not be started.
    bool start(const std::string& program, const std::vector<std::string>& arguments, std::string* error = nullptr);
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
