// Enter answers a question with the box's focused button, and that is all it does. The box acts on
// the key's press and closes; the key comes up a moment later in whatever window the desktop has
// brought to the front by then, as a user's key does. That window must not take the release for a
// key of its own: the fractal window that "Yes" opened has its close button focused, and the main
// window's fractal button, focused again after "No", acts on Enter's release.
// The window the answer opened also stays in front: when the box closes the desktop activates the
// main window, and the program may learn of that only after the new window has taken the keyboard.
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <utility>
#include <vector>

#include "app/appglobals.h"
#include "desktop/real_desktop.h"
#include "fractalwindow/fractalwindow.h"

namespace vdm::desktop::test {
namespace {

using fractalwindow::DTAFRAKTALE;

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
    return process.waitForFinished(kWaitMs) && process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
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
    ASSERT_TRUE(gui::waitUntil([] { return fractalWindows().empty(); }, kWaitMs));
  }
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
  ASSERT_TRUE(gui::waitUntil([&] { return QApplication::activeWindow() == fractal; }, kWaitMs));
  // A request the window manager handles after whatever the program asked before: a new size for
  // the new window. Once the server has it, the manager's active window is the answer.
  const QSize size = fractal->size() + QSize(16, 16);
  fractal->resize(size);
  ASSERT_TRUE(gui::waitUntil(
      [&] {
        gui::deliverQueuedEvents();
        return serverSize(fractal) == size;
      },
      kWaitMs));
  const QByteArray active = probe("xprop", {"-root", "_NET_ACTIVE_WINDOW"});
  EXPECT_TRUE(active.trimmed().endsWith("0x" + QByteArray::number(static_cast<qulonglong>(fractal->winId()), 16)))
      << active.toStdString();
}

}  // namespace
}  // namespace vdm::desktop::test
