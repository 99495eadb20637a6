// The numbers a user types into the ellipsoid, datum-shift and coordinate-system windows of the
// started program: one rule for the three, a point or a comma as the decimal mark, and a text that
// holds no whole number stays as typed and is named, never shown or read as 0.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "helpers/numbers.h"
#include "started_program.h"
#include "usersystems/dlgbezugsys.h"
#include "usersystems/dlgellipsoid.h"
#include "usersystems/dlgkoordsys.h"
#include "../support/run_until.h"

namespace vdm::usersystems {
namespace {

using ::vdm::test::runUntil;

class ToolWindowNumbers : public program::test::StartedProgram {
 protected:
  // Opens the window of the shell command and waits until it shows.
  template <class W>
  static W& open(const char* command) {
    app::gShell->invokeCommand(command);
    EXPECT_TRUE(runUntil([] {
      auto* w = dynamic_cast<W*>(app::gShell->WINGET(W::kKey));
      return w != nullptr && w->IsVisible();
    }));
    return *dynamic_cast<W*>(app::gShell->WINGET(W::kKey));
  }
  // Types a text into an edit and leaves it, as the user does; the text the edit then shows.
  template <class W>
  static std::string typeAndLeave(W& w, gui::SingleLineEdit* edit, const std::string& text) {
    w.EDITFOCUSCHANGE({edit, edit->Name(), true});
    edit->SetTextValue(text);
    w.EDITFOCUSCHANGE({edit, edit->Name(), false});
    return edit->TextValue();
  }
};

TEST_F(ToolWindowNumbers, TheEllipsoidDatumAndSystemWindowsReadATypedNumberByOneRule) {
  struct Window {
    const char* name;
    gui::SingleLineEdit* edit;
    std::function<std::string(const std::string&)> typed;  // the text shown after typing
  };
  DLGELLIPSOID& ellipsoid = open<DLGELLIPSOID>("PROUSERELLIPSOID");
  DLGBEZUGSYS& datum = open<DLGBEZUGSYS>("PROUSERBEZUGSSYSTEM");
  DLGKOORDSYS& systems = open<DLGKOORDSYS>("PROUSERKOORDSYSTEM");
  const Window windows[] = {
      {"ellipsoid, semi-major axis", ellipsoid.HAGRQ,
       [&](const std::string& t) { return typeAndLeave(ellipsoid, ellipsoid.HAGRQ, t); }},
      {"datum shift, first value", datum.values[0],
       [&](const std::string& t) { return typeAndLeave(datum, datum.values[0], t); }},
      {"coordinate system, false easting", systems.par1[2],
       [&](const std::string& t) { return typeAndLeave(systems, systems.par1[2], t); }},
  };
  const struct {
    const char* typed;
    std::optional<double> value;  // none: no whole number, kept as typed and named
  } cases[] = {
      {"6378137.5", 6378137.5},   {"6378137,5", 6378137.5},      {" 6378137,5 ", 6378137.5}, {"6 378 137,5", 6378137.5},
      {"6.378.137,5", 6378137.5}, {"6'378'137.5", 6378137.5},    {"1.2.3", std::nullopt},    {"1,2,3", std::nullopt},
      {"12abc", std::nullopt},    {"6378137.5,5", std::nullopt}, {"--5", std::nullopt},
  };
  for (const Window& window : windows) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(window.name) + ": " + c.typed);
      controls::gMeldung->HIDEFEHLER();
      const std::string shown = window.typed(c.typed);
      if (!c.value) {
        EXPECT_EQ(shown, c.typed);
        const std::string named = "\"" + window.edit->Description();
        EXPECT_EQ(controls::gMeldung->GETFEHLER().substr(0, named.size()), named);
        EXPECT_NE(controls::gMeldung->GETFEHLER().find(std::string("holds \"") + c.typed + "\", which is not a number"),
                  std::string::npos)
            << controls::gMeldung->GETFEHLER();
        continue;
      }
      const std::optional<double> read = textNumber(shown);
      ASSERT_TRUE(read.has_value()) << shown;
      EXPECT_DOUBLE_EQ(*read, *c.value) << shown;
    }
  }
}

}  // namespace
}  // namespace vdm::usersystems
