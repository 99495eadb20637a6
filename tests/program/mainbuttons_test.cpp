// The main window's buttons as the user presses them in the started program: help topics, copy
// and exchange of the sides, defaults, the map services with their terms notice and placemark
// file, the file launchers, the GPS hand-over, the operation indicator and the fractal button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QLineEdit>
#include <QPalette>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "filetrans/runfiles.h"
#include "graphics/extras/ownerdrawn.h"
#include "mainwindow/mapservices.h"
#include "platform/system/shell.h"
#include "started_program.h"
#include "../support/recording_opener.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::program::test {
namespace {

using vdm::test::RecordingOpener;
using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

using mainwindow::DTAKOORDTRANS;

// The output of a command line without a shell's help; "" when it cannot run.
std::string commandOutput(const std::string& command) {
  std::string out;
  // popen passes the line to the shell, so callers put quotes around paths; stderr is merged into
  // the result to show up in failure messages.
  if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    // pclose returns the wait status, not the plain exit code: an exit code of 1 usually reads
    // "exit 256" here. Success is "exit 0" either way, which is what the callers look for.
    out += "\nexit " + std::to_string(::pclose(pipe));
  }
  return out;
}

// Presses the buttons of the running main window while opener_ records what would have been opened
// outside, as lines starting with "url", "file" or "program". Nothing is launched, and a test
// compares opener_.calls with what it expects.
class MainButtons : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    setShellOpener(&opener_);
    // "-" stands for no error; error() turns it back into an empty string, so a message found
    // later comes from the test's own actions.
    controls::gMeldung->MELDUNGFEHLER("-", std::string());
  }
  void TearDown() override {
    // The opener is a member of this fixture, so the global pointer to it must be gone before the
    // fixture is destroyed.
    setShellOpener(nullptr);
    StartedProgram::TearDown();
  }

  // Replaces the content through key input, so the field's keyboard filter applies, unlike with
  // setText or SetTextValue.
  static void type(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->clear();
    gui::typeText(edit, text);
  }
  static std::string shown(const QLineEdit* edit) { return edit->text().toStdString(); }
  // Return is what makes the typed code take effect; typing alone is not enough for the tests that
  // select a system this way.
  static void epsg(QLineEdit* field, const char* code) {
    type(field, code);
    gui::pressKey(field, Qt::Key_Return);
  }
  static std::string error() {
    const std::string text = controls::gMeldung->GETFEHLER();
    return text == "-" ? std::string() : text;
  }
  // Stores the consent beforehand so that the map buttons go straight to the service. A failing
  // ASSERT_TRUE leaves only this helper, and the calling test runs on.
  void acceptTerms() { ASSERT_TRUE(WRITEINISTRING("Copyright", "MapServerAccept", "Yes", ini())); }
  // The source side on geographic WGS84 degrees with the point typed in.
  void sourcePoint(const std::string& longitude, const std::string& latitude) {
    // With EPSG 4326 the X field holds the longitude and the Y field the latitude.
    epsg(main().ODCSLEEPSGQ, "4326");
    type(main().ODCKOORDQX, longitude);
    type(main().ODCKOORDQY, latitude);
  }

  RecordingOpener opener_;
};

