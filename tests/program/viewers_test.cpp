// The file viewers as the user reaches them in the started program: from the shell's menu, the
// main window's commands and the file-run dialog's buttons.
#include <gtest/gtest.h>
#include "../support/pdf_text.h"

#include <QProcess>
#include <QScrollBar>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "controls/waitbox.h"
#include "filedialog/dlgdatei.h"
#include "helpers/ini.h"
#include "mainwindow/koordtrans.h"
#include "platform/table/table.h"
#include "started_program.h"
#include "viewers/viewers.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::program::test {
namespace {

using vdm::test::readAll;
using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

namespace fs = std::filesystem;

// These tests drive the started program the way a user does: a command or button opens a viewer,
// the window is looked up by its key in the shell, and its widgets, message boxes and files are
// then checked. Most tests write their input below root_ first. sourceIs makes such a file the
// active source, while the protocol tests hand the path straight to the viewer link. Because the
// message boxes and the printer are globals, a test that opens or prints more than once has to
// clear the earlier state before it can trust what it reads.
class ViewersTest : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    app::gTextIntern = true;
    app::gDBaseIntern = true;
  }

  // The name is appended to root_ without a separator, so root_ has to end in a slash. The
  // returned path is the form the viewers later report.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string path = root_ + name;
    writeAll(path, bytes);
    return path;
  }

  // The file is made active before its format is set. The format is taken from the caller and not
  // from the content, which lets a test pass plain text off as a DBF table.
  static void sourceIs(const std::string& file, bool dbase) {
    main().ACTIVATEDATEIQ(file);
    changeFileSettings([dbase](mainwindow::FileSettings& s) { s.sourceFormat = dbase ? "DBF" : "TXT"; });
  }

  // A row whose window pointer is null is not counted, so a result of 1 means exactly one open
  // window under that key.
  static int rowsWithKey(const std::string& key) {
    int rows = 0;
    for (const app::ChildRow& row : app::gChildList) rows += row.key == key && row.window != nullptr ? 1 : 0;
    return rows;
  }

  // Gives an empty string when there is no hint box or it is hidden, so comparing the result with
  // a non-empty text also proves that the box is on screen.
  static std::string hintShown() {
    controls::WAITBOX* box = controls::gMeldung->Box(controls::DLGMSG::Kind::Hint);
    if (box == nullptr || !box->IsVisible()) return {};
    // The box wraps its text; the words are what counts.
    std::string words;
    for (char c : box->TextControl()->Caption()) {
      if (c == '\n' || c == ' ') {
        // Runs of blanks and line breaks become one space and leading ones are dropped: "a \n b"
        // gives "a b". The text compared with it must therefore have single spaces too.
        if (!words.empty() && words.back() != ' ') words += ' ';
      } else {
        words += c;
      }
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
  }
};

