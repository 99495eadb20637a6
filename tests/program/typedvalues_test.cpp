// What the main window does with a typed value it cannot use, in the started program and in both
// languages: a field that is not wholly a number computes nothing and is named with its text, a
// point whose source cannot be shown or is gone leaves no result beside it, a bound of the value
// window that is no number keeps a run from starting, a list that follows the other side returns
// its EPSG line to "no code", a code 0 is named, the mode panel speaks the new language at once, and
// a paste whose 60 characters end inside a value takes nothing and is named.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <filesystem>
#include <string>

#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/desktop.h"
#include "platform/gui/testharness.h"
#include "started_program.h"
#include "../support/file_bytes.h"

namespace vdm::program::test {
namespace {

using mainwindow::DTAKOORDTRANS;
namespace fs = std::filesystem;

class TypedValues : public StartedProgram {
 protected:
  static std::string error() {
    const std::string text = controls::gMeldung->GETFEHLER();
    return text == "-" ? std::string() : text;
  }
  static void forgetError() { controls::gMeldung->MELDUNGFEHLER("-", std::string()); }
  static void type(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->clear();
    gui::typeText(edit, text);
  }
  static std::string shown(const QLineEdit* edit) { return edit->text().toStdString(); }
  static bool targetEmpty() {
    const DTAKOORDTRANS& w = main();
    return w.ODCKOORDZX->text().isEmpty() && w.ODCKOORDZY->text().isEmpty() && w.ODCELLHGTZ->text().isEmpty();
  }
  // Gauss-Krueger zone 3 on DHDN (EPSG 31467) to UTM zone 32 on ETRS89 (EPSG 25832), a point
  // computed so that the target shows a result.
  static void computedPoint(bool threeD) {
    DTAKOORDTRANS& w = main();
    enterEpsgCode(w.ODCSLEEPSGQ, "31467");
    enterEpsgCode(w.ODCSLEEPSGZ, "25832");
    w.PROSET3DMODUS(threeD, true);
    type(w.ODCKOORDQX, "3500000");
    type(w.ODCKOORDQY, "5500000");
    type(w.ODCELLHGTQ, threeD ? "100" : "");
    gui::clickWidget(w.OCCBUTBERECHNEN);
    ASSERT_FALSE(w.ODCKOORDZX->text().isEmpty());
    forgetError();
  }
};

TEST_F(TypedValues, AFieldThatIsNoNumberComputesNothingAndIsNamedWithItsText) {
  const std::string range = ". A value lies beyond the numbers that can be computed with";
  const std::string rangeGer =
      ". Ein Wert liegt au\xC3\x9F"
      "erhalb der Zahlen, mit denen gerechnet werden kann";
  const struct {
    const char* language;
    int field;  // 0 easting, 1 northing, 2 height (3D)
    const char* typed;
    std::string message;
  } cases[] = {
      {"eng", 0, "abc", "Nothing was computed: the field Easting holds \"abc\", which is not a number"},
      {"eng", 0, "79698x.274", "Nothing was computed: the field Easting holds \"79698x.274\", which is not a number"},
      {"eng", 1, "5500000abc", "Nothing was computed: the field Northing holds \"5500000abc\", which is not a number"},
      {"eng", 1, "nan", "Nothing was computed: the field Northing holds \"nan\", which is not a number"},
      {"eng", 1, "1e400", "Nothing was computed: the field Northing holds \"1e400\", which is not a number" + range},
      {"eng", 1,
       "\xE2\x80\x93"
       "5500000",
       "Nothing was computed: the field Northing holds \"\xE2\x80\x93"
       "5500000\", which is not a number. A value's "
       "sign is a dash or stands apart from its digits: write a minus as \"-\" directly in front of the digits"},
      {"eng", 2, "1OO", "Nothing was computed: the field Ell. height holds \"1OO\", which is not a number"},
      {"ger", 0, "abc", "Nichts wurde berechnet: Das Feld Rechtswert enth\xC3\xA4lt \"abc\", und das ist keine Zahl"},
      {"ger", 1, "1e400",
       "Nichts wurde berechnet: Das Feld Hochwert enth\xC3\xA4lt \"1e400\", und das ist keine Zahl" + rangeGer},
      {"ger", 2, "1e400",
       "Nichts wurde berechnet: Das Feld Ell. H\xC3\xB6he enth\xC3\xA4lt \"1e400\", und das ist keine Zahl" + rangeGer},
  };
  DTAKOORDTRANS& w = main();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.typed);
    switchLanguage(c.language);
    const bool threeD = c.field == 2;
    computedPoint(threeD);
    QLineEdit* field = c.field == 0 ? w.ODCKOORDQX : c.field == 1 ? w.ODCKOORDQY : w.ODCELLHGTQ;
    type(field, c.typed);
    gui::clickWidget(w.OCCBUTBERECHNEN);
    EXPECT_EQ(error(), c.message);
    EXPECT_TRUE(targetEmpty());
    EXPECT_EQ(shown(field), c.typed);  // what the user typed stays for mending, letters as typed
    w.PROSET3DMODUS(false, true);
  }
}

