// The user coordinate-system and user ellipsoid windows as the started program offers them: opened
// from the shell's menu and the main window's buttons, their hand-over to the main window and the
// library, the ellipsoid checks, and their settings files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <string>

#include <sys/stat.h>

#include "app/appglobals.h"
#include "app/appstart.h"
#include "app/startpaths.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "helpers/ini.h"
#include "helpers/sysquery.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/testharness.h"
#include "platform/zelkor/zelkor.h"
#include "program/program.h"
#include "started_program.h"
#include "usersystems/dlgbezugsys.h"
#include "usersystems/dlgellipsoid.h"
#include "usersystems/dlgkoordsys.h"
#include "usersystems/usersettings.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"
#include "../support/scratch_folder.h"

namespace vdm::usersystems {
namespace {

using vdm::test::readAll;
using ::vdm::test::runUntil;
using vdm::test::writeAll;

namespace fs = std::filesystem;
using mainwindow::DTAKOORDTRANS;

TEST(EllipsoidParameters, ChecksAndConversions) {
  struct Case {
    const char* what;
    bool fromFlattening;
    double a, given;
    bool valid;
    std::string shown;  // the computed value in the window's format
  };
  const Case cases[] = {
      {"sphere from axes", false, 6371000, 6371000, true, "0.0"},
      {"sphere from 1/f 0", true, 6371000, 0, true, "6371000.0"},
      {"WGS 84 from 1/f", true, 6378137, 298.257223563, true, "6356752.3142452"},
      {"quotient above 2000", false, 6378137, 6375000, false, ""},
      {"1/f 2000 accepted", true, 6378137, 2000, true, "6374947.9315"},
      {"a at the upper bound", false, 6700000, 6690000, true, "670.0"},
      {"a below the lower bound", false, 5999999.99, 5990000, false, ""},
      {"a smaller than b", false, 6378000, 6378137, false, ""},
      {"1/f 0.5", true, 6378137, 0.5, false, ""},
      {"1/f 2000.5", true, 6378137, 2000.5, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EllipsoidCheck check = c.fromFlattening ? semiMinorOf(c.a, c.given) : inverseFlatteningOf(c.a, c.given);
    EXPECT_EQ(check.valid, c.valid);
    if (c.valid) {
      EXPECT_EQ(c.fromFlattening ? axisText(check.value) : flatteningText(check.value), c.shown);
    }
  }
  EXPECT_EQ(flatteningText(298.25722356328), "298.257224");
  EXPECT_EQ(parameterText(-177), "-177.0");
  EXPECT_EQ(parameterText(0.9996), "0.9996");
}

TEST(SettingsFiles, RoundTripAndRefusals) {
  const vdm::test::ScratchFolder folder;
  const std::string dir = folder.dir().string();
  const KnkContent knk{2,
                       19,
                       {"-177.0", "6.0", "500000.0", "0.0", "0.9996", "0.0", "0.0", ""},
                       {"1.5", "", "", "", "", "", "", ""},
                       "Gr\xC3\xBC\xC3\x9F"
                       "e",
                       {}};
  ASSERT_TRUE(writeKnkFile(dir + "/a.knk", knk));
  const std::string body = readAll(dir + "/a.knk");
  EXPECT_EQ(body.substr(0, 22), "VELDOMAR KNK\r\n02\r\n19\r\n");
  EXPECT_EQ(body.substr(body.size() - 7),
            "Gr\xFC\xDF"
            "e\r\n");  // the Windows code page in the file
  SettingsFileError error = SettingsFileError::None;
  const auto back = readKnkFile(dir + "/a.knk", error);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->type1, 2);
  EXPECT_EQ(back->type2, 19);
  EXPECT_EQ(back->texts1, knk.texts1);
  EXPECT_EQ(back->texts2, knk.texts2);
  EXPECT_EQ(back->comment, knk.comment);

  const KneContent kne{1000, 4, "6378137.0", "6356752.3142452", "6377397.155", "6356078.963", "mine", {}};
  ASSERT_TRUE(writeKneFile(dir + "/a.kne", kne));
  EXPECT_EQ(readAll(dir + "/a.kne").substr(0, 26), "VELDOMAR KNE\r\n1000\r\n0004\r\n");
  const auto kneBack = readKneFile(dir + "/a.kne", error);
  ASSERT_TRUE(kneBack);
  EXPECT_EQ(kneBack->sourceNumber, 1000);
  EXPECT_EQ(kneBack->targetNumber, 4);
  EXPECT_EQ(kneBack->sourceMinor, "6356752.3142452");
  EXPECT_EQ(kneBack->comment, "mine");

  // A file that ends at a line end before its values is refused, whatever the lines it holds; one
  // without its comment line, the last, reads an empty comment.
  writeAll(dir + "/short.kne", "VELDOMAR KNE\r\n1000\r\n");
  EXPECT_FALSE(readKneFile(dir + "/short.kne", error));
  EXPECT_EQ(error, SettingsFileError::EndsEarly);
  writeAll(dir + "/nocomment.kne", "VELDOMAR KNE\r\n1000\r\n0004\r\n6378137.0\r\n6356752.3\r\n1\r\n2\r\n");
  const auto noComment = readKneFile(dir + "/nocomment.kne", error);
  ASSERT_TRUE(noComment);
  EXPECT_EQ(noComment->targetNumber, 4);
  EXPECT_EQ(noComment->comment, "");

  // A file that holds all its lines needs no line end after the last, as files written by hand
  // end: each kind's whole text without its last CR LF reads as the whole text does.
  {
    ASSERT_TRUE(writeKnkFile(dir + "/whole.knk", knk));
    ASSERT_TRUE(writeKneFile(dir + "/whole.kne", kne));
    for (const char* name : {"/whole.knk", "/whole.kne"}) {
      const std::string whole = readAll(dir + name);
      writeAll(dir + name, whole.substr(0, whole.size() - 2));
    }
    const auto knkOpen = readKnkFile(dir + "/whole.knk", error);
    ASSERT_TRUE(knkOpen);
    EXPECT_EQ(knkOpen->comment, knk.comment);
    EXPECT_EQ(knkOpen->texts2, knk.texts2);
    const auto kneOpen = readKneFile(dir + "/whole.kne", error);
    ASSERT_TRUE(kneOpen);
    EXPECT_EQ(kneOpen->comment, "mine");
  }

  struct Refused {
    const char* what;
    std::string body;
    SettingsFileError error;
  };
  const Refused refused[] = {
      {"other kind", "VELDOMAR KNE\r\n02\r\n02\r\n", SettingsFileError::WrongHeader},
      {"trailing blank", "VELDOMAR KNK \r\n02\r\n02\r\n", SettingsFileError::WrongHeader},
      {"empty", "", SettingsFileError::WrongHeader},
      {"binary", std::string("\0\x01\x02", 3), SettingsFileError::WrongHeader},
      // Cut in the middle of a line: what the rest held is unknown.
      {"cut in a line", "VELDOMAR KNK\r\n02\r\n19\r\n-17", SettingsFileError::Cut},
      {"cut in the header's line end", "VELDOMAR KNK\r", SettingsFileError::Cut},
      // Cut at a line end: the values of the lines it lacks are unknown, not empty.
      {"ends after its types", "VELDOMAR KNK\r\n02\r\n19\r\n", SettingsFileError::EndsEarly},
      {"ends before its last parameter",
       "VELDOMAR KNK\r\n02\r\n19\r\n-177.0\r\n6.0\r\n500000.0\r\n0.0\r\n0.9996\r\n0.0\r\n0.0\r\n\r\n1.5\r\n\r\n"
       "\r\n\r\n\r\n\r\n\r\n",
       SettingsFileError::EndsEarly},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    writeAll(dir + "/bad.knk", r.body);
    EXPECT_FALSE(readKnkFile(dir + "/bad.knk", error));
    EXPECT_EQ(error, r.error);
  }
  // A folder or a FIFO is no settings file, and reading it must not wait.
  ASSERT_EQ(::mkfifo((dir + "/fifo.knk").c_str(), 0600), 0);
  for (const std::string& path : {dir, dir + "/fifo.knk", dir + "/missing.knk"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(readKnkFile(path, error));
    EXPECT_EQ(error, SettingsFileError::CannotOpen);
  }
  EXPECT_FALSE(writeKnkFile(dir + "/no/such/folder.knk", knk));
}

class UserSystemWindows : public program::test::StartedProgram {
 protected:
  static DLGKOORDSYS* systems() { return dynamic_cast<DLGKOORDSYS*>(app::gShell->WINGET(DLGKOORDSYS::kKey)); }
  static DLGELLIPSOID* ellipsoids() { return dynamic_cast<DLGELLIPSOID*>(app::gShell->WINGET(DLGELLIPSOID::kKey)); }
  void choose(const std::string& path) { dialogs_.fileAnswers.push_back({true, {path}, 1}); }
  static std::string errorLine() { return controls::gMeldung != nullptr ? controls::gMeldung->GETFEHLER() : ""; }
  static DLGELLIPSOID& openEllipsoids() {
    if (ellipsoids() == nullptr) app::gShell->invokeCommand("PROUSERELLIPSOID");
    EXPECT_TRUE(runUntil([] { return ellipsoids() != nullptr && ellipsoids()->IsVisible(); }));
    return *ellipsoids();
  }
  static DLGKOORDSYS& openSystems() {
    if (systems() == nullptr) app::gShell->invokeCommand("PROUSERKOORDSYSTEM");
    EXPECT_TRUE(runUntil([] { return systems() != nullptr && systems()->IsVisible(); }));
    return *systems();
  }
  // Types a text into an edit and leaves it, as the user does.
  static void typeAndLeave(UserSystemDialog& w, gui::SingleLineEdit* edit, const std::string& text) {
    w.EDITFOCUSCHANGE({edit, edit->Name(), true});
    edit->SetTextValue(text);
    w.EDITFOCUSCHANGE({edit, edit->Name(), false});
  }
  // The ellipsoid window's source side on the user ellipsoid with these semi-axes, handed over.
  static void sourceEllipsoid(DLGELLIPSOID& e, const std::string& a, const std::string& b) {
    gui::clickWidget(e.radiosQ[9]->Widget());
    typeAndLeave(e, e.HAGRQ, a);
    typeAndLeave(e, e.HAKLQ, b);
    e.DEACTIVATE();
  }
  // User coordinate system 1 as a Lambert conic with two parallels, handed over.
  static void lambertSystem(DLGKOORDSYS& k) {
    gui::clickWidget(k.radios1[4]->Widget());
    ASSERT_EQ(k.radios1[4]->Caption(), "Lambert conformal conic (2 parallels)");
    const char* values[] = {"10.5", "48", "47.5", "48.5", "400000", "0"};
    for (std::size_t i = 0; i < std::size(values); ++i) typeAndLeave(k, k.par1[i], values[i]);
    k.DEACTIVATE();
  }
  // A point through the user datum from the source's user ellipsoid to the target's, and one from
  // geographic coordinates into user coordinate system 1.
  static std::pair<double, double> throughUserDatum() {
    double x = 0, y = 0;
    std::string text;
    EXPECT_TRUE(coordtransex(9.5, 48.2, {}, 6, 1000, 1, 0, false, x, y, text, 6, 1000, 1, 0, false));
    return {x, y};
  }
  static std::pair<double, double> intoUserSystem() {
    double x = 0, y = 0;
    std::string text;
    EXPECT_TRUE(coordtransex(9.5, 48.2, {}, 6, 10, 1, 0, false, x, y, text, 1000, 10, 1, 0, false));
    return {x, y};
  }
};

TEST_F(UserSystemWindows, MenuAndButtonsToggleThemAndAnUndefinedSystemBecomesTheDefault) {
  {
    auto v = main().userCoordSystems();
    v.systems[0].type = 0;
    main().setUserCoordSystems(v);
  }
  app::gShell->invokeCommand("PROUSERKOORDSYSTEM");
  ASSERT_TRUE(runUntil([] { return systems() != nullptr && systems()->IsVisible(); }));
  DLGKOORDSYS& w = *systems();
  EXPECT_TRUE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_7")));
  EXPECT_EQ(w.Caption(), "User coordinate systems");
  EXPECT_EQ(main().userCoordSystems().systems[0].type, 2);
  EXPECT_TRUE(w.radios1[1]->Checked());
  EXPECT_EQ(w.par1[0]->TextValue(), "-177.0");
  EXPECT_EQ(w.par1[4]->TextValue(), "0.9996");
  std::string name;
  ASSERT_TRUE(getusercoordtyp(19, name));
  EXPECT_EQ(w.radios2[10]->Caption(), name);
  EXPECT_EQ(w.comment(), "");  // no description yet: the settings window proposes its own

  // Its ellipsoid button opens the ellipsoid window, which the main window's button closes.
  gui::clickWidget(w.FindControl("BUTUSERELLIPSOID")->Widget());
  ASSERT_TRUE(runUntil([] { return ellipsoids() != nullptr; }));
  EXPECT_TRUE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_8")));
  gui::clickWidget(main().OCCBUTUSERELLIPSOID);
  EXPECT_TRUE(runUntil([] { return ellipsoids() == nullptr; }));

  gui::clickWidget(main().OCCBUTUSERKOORDSYSTEM);
  EXPECT_TRUE(runUntil([] { return systems() == nullptr; }));
  EXPECT_FALSE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_7")));
  EXPECT_EQ(GETINISTRING("KoordSysFenster", "Ansicht", ini()).size(), 10u);
}

TEST_F(UserSystemWindows, SettingsFileRoundTripsAndADamagedOneIsRefused) {
  app::gShell->invokeCommand("PROUSERKOORDSYSTEM");
  ASSERT_TRUE(runUntil([] { return systems() != nullptr; }));
  DLGKOORDSYS& w = *systems();
  double before = 0, x = 0, y = 0;
  std::string text;
  ASSERT_TRUE(coordtransex(-177.5, 10, {}, 6, 10, 1000, 1000, false, before, y, text, 1000, 10, 1, 1, false));
  const std::string file = root_ + "Mine.knk";
  choose(file);
  w.PROKONFSICHERN("two zones");
  EXPECT_EQ(app::gPfadKonf, root_);
  ASSERT_TRUE(fs::is_regular_file(file));  // the name keeps its case

  // A file with another definition: false easting 400 km for system 1, type 19 for system 2
  // with its parameters left empty, so only system 1 reaches the library.
  std::string body = readAll(file);
  body.replace(body.find("500000.0"), 8, "400000.0");
  writeAll(root_ + "other.knk", body);
  choose(root_ + "other.knk");
  EXPECT_EQ(w.PROKONFLADEN(), "two zones");
  EXPECT_DOUBLE_EQ(main().userCoordSystems().systems[0].parameters[2], 400000.0);
  EXPECT_EQ(main().userCoordSystems().systems[0].type, 2);
  EXPECT_EQ(main().userCoordSystems().comment, "two zones");
  ASSERT_TRUE(coordtransex(-177.5, 10, {}, 6, 10, 1000, 1000, false, x, y, text, 1000, 10, 1, 1, false));
  EXPECT_NEAR(before - x, 100000, 1e-6);  // the loaded false easting reached the library

  // Another header, and a file that ends after its types: refused with a text, nothing taken over.
  const std::pair<std::string, int> refused[] = {{"VELDOMAR KNA\r\n02\r\n02\r\n", 9},
                                                 {"VELDOMAR KNK\r\n02\r\n02\r\n", 14}};
  for (const auto& [bad, reason] : refused) {
    writeAll(root_ + "bad.knk", bad);
    choose(root_ + "bad.knk");
    EXPECT_EQ(w.PROKONFLADEN(), "two zones");
    EXPECT_EQ(errorLine(), root_ + "bad.knk: " + w.texts()[static_cast<std::size_t>(reason)]);
    EXPECT_EQ(main().userCoordSystems().systems[0].type, 2);
    EXPECT_DOUBLE_EQ(main().userCoordSystems().systems[0].parameters[2], 400000.0);
  }
}

// A refused value leaves the definition accepted last in use, in the library and the main window
// alike, with every valid value of it; the message names what stays, and the window keeps what was
// typed until it is corrected or closed.
TEST_F(UserSystemWindows, ARefusedEllipsoidOrSystemLeavesTheOneAcceptedLastInUseAndSaysWhich) {
  DLGELLIPSOID& e = openEllipsoids();
  sourceEllipsoid(e, "6377397.155", "6356078.963");
  ASSERT_TRUE(e.clean());
  const std::pair<double, double> bessel = throughUserDatum();
  typeAndLeave(e, e.HAGRQ, "0");
  EXPECT_EQ(e.HAGRQ->TextValue(), "0.0");
  e.DEACTIVATE();
  EXPECT_EQ(errorLine(),
            "The user ellipsoid was refused; the semi-axes accepted last stay in use: source a = 6377397.155 m, "
            "b = 6356078.963 m; target a = 6378137.0 m, b = 6356752.3142452 m");
  EXPECT_FALSE(e.clean());
  EXPECT_EQ(throughUserDatum(), bessel);
  EXPECT_EQ(main().userEllipsoids().source.semiMajor, 6377397.155);
  EXPECT_EQ(main().userEllipsoids().source.semiMinor, 6356078.963);
  gui::clickWidget(main().OCCBUTUSERELLIPSOID);  // closed, and opened again
  ASSERT_TRUE(runUntil([] { return ellipsoids() == nullptr; }));
  EXPECT_EQ(openEllipsoids().HAGRQ->TextValue(), "6377397.155");
  EXPECT_EQ(ellipsoids()->HAKLQ->TextValue(), "6356078.963");

  DLGKOORDSYS& k = openSystems();
  lambertSystem(k);
  ASSERT_TRUE(k.clean());
  const std::pair<double, double> conic = intoUserSystem();
  const std::string stays =
      "the one accepted last stays in use: Lambert conformal conic (2 parallels), Central meridian [deg] = 10.5, "
      "Latitude of origin [deg] = 48.0, 1st standard parallel [deg] = 47.5, 2nd standard parallel [deg] = 48.5, "
      "False easting [m] = 400000.0, False northing [m] = 0.0";
  const struct {
    const char* typed;  // as the central meridian
    std::string error;
  } cases[] = {
      {"", "User coordinate system 1 lacks some of its parameters; " + stays},
      {"400", "User coordinate system 1 was refused; " + stays},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    typeAndLeave(k, k.par1[0], c.typed);
    k.DEACTIVATE();
    EXPECT_EQ(errorLine(), c.error);
    EXPECT_FALSE(k.clean());
    EXPECT_EQ(k.par1[0]->TextValue(), c.typed[0] == 0 ? "" : "400.0");  // kept, to be corrected
    EXPECT_EQ(main().userCoordSystems().systems[0].type, 4);
    EXPECT_EQ(main().userCoordSystems().systems[0].parameters[0], 10.5);
    EXPECT_EQ(main().userCoordSystems().systems[0].parameters[4], 400000.0);
    EXPECT_EQ(intoUserSystem(), conic);
  }
}

// Saving is refused while a field the definitions take holds a value the program cannot use: the
// message names the field and what it holds, no file is asked for, and a good file stays as it was.
TEST_F(UserSystemWindows, SavingNamesAFieldThatHoldsAnUnusableValueAndWritesNothing) {
  DLGELLIPSOID& e = openEllipsoids();
  sourceEllipsoid(e, "6377397.155", "6356078.963");
  const std::string good = root_ + "good.kne";
  choose(good);
  e.PROKONFSICHERN("Bessel");
  const std::string written = readAll(good);
  ASSERT_NE(written.find("6377397.155"), std::string::npos);

  DLGKOORDSYS& k = openSystems();
  const struct {
    const char* what;
    std::function<void()> spoil;
    std::function<void(const std::string&)> save;
    std::string error;
  } cases[] = {
      {"semi-major axis typed as letters", [&] { typeAndLeave(e, e.HAGRQ, "abc"); },
       [&](const std::string& c) { e.PROKONFSICHERN(c); },
       "Not saved: \"Semi-major axis of the source ellipsoid\" holds a value the program cannot use (abc)"},
      {"semi-minor axis above the semi-major one",
       [&] {
         typeAndLeave(e, e.HAGRQ, "6377397.155");
         typeAndLeave(e, e.HAKLQ, "6400000");
       },
       [&](const std::string& c) { e.PROKONFSICHERN(c); },
       "Not saved: \"Semi-minor axis of the source ellipsoid\" holds a value the program cannot use (6400000.0)"},
      {"a parameter emptied", [&] { typeAndLeave(k, k.par1[0], ""); },
       [&](const std::string& c) { k.PROKONFSICHERN(c); },
       "Not saved: \"Parameter 1 of user coordinate system 1: Central meridian of strip 1 [deg]\" holds a value the "
       "program cannot use ()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    const std::size_t asked = dialogs_.fileRequests.size();
    choose(good);
    c.save("spoilt");
    dialogs_.fileAnswers.clear();
    EXPECT_EQ(errorLine(), c.error);
    EXPECT_EQ(dialogs_.fileRequests.size(), asked);
    EXPECT_EQ(readAll(good), written);
  }
}

// The description typed when saving describes the definitions in use from then on: the profile
// keeps it, and after a restart each window offers it again.
TEST_F(UserSystemWindows, ASavedDescriptionIsKeptAfterARestart) {
  const struct {
    const char* command;
    const char* key;
    const char* description;
  } cases[] = {
      {"PROUSERELLIPSOID", DLGELLIPSOID::kKey, "Bessel for the target side"},
      {"PROUSERKOORDSYSTEM", DLGKOORDSYS::kKey, "Two zones"},
      {"PROUSERBEZUGSSYSTEM", DLGBEZUGSYS::kKey, "Potsdam datum"},
  };
  const auto window = [](const char* command, const char* key) {
    if (app::gShell->WINGET(key) == nullptr) app::gShell->invokeCommand(command);
    return dynamic_cast<UserSystemDialog*>(app::gShell->WINGET(key));
  };
  for (const auto& c : cases) {
    UserSystemDialog* w = window(c.command, c.key);
    ASSERT_NE(w, nullptr) << c.key;
    EXPECT_EQ(w->comment(), "");
    choose(root_ + c.key + ".settings");
    w->PROKONFSICHERN(c.description);
  }
  app::gEndeNachfrage = false;
  app::gShell->EndWindow();
  ASSERT_TRUE(runUntil([] { return app::gShell == nullptr; }));
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  ASSERT_NE(app::STARTWINDOWS(), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    UserSystemDialog* w = window(c.command, c.key);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->comment(), c.description);
  }
}

TEST_F(UserSystemWindows, TheEllipsoidsAreNamedAsTheHelpWritesThem) {
  const struct {
    const char* language;
    std::array<const char*, 10> names;
  } cases[] = {
      {"eng",
       {"WGS84", "GRS80", "Bessel 1841", "International 1924 (Hayford)", "Krassowsky 1940", "Clarke 1866",
        "Clarke 1880 (IGN)", "Airy 1830", "Airy modified 1849", "User ellipsoid"}},
      {"ger",
       {"WGS84", "GRS80", "Bessel 1841", "International 1924 (Hayford)", "Krassowski 1940", "Clarke 1866",
        "Clarke 1880 (IGN)", "Airy 1830", "Airy modifiziert 1849", "Benutzerellipsoid"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    switchLanguage(c.language);
    const DLGELLIPSOID& e = openEllipsoids();
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(e.radiosQ[i]->Caption(), c.names[i]);
      EXPECT_EQ(e.radiosZ[i]->Caption(), c.names[i]);
    }
    EXPECT_EQ(e.radiosQ[2]->Description(), std::string("Bessel 1841 ") + e.texts()[3]);  // "(predefined)"
    EXPECT_EQ(e.radiosQ[9]->Description(), c.names[9]);
  }
}

TEST_F(UserSystemWindows, EllipsoidFileLoadsAndAppliesAtOnce) {
  app::gShell->invokeCommand("PROUSERELLIPSOID");
  ASSERT_TRUE(runUntil([] { return ellipsoids() != nullptr; }));
  DLGELLIPSOID& w = *ellipsoids();
  writeAll(root_ + "e.kne", "VELDOMAR KNE\r\n1000\r\n0004\r\n6378137.0\r\n6356752.3142452\r\n1\r\n2\r\nmine\r\n");
  choose(root_ + "e.kne");
  EXPECT_EQ(w.PROKONFLADEN(), "mine");
  EXPECT_EQ(main().userEllipsoids().source.number, 1000);
  EXPECT_EQ(main().userEllipsoids().target.number, 4);
  EXPECT_EQ(w.FLATTQ->TextValue(), "298.257224");
  double a = 0, b = 0;
  ASSERT_TRUE(getellsource(1000, a, b));
  EXPECT_DOUBLE_EQ(a, 6378137.0);
  EXPECT_NEAR(b, 6356752.3142452, 1e-6);
  // The target shows ellipsoid 4 from the library, not the file's texts.
  ASSERT_TRUE(getelltarget(4, a, b));
  EXPECT_EQ(w.HAGRZ->TextValue(), axisText(a));
  EXPECT_TRUE(w.radiosZ[1]->Checked());

  writeAll(root_ + "k.kne", "VELDOMAR KNK\r\n");
  choose(root_ + "k.kne");
  EXPECT_EQ(w.PROKONFLADEN(), "mine");
  EXPECT_EQ(errorLine(), root_ + "k.kne: " + w.texts()[10]);

  choose(root_ + "saved.kne");
  w.PROKONFSICHERN("again");
  EXPECT_EQ(readAll(root_ + "saved.kne").substr(0, 26), "VELDOMAR KNE\r\n1000\r\n0004\r\n");
}

}  // namespace
}  // namespace vdm::usersystems
