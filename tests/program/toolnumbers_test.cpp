// The numbers a user types into the ellipsoid, datum-shift and coordinate-system windows of the
// started program: one rule for the three, a point or a comma as the decimal mark, and a text that
// holds no whole number shows as 0.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/winshell.h"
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
    std::function<std::string(const std::string&)> typed;  // the text shown after typing
  };
  DLGELLIPSOID& ellipsoid = open<DLGELLIPSOID>("PROUSERELLIPSOID");
  DLGBEZUGSYS& datum = open<DLGBEZUGSYS>("PROUSERBEZUGSSYSTEM");
  DLGKOORDSYS& systems = open<DLGKOORDSYS>("PROUSERKOORDSYSTEM");
  const Window windows[] = {
      {"ellipsoid, semi-major axis", [&](const std::string& t) { return typeAndLeave(ellipsoid, ellipsoid.HAGRQ, t); }},
      {"datum shift, first value", [&](const std::string& t) { return typeAndLeave(datum, datum.values[0], t); }},
      {"coordinate system, false easting",
       [&](const std::string& t) { return typeAndLeave(systems, systems.par1[2], t); }},
  };
  const struct {
    const char* typed;
    double value;  // 0: no whole number, shown as 0
  } cases[] = {
      {"6378137.5", 6378137.5},
      {"6378137,5", 6378137.5},
      {" 6378137,5 ", 6378137.5},
      {"6 378 137,5", 6378137.5},
      {"6.378.137,5", 6378137.5},
      {"6'378'137.5", 6378137.5},
      {"1.2.3", 0},
      {"1,2,3", 0},
      {"12abc", 0},
      {"6378137.5,5", 0},
      {"--5", 0},
  };
  for (const Window& window : windows) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(window.name) + ": " + c.typed);
      const std::string shown = window.typed(c.typed);
      const std::optional<double> read = textNumber(shown);
      ASSERT_TRUE(read.has_value()) << shown;
      EXPECT_DOUBLE_EQ(*read, c.value) << shown;
    }
  }
}

}  // namespace
}  // namespace vdm::usersystems
