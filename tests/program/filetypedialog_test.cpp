// The target file-type choice as a caller in the started program shows it: the entries the
// language file offers, the chosen entry by the apply button or a double click, nothing on cancel
// or the close box, and what a chosen key stands for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <string>

#include "app/winshell.h"
#include "filedialog/dlgdateityp.h"
#include "started_program.h"

namespace vdm::filedialog {
namespace {

class FileTypeDialog : public program::test::StartedProgram {
 protected:
  struct Outcome {
    int result = -1;
    std::string key;
  };
  // Shows the dialog over the shell as its caller does, acting on it once it runs.
  static Outcome showAndAct(const std::function<void(DLGDATEITYP&)>& act) {
    DLGDATEITYP dialog(app::gShell);
    QTimer::singleShot(0, &dialog, [&dialog, act] { act(dialog); });
    Outcome outcome;
    outcome.result = dialog.ShowModal();
    if (outcome.result != 0) outcome.key = dialog.CDATTYP();
    return outcome;
  }
  // Presses and releases the mouse twice on an entry, as a user's double click does.
  static void doubleClick(QListWidget* list, int row) {
    QWidget* view = list->viewport();
    const QPoint at = list->visualItemRect(list->item(row)).center();
    const auto send = [&](QEvent::Type type) {
      QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view, &event);
    };
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
      send(type);
    }
  }
};

TEST_F(FileTypeDialog, ShowsTheLanguageFilesTypesAndReturnsTheChoice) {
  {
    DLGDATEITYP dialog(app::gShell);
    EXPECT_EQ(dialog.Caption(), "Target file type");
    EXPECT_EQ(dialog.CancelButton()->Caption(), "Cancel");
    ASSERT_EQ(dialog.List()->ItemCount(), 8);
    EXPECT_EQ(dialog.List()->GetItem(5), "KML file with a track");
    EXPECT_EQ(dialog.List()->CurrentItemNo(), 1);
  }
  const struct {
    const char* action;
    std::function<void(DLGDATEITYP&)> act;
    int result;
    const char* key;
  } cases[] = {
      {"apply untouched", [](DLGDATEITYP& d) { gui::clickWidget(d.ApplyButton()); }, 1, "txt"},
      {"apply after a choice",
       [](DLGDATEITYP& d) {
         d.List()->SelectItem(7);
         gui::clickWidget(d.ApplyButton());
       },
       7, "gpx"},
      {"double click", [](DLGDATEITYP& d) { doubleClick(d.List(), 4); }, 5, "kmlt"},
      {"cancel", [](DLGDATEITYP& d) { gui::clickWidget(d.CancelButton()); }, 0, ""},
      {"close box", [](DLGDATEITYP& d) { d.TopWidget()->close(); }, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    const Outcome outcome = showAndAct(c.act);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.key, c.key);
  }
}

TEST_F(FileTypeDialog, KeysNameTheExtensionAndTheObjectKind) {
  const struct {
    const char* key;
    const char* extension;
    const char* kind;
  } cases[] = {{"txt", "txt", ""}, {"KMLT", "kml", "t"}, {"gpxp", "gpx", "p"}, {"-", "-", ""}, {"", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const TargetFileType type = targetFileType(c.key);
    EXPECT_EQ(type.extension, c.extension);
    EXPECT_EQ(type.objectKind, c.kind);
  }
}

}  // namespace
}  // namespace vdm::filedialog
