// A started program on a real X server with a window manager, as a user's desktop has it: the
// suite starts its own Xvfb on a free display and openbox on it, and the program's windows get
// frames, title bars and the manager's stacking. Without Xvfb or openbox every test skips.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <unistd.h>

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
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (xvfb.isEmpty() || openbox.isEmpty()) {
      missing_ = "Xvfb or openbox is not installed";
      return;
    }
    // Xvfb picks a free display itself and tells its number on the pipe.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
      missing_ = "no pipe";
      return;
    }
    spawn({xvfb.toStdString(), "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp"},
          pipeFds[1]);
    ::close(pipeFds[1]);
    std::string display;
    pollfd wait{pipeFds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&wait, 1, kServerStartMs) > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n') display += c;
    ::close(pipeFds[0]);
    if (display.empty()) {
      missing_ = "Xvfb did not start";
      return;
    }
    display_ = ":" + display;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    spawn({openbox.toStdString()}, -1);
    StartedProgram::SetUpTestSuite();
  }

  void SetUp() override {
    if (!missing_.empty()) GTEST_SKIP() << missing_;
    StartedProgram::SetUp();
  }

  void TearDown() override {
    if (missing_.empty()) StartedProgram::TearDown();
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
  // Started with the test's own lifetime: the child ends when the test process does.
  static void spawn(const std::vector<std::string>& args, int keepFd) {
    const pid_t pid = ::fork();
    if (pid != 0) return;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int quiet = ::open("/dev/null", O_RDWR);
    ::dup2(quiet, 0);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    (void)keepFd;
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }

  static inline std::string missing_;
  static inline std::string display_;
};

}  // namespace vdm::desktop::test
