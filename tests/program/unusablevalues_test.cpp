// What the user-system windows of the started program cannot use they name and never compute: a
// typed text that is no number stays in its field and the definition accepted last stays in use, a
// save names the field the user filled, and a settings file with such a value is named at load and
// changes nothing. In both languages.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "helpers/language.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/testharness.h"
#include "platform/zelkor/zelkor.h"
#include "started_program.h"
#include "usersystems/dlgbezugsys.h"
#include "usersystems/dlgellipsoid.h"
#include "usersystems/dlgkoordsys.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::usersystems {
namespace {

using ::vdm::test::readAll;
using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

// Fixture that drives the three user-system windows as a user would: helpers open a window, type
// into its fields and leave them, and queue answers for the file dialog. definitions() puts a
// known set of values in use and computed() turns what is in use into four numbers. A test takes
// both as its baseline, feeds in something unusable, and then compares the error line, the fields,
// the main window's definitions and the computed numbers with that baseline.
class UnusableValues : public program::test::StartedProgram {
 protected:
  // Returns the window of type W and invokes the shell command only when none is registered under
  // its key, so repeated calls within a test yield the same window with whatever was typed into
  // it. The reference holds until the window is closed; after that a new call has to open it
  // again.
  template <class W>
  static W& open(const char* command) {
    if (app::gShell->WINGET(W::kKey) == nullptr) app::gShell->invokeCommand(command);
    // The command's return is not taken as proof that the window is up, so the helper waits until
    // it is both registered and visible before handing it out.
    EXPECT_TRUE(runUntil([] {
      auto* w = dynamic_cast<W*>(app::gShell->WINGET(W::kKey));
      return w != nullptr && w->IsVisible();
    }));
    return *dynamic_cast<W*>(app::gShell->WINGET(W::kKey));
  }
  static DLGKOORDSYS& systems() { return open<DLGKOORDSYS>("PROUSERKOORDSYSTEM"); }
  static DLGELLIPSOID& ellipsoids() { return open<DLGELLIPSOID>("PROUSERELLIPSOID"); }
  static DLGBEZUGSYS& datum() { return open<DLGBEZUGSYS>("PROUSERBEZUGSSYSTEM"); }
  // Queues one answer for the next file dialog, so it has to be called before the load that asks
  // for a file. It is not static like its neighbours because the queue belongs to the fixture's
  // dialogs_.
  void choose(const std::string& path) { dialogs_.fileAnswers.push_back({true, {path}, 1}); }
  static std::string errorLine() { return controls::gMeldung->GETFEHLER(); }
  // The two focus events bracket the text because leaving the field is what makes the window judge
  // it: a number is rewritten in the window's own form (20000 becomes 20000.0), anything else
  // stays as typed. It takes the common base class so that one helper serves all three windows.
  static void typeAndLeave(UserSystemDialog& w, gui::SingleLineEdit* edit, const std::string& text) {
    w.EDITFOCUSCHANGE({edit, edit->Name(), true});
    edit->SetTextValue(text);
    w.EDITFOCUSCHANGE({edit, edit->Name(), false});
  }
  // User coordinate system 1 as a Lambert conic with two parallels, the source's user ellipsoid as
  // Bessel's and a user datum shift of 100 m in X, each handed over.
  static void definitions() {
    // The projection type is chosen before its values are typed, since the type decides what a
    // numbered parameter stands for. Radio 4 is the type that type1() later reports as 4.
    DLGKOORDSYS& k = systems();
    gui::clickWidget(k.radios1[4]->Widget());
    // In field order: central meridian, latitude of origin, the two parallels, then the easting
    // and northing offsets. Tests spoil the first entry with letters and the second with a
    // latitude of 95.
    const char* values[] = {"10.5", "48", "47.5", "48.5", "400000", "0"};
    for (std::size_t i = 0; i < std::size(values); ++i) typeAndLeave(k, k.par1[i], values[i]);
    // Deactivating a window is what hands its values to the main window. Typing alone would leave
    // the earlier definitions in use, and computed() would not see the new ones.
    k.DEACTIVATE();
    DLGELLIPSOID& e = ellipsoids();
    // Selects the user-defined source ellipsoid, the one sourceNumber() reports as 1000, before
    // its two semi-axes are typed. The target ellipsoid is not touched here, which is why messages
    // quote its axes as 6378137.0 and 6356752.3142452.
    gui::clickWidget(e.radiosQ[9]->Widget());
    typeAndLeave(e, e.HAGRQ, "6377397.155");
    typeAndLeave(e, e.HAKLQ, "6356078.963");
    e.DEACTIVATE();
    DLGBEZUGSYS& d = datum();
    typeAndLeave(d, d.values[0], "100");
    d.DEACTIVATE();
    // A window that still held a refused value would not be clean, so this proves the baseline was
    // accepted as a whole. A failed assertion leaves only this helper, not the test that called
    // it.
    ASSERT_TRUE(k.clean() && e.clean() && d.clean());
  }
  // The point 9.5 / 48.5 into user coordinate system 1, and through the user datum between the
  // user ellipsoids: what the definitions in use compute.
  static std::array<double, 4> computed() {
    // Both conversions start from the same point. The first result depends on user coordinate
    // system 1, the second on the user datum shift and the user ellipsoids, so the four numbers
    // together cover what all three windows define.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string text;
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
    // Callers compare the returned doubles for exact equality, which is fair because unchanged
    // definitions run through the same arithmetic.
    EXPECT_TRUE(coordtransex(9.5, 48.5, {}, 6, 10, 1, 0, false, x1, y1, text, 1000, 10, 1, 0, false));
    EXPECT_TRUE(coordtransex(9.5, 48.5, {}, 6, 1000, 1, 0, false, x2, y2, text, 6, 1000, 1, 0, false));
    return {x1, y1, x2, y2};
  }
};

// Each window in turn gets a text that only partly looks like a number or not at all. The error
// must appear on leaving the field and again on deactivating the window, the text must stay, and
// after closing, the main window must still hold and compute the definitions taken as the
// baseline.
TEST_F(UnusableValues, ATypedTextThatIsNoNumberStaysNamedAndTheValueAcceptedLastIsComputed) {
  const struct {
    const char* language;
    // Ends in a colon and a blank: the test appends the main window's own description of system 1,
    // so the message has to quote the definition that is still in use.
    const char* parameter;  // central meridian of user system 1
    const char* axis;       // semi-major axis of the source
    const char* shift;      // first translation of the datum
    // What a save attempt reports for the coordinate-system window. It quotes the same field and
    // text as the typing error but in the wording for saving.
    const char* notSaved;
  } languages[] = {
      {"eng",
       "\"Parameter 1 of user coordinate system 1: Central meridian [deg]\" holds \"abc\", which is not a "
       "number; the one accepted last stays in use: ",
       "\"Semi-major axis of the source ellipsoid\" holds \"6378137m\", which is not a number; the semi-axes accepted "
       "last stay in use: source a = 6377397.155 m, b = 6356078.963 m; target a = 6378137.0 m, b = 6356752.3142452 m",
       "\"Translation X of the first datum shift [m]\" holds \"1OO\", which is not a number; the user datum shift "
       "accepted last stays in use",
       "Not saved: \"Parameter 1 of user coordinate system 1: Central meridian [deg]\" holds a value the program "
       "cannot use (abc)"},
      {"ger",
       "\"Parameter 1 des Benutzer-Koordinatensystems 1: Mittelmeridian [Grad]\" enth\xC3\xA4lt \"abc\", das "
       "ist keine Zahl; das zuletzt angenommene gilt weiter: ",
       "\"Gro\xC3\x9F"
       "e Halbachse des Quellellipsoids\" enth\xC3\xA4lt \"6378137m\", das ist keine Zahl; die zuletzt angenommenen "
       "Halbachsen gelten weiter: Quelle a = 6377397.155 m, b = 6356078.963 m; Ziel a = 6378137.0 m, b = "
       "6356752.3142452 m",
       "\"Verschiebung X des ersten Bezugssystemwechsels [m]\" enth\xC3\xA4lt \"1OO\", das ist keine Zahl; der "
       "zuletzt angenommene Bezugssystemwechsel gilt weiter",
       "Nicht gesichert: \"Parameter 1 des Benutzer-Koordinatensystems 1: Mittelmeridian [Grad]\" enth\xC3\xA4lt "
       "einen Wert, den das Programm nicht verwenden kann (abc)"},
  };
  for (const auto& l : languages) {
    SCOPED_TRACE(l.language);
    switchLanguage(l.language);
    definitions();
    // The baseline is taken after definitions() and before anything is spoiled, and again for each
    // language, so a change left behind by the first pass could not hide in the second.
    const std::array<double, 4> before = computed();
    const mainwindow::UserCoordSystems systemsBefore = main().userCoordSystems();
    const mainwindow::UserEllipsoids ellipsoidsBefore = main().userEllipsoids();
    const mainwindow::UserDatumShift datumBefore = main().userDatumShift();

    DLGKOORDSYS& k = systems();
    typeAndLeave(k, k.par1[0], "abc");
    EXPECT_EQ(k.par1[0]->TextValue(), "abc");  // never the 0.0 it would read as
    EXPECT_EQ(errorLine(), l.parameter + main().userCoordSystemText(1));
    // Deactivating would normally hand the values over. With a refused text in a field it has to
    // repeat the error instead, still quoting the accepted definition.
    k.DEACTIVATE();
    EXPECT_EQ(errorLine(), l.parameter + main().userCoordSystemText(1));
    EXPECT_FALSE(k.clean());  // every later apply names it again
    // The number of file dialogs asked for so far. An unchanged count after the save shows that
    // the refusal comes before the user is asked for a file name.
    const std::size_t asked = dialogs_.fileRequests.size();
    k.PROKONFSICHERN("letters");
    EXPECT_EQ(errorLine(), l.notSaved);
    EXPECT_EQ(dialogs_.fileRequests.size(), asked);

    DLGELLIPSOID& e = ellipsoids();
    // A reader that stopped at the first letter would take this as 6378137, a valid axis that
    // differs from the accepted 6377397.155. The comparison with the baseline at the end would
    // then fail.
    typeAndLeave(e, e.HAGRQ, "6378137m");
    EXPECT_EQ(e.HAGRQ->TextValue(), "6378137m");
    EXPECT_EQ(errorLine(), l.axis);
    e.DEACTIVATE();
    EXPECT_EQ(errorLine(), l.axis);

    DLGBEZUGSYS& d = datum();
    // Read only up to the first letter, this would be a shift of 1 m instead of the accepted 100
    // m, a plausible value that nobody would notice without the message.
    typeAndLeave(d, d.values[0], "1OO");  // letters O for zeros
    EXPECT_EQ(d.values[0]->TextValue(), "1OO");
    EXPECT_EQ(errorLine(), l.shift);
    d.DEACTIVATE();
    EXPECT_EQ(errorLine(), l.shift);
    EXPECT_FALSE(d.clean());

    // Closed, each window leaves the definitions accepted last in use, and they compute.
    for (ToolDialog* w : std::initializer_list<ToolDialog*>{&k, &e, &d}) w->BUTBEENDEN();
    // The next pass calls open(), which reuses any window still registered under its key. Waiting
    // until all three are gone makes sure it starts with new windows and not with the refused
    // texts.
    ASSERT_TRUE(runUntil([] {
      return app::gShell->WINGET(DLGKOORDSYS::kKey) == nullptr && app::gShell->WINGET(DLGELLIPSOID::kKey) == nullptr &&
             app::gShell->WINGET(DLGBEZUGSYS::kKey) == nullptr;
    }));
    // Index 0 is the system that messages and userCoordSystemText() call number 1.
    EXPECT_EQ(main().userCoordSystems().systems[0].parameters, systemsBefore.systems[0].parameters);
    EXPECT_EQ(main().userEllipsoids().source.semiMajor, ellipsoidsBefore.source.semiMajor);
    EXPECT_EQ(main().userDatumShift().values, datumBefore.values);
    EXPECT_EQ(computed(), before);
  }
}

// A save names the field the user filled with a value the program cannot use: the inverse
// flattening typed, not the semi-minor axis the window emptied for it, and a parameter the library
// refuses. No file is asked for.
TEST_F(UnusableValues, ASaveIsRefusedNamingTheFieldTheUserFilled) {
  // The value in brackets is the one in the field at the time of saving, so a typed 95 is quoted
  // as 95.0, the form the window gives it when the field is left.
  const struct {
    const char* language;
    const char* flattening;
    const char* latitude;
  } languages[] = {
      {"eng", "Not saved: \"Inverse flattening of the source ellipsoid\" holds a value the program cannot use (0.5)",
       "Not saved: \"Parameter 2 of user coordinate system 1: Latitude of origin [deg]\" holds a value the program "
       "cannot use (95.0)"},
      {"ger",
       "Nicht gesichert: \"Kehrwert der Abplattung des Quellellipsoids\" enth\xC3\xA4lt einen Wert, den das Programm "
       "nicht verwenden kann (0.5)",
       "Nicht gesichert: \"Parameter 2 des Benutzer-Koordinatensystems 1: Breite des Ursprungs [Grad]\" "
       "enth\xC3\xA4lt einen Wert, den das Programm nicht verwenden kann (95.0)"},
  };
  for (const auto& l : languages) {
    SCOPED_TRACE(l.language);
    switchLanguage(l.language);
    definitions();
    const std::size_t asked = dialogs_.fileRequests.size();

    DLGELLIPSOID& e = ellipsoids();
    // An inverse flattening of 0.5 is a number but describes no ellipsoid: b = a * (1 - 1 / 0.5) =
    // -a, a negative semi-minor axis. The window therefore has nothing to show for that axis.
    typeAndLeave(e, e.FLATTQ, "0.5");
    EXPECT_EQ(e.HAKLQ->TextValue(), "");  // the window empties the semi-minor axis it cannot compute
    // Two fields are now unusable, the typed flattening and the emptied axis. The message must
    // name the first, since that is the one the user can correct.
    e.PROKONFSICHERN("flat");
    EXPECT_EQ(errorLine(), l.flattening);

    DLGKOORDSYS& k = systems();
    // A latitude of 95 degrees lies beyond the pole at 90. It passes as a number, so it is the
    // judgement of the value and not the reading of the text that stops this save.
    typeAndLeave(k, k.par1[1], "95");
    k.PROKONFSICHERN("pole");
    EXPECT_EQ(errorLine(), l.latitude);
    // Checked once after both saves, so neither the ellipsoid window nor the coordinate-system
    // window may have asked for a file.
    EXPECT_EQ(dialogs_.fileRequests.size(), asked);
    // The datum window stays open. Nothing was spoiled in it, so definitions() can use it again in
    // the next pass.
    for (ToolDialog* w : std::initializer_list<ToolDialog*>{&k, &e}) w->BUTBEENDEN();
    ASSERT_TRUE(runUntil([] {
      return app::gShell->WINGET(DLGKOORDSYS::kKey) == nullptr && app::gShell->WINGET(DLGELLIPSOID::kKey) == nullptr;
    }));
  }
}

// A settings file is judged by the rules of typed values before anything is taken over: one whose
// value the program cannot use is named with the file, the field and the value, and the windows,
// the main window and every computation stay as they were.
TEST_F(UnusableValues, ASettingsFileWithAnUnusableValueIsNamedAtLoadAndChangesNothing) {
  // Everything after the fourth parameter of system 1: its remaining four lines, the eight lines
  // of system 2 and the comment. It begins with a line break because it is joined directly to the
  // value in front of it, and the empty lines stand for parameters without a value.
  const std::string systemTail =
      "\r\n400000.0\r\n0.0\r\n\r\n\r\n-177.0\r\n6.0\r\n500000.0\r\n0.0\r\n0.9996\r\n0.0\r\n0.0\r\n"
      "\r\nfrom a file\r\n";
  // Follows the first translation, which each case supplies itself. Together they make fourteen
  // values, seven for each of the two steps, and then the comment line.
  const std::string datumTail =
      "\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n"
      "0.0\r\nfrom a file\r\n";
  const struct {
    const char* what;
    const char* name;
    std::string body;
    // A function rather than a reference, so that the window is looked up when its case runs. The
    // lambdas spell out their return type because a deduced one would return the window by value.
    std::function<UserSystemDialog&()> window;
    std::array<const char*, 2> error;  // English, German
  } cases[] = {
      {"an ellipsoid's semi-major axis of 0",
       "zero.kne",
       "VELDOMAR KNE\r\n1000\r\n1000\r\n0.0\r\n6356752.3142452\r\n6378137.0\r\n6356752.3142452\r\nfrom a file\r\n",
       []() -> UserSystemDialog& { return ellipsoids(); },
       {"\"Semi-major axis of the source ellipsoid\" holds a value the program cannot use (0.0); nothing was loaded, "
        "the user ellipsoids in use stay",
        "\"Gro\xC3\x9F"
        "e Halbachse des Quellellipsoids\" enth\xC3\xA4lt einen Wert, den das Programm nicht verwenden kann (0.0); "
        "nichts wurde geladen, die Benutzerellipsoide in Gebrauch gelten weiter"}},
      {"a central meridian in letters",
       "letters.knk",
       "VELDOMAR KNK\r\n04\r\n02\r\nabc\r\n48.0\r\n47.5\r\n48.5" + systemTail,
       []() -> UserSystemDialog& { return systems(); },
       {"\"Parameter 1 of user coordinate system 1: Central meridian [deg]\" holds a value the program cannot use "
        "(abc); nothing was loaded, the user coordinate systems in use stay",
        "\"Parameter 1 des Benutzer-Koordinatensystems 1: Mittelmeridian [Grad]\" enth\xC3\xA4lt einen Wert, den das "
        "Programm nicht verwenden kann (abc); nichts wurde geladen, die Benutzerkoordinatensysteme in Gebrauch gelten "
        "weiter"}},
      {"a latitude of origin the library refuses",
       "pole.knk",
       "VELDOMAR KNK\r\n04\r\n02\r\n10.5\r\n95.0\r\n47.5\r\n48.5" + systemTail,
       []() -> UserSystemDialog& { return systems(); },
       {"\"Parameter 2 of user coordinate system 1: Latitude of origin [deg]\" holds a value the program cannot use "
        "(95.0); nothing was loaded, the user coordinate systems in use stay",
        "\"Parameter 2 des Benutzer-Koordinatensystems 1: Breite des Ursprungs [Grad]\" enth\xC3\xA4lt einen Wert, "
        "den das Programm nicht verwenden kann (95.0); nichts wurde geladen, die Benutzerkoordinatensysteme in "
        "Gebrauch gelten weiter"}},
      {"a datum shift in letters",
       "letters.knt",
       "VELDOMAR KNT\r\n1\r\n1\r\n12,5m" + datumTail,
       []() -> UserSystemDialog& { return datum(); },
       {"\"Translation X of the first datum shift [m]\" holds a value the program cannot use (12,5m); nothing was "
        "loaded, the user datum shift in use stays",
        "\"Verschiebung X des ersten Bezugssystemwechsels [m]\" enth\xC3\xA4lt einen Wert, den das Programm nicht "
        "verwenden kann (12,5m); nichts wurde geladen, der Bezugssystemwechsel in Gebrauch gilt weiter"}},
      {"a translation the library refuses",
       "far.knt",
       "VELDOMAR KNT\r\n1\r\n1\r\n20000" + datumTail,
       []() -> UserSystemDialog& { return datum(); },
       {"\"Translation X of the first datum shift [m]\" holds a value the program cannot use (20000); nothing was "
        "loaded, the user datum shift in use stays",
        "\"Verschiebung X des ersten Bezugssystemwechsels [m]\" enth\xC3\xA4lt einen Wert, den das Programm nicht "
        "verwenden kann (20000); nichts wurde geladen, der Bezugssystemwechsel in Gebrauch gilt weiter"}},
      {"a method that is no number",
       "method.knt",
       "VELDOMAR KNT\r\n2x\r\n1\r\n100.0" + datumTail,
       []() -> UserSystemDialog& { return datum(); },
       {"\"Transformation method\" holds a value the program cannot use (2x); nothing was loaded, the user datum "
        "shift in use stays",
        "\"Transformationsmethode\" enth\xC3\xA4lt einen Wert, den das Programm nicht verwenden kann (2x); nichts "
        "wurde geladen, der Bezugssystemwechsel in Gebrauch gilt weiter"}},
      {"an ellipsoid number the window does not offer",
       "number.kne",
       "VELDOMAR KNE\r\n0099\r\n1000\r\n6378137.0\r\n6356752.3142452\r\n6378137.0\r\n6356752.3142452\r\nfrom a "
       "file\r\n",
       []() -> UserSystemDialog& { return ellipsoids(); },
       {"\"Source ellipsoid\" holds a value the program cannot use (0099); nothing was loaded, the user ellipsoids in "
        "use stay",
        "\"Auswahl des Quellellipsoids\" enth\xC3\xA4lt einen Wert, den das Programm nicht verwenden kann (0099); "
        "nichts wurde geladen, die Benutzerellipsoide in Gebrauch gelten weiter"}},
      {"a projection type the window does not offer",
       "type.knk",
       "VELDOMAR KNK\r\n17\r\n02\r\n10.5\r\n48.0\r\n47.5\r\n48.5" + systemTail,
       []() -> UserSystemDialog& { return systems(); },
       {"\"Type of user coordinate system 1\" holds a value the program cannot use (17); nothing was loaded, the "
        "user coordinate systems in use stay",
        "\"Typ des 1. benutzerdefinierten Koordinatensystems\" enth\xC3\xA4lt einen Wert, den das Programm nicht "
        "verwenden kann (17); nichts wurde geladen, die Benutzerkoordinatensysteme in Gebrauch gelten weiter"}},
  };
  for (const std::size_t language : {0u, 1u}) {
    switchLanguage(language == 0 ? "eng" : "ger");
    definitions();
    const std::array<double, 4> before = computed();
    // The fields that the files below would alter if any part of them were taken over. It asks for
    // the windows anew on each call, which gives the same ones because this test closes none.
    const auto shown = [] {
      return std::array{systems().par1[0]->TextValue(), systems().par1[1]->TextValue(), ellipsoids().HAGRQ->TextValue(),
                        ellipsoids().HAKLQ->TextValue(), datum().values[0]->TextValue()};
    };
    const auto shownBefore = shown();
    // The definitions are set once per language and not per case, so a file that slipped through
    // would also upset the cases after it. The scoped trace tells which one failed.
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (language == 0 ? " (English)" : " (German)"));
      const std::string path = root_ + c.name;
      writeAll(path, c.body);
      UserSystemDialog& w = c.window();
      // The comment belongs to the settings in use. A refused load must return this one and not
      // the file's "from a file".
      const std::string comment = w.comment();
      choose(path);
      EXPECT_EQ(w.PROKONFLADEN(), comment);
      // The value is quoted as the file has it: 20000 stays 20000 here, while the same number
      // typed into the window is quoted as 20000.0.
      EXPECT_EQ(errorLine(), path + ": " + c.error[language]);
      // Clean, unlike after a typing error: the refused value never reached a field, so the window
      // holds nothing that a later apply would have to name.
      EXPECT_TRUE(w.clean());
      EXPECT_EQ(shown(), shownBefore);
      EXPECT_EQ(computed(), before);
      // A refused file must also be left byte for byte as it was.
      EXPECT_EQ(readAll(path), c.body);
    }
  }
}

