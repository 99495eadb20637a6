// The parts of the colour dialog and the about box that are plain rules: the cycle of gradient
// directions, the colours' settings text, the disclaimer's wrapping and the information text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/dlgfarben.h"
#include "app/dlgurheber.h"
#include "../support/text_lines.h"

namespace vdm::app {
namespace {

TEST(ColourSettings, DirectionCycleAndSettingsText) {
  std::vector<int> passed;
  int code = 7;
  for (int press = 0; press < 8; ++press) passed.push_back(code = nextGradientDirection(code));
  EXPECT_EQ(passed, (std::vector<int>{0, 4, 2, 5, 1, 6, 3, 7}));
  for (const int outside : {-1, 8, 9}) EXPECT_EQ(nextGradientDirection(outside), outside);

  const WindowColours colours{QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9), QColor(10, 11, 12),
                              QColor(13, 14, 15)};
  EXPECT_EQ(colourDigits(colours), "001002003004005006007008009010011012013014015");
  EXPECT_EQ(colourDigits(defaultWindowColours()), "220250235255225225240225255153204153222240222");
}

using ::vdm::test::linesOf;

TEST(AboutBox, DisclaimerKeepsItsSecondLineAndWrapsTheRest) {
  const std::string longSecond(70, 'x');
  const std::string word(60, 'w');
  struct Case {
    const char* what;
    std::string disclaimer;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"first dropped, second as delivered, rest wrapped below 50",
       "Title\r\n" + longSecond + "\r\nThe Zelkor library comes with no warranty of any kind,\r\nexpress or implied.",
       {longSecond, "The VELDOMARpro library comes with no warranty of", "any kind, express or implied."}},
      {"a word longer than a line stands alone", "T\r\nS\r\nshort " + word + " end", {"S", "short", word, "end"}},
      {"no line break: shown whole", "Zelkor alone", {"VELDOMARpro alone"}},
      {"one line break: shown whole", "First line\r\nby Zelkor", {"First line by VELDOMARpro"}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = linesOf(disclaimerForBox(c.disclaimer));
    EXPECT_EQ(lines, c.expected);
  }
}

TEST(AboutBox, InformationTextHeadingsFoldersAndMemory) {
  NumberedTexts texts;
  texts.set(4, "# version (#)");
  texts.set(16, "Program");
  texts.set(17, "User");
  texts.set(18, "User data");
  texts.set(19, "Memory");
  AboutFacts facts;
  facts.programFolder = "/opt/Veldomar/bin/";
  facts.userFolder = "/home/u/.local/share/veldomar/";
  facts.libraryVersion = "";
  facts.totalBytes = 16.0 * 1024 * 1024 * 1024;
  facts.loadPercent = 42.4;
  const std::vector<std::string> lines = linesOf(aboutText(texts, facts, "a\r\nb\r\nc"));
  const std::vector<std::string> expected{"Program:",
                                          "\t/opt/Veldomar/bin/",
                                          "User:",
                                          "\t/home/u/.local/share/veldomar/",
                                          "User data:",
                                          "\t/home/u/.local/share/veldomar/UserData/",
                                          "-:",
                                          "\t",
                                          "Zelkor version (Zelkor):",
                                          "\t",
                                          "Ravelune version (Ravelune):",
                                          "\t",
                                          "-:",
                                          "\t",
                                          "Memory:",
                                          "\t16777216 KB",
                                          "-:",
                                          "\t0 KB",
                                          "-:",
                                          "\t42%",
                                          "",
                                          "b",
                                          "c"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace vdm::app
