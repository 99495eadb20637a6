// The NTv2 grid-file window as the started program offers it: opened from the shell's menu and the
// main window's button, a grid chosen by hand shows its header and then transforms as PROJ does
// with the same grid, an ASCII grid is converted on request, refusals keep the grid before.
#include <gtest/gtest.h>
#include <proj.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/appglobals.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "controls/menuextra.h"
#include "controls/waitbox.h"
#include "helpers/ini.h"
#include "mainwindow/koordtrans.h"
#include "platform/system/shell.h"
#include "platform/zelkor/zelkor.h"
#include "started_program.h"
#include "usersystems/dlgntv2.h"
#include "../support/required.h"
#include "../support/proj_handle.h"
#include "../support/file_bytes.h"
#include "../support/recording_opener.h"
#include "../support/run_until.h"
#include "../support/system_codes.h"

namespace vdm::usersystems {
namespace {

using vdm::test::RecordingOpener;
using ::vdm::test::runUntil;

namespace fs = std::filesystem;

constexpr const char* kProjGrids = "/usr/share/proj/";
// Reference systems that take the active grid: its source and its target datum.
constexpr int kGridSource = 208;
constexpr int kGridTarget = 209;
using vdm::test::kDecimalDegrees;
constexpr int kDhdnBeta = 117;  // DHDN with its NTv2 grid

using ::vdm::test::readAll;
using ::vdm::test::writeAll;

// One sub-grid over 50..51 N, 8..10 E (longitudes positive west, in seconds) with 3 x 3 nodes.
std::string smallAsciiGrid() {
  std::string t =
      "NUM_OREC 11\nNUM_SREC 11\nNUM_FILE 1\nGS_TYPE  SECONDS\nVERSION  NTv2.0\nSYSTEM_F TESTF\nSYSTEM_T TESTT\n"
      "MAJOR_F  6377397.155\nMINOR_F  6356078.963\nMAJOR_T  6378137.0\nMINOR_T  6356752.314\n"
      "SUB_NAME PARENT01\nPARENT   NONE\nCREATED  20250101\nUPDATED  20250101\nS_LAT    180000\nN_LAT    183600\n"
      "E_LONG   -36000\nW_LONG   -28800\nLAT_INC  1800\nLONG_INC 3600\nGS_COUNT 9\n";
  for (int node = 0; node < 9; ++node) {
    t += "  " + std::to_string(1 + node % 3) + ".25  -" + std::to_string(2 + node / 3) + ".5  0.01  0.01\n";
  }
  return t + "END\n";
}

using Pj = vdm::test::Pj;

class Ntv2Window : public program::test::StartedProgram {
 protected:
  static DLGNTV2* window() { return dynamic_cast<DLGNTV2*>(app::gShell->WINGET(DLGNTV2::kKey)); }
  DLGNTV2& open() {
    app::gShell->invokeCommand("PRONTV2");
    EXPECT_TRUE(runUntil([] { return window() != nullptr && window()->IsVisible(); }));
    return *window();
  }
  void choose(const std::string& path) { dialogs_.fileAnswers.push_back({true, {path}, 1}); }
  static std::string errorLine() { return controls::gMeldung != nullptr ? controls::gMeldung->GETFEHLER() : ""; }
  static std::string successLine() {
    if (controls::gMeldung == nullptr) return "";
    const controls::WAITBOX* box = controls::gMeldung->Box(controls::DLGMSG::Kind::Success);
    return box != nullptr && box->TextControl() != nullptr ? box->TextControl()->Caption() : "";
  }
  static std::string activeText(DLGNTV2& w, const std::string& name) {
    std::string text = w.texts()[13];
    text.replace(text.find('#'), 1, name);
    return text;
  }