// A header line is read whole and only as a choice the window offers: any other text refuses the
// file, named as it stands, where it would once have read as 0 and become a default. A datum shift
// of method 2 stays in use when the same file with another method line is refused.
TEST_F(UnusableValues, ANumberLineWithoutAnOfferedChoiceRefusesTheFileAsItStands) {
  definitions();
  // This reference serves the whole test, which is possible because no window is closed in it.
  DLGBEZUGSYS& d = datum();
  const std::string datumValues =
      "\r\n100.0\r\n0.0\r\n0.0\r\n1.0\r\n2.0\r\n3.0\r\n4.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0.0\r\n0."
      "0\r\nlines\r\n";
  // Builds a datum file from its two header lines, the method and then the shifts, with the same
  // values below. datumFile("2", "1") is the valid form, and each datum case spoils exactly one of
  // the two lines.
  const auto datumFile = [&](const std::string& method, const std::string& shifts) {
    return "VELDOMAR KNT\r\n" + method + "\r\n" + shifts + datumValues;
  };
  // The valid file is loaded first for two reasons: it shows that the refusals below come from the
  // altered line and not from the rest of the file, and it puts method 2 in use, so a fallback to
  // another method would be noticed.
  writeAll(root_ + "vector.knt", datumFile("2", "1"));
  choose(root_ + "vector.knt");
  ASSERT_EQ(d.PROKONFLADEN(), "lines");
  ASSERT_EQ(main().userDatumShift().method, 2);
  const std::array<double, 4> before = computed();

  // Eight values for each of the two systems and the comment. All of them are filled in, so that
  // the type line is the only thing left to refuse.
  const std::string systemValues =
      "\r\n10.5\r\n48.0\r\n47.5\r\n48.5\r\n400000.0\r\n0.0\r\n0.0\r\n0.0\r\n-177.0\r\n6.0\r\n500000.0\r\n0.0\r\n"
      "0.9996\r\n0.0\r\n0.0\r\n0.0\r\nlines\r\n";
  const std::string axes = "\r\n6378137.0\r\n6356752.3142452\r\n6378137.0\r\n6356752.3142452\r\nlines\r\n";
  const struct {
    std::function<UserSystemDialog&()> window;
    const char* field;  // the caption the field is named by
    // The spoiled header line on its own, repeated from the body because the message must quote it
    // exactly, including an empty one.
    std::string line;
    std::string body;
  } cases[] = {
      {datum, "TEXTGRUPPE6", "2x", datumFile("2x", "1")},
      {datum, "TEXTGRUPPE6", "abc", datumFile("abc", "1")},
      {datum, "TEXTGRUPPE6", "0", datumFile("0", "1")},
      {datum, "TEXTGRUPPE6", "7", datumFile("7", "1")},
      {datum, "TEXTGRUPPE6", "", datumFile("", "1")},
      {datum, "TEXTGRUPPE10", "abc", datumFile("2", "abc")},
      {datum, "TEXTGRUPPE10", "3", datumFile("2", "3")},
      {datum, "TEXTGRUPPE10", "1.5", datumFile("2", "1.5")},
      {ellipsoids, "TEXTGRUPPE3", "abc", "VELDOMAR KNE\r\nabc\r\n0010" + axes},
      {ellipsoids, "TEXTGRUPPE3", "0", "VELDOMAR KNE\r\n0\r\n0010" + axes},
      {ellipsoids, "TEXTGRUPPE4", "", "VELDOMAR KNE\r\n0010\r\n" + axes},
      {ellipsoids, "TEXTGRUPPE4", "0005", "VELDOMAR KNE\r\n0010\r\n0005" + axes},
      {systems, "TEXTGRUPPE1", "abc", "VELDOMAR KNK\r\nabc\r\n02" + systemValues},
      {systems, "TEXTGRUPPE1", "19", "VELDOMAR KNK\r\n19\r\n02" + systemValues},
      {systems, "TEXTGRUPPE2", "09", "VELDOMAR KNK\r\n04\r\n09" + systemValues},
      {systems, "TEXTGRUPPE2", "0", "VELDOMAR KNK\r\n04\r\n0" + systemValues},
  };
  for (const auto& c : cases) {
    UserSystemDialog& w = c.window();
    SCOPED_TRACE(std::string(w.info().key) + " " + c.field + " \"" + c.line + "\"");
    const std::string path = root_ + "line.set";
    writeAll(path, c.body);
    const std::string comment = w.comment();
    choose(path);
    EXPECT_EQ(w.PROKONFLADEN(), comment);
    // The caption is read from the window itself, so the expected message follows whatever wording
    // the control shows.
    const std::string field = w.FindControl(c.field)->Caption();
    // Each window keeps its own list of texts, and the message for an unusable value stands at a
    // different place in each: 14 for the datum, 24 for the ellipsoids, 13 for the coordinate
    // systems.
    const std::size_t unusable = w.info().key == std::string(DLGBEZUGSYS::kKey)    ? 14
                                 : w.info().key == std::string(DLGELLIPSOID::kKey) ? 24
                                                                                   : 13;
    // The inner call runs first and fills in the field's caption, the outer one then adds the
    // refused line. Swapped, the two would change places in the message.
    EXPECT_EQ(errorLine(), path + ": " + withArgument(withArgument(w.texts()[unusable], field), c.line));
    EXPECT_TRUE(w.clean());
  }
  // Checked after all cases, in the main window and in the windows themselves: method 2 from the
  // loaded file, ellipsoid 1000 and type 4 from definitions(). A header line read as 0 or replaced
  // by a default would show in one of them.
  EXPECT_EQ(main().userDatumShift().method, 2);
  EXPECT_EQ(d.method(), 2);
  EXPECT_EQ(ellipsoids().sourceNumber(), 1000);
  EXPECT_EQ(systems().type1(), 4);
  EXPECT_EQ(computed(), before);
}

