// The file-run dialog as the user reaches it in the started program: opened from the shell's menu
// command and the main window's button, its controls and their enabling, the settings handed to
// the main window and kept in the ini, the *.knd settings files, and a run started from it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "filedialog/dlgdatei.h"
#include "filedialog/filerules.h"
#include "filetrans/fileoptions.h"
#include "helpers/ini.h"
#include "helpers/language.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/testharness.h"
#include "platform/system/shell.h"
#include "started_program.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::filedialog {
namespace {

using mainwindow::DTAKOORDTRANS;
using mainwindow::FileSettings;
using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

class FileDialog : public program::test::StartedProgram {
 protected:
  static DLGDATEI* open() { return dynamic_cast<DLGDATEI*>(app::gShell->WINGET(DLGDATEI::kKey)); }
  static DLGDATEI& toggleOpen() {
    app::gShell->invokeCommand("PRODATEIPARAMETER");
    EXPECT_TRUE(runUntil([] { return open() != nullptr && open()->IsVisible(); }));
    DLGDATEI& dialog = *open();
    // Focus changes reach only the active window.
    dialog.TopWidget()->activateWindow();
    EXPECT_TRUE(runUntil([&] { return dialog.TopWidget()->isActiveWindow(); }));
    return dialog;
  }
  static void closeIt() {
    app::gShell->invokeCommand("PRODATEIPARAMETER");
    EXPECT_TRUE(runUntil([] { return open() == nullptr; }));
  }
  // The user picks a row of a format list.
  static void choose(DLGDATEI& dialog, const char* listName, const std::string& code) {
    gui::ComboBox* box = dialog.list(listName);
    const int row = box->FindItemValue(gui::ItemValue(code));
    ASSERT_GT(row, 0) << code;
    box->setCurrentIndex(row - 1);
    emit box->activated(row - 1);
  }
  // Types into a field and leaves it for the next one, as the Tab key does.
  static void typeAndLeave(DLGDATEI& dialog, const char* field, const std::string& text) {
    QLineEdit* edit = dialog.edit(field);
    edit->setFocus();
    EXPECT_TRUE(runUntil([&] { return edit->hasFocus(); }));
    edit->selectAll();
    edit->del();
    gui::typeText(edit, text);
    dialog.FindControl("BUTBEENDEN")->SetFocus();
    EXPECT_TRUE(runUntil([&] { return !edit->hasFocus(); }));
  }
  static std::string text(DLGDATEI& dialog, const char* field) { return dialog.edit(field)->TextValue(); }
};

TEST_F(FileDialog, MenuCommandAndMainButtonToggleItWithEveryControl) {
  DLGDATEI& dialog = toggleOpen();
  EXPECT_TRUE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_3")));
  EXPECT_EQ(dialog.Caption(), "Transform files");
  EXPECT_EQ(dialog.GetAllChildren().size(), 89u);
  EXPECT_EQ(dialog.FindControl("DATEINAMEQ")->Description(), "The source file");
  EXPECT_TRUE(dialog.edit("DATEINAMEZ")->isReadOnly());
  // Value fields, file names and lists in the shell's first three brushes.
  EXPECT_EQ(dialog.edit("XMIN")->palette().brush(QPalette::Base), app::gPinsel[0]);
  EXPECT_EQ(dialog.edit("DATEINAMEQ")->palette().brush(QPalette::Base), app::gPinsel[1]);
  EXPECT_EQ(dialog.list("DATFORMZIEL")->palette().brush(QPalette::Button), app::gPinsel[2]);
  EXPECT_EQ(dialog.edit("LESEPOSITION")->maxLength(), 3);
  EXPECT_EQ(dialog.edit("ZEICHENXANZAHL")->maxLength(), 2);
  // The defaults of the main window as the dialog shows them.
  EXPECT_EQ(dialog.listCode("DATFORMQUELL"), "TXT");
  EXPECT_EQ(dialog.listCode("DATFORMZIEL"), "TXT");
  EXPECT_EQ(text(dialog, "SEPARATORQUELLWERT"), ";");
  EXPECT_EQ(text(dialog, "ZEICHENXANZAHL"), "");
  EXPECT_TRUE(dialog.check("NACHKOMMAAUTO")->Checked());
  EXPECT_TRUE(dialog.radio("PUNKTOBJEKT")->Checked());
  EXPECT_TRUE(dialog.clean());
  // Positions take three digits and nothing else; a separator field holds one character, the
  // next key replacing it.
  const struct {
    const char* field;
    const char* typed;
    const char* shown;
  } typing[] = {{"LESEPOSITION", "x12a34", "123"},
                {"ZEICHENYANZAHL", "987", "98"},
                {"SEPARATORQUELLWERT", ",|", "|"},
                {"NACHKOMMAANZAHL", "a45", "5"}};
  gui::clickWidget(dialog.check("NACHKOMMAAUTO"));  // the decimals field takes keys only then
  for (const auto& t : typing) {
    SCOPED_TRACE(t.field);
    QLineEdit* edit = dialog.edit(t.field);
    edit->setFocus();
    edit->selectAll();
    edit->del();
    gui::typeText(edit, t.typed);
    EXPECT_EQ(edit->text().toStdString(), t.shown);
  }
  // The three radio groups are independent of each other.
  gui::clickWidget(dialog.radio("WORTFILTERUND"));
  EXPECT_FALSE(dialog.radio("WORTFILTERODER")->Checked());
  EXPECT_TRUE(dialog.radio("WORTSELEKTODER")->Checked());
  EXPECT_TRUE(dialog.radio("PUNKTOBJEKT")->Checked());
  EXPECT_FALSE(dialog.clean());

  // Another language relabels it; each format list keeps the row chosen.
  choose(dialog, "DATFORMQUELL", "DBF");
  const std::string before = gSprache;
  gSprache = "ger";
  dialog.SPRACHE();
  EXPECT_EQ(dialog.Caption(), "Dateien transformieren");
  EXPECT_EQ(dialog.FindControl("BUTSTANDARD")->Caption(), "Grundeinstellung");
  EXPECT_EQ(dialog.list("DATFORMQUELL")->GetItem(3), "dBase-Datei");
  EXPECT_EQ(dialog.listCode("DATFORMQUELL"), "DBF");
  gSprache = before;
  dialog.SPRACHE();

  gui::clickWidget(main().OCCBUTDATEIPARAMETER);
  EXPECT_TRUE(runUntil([] { return open() == nullptr; }));
  EXPECT_FALSE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_3")));
  EXPECT_TRUE(main().fileSettings().filterWords.all);
  EXPECT_EQ(GETINISTRING("DateiKonfFenster", "Ansicht", ini()).size(), 10u);
  gui::clickWidget(main().OCCBUTDATEIPARAMETER);
  EXPECT_TRUE(runUntil([] { return open() != nullptr; }));
}

TEST_F(FileDialog, FormatsEnableTheirControls) {
  DLGDATEI& dialog = toggleOpen();
  const struct {
    const char* source;
    const char* target;
    const char* control;
    bool enabled;
  } cases[] = {
      {"SHP", "KML", "XMIN", false},          {"SHP", "KML", "PUNKTOBJEKT", false},
      {"SHP", "KML", "DATFORMQUELL", true},   {"SHP", "KML", "BUTBERECHNEN", true},
      {"TXT", "SHP", "ZEICHENXANZAHL", true}, {"TXT", "SHP", "PUNKTBEZPOS", false},
      {"TXT", "SHP", "DEZIKOMMAZ", false},    {"TXT", "SHP", "POLYGONOBJEKT", true},
      {"CSV", "GPX", "PUNKTBEZPOS", true},    {"CSV", "CSV", "NULLFUEHREND", true},
      {"DBF", "CSV", "NULLFUEHREND", false},  {"DBF", "DBF", "NULLFUEHREND", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " -> " + c.target + " " + c.control);
    choose(dialog, "DATFORMQUELL", c.source);
    choose(dialog, "DATFORMZIEL", c.target);
    EXPECT_EQ(dialog.FindControl(c.control)->IsEnabled(), c.enabled);
  }
  // A check box reruns the rules at once; a hidden setting keeps its mark.
  choose(dialog, "DATFORMQUELL", "TXT");
  choose(dialog, "DATFORMZIEL", "TXT");
  gui::clickWidget(dialog.check("ZEILENUNAB"));
  EXPECT_FALSE(dialog.FindControl("TEXTUEBERNAHME")->IsEnabled());
  choose(dialog, "DATFORMQUELL", "CSV");
  EXPECT_FALSE(dialog.FindControl("ZEILENUNAB")->IsEnabled());
  EXPECT_TRUE(dialog.check("ZEILENUNAB")->Checked());
  choose(dialog, "DATFORMQUELL", "TXT");
  gui::clickWidget(dialog.check("ZEILENUNAB"));
  EXPECT_TRUE(dialog.FindControl("TEXTUEBERNAHME")->IsEnabled());
  // Automatic and maximal decimals exclude each other; either switches the fixed count off.
  gui::clickWidget(dialog.check("NACHKOMMAOPT"));
  EXPECT_FALSE(dialog.check("NACHKOMMAAUTO")->Checked());
  EXPECT_FALSE(dialog.FindControl("NACHKOMMAANZAHL")->IsEnabled());
  gui::clickWidget(dialog.check("NACHKOMMAOPT"));
  EXPECT_TRUE(dialog.FindControl("NACHKOMMAANZAHL")->IsEnabled());
}

TEST_F(FileDialog, EditsReachTheMainWindowAndTheIniAndComeBack) {
  {
    FileSettings settings = main().fileSettings();
    settings.readPosition = 0;  // as an old profile may hold it
    main().setFileSettings(settings);
  }
  DLGDATEI& dialog = toggleOpen();
  // Leaving one field corrects that field alone.
  typeAndLeave(dialog, "ZEILENUEBERLESEN", "0");
  EXPECT_EQ(text(dialog, "LESEPOSITION"), "0");
  EXPECT_TRUE(dialog.clean());
  typeAndLeave(dialog, "LESEPOSITION", "0");
  EXPECT_EQ(text(dialog, "LESEPOSITION"), "1");
  EXPECT_FALSE(dialog.clean());  // the correction is the change
  dialog.SPEICHERN();
  typeAndLeave(dialog, "LESEPOSITION", "1");
  EXPECT_TRUE(dialog.clean());
  typeAndLeave(dialog, "ZEICHENXANZAHL", "25");
  EXPECT_EQ(text(dialog, "ZEICHENXANZAHL"), "20");
  EXPECT_FALSE(dialog.clean());
  dialog.SPEICHERN();
  // A word typed into the third field moves to the first: a change, though the field typed into
  // ends as empty as it began.
  typeAndLeave(dialog, "WORTFILTER3", "abc");
  EXPECT_EQ(text(dialog, "WORTFILTER1"), "ABC");
  EXPECT_EQ(text(dialog, "WORTFILTER3"), "");
  EXPECT_FALSE(dialog.clean());
  dialog.SPEICHERN();
  typeAndLeave(dialog, "XMIN", "20");
  typeAndLeave(dialog, "XMAX", "10.50");
  EXPECT_EQ(text(dialog, "XMIN") + " " + text(dialog, "XMAX"), "10.5 20.0");
  typeAndLeave(dialog, "SEPARATORZIELWERT", "");
  EXPECT_EQ(text(dialog, "SEPARATORZIELWERT"), "B");
  gui::clickWidget(dialog.check("WORTFILTERAKTIV"));
  choose(dialog, "DATFORMZIEL", "CSV");
  EXPECT_EQ(main().fileSettings().filterWords.count, 1);
  EXPECT_NE(main().fileSettings().targetFormat, "CSV");  // not handed over before the dialog is left
  // Turning to another window hands the changes over.
  app::gShell->TopWidget()->activateWindow();
  EXPECT_TRUE(runUntil([] { return main().fileSettings().targetFormat == "CSV"; }));
  EXPECT_TRUE(dialog.clean());

  closeIt();
  const FileSettings kept = main().fileSettings();
  EXPECT_EQ(kept.widthX, 20);
  EXPECT_EQ(kept.filterWords.words[0], "ABC");
  EXPECT_TRUE(kept.filterWords.active);
  EXPECT_EQ(kept.xMin + " " + kept.xMax, "10.5 20.0");
  EXPECT_EQ(kept.targetSeparator, " ");
  EXPECT_EQ(main().runOptions().target, filetrans::TargetFormat::Csv);

  DLGDATEI& again = toggleOpen();
  EXPECT_EQ(text(again, "ZEICHENXANZAHL"), "20");
  EXPECT_EQ(text(again, "WORTFILTER1"), "ABC");
  EXPECT_EQ(again.listCode("DATFORMZIEL"), "CSV");
  EXPECT_TRUE(again.clean());
  // The main window keeps the settings in its profile when the program ends.
  app::gEndeNachfrage = false;
  app::gShell->EndWindow();
  ASSERT_TRUE(runUntil([] { return app::gShell == nullptr; }));
  EXPECT_EQ(GETINISTRING("ProgrammFen", "ParaWortFilter", ini()).substr(0, 3), "ABC");
}

TEST_F(FileDialog, SettingsFilesRoundTripAndRefuseOthers) {
  DLGDATEI& dialog = toggleOpen();
  choose(dialog, "DATFORMQUELL", "CSV");
  choose(dialog, "DATFORMZIEL", "GPX");
  typeAndLeave(dialog, "PUNKTBEZPOS", "4");
  typeAndLeave(dialog, "WORTSELEKT1", "km");
  gui::clickWidget(dialog.radio("LINIENOBJEKT"));
  typeAndLeave(dialog, "SEPARATORQUELLWERT", "T");
  const std::string path = root_ + "Run.knd";
  dialog.PROKONFSICHERN("points\nof the survey", path);
  EXPECT_EQ(dialog.comment(), "points of the survey");
  const std::string saved = ::vdm::test::readAll(path);
  EXPECT_EQ(saved.substr(0, 47), "VELDOMAR KND\r\npoints of the survey\r\nCSV\r\nF\r\nF\r\n");
  EXPECT_NE(saved.find("\r\nT\r\n1\r\n4\r\n\r\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.substr(saved.size() - 11), "\r\nF\r\nF\r\nL\r\n");

  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  gui::clickWidget(dialog.FindControl("BUTSTANDARD")->Widget());
  EXPECT_EQ(dialog.listCode("DATFORMQUELL"), "TXT");
  EXPECT_EQ(main().runOptions().source, filetrans::SourceFormat::Text);

  EXPECT_EQ(dialog.PROKONFLADEN(path), "points of the survey");
  EXPECT_EQ(dialog.listCode("DATFORMZIEL"), "GPX");
  EXPECT_TRUE(dialog.radio("LINIENOBJEKT")->Checked());
  EXPECT_TRUE(dialog.clean());
  DTAKOORDTRANS& w = main();
  const FileSettings loaded = w.fileSettings();
  EXPECT_EQ(w.runOptions().source, filetrans::SourceFormat::Csv);
  EXPECT_EQ(w.runOptions().target, filetrans::TargetFormat::Gpx);
  EXPECT_EQ(loaded.pointNamePosition, 4);
  EXPECT_EQ(loaded.selectWords.words[0], "KM");
  EXPECT_EQ(loaded.sourceSeparator, "\t");
  EXPECT_EQ(loaded.shapeObject, "L");
  EXPECT_EQ(loaded.comment, "points of the survey");
  EXPECT_TRUE(w.runOptions().pointTexts);

  // Another header is refused with the dialog's text; nothing changes.
  const std::string other = root_ + "Other.knd";
  writeAll(other, "VELDOMAR KNK\r\nother\r\nTXT\r\n");
  EXPECT_EQ(dialog.PROKONFLADEN(other), "points of the survey");
  EXPECT_EQ(controls::gMeldung->GETFEHLER(), other + ": " + dialog.texts()[8]);
  EXPECT_EQ(w.runOptions().source, filetrans::SourceFormat::Csv);
}

// A settings file edited by hand is read by the rule a typed value is: a position or count whose
// line holds more than a whole number counts as none, as an empty line does, and never as the
// digits it starts with.
TEST_F(FileDialog, SettingsFileLinesThatAreNotWholeNumbersCountAsNone) {
  DLGDATEI& dialog = toggleOpen();
  const std::string path = root_ + "Hand.knd";
  dialog.PROKONFSICHERN("by hand", path);
  std::vector<std::string> lines;
  {
    std::stringstream saved(::vdm::test::readAll(path));
    for (std::string line; std::getline(saved, line);) lines.push_back(line.substr(0, line.find('\r')));
  }
  ASSERT_EQ(lines.size(), kKndControls.size() + 2);
  const struct {
    const char* field;
    const char* line;
    const char* shown;
    int FileSettings::*value;
    int expected;
  } cases[] = {
      {"LESEPOSITION", "7x", "1", &FileSettings::readPosition, 1},
      {"LESEPOSITION", "7", "7", &FileSettings::readPosition, 7},
      {"PUNKTBEZPOS", "3x", "", &FileSettings::pointNamePosition, 0},
      {"PUNKTBESPOS", "1.5", "", &FileSettings::pointDescriptionPosition, 0},
      {"ZEICHENXANZAHL", "9x", "", &FileSettings::widthX, 99},
      {"ZEICHENXANZAHL", "9", "9", &FileSettings::widthX, 9},
      {"ZEILENUEBERLESEN", "2x", "0", &FileSettings::headerLines, 0},
      {"ZEILENUEBERLESEN", "", "0", &FileSettings::headerLines, 0},
      {"ZEILENUEBERLESEN", "12", "12", &FileSettings::headerLines, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " '" + c.line + "'");
    const auto at = std::find_if(kKndControls.begin(), kKndControls.end(),
                                 [&](const char* name) { return std::string(name) == c.field; });
    ASSERT_NE(at, kKndControls.end());
    std::vector<std::string> edited = lines;
    edited[static_cast<std::size_t>(at - kKndControls.begin()) + 2] = c.line;
    std::string file;
    for (const std::string& line : edited) file += line + "\r\n";
    writeAll(path, file);
    EXPECT_EQ(dialog.PROKONFLADEN(path), "by hand");
    EXPECT_EQ(text(dialog, c.field), c.shown);
    EXPECT_EQ(main().fileSettings().*c.value, c.expected);
  }
  closeIt();
}

// A source separator that could cut a value is refused for the run, and the dialog says why as
// soon as the user types or picks it: a separator that is the decimal mark, or a digit. A
// settings file that brings one is said too, in the language of the dialog.
TEST_F(FileDialog, ASeparatorThatCouldCutAValueIsSaidWhenTypedOrPicked) {
  DLGDATEI& dialog = toggleOpen();
  gui::clickWidget(dialog.check("SEPARATORQUELL"));
  ASSERT_TRUE(dialog.check("SEPARATORQUELL")->Checked());
  ASSERT_FALSE(dialog.check("DEZIKOMMAQ")->Checked());
  const auto said = [](const std::function<void()>& act) {
    controls::gMeldung->STATUSFEHLER(false);
    act();
    return controls::gMeldung->STATUSFEHLER() ? controls::gMeldung->GETFEHLER() : std::string();
  };
  const auto named = [&dialog](int text, const std::string& separator) {
    return filetrans::separatorNamed(dialog.texts()[text], separator);
  };
  EXPECT_EQ(said([&] { typeAndLeave(dialog, "SEPARATORQUELLWERT", "."); }), named(23, "."));
  EXPECT_NE(named(23, ".").find("\".\" holds the decimal mark"), std::string::npos);
  // With the decimal comma the point parts values, the comma is refused, as a click picks it.
  EXPECT_EQ(said([&] { gui::clickWidget(dialog.check("DEZIKOMMAQ")); }), "");
  EXPECT_EQ(said([&] { typeAndLeave(dialog, "SEPARATORQUELLWERT", ","); }), named(23, ","));
  EXPECT_EQ(said([&] { gui::clickWidget(dialog.check("DEZIKOMMAQ")); }), "");
  EXPECT_EQ(said([&] { gui::clickWidget(dialog.check("DEZIKOMMAQ")); }), named(23, ","));
  EXPECT_EQ(said([&] { typeAndLeave(dialog, "SEPARATORQUELLWERT", "7"); }), named(24, "7"));
  EXPECT_NE(named(24, "7").find("\"7\" holds a digit"), std::string::npos);
  EXPECT_EQ(said([&] { typeAndLeave(dialog, "SEPARATORQUELLWERT", "|"); }), "");
  // A CSV source reads a quoted value whole: there only a digit is refused.
  typeAndLeave(dialog, "SEPARATORQUELLWERT", ",");
  EXPECT_EQ(said([&] { choose(dialog, "DATFORMQUELL", "CSV"); }), "");
  EXPECT_EQ(said([&] { typeAndLeave(dialog, "SEPARATORQUELLWERT", "5"); }), named(24, "5"));
  // Columns use no separator.
  choose(dialog, "DATFORMQUELL", "TXT");
  gui::clickWidget(dialog.check("SEPARATORQUELL"));
  EXPECT_EQ(said([&] { typeAndLeave(dialog, "SEPARATORQUELLWERT", ","); }), "");

  // A settings file that brings one, loaded in German.
  const std::string lines = "VELDOMAR KND\r\nhand\r\nTXT\r\nF\r\nT\r\n.\r\n1\r\n";
  const std::string path = root_ + "comma.knd";
  writeAll(path, lines);
  const std::string before = gSprache;
  gSprache = "ger";
  dialog.SPRACHE();
  const std::string german = said([&] { dialog.PROKONFLADEN(path); });
  gSprache = before;
  dialog.SPRACHE();
  EXPECT_EQ(main().fileSettings().sourceSeparator, ".");
  EXPECT_NE(german.find("Das Trennzeichen der Quelle \".\" enth"), std::string::npos) << german;
}

TEST_F(FileDialog, ALimitThatIsNoNumberIsNamedAndKeepsWhatItHeld) {
  const struct {
    const char* language;
    const char* field;
    const char* typed;
    const char* kept;
    std::string message;
  } cases[] = {
      {"eng", "XMIN", "abc", "10.0",
       "The limit for the smallest easting holds \"abc\", which is not a number: the limit keeps what it held "
       "before"},
      {"eng", "YMAX", "1e400", "",
       "The limit for the largest northing holds \"1e400\", which is not a number: the limit keeps what it held "
       "before. A value lies beyond the numbers that can be computed with"},
      {"ger", "XMAX", "12x", "",
       "Die Grenze f\xC3\xBCr den gr\xC3\xB6\xC3\x9F"
       "ten Rechtswert enth\xC3\xA4lt \"12x\", und das ist keine Zahl: Die Grenze beh\xC3\xA4lt, was sie vorher "
       "enthielt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.field);
    switchLanguage(c.language);
    DLGDATEI& dialog = toggleOpen();
    typeAndLeave(dialog, "XMIN", "10");
    controls::gMeldung->MELDUNGFEHLER("-", std::string());
    typeAndLeave(dialog, c.field, c.typed);
    EXPECT_EQ(controls::gMeldung->GETFEHLER(), c.message);
    EXPECT_EQ(text(dialog, c.field), c.kept);
    closeIt();
    // What the main window takes is the limits that are numbers.
    const FileSettings kept = main().fileSettings();
    EXPECT_EQ(kept.xMin + "|" + kept.xMax + "|" + kept.yMax, "10.0||");
  }
}

TEST_F(FileDialog, LoadedValuesGetTheCorrectionsOfTypedOnes) {
  DLGDATEI& dialog = toggleOpen();
  // A file written by hand: a position of 0, a count of 50, words with gaps and in lower case,
  // limits the wrong way round, no separator.
  std::string lines =
      "VELDOMAR KND\r\nby hand\r\nTXT\r\nF\r\nT\r\n\r\n0\r\n0\r\n\r\n50\r\n1\r\n\r\nF\r\nF\r\nF\r\n\r\nF\r\n"
      "T\r\n\r\n\r\n x \r\nF\r\n";
  const std::string path = root_ + "hand.knd";
  writeAll(path, lines);  // ends early: the rest reads as empty lines
  dialog.PROKONFLADEN(path);
  EXPECT_EQ(text(dialog, "SEPARATORQUELLWERT"), "B");
  EXPECT_EQ(text(dialog, "LESEPOSITION"), "1");
  EXPECT_EQ(text(dialog, "PUNKTBEZPOS"), "");
  EXPECT_EQ(text(dialog, "ZEICHENXANZAHL"), "20");
  EXPECT_EQ(text(dialog, "ZEICHENYANZAHL"), "");
  EXPECT_EQ(text(dialog, "ZEILENUEBERLESEN"), "0");
  EXPECT_EQ(text(dialog, "WORTFILTER1"), "X");
  EXPECT_EQ(text(dialog, "NACHKOMMAANZAHL"), "0");
  EXPECT_EQ(dialog.listCode("DATFORMZIEL"), "");
  EXPECT_TRUE(dialog.radio("PUNKTOBJEKT")->Checked());
  const FileSettings loaded = main().fileSettings();
  EXPECT_EQ(loaded.sourceSeparator, " ");
  EXPECT_EQ(loaded.readPosition, 1);
  EXPECT_EQ(loaded.widthY, 99);
  EXPECT_EQ(loaded.filterWords.count, 1);
  // An unknown target code falls back to text.
  EXPECT_EQ(main().runOptions().target, filetrans::TargetFormat::Text);
}

TEST_F(FileDialog, CalculateRunsTheConfiguredFile) {
  const std::string source = root_ + "Points.txt";
  writeAll(source, "3500000;5500000\r\n3500000;5500000\r\nno point\r\n");
  const std::string target = root_ + "Out.txt";
  DTAKOORDTRANS& w = main();
  for (QLineEdit* epsg : {static_cast<QLineEdit*>(w.ODCSLEEPSGQ), static_cast<QLineEdit*>(w.ODCSLEEPSGZ)}) {
    epsg->setFocus();
    epsg->clear();
    gui::typeText(epsg, epsg == w.ODCSLEEPSGQ ? "31467" : "25832");
    gui::pressKey(epsg, Qt::Key_Return);
  }
  DLGDATEI& dialog = toggleOpen();
  // The source through the dialog's own file choice, the target as the main window takes it.
  dialogs_.fileAnswers.push_back({true, {source}, 2});
  gui::clickWidget(dialog.FindControl("BUTDATEINAMEOEFFNENQ")->Widget());
  ASSERT_FALSE(dialogs_.fileRequests.empty());
  EXPECT_EQ(dialogs_.fileRequests.back().filterIndex, 2);
  EXPECT_EQ(dialogs_.fileRequests.back().filters.size(), 7u);
  EXPECT_EQ(text(dialog, "DATEINAMEQ"), source);
  EXPECT_EQ(dialog.userFormIn(), "txt");
  w.ACTIVATEDATEIZ(target);
  EXPECT_EQ(text(dialog, "DATEINAMEZ"), target);
  gui::clickWidget(dialog.check("SEPARATORQUELL"));
  gui::clickWidget(dialog.check("SEPARATORZIEL"));
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  gui::clickWidget(dialog.FindControl("BUTBERECHNEN")->Widget());
  EXPECT_EQ(w.lastRun().points, 2) << w.lastRun().message;
  EXPECT_EQ(w.lastRun().errors, 1);
  // What the same run gives from the main window alone: cs2cs's values in the target's decimals.
  EXPECT_EQ(::vdm::test::readAll(target), "499925.16345655;5498239.80369943\r\n499925.16345655;5498239.80369943\r\n");
  closeIt();
  EXPECT_EQ(GETINISTRING("DateiKonfFenster", "UserFormEin", ini()), "txt");
}

TEST_F(FileDialog, TargetChoiceProposesByFormatAndRemembersTheExtension) {
  DLGDATEI& dialog = toggleOpen();
  DTAKOORDTRANS& w = main();
  const auto chooseTarget = [&](const gui::FileDialogAnswer& answer) {
    dialogs_.fileAnswers.push_back(answer);
    gui::clickWidget(dialog.FindControl("BUTDATEINAMEOEFFNENZ")->Widget());
    EXPECT_FALSE(dialogs_.fileRequests.empty());
    return dialogs_.fileRequests.empty() ? gui::FileDialogRequest() : dialogs_.fileRequests.back();
  };
  // No target yet: the stem and the format's extension in the last target folder, its filter
  // preselected, and an empty own extension as the ninth filter.
  choose(dialog, "DATFORMZIEL", "KML");
  const std::string lastFolder = app::gDateiPfadZ;
  const std::string out = root_ + "out.xyz";
  gui::FileDialogRequest request = chooseTarget({true, {out}, 1});
  EXPECT_FALSE(request.open);
  EXPECT_EQ(request.caption, std::string(gProgTitel) + " -- Choose the target file");
  EXPECT_EQ(request.fileName, "target.kml");
  EXPECT_EQ(request.folder, lastFolder);
  EXPECT_EQ(request.filterIndex, 7);
  ASSERT_EQ(request.filters.size(), 9u);
  EXPECT_EQ(request.filters[6].patterns, "*.kml");
  EXPECT_EQ(request.filters[7].patterns, "*.gpx");
  EXPECT_EQ(request.filters[7].description, "GPX files (*.gpx)");
  EXPECT_EQ(request.filters[8].patterns, "*.");
  EXPECT_EQ(request.filters[8].description, "Own extension: ");
  EXPECT_TRUE(request.flags & gui::kOfnOverwritePrompt);
  EXPECT_FALSE(request.flags & gui::kOfnShowHelp);
  EXPECT_EQ(w.fileNames().target, out);
  EXPECT_EQ(text(dialog, "DATEINAMEZ"), out);
  EXPECT_EQ(dialog.userFormOut(), "xyz");
  EXPECT_EQ(dialog.listCode("DATFORMZIEL"), "KML");  // the name's extension chooses no format

  // With a target set the proposal goes to its folder; a cancel leaves everything as it was.
  choose(dialog, "DATFORMZIEL", "GPX");
  request = chooseTarget({false, {}, 1});
  EXPECT_EQ(request.fileName, "target.gpx");
  EXPECT_EQ(request.folder, root_);
  EXPECT_EQ(request.filterIndex, 8);
  EXPECT_EQ(request.filters[8].patterns, "*.xyz");
  EXPECT_EQ(request.filters[8].description, "Own extension: xyz");
  EXPECT_EQ(text(dialog, "DATEINAMEZ"), out);
  EXPECT_EQ(dialog.userFormOut(), "xyz");

  // A name of another format than the list's is taken as it is; appending asks nothing about an
  // existing file.
  choose(dialog, "DATFORMZIEL", "TXT");
  gui::clickWidget(dialog.check("DATEIERWEITERN"));
  const std::string points = root_ + "Points.CSV";
  request = chooseTarget({true, {points}, 3});
  EXPECT_FALSE(request.flags & gui::kOfnOverwritePrompt);
  EXPECT_EQ(request.fileName, "target.txt");
  EXPECT_EQ(request.filterIndex, 2);
  EXPECT_EQ(text(dialog, "DATEINAMEZ"), points);
  EXPECT_EQ(dialog.listCode("DATFORMZIEL"), "TXT");
  EXPECT_EQ(dialog.userFormOut(), "csv");
  closeIt();
  EXPECT_EQ(GETINISTRING("DateiKonfFenster", "UserFormAus", ini()), "csv");

  // The remembered extension outlives the program.
  app::gEndeNachfrage = false;
  app::gShell->EndWindow();
  ASSERT_TRUE(runUntil([] { return app::gShell == nullptr; }));
  ASSERT_NE(app::STARTWINDOWS(), nullptr);
  DLGDATEI& again = toggleOpen();
  dialogs_.fileAnswers.push_back({false, {}, 1});
  gui::clickWidget(again.FindControl("BUTDATEINAMEOEFFNENZ")->Widget());
  EXPECT_EQ(dialogs_.fileRequests.back().filters[8].description, "Own extension: csv");
}

// The target chooser as the desktop shows it: "All files" lists every file, also the one without a
// dot the program just wrote, and choosing it leaves the proposed name alone.
TEST_F(FileDialog, AllFilesListsEveryNameAndNeverPutsAPatternIntoTheTarget) {
  writeAll(root_ + "target", "1 2\r\n");
  writeAll(root_ + "points.txt", "1 2\r\n");
  DLGDATEI& dialog = toggleOpen();
  choose(dialog, "DATFORMZIEL", "TXT");
  dialogs_.fileAnswers.push_back({false, {}, 1});
  gui::clickWidget(dialog.FindControl("BUTDATEINAMEOEFFNENZ")->Widget());
  ASSERT_EQ(dialogs_.fileRequests.size(), 1u);
  gui::FileDialogRequest request = dialogs_.fileRequests.back();
  EXPECT_EQ(request.filters.at(0).patterns, "*");
  EXPECT_EQ(request.fileName, "target.txt");
  request.folder = root_;

  struct Seen {
    bool found = false;
    QString nameBefore, nameAfter;
    QStringList listed;
  } seen;
  QTimer user;
  user.setInterval(20);
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (chooser == nullptr) return;
    auto* types = chooser->findChild<QComboBox*>("fileTypeCombo");
    auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
    auto* view = chooser->findChild<QListView*>("listView");
    if (types == nullptr || name == nullptr || view == nullptr) return;
    if (!seen.found) {
      seen.found = true;
      seen.nameBefore = name->text();
      // The user picks "All files" in the list of file types.
      const int all = types->findText(" (*)", Qt::MatchEndsWith);
      types->setCurrentIndex(all);
      emit types->activated(all);
      seen.nameAfter = name->text();
      return;
    }
    // The folder is read in the background: the listing grows until it holds the target.
    seen.listed.clear();
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
      seen.listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
    }
    if (seen.listed.contains("target") && seen.listed.contains("points.txt")) static_cast<QDialog*>(chooser)->accept();
  });
  user.start();
  gui::QtDialogProvider desktop;
  const gui::FileDialogAnswer answer = desktop.chooseFile(request);
  user.stop();
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.nameBefore.toStdString(), "target.txt");
  EXPECT_EQ(seen.nameAfter.toStdString(), "target.txt");
  EXPECT_TRUE(seen.listed.contains("target")) << seen.listed.join(' ').toStdString();
  ASSERT_TRUE(answer.accepted);
  EXPECT_EQ(answer.paths, std::vector<std::string>{root_ + "target.txt"});
  EXPECT_EQ(answer.filterIndex, 1);

