// The protocol's run block, system lines and value lines.
#include <gtest/gtest.h>

#include "filetrans/protocollines.h"

namespace vdm::filetrans {
namespace {

// Fifty dashes open the run block; twenty close its file part, its system part and a value header.
const std::string kDashes50(50, '-');
const std::string kDashes20(20, '-');

TEST(ProtocolLines, ARunBlockNamesTheFilesAndBothSystems) {
  // The source strip list offers "no strip": its side has no strip line.
  const ProtocolSide source{.system = "S1", .strip = "3 (6 deg)", .stripless = true, .reference = "R1"};
  // The stripless flag keeps its default here, so the target has a strip line, cut to Z2, while
  // the source goes from S1 straight to R1.
  const ProtocolSide target{.system = "S2", .strip = "Z2 (6 deg)", .reference = "R2"};
  const std::string block = protocolRunBlock("/data/in.txt", "/data/Out.TXT", protocolSystemLines(source, target));
  EXPECT_EQ(block, kDashes50 + "\r\n/data/in.txt\r\n   -->\r\n/data/Out.TXT\r\n" + kDashes20 +
                       "\r\nS1\r\nR1\r\n   -->\r\nS2\r\nZ2\r\nR2\r\n" + kDashes20 + "\r\n");
}

// The cut falls at the first bracket and takes the blank in front of it too: "A (b) (c)" gives
// "A". An empty strip still yields an empty line; leaving the line out takes the stripless flag.
TEST(ProtocolLines, TheStripLineEndsInFrontOfItsBracket) {
  const struct {
    const char* shown;
    const char* line;
  } cases[] = {
      {"32 (6 deg, 9 E)", "32"},    {"Zone 4", "Zone 4"},
      {" (no name)", " (no name)"},  // nothing in front of the bracket: the whole text
      {"A (b) (c)", "A"},           {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const ProtocolSide side{.system = "S", .strip = c.shown, .reference = "R"};
    // One side serves as source and target, so the cut is checked on either side of the arrow.
    EXPECT_EQ(protocolSystemLines(side, side),
              "S\r\n" + std::string(c.line) + "\r\nR\r\n   -->\r\nS\r\n" + c.line + "\r\nR\r\n");
  }
}

// Each coordinate fills 17 places with leading zeros, a minus sign counted in. The height beside
// coordinates gets as many places, its decimals giving way to its whole digits: 100.5 has eleven,
// -7.25 twelve.
TEST(ProtocolLines, ValueLinesSetNumbersAndTextsInTheirColumns) {
  const struct {
    const char* name;
    // A notationType of 1 puts the notation in place of x and y, for each side by itself, so a
    // line can pair a notation with coordinates.
    ProtocolValues source;
    ProtocolValues target;
    // When false, a height that is set stays out of the line, as 12.5 does behind "abc".
    bool threeD;
    // Packed seconds carry at 60 after rounding: 503059.6 without decimals becomes 503100, not
    // 503060. The exact tie 1.25 goes to the even digit, 1.2.
    const char* line;
  } cases[] = {
      {"numbers 2D",
       {.decimals = 3, .x = 3500000.12345, .y = -98.5, .notation = ""},
       {.decimals = 0, .x = 499925.6, .y = 5498239.4, .notation = ""},
       false,
       "0000003500000.123 -000000000098.500 --> 00000000000499926 00000000005498239"},
      {"numbers 3D: heights with as many decimals as fit",
       {.decimals = 2, .x = 1.0, .y = 2.0, .notation = "", .h = 100.5},
       {.decimals = 2, .x = 3.0, .y = 4.0, .notation = "", .h = -7.25},
       true,
       "00000000000001.00 00000000000002.00 00100.50000000000 --> 00000000000003.00 00000000000004.00 "
       "-007.250000000000"},
      {"notation 3D: height with 4 decimals in 9 places",
       {.notationType = 1, .notation = "32U MV 12345 67890", .h = 12.5},
       {.notationType = 1, .notation = "u1x3y", .h = -3.25},
       true,
       "32U MV 12345 67890 0012.5000 --> u1x3y -003.2500"},
      {"notation 2D: the text alone",
       {.notationType = 1, .notation = "abc", .h = 12.5},
       {.decimals = 1, .x = 1.25, .y = 2.0, .notation = ""},
       false,
       "abc --> 000000000000001.2 000000000000002.0"},
      {"packed seconds carry into minutes and degrees",
       {.system = 1, .decimals = 0, .x = 503059.6, .y = 75959.7, .notation = ""},
       {.system = 32, .decimals = 1, .x = 5059.96, .y = -759.99, .notation = ""},
       false,
       "00000000000503100 00000000000080000 --> 000000000005100.0 -00000000000800.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The value line has no line end of its own, unlike the run block and the header.
    EXPECT_EQ(protocolValueLine(c.source, c.target, c.threeD), c.line);
  }
}

TEST(ProtocolLines, AValueHeaderIsTheSystemLinesAndTwentyDashes) {
  const ProtocolSide side{.system = "S", .strip = "1", .reference = "R"};
  const std::string lines = protocolSystemLines(side, side);
  // The header takes the finished system lines unchanged, with no dashes in front.
  EXPECT_EQ(protocolValueHeader(lines), lines + kDashes20 + "\r\n");
}

}  // namespace
}  // namespace vdm::filetrans
