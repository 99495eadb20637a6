#include "controls/logfile.h"
#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace vdm {
namespace {

namespace fs = std::filesystem;

using ::vdm::test::readAll;

std::tm may20() {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 4;
  t.tm_mday = 20;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_sec = 9;
  return t;
}

class LogFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  vdm::test::ScratchFolder scratch_;
  fs::path dir_ = scratch_.dir();
};

TEST_F(LogFileTest, WriteAppendsLinesWithTheChosenPrefixes) {
  const struct {
    std::string name;
    bool lineEnd, date, time;
    std::string expected;
  } cases[] = {
      {"time and date", true, true, true, "14:05:09 20240520 ABC\r\n14:05:09 20240520 DEF\r\n"},
      {"date", true, true, false, "20240520 ABC\r\n20240520 DEF\r\n"},
      {"no line end", false, false, false, "ABCDEF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path(c.name + ".log");
    GCSLOGFILE log(file, c.lineEnd, c.date, c.time);
    ASSERT_TRUE(log.ISOPEN());
    log.setClock(may20);
    EXPECT_TRUE(log.WRITE("ABC"));
    EXPECT_TRUE(log.WRITE("DEF"));
    EXPECT_EQ(log.BUFFER(), "");
    EXPECT_TRUE(log.CLOSE());
    EXPECT_EQ(readAll(file), c.expected);
  }
}

TEST_F(LogFileTest, LinesSurviveAReopenAndAreReadBack) {
  const std::string file = path("protocol.log");
  {
    GCSLOGFILE log(file, true, true, true);
    log.setClock(may20);
    ASSERT_TRUE(log.WRITE("first"));
    ASSERT_TRUE(log.WRITELINE("second"));  // no prefix
  }
  GCSLOGFILE log(file);
  ASSERT_TRUE(log.ISOPEN());
  ASSERT_TRUE(log.WRITE("third"));
  EXPECT_EQ(log.LINECOUNT(), 0);  // a write leaves the position at the end
  log.GOTOP();
  EXPECT_EQ(log.LINECOUNT(), 3);
  log.GOTOP();
  EXPECT_EQ(log.READLINE(), "14:05:09 20240520 first");
  EXPECT_EQ(log.READLINE(), "second");
  EXPECT_EQ(log.READLINE(), "third");
  EXPECT_TRUE(log.EOF_());
  EXPECT_EQ(log.SIZE(), 40);
  EXPECT_FALSE(log.SEEK(0, 2));
  EXPECT_TRUE(log.SEEK(-7, 2));
  EXPECT_EQ(log.READLINE(), "third");
  EXPECT_EQ(log.FILENAME(), file);
}

TEST_F(LogFileTest, OverwritingLongLinesAndUnopenableFiles) {
  const std::string file = path("short.log");
  {
    GCSLOGFILE log(file);
    log.WRITELINE(std::string(20, 'x'));
    log.WRITELINE("tail");
  }
  GCSLOGFILE cut(file, true, false, false, true, 8);
  cut.GOTOP();
  EXPECT_EQ(cut.READLINE(), "xxxxxxxx");  // the rest of a long line is passed over
  EXPECT_EQ(cut.READLINE(), "tail");
  cut.CLOSE();

  GCSLOGFILE fresh(file, true, false, false, false);  // append false empties the file
  EXPECT_EQ(fresh.SIZE(), 0);
  fresh.CLOSE();

  GCSLOGFILE missing(path("no/such/folder/x.log"));
  EXPECT_FALSE(missing.ISOPEN());
  EXPECT_NE(missing.LASTERROR(), 0);
  EXPECT_FALSE(missing.WRITE("x"));
  EXPECT_TRUE(missing.CLOSE());
}

}  // namespace
}  // namespace vdm
