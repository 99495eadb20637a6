#include "platform/table/table.h"

#include <shapefil.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/system/codepage_iconv.h"
#include "platform/system/numberfield.h"

namespace vdm::table {

namespace {

constexpr int kHeaderBytes = 32;
constexpr int kDescriptorBytes = 32;
constexpr unsigned char kDescriptorEnd = 0x0D;
// Text fields as dBase III and IV have them; number fields as wide as the field descriptor's
// width byte holds, which GIS tools use (real fields of 24 with 15 decimals).
constexpr int kMaxTextWidth = 254;
constexpr int kMaxNumberWidth = 255;
// A record's length and the header's are 16-bit numbers of the file header.
constexpr long kMaxRecordBytes = 65535;
constexpr long kMaxFields = (65535 - kHeaderBytes - 1) / kDescriptorBytes;
constexpr int kUtf8CodePage = 65001;

// shapelib reports through these hooks; it has no handle of its own for them, so the failure of the
// operation in progress is kept here and taken over by the work area that ran it.
bool gWriteFailed = false;
std::string gLibraryError;

SAOffset checkedWrite(void* data, SAOffset size, SAOffset count, SAFile file) {
  const SAOffset written = std::fwrite(data, size, count, reinterpret_cast<FILE*>(file));
  if (written != count) gWriteFailed = true;
  return written;
}

int checkedClose(SAFile file) {
  const int result = std::fclose(reinterpret_cast<FILE*>(file));
  if (result != 0) gWriteFailed = true;
  return result;
}

void keepError(const char* message) { gLibraryError = message != nullptr ? message : ""; }

SAHooks libraryHooks() {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.FWrite = checkedWrite;
  hooks.FClose = checkedClose;
  hooks.Error = keepError;
  return hooks;
}

DBFHandle dbf(void* handle) { return static_cast<DBFHandle>(handle); }

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string trimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

std::string trimLeft(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

unsigned readU16(const unsigned char* p) { return p[0] | (p[1] << 8); }
unsigned long readU32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned long>(p[3]) << 24);
}

// What the header promises, checked against the file before shapelib sees it: shapelib trusts the
// header's lengths and reads records at the offsets they give.
struct HeaderCheck {
  bool ok = false;
  std::string error;
  long recordsPresent = 0;
  bool recordCountHolds = false;   // the header's record count is covered by the file
  bool moreRecords = false;        // the file holds whole records beyond the header's count
  bool recordLengthHolds = false;  // the record is the fields and the deletion mark, nothing more
};

HeaderCheck checkHeader(const std::string& file) {
  HeaderCheck check;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    check.error = "cannot read the file";
    return check;
  }
  std::ifstream in(file, std::ios::binary);
  unsigned char header[kHeaderBytes];
  if (size < kHeaderBytes + kDescriptorBytes || !in.read(reinterpret_cast<char*>(header), kHeaderBytes)) {
    check.error = "too short for a dBase table";
    return check;
  }
  const unsigned long records = readU32(header + 4);
  const unsigned headerLength = readU16(header + 8);
  const unsigned recordLength = readU16(header + 10);
  if (headerLength < kHeaderBytes + kDescriptorBytes || headerLength > size || recordLength < 2) {
    check.error = "damaged table header";
    return check;
  }
  std::string descriptors(headerLength - kHeaderBytes, '\0');
  if (!in.read(descriptors.data(), static_cast<std::streamsize>(descriptors.size()))) {
    check.error = "damaged table header";
    return check;
  }
  unsigned long widths = 0;
  int fields = 0;
  for (std::size_t at = 0; at + kDescriptorBytes <= descriptors.size(); at += kDescriptorBytes) {
    const auto* d = reinterpret_cast<const unsigned char*>(descriptors.data() + at);
    if (d[0] == kDescriptorEnd) break;
    // Text fields wider than 255 keep the high byte of their width in the decimals byte.
    widths += d[11] == 'C' ? d[16] + 256u * d[17] : d[16];
    ++fields;
  }
  if (fields == 0 || widths + 1 > recordLength) {
    check.error = "damaged field list";
    return check;
  }
  check.recordsPresent = static_cast<long>(std::min<unsigned long long>(records, (size - headerLength) / recordLength));
  check.recordCountHolds = static_cast<unsigned long long>(check.recordsPresent) == records;
  check.moreRecords = (size - headerLength) / recordLength > records;
  check.recordLengthHolds = widths + 1 == recordLength;
  check.ok = true;
  return check;
}

