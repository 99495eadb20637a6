#include "controls/fontsel.h"

#include <clocale>

#include "../gui/recorder.h"
#include "../support/required.h"
#include "platform/gui/dialogs.h"

namespace vdm {
namespace {

using gui::testing::GuiTest;
using gui::testing::Recorder;

TEST(FontString, ReadsAndWritesWeightSizeItalicAndFace) {
  const struct {
    std::string text;
    bool light, normal, bold, italic;
    int height, width;
    std::string face;
    std::string writtenBack;
  } cases[] = {
      {"0700-0200000TArial", false, false, true, true, -20, 0, "Arial", "0700-0200000TArial"},
      {"0400-0130000FLucida Sans Unicode", false, true, false, false, -13, 0, "Lucida Sans Unicode",
       "0400-0130000FLucida Sans Unicode"},
      {"060000240008FCourier New  ", false, true, false, false, 24, 8, "Courier New", "040000240008FCourier New"},
      {"0300-012", true, false, false, false, -12, 0, "", "0300-0120000F"},  // cut short
      {"", true, false, false, false, 0, 0, "", "030000000000F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const FONT font = STRINGTOFONT(c.text);
    EXPECT_EQ(font.light, c.light);
    EXPECT_EQ(font.normal, c.normal);
    EXPECT_EQ(font.bold, c.bold);
    EXPECT_EQ(font.italic, c.italic);
    EXPECT_EQ(font.HEIGHT2, c.height);
    EXPECT_EQ(font.WIDTH2, c.width);
    EXPECT_EQ(font.faceName, c.face);
    EXPECT_EQ(FONTTOSTRING(font), c.writtenBack);
  }
}

TEST(FontString, SizeArgumentsPointSizesAndNonFonts) {
  const FONT given = STRINGTOFONT("0700-0200000TArial", 7, -30);
  EXPECT_EQ(given.WIDTH2, 7);
  EXPECT_EQ(given.HEIGHT2, -30);
  const FONT defaultSize = STRINGTOFONT("0700-0200000TArial", true);
  EXPECT_EQ(defaultSize.HEIGHT2, 0);
  EXPECT_EQ(defaultSize.WIDTH2, 0);
  EXPECT_TRUE(defaultSize.bold && defaultSize.italic);
  EXPECT_EQ(defaultSize.faceName, "Arial");

  // A 10-point font is written with its pixel height on the 96-dpi screen, not with 0.
  EXPECT_EQ(FONTTOSTRING(FONT::fromPointSize("Lucida Sans Unicode", 10)), "0400-0130000FLucida Sans Unicode");
  EXPECT_EQ(FONTTOSTRING(nullptr), "");
}

class FontDialogTest : public GuiTest {
 protected:
  gui::ScriptedDialogProvider script;
  gui::ScopedDialogProvider scoped{&script};
  Recorder<gui::TopAppWindow> owner{nullptr};
};

TEST_F(FontDialogTest, StartsAtTheGivenFontStringFaceAndStyle) {
  const struct {
    std::string font;
    std::optional<int> style;
    LogicalFont start;
  } cases[] = {
      {"Arial", 12, {-13, 0, 700, true, 0, "Arial"}},
      {"Arial", 10, {-13, 0, 400, true, 0, "Arial"}},
      {"Arial", 1, {-13, 0, 300, false, 0, "Arial"}},
      {"0300-0200005FCourier New", 12, {-20, 5, 300, false, 0, "Courier New"}},  // the style is ignored
      {"", std::nullopt, {-13, 0, 400, false, 0, "Times New Roman"}},
      {std::string(40, 'F'), std::nullopt, {-13, 0, 400, false, 0, std::string(31, 'F')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    DLGFONTSEL dialog(&owner, c.font, c.style);
    const LogicalFont& start = dialog.logicalFont();
    EXPECT_EQ(start.height, c.start.height);
    EXPECT_EQ(start.width, c.start.width);
    EXPECT_EQ(start.weight, c.start.weight);
    EXPECT_EQ(start.italic, c.start.italic);
    EXPECT_EQ(start.faceName, c.start.faceName);
    EXPECT_EQ(dialog.flags(), 0x2441u);
  }

  DLGFONTSEL dialog(&owner, "Arial", 12);
  dialog.TRUETYPEFONTS();
  EXPECT_FALSE(dialog.SHOW());
  ASSERT_EQ(script.fontRequests.size(), 1u);
  const gui::FontRequest& asked = script.fontRequests.front();
  EXPECT_TRUE(asked.scalableOnly);
  EXPECT_EQ(asked.minPointSize, 4);
  EXPECT_EQ(asked.maxPointSize, 22);
  EXPECT_EQ(asked.font.pixelSize(), 13);
  EXPECT_TRUE(asked.font.bold());
  EXPECT_TRUE(asked.font.italic());
  EXPECT_EQ(asked.font.family().toStdString(), "Liberation Sans");
}

TEST_F(FontDialogTest, AConfirmedChoiceGivesFontAndStringACancelledOneNothing) {
  QFont chosen(QStringLiteral("Liberation Mono"));
  chosen.setPointSize(12);
  chosen.setWeight(QFont::Bold);
  script.fontAnswers.push_back(chosen);
  DLGFONTSEL dialog(&owner, "0400-0130000FLucida Sans Unicode");
  ASSERT_TRUE(dialog.SHOW());
  EXPECT_EQ(dialog.HEIGHT(), -16);
  EXPECT_EQ(dialog.WEIGHT(), 700);
  EXPECT_FALSE(dialog.ITALIC());
  EXPECT_EQ(dialog.FONTNAME(), "Liberation Mono");
  EXPECT_EQ(dialog.FONTTOSTRING(), "0700-0160000FLiberation Mono");
  const std::optional<FONT> font = dialog.FONT();
  ASSERT_TRUE(font.has_value());
  EXPECT_TRUE(font->bold);
  EXPECT_EQ(font->HEIGHT2, -16);
  EXPECT_EQ(FONTTOSTRING(*font), dialog.FONTTOSTRING());
  EXPECT_EQ(font->toQFont().pixelSize(), 16);

  DLGFONTSEL cancelled(&owner, "0400-0130000FLucida Sans Unicode");
  EXPECT_FALSE(cancelled.SHOW());
  EXPECT_EQ(cancelled.FONTTOSTRING(), "");
  EXPECT_EQ(cancelled.FONTNAME(), "");
  EXPECT_EQ(cancelled.HEIGHT(), 0);
  EXPECT_EQ(cancelled.WEIGHT(), 0);
  EXPECT_FALSE(cancelled.FONT().has_value());
}

TEST(FontString, NumbersDoNotFollowTheLocale) {
  const std::string old = std::setlocale(LC_ALL, nullptr);
  ASSERT_TRUE(vdm::test::switchToGermanLocale());
  EXPECT_EQ(FONTTOSTRING(STRINGTOFONT("0700-0200000TArial")), "0700-0200000TArial");
  std::setlocale(LC_ALL, old.c_str());
}

}  // namespace
}  // namespace vdm