  // A name holding a pattern is never taken as the target, whoever hands it back, and the user is
  // told why.
  for (const std::string patternName : {"target.*", "target.?xt", "target[12].txt"}) {
    SCOPED_TRACE(patternName);
    dialogs_.fileAnswers.push_back({true, {root_ + patternName}, 1});
    const std::size_t boxes = dialogs_.messageBoxRequests.size();
    gui::clickWidget(dialog.FindControl("BUTDATEINAMEOEFFNENZ")->Widget());
    EXPECT_EQ(main().fileNames().target, "");
    EXPECT_EQ(text(dialog, "DATEINAMEZ"), "");
    ASSERT_EQ(dialogs_.messageBoxRequests.size(), boxes + 1);
    EXPECT_EQ(dialogs_.messageBoxRequests.back().text.rfind("The name " + patternName + " is not taken", 0), 0u)
        << dialogs_.messageBoxRequests.back().text;
  }
  // An existing file is taken whatever its name holds.
  writeAll(root_ + "target[1].txt", "1 2\r\n");
  dialogs_.fileAnswers.push_back({true, {root_ + "target[1].txt"}, 1});
  gui::clickWidget(dialog.FindControl("BUTDATEINAMEOEFFNENZ")->Widget());
  EXPECT_EQ(main().fileNames().target, root_ + "target[1].txt");
}

