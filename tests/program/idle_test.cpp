// An idle program costs nothing: once its windows have been painted, nothing paints them again
// until something changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "started_program.h"
#include "viewers/viewers.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::program::test {
namespace {

using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

// Counts the paint events of the roots and of every widget inside them.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(std::vector<QWidget*> roots) : roots_(std::move(roots)) { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    const bool inside = std::any_of(roots_.begin(), roots_.end(),
                                    [widget](QWidget* root) { return widget == root || root->isAncestorOf(widget); });
    if (inside) {
      ++total;
      ++byWidget[widget->metaObject()->className() + std::string(" ") + widget->objectName().toStdString()];
    }
    return false;
  }

  int total = 0;
  std::map<std::string, int> byWidget;

 private:
  std::vector<QWidget*> roots_;
};

class IdleProgram : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    // The caret of the focused field blinks by design; it is not what is measured here.
    flashTime_ = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
  }
  void TearDown() override {
    QApplication::setCursorFlashTime(flashTime_);
    StartedProgram::TearDown();
  }

 private:
  int flashTime_ = 0;
};

TEST_F(IdleProgram, TheIdleWindowsArePaintedOnlyOnce) {
  // The main window, the file-run dialog and a viewer, as a user leaves them open.
  const std::string file = root_ + "points.txt";
  writeAll(file, "3500000 5500000\r\n3500100 5500100\r\n");
  ASSERT_TRUE(app::gShell->TOGGLEWINDOW("DATEIKONF"));
  ASSERT_TRUE(viewers::showInViewer("TEXTQUELL", file));
  std::vector<QWidget*> windows = {main().TopWidget()};
  for (const char* key : {"DATEIKONF", "TEXTQUELL"}) {
    gui::Window* window = app::gShell->WINGET(key);
    ASSERT_NE(window, nullptr) << key;
    ASSERT_TRUE(runUntil([&] { return window->IsVisible(); })) << key;
    windows.push_back(window->TopWidget());
  }
  {
    // The first paint of the shown windows.
    PaintCounter first(windows);
    for (QWidget* window : windows) window->update();
    ASSERT_TRUE(runUntil([&] { return first.total >= static_cast<int>(windows.size()); }));
  }
  gui::deliverQueuedEvents();

  // Three seconds of the program's own time: every timer it has due in them (blinking, polling,
  // delayed refreshes) runs, however slow the machine, and what those timers queue is delivered.
  PaintCounter idle(windows);
  gui::runUntilWitnessFires(3000);
  gui::deliverQueuedEvents();
  std::string painted;
  for (const auto& [name, count] : idle.byWidget) painted += name + ": " + std::to_string(count) + "\n";
  EXPECT_EQ(idle.total, 0) << painted;
}

}  // namespace
}  // namespace vdm::program::test