TEST_F(MainButtons, HelpButtonsOpenTheTopicOfTheirKeyword) {
  const struct {
    const char* button;
    const char* page;
  } cases[] = {
      {"BUTTRANSHILFE", "a_koordinatentrafo.html"}, {"BUTKOPEINFHIL", "a_kopiereneinfuegen.html"},
      {"BUTSYSTEMHIL", "a_systemwahl.html"},        {"BUTEPSGHIL", "a_epsghilfe.html"},
      {"BUTEPSGLISTE", "a_epsgliste.html"},         {"BUTBERGRENZHIL", "a_bergrenz.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Each button is judged on its own call, so the calls of the previous round have to go first.
    opener_.calls.clear();
    gui::clickWidget(main().FindControl(c.button)->Widget());
    ASSERT_EQ(opener_.calls.size(), 1u);
    EXPECT_NE(opener_.calls[0].find("/eng/"), std::string::npos) << opener_.calls[0];
    // Only the end of the path is compared, because the folder in front of it depends on where the
    // program is set up.
    EXPECT_EQ(opener_.calls[0].substr(opener_.calls[0].size() - std::string(c.page).size()), c.page);
  }
}

TEST_F(MainButtons, CopyAndExchangeMoveSelectionsAndValueTextsAsShown) {
  DTAKOORDTRANS& w = main();
  epsg(w.ODCSLEEPSGQ, "31467");
  epsg(w.ODCSLEEPSGZ, "25832");
  type(w.ODCKOORDQX, "3500000");
  type(w.ODCKOORDQY, "5500000");
  // The target texts are set by hand and not calculated, so the checks below can tell a moved text
  // from a newly computed one.
  w.ODCKOORDZX->setText("499925.163");
  w.ODCKOORDZY->setText("5498239.804");
  const std::string before = w.systemString();
  // systemString() holds both selections in one text: the first 25 characters are the source half,
  // the rest the target half.
  const std::string source = before.substr(0, 25), target = before.substr(25);

  gui::clickWidget(w.OCCBUTEXCHANGE);
  // The halves change places: what was the target half now comes first.
  EXPECT_EQ(w.systemString(), target + source);
  EXPECT_EQ(shown(w.ODCKOORDQX), "499925.163");
  EXPECT_EQ(shown(w.ODCKOORDQY), "5498239.804");
  EXPECT_EQ(shown(w.ODCKOORDZX), "3500000");
  EXPECT_EQ(shown(w.ODCKOORDZY), "5500000");
  EXPECT_EQ(shown(w.ODCSLEEPSGQ), "31467");  // the EPSG fields stay

  gui::clickWidget(w.OCCBUTSYNCZIEL);  // "=>"
  // After the exchange the source holds the former target half, so copying it across leaves that
  // half on both sides, and the value 499925.163 goes along.
  EXPECT_EQ(w.systemString(), target + target);
  EXPECT_EQ(shown(w.ODCKOORDZX), "499925.163");

  // Equal selections: nothing moves, not even the values.
  w.ODCKOORDZX->setText("1");
  // Both halves are equal by now. The "1" in the target would be overwritten by a copy from the
  // source, or turn up in the source after an exchange or a copy back.
  gui::clickWidget(w.OCCBUTSYNCQUELL);  // "<="
  gui::clickWidget(w.OCCBUTEXCHANGE);
  EXPECT_EQ(shown(w.ODCKOORDQX), "499925.163");
  EXPECT_EQ(shown(w.ODCKOORDZX), "1");
}

TEST_F(MainButtons, DefaultsAskThenResetSelectionsEpsgFieldsAndOperations) {
  DTAKOORDTRANS& w = main();
  epsg(w.ODCSLEEPSGQ, "4978");  // three-dimensional
  {
    // auto makes v a copy, so a change takes effect only when setScaling hands it back. The
    // argument true is the source side, false the target side.
    auto v = w.scaling(true);
    v.add = true;
    w.setScaling(true, v);
  }
  {
    // The settings are read again here, so the add flag set above is kept when the summand is
    // written.
    auto v = w.scaling(true);
    v.xSummand = "5";
    w.setScaling(true, v);
  }
  const std::string chosen = w.systemString();

  // The answer has to be queued before the click, since the question is asked and answered while
  // the click is being handled.
  dialogs_.messageBoxAnswers.push_back(kButtonNo);
  gui::clickWidget(w.FindControl("BUTSTANDARD")->Widget());
  EXPECT_EQ(w.systemString(), chosen);
  EXPECT_TRUE(w.scaling(true).add);

  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  gui::clickWidget(w.FindControl("BUTSTANDARD")->Widget());
  // Two requests, one for the No and one for the Yes: the refusal came from the question and not
  // from a button that did nothing.
  ASSERT_EQ(dialogs_.messageBoxRequests.size(), 2u);
  EXPECT_EQ(dialogs_.messageBoxRequests.back().text, w.meldung(34));
  EXPECT_NE(w.systemString(), chosen);
  // The defaults select the same system on both sides, so the two halves of the text are equal.
  EXPECT_EQ(w.systemString().substr(0, 25), w.systemString().substr(25));
  EXPECT_FALSE(mainwindow::g3DModus);
  EXPECT_TRUE(w.ODCSLEEPSGQ->text().isEmpty());
  EXPECT_EQ(w.ODCTEXT11->Caption(), w.meldung(83));
  EXPECT_FALSE(w.scaling(true).add);
  // The neutral operations: adding 0.0 and multiplying by 1.0 change no coordinate.
  EXPECT_EQ(w.scaling(true).xSummand, "0.0");
  EXPECT_EQ(w.scaling(false).xFactor, "1.0");
}

TEST_F(MainButtons, EpsgCodesOutsideTheTableNameTheCode) {
  DTAKOORDTRANS& w = main();
  epsg(w.ODCSLEEPSGQ, "25832");
  // rfind with position 0 tests for a prefix: the result is 0 only if the entry begins with "UTM".
  EXPECT_EQ(w.ODCCOMKOORDQ->GetItem(w.ODCCOMKOORDQ->CurrentItemNo()).rfind("UTM", 0), 0u);
  EXPECT_EQ(DTAKOORDTRANS::comboValue(w.ODCCOMSTRQ), 32);
  EXPECT_EQ(w.ODCTEXT11->Caption(), "EPSG 25832: ETRS89 / UTM zone 32N");
  EXPECT_EQ(w.ODCCOMKONTQ->GetItem(w.ODCCOMKONTQ->CurrentItemNo()), "European continent");
  // One code below and one above the possible range. Both have to fit the field, which keeps five
  // characters.
  for (const char* code : {"-5", "70000"}) {
    SCOPED_TRACE(code);
    controls::gMeldung->MELDUNGFEHLER("-", std::string());
    w.ODCSLEEPSGQ->setText(code);  // the field takes digits only from the keyboard
    gui::pressKey(w.ODCSLEEPSGQ, Qt::Key_Return);
    EXPECT_EQ(error(), std::string("The EPSG code ") + code + " is not available");
    EXPECT_EQ(w.ODCTEXT11->Caption(), w.meldung(83));
    // A refused code resets the caption but leaves the selection alone: the zone is still 32 from
    // the accepted 25832.
    EXPECT_EQ(DTAKOORDTRANS::comboValue(w.ODCCOMSTRQ), 32);
  }
}

// A code field read whole: text that is more than a number (set by the program, which the field's
// digit filter does not stop) selects nothing and says nothing, as an empty field does; the number
// alone, in any spelling of the one number grammar, selects its system.
TEST_F(MainButtons, EpsgFieldsHoldingMoreThanANumberSelectNothing) {
  DTAKOORDTRANS& w = main();
  // Puts the window back to its defaults, with the Yes for the question queued first. Each case
  // starts from here, so a system selected by one case cannot pass for the result of the next.
  const auto defaults = [&] {
    dialogs_.messageBoxAnswers.push_back(kButtonYes);
    gui::clickWidget(w.FindControl("BUTSTANDARD")->Widget());
  };
  defaults();
  const std::string untouched = w.systemString();
  // The blank in "4 326" stands in front of three digits and is accepted, the one in "43 26" is
  // not. The caption tells which outcome a case expects.
  const struct {
    const char* text;
    const char* caption;  // nullptr: nothing selected
  } cases[] = {
      // The field keeps five characters.
      {"4326a", nullptr},
      {"43.26", nullptr},
      {"43 26", nullptr},
      {"", nullptr},
      {" 4326", "EPSG 4326: WGS 84"},
      {"4 326", "EPSG 4326: WGS 84"},
  };
  for (const auto& c : cases) {
    // The key and the button are two ways into the same reading of the field, and both have to
    // agree on each text.
    for (const bool enter : {false, true}) {
      SCOPED_TRACE(std::string("'") + c.text + (enter ? "', Enter" : "', button"));
      defaults();
      // Checked with ASSERT because the comparisons below mean nothing if the reset did not
      // restore the starting state.
      ASSERT_EQ(w.systemString(), untouched);
      ASSERT_EQ(w.ODCTEXT11->Caption(), w.meldung(83));
      controls::gMeldung->MELDUNGFEHLER("-", std::string());
      w.ODCSLEEPSGQ->SetTextValue(c.text);
      if (enter) {
        gui::pressKey(w.ODCSLEEPSGQ, Qt::Key_Return);
      } else {
        gui::clickWidget(w.FindControl("BUTEPSGQ")->Widget());
      }
      // No error in either outcome: a text that is not one number is ignored silently, unlike the
      // codes outside the table in the test before.
      EXPECT_EQ(error(), "");
      if (c.caption == nullptr) {
        EXPECT_EQ(w.ODCTEXT11->Caption(), w.meldung(83));
        EXPECT_EQ(w.systemString(), untouched);
      } else {
        EXPECT_EQ(w.ODCTEXT11->Caption(), c.caption);
        EXPECT_NE(w.systemString(), untouched);
      }
    }
  }
}

TEST_F(MainButtons, MapAddressesCarryTheWgs84PointWithSixDecimalsInAnyLocale) {
  acceptTerms();
  const struct {
    const char* longitude;
    const char* latitude;
    const char* lon;
    const char* lat;
  } cases[] = {
      {"7.5", "50.25", "7.500000", "50.250000"},
      {"-73.9857", "40.7484", "-73.985700", "40.748400"},
      {"151.2153", "-33.8568", "151.215300", "-33.856800"},
      {"-0.0000004", "-0.5", "0.000000", "-0.500000"},  // rounded to zero: no sign
  };
  // The German locale writes a decimal comma, so formatting that follows the locale would put
  // 7,500000 into the address. The round is skipped where that locale is not installed.
  for (const bool germanLocale : {false, true}) {
    if (germanLocale && std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) continue;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.longitude) + " " + c.latitude + (germanLocale ? " de_DE" : ""));
      sourcePoint(c.longitude, c.latitude);
      opener_.calls.clear();
      // The order of the two clicks decides which address is calls[0] and which is calls[1].
      gui::clickWidget(main().FindControl("BUTMAPSERVICEOSM")->Widget());
      gui::clickWidget(main().FindControl("BUTMAPSERVICEGM")->Widget());
      const std::string lat = c.lat, lon = c.lon;
      ASSERT_EQ(opener_.calls.size(), 2u) << error();
      // The point appears twice, first as the marker and then as the centre of the map behind zoom
      // level 17.
      EXPECT_EQ(opener_.calls[0],
                "url https://www.openstreetmap.org/?mlat=" + lat + "&mlon=" + lon + "#map=17/" + lat + "/" + lon);
      EXPECT_EQ(opener_.calls[1], "url https://maps.google.com/?q=" + lat + "," + lon +
                                      "+(VELDOMARpro+coordinate)&ll=" + lat + "," + lon + "&z=17&output=html&iwloc=N");
    }
  }
  // The locale belongs to the whole process, so later tests would otherwise run with the decimal
  // comma.
  std::setlocale(LC_ALL, "C");
}

