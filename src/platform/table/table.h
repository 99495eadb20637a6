// dBase tables in work areas addressed by alias ("QUELL", "ZIEL", "TABLE" ...), on shapelib's DBF functions:
// open and create, the field list, reading and writing fields by number, appending, moving through the records.
// Owns the open work areas and the table settings (character set, hidden deleted records); knows no window.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace vdm::table {

// The character set a table's texts are stored in: the ANSI or the OEM code page.
enum class CharSet { Ansi, Oem };

struct FieldInfo {
  std::string name;  // at most 10 characters, as stored
  char type = 'C';   // 'C' text, 'N'/'F' number, 'D' date, 'L' logical, 'M' memo
  int width = 0;     // in bytes of the record
  int decimals = 0;
  friend bool operator==(const FieldInfo&, const FieldInfo&) = default;
};

struct Date {
  int year = 0;  // all 0 for an empty date
  int month = 0;
  int day = 0;
  friend bool operator==(const Date&, const Date&) = default;
};

// The text a number, date or logical field stores ("12.500", "20240517", "T", asterisks for an
// empty number), carried as it stands from one table into a field of the same type.
struct StoredText {
  std::string text;
  // A text its field's type cannot hold ("1.2.3" or "12ab" in a number field of a damaged table):
  // a copy carries it as it stands, since any number read from it would be a number the source
  // never held.
  bool damaged = false;
  friend bool operator==(const StoredText&, const StoredText&) = default;
};

// A field's value: nothing (an empty field when writing), text (UTF-8), number, logical, date, or a
// number, date or logical field's stored text.
using FieldValue = std::variant<std::monostate, std::string, double, bool, Date, StoredText>;

// Settings of all work areas, set at start-up.
struct TableSettings {
  CharSet charSet = CharSet::Ansi;  // new tables are marked with it; tables without a marking are read in it
  int ansiCodePage = 1252;          // Windows code-page numbers
  int oemCodePage = 850;
  bool hideDeleted = true;  // records marked as deleted are passed over
};
TableSettings& tableSettings();

class WorkArea {
 public:
  ~WorkArea();
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  const std::string& alias() const { return alias_; }
  const std::string& fileName() const { return fileName_; }
  bool readOnly() const { return readOnly_; }

  int fieldCount() const { return static_cast<int>(fields_.size()); }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  // Field numbers count from 1; out of range gives nullptr, 0 or a failure.
  const FieldInfo* field(int fieldNo) const;
  int fieldLength(int fieldNo) const;

  // The character set of the table's marking (the setting for a table without one) and the code page used.
  CharSet charSet() const { return charSet_; }
  int codePage() const { return codePage_; }

  long recordCount() const { return recordCount_; }  // deleted records included
  long recNo() const { return recNo_; }              // 1-based; recordCount() + 1 at the end
  bool eof() const { return recNo_ > recordCount_; }
  void goTop();
  // Moves `count` records on (not below 0), passing over hidden deleted ones.
  void skip(long count = 1);

  // The current record's field: text without trailing blanks, a number (0 for an empty field), a logical,
  // or a date (all 0 when empty). At the end every field reads as empty of its type. nothing out of range.
  // A number field whose whole text is no number (a damaged table) gives its stored text, marked
  // damaged: never the number at its start, nor 0.
  FieldValue fieldGet(int fieldNo) const;
  // The field as stored, converted to UTF-8, without trailing (and for numbers leading) blanks.
  std::string fieldText(int fieldNo) const;
  // The current record's field for a copy into a field of its type: the text of a text field, the
  // stored text of a number, date or logical field (so no digit is lost to a conversion and an
  // empty field stays empty), nothing for a memo field. A stored text that its type cannot hold
  // (a damaged table) comes marked damaged.
  FieldValue fieldStored(int fieldNo) const;

  // Writes into the current record: text into text fields (cut to the width), numbers into numeric fields
  // (rounded to the field's decimals, "*" filled when too wide), logicals and dates into theirs, nothing
  // into any field. A number, date or logical field also takes the stored text of its type (as
  // fieldStored gives it): a number with the field's decimals as it stands, any other number rounded;
  // a damaged one as it stands, when the field is wide enough for it.
  // False for another pairing, a read-only table, the end, or a failed write.
  bool fieldPut(int fieldNo, const FieldValue& value);
  // Adds an empty record at the end and makes it current.
  bool appendBlank();

  const std::string& lastError() const { return lastError_; }

 private:
  friend class Registry;
  WorkArea() = default;
  bool isHidden(long recNo) const;
  std::string rawField(int fieldNo) const;
  bool fail(const std::string& text) const;

  void* handle_ = nullptr;
  std::string alias_;
  std::string fileName_;
  bool readOnly_ = true;
  std::vector<FieldInfo> fields_;
  std::vector<int> offsets_;
  CharSet charSet_ = CharSet::Ansi;
  int codePage_ = 1252;
  long recordCount_ = 0;
  long recNo_ = 1;
  mutable std::string lastError_;
  mutable bool writeFailed_ = false;
};

// Opens a table in a new work area under `alias` (any case). Fails when the alias is in use, the file is
// missing, or it is no sound dBase table. `shared` is accepted for the callers; nothing is locked.
bool DBUSEUNIVERSAL(const std::string& file, const std::string& alias, bool shared, bool readOnly,
                    std::string* error = nullptr);
// Creates a table (an existing file is replaced) marked with the character-set setting, and opens it for
// reading and writing under `alias`, or leaves it closed when `alias` is "".
bool createTable(const std::string& file, const std::vector<FieldInfo>& fields, const std::string& alias,
                 std::string* error = nullptr);

// What a table's header promises and its file does not hold: fewer whole records than the header
// counts, or a record length other than its fields' widths and the deletion mark. Tables that open
// at all are read despite these; a run that must take every record refuses them.
enum class TableDamage { None, CannotCheck, FewerRecords, MoreRecords, RecordLength };
TableDamage checkTable(const std::string& file);

WorkArea* workArea(const std::string& alias);  // nullptr when the alias is not open
bool isAliasOpen(const std::string& alias);
// True when the area was closed cleanly or was not open; false when its last writes failed.
bool closeArea(const std::string& alias, std::string* error = nullptr);
void closeAllAreas();

}  // namespace vdm::table
