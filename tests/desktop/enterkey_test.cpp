// Enter answers a question with the box's focused button, and that is all it does. The box acts on
// the key's press and closes; the key comes up a moment later in whatever window the desktop has
// brought to the front by then, as a user's key does. That window must not take the release for a
// key of its own: the fractal window that "Yes" opened has its close button focused, and the main
// window's fractal button, focused again after "No", acts on Enter's release.
// The window the answer opened also stays in front: when the box closes the desktop activates the
// main window, and the program may learn of that only after the new window has taken the keyboard.
// A key held a little longer repeats, and its repeats come to the new window: they do nothing there.
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <dlfcn.h>

#include <set>
#include <utility>
#include <vector>

#include "app/appglobals.h"
#include "desktop/real_desktop.h"
#include "fractalwindow/fractalwindow.h"
#include "../support/run_until.h"

namespace vdm::desktop::test {
namespace {

using fractalwindow::DTAFRAKTALE;
using ::vdm::test::runUntil;

// The keyboard as the X server drives it: keys pressed and released through the server's test
// extension, on a connection of the test's own, so that the server repeats a held key as it does
// a user's. The client libraries are opened when needed; without them `ready()` is false.
class ServerKeyboard {
 public:
  ServerKeyboard() {
    x11_ = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    xtst_ = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11_ == nullptr || xtst_ == nullptr) return;
    using OpenDisplay = void* (*)(const char*);
    using AutoRepeatOn = int (*)(void*);
    open_ = reinterpret_cast<OpenDisplay>(::dlsym(x11_, "XOpenDisplay"));
    close_ = reinterpret_cast<CloseDisplay>(::dlsym(x11_, "XCloseDisplay"));
    sync_ = reinterpret_cast<Sync>(::dlsym(x11_, "XSync"));
    keycode_ = reinterpret_cast<KeysymToKeycode>(::dlsym(x11_, "XKeysymToKeycode"));
    fake_ = reinterpret_cast<FakeKeyEvent>(::dlsym(xtst_, "XTestFakeKeyEvent"));
    auto repeatOn = reinterpret_cast<AutoRepeatOn>(::dlsym(x11_, "XAutoRepeatOn"));
    if (open_ == nullptr || close_ == nullptr || sync_ == nullptr || keycode_ == nullptr || fake_ == nullptr ||
        repeatOn == nullptr) {
      return;
    }
    display_ = open_(nullptr);
    if (display_ != nullptr) repeatOn(display_);
  }
  ~ServerKeyboard() {
    if (display_ != nullptr) close_(display_);
    if (xtst_ != nullptr) ::dlclose(xtst_);
    if (x11_ != nullptr) ::dlclose(x11_);
  }
  ServerKeyboard(const ServerKeyboard&) = delete;
  ServerKeyboard& operator=(const ServerKeyboard&) = delete;

  bool ready() const { return display_ != nullptr; }
  // Presses or releases the key of an X key symbol, and returns once the server has it.
  bool key(unsigned long keysym, bool press) {
    const unsigned char code = keycode_(display_, keysym);
    if (code == 0 || fake_(display_, code, press ? 1 : 0, 0) == 0) return false;
    sync_(display_, 0);
    return true;
  }

 private:
  using CloseDisplay = int (*)(void*);
  using Sync = int (*)(void*, int);
  using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
  using FakeKeyEvent = int (*)(void*, unsigned int, int, unsigned long);
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  void* (*open_)(const char*) = nullptr;
  CloseDisplay close_ = nullptr;
  Sync sync_ = nullptr;
  KeysymToKeycode keycode_ = nullptr;
  FakeKeyEvent fake_ = nullptr;
  void* display_ = nullptr;
};

constexpr unsigned long kKeysymReturn = 0xff0d;

// Counts the Enter presses that reach the widgets of one window, each event once, and the
// releases that reach any window.
class EnterWatch : public QObject {
 public:
  QPointer<QWidget> window;
  std::set<quint64> pressesInWindow;
  int releases = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    if (event->type() == QEvent::KeyPress && window != nullptr && widget->window() == window) {
      pressesInWindow.insert(key->timestamp());
    }
    if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) ++releases;
    return false;
  }
};

class EnterKey : public RealDesktop {
 protected:
  static std::vector<DTAFRAKTALE*> fractalWindows() {
    std::vector<DTAFRAKTALE*> windows;
    for (const app::ChildRow& row : app::gChildList) {
      if (row.kind != app::kChildFractal) continue;
      if (auto* window = dynamic_cast<DTAFRAKTALE*>(row.window.data())) windows.push_back(window);
    }
    return windows;
  }

  // What a tool of the X server prints.
  static QByteArray probe(const char* tool, const QStringList& arguments) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(tool), arguments);
    return process.waitForFinished(-1) && process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
  }

  // The size the X server gives the window.
  static QSize serverSize(const QWidget* top) {
    QSize size;
    for (const QByteArray& line : probe("xwininfo", {"-id", QString::number(top->winId())}).split('\n')) {
      const QByteArray item = line.trimmed();
      if (item.startsWith("Width:")) size.setWidth(item.mid(6).trimmed().toInt());
      if (item.startsWith("Height:")) size.setHeight(item.mid(7).trimmed().toInt());
    }
    return size;
  }

  // The key as the desktop delivers it: to the focused widget of the active window.
  static void sendEnter(QEvent::Type type) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window has the keyboard";
    QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &key);
  }
};

