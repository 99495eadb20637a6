// The program's message boxes come up whole on the screen under a window manager: each box of a
// message stands with its frame, title bar included, at the screen's top-left corner, the other
// shown boxes directly below it, every time a box is shown again after it was hidden. The frames
// are read from the X server (the manager's frame extents around the box's place), which knows them
// whether or not the program has learnt them yet.
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

#include <string>
#include <vector>

#include "controls/dlgmsg.h"
#include "desktop/real_desktop.h"
#include "../support/run_until.h"

namespace vdm::desktop::test {
namespace {

using ::vdm::test::runUntil;
using Kind = controls::DLGMSG::Kind;

class MessageBoxes : public RealDesktop {
 protected:
  static QWidget* top(Kind kind) { return controls::gMeldung->Box(kind)->TopWidget(); }

  // What a tool of the X server prints about the box's window.
  static QByteArray probe(const char* tool, const QWidget* box, const QStringList& more = {}) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(tool), QStringList{"-id", QString::number(box->winId())} + more);
    return process.waitForFinished(-1) && process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
  }

  // The frame of the shown box as the X server has it, once the manager has framed it (it then
  // names the frame's edges on the box, the title bar at the top), else an empty rectangle.
  static QRect managerFrame(Kind kind) {
    const QWidget* box = top(kind);
    if (!framed(box)) return {};
    const QByteArray extents = probe("xprop", box, {"_NET_FRAME_EXTENTS"});
    const int equals = extents.indexOf('=');
    if (equals < 0) return {};
    const QList<QByteArray> edges = extents.mid(equals + 1).split(',');  // left, right, top, bottom
    if (edges.size() != 4 || edges[2].trimmed().toInt() <= 0) return {};
    int area[4] = {0, 0, -1, -1};
    const char* keys[4] = {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"};
    for (const QByteArray& line : probe("xwininfo", box).split('\n')) {
      for (int i = 0; i < 4; ++i) {
        if (line.trimmed().startsWith(keys[i])) area[i] = line.trimmed().mid(qstrlen(keys[i])).trimmed().toInt();
      }
    }
    if (area[2] < 0) return {};
    return QRect(area[0], area[1], area[2], area[3])
        .adjusted(-edges[0].trimmed().toInt(), -edges[2].trimmed().toInt(), edges[1].trimmed().toInt(),
                  edges[3].trimmed().toInt());
  }

  static void show(Kind kind, const std::string& text) {
    switch (kind) {
      case Kind::Error:
        controls::gMeldung->MELDUNGFEHLER(text, std::string());
        break;
      case Kind::Success:
        controls::gMeldung->MELDUNGERFOLG(text, std::string());
        break;
      case Kind::Hint:
        controls::gMeldung->MELDUNGHINWEIS(text, std::string());
        break;
    }
  }

  static void hideAll() {
    controls::gMeldung->HIDEFEHLER();
    controls::gMeldung->HIDEERFOLG();
    controls::gMeldung->HIDEHINWEIS();
    for (const Kind kind : {Kind::Error, Kind::Success, Kind::Hint}) {
      ASSERT_TRUE(runUntil([kind] { return !top(kind)->isVisible() && !top(kind)->windowHandle()->isExposed(); }));
    }
    gui::deliverQueuedEvents();
  }

  // The boxes shown, from the top down, stand with their frames at the left margin, the first at
  // the top margin and each further one directly below the one above, all inside the screen.
  static void expectStacked(const std::vector<Kind>& order) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    int top = controls::kMessageBoxScreenMarginPx;
    for (const Kind kind : order) {
      SCOPED_TRACE(static_cast<int>(kind));
      ASSERT_TRUE(runUntil([kind] { return managerFrame(kind).isValid(); }));
      const QPoint corner(controls::kMessageBoxScreenMarginPx, top);
      runUntil([&] { return managerFrame(kind).topLeft() == corner; });
      const QRect frame = managerFrame(kind);
      EXPECT_EQ(frame.topLeft(), corner);
      EXPECT_TRUE(screen.contains(frame))
          << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
      top = frame.bottom() + 1;
    }
  }
};

TEST_F(MessageBoxes, EveryBoxComesUpWholeOnTheScreenEachTimeItIsShown) {
  ASSERT_TRUE(runUntil([] { return framed(app::gShell->TopWidget()); }));
  // The boxes stay until the test hides them, however long a round takes.
  const int tick = controls::WAITBOX::tickIntervalMs();
  controls::WAITBOX::setTickIntervalMs(24 * 3600 * 1000);
  // Texts of one and of several lines, so that the boxes change their size between rounds.
  const std::string texts[] = {
      "/dev/ttyS0: is the only port present",
      "editor ended with status 1: a text long enough to be wrapped over more than one line of the box, "
      "and a third one as well, to make the box taller than the last one",
      "index.html cannot be opened",
  };
  // One box alone, then the three stacked under the box of the latest message.
  const struct {
    Kind kind;
    const char* suffix;
    std::vector<Kind> stacked;
  } steps[] = {
      {Kind::Error, "", {Kind::Error}},
      {Kind::Success, "", {Kind::Success, Kind::Error}},
      {Kind::Hint, " (hint)", {Kind::Hint, Kind::Success, Kind::Error}},
      {Kind::Error, " again", {Kind::Error, Kind::Success, Kind::Hint}},
  };
  for (int round = 0; round < 4 && !HasFatalFailure(); ++round) {
    SCOPED_TRACE(round);
    for (const auto& step : steps) {
      show(step.kind, texts[round % 3] + step.suffix);
      expectStacked(step.stacked);
      if (HasFatalFailure()) break;
    }
    if (!HasFatalFailure()) hideAll();
  }
  controls::WAITBOX::setTickIntervalMs(tick);
}

}  // namespace
}  // namespace vdm::desktop::test
