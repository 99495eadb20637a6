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

#include <optional>
#include <string>

#include "desktop/real_desktop.h"

namespace vdm::desktop::test {
namespace {

class QuestionTitle : public RealDesktop {
 protected:
  // The height of the title bar the manager put on the window: the top of its frame extents.
  static int titleBarHeight(const QWidget* box) {
    QProcess process;
    process.start(QStandardPaths::findExecutable("xprop"),
                  {"-id", QString::number(box->winId()), "_NET_FRAME_EXTENTS"});
    if (!process.waitForFinished(kWaitMs) || process.exitCode() != 0) return 0;
    const QByteArray extents = process.readAllStandardOutput();
    const int equals = extents.indexOf('=');
    if (equals < 0) return 0;
    const QList<QByteArray> edges = extents.mid(equals + 1).split(',');  // left, right, top, bottom
    return edges.size() == 4 ? edges[2].trimmed().toInt() : 0;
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
      bar = titleBarHeight(box);
      if (bar <= 0) return;
      // The box is shown before the manager's frame and its laid-out width reach Qt (a width of
      // one pixel has been read there on a busy machine): look again until both are in.
      if (box->frameGeometry().height() < box->height() + bar || box->width() < box->minimumSizeHint().width()) return;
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