TEST_F(MainButtons, PlacemarkFileIsValidKmlWithThePointAndOpensWithTheKmlProgram) {
  acceptTerms();
  sourcePoint("7.5", "50.25");
  gui::clickWidget(main().FindControl("BUTMAPSERVICEGE")->Widget());
  const std::string kml = app::gDateiPfadP + mainwindow::kPlacemarkFile;
  // back() on an empty vector is undefined, so the test stops here if nothing was opened.
  ASSERT_FALSE(opener_.calls.empty());
  EXPECT_EQ(opener_.calls.back(), "file " + kml);
  const std::string text = vdm::test::readAll(kml);
  // KML puts the longitude first, then the latitude and the height; the description below has the
  // latitude first.
  EXPECT_NE(text.find("<coordinates>7.500000,50.250000,0.0</coordinates>\r\n"), std::string::npos);
  EXPECT_NE(text.find("<description>Lat: 50.250000; Lon: 7.500000</description>"), std::string::npos);

  // xmllint judges whether the file is well-formed. Where the tool is not installed the shell
  // reports a different status, and the check fails instead of being skipped.
  EXPECT_NE(commandOutput("xmllint --noout '" + kml + "'").find("exit 0"), std::string::npos);
  // GDAL's ogrinfo reads the file as a second, independent reader: exactly one feature, with the
  // point at 7.5 50.25.
  const std::string ogr = commandOutput("ogrinfo -ro -al '" + kml + "'");
  EXPECT_NE(ogr.find("Feature Count: 1"), std::string::npos) << ogr;
  EXPECT_NE(ogr.find("(7.5 50.25"), std::string::npos) << ogr;
}

