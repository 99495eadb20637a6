#include "controls/multilineeditw.h"

#include "../gui/recorder.h"
#include "platform/gui/testharness.h"

namespace vdm {
namespace {

using gui::testing::GuiTest;
using gui::testing::Recorder;

class MultiLineEditWTest : public GuiTest {
 protected:
  Recorder<gui::TopAppWindow> owner{nullptr};
};

TEST_F(MultiLineEditWTest, TextsOfAnyScriptReadBackUnitForUnit) {
  MULTILINEEDITW edit(&owner, "Text", {0, 0}, {300, 200});
  const struct {
    std::string name;
    std::u16string given;
    std::u16string readBack;
  } cases[] = {
      {"greek, cyrillic, CJK", u"\u0391\u03b8\u03ae\u03bd\u03b1 \u041c\u043e\u0441\u043a\u0432\u0430 \u6771\u4eac",
       u"\u0391\u03b8\u03ae\u03bd\u03b1 \u041c\u043e\u0441\u043a\u0432\u0430 \u6771\u4eac"},
      {"lines, no-break space, astral", u"a\r\nb\u00a0c\r\n\U0001F600", u"a\r\nb\u00a0c\r\n\U0001F600"},
      {"LF and CR alone end lines too", u"a\nb\rc", u"a\r\nb\r\nc"},
      {"text ends at a NUL", std::u16string(u"ab\0cd", 5), u"ab"},
      {"empty", u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(edit.SETTEXTW(c.given), c.given);
    EXPECT_EQ(edit.GETTEXTW(), c.readBack);
  }
}

// A viewer makes its text area before its window is shown; once shown, the area takes characters
// outside every ANSI code page from the keyboard as well as from the program.
TEST_F(MultiLineEditWTest, MadeBeforeItsOwnerIsShownTakesTypedTextOfAnyScript) {
  MULTILINEEDITW edit(&owner, "Text", {0, 0}, {300, 200});
  ASSERT_FALSE(owner.IsVisible());
  owner.Show();
  edit.setFocus();
  gui::typeText(&edit,
                "\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 \xd0\x96\xd1\x83\xd0\xba \xe6\x9d\xb1\xe4\xba\xac "
                "\xc5\xbe\xe2\x82\xac");
  const std::u16string typed = u"\u03a9\u03bc\u03ad\u03b3\u03b1 \u0416\u0443\u043a \u6771\u4eac \u017e\u20ac";
  EXPECT_EQ(edit.GETTEXTW(), typed);

  // The program's text replaces what was typed and is shown as given.
  const std::u16string given = u"\u0393\u03b5\u03c9\r\n\u041a\u0438\u0435\u0432";
  edit.SETTEXTW(given);
  EXPECT_EQ(edit.GETTEXTW(), given);
  EXPECT_EQ(edit.toPlainText().toStdU16String(), u"\u0393\u03b5\u03c9\n\u041a\u0438\u0435\u0432");
}

}  // namespace
}  // namespace vdm