// Values the geodetic library refuses are judged as the window hands them over, the two steps of
// two shifts added: typed, such a value is named and never handed over, so the datum accepted last
// stays in use and computes, and no save writes it.
TEST_F(UnusableValues, ADatumTheLibraryRefusesStaysTypedAndTheOneAcceptedLastComputes) {
  const struct {
    const char* language;
    const char* first;   // 20000 as the first translation
    const char* second;  // the second step's 6000 beside the first's 6000
    const char* notSaved;
  } languages[] = {
      {"eng",
       "\"Translation X of the first datum shift [m]\" holds \"20000.0\", which the geodetic library refuses; the user "
       "datum shift accepted last stays in use",
       "\"Translation X of the second datum shift [m]\" holds \"6000.0\", which the geodetic library refuses; the user "
       "datum shift accepted last stays in use",
       "Not saved: \"Translation X of the second datum shift [m]\" holds a value the program cannot use (6000.0)"},
      {"ger",
       "\"Verschiebung X des ersten Bezugssystemwechsels [m]\" enth\xC3\xA4lt \"20000.0\", das lehnt die "
       "geod\xC3\xA4tische Bibliothek ab; der zuletzt angenommene Bezugssystemwechsel gilt weiter",
       "\"Verschiebung X des zweiten Bezugssystemwechsels [m]\" enth\xC3\xA4lt \"6000.0\", das lehnt die "
       "geod\xC3\xA4tische Bibliothek ab; der zuletzt angenommene Bezugssystemwechsel gilt weiter",
       "Nicht gesichert: \"Verschiebung X des zweiten Bezugssystemwechsels [m]\" enth\xC3\xA4lt einen Wert, den das "
       "Programm nicht verwenden kann (6000.0)"},
  };
  for (const auto& l : languages) {
    SCOPED_TRACE(l.language);
    switchLanguage(l.language);
    definitions();
    const std::array<double, 4> before = computed();
    const mainwindow::UserDatumShift datumBefore = main().userDatumShift();
    DLGBEZUGSYS& d = datum();

    // This text is a number, so the field rewrites it as 20000.0 and keeps it. The refusal comes
    // from the geodetic library's limits, and the message says so instead of calling it no number.
    typeAndLeave(d, d.values[0], "20000");
    d.DEACTIVATE();
    EXPECT_EQ(errorLine(), l.first);
    EXPECT_EQ(d.values[0]->TextValue(), "20000.0");
    EXPECT_FALSE(d.clean());

    // Neither step holds the 20000 refused before, but the window adds the steps: 6000 + 6000 =
    // 12000 m in X. The sum is refused, and the message names the second step's field.
    typeAndLeave(d, d.values[0], "6000");
    // The second step has to be switched on before its value can count. Its fields begin at index
    // 7, behind the seven values of the first.
    gui::clickWidget(d.UEBERGANG2->Widget());
    typeAndLeave(d, d.values[7], "6000");
    d.DEACTIVATE();
    EXPECT_EQ(errorLine(), l.second);
    const std::size_t asked = dialogs_.fileRequests.size();
    d.PROKONFSICHERN("far");
    EXPECT_EQ(errorLine(), l.notSaved);
    EXPECT_EQ(dialogs_.fileRequests.size(), asked);
    EXPECT_EQ(main().userDatumShift().values, datumBefore.values);
    // The window now stands at two steps while the main window must keep the number accepted last.
    // Comparing the values alone would not show a changed step count.
    EXPECT_EQ(main().userDatumShift().steps, datumBefore.steps);
    EXPECT_EQ(computed(), before);

    d.BUTBEENDEN();
    // Closing matters for the next pass: definitions() retypes only the first translation, so a
    // window left open would still have the second step switched on with its 6000.
    ASSERT_TRUE(runUntil([] { return app::gShell->WINGET(DLGBEZUGSYS::kKey) == nullptr; }));
    // Computed once more because closing the window is another moment at which refused values
    // could be handed over.
    EXPECT_EQ(computed(), before);
  }
}

}  // namespace
}  // namespace vdm::usersystems