TEST_F(ViewersTest, TheMenuOpensTheTextViewerAndTheFileDialogRaisesAndReloadsIt) {
  // The bytes EF BB BF are the UTF-8 byte order mark. The text expected below starts at "P1", so
  // the mark must not reach the edit field.
  sourceIs(write("points.txt", "\xEF\xBB\xBFP1 Gau\xC3\x9F 1.5\r\nP2 \xC3\x84 2.5\r\n"), false);
  ASSERT_TRUE(app::gShell->invokeCommand("FENDATEIBEARBQUELL"));
  auto* viewer = dynamic_cast<viewers::DTATEXTQUELL*>(app::gShell->WINGET("TEXTQUELL"));
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->IsVisible());
  EXPECT_EQ(viewer->edit().GETTEXTW(), u"P1 Gauß 1.5\r\nP2 Ä 2.5\r\n");
  EXPECT_EQ(viewer->charsetText(), "UTF8");
  EXPECT_FALSE(viewer->oemCheck().IsEnabled());
  EXPECT_EQ(viewer->Caption(), "Source file");

  // Another file chosen in the file-run dialog is shown in the same window.
  const std::string second = write("second.txt", "Q1 \xC4\r\n");
  // The byte C4 followed by a carriage return is not valid UTF-8, since C4 needs a continuation
  // byte after it. The viewer has to read it as ANSI, where it is Ä, and enable the OEM box again.
  main().ACTIVATEDATEIQ(second);
  app::gShell->invokeCommand("PRODATEIPARAMETER");
  auto* dialog = dynamic_cast<filedialog::DLGDATEI*>(app::gShell->WINGET(filedialog::DLGDATEI::kKey));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->invokeCommand("BUTEDITQUELLDATEI"));
  EXPECT_EQ(rowsWithKey("TEXTQUELL"), 1);
  // Comparing the pointers shows that the window was kept and not closed and opened anew, which a
  // count of one row alone would not tell.
  EXPECT_EQ(app::gShell->WINGET("TEXTQUELL"), viewer);
  EXPECT_EQ(viewer->fileName(), second);
  EXPECT_EQ(viewer->edit().GETTEXTW(), u"Q1 Ä\r\n");
  EXPECT_EQ(viewer->charsetText(), "ANSI");
  EXPECT_TRUE(viewer->oemCheck().IsEnabled());
}

TEST_F(ViewersTest, TheDbaseViewerShowsTheFirstRecordsAndLeavesTheUsersFilesAlone) {
  const std::string file = root_ + "points.dbf";
  ASSERT_TRUE(table::createTable(file, {{"NAME", 'C', 10, 0}, {"EAST", 'N', 12, 3}}, "MAKE"));
  // One record more than the 500 rows the viewer shows, so the list has to stop early and the hint
  // has to appear.
  for (int i = 1; i <= 501; ++i) {
    ASSERT_TRUE(table::workArea("MAKE")->appendBlank());
    ASSERT_TRUE(table::workArea("MAKE")->fieldPut(1, "P" + std::to_string(i)));
    ASSERT_TRUE(table::workArea("MAKE")->fieldPut(2, 1000.0 + i));
  }
  // The area is closed before the viewer is asked for the file, so the test itself no longer has
  // the table in use.
  ASSERT_TRUE(table::closeArea("MAKE"));
  // A file of the user that carries the name the copy would take by default.
  const std::string usersFile = write("HSQUELLTEMP.dbf", "the user's own file");
  sourceIs(file, true);

  ASSERT_TRUE(main().invokeCommand("PRODATEIBEARBQUELL"));
  auto* viewer = dynamic_cast<viewers::DTADBASEQUELL*>(app::gShell->WINGET("DBASEQUELL"));
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(hintShown(), viewer->texts()[3]);
  EXPECT_EQ(viewer->list().RowCount(), 500);
  EXPECT_EQ(viewer->list().ColumnCount(), 2);
  // Rows and columns count from 1, so the last row holding P500 shows that the first 500 records
  // come in file order and P501 is the one left out.
  EXPECT_EQ(viewer->list().GetText(500, 1), "P500");
  EXPECT_EQ(viewer->tempFile(), root_ + "HSQUELLTEMP_2.dbf");
  EXPECT_EQ(readAll(usersFile), "the user's own file");

  // Asked again, the open viewer is reloaded, not opened twice; closing it erases only its copy.
  ASSERT_TRUE(main().invokeCommand("PRODATEIBEARBQUELL"));
  EXPECT_EQ(rowsWithKey("DBASEQUELL"), 1);
  EXPECT_EQ(viewer->list().RowCount(), 500);
  // The name is taken now because the viewer must not be touched once it has closed.
  const std::string copy = viewer->tempFile();
  EXPECT_TRUE(fs::exists(copy));
  viewer->BUTBEENDEN();
  // The window leaves the shell only while events are processed, so the checks on the erased copy
  // and the saved settings wait for that.
  runUntil([] { return app::gShell->WINGET("DBASEQUELL") == nullptr; });
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(readAll(usersFile), "the user's own file");
  EXPECT_FALSE(GETINISTRING("DbaseQuellViewer", "TextFont", ini()).empty());
  EXPECT_EQ(GETINISTRING("DbaseQuellViewer", "Ansicht", ini()).size(), 20u);

  // A file that is no table: the error, and no copy left in the folder.
  sourceIs(write("broken.dbf", "no table at all"), true);
  ASSERT_TRUE(main().invokeCommand("PRODATEIBEARBQUELL"));
  auto* failed = dynamic_cast<viewers::DTADBASEQUELL*>(app::gShell->WINGET("DBASEQUELL"));
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(controls::gMeldung->GETFEHLER(), failed->texts()[2]);
  EXPECT_EQ(failed->tempFile(), "");
  EXPECT_FALSE(fs::exists(root_ + "HSQUELLTEMP_2.dbf"));
}