// A paste whose first 60 characters end inside a value takes nothing of the text: "48.123" cut to
// "48." would be computed as another point. The cut is named in the current language, the fields
// keep what they held, no result stands beside them, and Enter computes the point they hold. A
// paste of 10,000 characters is one of these.
TEST_F(TypedValues, APasteCutInsideAValueTakesNothingAndIsNamed) {
  const std::string cutLatitude = "9.5" + std::string(53, '0') + " 48.123";
  const auto said = [](const std::string& cut) {
    return "Nothing was pasted: Paste reads only the first 60 characters of the clipboard, and they end inside a "
           "value, behind \"" +
           cut + "\": a value cut short is not taken";
  };
  const struct {
    const char* language;
    std::string clipboard;
    std::string message;
  } cases[] = {
      {"eng", cutLatitude, said("48.")},
      {"ger", cutLatitude,
       "Nichts wurde eingef\xC3\xBCgt: Einf\xC3\xBCgen liest nur die ersten 60 Zeichen der Zwischenablage, und sie "
       "enden mitten in einem Wert, hinter \"48.\": ein abgeschnittener Wert wird nicht \xC3\xBC"
       "bernommen"},
      {"eng", std::string(10000, '7'), said(std::string(60, '7'))},
  };
  DTAKOORDTRANS& w = main();
  gui::Clipboard clipboard;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.clipboard.substr(0, 20));
    switchLanguage(c.language);
    computedPoint(false);
    const std::string x = shown(w.ODCKOORDQX);
    const std::string y = shown(w.ODCKOORDQY);
    const std::string computedX = shown(w.ODCKOORDZX);
    clipboard.SetText(c.clipboard);
    w.ODCKOORDQY->setFocus();
    gui::pressKey(w.ODCKOORDQY, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(error(), c.message);
    EXPECT_EQ(shown(w.ODCKOORDQX), x);
    EXPECT_EQ(shown(w.ODCKOORDQY), y);
    EXPECT_TRUE(targetEmpty());
    forgetError();
    w.ODCKOORDQX->setFocus();
    gui::pressKey(w.ODCKOORDQX, Qt::Key_Return);
    gui::pressKey(w.ODCKOORDQY, Qt::Key_Return);
    EXPECT_EQ(error(), "");
    EXPECT_EQ(shown(w.ODCKOORDZX), computedX);
  }
}

TEST_F(TypedValues, AResultShowsOnlyBesideTheSourceItBelongsTo) {
  DTAKOORDTRANS& w = main();
  for (const char* language : {"eng", "ger"}) {
    SCOPED_TRACE(language);
    switchLanguage(language);
    // A number the field cannot show back is not computed, and leaves no earlier result.
    computedPoint(false);
    type(w.ODCKOORDQY, "1e308");
    gui::clickWidget(w.OCCBUTBERECHNEN);
    EXPECT_EQ(error(), w.meldung(92));
    EXPECT_TRUE(targetEmpty());
    // No source, no result: both fields emptied and Enter.
    computedPoint(false);
    type(w.ODCKOORDQX, "");
    type(w.ODCKOORDQY, "");
    gui::pressKey(w.ODCKOORDQY, Qt::Key_Return);
    EXPECT_TRUE(targetEmpty());
    EXPECT_EQ(error(), "");
  }
}

