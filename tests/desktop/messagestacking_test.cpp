// The program's messages stand in front of its windows, with a window manager and without one, also
// in front of a shell that covers the screen's top-left corner, where the message lines come up: the
// shape viewer's reason, which comes up as the viewer opens and brings the shell to the front, the
// other message lines, also when a window comes up over them afterwards, a message box that asks
// the user, and the result of a file run in front of the file-run dialog it was started from. Under
// a manager the order is the one it keeps (_NET_CLIENT_LIST_STACKING, bottom first); with it or
// without one, the desktop shows the message where it covers the shell.
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "controls/dlgmsg.h"
#include "desktop/real_desktop.h"
#include "filedialog/dlgdatei.h"
#include "platform/gui/dialogs.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::desktop::test {
namespace {

using ::vdm::test::runUntil;
using ::vdm::test::writeAll;
using Kind = controls::DLGMSG::Kind;

class MessageStacking : public RealDesktop, public ::testing::WithParamInterface<bool> {
 protected:
  bool withManager() const override { return GetParam(); }

  // The program's windows in the manager's stacking order, bottom first.
  static std::vector<WId> stacking() {
    QProcess process;
    process.start(QStandardPaths::findExecutable("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    if (!process.waitForFinished(-1) || process.exitCode() != 0) return {};
    const QByteArray said = process.readAllStandardOutput();
    const int hash = said.indexOf('#');
    std::vector<WId> windows;
    if (hash < 0) return windows;
    for (const QByteArray& id : said.mid(hash + 1).split(',')) windows.push_back(id.trimmed().toULongLong(nullptr, 16));
    return windows;
  }

  // Whether the desktop shows `box` at its middle, where `below` covers the screen too, and a
  // manager stacks it above `below`.
  bool standsAbove(const QWidget* box, const QWidget* below) const {
    if (!framed(box)) return false;
    const QPoint middle = box->frameGeometry().center();
    if (!below->frameGeometry().contains(middle)) return false;
    if (withManager()) {
      const std::vector<WId> order = stacking();
      const auto at = [&](const QWidget* w) {
        return std::find(order.begin(), order.end(), w->winId()) - order.begin();
      };
      const auto boxAt = at(box), belowAt = at(below);
      if (boxAt == std::ssize(order) || belowAt == std::ssize(order) || boxAt < belowAt) return false;
    }
    const QWidget* shown = QApplication::widgetAt(middle);
    return shown != nullptr && shown->window() == box;
  }

  static QWidget* top(Kind kind) { return controls::gMeldung->Box(kind)->TopWidget(); }

  // The shell over the whole screen and the window the user works in: maximised by the manager, or
  // without one placed so, as nothing would maximise it.
  bool shellOverTheScreen() const {
    QWidget* shell = app::gShell->TopWidget();
    if (!runUntil([shell] { return framed(shell); })) return false;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (withManager()) {
      app::gShell->Show(gui::ShowState::Maximized);
    } else {
      shell->setGeometry(screen);
    }
    const QPoint corner(controls::kMessageBoxScreenMarginPx + 5, controls::kMessageBoxScreenMarginPx + 5);
    return runUntil(
               [&] { return (!withManager() || shell->isMaximized()) && shell->frameGeometry().contains(corner); }) &&
           activate(shell);
  }
};

TEST_P(MessageStacking, MessageLinesStandInFrontOfAShellOverTheScreen) {
  // The boxes stay until the test is done with them, however long it takes.
  const int tick = controls::WAITBOX::tickIntervalMs();
  controls::WAITBOX::setTickIntervalMs(24 * 3600 * 1000);
  ASSERT_TRUE(shellOverTheScreen());
  const QWidget* shell = app::gShell->TopWidget();

  // The shape viewer's reason for a file without a point, as the user opens it.
  writeAll(root_ + "empty.csv", "id,WKT\n");
  ASSERT_EQ(QProcess::execute("ogr2ogr",
                              {"-f", "ESRI Shapefile", "-nlt", "POINT", QString::fromStdString(root_ + "empty.shp"),
                               QString::fromStdString(root_ + "empty.csv")}),
            0);
  main().ACTIVATEDATEIQ(root_ + "empty.shp");
  changeFileSettings([](mainwindow::FileSettings& s) { s.sourceFormat = "SHP"; });
  ASSERT_TRUE(app::gShell->invokeCommand("FENDATEIBEARBQUELL"));
  ASSERT_EQ(controls::gMeldung->GETFEHLER(), "The shapefile holds no point");
  EXPECT_TRUE(runUntil([&] { return standsAbove(top(Kind::Error), shell); }));

  // The other message lines, shown while the shell is the active window again.
  ASSERT_TRUE(activate(app::gShell->TopWidget()));
  controls::gMeldung->MELDUNGERFOLG("12 points transformed", std::string());
  controls::gMeldung->MELDUNGHINWEIS("3D mode is on", std::string());
  for (const Kind kind : {Kind::Success, Kind::Hint, Kind::Error}) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_TRUE(runUntil([&] { return standsAbove(top(kind), shell); }));
  }

  // A window that comes up over them afterwards, as a dialog does, leaves them in front.
  QDialog later;
  later.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  later.show();
  ASSERT_TRUE(runUntil([&] { return framed(&later); }));
  for (const Kind kind : {Kind::Success, Kind::Hint, Kind::Error}) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_TRUE(runUntil([&] { return standsAbove(top(kind), &later); }));
  }
  controls::WAITBOX::setTickIntervalMs(tick);
}

TEST_P(MessageStacking, AMessageBoxStandsInFrontOfAShellOverTheScreen) {
  ASSERT_TRUE(shellOverTheScreen());
  const QWidget* shell = app::gShell->TopWidget();
  gui::ScopedDialogProvider desktop(nullptr);  // the desktop's own message box
  std::optional<bool> above;
  QTimer look;
  look.setInterval(10);
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !framed(box) || above) return;
    look.stop();  // the wait below runs the event loop: no second look meanwhile
    above = runUntil([&] { return standsAbove(box, shell); });
    box->button(QMessageBox::Ok)->click();
  });
  look.start();
  // A box of no window: the program's texts that stand on their own ask through one like it.
  gui::ErrorBox(nullptr, "The settings could not be saved to the file", "VELDOMARpro");
  look.stop();
  ASSERT_TRUE(above.has_value()) << "no box was shown";
  EXPECT_TRUE(*above);
}

