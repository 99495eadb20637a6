#include "controls/multilineeditw.h"

#include "../gui/recorder.h"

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
  EXPECT_TRUE(edit.ISUNICODE());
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

}  // namespace
}  // namespace vdm