TEST_F(TypedValues, ABoundOfTheValueWindowThatIsNoNumberKeepsTheRunFromStarting) {
  const struct {
    const char* language;
    const char* bound;
    std::string message;
  } cases[] = {
      {"eng", "abc",
       "The file transformation was not started: the limit for the smallest easting holds \"abc\", which is not a "
       "number"},
      {"ger", "1e400",
       "Die Dateitransformation wurde nicht gestartet: Die Grenze f\xC3\xBCr den kleinsten Rechtswert enth\xC3\xA4lt "
       "\"1e400\", und das ist keine Zahl. Ein Wert liegt au\xC3\x9F"
       "erhalb der Zahlen, mit denen gerechnet werden kann"},
  };
  DTAKOORDTRANS& w = main();
  const std::string source = root_ + "points.txt";
  const std::string target = root_ + "points_out.txt";
  vdm::test::writeAll(source, "3500000;5500000\r\n3510000;5510000\r\n");
  enterEpsgCode(w.ODCSLEEPSGQ, "31467");
  enterEpsgCode(w.ODCSLEEPSGZ, "25832");
  w.ACTIVATEDATEIQ(source);
  w.ACTIVATEDATEIZ(target);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    switchLanguage(c.language);
    forgetError();
    changeFileSettings([&](mainwindow::FileSettings& s) {
      s.sourceFormat = "TXT";
      s.sourceBySeparator = true;
      s.sourceSeparator = ";";
      s.targetFormat = "TXT";
      s.valueWindow = true;
      s.xMin = c.bound;
    });
    w.BERECHNENDATEI();
    EXPECT_TRUE(w.lastRun().failed);
    EXPECT_EQ(w.lastRun().message, c.message);
    EXPECT_EQ(error(), c.message);
    EXPECT_FALSE(fs::exists(target));
  }
  // The same bound with the window off bounds nothing, and the run goes.
  changeFileSettings([](mainwindow::FileSettings& s) { s.valueWindow = false; });
  w.BERECHNENDATEI();
  EXPECT_EQ(w.lastRun().points, 2) << w.lastRun().message;
}

TEST_F(TypedValues, AListThatFollowsTheOtherSideLeavesItsEpsgCode) {
  constexpr int kNoDatumChange = 1100;
  DTAKOORDTRANS& w = main();
  for (const char* language : {"eng", "ger"}) {
    SCOPED_TRACE(language);
    switchLanguage(language);
    enterEpsgCode(w.ODCSLEEPSGQ, "31467");
    enterEpsgCode(w.ODCSLEEPSGZ, "25832");
    ASSERT_EQ(w.ODCTEXT11->Caption().rfind("EPSG 31467: ", 0), 0u);
    // A reference both sides share, chosen on the target: the source's list follows it.
    gui::chooseComboItem(*w.ODCCOMBEZZ, w.ODCCOMBEZZ->FindItemValue(kNoDatumChange));
    gui::deliverQueuedEvents();
    ASSERT_EQ(DTAKOORDTRANS::comboValue(w.ODCCOMBEZQ), kNoDatumChange);
    EXPECT_EQ(w.ODCTEXT11->Caption(), w.meldung(83));
    EXPECT_EQ(w.ODCSLEEPSGQ->TextValue(), "");
    EXPECT_EQ(w.ODCTEXT12->Caption(), w.meldung(83));
  }
}

TEST_F(TypedValues, AnEpsgCodeOfZeroIsNamedAndChangesNothing) {
  DTAKOORDTRANS& w = main();
  for (const char* language : {"eng", "ger"}) {
    SCOPED_TRACE(language);
    switchLanguage(language);
    enterEpsgCode(w.ODCSLEEPSGQ, "31467");
    const std::string before = w.systemString();
    forgetError();
    enterEpsgCode(w.ODCSLEEPSGQ, "0");
    std::string expected = w.meldung(79);
    expected.replace(expected.find('#'), 1, "0");
    EXPECT_EQ(error(), expected);
    EXPECT_EQ(w.systemString(), before);
    EXPECT_EQ(w.ODCTEXT11->Caption(), w.meldung(83));
    EXPECT_EQ(w.ODCSLEEPSGQ->TextValue(), "0");
  }
}

TEST_F(TypedValues, TheModePanelSpeaksTheNewLanguageAtOnce) {
  const auto panel = [] { return app::gShell->statusBar()->GetText(app::WINSHELL::kStatusItem); };
  ASSERT_TRUE(::vdm::test::runUntil([&] { return panel() == "Single points"; }));
  switchLanguage("ger");
  EXPECT_EQ(panel(), "Einzelpunkte");
  switchLanguage("eng");
  EXPECT_EQ(panel(), "Single points");
}

}  // namespace
}  // namespace vdm::program::test
