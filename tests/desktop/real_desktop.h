// A started program on a real X server with a window manager, as a user's desktop has it: the
// suite starts its own Xvfb on a free display and openbox on it, and the program's windows get
// frames, title bars and the manager's stacking. A test may ask for the bare display instead. Without Xvfb, openbox or
// xprop, or when the desktop does not come up, every test fails.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../support/required.h"
#include "program/started_program.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::desktop::test {

class RealDesktop : public program::test::StartedProgram {
 protected:
  static void SetUpTestSuite() {
    // One display for the whole test program: the application stays connected to the first.
    if (!display_.empty()) {
      StartedProgram::SetUpTestSuite();
      return;
    }
    if (!broken_.empty()) return;
    for (const auto& [program, package] : {std::pair{"Xvfb", "xvfb"}, {"openbox", "openbox"}, {"xprop", "x11-utils"}}) {
      if (const auto found = ::vdm::test::installed({program}, package); !found) {
        broken_ = found.message();
        return;
      }
    }
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString openbox = QStandardPaths::findExecutable("openbox");
    const QString xprop = QStandardPaths::findExecutable("xprop");
    // Xvfb picks a free display itself and tells its number on the pipe, the one descriptor it
    // inherits.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
      broken_ = "no pipe";
      return;
    }
    const bool started = spawn({xvfb.toStdString(), "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                                "1280x1024x24", "-nolisten", "tcp"},
                               pipeFds[1]) > 0;
    ::close(pipeFds[1]);
    std::string display;
    pollfd wait{pipeFds[0], POLLIN, 0};
    char c = 0;
    while (started && ::poll(&wait, 1, -1) > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n') display += c;
    ::close(pipeFds[0]);
    if (display.empty()) {
      broken_ = "Xvfb did not start";
      return;
    }
    display_ = ":" + display;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    openbox_ = openbox.toStdString();
    xprop_ = xprop.toStdString();
    if (!startManager()) {
      broken_ = failure_;
      return;
    }
    StartedProgram::SetUpTestSuite();
  }

  void SetUp() override {
    if (!broken_.empty()) FAIL() << broken_;
    // Each test starts on a desktop with its window manager, or without one when it asks so.
    if (withManager() && manager_ <= 0) {
      ASSERT_TRUE(startManager()) << failure_;
    } else if (!withManager() && manager_ > 0) {
      ASSERT_TRUE(stopManager()) << "openbox did not end";
    }
    StartedProgram::SetUp();
  }

  // Whether the test runs under the window manager; a test without one says false.
  virtual bool withManager() const { return true; }

  void TearDown() override {
    if (broken_.empty()) StartedProgram::TearDown();
  }

  // The window manager has mapped a shown top-level window (a manager that frames windows maps
  // them once framed); a window inside the shell has nothing to wait for.
  static bool framed(const QWidget* top) {
    if (top == nullptr || !top->isVisible()) return false;
    return !top->isWindow() || (top->windowHandle() != nullptr && top->windowHandle()->isExposed());
  }

  // Asks the window manager to activate a top-level window and waits until it is the active one.
  // A manager may pass over a request that comes while it is busy with another window, as a
  // user's click would be repeated; the request is repeated each second until the window is active.
  static bool activate(QWidget* top) {
    QElapsedTimer sinceAsked;
    top->activateWindow();
    sinceAsked.start();
    return ::vdm::test::runUntil([&] {
      if (QApplication::activeWindow() == top) return true;
      if (sinceAsked.elapsed() >= 1000) {
        top->activateWindow();
        sinceAsked.restart();
      }
      return false;
    });
  }

  // Ends the program as the user does and starts it again in the same user folder; `whileEnded`
  // runs in between.
  void restart(const std::function<void()>& whileEnded = {}) {
    app::gEndeNachfrage = false;
    app::gShell->EndWindow();
    ASSERT_TRUE(::vdm::test::runUntil([] { return app::gShell == nullptr; }));
    if (whileEnded) whileEnded();
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    ASSERT_NE(app::STARTWINDOWS(), nullptr);
  }

 private:
  // Starts the window manager and waits until it has taken the display. A manager that ends
  // before that is started again, twice at most; its exit status and what it printed name the
  // failure. The wait has no limit of its own: a manager that neither takes the display nor ends is
  // ended with the test by ctest's limit.
  static bool startManager() {
    const std::string log =
        (std::filesystem::temp_directory_path() / ("vdm_openbox_" + std::to_string(::getpid()) + ".log")).string();
    for (int attempt = 0; attempt < 3; ++attempt) {
      manager_ = spawn({openbox_}, -1, log);
      if (manager_ <= 0) {
        failure_ = "openbox could not be started";
        continue;
      }
      if (managerReady(QString::fromStdString(xprop_))) {
        std::remove(log.c_str());
        return true;
      }
      int status = 0;
      ::waitpid(manager_, &status, 0);
      manager_ = 0;
      const std::string said = vdm::test::readAll(log);
      if (WIFEXITED(status)) {
        failure_ = "openbox ended with status " + std::to_string(WEXITSTATUS(status)) + " before it took the display";
      } else {
        failure_ = "openbox was ended by signal " + std::to_string(WTERMSIG(status)) + " before it took the display";
      }
      failure_ += ": " + said;
    }
    std::remove(log.c_str());
    return false;
  }

  // Ends the window manager and waits for its end: it hands the windows back to the display first.
  static bool stopManager() {
    const pid_t manager = manager_;
    manager_ = 0;
    int status = 0;
    return ::kill(manager, SIGTERM) == 0 && ::waitpid(manager, &status, 0) == manager;
  }

  // Started with the test's own lifetime: the child ends when the test process does. `keepFd`
  // (when not -1) stays open in the child; the child's id, or -1 when none was made.
  // `log` (when not empty) takes the child's output instead of /dev/null.
  static pid_t spawn(const std::vector<std::string>& args, int keepFd, const std::string& log = std::string()) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int quiet = ::open("/dev/null", O_RDWR);
    ::dup2(quiet, 0);
    const int out = log.empty() ? quiet : ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(out < 0 ? quiet : out, 1);
    ::dup2(out < 0 ? quiet : out, 2);
    if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }

  // A window manager that has taken the display names its check window on the root window.
  static bool managerReady(const QString& xprop) {
    while (!managerEnded()) {
      QProcess probe;
      probe.start(xprop, {"-root", "_NET_SUPPORTING_WM_CHECK"});
      if (probe.waitForFinished(-1) && probe.exitCode() == 0 && probe.readAllStandardOutput().contains("window id")) {
        return true;
      }
    }
    return false;
  }

  // Whether the manager process has ended; it stays unreaped for startManager to read its status.
  static bool managerEnded() {
    siginfo_t info{};
    return ::waitid(P_PID, manager_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == manager_;
  }

  static inline std::string failure_;
  static inline std::string broken_;
  static inline std::string display_;
  static inline std::string openbox_;
  static inline std::string xprop_;
  static inline pid_t manager_ = 0;
};

}  // namespace vdm::desktop::test
