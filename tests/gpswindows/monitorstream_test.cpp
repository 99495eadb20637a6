// The raw-data monitor's lines: control characters in brackets, CR LF ending a line, the break at
// 80 columns, the trimming of the shown text, and stop and start.
#include <gtest/gtest.h>

#include <string>

#include "gpswindows/monitorstream.h"

namespace vdm::gpswindows {
namespace {

// Drops the step that each take() returns, so a test using it can check only shown() and
// pending(). The cast keeps bytes above 127 positive where char is signed: 0xE4 arrives as 228,
// not -28.
void feed(MonitorStream& stream, const std::string& bytes) {
  for (char c : bytes) stream.take(static_cast<unsigned char>(c));
}

TEST(MonitorStream, LinesEndAtCrLfOrAfterEightyColumns) {
  struct Case {
    const char* what;
    std::string input, shown, pending;
  };
  const std::string eighty(80, 'a');
  // A finished line stays in pending() until one more byte arrives; the first two rows differ only
  // by that trailing $. Control characters count with the width of their code: 78 x and [01] make
  // 82 columns, so the limit is passed in one step and the code is not split.
  const Case cases[] = {
      {"a sentence shows when the next byte arrives", "$GPGGA,1*5A\r\n$", "$GPGGA,1*5A[13][10]\r\n", "$"},
      {"the sentence alone waits", "$GPGGA,1*5A\r\n", "", "$GPGGA,1*5A[13][10]"},
      {"a lone LF ends nothing", "ab\ncd", "", "ab[10]cd"},
      {"a lone CR ends nothing", "ab\rcd", "", "ab[13]cd"},
      {"LF CR is no line end", "a\n\rb", "", "a[10][13]b"},
      {"CR CR LF ends the line", "a\r\r\nb", "a[13][13][10]\r\n", "b"},
      {"100 characters: 80 shown at the 81st", std::string(100, 'a'), eighty + "\r\n", std::string(20, 'a')},
      {"a control character at column 78 gives 82", std::string(78, 'x') + "\x01y", std::string(78, 'x') + "[01]\r\n",
       "y"},
      {"bytes above 127 stay as they are", "\xe4\xb0\xff", "", "\xe4\xb0\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MonitorStream stream;
    feed(stream, c.input);
    EXPECT_EQ(stream.shown(), c.shown);
    EXPECT_EQ(stream.pending(), c.pending);
  }
}

TEST(MonitorStream, EachStepSaysWhatTheDisplayDoes) {
  MonitorStream stream;
  EXPECT_EQ(stream.take('a').kind, MonitorStream::Step::Kind::None);
  stream.take('\r');
  stream.take('\n');
  const MonitorStream::Step step = stream.take('b');
  EXPECT_EQ(step.kind, MonitorStream::Step::Kind::Append);
  EXPECT_EQ(step.text, "a[13][10]\r\n");
}

TEST(MonitorStream, TheShownTextIsTrimmedByWholeLines) {
  MonitorStream stream;
  // Lines of 60 characters plus CR LF as their codes: 68 columns, 70 bytes shown with the break.
  const std::string line = std::string(60, 'n') + "\r\n";
  while (stream.shown().size() < MonitorStream::kTrimChars) feed(stream, line);
  const std::string before = stream.shown();
  // The first n pushes out the line still pending from the loop, and that brings on the trim. The
  // later bytes return None, so last keeps this one step.
  const MonitorStream::Step step = [&] {
    MonitorStream::Step last;
    for (char c : line) {
      MonitorStream::Step s = stream.take(static_cast<unsigned char>(c));
      if (s.kind != MonitorStream::Step::Kind::None) last = s;
    }
    return last;
  }();
  ASSERT_EQ(step.kind, MonitorStream::Step::Kind::Replace);
  EXPECT_EQ(step.text, stream.shown());
  // The cut falls behind the first line break at or after kKeepFromChar; the 2 skips the CR LF
  // itself, so the rest begins with a whole line.
  const std::size_t cut = before.find("\r\n", MonitorStream::kKeepFromChar) + 2;
  EXPECT_EQ(stream.shown(), before.substr(cut) + std::string(60, 'n') + "[13][10]\r\n");
  EXPECT_LT(stream.shown().size(), MonitorStream::kTrimChars);
  EXPECT_GT(stream.shown().size(), MonitorStream::kTrimChars - MonitorStream::kKeepFromChar - 100);

  // Without a break in the searched part nothing is kept. With 4095 x the CR sits at index 4095,
  // just before the search starts; with 4096 it is found.
  EXPECT_EQ(MonitorStream::trimmed(std::string(5000, 'x')), "");
  EXPECT_EQ(MonitorStream::trimmed(std::string(4095, 'x') + "\r\nkept"), "");
  EXPECT_EQ(MonitorStream::trimmed(std::string(4096, 'x') + "\r\nkept"), "kept");
}

TEST(MonitorStream, StopIgnoresBytesAndStartEmptiesTheDisplay) {
  MonitorStream stream;
  // The t of "two" shows the first line, while "two" itself still waits for a byte when stop()
  // comes.
  feed(stream, "one\r\ntwo\r\n");
  stream.stop();
  feed(stream, "three\r\n");
  EXPECT_EQ(stream.shown(), "one[13][10]\r\n");
  EXPECT_EQ(stream.pending(), "two[13][10]");
  stream.start();
  EXPECT_EQ(stream.shown(), "");
  EXPECT_EQ(stream.pending(), "");
  // The last line before the stop was complete: the first byte starts with an empty line.
  const MonitorStream::Step step = stream.take('x');
  EXPECT_EQ(step.kind, MonitorStream::Step::Kind::Append);
  EXPECT_EQ(step.text, "\r\n");
  EXPECT_EQ(stream.pending(), "x");
}

}  // namespace
}  // namespace vdm::gpswindows