TEST_F(EnterKey, EnterInTheFractalQuestionAnswersWithTheFocusedButtonAndItsReleaseDoesNothingMore) {
  gui::ScopedDialogProvider desktop(nullptr);  // the desktop's own question box
  QWidget* mainTop = main().TopWidget()->window();
  for (const auto& [button, opens] : {std::pair{QMessageBox::Yes, true}, std::pair{QMessageBox::No, false}}) {
    SCOPED_TRACE(opens ? "Yes" : "No");
    ASSERT_TRUE(fractalWindows().empty());
    int questions = 0;
    bool pressed = false;
    // The user: reads the question once it is in front, puts the focus on the answer and presses
    // Enter; a question asked again is counted and answered "No" by a click.
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&, button = button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible() || box->property("vdmSeen").toBool()) return;
      if (QApplication::activeWindow() != box) return;
      box->setProperty("vdmSeen", true);
      ++questions;
      if (pressed) {
        box->button(QMessageBox::No)->click();
        return;
      }
      box->button(button)->setFocus();
      pressed = true;
      sendEnter(QEvent::KeyPress);
    });
    user.start();
    ASSERT_TRUE(activate(mainTop));
    main().OCCBUTFRAKTAL->setFocus();
    gui::clickWidget(main().OCCBUTFRAKTAL);
    ASSERT_TRUE(pressed) << "no question was asked";
    // The key comes up in the window the desktop has put in front once the box is gone: the new
    // fractal window, or the main window again.
    QWidget* front = opens && !fractalWindows().empty() ? fractalWindows().front()->TopWidget()->window() : mainTop;
    ASSERT_TRUE(activate(front));
    sendEnter(QEvent::KeyRelease);
    gui::deliverQueuedEvents();
    user.stop();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(fractalWindows().size(), opens ? 1u : 0u);
    for (DTAFRAKTALE* window : fractalWindows()) window->EndWindow();
    ASSERT_TRUE(runUntil([] { return fractalWindows().empty(); }));
  }
}

// Yes focused, Enter held until the server has repeated it into the window that opened: the
// window stays open, as it does for a short press.
TEST_F(EnterKey, EnterHeldOnYesOpensTheFractalWindowAndItsRepeatsDoNotCloseIt) {
  ServerKeyboard keyboard;
  ASSERT_TRUE(keyboard.ready()) << "no X test extension client (libX11, libXtst)";
  gui::ScopedDialogProvider desktop(nullptr);  // the desktop's own question box
  QWidget* mainTop = main().TopWidget()->window();
  ASSERT_TRUE(activate(mainTop));
  EnterWatch watch;
  QApplication::instance()->installEventFilter(&watch);
  bool pressed = false;
  bool pressFailed = false;
  // The user: once the question is in front, puts the focus on Yes and holds Enter down.
  QTimer user;
  user.setInterval(10);
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (pressed || box == nullptr || !box->isVisible() || QApplication::activeWindow() != box) return;
    box->button(QMessageBox::Yes)->setFocus();
    pressed = true;
    pressFailed = !keyboard.key(kKeysymReturn, true);
  });
  user.start();
  main().OCCBUTFRAKTAL->setFocus();
  gui::clickWidget(main().OCCBUTFRAKTAL);
  user.stop();
  ASSERT_TRUE(pressed) << "no question was asked";
  ASSERT_FALSE(pressFailed) << "the server refused the key";
  // Held until two repeats have come to the new window, or the window is gone.
  bool opened = false;
  runUntil([&] {
    const std::vector<DTAFRAKTALE*> windows = fractalWindows();
    if (windows.empty()) return opened;
    opened = true;
    if (watch.window == nullptr) watch.window = windows.front()->TopWidget()->window();
    return watch.pressesInWindow.size() >= 2;
  });
  const bool repeated = watch.pressesInWindow.size() >= 2;
  const bool released = keyboard.key(kKeysymReturn, false);
  EXPECT_TRUE(runUntil([&] { return watch.releases > 0; }));
  gui::deliverQueuedEvents();
  QApplication::instance()->removeEventFilter(&watch);
  EXPECT_TRUE(released);
  EXPECT_TRUE(opened) << "Yes opened no fractal window";
  EXPECT_TRUE(repeated) << "the held key's repeats did not reach the new window";
  EXPECT_EQ(fractalWindows().size(), 1u);
  for (DTAFRAKTALE* window : fractalWindows()) window->EndWindow();
  ASSERT_TRUE(runUntil([] { return fractalWindows().empty(); }));
}

TEST_F(EnterKey, TheMainWindowActivatedLateLeavesTheNewFractalWindowInFront) {
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  gui::clickWidget(main().OCCBUTFRAKTAL);
  ASSERT_EQ(fractalWindows().size(), 1u);
  QWidget* fractal = fractalWindows().front()->TopWidget()->window();
  QWidget* shell = app::gShell->TopWidget()->window();
  ASSERT_TRUE(activate(shell));
  // As the box closes the desktop activates the main window's frame, and a moment later the new
  // window; the program hears of both only afterwards.
  shell->activateWindow();
  fractal->activateWindow();
  ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == fractal; }));
  // A request the window manager handles after whatever the program asked before: a new size for
  // the new window. Once the server has it, the manager's active window is the answer.
  const QSize size = fractal->size() + QSize(16, 16);
  fractal->resize(size);
  ASSERT_TRUE(runUntil([&] {
    gui::deliverQueuedEvents();
    return serverSize(fractal) == size;
  }));
  const QByteArray active = probe("xprop", {"-root", "_NET_ACTIVE_WINDOW"});
  EXPECT_TRUE(active.trimmed().endsWith("0x" + QByteArray::number(static_cast<qulonglong>(fractal->winId()), 16)))
      << active.toStdString();
}

}  // namespace
}  // namespace vdm::desktop::test