TEST_F(MainButtons, TheMapServicesNoticeStaysOnTheScreenWithoutAWindowManager) {
  // The shell in the top-left corner puts the main window's centre near the screen's edge.
  app::gShell->TopWidget()->move(0, 0);
  // The available area leaves out panels and docks where the platform reports them, so the notice
  // has to stay clear of those too.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QRect shown;
  bool answered = false;
  QTimer poll;
  // The notice is open while the click is still being handled, so the timer must run before it:
  // its function measures the dialog from inside the dialog's event loop and then closes it.
  // Without that the click would not return.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(top);
      // Other top-level windows are passed over; the notice is the visible dialog that has a
      // button.
      if (dialog == nullptr || !dialog->isVisible() || dialog->findChild<QPushButton*>() == nullptr) continue;
      // The geometry is taken with the frame, and before reject() closes the dialog.
      shown = dialog->frameGeometry();
      answered = true;
      dialog->reject();
      return;
    }
  });
  poll.start(10);
  gui::clickWidget(main().FindControl("BUTMAPSERVICEINFO")->Widget());
  poll.stop();
  ASSERT_TRUE(answered);
  // Wider than the screen it starts at the screen's left edge.
  SCOPED_TRACE(std::to_string(shown.x()) + "," + std::to_string(shown.y()) + " " + std::to_string(shown.width()) + "x" +
               std::to_string(shown.height()));
  EXPECT_GE(shown.left(), screen.left());
  EXPECT_GE(shown.top(), screen.top());
  // A notice that fits must end within the screen; one that is too wide may run over the right
  // edge, but only if it begins at the left one.
  EXPECT_TRUE(shown.right() <= screen.right() || shown.left() == screen.left());
  EXPECT_LE(shown.bottom(), screen.bottom());
}