  // The library with the active grid against PROJ's hgridshift with the same file, over a grid of
  // points inside [west, east] x [south, north].
  static void expectLikeProj(const std::string& grid, double west, double east, double south, double north) {
    Pj proj(proj_create(PJ_DEFAULT_CTX, ("+proj=hgridshift +grids=" + grid).c_str()));
    ASSERT_NE(proj, nullptr) << grid;
    int points = 0;
    for (double lat = south; lat <= north; lat += (north - south) / 7) {
      for (double lon = west; lon <= east; lon += (east - west) / 9) {
        double x2 = 0, y2 = 0;
        std::string text;
        ASSERT_TRUE(coordtransex(lon, lat, {}, kDecimalDegrees, kGridSource, 1, 1, false, x2, y2, text, kDecimalDegrees,
                                 kGridTarget, 1, 1, false))
            << lon << " " << lat;
        const PJ_COORD out = proj_trans(proj.get(), PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
        EXPECT_NEAR(x2, proj_todeg(out.lp.lam), 1e-9) << lon << " " << lat;
        EXPECT_NEAR(y2, proj_todeg(out.lp.phi), 1e-9) << lon << " " << lat;
        ++points;
      }
    }
    EXPECT_GE(points, 60);
  }
};

TEST_F(Ntv2Window, MenuAndButtonToggleItAndItKeepsItsSize) {
  DLGNTV2& w = open();
  EXPECT_TRUE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_10")));
  EXPECT_EQ(w.Caption(), "NTv2 grid files");
  EXPECT_TRUE(w.RADIODATEIWAEHL->Checked());
  EXPECT_FALSE(w.SLEVERZNAME->IsEnabled());
  // Too narrow snaps back to the width the bottom row of buttons needs.
  w.SetSize({100, 500});
  gui::deliverQueuedEvents();
  EXPECT_GT(w.Size().width, 100);
  EXPECT_GE(w.Size().height, 400);
  // The download page follows the language; only a browser address leaves the program.
  RecordingOpener opener;
  setShellOpener(&opener);
  gui::clickWidget(w.FindControl("BUTDOWNLOAD")->Widget());
  setShellOpener(nullptr);
  ASSERT_EQ(opener.urls().size(), 1u);
  EXPECT_TRUE(isBrowserAddress(opener.urls()[0]));
  EXPECT_NE(opener.urls()[0].find("/en/"), std::string::npos) << opener.urls()[0];
  gui::clickWidget(main().OCCBUTNTV2);
  EXPECT_TRUE(runUntil([] { return window() == nullptr; }));
  EXPECT_FALSE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_10")));
  EXPECT_EQ(GETINISTRING("Ntv2Fenster", "Ansicht", ini()).size(), 20u);
}

TEST_F(Ntv2Window, ChosenBinaryGridShowsItsHeaderAndTransformsLikeProj) {
  const std::string beta = std::string(kProjGrids) + "BETA2007.gsb";
  ASSERT_TRUE(vdm::test::installedFile(beta, "proj-data"));
  DLGNTV2& w = open();
  choose(beta);
  w.BUTDATEIWAEHL();
  EXPECT_EQ(w.fileName(), beta);
  EXPECT_EQ(main().ntv2Choice().file, beta);
  EXPECT_EQ(w.SLEDATEINAME->TextValue(), beta);
  const std::string header = w.MLEDATEIPARA->TextValue();
  for (const char* field : {"NUM_FILE", "SYSTEM_F DHDN90", "SYSTEM_T ETRS89", "SUB_NAME", "GS_COUNT"}) {
    EXPECT_NE(header.find(field), std::string::npos) << field << "\n" << header;
  }
  EXPECT_EQ(successLine().rfind(activeText(w, "BETA2007.gsb"), 0), 0u) << successLine();
  expectLikeProj(beta, 6.0, 14.9, 47.4, 54.9);

  // Reopened, the window reads the active grid again; switched off, nothing remains.
  gui::clickWidget(main().OCCBUTNTV2);
  ASSERT_TRUE(runUntil([] { return window() == nullptr; }));
  DLGNTV2& again = open();
  EXPECT_EQ(again.SLEDATEINAME->TextValue(), beta);
  EXPECT_NE(again.MLEDATEIPARA->TextValue().find("DHDN90"), std::string::npos);
  again.BUTDEAKTIV();
  EXPECT_EQ(main().ntv2Choice().file, "");
  EXPECT_EQ(again.MLEDATEIPARA->TextValue(), "");
  double x2 = 0, y2 = 0;
  std::string text;
  EXPECT_FALSE(coordtransex(9, 50, {}, kDecimalDegrees, kGridSource, 1, 1, false, x2, y2, text, kDecimalDegrees,
                            kGridTarget, 1, 1, false));
}

TEST_F(Ntv2Window, AsciiGridIsConvertedOnRequestAndTheBinaryTwinIsUsed) {
  DLGNTV2& w = open();
  const std::string ascii = root_ + "Small.gsa";
  const std::string binary = root_ + "Small.gsb";
  writeAll(ascii, smallAsciiGrid());
  const std::string source = smallAsciiGrid();

  // Declined: nothing is written and no grid is active.
  choose(ascii);
  dialogs_.messageBoxAnswers.push_back(kButtonNo);
  w.BUTDATEIWAEHL();
  EXPECT_FALSE(fs::exists(binary));
  EXPECT_EQ(w.fileName(), "");
  EXPECT_EQ(main().ntv2Choice().file, "");
  EXPECT_EQ(app::gDateiPfadN, root_);

  choose(ascii);
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  w.BUTDATEIWAEHL();
  ASSERT_TRUE(fs::exists(binary));
  EXPECT_EQ(main().ntv2Choice().file, binary);
  EXPECT_EQ(w.SLEDATEINAME->TextValue(), binary);
  EXPECT_EQ(successLine().rfind(activeText(w, "Small.gsb"), 0), 0u) << successLine();
  EXPECT_TRUE(w.Canvas()->isEnabled());
  EXPECT_EQ(readAll(ascii), source);  // the source is untouched
  expectLikeProj(binary, 8.05, 9.95, 50.05, 50.95);

  // With its binary twin beside it, the ASCII file is not converted again: no question is asked.
  w.BUTDEAKTIV();
  const std::size_t asked = dialogs_.messageBoxRequests.size();
  choose(ascii);
  w.BUTDATEIWAEHL();
  EXPECT_EQ(dialogs_.messageBoxRequests.size(), asked);
  EXPECT_EQ(main().ntv2Choice().file, binary);
}

TEST_F(Ntv2Window, UnreadableChoicesKeepTheActiveGridAndSayWhy) {
  DLGNTV2& w = open();
  const std::string good = root_ + "good.gsb";
  writeAll(root_ + "good.gsa", smallAsciiGrid());
  ASSERT_TRUE(convntvascii2bin(root_ + "good.gsa", good));
  choose(good);
  w.BUTDATEIWAEHL();
  ASSERT_EQ(main().ntv2Choice().file, good);

  writeAll(root_ + "broken.gsb", "NUM_OREC 11\nthis is no grid\n");
  writeAll(root_ + "broken.txt", std::string(200, '\x7f'));
  std::string cut = smallAsciiGrid();
  cut.resize(cut.size() / 2);
  writeAll(root_ + "cut.gsa", cut);
  const struct {
    std::string path;
    int text;
  } cases[] = {{root_ + "broken.gsb", 10},
               {root_ + "broken.txt", 7},
               {root_ + "cut.gsa", 7},
               {app::gDateiPfadP + "protocol_vdm.log", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    choose(c.path);
    w.BUTDATEIWAEHL();
    EXPECT_EQ(errorLine(), w.texts()[static_cast<std::size_t>(c.text)]);
    EXPECT_EQ(w.fileName(), good);
    EXPECT_EQ(w.SLEDATEINAME->TextValue(), good);
    EXPECT_EQ(main().ntv2Choice().file, good);
  }
  EXPECT_FALSE(fs::exists(root_ + "cut.gsb"));

  // An ASCII grid under the binary extension would be converted onto itself: refused, and the
  // file stays as it was.
  writeAll(root_ + "ascii.gsb", smallAsciiGrid());
  choose(root_ + "ascii.gsb");
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  w.BUTDATEIWAEHL();
  EXPECT_EQ(errorLine(), w.texts()[8]);
  EXPECT_EQ(main().ntv2Choice().file, good);
  EXPECT_EQ(vdm::test::readAll(root_ + "ascii.gsb"), smallAsciiGrid());

  // A grid that vanished while the window was closed is forgotten when it opens, with its text.
  gui::clickWidget(main().OCCBUTNTV2);
  ASSERT_TRUE(runUntil([] { return window() == nullptr; }));
  fs::remove(good);
  DLGNTV2& again = open();
  EXPECT_NE(errorLine().find(good), std::string::npos) << errorLine();
  EXPECT_EQ(main().ntv2Choice().file, "");
  EXPECT_EQ(again.SLEDATEINAME->TextValue(), "");
}

TEST_F(Ntv2Window, AutomaticModeTakesAFolderAndThePolygonTestFollowsTheBox) {
  DLGNTV2& w = open();
  gui::clickWidget(w.RADIOVERZWAEHL->Widget());
  EXPECT_TRUE(main().ntv2Choice().autoAssign);
  EXPECT_FALSE(w.DLGNTV2_VO::BUTDATEIWAEHL->IsEnabled());
  EXPECT_TRUE(w.DLGNTV2_VO::BUTVERZWAEHL->IsEnabled());

  dialogs_.folderAnswers.push_back(std::nullopt);  // cancelled: nothing changes
  w.BUTVERZWAEHL();
  EXPECT_EQ(main().ntv2Choice().folder, "");
  fs::create_directories(root_ + "Grids");
  writeAll(root_ + "Grids/any.gsb", "x");
  dialogs_.folderAnswers.push_back(root_ + "Grids");
  w.BUTVERZWAEHL();
  EXPECT_EQ(w.folderName(), root_ + "Grids/");
  EXPECT_EQ(main().ntv2Choice().folder, root_ + "Grids/");
  EXPECT_EQ(w.SLEVERZNAME->TextValue(), root_ + "Grids/");
  // The main window's assignment from that folder shows in the open window at once.
  const std::string beta = std::string(kProjGrids) + "BETA2007.gsb";
  if (fs::exists(beta)) {
    fs::copy_file(beta, root_ + "Grids/BETA2007.gsb");
    main().NTVDATEIAUTOZUW(kDhdnBeta, true);
    EXPECT_EQ(w.fileName(), root_ + "Grids/BETA2007.gsb");
    EXPECT_NE(w.MLEDATEIPARA->TextValue().find("DHDN90"), std::string::npos);
  }

  gui::clickWidget(w.CHECKPOLYVALID->Widget());
  EXPECT_TRUE(main().ntv2PolygonCheck());
  gui::clickWidget(w.CHECKPOLYVALID->Widget());
  EXPECT_FALSE(main().ntv2PolygonCheck());

  // Back to one file by hand: the folder stays until NTv2 is switched off.
  gui::clickWidget(w.RADIODATEIWAEHL->Widget());
  EXPECT_FALSE(main().ntv2Choice().autoAssign);
  EXPECT_EQ(main().ntv2Choice().folder, root_ + "Grids/");
  w.BUTDEAKTIV();
  EXPECT_EQ(main().ntv2Choice().folder, "");
  EXPECT_EQ(w.SLEVERZNAME->TextValue(), "");

  // A stored folder that no longer exists is forgotten quietly when the window opens.
  {
    auto v = main().ntv2Choice();
    v.folder = root_ + "gone/";
    main().setNtv2Choice(v);
  }
  w.UEBERNEHMEN();
  EXPECT_EQ(main().ntv2Choice().folder, "");
  EXPECT_EQ(w.folderName(), "");
}

}  // namespace
}  // namespace vdm::usersystems
