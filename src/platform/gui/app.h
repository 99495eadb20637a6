// The application object: owns the Qt application, runs and ends the event loop, and lets
// waiting events run inside long loops. Knows no window class beyond Window.
// Screenshots of a running program: see ScheduleScreenshotFromEnvironment.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/geometry.h"

class QApplication;

namespace vdm::gui {

class Window;

class App {
 public:
  // Creates the Qt application (or adopts the one that exists). Numbers stay in the "C"
  // numeric locale whatever the user's locale, so that formatting elsewhere is unaffected.
  App(int& argc, char** argv);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static App* instance();

  // Runs the event loop until Quit, or until `mainWindow` (when given) has ended.
  int Exec(Window* mainWindow = nullptr);
  void Quit(int exitCode = 0);

  // Lets the waiting events run once and returns; long loops call it between steps.
  static void ProcessEvents();

  // Size of the primary screen and of the whole desktop, in pixels.
  static Dimension PrimaryScreenSize();
  static Dimension DesktopSize();

  // When VELDOMAR_SCREENSHOT names a PNG file, the screen (or, where the platform cannot grab
  // the screen, the top-level windows) is saved there VELDOMAR_SCREENSHOT_DELAY_MS after the
  // event loop starts (default 2000); with VELDOMAR_SCREENSHOT_QUIT=1 the program then quits.
  // Exec calls it; a failed write is reported on stderr and ends the program with exit code 3.
  void ScheduleScreenshotFromEnvironment();

 private:
  std::unique_ptr<QApplication> ownedApp_;
  static App* instance_;
};

// Gives the toolkit's own texts (the buttons of message boxes, the file dialog's labels and buttons,
// the edit menus of text fields) the language of the two-letter code `language` ("de"); "" gives
// the toolkit's built-in English. Replaces the translation of the previous call, so windows made
// afterwards speak the new language. False when the system holds no toolkit translation for it; the
// toolkit then speaks English.
bool useToolkitLanguage(const std::string& language);

// Saves the whole primary screen as PNG; falls back to painting the visible top-level
// windows onto one picture when the platform offers no screen grab. Error text in `error`.
bool grabScreenToPng(const std::string& path, std::string* error);

}  // namespace vdm::gui