TEST_F(MainButtons, PlacemarkNamesAreEscaped) {
  // Without a description the file carries just the two names. The ampersand has to be replaced
  // before the other characters: done last, it would turn "&lt;" into "&amp;lt;".
  const std::string kml = mainwindow::placemarkKml("A & <B>", "\"C\" 'D'", false, 1, 2);
  EXPECT_NE(kml.find("<name>A &amp; &lt;B&gt;</name>"), std::string::npos);
  EXPECT_NE(kml.find("<name>&quot;C&quot; &apos;D&apos;</name>"), std::string::npos);
  EXPECT_EQ(kml.find("<description>"), std::string::npos);
}

TEST_F(MainButtons, AcceptedTermsInAnyCaseLetTheServicesGoOn) {
  sourcePoint("7.5", "50.25");
  for (const char* stored : {"YES", "yes", "Yes"}) {
    SCOPED_TRACE(stored);
    // The stored consent is compared without regard to case, so each spelling has to lead straight
    // to the map address.
    ASSERT_TRUE(WRITEINISTRING("Copyright", "MapServerAccept", stored, ini()));
    opener_.calls.clear();
    gui::clickWidget(main().FindControl("BUTMAPSERVICEOSM")->Widget());
    EXPECT_EQ(opener_.calls,
              std::vector<std::string>{
                  "url https://www.openstreetmap.org/?mlat=50.250000&mlon=7.500000#map=17/50.250000/7.500000"});
  }
  // During a file run the services do nothing at all.
  gDateiLaeuft = true;
  opener_.calls.clear();
  gui::clickWidget(main().FindControl("BUTMAPSERVICEOSM")->Widget());
  // The flag is global and must be off again before the next click, which has to get as far as the
  // check for an empty point.
  gDateiLaeuft = false;
  EXPECT_TRUE(opener_.calls.empty());
  // An empty source point is an error and opens nothing.
  type(main().ODCKOORDQX, "");
  gui::clickWidget(main().FindControl("BUTMAPSERVICEGM")->Widget());
  EXPECT_EQ(error(), main().meldung(24));
  EXPECT_TRUE(opener_.calls.empty());
}

