// The program's start: folders and settings file, the geodetic library, the shell, the main
// window and the windows of the last run, then the event loop until the shell closes.
// Owns the main-window factory; knows the main window only through MainWindowPort.
#pragma once

#include <functional>

#include "app/winshell.h"
#include "platform/gui/app.h"

namespace vdm::app {

// Creates the main window as a child of the shell and shows it. The program sets it once the
// main window exists; without it the shell stands alone.
using MainWindowFactory = std::function<MainWindowPort*(WINSHELL& shell)>;
void setMainWindowFactory(MainWindowFactory factory);

// The start before the event loop: folders and files, the geodetic library, the shell (shown),
// the main window and the windows of the last run. nullptr after a failure, whose message has
// been shown, or when the user closed the shell during its greeting; no window exists then.
WINSHELL* STARTWINDOWS();

class APP : public gui::App {
 public:
  APP(int& argc, char** argv) : gui::App(argc, argv) {}
  // The whole run; the exit code: 0 after a normal end (also a close during the greeting), 1 after
  // a failed start.
  int START();
};

}  // namespace vdm::app
