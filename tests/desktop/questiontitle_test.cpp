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

#include <memory>
#include <optional>
#include <string>

#include "desktop/real_desktop.h"

namespace vdm::desktop::test {
namespace {

class QuestionTitle : public RealDesktop {
 protected:
  // What the X server holds of a box: the frame the manager put round it (left, right, top,
  // bottom) and the window's own width.
  struct ServerView {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int width = 0;
  };

  // Looks at the server with xprop and xwininfo without waiting for them: a tool waits while the
  // manager holds the server, and the manager may be waiting on this program (a sync request), so
  // a thread that waited for the tool would answer it nothing and both would wait for ever. The
  // tools run while the events go on; poll() takes up their answers on the timer's next ticks.
  class ServerLook {
   public:
    explicit ServerLook(const QWidget* box) : id_(QString::number(box->winId())) {
      run("xprop", {"-id", id_, "_NET_FRAME_EXTENTS"});
    }
    // The server's view once both tools have answered, nothing while they are at work; `failed`
    // when a tool's answer holds no frame (not framed yet) or it ended badly: look again.
    std::optional<ServerView> poll(bool& failed) {
      failed = false;
      if (tool_->state() != QProcess::NotRunning) return std::nullopt;
      const bool ok = tool_->exitStatus() == QProcess::NormalExit && tool_->exitCode() == 0;
      const QByteArray said = tool_->readAllStandardOutput();
      if (!ok) {
        failed = true;
        return std::nullopt;
      }
      if (!extentsRead_) {
        const int equals = said.indexOf('=');
        const QList<QByteArray> edges = said.mid(equals + 1).split(',');  // left, right, top, bottom
        if (equals < 0 || edges.size() != 4) {
          failed = true;
          return std::nullopt;
        }
        view_ = {edges[0].trimmed().toInt(), edges[1].trimmed().toInt(), edges[2].trimmed().toInt(),
                 edges[3].trimmed().toInt(), 0};
        extentsRead_ = true;
        run("xwininfo", {"-id", id_});
        return std::nullopt;
      }
      for (const QByteArray& line : said.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("Width:")) view_.width = trimmed.mid(6).trimmed().toInt();
      }
      return view_;
    }

   private:
    void run(const char* tool, const QStringList& arguments) {
      tool_ = std::make_unique<QProcess>();
      tool_->start(QStandardPaths::findExecutable(tool), arguments);
    }
    QString id_;
    std::unique_ptr<QProcess> tool_;
    bool extentsRead_ = false;
    ServerView view_;
  };
};

TEST_F(QuestionTitle, TheFramedQuestionBoxHoldsItsTitleBesideTheTitleBarsPictures) {
  gui::ScopedDialogProvider desktop(nullptr);  // the desktop's own question box
  for (const std::string language : {"eng", "ger"}) {
    SCOPED_TRACE(language);
    switchLanguage(language);
    std::optional<int> width;
    int bar = 0;
    int title = 0;
    std::unique_ptr<ServerLook> server;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !framed(box) || width) return;
      // The box is shown before its laid-out width reaches the server, and the manager may still
      // be at work on it: it is measured on the server, once the manager has framed it and the
      // server's width is the laid-out box's. Qt's own frame geometry is not asked: on a busy
      // machine it has stayed at one pixel, the frame's notice lost, while the server held the
      // framed box.
      if (!server) server = std::make_unique<ServerLook>(box);
      bool failed = false;
      const std::optional<ServerView> seen = server->poll(failed);
      if (failed) server.reset();
      if (!seen) return;
      server.reset();  // the next tick looks again, unless this view is the box's
      if (seen->top <= 0 || seen->width != box->width() || box->width() < box->minimumSizeHint().width()) return;
      bar = seen->top;
      QFont bold = box->font();
      bold.setBold(true);
      title = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
      width = seen->left + seen->width + seen->right;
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
