#include "controls/datalistview2.h"

#include <QApplication>
#include <QScrollBar>
#include <filesystem>

#include "../gui/recorder.h"
#include "../support/scratch_folder.h"

namespace vdm {
namespace {

using gui::testing::GuiTest;
using gui::testing::Recorder;

const std::string kPoints = std::string(VELDOMAR_FIXTURES_DIR) + "/table/points.dbf";
const std::string kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_";
const std::string kLower = "abcdefghijklmnopqrstuvwxyz ";
const std::string kDigits = "1234567890";

class DataListViewTest : public GuiTest {
 protected:
  void TearDown() override { table::closeAllAreas(); }
  Recorder<gui::TopAppWindow> owner{nullptr};
};

TEST_F(DataListViewTest, ShowsOneColumnPerFieldWithProperCaptionsAndTheRecords) {
  ASSERT_TRUE(table::DBUSEUNIVERSAL(kPoints, "TABLE", true, true));
  DATALISTVIEW2 view(&owner, "DLVDBASE", {0, 0}, {400, 300});
  view.SetServer(table::workArea("TABLE"));

  ASSERT_EQ(view.columnCount(), 4);
  const std::vector<std::string> captions = {"Name", "Easting", "Northing", "Code"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(view.headerItem()->text(i).toStdString(), captions[i]);
  ASSERT_EQ(view.RowCount(), 3);
  EXPECT_EQ(view.GetText(2, 1), "M\xC3\xBChle");
  EXPECT_EQ(view.GetText(3, 2), "-12.500");

  // Text field of 12 characters: the weighted sample; numbers: the digits; CODE (2) is measured as 4.
  const int text = (view.textWidth(kUpper) + 5 * view.textWidth(kLower) + view.textWidth(kDigits)) * 12 / 172;
  const int number = view.textWidth(kDigits) * 12 / 10;
  const int code = view.textWidth(kDigits) * 4 / 10;
  auto expected = [&](int pixels, const std::string& caption) {
    const int k = view.textWidth(caption);
    return k > pixels ? k + 15 : pixels + 20;
  };
  EXPECT_EQ(view.columnWidth(0), expected(text, "Name"));
  EXPECT_EQ(view.columnWidth(1), expected(number, "Easting"));
  EXPECT_EQ(view.columnWidth(3), expected(code, "Code"));
  EXPECT_EQ(view.Columns()[3].WIDTH, 4);
}

TEST_F(DataListViewTest, WidthRuleLimitsCharactersAndLetsAWideCaptionWin) {
  const ::vdm::test::ScratchFolder folder;
  const std::string file = folder.path() + "widths.dbf";
  ASSERT_TRUE(table::createTable(
      file, {{"AB", 'C', 2, 0}, {"LONG", 'C', 254, 0}, {"X", 'N', 10, 0}, {"A_VERY_LON", 'N', 1, 0}}, "TABLE"));
  DATALISTVIEW2 view(&owner, "DLVDBASE", {0, 0}, {400, 300});
  view.SetServer(table::workArea("TABLE"));
  const int sample = view.textWidth(kUpper) + 5 * view.textWidth(kLower) + view.textWidth(kDigits);
  const struct {
    int column;
    int chars;
    int pixels;
  } cases[] = {
      {0, 4, sample * 4 / 172 + 20},
      {1, 50, sample * 50 / 172 + 20},
      {2, 10, view.textWidth(kDigits) + 20},
      {3, 4, view.textWidth("A_very_lon") + 15},  // the caption is wider than four digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(view.Columns()[static_cast<std::size_t>(c.column)].WIDTH, c.chars);
    EXPECT_EQ(view.columnWidth(c.column), c.pixels);
  }
}

TEST_F(DataListViewTest, AnotherFontMeasuresTheColumnsAgain) {
  ASSERT_TRUE(table::DBUSEUNIVERSAL(kPoints, "TABLE", true, true));
  DATALISTVIEW2 view(&owner, "DLVDBASE", {0, 0}, {400, 300});
  view.AUTOLAYOUT();  // without a table nothing happens
  EXPECT_EQ(view.columnCount(), 0);
  view.SetServer(table::workArea("TABLE"));
  const int before = view.columnWidth(0);

  QFont big(QStringLiteral("Liberation Mono"));
  big.setPixelSize(30);
  view.FONT(big);
  EXPECT_EQ(view.font().pixelSize(), 30);
  const int after = view.columnWidth(0);
  EXPECT_GT(after, before);
  EXPECT_EQ(view.RowCount(), 3);

  view.FONT(big);  // the same font again changes nothing
  EXPECT_EQ(view.columnWidth(0), after);
  view.FONT(std::nullopt);  // back to the default font
  EXPECT_FALSE(view.CurrentFont().has_value());
  EXPECT_EQ(view.font(), QApplication::font());
}

TEST_F(DataListViewTest, AnotherTableReplacesTheColumnsAndNumbersStandRightAligned) {
  ASSERT_TRUE(table::DBUSEUNIVERSAL(kPoints, "TABLE", true, true));
  DATALISTVIEW2 view(&owner, "DLVDBASE", {0, 0}, {400, 300});
  view.SetServer(table::workArea("TABLE"));
  ASSERT_EQ(view.RowCount(), 3);
  EXPECT_EQ(view.topLevelItem(0)->textAlignment(0) & Qt::AlignRight, 0);
  EXPECT_EQ(view.topLevelItem(0)->textAlignment(1) & Qt::AlignRight, Qt::AlignRight);

  const ::vdm::test::ScratchFolder folder;
  const std::string file = folder.path() + "other.dbf";
  ASSERT_TRUE(table::createTable(file, {{"ID", 'N', 6, 0}, {"LABEL", 'C', 8, 0}}, "OTHER"));
  view.SetServer(table::workArea("OTHER"));
  EXPECT_EQ(view.ColumnCount(), 2);
  EXPECT_EQ(view.ColumnName(2), "Label");
  EXPECT_EQ(view.ColumnName(3), "");
  EXPECT_EQ(view.RowCount(), 0);
  EXPECT_EQ(view.Columns().size(), 2u);
}

TEST_F(DataListViewTest, ALargeTableIsReadABatchAtATimeAsTheViewScrolls) {
  const ::vdm::test::ScratchFolder folder;
  const std::string file = folder.path() + "large.dbf";
  ASSERT_TRUE(table::createTable(file, {{"ID", 'N', 6, 0}}, "LARGE"));
  table::WorkArea* area = table::workArea("LARGE");
  const int records = 2 * DATALISTVIEW2::kBatchRows + 500;
  for (int i = 1; i <= records; ++i) {
    ASSERT_TRUE(area->appendBlank());
    ASSERT_TRUE(area->fieldPut(1, static_cast<double>(i)));
  }
  DATALISTVIEW2 view(&owner, "DLVDBASE", {0, 0}, {400, 300});
  view.show();
  view.SetServer(area);
  EXPECT_EQ(view.RowCount(), DATALISTVIEW2::kBatchRows);
  EXPECT_TRUE(view.CANFETCHMORE());

  // Scrolling to the end of what the view holds reads the next batch, where the last one ended
  // even after someone else moved the record pointer.
  area->goTop();
  QApplication::processEvents();  // the scroll range follows the rows once they are laid out
  ASSERT_GT(view.verticalScrollBar()->maximum(), 0);
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  ASSERT_EQ(view.RowCount(), 2 * DATALISTVIEW2::kBatchRows);
  EXPECT_EQ(view.GetText(DATALISTVIEW2::kBatchRows + 1, 1), std::to_string(DATALISTVIEW2::kBatchRows + 1));
  EXPECT_TRUE(view.FETCHMORE());
  EXPECT_EQ(view.RowCount(), records);
  EXPECT_EQ(view.GetText(records, 1), std::to_string(records));
  EXPECT_FALSE(view.CANFETCHMORE());
  EXPECT_FALSE(view.FETCHMORE());

  // A table closed under the view is never read again.
  view.REFRESH();
  ASSERT_TRUE(view.CANFETCHMORE());
  ASSERT_TRUE(table::closeArea("LARGE"));
  EXPECT_FALSE(view.CANFETCHMORE());
  EXPECT_FALSE(view.FETCHMORE());
  QApplication::processEvents();
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  EXPECT_EQ(view.RowCount(), DATALISTVIEW2::kBatchRows);
}

}  // namespace
}  // namespace vdm