// The result of a file run started from the file-run dialog that the user has dragged over the
// screen's top-left corner, where the message lines come up: the run's question, answered with
// Return, brings the shell to the front, the dialog comes back over the shell after the run, and
// the box of the result stands in front of the dialog that asked for the run: the success of a
// run, and the error of a damaged shapefile.
TEST_P(MessageStacking, ARunsResultStandsInFrontOfTheFileRunDialogOverTheCorner) {
  const int tick = controls::WAITBOX::tickIntervalMs();
  controls::WAITBOX::setTickIntervalMs(24 * 3600 * 1000);
  ASSERT_TRUE(runUntil([] { return framed(app::gShell->TopWidget()); }));
  writeAll(root_ + "points.txt", "3500000 5500000\r\n");
  writeAll(root_ + "damaged.shp", "not a shapefile\r\n");
  const struct {
    const char* source;
    const char* format;
    Kind result;
  } runs[] = {{"points.txt", "TXT", Kind::Success}, {"damaged.shp", "SHP", Kind::Error}};
  app::gShell->invokeCommand("PRODATEIPARAMETER");
  auto* dialog = dynamic_cast<filedialog::DLGDATEI*>(app::gShell->WINGET(filedialog::DLGDATEI::kKey));
  ASSERT_NE(dialog, nullptr);
  QWidget* files = dialog->TopWidget();
  ASSERT_TRUE(runUntil([files] { return framed(files); }));
  files->move(0, 0);
  const QPoint corner(controls::kMessageBoxScreenMarginPx + 5, controls::kMessageBoxScreenMarginPx + 5);
  ASSERT_TRUE(runUntil([&] { return files->frameGeometry().contains(corner); }));
  gui::ScopedDialogProvider desktop(nullptr);  // the desktop's own question box
  for (const auto& run : runs) {
    SCOPED_TRACE(run.source);
    main().ACTIVATEDATEIQ(root_ + run.source);
    main().ACTIVATEDATEIZ(root_ + "out.txt");
    changeFileSettings([&run](mainwindow::FileSettings& s) {
      s.sourceFormat = run.format;
      s.targetFormat = "TXT";
    });
    dialog->UEBERNEHMEN();
    ASSERT_TRUE(activate(files));
    bool asked = false;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (question == nullptr || !framed(question)) return;
      answer.stop();
      asked = true;
      gui::pressKey(question->focusWidget() != nullptr ? question->focusWidget() : question, Qt::Key_Return);
    });
    answer.start();
    dialog->invokeCommand("BUTBERECHNEN");
    answer.stop();
    ASSERT_TRUE(asked);
    ASSERT_TRUE(top(run.result)->isVisible()) << controls::gMeldung->GETFEHLER();
    // Once the dialog is the window the user works in again, the result stands in front of it.
    ASSERT_TRUE(runUntil([files] { return QApplication::activeWindow() == files; }));
    EXPECT_TRUE(runUntil([&] { return standsAbove(top(run.result), files); }));
  }
  controls::WAITBOX::setTickIntervalMs(tick);
}

INSTANTIATE_TEST_SUITE_P(Desktop, MessageStacking, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return info.param ? std::string("WithWindowManager") : std::string("WithoutWindowManager");
});

}  // namespace
}  // namespace vdm::desktop::test