TEST_F(MainButtons, LaunchersHandTheFileAsOneArgumentInTheirFallBackOrder) {
  DTAKOORDTRANS& w = main();
  // With the internal editor off and no external one named, a text file goes to the system's own
  // file opener.
  app::gTextIntern = false;
  app::gTextEditor.clear();
  // No source file is chosen yet, so the call ends with message 37 and launches nothing.
  w.PRODATEIBEARBQUELL();
  EXPECT_EQ(error(), w.meldung(37));

  // The blank, the apostrophe and the double quotes would split or damage the name if it passed
  // through a shell command line.
  const std::string file = root_ + "it's a \"file\".txt";
  writeAll(file, "1 2\n");
  w.ACTIVATEDATEIQ(file);
  // The source format decides which program is used: TXT leads to the text editor, DBF further
  // down to the table program.
  changeFileSettings([](mainwindow::FileSettings& s) { s.sourceFormat = "TXT"; });
  w.PRODATEIBEARBQUELL();
  ASSERT_EQ(opener_.calls.size(), 1u);
  EXPECT_EQ(opener_.calls[0], "file " + file);

  app::gTextEditor = "/usr/bin/my editor";
  w.PRODATEIBEARBQUELL();
  ASSERT_EQ(opener_.calls.size(), 2u);
  // Each pair of brackets in the record is one argument, so the blanks in the program's path and
  // in the file name separate nothing.
  EXPECT_EQ(opener_.calls[1], "program /usr/bin/my editor [--] [" + file + "]");
  // A file named like an option, given without its folder, reaches the editor behind "--" and as
  // an absolute path; a table program that knows no "--" gets the absolute path alone.
  const std::filesystem::path kept = std::filesystem::current_path();
  std::filesystem::current_path(root_);
  // Built from current_path() and not from root_, because the system may spell the same folder
  // differently, for instance where a link is involved.
  const std::string dashX = (std::filesystem::current_path() / "-x").string();
  writeAll("-x", "1 2\n");
  // The name is stored just as given, without a folder, while the target name stays what it was.
  w.setFileNamesAsGiven({"-x", w.fileNames().target});
  w.PRODATEIBEARBQUELL();
  app::gTextEditor.clear();
  app::gDBaseIntern = false;
  app::gDBaseEditor = "/usr/bin/my table";
  changeFileSettings([](mainwindow::FileSettings& s) { s.sourceFormat = "DBF"; });
  w.PRODATEIBEARBQUELL();
  changeFileSettings([](mainwindow::FileSettings& s) { s.sourceFormat = "TXT"; });
  app::gDBaseEditor.clear();
  // Back to the old folder before the ASSERT below, which would leave the test at once and the
  // process in the temporary folder.
  std::filesystem::current_path(kept);
  ASSERT_EQ(opener_.calls.size(), 4u);
  EXPECT_EQ(opener_.calls[2], "program /usr/bin/my editor [--] [" + dashX + "]");
  EXPECT_EQ(opener_.calls[3], "program /usr/bin/my table [" + dashX + "]");
  app::gTextIntern = true;

  // The source name is kept and only the target points to a file that does not exist, which gives
  // message 68 instead of a launch.
  w.setFileNamesAsGiven({w.fileNames().source, root_ + "missing.txt"});
  w.PRODATEIBEARBZIEL();
  EXPECT_EQ(error(), w.meldung(68));
  // No protocol opened in this run yet.
  filetrans::ProtocolFile::forgetOpenedBefore();
  const std::string protocol = filetrans::ProtocolFile::pathIn(mainwindow::protocolFolder());
  // remove() does not mind a file that is not there, so this works whether or not a protocol was
  // left behind.
  std::filesystem::remove(protocol);
  gui::clickWidget(w.FindControl("BUTEDITPROTODATEI")->Widget());
  EXPECT_EQ(error(), w.meldung(35));
  // The protocol an earlier start left is shown.
  writeAll(protocol, "earlier run\r\n");
  gui::clickWidget(w.FindControl("BUTEDITPROTODATEI")->Widget());
  EXPECT_NE(app::gShell->WINGET("TEXTPROTO"), nullptr);
}

