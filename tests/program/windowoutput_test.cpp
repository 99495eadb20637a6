// The window output as the user reaches it from the shell's menu in the started program: the list
// of windows, images saved under their file stems in either format, a folder that cannot be
// written, and printing the program window to a PDF file; without an installed printer every kind
// of printout goes to the PDF file the printer set-up offers.
#include <gtest/gtest.h>
#include "../support/file_bytes.h"
#include "../support/pdf_text.h"
#include "../support/required.h"
#include "../support/run_until.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "app/appglobals.h"
#include "app/dlgfenout.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "gpswindows/gpsplot.h"
#include "platform/gui/testharness.h"
#include "started_program.h"
#include "usersystems/dlgaktpar.h"
#include "usersystems/dlgkoordsys.h"
#include "viewers/shapeviewer.h"

namespace vdm::program::test {
namespace {

using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

namespace fs = std::filesystem;

class WindowOutput : public StartedProgram {
 protected:
  // Runs `act` on the output dialog once the menu command has it open, then the command returns.
  void run(const char* command, std::function<void(app::DLGFENOUT&)> act) {
    auto poll = std::make_shared<std::function<void()>>();
    bool acted = false;
    *poll = [&acted, act, poll] {
      if (app::gShell == nullptr) return;
      for (gui::Window* window : app::gShell->OwnedWindows()) {
        if (auto* dialog = dynamic_cast<app::DLGFENOUT*>(window); dialog != nullptr && dialog->IsVisible()) {
          acted = true;
          act(*dialog);
          return;
        }
      }
      QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
    ASSERT_TRUE(app::gShell->invokeCommand(command));
    EXPECT_TRUE(acted);
  }
  static void checkAll(app::DLGFENOUT& dialog) {
    for (gui::CheckBox* box : dialog.checkBoxes()) box->SetChecked(true);
  }
  static controls::DLGMSG& meldung() { return *controls::gMeldung; }
  static bool shown(controls::DLGMSG::Kind kind) { return meldung().Box(kind)->IsVisible(); }
};

TEST_F(WindowOutput, BothMenuItemsAreAvailable) {
  EXPECT_TRUE(app::gShell->isMenuCommandAvailable("PRODRUCKEN"));
  EXPECT_TRUE(app::gShell->isMenuCommandAvailable("PROSPEICHERN"));
}

TEST_F(WindowOutput, SavingWritesOneImagePerCheckedWindowUnderItsStem) {
  ASSERT_TRUE(app::gShell->TOGGLEWINDOW(usersystems::DLGKOORDSYS::kKey));
  gui::Window* tool = app::gShell->WINGET(usersystems::DLGKOORDSYS::kKey);
  ASSERT_NE(tool, nullptr);
  app::ChildRow toolRow;
  ASSERT_TRUE(app::gShell->WININDEX(1, toolRow));
  const double gradient = app::gGradient;
  struct Case {
    const char* extension;
    int radio;  // 0 GIF, 1 BMP
  };
  for (const Case& c : {Case{".gif", 0}, Case{".bmp", 1}}) {
    SCOPED_TRACE(c.extension);
    // The folder keeps its capitals and gets its closing slash.
    const std::string folder = root_ + "Bilder " + (c.extension + 1);
    fs::create_directories(folder);
    dialogs_.folderAnswers.push_back(folder);
    meldung().HIDEERFOLG();
    run("PROSPEICHERN", [&](app::DLGFENOUT& dialog) {
      ASSERT_EQ(dialog.rows().size(), 2u);
      EXPECT_EQ(dialog.rows()[0].fileStem, "vdm_MainWin");
      EXPECT_EQ(dialog.rows()[0].window, app::gShell);
      EXPECT_EQ(dialog.rows()[1].window, tool);
      EXPECT_EQ(dialog.rows()[1].label, tool->Caption());
      EXPECT_FALSE(dialog.checkBoxes()[0]->Checked());
      ASSERT_EQ(dialog.formatButtons().size(), 2u);
      EXPECT_TRUE(dialog.formatButtons()[0]->Checked());
      checkAll(dialog);
      dialog.formatButtons()[static_cast<std::size_t>(c.radio)]->SetChecked(true);
      dialog.SELECTWEITER();
    });
    EXPECT_EQ(app::gDateiPfadB, folder + "/");
    EXPECT_EQ(app::gGradient, gradient);
    for (const std::string& stem : {std::string("vdm_MainWin"), toolRow.fileStem}) {
      const QImage image(QString::fromStdString(folder + "/" + stem + c.extension));
      EXPECT_FALSE(image.isNull()) << stem;
    }
    const QImage shellImage(QString::fromStdString(folder + "/vdm_MainWin" + c.extension));
    EXPECT_EQ(shellImage.size(), app::gShell->Grab().size());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    EXPECT_TRUE(shown(controls::DLGMSG::Kind::Success));
  }
}

TEST_F(WindowOutput, AFolderThatCannotBeWrittenIsReportedWithTheFile) {
  // A folder without write permission stops everyone but the superuser; a file in the folder's
  // place stops everyone.
  const std::string readOnly = root_ + "readonly";
  fs::create_directories(readOnly);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string notAFolder = root_ + "plain-file";
  writeAll(notAFolder, "x");
  for (const std::string& folder : {readOnly, notAFolder}) {
    if (folder == readOnly && ::access(readOnly.c_str(), W_OK) == 0) continue;
    SCOPED_TRACE(folder);
    dialogs_.folderAnswers.push_back(folder);
    meldung().HIDEERFOLG();
    meldung().HIDEFEHLER();
    run("PROSPEICHERN", [](app::DLGFENOUT& dialog) {
      ASSERT_EQ(dialog.checkBoxes().size(), 1u);
      EXPECT_TRUE(dialog.checkBoxes()[0]->Checked());  // the only row starts checked
      dialog.SELECTWEITER();
    });
    EXPECT_TRUE(shown(controls::DLGMSG::Kind::Error));
    EXPECT_FALSE(shown(controls::DLGMSG::Kind::Success));
    EXPECT_NE(meldung().GETFEHLER().find("could not be saved"), std::string::npos) << meldung().GETFEHLER();
    EXPECT_NE(meldung().GETFEHLER().find(folder + "/vdm_MainWin.gif"), std::string::npos) << meldung().GETFEHLER();
  }
  fs::permissions(readOnly, fs::perms::owner_all);
}

TEST_F(WindowOutput, PrintingTheProgramWindowWritesItsPage) {
  const std::string pdf = root_ + "windows.pdf";
  app::gDrucker->SetOutputFile(pdf);
  dialogs_.printerAnswers.push_back([](QPrinter&) { return true; });
  meldung().HIDEERFOLG();
  run("PRODRUCKEN", [](app::DLGFENOUT& dialog) {
    EXPECT_TRUE(dialog.formatButtons().empty());
    dialog.SELECTWEITER();
  });
  EXPECT_TRUE(shown(controls::DLGMSG::Kind::Success));
  EXPECT_GT(fs::file_size(pdf), 1000u);

  // A printout that cannot be written is an error, not a success.
  app::gDrucker->SetOutputFile(root_ + "no-such-folder/windows.pdf");
  dialogs_.printerAnswers.push_back([](QPrinter&) { return true; });
  meldung().HIDEERFOLG();
  meldung().HIDEFEHLER();
  run("PRODRUCKEN", [](app::DLGFENOUT& dialog) { dialog.SELECTWEITER(); });
  EXPECT_FALSE(shown(controls::DLGMSG::Kind::Success));
  EXPECT_TRUE(shown(controls::DLGMSG::Kind::Error));
  app::gDrucker->SetOutputFile("");
}

TEST_F(WindowOutput, WithoutAPrinterEachKindOfPrintoutGoesToTheOfferedPdfFile) {
  app::gDrucker->SetOutputFile("");
  if (app::gDrucker->IsValid()) GTEST_SKIP() << "a printer is installed here";
  // The user takes the offered PDF file under a name of their own.
  auto takePdf = [this](const std::string& name) {
    dialogs_.printerAnswers.push_back([pdf = root_ + name](QPrinter& printer) {
      EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
      EXPECT_TRUE(printer.outputFileName().endsWith(".pdf")) << printer.outputFileName().toStdString();
      printer.setOutputFileName(QString::fromStdString(pdf));
      return true;
    });
    return root_ + name;
  };

  // A window's image (the shell) and a redrawn graphic (the GPS position plot) from the window output.
  gpswindows::openGpsPlot();
  gui::Window* plot = app::gShell->WINGET(gpswindows::DTAGPSPOS::kKey);
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(runUntil([&] { return plot->IsVisible(); }));
  const std::string windows = takePdf("windows.pdf");
  meldung().HIDEERFOLG();
  run("PRODRUCKEN", [](app::DLGFENOUT& dialog) {
    checkAll(dialog);
    dialog.SELECTWEITER();
  });
  EXPECT_TRUE(shown(controls::DLGMSG::Kind::Success));
  const std::optional<QStringList> windowRead = ::vdm::test::pdfPages(windows);
  ASSERT_TRUE(windowRead.has_value());
  const QStringList& windowPages = *windowRead;
  ASSERT_EQ(windowPages.size(), 2);
  const QString shellCaption = QString::fromStdString(app::gShell->Caption());
  EXPECT_TRUE(windowPages[0].contains(shellCaption)) << windowPages[0].toStdString();
  EXPECT_TRUE(windowPages[1].contains(QString::fromStdString(plot->Caption()))) << windowPages[1].toStdString();
  EXPECT_TRUE(windowPages[1].contains(shellCaption)) << windowPages[1].toStdString();

  // A text, from the current-parameters window.
  app::gDrucker->SetOutputFile("");
  ASSERT_TRUE(app::gShell->invokeCommand("PROAKTUELLEPARAMETER"));
  auto* parameters = dynamic_cast<usersystems::DLGAKTPAR*>(app::gShell->WINGET(usersystems::DLGAKTPAR::kKey));
  ASSERT_NE(parameters, nullptr);
  const std::string text = takePdf("text.pdf");
  meldung().HIDEERFOLG();
  parameters->BUTDRUCKEN();
  EXPECT_TRUE(shown(controls::DLGMSG::Kind::Success));
  const std::optional<QStringList> textRead = ::vdm::test::pdfPages(text);
  ASSERT_TRUE(textRead.has_value());
  const QStringList& textPages = *textRead;
  ASSERT_FALSE(textPages.isEmpty());
  EXPECT_TRUE(textPages[0].contains("VELDOMARpro - Current parameters")) << textPages[0].toStdString();
  EXPECT_TRUE(textPages[0].contains(QRegularExpression("-\\s*1\\s*-"))) << textPages[0].toStdString();
  EXPECT_EQ(dialogs_.printerAnswers.size(), 0u);
  app::gDrucker->SetOutputFile("");
}

// How many pictures the PDF's pages embed, and the first page as an image; empty when poppler's
// tools cannot read the file.
std::optional<int> pdfImageCount(const std::string& pdf) {
  QProcess process;
  process.start("pdfimages", {"-list", QString::fromStdString(pdf)});
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    return std::nullopt;
  }
  // Two heading lines, then one line per picture.
  const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  return std::max(0, static_cast<int>(lines.size()) - 2);
}

QImage pdfFirstPage(const std::string& pdf, const std::string& stem) {
  QProcess process;
  process.start("pdftoppm", {"-png", "-r", "72", "-singlefile", "-f", "1", "-l", "1", QString::fromStdString(pdf),
                             QString::fromStdString(stem)});
  if (!process.waitForFinished(-1)) return {};
  return QImage(QString::fromStdString(stem + ".png"));
}

// The shape viewers print their drawing made again on the page, not the picture of the screen:
// the page holds the outlines as lines and no embedded image, and the window's mapping of the
// mouse position stays the window's.
TEST_F(WindowOutput, AShapeViewerPrintsItsDrawingRedrawn) {
  main().ACTIVATEDATEIQ(std::string(VELDOMAR_FIXTURES_DIR) + "/graphics/shapes/poly.shp");
  changeFileSettings([](mainwindow::FileSettings& s) { s.sourceFormat = "SHP"; });
  ASSERT_TRUE(app::gShell->invokeCommand("FENDATEIBEARBQUELL"));
  auto* viewer = dynamic_cast<viewers::DTASHAPEQUELL*>(app::gShell->WINGET("SHAPEQUELL"));
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(runUntil([viewer] { return viewer->factorX() > 0.0; }));
  const double factor = viewer->factorX();

  const std::string pdf = root_ + "shape.pdf";
  app::gDrucker->SetOutputFile(pdf);
  dialogs_.printerAnswers.push_back([](QPrinter&) { return true; });
  meldung().HIDEERFOLG();
  run("PRODRUCKEN", [viewer](app::DLGFENOUT& dialog) {
    ASSERT_EQ(dialog.rows().size(), 2u);
    EXPECT_EQ(dialog.rows()[1].window, viewer);
    EXPECT_EQ(dialog.rows()[1].printWay, app::kPrintRedraw);
    dialog.checkBoxes()[0]->SetChecked(false);
    dialog.checkBoxes()[1]->SetChecked(true);
    dialog.SELECTWEITER();
  });
  app::gDrucker->SetOutputFile("");
  EXPECT_TRUE(shown(controls::DLGMSG::Kind::Success));
  EXPECT_EQ(viewer->factorX(), factor);

  ASSERT_TRUE(::vdm::test::installed({"pdfimages", "pdftoppm"}, "poppler-utils"));
  const std::optional<QStringList> pages = ::vdm::test::pdfPages(pdf);
  ASSERT_TRUE(pages.has_value());
  ASSERT_EQ(pages->size(), 1);
  EXPECT_TRUE((*pages)[0].contains(QString::fromStdString(viewer->Caption()))) << (*pages)[0].toStdString();
  const std::optional<int> images = pdfImageCount(pdf);
  ASSERT_TRUE(images.has_value()) << "pdfimages could not read " << pdf;
  EXPECT_EQ(*images, 0);
  const QImage page = pdfFirstPage(pdf, root_ + "shape-page");
  ASSERT_FALSE(page.isNull()) << "pdftoppm could not render " << pdf;
  // The outlines in black on the white page.
  int black = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) black += qGray(page.pixel(x, y)) < 60 ? 1 : 0;
  }
  EXPECT_GT(black, 300);
}

TEST_F(WindowOutput, CancelAndNothingCheckedOutputNothing) {
  const std::string folder = root_ + "empty";
  fs::create_directories(folder);
  dialogs_.folderAnswers.push_back(folder);
  const int folderCalls = dialogs_.folderCalls;
  run("PROSPEICHERN", [](app::DLGFENOUT& dialog) {
    dialog.checkBoxes()[0]->SetChecked(false);
    dialog.SELECTWEITER();
  });
  run("PROSPEICHERN", [](app::DLGFENOUT& dialog) { dialog.SELECTABBRECHEN(); });
  EXPECT_EQ(dialogs_.folderCalls, folderCalls);
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace vdm::program::test
