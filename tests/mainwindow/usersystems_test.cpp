// User-defined systems handed to the geodetic library: accepted ones refill the strip lists, a
// refused one is reset in the library with its text shown; the defaults; the file-run defaults
// and the switches a file run derives from its options.
#include "window_fixture.h"

namespace vdm::mainwindow::testing {
namespace {

using UserSystemsTest = MainWindowTest;

TEST_F(UserSystemsTest, ARefusedSystemIsResetWithZeroAndReportedWhileTheWindowKeepsItsValues) {
  w().STANDARDKOORDSYS(3);
  EXPECT_EQ(w().userCoordSystems().systems[0].type, 2);
  EXPECT_EQ(w().userCoordSystems().systems[0].parameters[4], 0.9996);
  EXPECT_EQ(takeError(), "");

  // A scale of -1 is outside every range the library accepts.
  {
    auto v = w().userCoordSystems();
    v.systems[0].parameters[4] = -1;
    v.systems[1].parameters[4] = -1;
    w().setUserCoordSystems(v);
  }
  const struct {
    const char* what;
    int mode;
    bool accepted;
  } cases[] = {
      {"system 1 refused: system 2 is not handed over", 3, false},
      {"system 2 alone refused", 2, false},
      {"another mode hands nothing over", 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(w().BENUTZERKOORDSYS(c.mode), c.accepted);
    EXPECT_EQ(takeError(), c.accepted ? "" : "The user coordinate system was refused");
    EXPECT_EQ(w().userCoordSystems().systems[0].parameters[4], -1);  // the window keeps what the user typed
  }
  // The library holds the reset system: user system 1000 cannot transform now.
  double x = 0, y = 0;
  std::string text;
  EXPECT_FALSE(coordtransex(9, 50, "", 6, 10, 1, 0, false, x, y, text, 1000, 10, 1, 0, false));
  w().STANDARDKOORDSYS(1);
  EXPECT_TRUE(coordtransex(9, 50, "", 6, 10, 1, 0, false, x, y, text, 1000, 10, 1, 0, false));
}

TEST_F(UserSystemsTest, EllipsoidsAndTheDatumShiftFallBackAndReportTheirOwnTexts) {
  w().STANDARDELLIPSOID(3);
  EXPECT_EQ(w().userEllipsoids().source.number, 10);
  EXPECT_GT(w().userEllipsoids().target.semiMajor, 6e6);
  {
    auto v = w().userEllipsoids();
    v.comment = "note";
    v.target.semiMajor = 100;  // not an earth ellipsoid
    w().setUserEllipsoids(v);
  }
  w().BENUTZERELLIPSOID(2);
  EXPECT_EQ(takeError(), "The user ellipsoid was refused");
  w().STANDARDELLIPSOID(2);
  EXPECT_EQ(takeError(), "");
  EXPECT_TRUE(w().userEllipsoids().comment.empty());

  w().STANDARDBEZSYS();
  EXPECT_EQ(takeError(), "");
  {
    auto v = w().userDatumShift();
    v.method = 9;  // no such method
    w().setUserDatumShift(v);
  }
  w().BENUTZERBEZSYS();
  EXPECT_EQ(takeError(), "The user reference system was refused");
}

TEST_F(UserSystemsTest, TheFileRunSwitchesFollowFromTheOptions) {
  struct Case {
    const char* what;
    void (*set)(FileSettings&);
    bool text, field, filter, value, pointText, filterActive;
  };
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
