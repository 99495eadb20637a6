#include "platform/gui/testharness.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <algorithm>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "platform/gui/app.h"
#include "platform/gui/controls.h"

// Qt's own entry to the shortcut map, the one its test library uses for simulated keys.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* receiver, ulong timestamp, int key,
                                               Qt::KeyboardModifiers modifiers, const QString& text = QString(),
                                               bool autoRepeat = false, ushort count = 1);

namespace vdm::gui {

App& testApp() {
  static int argc = 1;
  static char name[] = "veldomar-test";
  static char* argv[] = {name, nullptr};
  if (App::instance() != nullptr) return *App::instance();
  // Kept to the end of the process: Qt's own globals are gone by the time static objects die.
  return *new App(argc, argv);
}

namespace {

void sendKey(QWidget* widget, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

}  // namespace

void pressShortcut(QWidget* widget, int qtKey, unsigned qtModifiers) {
  QWidget* top = widget->window();
  top->activateWindow();
  QApplication::setActiveWindow(top);
  QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : widget;
  const auto modifiers = Qt::KeyboardModifiers::fromInt(static_cast<int>(qtModifiers));
  // The desktop offers every key press to the shortcuts first; only an unused key goes on.
  if (qt_sendShortcutOverrideEvent(target, 0, qtKey, modifiers)) return;
  sendKey(target, qtKey, modifiers, QString());
}

void typeText(QWidget* widget, const std::string& text) {
  for (const QChar ch : QString::fromStdString(text)) {
    const int key = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - 'A') : ch.unicode();
    sendKey(widget, ch.isLetter() && ch.toUpper().unicode() <= 'Z' ? key : ch.unicode(), Qt::NoModifier, QString(ch));
  }
}

void pressKey(QWidget* widget, int qtKey, unsigned qtModifiers) {
  sendKey(widget, qtKey, Qt::KeyboardModifiers::fromInt(static_cast<int>(qtModifiers)), QString());
}

void clickWidget(QWidget* widget) {
  // Check boxes and radio buttons take clicks only on their mark and text, which start left.
  const bool markAtLeft = qobject_cast<QCheckBox*>(widget) != nullptr || qobject_cast<QRadioButton*>(widget) != nullptr;
  const QPointF centre(markAtLeft ? std::min(6.0, widget->width() / 2.0) : widget->width() / 2.0,
                       widget->height() / 2.0);
  const QPointF global = widget->mapToGlobal(centre);
  QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

void chooseComboItem(ComboBox& combo, int itemNo) {
  pressKey(&combo, Qt::Key_Home);
  for (int n = 1; n < itemNo; ++n) pressKey(&combo, Qt::Key_Down);
}

void deliverQueuedEvents() {
  // A handler may queue further events (a close queues the window's deletion); a few rounds deliver
  // such chains, the bound keeps a handler that queues forever from hanging the test.
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

void runUntilWitnessFires(int ms) {
  bool fired = false;
  QTimer witness;
  witness.setSingleShot(true);
  QObject::connect(&witness, &QTimer::timeout, [&fired] { fired = true; });
  witness.start(ms);
  while (!fired) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace vdm::gui