// A table as GIS tools write it (made by ogr2ogr from CSV): real numbers of 24 with 15 decimals,
// a 64-bit integer and a date are shown as the file stores them.
TEST_F(ViewersTest, TheDbaseViewerShowsATableAsGisToolsWriteIt) {
  write("gis.csv", "name,east,big,day\nP1,3450000.123456789,123456789012345678,2024-05-17\n");
  // ogr2ogr takes the column types from a .csvt file with the same stem as the CSV. Without it the
  // columns would not be sure to get the types checked below.
  write("gis.csvt", "String(10),Real,Integer64,Date\n");
  ASSERT_EQ(QProcess::execute("ogr2ogr", {"-f", "ESRI Shapefile", QString::fromStdString(root_ + "gis.dbf"),
                                          QString::fromStdString(root_ + "gis.csv")}),
            0);
  sourceIs(root_ + "gis.dbf", true);
  // Clears the error state first, so that the check after opening speaks of this table alone.
  controls::gMeldung->STATUSFEHLER(false);
  ASSERT_TRUE(main().invokeCommand("PRODATEIBEARBQUELL"));
  auto* viewer = dynamic_cast<viewers::DTADBASEQUELL*>(app::gShell->WINGET("DBASEQUELL"));
  ASSERT_NE(viewer, nullptr);
  EXPECT_FALSE(controls::gMeldung->STATUSFEHLER()) << controls::gMeldung->GETFEHLER();
  ASSERT_EQ(viewer->list().RowCount(), 1);
  ASSERT_EQ(viewer->list().ColumnCount(), 4);
  EXPECT_EQ(viewer->list().GetText(1, 1), "P1");
  const std::string east = viewer->list().GetText(1, 2);
  // Only the leading digits are compared, because neighbouring doubles of this size lie about
  // 4.7e-10 apart and the later decimals are rounding. The length is still fixed: 7 digits, the
  // point and 15 decimals make 23.
  EXPECT_TRUE(east.starts_with("3450000.123456789")) << east;
  EXPECT_EQ(east.size(), 23u) << east;  // 15 decimals
  // This number is above 2^53, so a detour through a double would turn it into 123456789012345680.
  EXPECT_EQ(viewer->list().GetText(1, 3), "123456789012345678");
  EXPECT_EQ(viewer->list().GetText(1, 4), "20240517");
}

