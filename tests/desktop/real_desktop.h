// A started program on a real X server with a window manager, as a user's desktop has it: the
// suite starts its own Xvfb on a free display and openbox on it, and the program's windows get
// frames, title bars and the manager's stacking. A test may ask for the bare display instead. Without Xvfb, openbox or
// xprop every test skips; a desktop that is installed but does not come up fails them.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

#include "program/started_program.h"

namespace vdm::desktop::test {

class RealDesktop : public program::test::StartedProgram {
 protected:
  static constexpr int kServerStartMs = 20000;

  static void SetUpTestSuite() {
    // One display for the whole test program: the application stays connected to the first.
    if (!display_.empty()) {
      StartedProgram::SetUpTestSuite();
      return;
    }
    if (!missing_.empty() || !broken_.empty()) return;
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString openbox = QStandardPaths::findExecutable("openbox");
    const QString xprop = QStandardPaths::findExecutable("xprop");
    if (xvfb.isEmpty() || openbox.isEmpty() || xprop.isEmpty()) {
      missing_ = "Xvfb, openbox or xprop is not installed";
      return;
    }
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
    while (started && ::poll(&wait, 1, kServerStartMs) > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n') display += c;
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
      broken_ = "openbox did not take the display";
      return;
    }
    StartedProgram::SetUpTestSuite();
  }

  void SetUp() override {
    if (!broken_.empty()) FAIL() << broken_;
    if (!missing_.empty()) GTEST_SKIP() << missing_;
    // Each test starts on a desktop with its window manager, or without one when it asks so.
    if (withManager() && manager_ <= 0) {
      ASSERT_TRUE(startManager()) << "openbox did not take the display";
    } else if (!withManager() && manager_ > 0) {
      ASSERT_TRUE(stopManager()) << "openbox did not end";
    }
    StartedProgram::SetUp();
  }

  // Whether the test runs under the window manager; a test without one says false.
  virtual bool withManager() const { return true; }

  void TearDown() override {
    if (missing_.empty() && broken_.empty()) StartedProgram::TearDown();
  }

  // The window manager has mapped a shown top-level window (a manager that frames windows maps
  // them once framed); a window inside the shell has nothing to wait for.
  static bool framed(const QWidget* top) {
    if (top == nullptr || !top->isVisible()) return false;
    return !top->isWindow() || (top->windowHandle() != nullptr && top->windowHandle()->isExposed());
  }

  // Ends the program as the user does and starts it again in the same user folder.
  void restart() {
    app::gEndeNachfrage = false;
    app::gShell->EndWindow();
    ASSERT_TRUE(gui::waitUntil([] { return app::gShell == nullptr; }, kWaitMs));
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    ASSERT_NE(app::STARTWINDOWS(), nullptr);
  }

 private:
  static bool startManager() {
    manager_ = spawn({openbox_}, -1);
    return manager_ > 0 && managerReady(QString::fromStdString(xprop_));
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
  static pid_t spawn(const std::vector<std::string>& args, int keepFd) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int quiet = ::open("/dev/null", O_RDWR);
    ::dup2(quiet, 0);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }

  // A window manager that has taken the display names its check window on the root window.
  static bool managerReady(const QString& xprop) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kServerStartMs) {
      QProcess probe;
      probe.start(xprop, {"-root", "_NET_SUPPORTING_WM_CHECK"});
      if (probe.waitForFinished(kServerStartMs) && probe.exitCode() == 0 &&
          probe.readAllStandardOutput().contains("window id")) {
        return true;
      }
    }
    return false;
  }

  static inline std::string missing_;
  static inline std::string broken_;
  static inline std::string display_;
  static inline std::string openbox_;
  static inline std::string xprop_;
  static inline pid_t manager_ = 0;
};

}  // namespace vdm::desktop::test
