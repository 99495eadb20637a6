// The main window's area limits as the user meets them: with "Respect area limits" ticked, a point
// outside the area of its system (a strip's longitudes, the latitudes its codes are used at, a
// national grid's country) is refused with the system named by number and name; inside, and with
// the box cleared, it is calculated.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <string>

#include "controls/dlgmsg.h"
#include "started_program.h"

namespace vdm::program::arealimits {
namespace {

class AreaLimits : public test::StartedProgram {
 protected:
  static void type(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->clear();
    gui::typeText(edit, text);
  }
  static void epsg(QLineEdit* field, const std::string& code) {
    type(field, code);
    gui::pressKey(field, Qt::Key_Return);
  }
  // The target's easting after the point is calculated, or "" with the error line's text.
  static std::string calculate(const std::string& x, const std::string& y, std::string& error) {
    mainwindow::DTAKOORDTRANS& w = main();
    type(w.ODCKOORDQX, x);
    type(w.ODCKOORDQY, y);
    controls::gMeldung->MELDUNGFEHLER("-", std::string());
    gui::clickWidget(w.FindControl("BUTBERECHNEN")->Widget());
    error = controls::gMeldung->GETFEHLER();
    if (error == "-") error.clear();
    return w.ODCKOORDZX->text().toStdString();
  }
};

TEST_F(AreaLimits, APointOutsideItsSystemsAreaIsRefusedNamingTheSystem) {
  struct Case {
    const char* what;
    const char *source, *target, *x, *y;
    const char *english, *german;  // "" when the point is calculated
  };
  const Case cases[] = {
      {"GK zone 3 at 9 degrees north", "31467", "4326", "3500000", "1000000",
       "The point lies outside the area of coordinate system 2 (Gauss-Krueger 3-degree zones), strip 3.",
       "Der Punkt liegt au\u00dferhalb des Bereichs von Koordinatensystem 2 (Gau\u00df-Kr\u00fcger "
       "3\u00b0-Meridianstreifen), Streifen 3."},
      {"GK zone 3 in Germany", "31467", "4326", "3500000", "5500000", "", ""},
      {"UTM zone 32 at 20 degrees east", "4326", "25832", "20", "50",
       "The point lies outside the area of coordinate system 3 (UTM northern hemisphere), strip 32.",
       "Der Punkt liegt au\u00dferhalb des Bereichs von Koordinatensystem 3 (UTM Nordhalbkugel), Streifen 32."},
      {"UTM zone 32 at 9 degrees east", "4326", "25832", "9", "50", "", ""},
      {"Lambert-93 in Berlin", "4326", "2154", "13.4", "52.5",
       "The point lies outside the area of coordinate system 10 (Lambert-93).",
       "Der Punkt liegt au\u00dferhalb des Bereichs von Koordinatensystem 10 (Lambert-93)."},
      {"Lambert-93 in Paris", "4326", "2154", "2.35", "48.85", "", ""},
  };
  mainwindow::DTAKOORDTRANS& w = main();
  for (const char* language : {"eng", "ger"}) {
    SCOPED_TRACE(language);
    switchLanguage(language);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      epsg(w.ODCSLEEPSGQ, c.source);
      epsg(w.ODCSLEEPSGZ, c.target);
      w.SETBEREICHSGRENZEN(false);
      gui::clickWidget(w.ODCBEREICHSGRENZEN);
      ASSERT_TRUE(w.ODCBEREICHSGRENZEN->Checked());
      std::string error;
      const std::string easting = calculate(c.x, c.y, error);
      const std::string refusal = std::string(language) == "ger" ? c.german : c.english;
      if (refusal.empty()) {
        EXPECT_EQ(error, "");
        EXPECT_NE(easting, "");
      } else {
        EXPECT_NE(error.find(refusal), std::string::npos) << error;
        EXPECT_EQ(easting, "");
      }
      // Without the area limits every point here is calculated.
      gui::clickWidget(w.ODCBEREICHSGRENZEN);
      ASSERT_FALSE(w.ODCBEREICHSGRENZEN->Checked());
      EXPECT_NE(calculate(c.x, c.y, error), "") << error;
    }
  }
}

}  // namespace
}  // namespace vdm::program::arealimits