TEST_F(ViewersTest, ALargeProtocolShowsItsEndInWholeLinesScrolledDown) {
  std::string protocol;
  int runs = 0;
  while (protocol.size() < 1024 * 1024) protocol += "Run " + std::to_string(++runs) + ": 1000 points transformed\r\n";
  const std::string file = write("protocol_vdm.log", protocol);
  ASSERT_TRUE(mainwindow::DTAKOORDTRANS::shellLinks().showInViewer("TEXTPROTO", file));
  auto* viewer = dynamic_cast<viewers::DTATEXTPROTO*>(app::gShell->WINGET("TEXTPROTO"));
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(hintShown(), viewer->texts()[3]);
  const std::u16string text = viewer->edit().GETTEXTW();
  const std::u16string firstLine = text.substr(0, text.find(u"\r\n"));
  EXPECT_EQ(firstLine.rfind(u"Run ", 0), 0u);
  // The words after the run number are 25 characters long. Together with the check for "Run " at
  // the start, this fails if the cut falls inside a line.
  EXPECT_EQ(firstLine.substr(firstLine.size() - 25), u": 1000 points transformed");
  const std::string last = "Run " + std::to_string(runs) + ": 1000 points transformed";
  // The file ends with a line break, but the shown text has to end with the last line's own words.
  EXPECT_EQ(text.substr(text.size() - last.size()), std::u16string(last.begin(), last.end()));
  QScrollBar* bar = viewer->edit().verticalScrollBar();
  runUntil([bar] { return bar->maximum() > 0; });
  // Without a scroll range the next comparison would hold as 0 equal to 0 and prove nothing.
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ViewersTest, AProtocolOfLongLinesOpensAtTheStartOfItsLastLine) {
  std::string protocol;
  // The sixtieth line gets no line break, so the last line is itself a long one of 431 characters
  // and not an empty line after it.
  for (int run = 1; run <= 60; ++run) {
    protocol += std::to_string(run) + " points transformed from " + std::string(200, 'S') + " to " +
                std::string(200, 'T') + (run < 60 ? "\r\n" : "");
  }
  const std::string file = write("protocol_vdm.log", protocol);
  ASSERT_TRUE(mainwindow::DTAKOORDTRANS::shellLinks().showInViewer("TEXTPROTO", file));
  auto* viewer = dynamic_cast<viewers::DTATEXTPROTO*>(app::gShell->WINGET("TEXTPROTO"));
  ASSERT_NE(viewer, nullptr);
  QScrollBar* down = viewer->edit().verticalScrollBar();
  QScrollBar* sideways = viewer->edit().horizontalScrollBar();
  // Both bars need a range first; a sideways value of 0 means nothing while there is nowhere to
  // scroll.
  ASSERT_TRUE(runUntil([&] { return down->maximum() > 0 && sideways->maximum() > 0; }));
  EXPECT_EQ(down->value(), down->maximum());
  EXPECT_EQ(sideways->value(), 0);
}

TEST_F(ViewersTest, TheButtonRowIsLaidOutFromBothEdgesAndWidensANarrowWindow) {
  const std::string file = write("short.log", "one\r\ntwo\r\n");
  ASSERT_TRUE(mainwindow::DTAKOORDTRANS::shellLinks().showInViewer("TEXTPROTO", file));
  auto* viewer = dynamic_cast<viewers::DTATEXTPROTO*>(app::gShell->WINGET("TEXTPROTO"));
  ASSERT_NE(viewer, nullptr);
  viewer->SetSize({120, 120});
  viewer->LAYOUT();
  const gui::BoundingBox area = viewer->CanvasArea();
  const int clientWidth = area.right - area.left;
  EXPECT_GE(viewer->Size().height, viewers::DTAVIEWERBASIS::kMinHeight);
  // Five buttons of 60, a spacer of 12, the gaps and margins.
  EXPECT_GE(clientWidth, 5 * 60 + 12 + 6 * 5 + 1);
  // A second pass must leave the width alone, because the positions below are checked against the
  // width measured before it. At 343, close spans 280 to 340 and help ends at 275.
  viewer->LAYOUT();
  const gui::Control* close = viewer->FindControl("BUTBEENDEN");
  const gui::Control* help = viewer->FindControl("BUTHILFE");
  const gui::Control* print = viewer->FindControl("BUTDRUCKEN");
  const gui::Control* font = viewer->FindControl("BUTFONT");
  const gui::Control* reload = viewer->FindControl("BUTAKTUAL");
  EXPECT_EQ(close->Origin().x + close->Size().width, clientWidth - 3);
  EXPECT_EQ(help->Origin().x + help->Size().width, close->Origin().x - 5);
  EXPECT_EQ(print->Origin().x + print->Size().width, help->Origin().x - 5);
  EXPECT_EQ(font->Origin().x, 3);
  EXPECT_EQ(reload->Origin().x, 3 + 60 + 5);
  EXPECT_EQ(close->Origin().y, 4);
  EXPECT_EQ(viewer->edit().Origin().y, 29);
  // The vertical axis of the canvas area points up, so its height is top minus bottom plus one,
  // and the edit field fills all of it below the button row.
  EXPECT_EQ(viewer->edit().Origin().y + viewer->edit().Size().height, area.top - area.bottom + 1);
  EXPECT_EQ(viewer->edit().Size().width, clientWidth);
}

