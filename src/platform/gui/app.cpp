/*
 * Creates or adopts the one Qt application, fixes the numeric locale and publishes the App object
 * through a static pointer; Exec then runs the event loop until Quit is called or the main window
 * reports its end. Before the loop starts, Exec arms a screenshot timer if the environment asks
 * for one, and its callback may end the loop with an exit code. The toolkit's translation is held
 * outside the App object, in a guarded static pointer that turns null when the application deletes
 * the translator.
 */
#include "platform/gui/app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QTimer>
#include <QTranslator>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gui/desktop.h"
#include "platform/gui/window.h"

namespace vdm::gui {

App* App::instance_ = nullptr;

bool useToolkitLanguage(const std::string& language) {
  // Owned by the application, so it goes with it.
  static QPointer<QTranslator> installed;
  // The old translator goes before the new one is tried, so a failed load leaves the built-in
  // English and not the previous language.
  if (installed != nullptr) {
    QCoreApplication::removeTranslator(installed);
    delete installed.data();
  }
  // Without an application there is nothing to install into; this too counts as success.
  if (language.empty() || language == "en" || QCoreApplication::instance() == nullptr) return true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(language),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

// An adopted application is not owned and outlives this object. Qt keeps a reference to argc, so
// argc and argv must live as long as the application.
App::App(int& argc, char** argv) {
  if (QApplication::instance() == nullptr) ownedApp_ = std::make_unique<QApplication>(argc, argv);
  // Qt takes the user's locale at start-up; numbers are written with "." everywhere.
  std::setlocale(LC_NUMERIC, "C");
  // Closing the last window does not end the loop; that is left to Quit and to the main window's
  // ended signal connected in Exec.
  QApplication::setQuitOnLastWindowClosed(false);
  installDesktopServices();
  instance_ = this;
}

App::~App() {
  // A later App may have taken the pointer over, and it must not be cleared for that one.
  if (instance_ == this) instance_ = nullptr;
}

App* App::instance() { return instance_; }

int App::Exec(Window* mainWindow) {
  if (mainWindow != nullptr) {
    // A window that is already gone would not report its end any more, and the loop would wait for
    // it in vain.
    if (mainWindow->IsDestroyed()) return 0;
    QObject::connect(mainWindow, &Window::ended, QApplication::instance(), [] { QApplication::quit(); });
  }
  ScheduleScreenshotFromEnvironment();
  return QApplication::exec();
}

void App::Quit(int exitCode) { QApplication::exit(exitCode); }

void App::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

Dimension App::PrimaryScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? Dimension{screen->geometry().width(), screen->geometry().height()} : Dimension{};
}

Dimension App::DesktopSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? Dimension{screen->virtualGeometry().width(), screen->virtualGeometry().height()}
                           : Dimension{};
}

void App::ScheduleScreenshotFromEnvironment() {
  const char* path = std::getenv("VELDOMAR_SCREENSHOT");
  if (path == nullptr || *path == '\0') return;
  int delayMs = 2000;
  if (const char* delay = std::getenv("VELDOMAR_SCREENSHOT_DELAY_MS")) {
    int value = 0;
    const auto [end, ec] = std::from_chars(delay, delay + std::strlen(delay), value);
    // The whole text must be a number from 0 up: "1500" gives 1500, while "2s" and "-5" leave the
    // 2000.
    if (ec == std::errc() && *end == '\0' && value >= 0) delayMs = value;
  }
  const char* quit = std::getenv("VELDOMAR_SCREENSHOT_QUIT");
  const bool quitAfter = quit != nullptr && std::strcmp(quit, "1") == 0;
  // Copied, because the callback runs later and should not depend on the environment's own
  // storage.
  const std::string target(path);
  QTimer::singleShot(delayMs, QApplication::instance(), [target, quitAfter] {
    std::string error;
    if (!grabScreenToPng(target, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      QApplication::exit(3);
      return;
    }
    if (quitAfter) QApplication::exit(0);
  });
}

bool grabScreenToPng(const std::string& path, std::string* error) {
  QImage image;
  if (QScreen* screen = QGuiApplication::primaryScreen()) image = screen->grabWindow(0).toImage();
  // A picture one pixel wide or less is taken for a failed grab, just like a null one.
  if (image.isNull() || image.width() <= 1) {
    // No screen grab on this platform: paint the visible windows where they stand.
    const QSize size =
        QGuiApplication::primaryScreen() != nullptr ? QGuiApplication::primaryScreen()->size() : QSize(1024, 768);
    image = QImage(size, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    // The painter ends with this block, before the image is saved.
    QPainter painter(&image);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible()) painter.drawPixmap(widget->geometry().topLeft(), widget->grab());
    }
  }
  if (!image.save(QString::fromStdString(path), "PNG")) {
    if (error != nullptr) *error = path + ": cannot write the screenshot";
    return false;
  }
  return true;
}

}  // namespace vdm::gui