// A target name the desktop's chooser would take as a pattern (a valid Linux name) is refused where
// it is typed: a box says why, in the program's language, and the chooser stays open for another name.
TEST_F(FileDialog, APatternTypedAsTheTargetNameIsExplainedAndTheChooserStaysOpen) {
  DLGDATEI& dialog = toggleOpen();
  gui::ScopedDialogProvider desktop(nullptr);  // the desktop's own chooser and boxes
  const struct {
    const char* language;
    const char* reason;
  } cases[] = {
      {"eng",
       "The name y[2].txt is not taken for a new file: *, ? and [ stand for other names in a file pattern. "
       "Please choose a name without them."},
      {"ger",
       "Der Name y[2].txt wird f\u00fcr eine neue Datei nicht genommen: *, ? und [ stehen in einem "
       "Dateimuster f\u00fcr andere Namen. Bitte einen Namen ohne diese Zeichen w\u00e4hlen."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    gSprache = c.language;
    struct Seen {
      bool typed = false;
      QString reason;
      bool openAfterReason = false;
    } seen;
    // The user types the name and presses Enter; the box that answers is read and closed on a timer
    // of its own, since the chooser's timer waits inside the key press while the box is up.
    QTimer user, reader;
    user.setInterval(20);
    reader.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
      auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (chooser == nullptr) return;
      auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
      if (name == nullptr) return;
      if (!seen.typed) {
        // The user types into the name field once it has the focus, as the chooser gives it.
        chooser->activateWindow();
        name->setFocus();
        if (!name->hasFocus()) return;
        seen.typed = true;
        name->selectAll();
        name->del();
        gui::typeText(name, "y[2].txt");
        gui::pressKey(name, Qt::Key_Return);
        return;
      }
      if (seen.reason.isEmpty()) return;
      seen.openAfterReason = chooser->isVisible();
      chooser->reject();
    });
    QObject::connect(&reader, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        seen.reason = box->text();
        box->accept();
      }
    });
    user.start();
    reader.start();
    gui::clickWidget(dialog.FindControl("BUTDATEINAMEOEFFNENZ")->Widget());
    user.stop();
    reader.stop();
    EXPECT_TRUE(seen.typed);
    EXPECT_EQ(seen.reason.toStdString(), c.reason);
    EXPECT_TRUE(seen.openAfterReason);
    EXPECT_EQ(main().fileNames().target, "");
    EXPECT_EQ(text(dialog, "DATEINAMEZ"), "");
  }
  gSprache = "eng";
}

