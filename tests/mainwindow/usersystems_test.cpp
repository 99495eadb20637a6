// User-defined systems handed to the geodetic library: accepted ones refill the strip lists, a
// refused one gives way to the one accepted last, which its text names; the defaults; the file-run defaults
// and the switches a file run derives from its options.
#include "window_fixture.h"

namespace vdm::mainwindow::testing {
namespace {

using UserSystemsTest = MainWindowTest;

TEST_F(UserSystemsTest, ARefusedSystemGivesWayToTheOneAcceptedLastAndTheMessageNamesIt) {
  w().STANDARDKOORDSYS(3);
  // The default of system 1 is the transverse Mercator in strips whose text is spelled out in
  // `utm` below; parameter 4 is its scale factor.
  EXPECT_EQ(w().userCoordSystems().systems[0].type, 2);
  EXPECT_EQ(w().userCoordSystems().systems[0].parameters[4], 0.9996);
  EXPECT_EQ(takeError(), "");
  // System 2 accepted as a Lambert conic with two parallels.
  const std::array<double, 8> lambert{10.5, 48, 47.5, 48.5, 400000, 0, 0, 0};
  {
    // The getter's value is copied, changed and set back. Setting alone hands nothing to the
    // library; that happens in BENUTZERKOORDSYS, which is why invalid values can be placed in the
    // window below.
    auto v = w().userCoordSystems();
    // The parameters follow the order of the conic text below: central meridian 10.5, latitude of
    // origin 48, parallels 47.5 and 48.5, false easting 400000, false northing 0. The text does
    // not name the last two.
    v.systems[1] = {4, lambert};
    w().setUserCoordSystems(v);
  }
  ASSERT_TRUE(w().BENUTZERKOORDSYS(2));
  double lambertX = 0, lambertY = 0, x = 0, y = 0;
  std::string text;
  // Baseline taken while the accepted conic is in force. The loop repeats the identical call, so a
  // library left with refused values would give other coordinates.
  ASSERT_TRUE(coordtransex(9.5, 48.2, "", 6, 10, 1, 0, false, lambertX, lambertY, text, 1100, 10, 1, 0, false));

  // A scale of -1 is outside every range the library accepts, and the central meridian 400°.
  {
    auto v = w().userCoordSystems();
    v.systems[0].parameters[4] = -1;
    v.systems[1].parameters[0] = 400;
    w().setUserCoordSystems(v);
  }
  const std::string utm =
      "Transverse Mercator in strips, Central meridian of strip 1 [deg] = -177.0, Strip width [deg] = 6.0, "
      "False easting [m] = 500000.0, False northing [m] = 0.0, Scale factor = 0.9996, Latitude of origin [deg] = "
      "0.0, Strip number in the easting (1 yes, 0 no) = 0.0";
  const std::string conic =
      "Lambert conformal conic (2 parallels), Central meridian [deg] = 10.5, Latitude of origin [deg] = 48.0, "
      "1st standard parallel [deg] = 47.5, 2nd standard parallel [deg] = 48.5, False easting [m] = 400000.0, "
      "False northing [m] = 0.0";
  // The rows build on each other: the first uses the invalid values set above, and the later ones
  // start from what the refusal before them restored.
  const struct {
    const char* what;
    int mode;
    bool accepted;
    std::string error;  // the last one shown
  } cases[] = {
      {"both refused: system 2's message comes last", 3, false,
       "User coordinate system 2 was refused; the one accepted last stays in use: " + conic},
      {"system 1 alone refused", 1, false,
       "User coordinate system 1 was refused; the one accepted last stays in use: " + utm},
      {"another mode hands nothing over", 4, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first row's refusal has already put 0.9996 back, so the scale must be spoilt again for
    // this row to have anything to refuse.
    if (c.mode == 1) {
      auto v = w().userCoordSystems();
      v.systems[0].parameters[4] = -1;
      w().setUserCoordSystems(v);
    }
    EXPECT_EQ(w().BENUTZERKOORDSYS(c.mode), c.accepted);
    // Only the latest line can be read, so in mode 3 the message of system 1 is already replaced
    // by that of system 2. Reading also clears it for the next row.
    EXPECT_EQ(takeError(), c.error);
    // The window holds again what the library computes with: no valid value is lost.
    EXPECT_EQ(w().userCoordSystems().systems[0].parameters[4], 0.9996);
    EXPECT_EQ(w().userCoordSystems().systems[1].type, 4);
    // Compares all eight values, so the meridian of 400 must have gone back to 10.5 without
    // disturbing the others.
    EXPECT_EQ(w().userCoordSystems().systems[1].parameters, lambert);
    ASSERT_TRUE(coordtransex(9.5, 48.2, "", 6, 10, 1, 0, false, x, y, text, 1100, 10, 1, 0, false));
    // Exact equality is intended: the same input through the same parameters must give the same
    // bits.
    EXPECT_EQ(x, lambertX);
    EXPECT_EQ(y, lambertY);
  }
}

TEST_F(UserSystemsTest, EllipsoidsKeepTheAxesAcceptedLastAndTheDatumShiftReportsItsOwnText) {
  w().STANDARDELLIPSOID(3);
  EXPECT_EQ(w().userEllipsoids().source.number, 10);
  EXPECT_GT(w().userEllipsoids().target.semiMajor, 6e6);
  {
    auto v = w().userEllipsoids();
    v.comment = "note";
    v.source = {1000, 6377397.155, 6356078.963};
    w().setUserEllipsoids(v);
  }
  // Mode 1 hands over the source alone, so the target keeps its default axes as the ones accepted
  // last.
  w().BENUTZERELLIPSOID(1);
  EXPECT_EQ(takeError(), "");
  {
    auto v = w().userEllipsoids();
    v.source.semiMajor = 0;    // "abc" typed
    v.target.semiMajor = 100;  // not an earth ellipsoid
    v.target.number = 1000;
    w().setUserEllipsoids(v);
  }
  w().BENUTZERELLIPSOID(3);
  // The pairs named come from different calls: the source axes from the mode 1 call above, the
  // target axes from the defaults.
  EXPECT_EQ(takeError(),
            "The user ellipsoid was refused; the semi-axes accepted last stay in use: source a = 6377397.155 m, "
            "b = 6356078.963 m; target a = 6378137.0 m, b = 6356752.3142452 m");
  EXPECT_EQ(w().userEllipsoids().source.semiMajor, 6377397.155);
  EXPECT_EQ(w().userEllipsoids().source.semiMinor, 6356078.963);
  EXPECT_EQ(w().userEllipsoids().source.number, 1000);
  EXPECT_EQ(w().userEllipsoids().target.semiMajor, 6378137.0);
  // The number goes back together with the axes: 1000 was set with the refused target and 10
  // belongs to the default.
  EXPECT_EQ(w().userEllipsoids().target.number, 10);
  double a = 0, b = 0;
  // Asks the library itself, since the window's values alone would not show what it computes with.
  ASSERT_TRUE(getellsource(1000, a, b));
  EXPECT_EQ(a, 6377397.155);
  EXPECT_EQ(b, 6356078.963);
  w().STANDARDELLIPSOID(2);
  EXPECT_EQ(takeError(), "");
  // The comment "note" disappears although only the target was reset.
  EXPECT_TRUE(w().userEllipsoids().comment.empty());

  w().STANDARDBEZSYS();
  EXPECT_EQ(takeError(), "");
  {
    auto v = w().userDatumShift();
    v.method = 9;  // no such method
    w().setUserDatumShift(v);
  }
  w().BENUTZERBEZSYS();
  // Unlike the two refusals above, this text names no values that stay in use.
  EXPECT_EQ(takeError(), "The user reference system was refused");
}

TEST_F(UserSystemsTest, TheFileRunSwitchesFollowFromTheOptions) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each one only
    // changes the settings passed to it.
    void (*set)(FileSettings&);
    bool text, field, filter, value, pointText, filterActive;
  };
  // The two skipped header lines switch the filter on for the dBase source, but the same two lines
  // leave it off when the text runs across lines. A point name position of 3 turns on point texts
  // for the KML target, and the value window turns on the value switch.
  const Case cases[] = {
      {"defaults", [](FileSettings&) {}, false, false, false, false, false, false},
      {"CSV to CSV copying fields and filtered lines",
       [](FileSettings& f) {
         f.sourceFormat = f.targetFormat = "CSV";
         f.fieldTakeOver = f.filterTakeOver = true;
       },
       false, true, true, false, false, false},
      {"dBase source skipping two lines",
       [](FileSettings& f) {
         f.sourceFormat = "DBF";
         f.headerLines = 2;
       },
       false, false, false, false, false, true},
      {"text not in lines skipping two lines",
       [](FileSettings& f) {
         f.acrossLines = true;
         f.headerLines = 2;
       },
       false, false, false, false, false, false},
      {"KML target with point names",
       [](FileSettings& f) {
         f.targetFormat = "KML";
         f.pointNamePosition = 3;
       },
       false, false, false, false, true, false},
      {"text to text copying text and a value window",
       [](FileSettings& f) { f.textTakeOver = f.filterTakeOver = f.valueWindow = true; }, true, false, true, true,
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Back to the defaults for each row, so that one row's options cannot leak into the next.
    w().STANDARDDATEIPARA();
    FileSettings settings = w().fileSettings();
    c.set(settings);
    w().setFileSettings(settings);
    // The run takes the settled switches.
    const filetrans::FileOptions run = w().runOptions();
    EXPECT_EQ(run.textTakeOver, c.text);
    EXPECT_EQ(run.fieldTakeOver, c.field);
    EXPECT_EQ(run.filterTakeOver, c.filter);
    EXPECT_EQ(run.valueTakeOver, c.value);
    EXPECT_EQ(run.pointTexts, c.pointText);
    EXPECT_EQ(run.filterActive, c.filterActive);
  }
}

}  // namespace
}  // namespace vdm::mainwindow::testing
