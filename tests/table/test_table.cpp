/*
 * Exercises dBase tables through work areas: a table is opened or created under an alias, looked
 * up by that alias, walked record by record, read or written by field number and closed again.
 * Fixture tables supply known contents, and damaged ones are made by patching or cutting their
 * bytes in a scratch folder. What was written is mostly checked after closing and reopening, so
 * that the file itself is judged and not the state in memory. Settings and open areas outlive a
 * single call, so the fixture resets the former and closes the latter around each test.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/table/table.h"
#include "../support/required.h"
#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"

namespace vdm::table {
namespace {

namespace fs = std::filesystem;

const std::string kPoints = std::string(VELDOMAR_FIXTURES_DIR) + "/table/points.dbf";
// Number fields holding "1.2.3", "12ab", "--5", "+-1", "1e5" (tests/fixtures/table/make_damaged.sh).
const std::string kDamaged = std::string(VELDOMAR_FIXTURES_DIR) + "/table/damaged.dbf";

using ::vdm::test::readAll;
using ::vdm::test::writeAll;

// Tests change the global settings and may leave areas open, even when an assertion ends them
// early; TearDown clears both so that the next test starts from defaults with its aliases free.
class TableTest : public ::testing::Test {
 protected:
  void SetUp() override { tableSettings() = TableSettings{}; }
  void TearDown() override {
    // The scratch folder is removed later, when the fixture is destroyed, so no table in it is
    // still open by then.
    closeAllAreas();
    tableSettings() = TableSettings{};
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Must stay declared before dir_, whose initializer asks it for the folder.
  vdm::test::ScratchFolder scratch_;
  fs::path dir_ = scratch_.dir();
};

TEST_F(TableTest, ReadsTheFieldListAndEveryRecordOfATableMadeByShapelibsTools) {
  std::string error;
  // Opened as "quell" and found as "QUELL" and "Quell": aliases ignore case.
  ASSERT_TRUE(DBUSEUNIVERSAL(kPoints, "quell", true, true, &error)) << error;
  ASSERT_TRUE(isAliasOpen("QUELL"));
  WorkArea& area = *workArea("Quell");
  const std::vector<FieldInfo> expected = {
      {"NAME", 'C', 12, 0}, {"EASTING", 'N', 12, 3}, {"NORTHING", 'N', 12, 3}, {"CODE", 'N', 2, 0}};
  EXPECT_EQ(area.fields(), expected);
  // Fields count from 1 up to 4. Outside that range the length is 0, the description a null
  // pointer and the value an empty one, as field 9 shows below.
  EXPECT_EQ(area.fieldLength(2), 12);
  EXPECT_EQ(area.fieldLength(5), 0);
  EXPECT_EQ(area.field(0), nullptr);
  EXPECT_EQ(area.charSet(), CharSet::Ansi);

  // The text keeps the field's decimals, so 4468600.5 reads as "4468600.500", while the value is
  // compared as a number.
  const struct {
    std::string name;
    double easting;
    std::string eastingText;
    double code;
  } rows[] = {
      {"P1", 4468503.112, "4468503.112", 7},
      {"M\xC3\xBChle", 4468600.5, "4468600.500", 12},  // stored in the ANSI code page
      {"P3", -12.5, "-12.500", 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_FALSE(area.eof());
    EXPECT_EQ(std::get<std::string>(area.fieldGet(1)), row.name);
    EXPECT_DOUBLE_EQ(std::get<double>(area.fieldGet(2)), row.easting);
    EXPECT_EQ(area.fieldText(2), row.eastingText);
    EXPECT_DOUBLE_EQ(std::get<double>(area.fieldGet(4)), row.code);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(area.fieldGet(9)));
    area.skip();
  }
  EXPECT_TRUE(area.eof());
  // At the end every field reads as empty of its type; skipping further stays at the end.
  EXPECT_EQ(std::get<std::string>(area.fieldGet(1)), "");
  EXPECT_EQ(std::get<double>(area.fieldGet(2)), 0.0);
  area.skip(5);
  // One past the last of the three records, however far the skip was meant to go.
  EXPECT_EQ(area.recNo(), 4);
  area.goTop();
  EXPECT_EQ(area.recNo(), 1);

  EXPECT_FALSE(area.fieldPut(1, std::string("X")));  // opened for reading only
  EXPECT_FALSE(area.appendBlank());
  EXPECT_TRUE(closeArea("QUELL"));
  EXPECT_FALSE(isAliasOpen("QUELL"));
  EXPECT_TRUE(closeArea("QUELL"));  // closing what is not open is harmless
}

TEST_F(TableTest, DeletedRecordsAreHiddenUnlessTheSettingShowsThem) {
  // Mark the first and the last of the three records as deleted.
  std::string bytes = readAll(kPoints);
  // The header keeps its own length in bytes 8 and 9 and the record length in bytes 10 and 11, low
  // byte first. Without the casts a byte of 0x80 or more could turn negative and spoil the sum.
  const unsigned headerLength = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
  const unsigned recordLength = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
  // The first byte of a record is its deletion mark. The first record starts right after the
  // header, the third two record lengths further on.
  bytes[headerLength] = '*';
  bytes[headerLength + 2 * recordLength] = '*';
  writeAll(path("deleted.dbf"), bytes);

  const struct {
    bool hide;
    std::vector<std::string> names;
  } cases[] = {{true, {"M\xC3\xBChle"}}, {false, {"P1", "M\xC3\xBChle", "P3"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hide);
    tableSettings().hideDeleted = c.hide;
    ASSERT_TRUE(DBUSEUNIVERSAL(path("deleted.dbf"), "QUELL", true, true));
    std::vector<std::string> names;
    // The loop reads before it skips, so opening the table must already have passed over the
    // deleted first record.
    for (WorkArea* area = workArea("QUELL"); !area->eof(); area->skip()) names.push_back(area->fieldText(1));
    EXPECT_EQ(names, c.names);
    // Frees the alias, which the next round opens again.
    closeArea("QUELL");
  }
}

TEST_F(TableTest, CreatedTableTakesValuesOfEveryTypeAndKeepsThemOverAReopen) {
  const std::vector<FieldInfo> fields = {
      {"KOORDXZ", 'C', 17, 0}, {"WERT", 'N', 8, 2}, {"TAG", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"KURZ", 'C', 4, 0}};
  std::string error;
  ASSERT_TRUE(createTable(path("ziel.dbf"), fields, "FK1954", &error)) << error;
  // createTable leaves the new table open under its alias, so it is closed before the file is
  // opened under another one.
  ASSERT_TRUE(closeArea("FK1954"));
  ASSERT_TRUE(DBUSEUNIVERSAL(path("ziel.dbf"), "ZIEL", true, false, &error)) << error;
  WorkArea& area = *workArea("ZIEL");
  EXPECT_EQ(area.fields(), fields);
  // A table without records stands at its end from the start, so there is no record to write into
  // until one is appended.
  EXPECT_TRUE(area.eof());
  EXPECT_FALSE(area.fieldPut(1, std::string("x")));  // no current record

  struct Row {
    FieldValue text, number, date, logical, shortText;
  };
  // An empty value is taken by text, date and logical fields alike and reads back as the empty
  // value of that type.
  const Row written[] = {
      {std::string("     12.346"), 12.3456, Date{2024, 5, 20}, true, std::string("\xC3\x84nderung")},
      {std::monostate{}, -0.001, Date{}, false, std::string("ab")},
      {std::string("x"), 123456.0, std::monostate{}, std::monostate{}, std::monostate{}},
  };
  // Each put reports success, even for 123456 in the field of 8 characters: with two decimals it
  // needs 9, so asterisks are stored instead of a shortened number.
  for (const Row& row : written) {
    ASSERT_TRUE(area.appendBlank());
    EXPECT_TRUE(area.fieldPut(1, row.text));
    EXPECT_TRUE(area.fieldPut(2, row.number));
    EXPECT_TRUE(area.fieldPut(3, row.date));
    EXPECT_TRUE(area.fieldPut(4, row.logical));
    EXPECT_TRUE(area.fieldPut(5, row.shortText));
  }
  // Pairings the field cannot hold are refused.
  EXPECT_FALSE(area.fieldPut(2, std::string("12")));
  // Neither a text in a number field nor a number in a text field is converted, and field 6 does
  // not exist.
  EXPECT_FALSE(area.fieldPut(1, 1.0));
  EXPECT_FALSE(area.fieldPut(6, std::string("x")));
  ASSERT_TRUE(closeArea("ZIEL", &error)) << error;

  ASSERT_TRUE(DBUSEUNIVERSAL(path("ziel.dbf"), "ZIEL", true, true));
  WorkArea& again = *workArea("ZIEL");
  ASSERT_EQ(again.recordCount(), 3);
  // 12.3456 is rounded to "12.35" and -0.001 to a zero that loses its sign. The umlaut counts as
  // one character of the four although it takes two bytes in UTF-8.
  const struct {
    std::string text, numberText, shortText;
    Date date;
    bool logical;
  } expected[] = {
      {"     12.346", "12.35", "\xC3\x84nde", {2024, 5, 20}, true},  // cut to 4 characters
      {"", "0.00", "ab", {}, false},                                 // no "-0.00"
      {"x", "********", "", {}, false},                              // too wide for 8 characters
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.numberText);
    EXPECT_EQ(again.fieldText(1), e.text);
    EXPECT_EQ(again.fieldText(2), e.numberText);
    EXPECT_EQ(std::get<Date>(again.fieldGet(3)), e.date);
    EXPECT_EQ(std::get<bool>(again.fieldGet(4)), e.logical);
    EXPECT_EQ(std::get<std::string>(again.fieldGet(5)), e.shortText);
    again.skip();
  }
}

TEST_F(TableTest, NumbersAreWrittenAndReadWithAPointUnderAGermanLocale) {
  // Copied into a string, because a later setlocale call may overwrite the text the pointer refers
  // to.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  ASSERT_TRUE(vdm::test::switchToGermanLocale());
  ASSERT_TRUE(createTable(path("zahl.dbf"), {{"X", 'N', 12, 3}}, "ZIEL"));
  WorkArea& area = *workArea("ZIEL");
  ASSERT_TRUE(area.appendBlank());
  // Rounded to the field's three decimals this is 4468503.113. Formatting that followed the locale
  // would put a comma there, and parsing that followed it would stop at the point.
  ASSERT_TRUE(area.fieldPut(1, 4468503.1126));
  EXPECT_EQ(area.fieldText(1), "4468503.113");
  EXPECT_DOUBLE_EQ(std::get<double>(area.fieldGet(1)), 4468503.113);
  closeArea("ZIEL");
  DBUSEUNIVERSAL(kPoints, "QUELL", true, true);
  // The fixture was written elsewhere, so this checks reading on its own, apart from what the code
  // above wrote.
  EXPECT_DOUBLE_EQ(std::get<double>(workArea("QUELL")->fieldGet(3)), 5333780.475);
  // The locale holds for the whole process and would otherwise reach into the tests that follow.
  std::setlocale(LC_ALL, old.c_str());
}

TEST_F(TableTest, TheCharacterSetSettingMarksNewTablesAndDecidesForUnmarkedOnes) {
  // A new table carries the setting; its texts are stored in that code page.
  const struct {
    // The marking is byte 29 of the header, and the umlaut has a different byte in each code page,
    // so both the label and the stored text can be checked.
    CharSet setting;
    unsigned char marking;
    char storedUmlaut;  // "ü" in cp1252 and in cp850
  } cases[] = {{CharSet::Ansi, 0x57, '\xFC'}, {CharSet::Oem, 0x02, '\x81'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.setting));
    tableSettings().charSet = c.setting;
    ASSERT_TRUE(createTable(path("cs.dbf"), {{"NAME", 'C', 8, 0}}, "ZIEL"));
    WorkArea& area = *workArea("ZIEL");
    EXPECT_EQ(area.charSet(), c.setting);
    ASSERT_TRUE(area.appendBlank());
    ASSERT_TRUE(area.fieldPut(1, std::string("M\xC3\xBChle")));
    ASSERT_TRUE(closeArea("ZIEL"));
    // Read after closing, so that the bytes are those finally in the file.
    const std::string bytes = readAll(path("cs.dbf"));
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), c.marking);
    EXPECT_NE(bytes.find(std::string("M") + c.storedUmlaut + "hle"), std::string::npos);

    // The marking, not the setting, decides how the table is read.
    tableSettings().charSet = c.setting == CharSet::Ansi ? CharSet::Oem : CharSet::Ansi;
    // The setting is now the opposite one; if it were followed, the umlaut byte would be read in
    // the wrong code page and the name would differ.
    ASSERT_TRUE(DBUSEUNIVERSAL(path("cs.dbf"), "QUELL", true, true));
    EXPECT_EQ(workArea("QUELL")->charSet(), c.setting);
    EXPECT_EQ(workArea("QUELL")->fieldText(1), "M\xC3\xBChle");
    closeArea("QUELL");
  }

  // Without a marking the setting decides.
  std::string bytes = readAll(path("cs.dbf"));
  // Zero stands for no marking. The file is left from the last round and holds the cp850 umlaut,
  // so the name comes out right just when the Oem setting is used.
  bytes[29] = 0;
  writeAll(path("unmarked.dbf"), bytes);
  tableSettings().charSet = CharSet::Oem;
  ASSERT_TRUE(DBUSEUNIVERSAL(path("unmarked.dbf"), "QUELL", true, true));
  EXPECT_EQ(workArea("QUELL")->charSet(), CharSet::Oem);
  EXPECT_EQ(workArea("QUELL")->fieldText(1), "M\xC3\xBChle");
}

TEST_F(TableTest, DamagedOrMissingTablesAndBusyAliasesAreRefused) {
  const std::string good = readAll(kPoints);
  // Overwrites bytes in a copy without changing its length, so each case differs from the good
  // table in one place.
  auto patched = [&](std::size_t at, std::string bytes) {
    std::string copy = good;
    copy.replace(at, bytes.size(), bytes);
    return copy;
  };
  // The two-byte values have the low byte first: 0x7FFF is 32767, far past the file's end; 48 is
  // less than the 65 that a header with one field needs; 16 is less than the 39 of a record, a
  // mark plus 12, 12, 12 and 2. Explicit lengths keep the zero bytes, which would otherwise end
  // the literals.
  const struct {
    std::string name;
    std::string bytes;
    bool readOnly;
  } damaged[] = {
      {"empty", "", true},
      {"header only", good.substr(0, 40), true},
      {"header length beyond the file", patched(8, std::string("\xFF\x7F", 2)), true},
      {"header length below one field", patched(8, std::string("\x30\x00", 2)), true},
      {"record shorter than its fields", patched(10, std::string("\x10\x00", 2)), true},
      {"field wider than the record", patched(0x30, std::string("\xF0", 1)), true},
      {"cut short, for writing", good.substr(0, good.size() - 40), false},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.name);
    writeAll(path("bad.dbf"), d.bytes);
    std::string error;
    EXPECT_FALSE(DBUSEUNIVERSAL(path("bad.dbf"), "QUELL", true, d.readOnly, &error));
    EXPECT_FALSE(error.empty());
    // A failed open must not leave its alias taken, or the next case would be refused for the
    // wrong reason.
    EXPECT_FALSE(isAliasOpen("QUELL"));
  }

  // A table cut short is read as far as its records go.
  writeAll(path("short.dbf"), good.substr(0, good.size() - 40));
  ASSERT_TRUE(DBUSEUNIVERSAL(path("short.dbf"), "QUELL", true, true));
  // The 40 bytes cut off reach past the whole last record of 39, so two remain. The same cut was
  // refused above when the table was opened for writing.
  EXPECT_EQ(workArea("QUELL")->recordCount(), 2);

  std::string error;
  // The short table still holds this alias, and another spelling does not get around it.
  EXPECT_FALSE(DBUSEUNIVERSAL(kPoints, "quell", true, true, &error));
  EXPECT_NE(error.find("in use"), std::string::npos);
  EXPECT_FALSE(DBUSEUNIVERSAL(path("missing.dbf"), "TABLE", true, true));
  EXPECT_FALSE(isAliasOpen("TABLE"));
}

// Every field a dBase III or IV table may hold, as GIS tools write them (real numbers of 24 with
// 15 decimals, 64-bit integers, empty numbers as asterisks): the stored text of a number, date or
// logical field goes into a field of its type as it stands, so a copy loses no digit; a plain text
// never goes into such a field.
TEST_F(TableTest, FieldsAsGisToolsWriteThemTakeTheirStoredTextsAsTheyStand) {
  const std::vector<FieldInfo> fields = {{"name", 'C', 254, 0}, {"east", 'N', 24, 15},  {"big", 'N', 18, 0},
                                         {"wide", 'N', 255, 0}, {"ratio", 'F', 20, 18}, {"day", 'D', 8, 0},
                                         {"ok", 'L', 1, 0},     {"memo", 'M', 10, 0}};
  std::string error;
  ASSERT_TRUE(createTable(path("gis.dbf"), fields, "ZIEL", &error)) << error;
  WorkArea& area = *workArea("ZIEL");
  EXPECT_EQ(area.fields(), fields);
  // Numbers are fitted to their field as text: "+12" gains 15 decimals, "12.6" becomes "13"
  // without any, and five asterisks grow to the field's 24. An exponent, letters or a date with
  // dashes are refused.
  const struct {
    int field;
    const char* given;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {2, "389918.041320479998831", "389918.041320479998831"},
      {2, "-245242.5", "-245242.500000000000000"},
      {2, "+12", "12.000000000000000"},
      {2, "", ""},
      {2, "*****", "************************"},
      {2, "1e5", nullptr},
      {2, "abc", nullptr},
      {3, "123456789012345678", "123456789012345678"},  // beyond a double's exact integers
      {3, "-9", "-9"},
      {3, "12.6", "13"},
      {4, "98765432109876543210987654321", "98765432109876543210987654321"},
      {5, "0.123456789012345678", "0.123456789012345678"},
      {6, "20240517", "20240517"},
      {6, "00000000", "00000000"},
      {6, "", ""},
      {6, "2024-05-17", nullptr},
      {7, "?", "?"},
      {7, "t", "t"},
      {7, "X", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.given);
    // Each case gets a record of its own, so a refused value cannot show what an earlier case
    // stored.
    ASSERT_TRUE(area.appendBlank());
    const bool put = area.fieldPut(c.field, StoredText{c.given});
    EXPECT_EQ(put, c.stored != nullptr) << area.lastError();
    if (c.stored == nullptr) continue;
    EXPECT_EQ(area.fieldText(c.field), c.stored);
    // Reading as stored text must give back just what went in, without a damage mark, so that a
    // further copy starts from the same value.
    EXPECT_EQ(area.fieldStored(c.field), FieldValue(StoredText{c.stored}));
  }
  // The kind of value decides, not what it says: "12" as plain text is refused by a number field,
  // and as stored number text it is refused by a character field.
  EXPECT_FALSE(area.fieldPut(2, std::string("12")));
  EXPECT_FALSE(area.fieldPut(1, StoredText{"12"}));
  // A memo's text is not in the table: its copy is an empty memo field.
  EXPECT_EQ(area.fieldStored(8), FieldValue{});
  EXPECT_TRUE(area.fieldPut(8, area.fieldStored(8)));
  ASSERT_TRUE(closeArea("ZIEL", &error)) << error;
  ASSERT_TRUE(DBUSEUNIVERSAL(path("gis.dbf"), "QUELL", true, true, &error)) << error;
  // Compares the list as read from the file, so widths of 254 and 255 must survive the header.
  EXPECT_EQ(workArea("QUELL")->fields(), fields);
}

// A damaged number field is copied as it stands: the number at its start ("1.2" of "1.2.3", 12 of
// "12ab") would be a value the source never held, and 0 would be one too.
TEST_F(TableTest, ADamagedNumberFieldIsCopiedAsItStandsNeverReadInPart) {
  std::string error;
  ASSERT_TRUE(DBUSEUNIVERSAL(kDamaged, "QUELL", true, true, &error)) << error;
  WorkArea& source = *workArea("QUELL");
  // The copy gets the source's own field list, so each stored text finds a field of the same type
  // and width.
  ASSERT_TRUE(createTable(path("copy.dbf"), source.fields(), "ZIEL", &error)) << error;
  WorkArea& copy = *workArea("ZIEL");
  const struct {
    const char* value;
    const char* code;
  } rows[] = {{"1.2.3", "12ab"}, {"--5", "+-1"}, {"12.500", "7"}, {"1e5", "*****"}, {"", ""}};
  for (source.goTop(); !source.eof(); source.skip()) {
    ASSERT_TRUE(copy.appendBlank());
    for (int field = 1; field <= source.fieldCount(); ++field) {
      // Goes through fieldStored and not fieldGet, which would turn a well-formed number such as
      // "12.500" into 12.5.
      EXPECT_TRUE(copy.fieldPut(field, source.fieldStored(field))) << copy.lastError();
    }
  }
  ASSERT_TRUE(closeArea("ZIEL", &error)) << error;
  ASSERT_TRUE(DBUSEUNIVERSAL(path("copy.dbf"), "ZIEL", true, true, &error)) << error;
  WorkArea& again = *workArea("ZIEL");
  // Checked first, so that the loop below cannot run past the end and compare empty fields.
  ASSERT_EQ(again.recordCount(), static_cast<long>(std::size(rows)));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(again.fieldText(2), row.value);
    EXPECT_EQ(again.fieldText(3), row.code);
    again.skip();
  }
}

// Read as a value, a number field is its whole text as one number, or its text marked damaged;
// and a damaged text goes only into a field wide enough for it, which a refusal names.
TEST_F(TableTest, ADamagedNumberFieldReadsAsItsTextAndNamesTheFieldTooNarrowForIt) {
  std::string error;
  ASSERT_TRUE(DBUSEUNIVERSAL(kDamaged, "QUELL", true, true, &error)) << error;
  WorkArea& source = *workArea("QUELL");
  // The second member of a stored text marks it as damaged. Text that is a whole number in some
  // notation becomes a value, "1e5" as 100000, and an empty field reads as 0.
  const FieldValue values[] = {StoredText{"1.2.3", true}, StoredText{"--5", true}, 12.5, 100000.0, 0.0};
  for (const FieldValue& value : values) {
    EXPECT_EQ(source.fieldGet(2), value);
    source.skip();
  }
  // The loop above ran past the last record; the fields read next are those of the first.
  source.goTop();
  EXPECT_EQ(source.fieldStored(3), FieldValue(StoredText{"12ab", true}));
  // Four characters wide: "1.2.3" has five and is refused, "12ab" just fits. The refusal must
  // leave the record usable, as the second put goes into the same field.
  ASSERT_TRUE(createTable(path("narrow.dbf"), {{"VAL", 'N', 4, 0}}, "ZIEL", &error)) << error;
  WorkArea& narrow = *workArea("ZIEL");
  ASSERT_TRUE(narrow.appendBlank());
  EXPECT_FALSE(narrow.fieldPut(1, source.fieldStored(2)));
  EXPECT_NE(narrow.lastError().find("VAL"), std::string::npos) << narrow.lastError();
  EXPECT_TRUE(narrow.fieldPut(1, source.fieldStored(3)));
  EXPECT_EQ(narrow.fieldText(1), "12ab");
}

// Each list breaks one limit. A name may have 10 characters and a text 254; 3 decimals need a
// digit and a point as well, 5 in all. 259 texts of 254 plus the mark make 65787 bytes, and 2047
// field entries of 32 plus 33 make a header of 65537, both beyond the 65535 that 16 bits hold.
TEST_F(TableTest, ImpossibleFieldListsCreateNoTable) {
  const struct {
    std::string name;
    std::vector<FieldInfo> fields;
  } cases[] = {
      {"no field", {}},
      {"empty name", {{"", 'C', 10, 0}}},
      {"name too long", {{"ELEVENCHARS", 'C', 10, 0}}},
      {"text too wide", {{"A", 'C', 255, 0}}},
      {"decimals without room", {{"A", 'N', 4, 3}}},
      {"number wider than the width byte holds", {{"A", 'N', 256, 0}}},
      {"unknown type", {{"A", 'X', 4, 0}}},
      {"record wider than its 16-bit length", std::vector<FieldInfo>(259, FieldInfo{"T", 'C', 254, 0})},
      {"more fields than the header holds", std::vector<FieldInfo>(2047, FieldInfo{"T", 'C', 1, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(createTable(path("t.dbf"), c.fields, "ZIEL", &error));
    EXPECT_FALSE(error.empty());
    // The list has to be judged before anything is written, or at least nothing may remain:
    // neither a file nor a taken alias.
    EXPECT_FALSE(fs::exists(path("t.dbf")));
    EXPECT_FALSE(isAliasOpen("ZIEL"));
  }
  std::string error;
  // Here the fields are fine and the folder is missing, so the failure comes from creating the
  // file and must be reported too.
  EXPECT_FALSE(createTable(path("no/such/folder/t.dbf"), {{"A", 'C', 4, 0}}, "ZIEL", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vdm::table
