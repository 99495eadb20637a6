// The summands and multipliers window as the user reaches it in the started program: toggled from
// the shell's menu command and the main window's button, its texts, and the values the main
// window's next calculation uses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/appglobals.h"
#include "app/appstart.h"
#include "app/startpaths.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "helpers/ini.h"
#include "helpers/language.h"
#include "helpers/sysquery.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/system/shell.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/testharness.h"
#include "program/program.h"
#include "started_program.h"
#include "usersystems/dlgsummult.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::usersystems {
namespace {

using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

namespace fs = std::filesystem;
using mainwindow::DTAKOORDTRANS;

class SummandsWindow : public program::test::StartedProgram {
 protected:
  static DLGSUMMULT* open() { return dynamic_cast<DLGSUMMULT*>(app::gShell->WINGET(DLGSUMMULT::kKey)); }
  static DLGSUMMULT& toggleOpen() {
    app::gShell->invokeCommand("PROSUMMULT");
    EXPECT_TRUE(runUntil([] { return open() != nullptr && open()->IsVisible(); }));
    return *open();
  }
  static void type(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->clear();
    gui::typeText(edit, text);
  }
  // The page's worked example: eastings without their zone and in kilometres, made whole by the
  // source multipliers (x 1000) and summand (+32,000,000).
  static void typeWorkedExample(DLGSUMMULT& window) {
    gui::clickWidget(window.ODCMULTIQUELL);
    type(window.ODCXMULTIQ, "1000");
    type(window.ODCYMULTIQ, "1000");
    gui::clickWidget(window.ODCKONSTQUELL);
    type(window.ODCXKONSTQ, "32000000");
    type(window.ODCYKONSTQ, "0");
  }
};

TEST_F(SummandsWindow, MenuCommandAndMainButtonToggleItWithMenuMarkAndStoredPlace) {
  DLGSUMMULT& window = toggleOpen();
  EXPECT_TRUE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_13")));
  EXPECT_EQ(window.Caption(), "Summands and multipliers");
  // Opening stores nothing in the main window.
  EXPECT_FALSE(main().scaling(true).add);
  EXPECT_EQ(main().scaling(true).xFactor, "1.0");

  // The pointer over a control puts its description into the shell's status bar.
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(window.ODCXMULTIQ, &enter);
  EXPECT_EQ(app::gShell->statusBar()->GetText(), "Factor of the source easting");

  gui::clickWidget(main().OCCBUTSUMMULT);
  EXPECT_TRUE(runUntil([] { return open() == nullptr; }));
  EXPECT_FALSE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_13")));
  EXPECT_EQ(GETINISTRING("SumMultFenster", "Ansicht", ini()).size(), 10u);

  // The main window's button opens it again.
  gui::clickWidget(main().OCCBUTSUMMULT);
  EXPECT_TRUE(runUntil([] { return open() != nullptr; }));
}

TEST_F(SummandsWindow, LanguageSwitchRelabelsIt) {
  DLGSUMMULT& window = toggleOpen();
  const std::string before = gSprache;
  gSprache = "ger";
  window.SPRACHE();
  EXPECT_EQ(window.Caption(), "Summanden und Multiplikatoren");
  EXPECT_EQ(window.FindControl("BUTSTANDARD")->Caption(), "Grundeinstellung");
  gSprache = before;
  window.SPRACHE();
  EXPECT_EQ(window.FindControl("BUTSTANDARD")->Caption(), "Defaults");
}

TEST_F(SummandsWindow, SwitchesCountOnlyWithValuesAndFactorsOfZeroBecomeOne) {
  DLGSUMMULT& window = toggleOpen();
  // Focus changes reach only the active window.
  window.TopWidget()->activateWindow();
  ASSERT_TRUE(runUntil([&] { return window.TopWidget()->isActiveWindow(); }));
  gui::clickWidget(window.ODCKONSTQUELL);
  EXPECT_TRUE(window.ODCKONSTQUELL->Checked());
  EXPECT_FALSE(main().scaling(true).add);  // both summands are still 0

  type(window.ODCXKONSTQ, "5");
  EXPECT_TRUE(main().scaling(true).add);
  EXPECT_EQ(main().scaling(true).xSummand, "5");

  gui::clickWidget(window.ODCMULTIQUELL);
  type(window.ODCXMULTIQ, "0");
  EXPECT_EQ(main().scaling(true).xFactor, "0");  // stored as typed until the edit loses the focus
  window.ODCYMULTIQ->setFocus();
  EXPECT_TRUE(runUntil([&] { return window.ODCXMULTIQ->text() == "1.0"; }));
  EXPECT_EQ(main().scaling(true).xFactor, "1.0");
  EXPECT_FALSE(main().scaling(true).multiply);
  EXPECT_EQ(window.ODCXKONSTQ->text().toStdString(), "5.0");

  // The standard button: No keeps everything, Yes restores the defaults.
  dialogs_.messageBoxAnswers.push_back(kButtonNo);
  gui::clickWidget(window.FindControl("BUTSTANDARD")->Widget());
  EXPECT_TRUE(main().scaling(true).add);
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  gui::clickWidget(window.FindControl("BUTSTANDARD")->Widget());
  EXPECT_FALSE(main().scaling(true).add);
  EXPECT_EQ(main().scaling(true).xSummand, "0.0");
  EXPECT_FALSE(window.ODCKONSTQUELL->Checked());
  ASSERT_EQ(dialogs_.messageBoxRequests.size(), 2u);
  EXPECT_EQ(dialogs_.messageBoxRequests.back().text, window.texts()[2]);
}

TEST_F(SummandsWindow, TheNextSinglePointUsesTheTargetValues) {
  DLGSUMMULT& window = toggleOpen();
  gui::clickWidget(window.ODCKONSTZIEL);
  type(window.ODCXKONSTZ, "10");
  type(window.ODCYKONSTZ, "100");
  gui::clickWidget(window.ODCMULTIZIEL);
  type(window.ODCYMULTIZ, "2");

  DTAKOORDTRANS& w = main();
  for (QLineEdit* epsg : {static_cast<QLineEdit*>(w.ODCSLEEPSGQ), static_cast<QLineEdit*>(w.ODCSLEEPSGZ)}) {
    type(epsg, epsg == w.ODCSLEEPSGQ ? "31467" : "25832");
    gui::pressKey(epsg, Qt::Key_Return);
  }
  type(w.ODCNKSSOLLZ, "3");
  type(w.ODCKOORDQX, "3500000");
  type(w.ODCKOORDQY, "5500000");
  type(w.ODCELLHGTQ, "");
  gui::clickWidget(w.OCCBUTBERECHNEN);
  // Without the window the point gives 499925.163457 5498239.803699: multiplied first, then added.
  EXPECT_EQ(w.ODCKOORDZX->text().toStdString(), "499935.163");
  EXPECT_EQ(w.ODCKOORDZY->text().toStdString(), "10996579.607");
}

// The page's worked example: eastings without their zone and in kilometres, made whole by the
// source multipliers (x 1000) and summand (+32,000,000). With the strip taken from the easting the
// point is calculated; with zone 32 chosen the program takes the typed easting to carry the zone,
// and the refusal names the chosen strip and what to choose instead, in both languages.
TEST_F(SummandsWindow, TheWorkedExampleTakesItsStripFromTheEasting) {
  typeWorkedExample(toggleOpen());

  DTAKOORDTRANS& w = main();
  const struct {
    const char* language;
    const char* refusal;
  } languages[] = {
      {"eng",
       "The source easting does not carry the number 32 of the chosen strip of coordinate system 3 (UTM northern "
       "hemisphere) in its millions. Choose \"Strip from easting / longitude\" to take the strip from the easting"},
      {"ger",
       "Der Quell-Rechtswert tr\u00e4gt in seinen Millionen nicht die Nummer 32 des gew\u00e4hlten Streifens von "
       "Koordinatensystem 3 (UTM Nordhalbkugel). W\u00e4hlen Sie \"Streifen aus Rechtswert / L\u00e4nge\""},
  };
  for (const auto& l : languages) {
    SCOPED_TRACE(l.language);
    switchLanguage(l.language);
    for (QLineEdit* epsg : {static_cast<QLineEdit*>(w.ODCSLEEPSGQ), static_cast<QLineEdit*>(w.ODCSLEEPSGZ)}) {
      type(epsg, epsg == w.ODCSLEEPSGQ ? "4647" : "4326");
      gui::pressKey(epsg, Qt::Key_Return);
    }
    ASSERT_EQ(DTAKOORDTRANS::comboValue(w.ODCCOMSTRQ), 32);
    for (const bool fromEasting : {false, true}) {
      SCOPED_TRACE(fromEasting ? "strip from easting" : "zone 32");
      if (fromEasting) {
        gui::chooseComboItem(*w.ODCCOMSTRQ, 1);
        gui::deliverQueuedEvents();
      }
      type(w.ODCKOORDQX, "691.604");
      type(w.ODCKOORDQY, "5334.763");
      controls::gMeldung->MELDUNGFEHLER("-", std::string());
      gui::clickWidget(w.OCCBUTBERECHNEN);
      const std::string error = controls::gMeldung->GETFEHLER();
      if (fromEasting) {
        EXPECT_EQ(error, "-");
        // 32691604 / 5334763 in UTM zone 32 on ETRS89 lies at 11.575505 east, 48.137247 north (cs2cs).
        EXPECT_EQ(w.ODCKOORDZX->text().left(7).toStdString(), "11.5755");
        EXPECT_EQ(w.ODCKOORDZY->text().left(7).toStdString(), "48.1372");
      } else {
        EXPECT_NE(error.find(l.refusal), std::string::npos) << error;
        EXPECT_TRUE(w.ODCKOORDZX->text().isEmpty());
      }
    }
  }
}

// The factors and summands of the easting go to the easting whatever order the system shows its
// values in: the worked example on the fresh start's source, which shows the northing first, gives
// the same position as a single point and as a file run.
TEST_F(SummandsWindow, TheEastingsFactorsGoToTheEastingOfASystemShownNorthingFirst) {
  typeWorkedExample(toggleOpen());

  DTAKOORDTRANS& w = main();
  ASSERT_EQ(w.ODCTEXT1->Caption(), "Northing");
  type(w.ODCSLEEPSGZ, "4326");
  gui::pressKey(w.ODCSLEEPSGZ, Qt::Key_Return);
  type(w.ODCKOORDQX, "5334.763");
  type(w.ODCKOORDQY, "691.604");
  gui::clickWidget(w.OCCBUTBERECHNEN);
  // 32691604 / 5334763 in UTM zone 32 on ETRS89 lies at 11.575505 east, 48.137247 north (cs2cs).
  EXPECT_EQ(w.ODCKOORDZX->text().left(7).toStdString(), "11.5755") << controls::gMeldung->GETFEHLER();
  EXPECT_EQ(w.ODCKOORDZY->text().left(7).toStdString(), "48.1372");

  const std::string source = root_ + "kilometres.txt";
  writeAll(source, "691.604;5334.763\r\n");
  w.ACTIVATEDATEIQ(source);
  w.ACTIVATEDATEIZ(root_ + "kilometres_out.txt");
  changeFileSettings([](mainwindow::FileSettings& s) {
    s.sourceFormat = "TXT";
    s.sourceBySeparator = true;
    s.sourceSeparator = ";";
    s.targetFormat = "TXT";
    s.targetBySeparator = true;
    s.targetSeparator = ";";
  });
  w.BERECHNENDATEI();
  ASSERT_EQ(w.lastRun().points, 1) << w.lastRun().message;
  std::ifstream out(root_ + "kilometres_out.txt");
  std::string line;
  std::getline(out, line);
  EXPECT_EQ(line.substr(0, 7), "11.5755") << line;
  EXPECT_NE(line.find(";48.1372"), std::string::npos) << line;
}

// A typed number is read whole wherever it is typed: grouped digits and the minus sign U+2212 are
// numbers, and a text that holds none counts as 0 and shows so.
TEST_F(SummandsWindow, TypedNumbersAreReadWholeAndATextWithoutOneIsNamedNotRead) {
  DLGSUMMULT& window = toggleOpen();
  window.TopWidget()->activateWindow();
  ASSERT_TRUE(runUntil([&] { return window.TopWidget()->isActiveWindow(); }));
  gui::clickWidget(window.ODCKONSTZIEL);
  type(window.ODCXKONSTZ, "1'000");
  type(window.ODCYKONSTZ,
       "\xE2\x88\x92"
       "5");
  // A text that is no number stays as typed and is named; the value accepted last stays in use,
  // here the number the field held while it was being typed.
  type(window.ODCXKONSTQ, "12.5abc");
  window.ODCYKONSTQ->setFocus();
  EXPECT_TRUE(runUntil([&] { return window.ODCYKONSTQ->hasFocus(); }));
  EXPECT_EQ(window.ODCXKONSTQ->text().toStdString(), "12.5abc");
  EXPECT_EQ(controls::gMeldung->GETFEHLER(),
            "\"Summand of the source easting\" holds \"12.5abc\", which is not a number; the value accepted last stays "
            "in use: 12.5");
  EXPECT_EQ(main().scaling(true).xSummand, "12.5");
  EXPECT_EQ(window.ODCYKONSTZ->text().toStdString(), "-5.0");
  EXPECT_FALSE(main().scaling(true).add);
  gui::clickWidget(window.ODCMULTIZIEL);
  type(window.ODCXMULTIZ, "2");
  type(window.ODCXMULTIZ, "2x");
  window.ODCYMULTIZ->setFocus();
  EXPECT_TRUE(runUntil([&] { return window.ODCYMULTIZ->hasFocus(); }));
  EXPECT_EQ(window.ODCXMULTIZ->text().toStdString(), "2x");
  EXPECT_EQ(main().scaling(false).xFactor, "2");
  EXPECT_EQ(controls::gMeldung->GETFEHLER(),
            "\"Factor of the target easting\" holds \"2x\", which is not a number; the value accepted last stays in "
            "use: 2.0");
  type(window.ODCXMULTIZ, "1");

  DTAKOORDTRANS& w = main();
  for (QLineEdit* epsg : {static_cast<QLineEdit*>(w.ODCSLEEPSGQ), static_cast<QLineEdit*>(w.ODCSLEEPSGZ)}) {
    type(epsg, epsg == w.ODCSLEEPSGQ ? "31467" : "25832");
    gui::pressKey(epsg, Qt::Key_Return);
  }
  type(w.ODCNKSSOLLZ, "3");
  type(w.ODCKOORDQX, "3'500'000");
  type(w.ODCKOORDQY, "5 500 000");
  type(w.ODCELLHGTQ, "");
  gui::clickWidget(w.OCCBUTBERECHNEN);
  // Without the summands the point gives 499925.163457 5498239.803699.
  EXPECT_EQ(w.ODCKOORDZX->text().toStdString(), "500925.163");
  EXPECT_EQ(w.ODCKOORDZY->text().toStdString(), "5498234.804");
  EXPECT_EQ(w.ODCKOORDQX->text().toStdString(), "3500000.0000000");

  // A northing that is not wholly a number computes nothing; it is not read as 0.
  type(w.ODCKOORDQY, "5500000abc");
  gui::clickWidget(w.OCCBUTBERECHNEN);
  EXPECT_EQ(w.ODCKOORDQY->text().toStdString(), "5500000abc");
  EXPECT_TRUE(w.ODCKOORDZX->text().isEmpty());
}

}  // namespace
}  // namespace vdm::usersystems
