// The user datum-shift window as the started program offers it: opened from the shell's menu and
// the main window's button, its enabled edits and number texts, its hand-over to the main window and
// the library, checked against PROJ's own Helmert and Molodensky steps, and its *.knt files.
#include <gtest/gtest.h>
#include <proj.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "controls/menuextra.h"
#include "helpers/ini.h"
#include "mainwindow/koordtrans.h"
#include "platform/zelkor/zelkor.h"
#include "started_program.h"
#include "usersystems/dlgbezugsys.h"
#include "usersystems/usersettings.h"
#include "../support/proj_handle.h"
#include "../support/file_bytes.h"
#include "../support/number_text.h"
#include "../support/run_until.h"

namespace vdm::usersystems {
namespace {

using vdm::test::readAll;
using ::vdm::test::runUntil;
using vdm::test::writeAll;

namespace fs = std::filesystem;

using vdm::test::number;

using Pj = vdm::test::Pj;

class DatumShiftWindow : public program::test::StartedProgram {
 protected:
  static DLGBEZUGSYS* window() { return dynamic_cast<DLGBEZUGSYS*>(app::gShell->WINGET(DLGBEZUGSYS::kKey)); }
  DLGBEZUGSYS& open() {
    app::gShell->invokeCommand("PROUSERBEZUGSSYSTEM");
    EXPECT_TRUE(runUntil([] { return window() != nullptr && window()->IsVisible(); }));
    return *window();
  }
  void choose(const std::string& path) { dialogs_.fileAnswers.push_back({true, {path}, 1}); }
  static std::string errorLine() { return controls::gMeldung != nullptr ? controls::gMeldung->GETFEHLER() : ""; }
  // Types a text into an edit and leaves it, as the user does.
  static void typeAndLeave(DLGBEZUGSYS& w, gui::SingleLineEdit* edit, const std::string& text) {
    w.EDITFOCUSCHANGE({edit, edit->Name(), true});
    edit->SetTextValue(text);
    w.EDITFOCUSCHANGE({edit, edit->Name(), false});
  }
  static void setStep(DLGBEZUGSYS& w, std::size_t step, const std::array<double, 7>& v) {
    for (std::size_t i = 0; i < 7; ++i) w.values[step * 7 + i]->SetTextValue(datumText(v[i]));
  }
};

TEST_F(DatumShiftWindow, OpensFromMenuAndButtonShowingOnlyTheValuesTheMethodUses) {
  {
    auto v = main().userDatumShift();
    v.method = 4;
    v.steps = 1;
    v.values[0][0] = 12;
    v.values[0][3] = 3;  // Molodensky has no rotations: shown as 0.0 whatever is held
    v.values[1][0] = 7;
    main().setUserDatumShift(v);
  }
  DLGBEZUGSYS& w = open();
  EXPECT_TRUE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_1")));
  EXPECT_EQ(w.Caption(), "User reference system");  // as its button, menu entry and help name it
  EXPECT_TRUE(w.methods[3]->Checked());
  EXPECT_TRUE(w.UEBERGANG1->Checked());
  EXPECT_EQ(w.values[0]->TextValue(), "12.0");
  EXPECT_EQ(w.comment(), "");  // no description yet: the settings window proposes its own
  for (std::size_t i = 0; i < kDatumValues; ++i) {
    SCOPED_TRACE(w.values[i]->Name());
    const bool enabled = i < 3;
    EXPECT_EQ(w.values[i]->IsEnabled(), enabled);
    if (!enabled) {
      EXPECT_EQ(w.values[i]->TextValue(), "0.0");
    }
  }
  // Two shifts with a Helmert method: everything is open, the rigorous method names its rotations.
  gui::clickWidget(w.UEBERGANG2->Widget());
  gui::clickWidget(w.methods[2]->Widget());
  EXPECT_EQ(w.method(), 3);
  EXPECT_EQ(w.shifts(), 2);
  EXPECT_FALSE(w.clean());
  for (gui::SingleLineEdit* edit : w.values) EXPECT_TRUE(edit->IsEnabled()) << edit->Name();
  EXPECT_EQ(w.FindControl("TEXTGRUPPE8")->Caption(), w.texts()[3]);
  gui::clickWidget(w.methods[3]->Widget());
  EXPECT_FALSE(w.methods[2]->Checked());
  EXPECT_EQ(w.FindControl("TEXTGRUPPE4")->Caption(), w.texts()[2]);
  EXPECT_TRUE(w.values[7]->IsEnabled());
  EXPECT_FALSE(w.values[10]->IsEnabled());

  gui::clickWidget(main().OCCBUTUSERBEZUGSSYSTEM);
  EXPECT_TRUE(runUntil([] { return window() == nullptr; }));
  EXPECT_FALSE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_1")));
  EXPECT_EQ(GETINISTRING("BezSysFenster", "Ansicht", ini()).size(), 10u);
  // Closing applied the clicks: Molodensky with two shifts.
  EXPECT_EQ(main().userDatumShift().method, 4);
  EXPECT_EQ(main().userDatumShift().steps, 2);
}

TEST_F(DatumShiftWindow, LeftFieldsShowNormalisedNumbersAndOnlyAChangeCounts) {
  DLGBEZUGSYS& w = open();
  struct Case {
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {{"12", "12.0"},
                        {"1,5", "1.5"},
                        {"-0.250", "-0.25"},
                        {"", "0.0"},
                        {"abc", "abc"},  // no number: kept as typed, to be corrected
                        {"0.0000001", "0.0000001"},
                        {"123456789012345", "************"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    typeAndLeave(w, w.values[0], c.typed);
    EXPECT_EQ(w.values[0]->TextValue(), c.shown);
  }
  {
    auto v = main().userDatumShift();
    v.values[0][0] = 5;
    main().setUserDatumShift(v);
  }
  w.UEBERNEHMEN();
  ASSERT_TRUE(w.clean());
  typeAndLeave(w, w.values[0], "5");  // "5" becomes "5.0", which it showed before
  EXPECT_TRUE(w.clean());
  typeAndLeave(w, w.values[0], "6");
  EXPECT_FALSE(w.clean());
  w.DEACTIVATE();
  EXPECT_TRUE(w.clean());
  EXPECT_DOUBLE_EQ(main().userDatumShift().values[0][0], 6.0);
}

TEST_F(DatumShiftWindow, AppliedDatumEqualsProjHelmertAndMolodenskyOverTheGlobe) {
  // Bessel on the source side, WGS 84 on the target side.
  {
    auto v = main().userEllipsoids();
    v.source.semiMajor = 6377397.155;
    v.source.semiMinor = 6356078.962818189;
    v.target.semiMajor = 6378137.0;
    v.target.semiMinor = 6356752.314245179;
    main().setUserEllipsoids(v);
  }
  main().BENUTZERELLIPSOID(3);
  DLGBEZUGSYS& w = open();
  const std::array<double, 7> step1{598.1, 73.7, 418.2, 0.202, 0.045, -2.455, 6.7};
  const std::array<double, 7> step2{-12.5, 30.25, -7.0, -0.5, 1.25, 0.75, -1.5};
  struct Case {
    const char* what;
    int method;
    int shifts;
    const char* step;  // PROJ's step between the two Cartesian frames
  };
  const Case cases[] = {
      {"coordinate frame", 1, 1, "+proj=helmert +convention=coordinate_frame"},
      {"position vector", 2, 1, "+proj=helmert +convention=position_vector"},
      {"rigorous position vector", 3, 1, "+proj=helmert +convention=position_vector +exact"},
      {"coordinate frame in two steps", 1, 2, "+proj=helmert +convention=coordinate_frame"},
      {"Molodensky in two steps", 4, 2, "+proj=molodensky"},
  };
  const std::string bessel = " +a=6377397.155 +b=" + number(6356078.962818189);
  const std::string wgs84 = " +a=6378137 +b=" + number(6356752.314245179);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.UEBERNEHMEN();
    gui::clickWidget(w.methods[static_cast<std::size_t>(c.method - 1)]->Widget());
    gui::clickWidget((c.shifts == 1 ? w.UEBERGANG1 : w.UEBERGANG2)->Widget());
    setStep(w, 0, step1);
    setStep(w, 1, step2);
    w.DEACTIVATE();
    ASSERT_TRUE(w.clean());
    std::array<double, 7> p = step1;
    for (std::size_t i = 0; i < 7; ++i) {
      if (c.shifts == 2) p[i] += step2[i];
      if (c.method == 4 && i >= 3) p[i] = 0;
    }
    std::string pipeline;
    if (c.method == 4) {
      const double fs = 1 - 6356078.962818189 / 6377397.155;
      const double ft = 1 - 6356752.314245179 / 6378137.0;
      pipeline = std::string(c.step) + bessel + " +da=" + number(6378137.0 - 6377397.155) + " +df=" + number(ft - fs) +
                 " +dx=" + number(p[0]) + " +dy=" + number(p[1]) + " +dz=" + number(p[2]);
    } else {
      pipeline = "+proj=pipeline +step +proj=cart" + bessel + " +step " + c.step + " +x=" + number(p[0]) +
                 " +y=" + number(p[1]) + " +z=" + number(p[2]) + " +rx=" + number(p[3]) + " +ry=" + number(p[4]) +
                 " +rz=" + number(p[5]) + " +s=" + number(p[6]) + " +step +inv +proj=cart" + wgs84;
    }
    Pj proj(proj_create(PJ_DEFAULT_CTX, pipeline.c_str()));
    ASSERT_NE(proj, nullptr) << pipeline;
    int points = 0;
    for (double lat = -85; lat <= 85; lat += 17) {
      for (double lon = -180; lon < 180; lon += 22.5) {
        for (double h : {0.0, 2500.0}) {
          double x2 = 0, y2 = 0, h2 = 0;
          std::string text;
          ASSERT_TRUE(coordtrans3dex(lon, lat, {}, h, 6, 1000, 1000, 1000, false, x2, y2, text, h2, 6, 1000, 1000, 1000,
                                     false));
          const PJ_COORD in = proj_coord(proj_torad(lon), proj_torad(lat), h, 0);
          const PJ_COORD out = proj_trans(proj.get(), PJ_FWD, in);
          EXPECT_NEAR(x2, proj_todeg(out.lpzt.lam), 1e-9) << lon << " " << lat;
          EXPECT_NEAR(y2, proj_todeg(out.lpzt.phi), 1e-9) << lon << " " << lat;
          EXPECT_NEAR(h2, out.lpzt.z, 1e-4) << lon << " " << lat;
          ++points;
        }
      }
    }
    EXPECT_GT(points, 300);
  }
}

TEST_F(DatumShiftWindow, SettingsFileRoundTripsAndAppliesAtOnce) {
  DLGBEZUGSYS& w = open();
  gui::clickWidget(w.methods[1]->Widget());
  setStep(w, 0, {100, -20.5, 3, 0.1, 0.2, -0.3, 1.5});
  setStep(w, 1, {1, 2, 3, 4, 5, 6, 7});  // greyed with one shift, yet kept in the file
  const std::string file = root_ + "Mine.knt";
  choose(file);
  w.PROKONFSICHERN("my datum");
  EXPECT_EQ(app::gPfadKonf, root_);
  EXPECT_EQ(readAll(file),
            "VELDOMAR KNT\r\n2\r\n1\r\n100.0\r\n-20.5\r\n3.0\r\n0.1\r\n0.2\r\n-0.3\r\n1.5\r\n"
            "1.0\r\n2.0\r\n3.0\r\n4.0\r\n5.0\r\n6.0\r\n7.0\r\nmy datum\r\n");
  EXPECT_EQ(w.comment(), "my datum");
  EXPECT_EQ(main().userDatumShift().method, 1);            // saving applies no value,
  EXPECT_EQ(main().userDatumShift().comment, "my datum");  // but keeps the description with the datum

  // Loading shows the texts as written and applies them; the greyed second step is not judged.
  writeAll(root_ + "odd.knt",
           "VELDOMAR KNT\r\n1\r\n1\r\n1.50\r\n2\r\n3\r\n0.5\r\n0\r\n0\r\n0\r\n99999\r\nabc\r\n9\r\n9\r\n9\r\n9\r\n9\r\n"
           "odd\r\n");
  choose(root_ + "odd.knt");
  EXPECT_EQ(w.PROKONFLADEN(), "odd");
  EXPECT_EQ(w.values[0]->TextValue(), "1.50");
  EXPECT_EQ(w.method(), 1);
  EXPECT_EQ(w.shifts(), 1);
  EXPECT_TRUE(w.clean());
  EXPECT_DOUBLE_EQ(main().userDatumShift().values[0][0], 1.5);
  EXPECT_DOUBLE_EQ(main().userDatumShift().values[0][3], 0.5);
  EXPECT_DOUBLE_EQ(main().userDatumShift().values[1][0], 0.0);  // step 2 is not used with one shift
  EXPECT_EQ(main().userDatumShift().comment, "odd");

  // The first file loads back to what was saved.
  choose(file);
  EXPECT_EQ(w.PROKONFLADEN(), "my datum");
  EXPECT_EQ(main().userDatumShift().method, 2);
  EXPECT_DOUBLE_EQ(main().userDatumShift().values[0][6], 1.5);
  EXPECT_DOUBLE_EQ(main().userDatumShift().values[0][1], -20.5);

  // Molodensky saves no rotations or scale, whatever the greyed edits show.
  gui::clickWidget(w.methods[3]->Widget());
  choose(root_ + "m.knt");
  w.PROKONFSICHERN("m");
  const std::string molodensky = readAll(root_ + "m.knt");
  EXPECT_EQ(
      molodensky.rfind("VELDOMAR KNT\r\n4\r\n1\r\n100.0\r\n-20.5\r\n3.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n1.0\r\n", 0), 0u)
      << molodensky;

  // Another header, a missing file, a cancelled choice: nothing changes.
  writeAll(root_ + "k.knt", "VELDOMAR KNE\r\n2\r\n");
  const struct {
    std::string path;
    int text;
  } bad[] = {{root_ + "k.knt", 10}, {root_ + "missing.knt", 9}};
  for (const auto& b : bad) {
    SCOPED_TRACE(b.path);
    choose(b.path);
    EXPECT_EQ(w.PROKONFLADEN(), "m");
    EXPECT_EQ(errorLine(), b.path + ": " + w.texts()[static_cast<std::size_t>(b.text)]);
    EXPECT_EQ(main().userDatumShift().method, 2);
  }
  dialogs_.fileAnswers.push_back({false, {}, 1});
  EXPECT_EQ(w.PROKONFLADEN(), "m");
}

// A file cut in the middle of a line (header and three of seven values) is refused as the main
// window's settings loader refuses one, and so is one that ends at a line end before its rotations:
// read as 0 they would move a point by metres. A whole file without its comment line loads.
TEST_F(DatumShiftWindow, ACutSettingsFileIsRefusedAndAWholeOneWithoutItsCommentLoads) {
  {
    auto v = main().userDatumShift();
    v.method = 2;
    v.values[0] = {582, 105, 414, -1.04, -0.35, 3.08, 8.3};
    main().setUserDatumShift(v);
  }
  main().BENUTZERBEZSYS();
  DLGBEZUGSYS& w = open();
  const auto computed = [] {
    double x = 0, y = 0;
    std::string text;
    EXPECT_TRUE(coordtransex(9.5, 48.5, {}, 6, 1000, 1, 0, false, x, y, text, 6, 1000, 1, 0, false));
    return std::pair{x, y};
  };
  const std::pair<double, double> before = computed();
  const struct {
    const char* what;
    std::string body;
    std::string reason;
  } cut[] = {
      {"in a line", "VELDOMAR KNT\r\n1\r\n1\r\n100.0\r\n-20.5\r\n3.", usersystems::cutSettingsFileText()},
      {"at a line end", "VELDOMAR KNT\r\n1\r\n1\r\n582.0\r\n105.0\r\n414.0\r\n", w.texts()[16]},
  };
  for (const auto& c : cut) {
    SCOPED_TRACE(c.what);
    const std::string path = root_ + "cut.knt";
    writeAll(path, c.body);
    const std::string comment = w.comment();
    choose(path);
    EXPECT_EQ(w.PROKONFLADEN(), comment);
    EXPECT_EQ(errorLine(), path + ": " + c.reason);
    EXPECT_EQ(main().userDatumShift().method, 2);
    EXPECT_DOUBLE_EQ(main().userDatumShift().values[0][3], -1.04);
    EXPECT_EQ(w.values[3]->TextValue(), "-1.04");
    EXPECT_EQ(computed(), before);
  }

  const std::string whole = root_ + "whole.knt";
  writeAll(whole,
           "VELDOMAR KNT\r\n1\r\n1\r\n100.0\r\n-20.5\r\n3.0\r\n0.1\r\n0.2\r\n-0.3\r\n1.5\r\n"
           "0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n");
  choose(whole);
  EXPECT_EQ(w.PROKONFLADEN(), "");
  EXPECT_EQ(main().userDatumShift().method, 1);
  EXPECT_DOUBLE_EQ(main().userDatumShift().values[0][0], 100.0);
  EXPECT_DOUBLE_EQ(main().userDatumShift().values[0][6], 1.5);
}

TEST_F(DatumShiftWindow, StandardButtonAnsweredNoKeepsEverythingAndYesRestoresTheDefaults) {
  {
    auto v = main().userDatumShift();
    v.method = 2;
    v.values[0][0] = 10;
    main().setUserDatumShift(v);
  }
  main().BENUTZERBEZSYS();
  DLGBEZUGSYS& w = open();
  dialogs_.messageBoxAnswers.push_back(kButtonNo);
  w.BUTSTANDARD();
  EXPECT_EQ(w.values[0]->TextValue(), "10.0");
  EXPECT_DOUBLE_EQ(main().userDatumShift().values[0][0], 10.0);
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  w.BUTSTANDARD();
  EXPECT_EQ(w.values[0]->TextValue(), "0.0");
  EXPECT_EQ(main().userDatumShift().method, 1);
  EXPECT_TRUE(w.methods[0]->Checked());
}

}  // namespace
}  // namespace vdm::usersystems
