// A dBase source whose number fields are damaged ("1.2.3", "12ab", "--5", "+-1", "1e5"; made by
// tests/fixtures/table/make_damaged.sh): a run with field take-over carries each of them into the
// target as it stands, never as the number at its start.
#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/table/table.h"

namespace vdm::filetrans {
namespace {

const std::string kDamaged = std::string(VELDOMAR_FIXTURES_DIR) + "/table/damaged.dbf";

class DamagedTableRun : public EngineTest {
 protected:
  void TearDown() override {
    table::closeAllAreas();
    EngineTest::TearDown();
  }
};

// The texts of fields 1 to `count` of every record.
std::vector<std::vector<std::string>> leadingFields(const std::string& path, int count) {
  std::vector<std::vector<std::string>> rows;
  if (!table::DBUSEUNIVERSAL(path, "LOOK", true, true)) return rows;
  table::WorkArea* area = table::workArea("LOOK");
  for (area->goTop(); !area->eof(); area->skip()) {
    auto& row = rows.emplace_back();
    for (int n = 1; n <= count; ++n) row.push_back(area->fieldText(n));
  }
  table::closeArea("LOOK");
  return rows;
}

TEST_F(DamagedTableRun, FieldTakeOverCopiesADamagedNumberFieldAsItStands) {
  std::filesystem::copy_file(kDamaged, dir_ + "in.dbf");
  FileOptions o = textRun(dir_ + "in.dbf", dir_ + "out.dbf");
  o.source = SourceFormat::DBase;
  o.target = TargetFormat::DBase;
  o.readPosition = 4;
  o.fieldTakeOver = true;
  RecordingHost host;
  const RunResult r = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(r.points, 5);
  const std::vector<std::vector<std::string>> expected = {
      {"P1", "1.2.3", "12ab"}, {"P2", "--5", "+-1"}, {"P3", "12.500", "7"}, {"P4", "1e5", "*****"}, {"P5", "", ""}};
  EXPECT_EQ(leadingFields(dir_ + "out.dbf", 3), expected);
  EXPECT_EQ(leadingFields(dir_ + "in.dbf", 3), expected);
}

}  // namespace
}  // namespace vdm::filetrans