TEST_F(FileDialog, TargetEqualToTheSourceIsRefusedAlsoThroughALink) {
  const std::string source = root_ + "Points.txt";
  writeAll(source, "3500000;5500000\r\n");
  const std::string link = root_ + "Link.txt";
  std::filesystem::create_symlink(source, link);
  DTAKOORDTRANS& w = main();
  w.ACTIVATEDATEIQ(source);
  DLGDATEI& dialog = toggleOpen();
  for (const std::string& target : {source, link}) {
    SCOPED_TRACE(target);
    dialogs_.fileAnswers.push_back({true, {root_ + "Good.xyz"}, 1});
    gui::clickWidget(dialog.FindControl("BUTDATEINAMEOEFFNENZ")->Widget());
    ASSERT_TRUE(w.fileMode());
    controls::gMeldung->MELDUNGFEHLER("");
    dialogs_.fileAnswers.push_back({true, {target}, 1});
    gui::clickWidget(dialog.FindControl("BUTDATEINAMEOEFFNENZ")->Widget());
    EXPECT_EQ(controls::gMeldung->GETFEHLER(), w.meldung(filetrans::kTextSameFile));
    EXPECT_EQ(w.fileNames().target, "");
    EXPECT_EQ(text(dialog, "DATEINAMEZ"), "");
    EXPECT_EQ(dialog.userFormOut(), "");
    EXPECT_FALSE(w.fileMode());
    EXPECT_EQ(text(dialog, "DATEINAMEQ"), source);
  }
}