TEST_F(MainButtons, GpsPositionIsTransformedShownAndHandedBackAsTexts) {
  DTAKOORDTRANS& w = main();
  epsg(w.ODCSLEEPSGQ, "4326");
  epsg(w.ODCSLEEPSGZ, "25832");
  {
    // The operations go on the target side, argument false, because the handed-back texts must
    // contain them.
    auto v = w.scaling(false);
    v.add = true;
    w.setScaling(false, v);
  }
  {
    auto v = w.scaling(false);
    v.xSummand = "10";
    w.setScaling(false, v);
  }
  {
    auto v = w.scaling(false);
    v.ySummand = "0";
    w.setScaling(false, v);
  }
  std::string x, y, h;
  // The flag marks the call as coming from the GPS hand-over and is set around this one call only.
  mainwindow::gGpsTransfer = true;
  w.BERECHNENWERTGPS(9.0, 50.0, 100.0, x, y, h);
  mainwindow::gGpsTransfer = false;
  // UTM 32 at its central meridian: easting 500000 plus the summand.
  EXPECT_EQ(x, "500010.00000");
  ASSERT_NE(y.find('.'), std::string::npos);
  // Counted from the point to the end, 6 characters are the point and five decimals:
  // "500010.00000" has 12 characters with the point at index 6.
  EXPECT_EQ(y.size() - y.find('.'), 6u) << y;
  EXPECT_TRUE(h.empty());  // 2D mode
  EXPECT_FALSE(w.ODCKOORDZX->text().isEmpty());
  EXPECT_FALSE(w.ODCKOORDQX->text().isEmpty());

  // A position the library refuses leaves everything empty and says why.
  mainwindow::gGpsTransfer = true;
  // A latitude of 500 degrees does not exist. The three texts still hold the first result, so
  // finding them empty shows that the failing call cleared them.
  w.BERECHNENWERTGPS(9.0, 500.0, 0.0, x, y, h);
  mainwindow::gGpsTransfer = false;
  EXPECT_TRUE(x.empty() && y.empty() && h.empty());
  EXPECT_TRUE(w.ODCKOORDZX->text().isEmpty());
  EXPECT_FALSE(error().empty());
}