// The code page of a language-driver marking, 0 when it names none this layer knows.
int codePageOfDriver(int driver) {
  switch (driver) {
    case 0x01:
      return 437;
    case 0x02:
      return 850;
    case 0x03:
      return 1252;
    case 0x57:
      return tableSettings().ansiCodePage;
    case 0x64:
      return 852;
    case 0x65:
      return 866;
    case 0x66:
      return 865;
    case 0x6A:
      return 737;
    case 0x6B:
      return 857;
    case 0xC8:
      return 1250;
    case 0xC9:
      return 1251;
    case 0xCA:
      return 1254;
    case 0xCB:
      return 1253;
    default:
      return 0;
  }
}

bool isOemCodePage(int codePage) {
  switch (codePage) {
    case 437:
    case 737:
    case 850:
    case 852:
    case 857:
    case 865:
    case 866:
      return true;
    default:
      return false;
  }
}

// A code-page file beside the table names UTF-8 or a code-page number ("1252", "ANSI 1251", "88591"):
// the number ends the name, so "1252x" names none.
int codePageOfName(const char* name) {
  if (name == nullptr) return 0;
  const std::string text = upper(trimRight(trimLeft(name)));
  if (text.starts_with("LDID/")) return 0;
  if (text.find("UTF-8") != std::string::npos || text.find("UTF8") != std::string::npos) return kUtf8CodePage;
  const std::size_t digit = text.find_first_of("0123456789");
  if (digit == std::string::npos) return 0;
  int number = 0;
  const auto [end, ec] = std::from_chars(text.data() + digit, text.data() + text.size(), number);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  if (number >= 88591 && number <= 88599) return 28590 + number % 10;  // ISO 8859-n
  return iconvNameOfCodePage(number).empty() ? 0 : number;
}

bool isAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string toUtf8(std::string_view bytes, int codePage) {
  if (isAscii(bytes) || codePage == kUtf8CodePage) return std::string(bytes);
  const auto wide = iconvDecode(bytes, iconvNameOfCodePage(codePage));
  if (!wide) return std::string(bytes);
  return iconvEncode(*wide, "UTF-8").value_or(std::string(bytes));
}

std::string fromUtf8(std::string_view text, int codePage) {
  if (isAscii(text) || codePage == kUtf8CodePage) return std::string(text);
  const auto wide = iconvDecode(text, "UTF-8");
  if (!wide) return std::string(text);
  return iconvEncode(*wide, iconvNameOfCodePage(codePage), '?').value_or(std::string(text));
}

// Cuts to `width` bytes without splitting a UTF-8 sequence, then fills with blanks.
std::string fitLeft(std::string bytes, std::size_t width, bool utf8) {
  if (bytes.size() > width) {
    std::size_t cut = width;
    if (utf8) {
      while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
    }
    bytes.resize(cut);
  }
  std::replace(bytes.begin(), bytes.end(), '\0', ' ');
  bytes.append(width - bytes.size(), ' ');
  return bytes;
}