TEST_F(FileDialog, RunFromTheDialogSeesItsUnsavedSettingsAndAppends) {
  const std::string source = root_ + "Points.txt";
  writeAll(source, "3500000;5500000\r\n");
  const std::string target = root_ + "Out.txt";
  writeAll(target, "earlier\r\n");
  DTAKOORDTRANS& w = main();
  for (QLineEdit* epsg : {static_cast<QLineEdit*>(w.ODCSLEEPSGQ), static_cast<QLineEdit*>(w.ODCSLEEPSGZ)}) {
    epsg->setFocus();
    epsg->clear();
    gui::typeText(epsg, epsg == w.ODCSLEEPSGQ ? "31467" : "25832");
    gui::pressKey(epsg, Qt::Key_Return);
  }
  w.ACTIVATEDATEIQ(source);
  DLGDATEI& dialog = toggleOpen();
  gui::clickWidget(dialog.check("DATEIERWEITERN"));
  dialogs_.fileAnswers.push_back({true, {target}, 2});
  gui::clickWidget(dialog.FindControl("BUTDATEINAMEOEFFNENZ")->Widget());
  EXPECT_FALSE(dialogs_.fileRequests.back().flags & gui::kOfnOverwritePrompt);
  gui::clickWidget(dialog.check("SEPARATORQUELL"));
  gui::clickWidget(dialog.check("SEPARATORZIEL"));
  gui::clickWidget(dialog.check("DEZIKOMMAZ"));
  ASSERT_FALSE(dialog.clean());
  ASSERT_FALSE(w.fileSettings().extendTarget);
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  gui::clickWidget(dialog.FindControl("BUTBERECHNEN")->Widget());
  EXPECT_EQ(w.lastRun().points, 1) << w.lastRun().message;
  EXPECT_TRUE(dialog.clean());
  EXPECT_EQ(::vdm::test::readAll(target), "earlier\r\n499925,16345655;5498239,80369943\r\n");
}

}  // namespace
}  // namespace vdm::filedialog