TEST_F(ViewersTest, ThePrintButtonPrintsTheShownTextOrTellsWhyNot) {
  sourceIs(write("umlauts.txt", "P1 Gau\xDF 1.5\r\nP2 \xC4 2.5\r\n"), false);
  ASSERT_TRUE(app::gShell->invokeCommand("FENDATEIBEARBQUELL"));
  auto* viewer = dynamic_cast<viewers::DTATEXTQUELL*>(app::gShell->WINGET("TEXTQUELL"));
  ASSERT_NE(viewer, nullptr);
  ASSERT_NE(app::gDrucker, nullptr);
  controls::DLGMSG& meldung = *controls::gMeldung;
  auto shown = [&meldung](controls::DLGMSG::Kind kind) {
    controls::WAITBOX* box = meldung.Box(kind);
    return box != nullptr && box->IsVisible();
  };
  // The set-up answer is queued before the button is pressed, because it is used up during the
  // command. Hiding all three boxes makes shown() speak of this press only. A failed assertion in
  // here leaves just the lambda, and the test goes on.
  auto press = [&](const std::string& pdf, bool confirm) {
    app::gDrucker->SetOutputFile(pdf);
    dialogs_.printerAnswers.push_back([confirm](QPrinter&) { return confirm; });
    meldung.HIDEERFOLG();
    meldung.HIDEFEHLER();
    meldung.HIDEHINWEIS();
    ASSERT_TRUE(viewer->invokeCommand("BUTDRUCKEN"));
  };

  const std::string pdf = root_ + "source.pdf";
  press(pdf, true);
  EXPECT_TRUE(shown(controls::DLGMSG::Kind::Success));
  EXPECT_NE(meldung.Box(controls::DLGMSG::Kind::Success)->TextControl()->Caption().find("printer"), std::string::npos);
  ASSERT_TRUE(fs::exists(pdf));
  // The source file holds single ANSI bytes, while the PDF is read back as UTF-8, so the umlauts
  // are looked for as two bytes each.
  const std::optional<QString> read = ::vdm::test::pdfText(pdf, {"-enc", "UTF-8"});
  ASSERT_TRUE(read.has_value()) << pdf;
  const std::string printed = read->toStdString();
  EXPECT_NE(printed.find("Source file"), std::string::npos) << printed;
  EXPECT_NE(printed.find("P1 Gau\xC3\x9F 1.5"), std::string::npos) << printed;
  EXPECT_NE(printed.find("P2 \xC3\x84 2.5"), std::string::npos) << printed;

  // A printout that cannot be written is an error, not a success.
  press(root_ + "no-such-folder/source.pdf", true);
  EXPECT_TRUE(shown(controls::DLGMSG::Kind::Error));
  EXPECT_FALSE(shown(controls::DLGMSG::Kind::Success));

  // A cancelled set-up prints nothing and says so.
  const std::string cancelled = root_ + "cancelled.pdf";
  press(cancelled, false);
  EXPECT_TRUE(shown(controls::DLGMSG::Kind::Hint));
  EXPECT_FALSE(shown(controls::DLGMSG::Kind::Success));
  EXPECT_FALSE(fs::exists(cancelled));
  // The printer object outlives this test, so the path of the cancelled printout is taken out of
  // it again.
  app::gDrucker->SetOutputFile("");
}

}  // namespace
}  // namespace vdm::program::test
