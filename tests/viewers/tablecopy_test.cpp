#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/table/table.h"
#include "viewers/tablecopy.h"
#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"

namespace vdm::viewers {
namespace {

using vdm::test::readAll;
using ::vdm::test::writeAll;

namespace fs = std::filesystem;

class TableCopyTest : public ::testing::Test {
 protected:
  void TearDown() override { table::closeAllAreas(); }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  // A table of `count` points with a name, an easting and a code.
  std::string points(const std::string& name, int count) const {
    const std::string file = path(name);
    EXPECT_TRUE(table::createTable(file, {{"NAME", 'C', 12, 0}, {"EAST", 'N', 12, 3}, {"CODE", 'C', 4, 0}}, "MAKE"));
    table::WorkArea* area = table::workArea("MAKE");
    for (int i = 1; i <= count; ++i) {
      EXPECT_TRUE(area->appendBlank());
      EXPECT_TRUE(area->fieldPut(1, "P" + std::to_string(i)));
      EXPECT_TRUE(area->fieldPut(2, 3456789.0 + i / 1000.0));
      EXPECT_TRUE(area->fieldPut(3, std::string("Äß")));
    }
    EXPECT_TRUE(table::closeArea("MAKE"));
    return file;
  }

  vdm::test::ScratchFolder scratch_;
  fs::path folder_ = scratch_.dir();
};

TEST_F(TableCopyTest, CopiesAtMostTheFirstRecordsWithAllFields) {
  const struct {
    int records;
    int copied;
  } cases[] = {{0, 0}, {500, 500}, {501, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    const std::string viewed = points("p" + std::to_string(c.records) + ".dbf", c.records);
    const std::string before = readAll(viewed);
    const std::string temp = reserveTempTable(viewed, "HSQUELLTEMP");
    ASSERT_EQ(temp, path("HSQUELLTEMP.dbf"));
    long count = -1;
    ASSERT_TRUE(copyFirstRecords(viewed, temp, kShownRecords, count));
    EXPECT_EQ(count, c.records);
    EXPECT_EQ(readAll(viewed), before);  // the viewed file is never written
    ASSERT_TRUE(table::DBUSEUNIVERSAL(temp, "CHECK", true, true));
    table::WorkArea* copy = table::workArea("CHECK");
    EXPECT_EQ(copy->recordCount(), c.copied);
    EXPECT_EQ(copy->fieldCount(), 3);
    if (c.copied > 0) {
      copy->goTop();
      copy->skip(c.copied - 1);
      EXPECT_EQ(copy->fieldText(1), "P" + std::to_string(c.copied));
      EXPECT_EQ(copy->fieldText(3), "Äß");
    }
    table::closeArea("CHECK");
    fs::remove(temp);
  }
}

TEST_F(TableCopyTest, TheTemporaryNameNeverTakesAFileThatExists) {
  const std::string viewed = points("HSQUELLTEMP.dbf", 3);  // the user's own file has the stem
  const std::string before = readAll(viewed);
  const std::string first = reserveTempTable(viewed, "HSQUELLTEMP");
  const std::string second = reserveTempTable(viewed, "HSQUELLTEMP");
  EXPECT_EQ(first, path("HSQUELLTEMP_2.dbf"));
  EXPECT_EQ(second, path("HSQUELLTEMP_3.dbf"));
  long count = 0;
  ASSERT_TRUE(copyFirstRecords(viewed, first, kShownRecords, count));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(readAll(viewed), before);
  // A folder that cannot be written gives no name at all.
  EXPECT_EQ(reserveTempTable(path("no_folder/x.dbf"), "HSQUELLTEMP"), "");
}

TEST_F(TableCopyTest, ANonTableFailsWithoutACopy) {
  const std::string viewed = path("broken.dbf");
  writeAll(viewed, "no table");
  const std::string temp = reserveTempTable(viewed, "HSZIELTEMP");
  long count = 7;
  std::string error;
  EXPECT_FALSE(copyFirstRecords(viewed, temp, kShownRecords, count, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(table::isAliasOpen("HSTEMP"));
}

}  // namespace
}  // namespace vdm::viewers