std::string numberText(double value, int width, int decimals) {
  if (!std::isfinite(value)) return std::string(static_cast<std::size_t>(width), '*');
  // Room for the largest double written out with the most decimals a field can have.
  char buffer[2 * kMaxNumberWidth + 360];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return std::string(static_cast<std::size_t>(width), '*');
  std::string text(buffer, end);
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  if (static_cast<int>(text.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// A number as a number field stores it: blanks around it, a sign, digits with at most one point.
bool isStoredNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
  bool digit = false;
  bool point = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// Asterisks fill a number field that holds no value (GIS tools write them for an empty value) or
// one too wide for it.
bool isNullNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of('*') == std::string_view::npos;
}

// The bytes of a number field for a number given as text: as it stands when it has the field's
// decimals and fits, so that no digit is lost to a conversion; else read and rounded to them.
// Blanks for an empty text, nothing for a text that is no number.
std::optional<std::string> numberFieldBytes(const std::string& text, int width, int decimals) {
  const std::string t = trimLeft(trimRight(text));
  if (t.empty()) return std::string(static_cast<std::size_t>(width), ' ');
  if (isNullNumber(t)) return std::string(static_cast<std::size_t>(width), '*');
  if (!isStoredNumber(t)) return std::nullopt;
  const std::size_t point = t.find('.');
  const int given = point == std::string::npos ? 0 : static_cast<int>(t.size() - point - 1);
  const bool asItStands = t.front() != '+' && given == decimals && (point == std::string::npos) == (decimals == 0);
  if (asItStands && static_cast<int>(t.size()) <= width) {
    return std::string(static_cast<std::size_t>(width) - t.size(), ' ') + t;
  }
  return numberText(readFieldNumber(t).value, width, decimals);
}

bool isStoredDate(std::string_view text) {
  return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isStoredLogical(std::string_view text) {
  return text.size() == 1 && std::strchr("TtFfYyNn?", text.front()) != nullptr;
}

// A number field's value: its whole text read as one number (0 for an empty field or asterisks),
// or its text marked damaged when it holds none.
FieldValue storedNumber(const std::string& raw) {
  const std::string t = trimLeft(trimRight(raw));
  if (t.empty() || isNullNumber(t)) return 0.0;
  const FieldNumber number = readFieldNumber(t);
  if (number) return number.value;
  return StoredText{t, true};
}

// A damaged stored text as it stands, right-aligned for a number field as numbers stand; nothing
// when it does not fit.
std::optional<std::string> damagedFieldBytes(const std::string& text, const FieldInfo& f) {
  if (text.size() > static_cast<std::size_t>(f.width)) return std::nullopt;
  if (f.type == 'N' || f.type == 'F') return std::string(static_cast<std::size_t>(f.width) - text.size(), ' ') + text;
  return fitLeft(text, static_cast<std::size_t>(f.width), false);
}

Date readDate(const std::string& text) {
  if (text.size() < 8 || !std::all_of(text.begin(), text.begin() + 8, [](char c) { return c >= '0' && c <= '9'; })) {
    return {};
  }
  auto number = [&](int from, int count) {
    int n = 0;
    std::from_chars(text.data() + from, text.data() + from + count, n);
    return n;
  };
  return {number(0, 4), number(4, 2), number(6, 2)};
}

std::string dateText(const Date& date) {
  if (date == Date{}) return std::string(8, ' ');
  auto digits = [](int value, int count) {
    std::string text = std::to_string(value);
    return std::string(static_cast<std::size_t>(std::max(0, count - static_cast<int>(text.size()))), '0') + text;
  };
  return digits(std::clamp(date.year, 0, 9999), 4) + digits(std::clamp(date.month, 0, 99), 2) +
         digits(std::clamp(date.day, 0, 99), 2);
}

bool isNumberType(char type) { return type == 'N' || type == 'F'; }

std::string checkFieldList(const std::vector<FieldInfo>& fields) {
  if (fields.empty()) return "a table needs at least one field";
  for (const FieldInfo& f : fields) {
    const std::string what = "field \"" + f.name + "\": ";
    if (f.name.empty() || f.name.size() > 10) return what + "the name must have 1 to 10 characters";
    switch (f.type) {
      case 'C':
        if (f.width < 1 || f.width > kMaxTextWidth) return what + "a text field is 1 to 254 characters wide";
        break;
      case 'N':
      case 'F':
        // A number with decimals needs a digit and the point in front of them.
        if (f.width < 1 || f.width > kMaxNumberWidth || f.decimals < 0 ||
            (f.decimals > 0 && f.decimals > f.width - 2)) {
          return what + "impossible width or decimals for a number";
        }
        break;
      case 'D':
        if (f.width != 8) return what + "a date field is 8 characters wide";
        break;
      case 'L':
        if (f.width != 1) return what + "a logical field is 1 character wide";
        break;
      case 'M':
        if (f.width != 10) return what + "a memo field is 10 characters wide";
        break;
      default:
        return what + "unknown field type";
    }
  }
  if (static_cast<long>(fields.size()) > kMaxFields)
    return "a table holds at most " + std::to_string(kMaxFields) + " fields";
  long recordBytes = 1;  // the deletion mark
  for (const FieldInfo& f : fields) recordBytes += f.width;
  if (recordBytes > kMaxRecordBytes) return "the fields are wider than a record can be";
  return {};
}

}  // namespace

TableSettings& tableSettings() {
  static TableSettings settings;
  return settings;
}

// The open work areas, in opening order.
class Registry {
 public:
  static std::vector<std::unique_ptr<WorkArea>>& areas() {
    static std::vector<std::unique_ptr<WorkArea>> open;
    return open;
  }

  static bool open(const std::string& file, const std::string& alias, bool readOnly, std::string* error) {
    auto setError = [&](const std::string& text) {
      if (error != nullptr) *error = file + ": " + text;
      return false;
    };
    const std::string name = upper(alias);
    if (name.empty()) return setError("no alias");
    if (isAliasOpen(name)) return setError("the alias " + name + " is in use");
    const HeaderCheck check = checkHeader(file);
    if (!check.ok) return setError(check.error);
    if (!readOnly && !check.recordCountHolds) return setError("the table is cut short and cannot be written");

    SAHooks hooks = libraryHooks();
    gLibraryError.clear();
    DBFHandle handle = DBFOpenLL(file.c_str(), readOnly ? "rb" : "rb+", &hooks);
    if (handle == nullptr) return setError(gLibraryError.empty() ? "cannot open the table" : gLibraryError);

    std::unique_ptr<WorkArea> area(new WorkArea());
    area->handle_ = handle;
    // shapelib's own reading of the field list must stay inside its record buffer.
    for (int i = 0; i < handle->nFields; ++i) {
      const int offset = handle->panFieldOffset[i];
      const int width = handle->panFieldSize[i];
      if (offset < 1 || width < 1 || offset + width > handle->nRecordLength) return setError("damaged field list");
      char fieldName[XBASE_FLDNAME_LEN_READ + 1] = {};
      int w = 0;
      int decimals = 0;
      DBFGetFieldInfo(handle, i, fieldName, &w, &decimals);
      area->fields_.push_back({fieldName, DBFGetNativeFieldType(handle, i), width, decimals});
      area->offsets_.push_back(offset);
    }
    if (area->fields_.empty()) return setError("damaged field list");
    area->alias_ = name;
    area->fileName_ = file;
    area->readOnly_ = readOnly;
    area->recordCount_ = check.recordsPresent;
    int codePage = codePageOfName(handle->pszCodePage);
    if (codePage == 0) codePage = codePageOfDriver(handle->iLanguageDriver);
    if (codePage == 0) {
      codePage = tableSettings().charSet == CharSet::Oem ? tableSettings().oemCodePage : tableSettings().ansiCodePage;
    }
    if (iconvNameOfCodePage(codePage).empty()) codePage = tableSettings().ansiCodePage;
    area->codePage_ = codePage;
    area->charSet_ = isOemCodePage(codePage) ? CharSet::Oem : CharSet::Ansi;
    area->goTop();
    areas().push_back(std::move(area));
    return true;
  }

  static bool close(const std::string& alias, std::string* error) {
    auto& open = areas();
    const std::string name = upper(alias);
    const auto it = std::find_if(open.begin(), open.end(), [&](const auto& area) { return area->alias() == name; });
    if (it == open.end()) return true;
    std::unique_ptr<WorkArea> area = std::move(*it);
    open.erase(it);
    gWriteFailed = false;
    DBFClose(dbf(area->handle_));
    area->handle_ = nullptr;
    if (!gWriteFailed && !area->writeFailed_) return true;
    if (error != nullptr) *error = area->fileName() + ": cannot write the table";
    return false;
  }

  static bool create(const std::string& file, const std::vector<FieldInfo>& fields, std::string* error) {
    auto setError = [&](const std::string& text) {
      if (error != nullptr) *error = file + ": " + text;
      return false;
    };
    if (const std::string problem = checkFieldList(fields); !problem.empty()) return setError(problem);
    const bool oem = tableSettings().charSet == CharSet::Oem;
    const int driver = oem ? 0x02 : 0x57;
    const std::string marking = "LDID/" + std::to_string(driver);
    SAHooks hooks = libraryHooks();
    gLibraryError.clear();
    gWriteFailed = false;
    DBFHandle handle = DBFCreateLL(file.c_str(), marking.c_str(), &hooks);
    if (handle == nullptr) return setError(gLibraryError.empty() ? "cannot create the table" : gLibraryError);
    bool ok = true;
    for (const FieldInfo& f : fields) {
      // Names keep their letter case: a copied field keeps the name its table gave it.
      ok = ok && DBFAddNativeFieldType(handle, f.name.c_str(), f.type, f.width, f.decimals) >= 0;
    }
    DBFClose(handle);
    if (!ok || gWriteFailed) {
      std::error_code ec;
      std::filesystem::remove(file, ec);
      return setError(gLibraryError.empty() ? "cannot write the table" : gLibraryError);
    }
    return true;
  }
};

WorkArea::~WorkArea() {
  if (handle_ != nullptr) DBFClose(dbf(handle_));
}

const FieldInfo* WorkArea::field(int fieldNo) const {
  return fieldNo >= 1 && fieldNo <= fieldCount() ? &fields_[static_cast<std::size_t>(fieldNo - 1)] : nullptr;
}

int WorkArea::fieldLength(int fieldNo) const {
  const FieldInfo* f = field(fieldNo);
  return f != nullptr ? f->width : 0;
}

bool WorkArea::fail(const std::string& text) const {
  lastError_ = fileName_ + ": " + text;
  return false;
}

bool WorkArea::isHidden(long recNo) const {
  if (!tableSettings().hideDeleted) return false;
  const char* record = DBFReadTuple(dbf(handle_), static_cast<int>(recNo - 1));
  return record == nullptr || record[0] == '*';
}

void WorkArea::goTop() {
  recNo_ = 1;
  while (!eof() && isHidden(recNo_)) ++recNo_;
}

void WorkArea::skip(long count) {
  for (long i = 0; i < count && !eof(); ++i) {
    ++recNo_;
    while (!eof() && isHidden(recNo_)) ++recNo_;
  }
}

std::string WorkArea::rawField(int fieldNo) const {
  const FieldInfo* f = field(fieldNo);
  if (f == nullptr || eof()) return {};
  const char* record = DBFReadTuple(dbf(handle_), static_cast<int>(recNo_ - 1));
  if (record == nullptr) return {};
  return std::string(record + offsets_[static_cast<std::size_t>(fieldNo - 1)], static_cast<std::size_t>(f->width));
}

FieldValue WorkArea::fieldGet(int fieldNo) const {
  const FieldInfo* f = field(fieldNo);
  if (f == nullptr) return {};
  const std::string raw = rawField(fieldNo);
  switch (f->type) {
    case 'N':
    case 'F':
      return storedNumber(raw);
    case 'D':
      return readDate(raw);
    case 'L':
      return !raw.empty() && std::strchr("TtYy", raw.front()) != nullptr;
    case 'M':
      return std::string();  // memo texts live in a file of their own, which this layer does not read
    default:
      return toUtf8(trimRight(raw), codePage_);
  }
}

std::string WorkArea::fieldText(int fieldNo) const {
  const FieldInfo* f = field(fieldNo);
  if (f == nullptr) return {};
  std::string text = toUtf8(trimRight(rawField(fieldNo)), codePage_);
  return isNumberType(f->type) ? trimLeft(text) : text;
}

FieldValue WorkArea::fieldStored(int fieldNo) const {
  const FieldInfo* f = field(fieldNo);
  if (f == nullptr) return {};
  const std::string stored = trimLeft(trimRight(rawField(fieldNo)));
  // A field that holds what its type cannot (a damaged table) is copied as it stands: a number read
  // from part of it ("1.2" of "1.2.3") would be a value the source never held.
  switch (f->type) {
    case 'N':
    case 'F':
      return StoredText{stored, !(stored.empty() || isStoredNumber(stored) || isNullNumber(stored))};
    case 'D':
      return StoredText{stored, !(stored.empty() || isStoredDate(stored))};
    case 'L':
      return StoredText{stored, !(stored.empty() || isStoredLogical(stored))};
    // The memo text lives in a file of its own that a copy does not carry: its block number would
    // point into nothing.
    case 'M':
      return {};
    default:
      return fieldGet(fieldNo);
  }
}

bool WorkArea::fieldPut(int fieldNo, const FieldValue& value) {
  const FieldInfo* f = field(fieldNo);
  if (f == nullptr) return fail("no field " + std::to_string(fieldNo));
  if (readOnly_) return fail("the table is open for reading only");
  if (eof()) return fail("no current record");
  const auto width = static_cast<std::size_t>(f->width);
  std::string bytes;
  if (std::holds_alternative<std::monostate>(value)) {
    bytes.assign(width, ' ');
  } else if (const auto* text = std::get_if<std::string>(&value); text != nullptr && f->type == 'C') {
    bytes = fitLeft(fromUtf8(*text, codePage_), width, codePage_ == kUtf8CodePage);
  } else if (const auto* stored = std::get_if<StoredText>(&value);
             stored != nullptr && stored->damaged && (isNumberType(f->type) || f->type == 'D' || f->type == 'L')) {
    const std::optional<std::string> asStored = damagedFieldBytes(stored->text, *f);
    if (!asStored) return fail("the stored text \"" + stored->text + "\" does not fit field " + f->name);
    bytes = *asStored;
  } else if (stored != nullptr && isNumberType(f->type)) {
    const std::optional<std::string> number = numberFieldBytes(stored->text, f->width, f->decimals);
    if (!number) return fail("the value does not fit the type of field " + f->name);
    bytes = *number;
  } else if (stored != nullptr && (f->type == 'D' || f->type == 'L')) {
    const std::string t = trimLeft(trimRight(stored->text));
    if (!t.empty() && !(f->type == 'D' ? isStoredDate(t) : isStoredLogical(t))) {
      return fail("the value does not fit the type of field " + f->name);
    }
    bytes = fitLeft(t, width, false);
  } else if (const auto* number = std::get_if<double>(&value); number != nullptr && isNumberType(f->type)) {
    bytes = numberText(*number, f->width, f->decimals);
  } else if (const auto* logical = std::get_if<bool>(&value); logical != nullptr && f->type == 'L') {
    bytes = *logical ? "T" : "F";
  } else if (const auto* date = std::get_if<Date>(&value); date != nullptr && f->type == 'D') {
    bytes = dateText(*date);
  } else {
    return fail("the value does not fit the type of field " + f->name);
  }
  gWriteFailed = false;
  const bool ok = DBFWriteAttributeDirectly(dbf(handle_), static_cast<int>(recNo_ - 1), fieldNo - 1, bytes.data());
  writeFailed_ = writeFailed_ || gWriteFailed;
  if (!ok || gWriteFailed) return fail("cannot write the record");
  return true;
}

bool WorkArea::appendBlank() {
  if (readOnly_) return fail("the table is open for reading only");
  DBFHandle handle = dbf(handle_);
  std::string blank(static_cast<std::size_t>(handle->nRecordLength), ' ');
  gWriteFailed = false;
  const bool ok = DBFWriteTuple(handle, static_cast<int>(recordCount_), blank.data());
  writeFailed_ = writeFailed_ || gWriteFailed;
  if (!ok || gWriteFailed) return fail("cannot append a record");
  recordCount_ = DBFGetRecordCount(handle);
  recNo_ = recordCount_;
  return true;
}

bool DBUSEUNIVERSAL(const std::string& file, const std::string& alias, bool /*shared*/, bool readOnly,
                    std::string* error) {
  return Registry::open(file, alias, readOnly, error);
}

bool createTable(const std::string& file, const std::vector<FieldInfo>& fields, const std::string& alias,
                 std::string* error) {
  if (!alias.empty() && isAliasOpen(alias)) {
    if (error != nullptr) *error = file + ": the alias " + upper(alias) + " is in use";
    return false;
  }
  if (!Registry::create(file, fields, error)) return false;
  return alias.empty() || Registry::open(file, alias, false, error);
}

TableDamage checkTable(const std::string& file) {
  const HeaderCheck check = checkHeader(file);
  if (!check.ok) return TableDamage::CannotCheck;
  if (!check.recordLengthHolds) return TableDamage::RecordLength;
  if (!check.recordCountHolds) return TableDamage::FewerRecords;
  if (check.moreRecords) return TableDamage::MoreRecords;
  return TableDamage::None;
}

WorkArea* workArea(const std::string& alias) {
  const std::string name = upper(alias);
  for (const auto& area : Registry::areas()) {
    if (area->alias() == name) return area.get();
  }
  return nullptr;
}

bool isAliasOpen(const std::string& alias) { return workArea(alias) != nullptr; }

bool closeArea(const std::string& alias, std::string* error) { return Registry::close(alias, error); }

void closeAllAreas() {
  while (!Registry::areas().empty()) closeArea(Registry::areas().back()->alias());
}

}  // namespace vdm::table
