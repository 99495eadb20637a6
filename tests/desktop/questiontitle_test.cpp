// The program's Yes/No question under a window manager keeps its whole title: the frame the
// manager puts round the box leaves the title, in bold, room beside the title bar's icon, its
// three buttons and the space around them. The German fractal question is short, which makes the
// narrowest box; at a larger scale the box grows and the manager's bar does not.
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <string>

#include "desktop/real_desktop.h"

namespace vdm::desktop::test {
namespace {

class QuestionTitle : public RealDesktop {
 protected:
  // What the X server holds of a box: the frame the manager put round it (left, right, top,
  // bottom) and the window's own width. Empty until the manager has framed it.
  struct ServerView {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int width = 0;
  };
  // True when a look at the server ended well. While this thread waits for a tool it answers the
  // manager nothing, and the manager may be waiting on it (a server grab, a sync request): a look
  // that takes long is given up, so that the events run, and the caller looks again later, giving
  // each later look twice the time, so that a slow machine is never too slow for it. Only ctest's
  // own limit ends a test whose box never comes right.
  static bool finished(QProcess& tool) {
    static int lookMs = 2000;
    if (tool.waitForFinished(lookMs)) return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    tool.kill();
    tool.waitForFinished(-1);
    lookMs = std::min(2 * lookMs, 1 << 30);
    return false;
  }
  static std::optional<ServerView> serverView(const QWidget* box) {
    const QString id = QString::number(box->winId());
    QProcess extents;
    extents.start(QStandardPaths::findExecutable("xprop"), {"-id", id, "_NET_FRAME_EXTENTS"});
    if (!finished(extents)) return std::nullopt;
    const QByteArray said = extents.readAllStandardOutput();
    const int equals = said.indexOf('=');
    if (equals < 0) return std::nullopt;
    const QList<QByteArray> edges = said.mid(equals + 1).split(',');  // left, right, top, bottom
    if (edges.size() != 4) return std::nullopt;
    ServerView view{edges[0].trimmed().toInt(), edges[1].trimmed().toInt(), edges[2].trimmed().toInt(),
                    edges[3].trimmed().toInt(), 0};
    QProcess info;
    info.start(QStandardPaths::findExecutable("xwininfo"), {"-id", id});
    if (!finished(info)) return std::nullopt;
    for (const QByteArray& line : info.readAllStandardOutput().split('\n')) {
      const QByteArray trimmed = line.trimmed();
      if (trimmed.startsWith("Width:")) view.width = trimmed.mid(6).trimmed().toInt();
    }
    return view;
  }
};

TEST_F(QuestionTitle, TheFramedQuestionBoxHoldsItsTitleBesideTheTitleBarsPictures) {
  gui::ScopedDialogProvider desktop(nullptr);  // the desktop's own question box
  for (const std::string language : {"eng", "ger"}) {
    SCOPED_TRACE(language);
    switchLanguage(language);
    std::optional<int> width;
    int bar = 0;
    int title = 0;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !framed(box) || width) return;
      // The box is shown before the manager's frame and its laid-out width reach Qt (a width of
      // one pixel has been read there on a busy machine), and the manager may still be at work on
      // it: read it once the manager has framed it, Qt's frame is the manager's, the server's width
      // is Qt's, and that width holds the laid-out box.
      const std::optional<ServerView> server = serverView(box);
      if (!server || server->top <= 0) return;
      const QRect frame = box->frameGeometry();
      if (frame.width() != box->width() + server->left + server->right ||
          frame.height() != box->height() + server->top + server->bottom || server->width != box->width() ||
          box->width() < box->minimumSizeHint().width()) {
        return;
      }
      bar = server->top;
      QFont bold = box->font();
      bold.setBold(true);
      title = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
      width = box->frameGeometry().width();
      box->button(QMessageBox::No)->click();
    });
    look.start();
    gui::clickWidget(main().OCCBUTFRAKTAL);
    look.stop();
    ASSERT_TRUE(width.has_value()) << "no question was asked";
    // The manager cuts a title that has less than about five and a half bar heights beside it.
    EXPECT_GE(*width, title + 6 * bar) << "title " << title << ", bar " << bar;
  }
}

}  // namespace
}  // namespace vdm::desktop::test