TEST_F(MainButtons, IndicatorBlinksAsTheActiveSidesSay) {
  DTAKOORDTRANS& w = main();
  const QColor face = mainwindow::shellLook().farben[3];
  // Reads the colour anew at each call; the button's palette is the only sign of the indicator's
  // phase.
  auto colour = [&] { return w.OCCBUTRECHOPINFO->palette().color(QPalette::Button); };
  // Timer 2 drives it from the start.
  {
    auto v = w.scaling(false);
    v.multiply = true;
    w.setScaling(false, v);
  }
  EXPECT_TRUE(runUntil([&] { return colour() != face; }));
  {
    auto v = w.scaling(false);
    v.multiply = false;
    w.setScaling(false, v);
  }
  EXPECT_TRUE(runUntil([&] { return colour() == face; }));

  // From here the steps are made by hand. A running timer could slip one in between and upset the
  // alternation counted below.
  w.StopTimer(2);
  const struct {
    bool source, target;
    int steps;
  } cases[] = {{true, false, 4}, {false, true, 4}, {true, true, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + std::to_string(c.target));
    {
      auto v = w.scaling(true);
      v.add = c.source;
      w.setScaling(true, v);
    }
    {
      auto v = w.scaling(false);
      v.add = c.target;
      w.setScaling(false, v);
    }
    std::vector<QColor> seen;
    for (int i = 0; i < c.steps; ++i) {
      w.BUTRECHOPCOLOR();
      seen.push_back(colour());
    }
    // The colours alternate with a period of two: steps 1 and 3 match, steps 2 and 4 match, and
    // neighbours differ.
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_EQ(seen[1], seen[3]);
    // With one active side the indicator changes between a colour and the plain face; with both it
    // changes between two colours and does not rest on the face.
    if (c.source && c.target) {
      EXPECT_NE(seen[0], face);
      EXPECT_NE(seen[1], face);
    } else {
      EXPECT_TRUE(seen[0] == face || seen[1] == face);
    }
    // Switched off: the face at the next step, also from a rest phase.
    for (const bool sourceSide : {true, false}) {
      // Both sides are switched off after four steps, and a single further step has to bring back
      // the face.
      auto v = w.scaling(sourceSide);
      v.add = false;
      w.setScaling(sourceSide, v);
    }
    w.BUTRECHOPCOLOR();
    EXPECT_EQ(colour(), face);
  }
  // A summand on a source written as one notation text does not count.
  epsg(w.ODCSLEEPSGQ, "4326");
  const std::string numbers = w.systemString();
  // Only the source half is exchanged for a system written as one text; the target half stays, and
  // numbers is kept to undo this at the end.
  w.SYSTEMEINSTELLUNG(textSystemHalf() + numbers.substr(25), 1, false);
  ASSERT_NE(w.coordinateForm(true), 0);
  {
    auto v = w.scaling(true);
    v.add = true;
    w.setScaling(true, v);
  }
  w.BUTRECHOPCOLOR();
  // The add flag is set, but for a text there is nothing to add to, so the indicator stays at
  // rest.
  EXPECT_EQ(colour(), face);
  {
    auto v = w.scaling(true);
    v.add = false;
    w.setScaling(true, v);
  }
  w.SYSTEMEINSTELLUNG(numbers, 1, false);
}

TEST_F(MainButtons, FractalButtonShowsItsPictureAndAsksBeforeTheFirstWindow) {
  DTAKOORDTRANS& w = main();
  auto* fractal = dynamic_cast<graphics::GFORMPUSHBUTTON*>(w.OCCBUTFRAKTAL);
  ASSERT_NE(fractal, nullptr);
  // std::get throws if the variant holds another kind of image, so this is settled first.
  ASSERT_TRUE(std::holds_alternative<QImage>(fractal->Image()));
  EXPECT_FALSE(std::get<QImage>(fractal->Image()).isNull());
  dialogs_.messageBoxAnswers.push_back(kButtonNo);
  gui::clickWidget(w.OCCBUTFRAKTAL);
  // The No keeps the window from opening; one request shows that the question came once for the
  // click.
  ASSERT_EQ(dialogs_.messageBoxRequests.size(), 1u);
  EXPECT_EQ(dialogs_.messageBoxRequests[0].text, w.meldung(72));
}

}  // namespace
}  // namespace vdm::program::test
