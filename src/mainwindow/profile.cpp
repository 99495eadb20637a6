// The main window's profile: its whole kept state flattened into 30 {key, value} pairs, applied
// back in a fixed order with a default for every missing or malformed value, and kept in section
// "ProgrammFen" of the program's ini file.
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "controls/dlgmsg.h"
#include "helpers/files.h"
#include "helpers/language.h"
#include "helpers/ini.h"
#include "helpers/profilefile.h"
#include "platform/system/numberfield.h"
#include "helpers/numbers.h"
#include "helpers/tokens.h"
#include "mainwindow/koordtrans.h"
#include "mainwindow/koordtrans_side.h"
#include "mainwindow/profilenote.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow {

namespace {

constexpr const char* kSection = "ProgrammFen";
constexpr const char* kKeys[] = {
    "ParaKoord",         "ParaDezimal",       "Para3D",           "ParaBezAuto",        "ParaBerGrenz",
    "ParaKonstCheck",    "ParaAddKonstQuell", "ParaAddKonstZiel", "ParaMultiplikQuell", "ParaMultiplikZiel",
    "ParaZuordAutoNtv2", "ParaDateiNameNtv2", "ParaVerzNameNtv2", "ParaPolyValidNtv2",  "ParaKomKoTr",
    "ParaBezSys",        "ParaKomBezSys",     "ParaKoordSys1",    "ParaKoordSys2",      "ParaKomKoordSys",
    "ParaEllipsQ",       "ParaEllipsZ",       "ParaKomEllips",    "ParaDateiKonf",      "ParaDateiQ",
    "ParaDateiZ",        "ParaWortFilter",    "ParaWortSelekt",   "ParaWertBeschr",     "ParaKomDatei"};

constexpr int kConstantWidth = 12;
constexpr int kDatumWidth = 12;
constexpr int kSystemWidth = 14;
constexpr int kAxisWidth = 15;
constexpr int kLegacyAxisWidth = 12;
constexpr std::size_t kDatumLength = 170;
constexpr std::size_t kSystemLength = 114;
constexpr std::size_t kEllipsoidLength = 34;
constexpr std::size_t kLegacyEllipsoidLength = 28;
constexpr std::size_t kFileOptionsLength = 59;
constexpr int kWordWidth = 20;
constexpr int kLimitWidth = 12;
// Wide enough for any value a summand or multiplier field can carry.
constexpr int kFreeNumberWidth = 32;
constexpr std::size_t kProfileKeyWidth = 20;
constexpr int kTextLastLineCut = 97;
constexpr int kTextValuesReplaced = 98;

// What each of the 59 characters of the packed file-run options must be: "d" a digit, "b" "T" or
// "F", "*" anything (separators, format names, reserved places).
constexpr std::string_view kFileOptionsPattern = "dddddddddddddddddd****bbbbbdbbdbbbb***d*bbbbb***bbbbbbb****";
static_assert(kFileOptionsPattern.size() == kFileOptionsLength);

std::string logic(bool on) { return on ? "T" : "F"; }

bool isOn(char c) { return c == 'T'; }

// True when the selection record `shown` holds what `asked` asked for: its length is one the
// program reads, and continent and country (where not 0, the user's own), system, reference system
// and unit of both sides are those asked for, read as they were applied; so are the strip of a
// system that has strips and the without-strip flag. Anything else was replaced while it was
// applied.
bool systemStringApplied(const std::string& asked, const std::string& shown) {
  constexpr std::size_t kRecordLength = 50;
  constexpr std::size_t kSideLength = 25;
  constexpr std::size_t kStripAt = 20;
  constexpr std::size_t kFlagAt = 24;
  if (asked.find_first_not_of(' ') == std::string::npos) return true;
  if (asked.size() == 42 || asked.size() == 36 || asked.size() == 32) return true;  // earlier versions
  if (asked.size() != kRecordLength || shown.size() != kRecordLength) return false;
  for (const std::size_t side : {std::size_t(0), kSideLength}) {
    for (const std::size_t at : {0, 4, 8, 12, 16, 20}) {
      const std::optional<int> shownNumber = selectionNumber(shown, side + at);
      if (at == kStripAt && shownNumber == kNoChoice) continue;  // a system without strips
      const std::optional<int> want = selectionNumber(asked, side + at);
      if (at < 8 && want == 0) continue;  // continent and country 0: the user's own
      if (!want || want != shownNumber) return false;
    }
    if (asked[side + kFlagAt] != shown[side + kFlagAt]) return false;
  }
  return true;
}

std::string digits(long value, int width) {
  long most = 1;
  for (int i = 0; i < width; ++i) most *= 10;
  char buffer[24];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::clamp(value, 0L, most - 1));
  (void)error;
  const std::string text(buffer, end);
  return std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

// A number in exactly `width` characters, zero-filled. A value whose integer part does not fit is
// written in exponent form rather than as asterisks, so that it is not lost.
std::string number(NumValue value, int width) {
  std::string text = NORMNUMZERO(value, width, true);
  if (text.find('*') == std::string::npos) return text;
  const double v = value.value();
  if (!std::isfinite(v)) return NORMNUMZERO(0.0, width, true);
  for (int precision = 15; precision >= 0; --precision) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, precision);
    if (error != std::errc()) continue;
    text.assign(buffer, end);
    if (static_cast<int>(text.size()) > width) continue;
    const bool negative = text.front() == '-';
    text.insert(negative ? 1 : 0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
  }
  return std::string(static_cast<std::size_t>(width), '*');
}

// The text cut or filled with blanks to `width` characters.
std::string padded(const std::string& text, int width) {
  QString q = QString::fromStdString(text).left(width);
  return q.leftJustified(width, u' ').toStdString();
}

std::string withoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

// `length` characters from the 1-based position; shorter or empty at the end of the text.
std::string field(const std::string& text, int position, int length) {
  return QString::fromStdString(text).mid(position - 1, length).toStdString();
}

// The number a field holds: nothing when the field is empty, holds anything else or a value that
// is not finite.
std::optional<double> readField(const std::string& text, int position, int length) {
  return profileNumber(field(text, position, length));
}

// The UTF-8 characters of a text, one string each; a byte that starts no valid character stands alone.
std::vector<std::string> utf8Characters(const std::string& text) {
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 1;
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) {
        length = 1;
        break;
      }
    }
    characters.push_back(text.substr(i, length));
    i += length;
  }
  return characters;
}

bool matchesFileOptionsPattern(const std::vector<std::string>& o) {
  if (o.size() != kFileOptionsLength) return false;
  for (std::size_t i = 0; i < o.size(); ++i) {
    const char kind = kFileOptionsPattern[i];
    const bool one = o[i].size() == 1;
    if (kind == 'd' && !(one && o[i][0] >= '0' && o[i][0] <= '9')) return false;
    if (kind == 'b' && !(one && (o[i][0] == 'T' || o[i][0] == 'F'))) return false;
  }
  return true;
}

std::string decimalsCode(int wish) {
  if (wish == kNksNormal) return "N";
  if (wish >= 0 && wish <= 9) return std::string(1, static_cast<char>('0' + wish));
  return "A";
}

int decimalsWish(char code) {
  if (code == 'N') return kNksNormal;
  if (code >= '0' && code <= '9') return code - '0';
  return kNksAuto;
}

// Values that start or end with a blank are kept in quotes in the ini file, whose reader trims
// every value; so are values that are quoted themselves.
constexpr std::string_view kIniBlanks = " \t\r";

std::string toIni(const std::string& value) {
  if (value.empty()) return value;
  const bool edgeBlank = kIniBlanks.find(value.front()) != std::string_view::npos ||
                         kIniBlanks.find(value.back()) != std::string_view::npos;
  const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  return edgeBlank || quoted ? '"' + value + '"' : value;
}

std::string fromIni(std::string value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

// A separator in its one position, as a whole character so that the value stays valid UTF-8; an empty
// one is kept as a blank.
std::string separatorChar(const std::string& separator) {
  return separator.empty() ? std::string(" ") : utf8Characters(separator).front();
}

std::string fileOptions(const FileSettings& s) {
  std::string o;
  o += digits(s.readPosition, 3) + digits(s.pointNamePosition, 3) + digits(s.pointDescriptionPosition, 3);
  o += digits(s.widthX, 2) + digits(s.widthY, 2) + digits(s.widthH, 2);
  o += digits(s.headerLines, 3);
  o += separatorChar(s.sourceSeparator);
  o += s.sourceFormat;
  o += logic(s.acrossLines) + logic(s.sourceBySeparator) + logic(s.decimalCommaSource) + logic(s.swappedSource);
  o += logic(s.filterWords.active) + digits(s.filterWords.count, 1) + logic(s.filterWords.all);
  o += logic(s.selectWords.active) + digits(s.selectWords.count, 1) + logic(s.selectWords.all);
  o += logic(s.dropEmptyLines) + logic(s.valueWindow) + logic(s.leadingBlanksInField);
  o += "FFF";
  o += digits(s.decimals, 1);
  o += separatorChar(s.targetSeparator);
  o += logic(s.decimalsAuto) + logic(s.decimalsMax) + logic(s.sourceAndTarget) + logic(s.extendTarget) +
       logic(s.leadingZeros);
  o += s.targetFormat;
  o += logic(s.textTakeOver) + logic(s.targetBySeparator) + logic(s.errorsIntoTarget) + logic(s.fieldTakeOver) +
       logic(s.filterTakeOver) + logic(s.decimalCommaTarget) + logic(s.swappedTarget);
  o += s.shapeObject.empty() ? 'P' : s.shapeObject.front();
  o += "FFF";
  return o;
}

// `o` holds the 59 characters, checked against kFileOptionsPattern.
void applyFileOptions(FileSettings& s, const std::vector<std::string>& o) {
  auto at = [&](int position) -> const std::string& { return o[static_cast<std::size_t>(position) - 1]; };
  auto num = [&](int position, int length) {
    int value = 0;
    for (int i = 0; i < length; ++i) value = value * 10 + (at(position + i)[0] - '0');
    return value;
  };
  auto on = [&](int position) { return isOn(at(position)[0]); };
  auto digit = [&](int position) { return at(position)[0] - '0'; };
  auto text = [&](int position, int length) {
    std::string joined;
    for (int i = 0; i < length; ++i) joined += at(position + i);
    return joined;
  };
  // A format the program does not know is read as text.
  auto format = [](const std::string& name, std::initializer_list<const char*> known) {
    for (const char* k : known) {
      if (name == k) return name;
    }
    return std::string("TXT");
  };
  s.readPosition = num(1, 3);
  s.pointNamePosition = num(4, 3);
  s.pointDescriptionPosition = num(7, 3);
  s.widthX = num(10, 2);
  s.widthY = num(12, 2);
  s.widthH = num(14, 2);
  s.headerLines = num(16, 3);
  s.sourceSeparator = at(19);
  s.sourceFormat = format(text(20, 3), {"CSV", "DBF", "SHP", "GEN"});
  s.acrossLines = on(23);
  s.sourceBySeparator = on(24);
  s.decimalCommaSource = on(25);
  s.swappedSource = on(26);
  s.filterWords.active = on(27);
  s.filterWords.count = digit(28);
  s.filterWords.all = on(29);
  s.selectWords.active = on(30);
  s.selectWords.count = digit(31);
  s.selectWords.all = on(32);
  s.dropEmptyLines = on(33);
  s.valueWindow = on(34);
  s.leadingBlanksInField = on(35);
  s.decimals = digit(39);
  s.targetSeparator = at(40);
  s.decimalsAuto = on(41);
  s.decimalsMax = on(42);
  s.sourceAndTarget = on(43);
  s.extendTarget = on(44);
  s.leadingZeros = on(45);
  s.targetFormat = format(text(46, 3), {"CSV", "DBF", "SHP", "GEN", "KML", "GPX"});
  s.textTakeOver = on(49);
  s.targetBySeparator = on(50);
  s.errorsIntoTarget = on(51);
  s.fieldTakeOver = on(52);
  s.filterTakeOver = on(53);
  s.decimalCommaTarget = on(54);
  s.swappedTarget = on(55);
  const std::string& shape = at(56);
  s.shapeObject = shape == "L" || shape == "Y" ? shape : std::string("P");
}

// Three words of `width` characters each, trailing blanks of the whole removed.
std::string joinedWords(std::initializer_list<const std::string*> words, int width) {
  std::string joined;
  for (const std::string* word : words) joined += padded(*word, width);
  return withoutTrailingBlanks(joined);
}

bool isFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::string absolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

}  // namespace

std::optional<double> profileNumber(std::string_view field) {
  const FieldNumber number = readFieldNumber(field);
  if (!number) return std::nullopt;
  return number.value;
}

const char* DTAKOORDTRANS::sourceFormatName() const {
  if (LTEXTQUELL_) return "TXT";
  if (LCSVQUELL_) return "CSV";
  if (LDBASEQUELL_) return "DBF";
  if (LSHAPEQUELL_) return "SHP";
  if (LGENERQUELL_) return "GEN";
  return "TXT";
}

const char* DTAKOORDTRANS::targetFormatName() const {
  if (LTEXTZIEL_) return "TXT";
  if (LCSVZIEL_) return "CSV";
  if (LDBASEZIEL_) return "DBF";
  if (LSHAPEZIEL_) return "SHP";
  if (LGENERZIEL_) return "GEN";
  if (LKMLZIEL_) return "KML";
  if (LGPXZIEL_) return "GPX";
  return "TXT";
}

bool DTAKOORDTRANS::pathInUserData(std::string& path, bool folderSuffices) const {
  if (isFile(path)) return true;
  if (folderSuffices && ISDIR(GETPATHALONE(path))) return true;
  std::string folder = shellLinks().userFolder;
  if (folder.empty()) return false;
  const std::string moved = withTrailingSlash(folder) + "UserData/" + GETFILEALONE(path);
  const std::string found = findFileIgnoringCase(moved);
  if (!found.empty()) {
    path = found;
    return true;
  }
  if (!folderSuffices) return false;
  path = moved;
  return ISDIR(GETPATHALONE(moved));
}

std::vector<ProfilePair> DTAKOORDTRANS::PROFILPRG2ARRAY() const {
  auto pair2 = [](const std::string& x, const std::string& y, int width) {
    return number(NumValue(x), width) + number(NumValue(y), width);
  };
  std::string datum;
  for (const double v :
       {NVX1_, NVY1_, NVZ1_, NDRX1_, NDRY1_, NDRZ1_, NMAS1_, NVX2_, NVY2_, NVZ2_, NDRX2_, NDRY2_, NDRZ2_, NMAS2_}) {
    datum += number(v, kDatumWidth);
  }
  datum += digits(WDATYP_, 1) + digits(WUETYP_, 1);
  std::string system1;
  for (const double v : {NPAR11_, NPAR12_, NPAR13_, NPAR14_, NPAR15_, NPAR16_, NPAR17_, NPAR18_}) {
    system1 += number(v, kSystemWidth);
  }
  system1 += digits(NKOORD1_, 2);
  std::string system2;
  for (const double v : {NPAR21_, NPAR22_, NPAR23_, NPAR24_, NPAR25_, NPAR26_, NPAR27_, NPAR28_}) {
    system2 += number(v, kSystemWidth);
  }
  system2 += digits(NKOORD2_, 2);

  return {
      {"ParaKoord", systemString()},
      {"ParaDezimal", ODCNKSSOLLQ->text().toStdString() + ODCNKSSOLLZ->text().toStdString()},
      {"Para3D", logic(g3DModus)},
      {"ParaBezAuto", logic(ODCAUTOBEZSYSTEM->Checked())},
      {"ParaBerGrenz", logic(ODCBEREICHSGRENZEN->Checked())},
      {"ParaKonstCheck", logic(LKONSTQUELL_) + logic(LMULTIQUELL_) + logic(LKONSTZIEL_) + logic(LMULTIZIEL_)},
      {"ParaAddKonstQuell", pair2(CXKONSTQ_, CYKONSTQ_, kConstantWidth)},
      {"ParaAddKonstZiel", pair2(CXKONSTZ_, CYKONSTZ_, kConstantWidth)},
      {"ParaMultiplikQuell", pair2(CXMULTIQ_, CYMULTIQ_, kConstantWidth)},
      {"ParaMultiplikZiel", pair2(CXMULTIZ_, CYMULTIZ_, kConstantWidth)},
      {"ParaZuordAutoNtv2", logic(LZUORDAUTONTV2_)},
      {"ParaDateiNameNtv2", withoutTrailingBlanks(CDATEINAMENTV2_)},
      {"ParaVerzNameNtv2", withoutTrailingBlanks(CVERZNAMENTV2_)},
      {"ParaPolyValidNtv2", logic(LPOLYVALIDNTV2_)},
      {"ParaKomKoTr", CHKOM_},
      {"ParaBezSys", datum},
      {"ParaKomBezSys", CBKOM_},
      {"ParaKoordSys1", system1},
      {"ParaKoordSys2", system2},
      {"ParaKomKoordSys", CKKOM_},
      {"ParaEllipsQ", number(NHAGRQ_, kAxisWidth) + number(NHAKLQ_, kAxisWidth) + digits(NELLQ_, 4)},
      {"ParaEllipsZ", number(NHAGRZ_, kAxisWidth) + number(NHAKLZ_, kAxisWidth) + digits(NELLZ_, 4)},
      {"ParaKomEllips", CEKOM_},
      {"ParaDateiKonf", fileOptions(fileSettings())},
      {"ParaDateiQ", withoutTrailingBlanks(CDATEINAMEQ_)},
      {"ParaDateiZ", withoutTrailingBlanks(CDATEINAMEZ_)},
      {"ParaWortFilter", joinedWords({&CWORTFILTER1_, &CWORTFILTER2_, &CWORTFILTER3_}, kWordWidth)},
      {"ParaWortSelekt", joinedWords({&CWORTSELEKT1_, &CWORTSELEKT2_, &CWORTSELEKT3_}, kWordWidth)},
      {"ParaWertBeschr", joinedWords({&CXMIN_, &CXMAX_, &CYMIN_, &CYMAX_}, kLimitWidth)},
      {"ParaKomDatei", CDKOM_},
  };
}

DTAKOORDTRANS& DTAKOORDTRANS::PROFILARRAY2PRG(const std::vector<ProfilePair>& pairs) {
  auto find = [&](std::string_view key) -> const std::string* {
    const auto found = std::find_if(pairs.begin(), pairs.end(), [&](const ProfilePair& p) { return p.first == key; });
    return found == pairs.end() ? nullptr : &found->second;
  };
  auto value = [&](std::string_view key) {
    const std::string* found = find(key);
    return found != nullptr ? *found : std::string();
  };
  auto length = [](const std::string& text) { return static_cast<std::size_t>(QString::fromStdString(text).size()); };
  // A value that is there but cannot be read or used gives way to its default, and its key is
  // reported, so that a damaged setting never turns silently into 0.
  replacedProfileKeys_.clear();
  auto replaced = [&](const char* key) { replacedProfileKeys_.emplace_back(key); };
  auto switchOn = [&](const char* key) {
    const std::string v = value(key);
    if (!v.empty() && v != "T" && v != "F") replaced(key);
    return v == "T";
  };
  // Every field of a fixed record, or nothing when one of them cannot be read.
  auto readFields = [](const std::string& v,
                       std::initializer_list<std::pair<int, int>> places) -> std::optional<std::vector<double>> {
    std::vector<double> numbers;
    for (const auto& [position, width] : places) {
      const std::optional<double> number = readField(v, position, width);
      if (!number) return std::nullopt;
      numbers.push_back(*number);
    }
    return numbers;
  };

  // User ellipsoids, coordinate systems and datum shift first: a selection may name them. Refused
  // values are not kept, so that they are never saved back.
  auto ellipsoid = [&](const char* key, double& major, double& minor, int& number, int side) {
    const std::string v = value(key);
    if (length(v) == kEllipsoidLength || length(v) == kLegacyEllipsoidLength) {
      const int width = length(v) == kEllipsoidLength ? kAxisWidth : kLegacyAxisWidth;
      if (const auto f = readFields(v, {{1, width}, {width + 1, width}, {2 * width + 1, 4}})) {
        major = (*f)[0];
        minor = (*f)[1];
        number = static_cast<int>((*f)[2]);
        if (handOverEllipsoids(side, false)) return;
      }
    }
    if (!v.empty()) replaced(key);
    STANDARDELLIPSOID(side);
  };
  ellipsoid("ParaEllipsQ", NHAGRQ_, NHAKLQ_, NELLQ_, 1);
  ellipsoid("ParaEllipsZ", NHAGRZ_, NHAKLZ_, NELLZ_, 2);
  CEKOM_ = value("ParaKomEllips");

  auto userSystem = [&](const char* key, int& type, double* const(&p)[8], int set) {
    const std::string v = value(key);
    const auto f = length(v) == kSystemLength ? readFields(v, {{1, kSystemWidth},
                                                               {15, kSystemWidth},
                                                               {29, kSystemWidth},
                                                               {43, kSystemWidth},
                                                               {57, kSystemWidth},
                                                               {71, kSystemWidth},
                                                               {85, kSystemWidth},
                                                               {99, kSystemWidth},
                                                               {113, 2}})
                                              : std::nullopt;
    if (f) {
      for (int i = 0; i < 8; ++i) *p[i] = (*f)[static_cast<std::size_t>(i)];
      type = static_cast<int>((*f)[8]);
      if (type == 0) {
        STANDARDKOORDSYS(set);
        return;
      }
      if (handOverCoordSystems(set, false)) return;
    }
    if (!v.empty()) replaced(key);
    STANDARDKOORDSYS(set);
  };
  userSystem("ParaKoordSys1", NKOORD1_,
             {&NPAR11_, &NPAR12_, &NPAR13_, &NPAR14_, &NPAR15_, &NPAR16_, &NPAR17_, &NPAR18_}, 1);
  userSystem("ParaKoordSys2", NKOORD2_,
             {&NPAR21_, &NPAR22_, &NPAR23_, &NPAR24_, &NPAR25_, &NPAR26_, &NPAR27_, &NPAR28_}, 2);
  CKKOM_ = value("ParaKomKoordSys");

  const auto datum = [&]() {
    const std::string v = value("ParaBezSys");
    if (length(v) != kDatumLength) return false;
    std::vector<double> numbers;
    for (int i = 0; i < 16; ++i) {
      const std::optional<double> n =
          i < 14 ? readField(v, 1 + i * kDatumWidth, kDatumWidth) : readField(v, 155 + i, 1);
      if (!n) return false;
      numbers.push_back(*n);
    }
    double* const shifts[14] = {&NVX1_, &NVY1_, &NVZ1_, &NDRX1_, &NDRY1_, &NDRZ1_, &NMAS1_,
                                &NVX2_, &NVY2_, &NVZ2_, &NDRX2_, &NDRY2_, &NDRZ2_, &NMAS2_};
    for (int i = 0; i < 14; ++i) *shifts[i] = numbers[static_cast<std::size_t>(i)];
    WDATYP_ = static_cast<int>(numbers[14]);
    WUETYP_ = static_cast<int>(numbers[15]);
    return handOverReferenceSystem();
  };
  if (!datum()) {
    if (!value("ParaBezSys").empty()) replaced("ParaBezSys");
    STANDARDBEZSYS();
  }
  CBKOM_ = value("ParaKomBezSys");

  PROSET3DMODUS(false, true);
  if (switchOn("Para3D")) PROSET3DMODUS(true, true);

  const std::string decimals = value("ParaDezimal");
  if (decimals.size() > 2 || decimals.find_first_not_of("0123456789AN") != std::string::npos) {
    replaced("ParaDezimal");
  }
  WNKSQ_ = decimalsWish(decimals.empty() ? ' ' : decimals.front());
  WNKSZ_ = decimalsWish(decimals.empty() ? ' ' : decimals.back());
  ODCNKSSOLLQ->setText(QString::fromStdString(decimalsCode(WNKSQ_)));
  ODCNKSSOLLZ->setText(QString::fromStdString(decimalsCode(WNKSZ_)));

  SETAUTOBEZSYSTEM(false);
  if (switchOn("ParaBezAuto")) SETAUTOBEZSYSTEM(true);
  SETBEREICHSGRENZEN(false);
  if (switchOn("ParaBerGrenz")) SETBEREICHSGRENZEN(true);

  // NTv2: a file or folder that no longer exists is dropped; a grid that moved into the user's
  // data folder is found there again.
  if (switchOn("ParaZuordAutoNtv2")) LZUORDAUTONTV2_ = true;
  CDATEINAMENTV2_.clear();
  if (std::string grid = value("ParaDateiNameNtv2"); !grid.empty() && pathInUserData(grid, false)) {
    if (setntvbinautofile(grid)) CDATEINAMENTV2_ = grid;
  }
  const std::string folder = value("ParaVerzNameNtv2");
  CVERZNAMENTV2_ = !folder.empty() && ISDIR(folder) ? folder : std::string();
  if (const std::string poly = value("ParaPolyValidNtv2"); !poly.empty()) {
    if (switchOn("ParaPolyValidNtv2") || poly == "F") PROSETPOLYVALID(poly == "T");
  }

  SYSTEMEINSTELLUNG(value("ParaKoord"), 0, true);
  if (!systemStringApplied(value("ParaKoord"), systemString())) replaced("ParaKoord");

  CDATEINAMEQ_.clear();
  if (std::string source = value("ParaDateiQ"); !source.empty() && pathInUserData(source, false)) {
    CDATEINAMEQ_ = absolutePath(source);
  }
  CDATEINAMEZ_.clear();
  if (std::string target = value("ParaDateiZ"); !target.empty()) {
    pathInUserData(target, true);
    CDATEINAMEZ_ = absolutePath(target);
  }

  setFileMode(!CDATEINAMEQ_.empty() && !CDATEINAMEZ_.empty(), true);

  if (const std::string v = value("ParaKonstCheck"); v.size() == 4 && v.find_first_not_of("TF") == std::string::npos) {
    LKONSTQUELL_ = isOn(v[0]);
    LMULTIQUELL_ = isOn(v[1]);
    LKONSTZIEL_ = isOn(v[2]);
    LMULTIZIEL_ = isOn(v[3]);
  } else {
    if (!v.empty()) replaced("ParaKonstCheck");
    LKONSTQUELL_ = LMULTIQUELL_ = LKONSTZIEL_ = LMULTIZIEL_ = false;
  }
  // A multiplier must also not be 0, which would collapse every point to one value.
  auto constants = [&](const char* key, std::string& x, std::string& y, const char* neutral, bool multiplier,
                       bool checked) {
    const std::string* v = find(key);
    if (v == nullptr) {
      x = y = neutral;
      return;
    }
    // A pair is applied whole or replaced whole by its neutral values: what is named as replaced
    // is what the run applies. An empty value is the neutral pair too, never an earlier profile's.
    // The window holds each as a text, which a value too large for it cannot become.
    const auto usable = [&](int position) -> std::optional<std::string> {
      const std::string f = field(*v, position, kConstantWidth);
      const std::optional<double> number = profileNumber(f);
      // A factor of 0 would collapse every point to one value.
      if (!number || (multiplier && *number == 0.0)) return std::nullopt;
      std::string text = NORMNUM(*number, kFreeNumberWidth, true);
      if (text.find('*') != std::string::npos) return std::nullopt;
      return text;
    };
    const std::optional<std::string> vx = v->empty() ? std::nullopt : usable(1);
    const std::optional<std::string> vy = v->empty() ? std::nullopt : usable(1 + kConstantWidth);
    if (vx && vy) {
      x = *vx;
      y = *vy;
    } else {
      x = y = neutral;
      if (!v->empty() || checked) replaced(key);
    }
  };
  constants("ParaAddKonstQuell", CXKONSTQ_, CYKONSTQ_, "0.0", false, LKONSTQUELL_);
  constants("ParaAddKonstZiel", CXKONSTZ_, CYKONSTZ_, "0.0", false, LKONSTZIEL_);
  constants("ParaMultiplikQuell", CXMULTIQ_, CYMULTIQ_, "1.0", true, LMULTIQUELL_);
  constants("ParaMultiplikZiel", CXMULTIZ_, CYMULTIZ_, "1.0", true, LMULTIZIEL_);

  if (const std::string comment = value("ParaKomKoTr"); comment.empty()) {
    standardProfileComment();
  } else {
    CHKOM_ = comment;
    LHKOMSTANDARD_ = false;
  }

  const std::string options = value("ParaDateiKonf");
  if (const std::vector<std::string> o = utf8Characters(options); matchesFileOptionsPattern(o)) {
    FileSettings settings = fileSettings();
    applyFileOptions(settings, o);
    storeFileSettings(settings);
  } else {
    if (!options.empty()) replaced("ParaDateiKonf");
    STANDARDDATEIPARA();
  }

  auto words = [&](const char* key, std::string* const(&w)[3], int& count, bool upper) {
    const std::string v = value(key);
    for (int i = 0; i < 3; ++i) {
      QString word = QString::fromStdString(field(v, 1 + i * kWordWidth, kWordWidth)).trimmed();
      *w[i] = (upper ? word.toUpper() : word).toStdString();
    }
    count = !w[2]->empty() ? 3 : !w[1]->empty() ? 2 : !w[0]->empty() ? 1 : 0;
  };
  words("ParaWortFilter", {&CWORTFILTER1_, &CWORTFILTER2_, &CWORTFILTER3_}, NWORTFILTERCOUNT_, true);
  words("ParaWortSelekt", {&CWORTSELEKT1_, &CWORTSELEKT2_, &CWORTSELEKT3_}, NWORTSELEKTCOUNT_, false);
  const std::string limits = value("ParaWertBeschr");
  std::string* const bounds[4] = {&CXMIN_, &CXMAX_, &CYMIN_, &CYMAX_};
  for (int i = 0; i < 4; ++i) *bounds[i] = trimmed(field(limits, 1 + i * kLimitWidth, kLimitWidth));

  SETLOGIC();
  CDKOM_ = value("ParaKomDatei");
  return *this;
}

std::string DTAKOORDTRANS::profileFileDamage(std::string_view text) const {
  // A last value line without its line end is whole when its key field is whole and names a key:
  // files written by hand often end so, and a saved profile whose last value is empty ends in the
  // blanks of that field. Anything else was cut off. A file of the header line alone holds no value
  // to cut.
  if (text.empty() || text.back() == '\n' || text.back() == '\r') return {};
  const std::vector<std::string_view> lines = textLines(text);
  if (lines.size() < 2) return {};
  const std::string_view last = lines.back();
  const auto pairs = vdm::profileFilePairs(text);
  if (pairs && !pairs->empty() && last.size() >= kProfileKeyWidth) {
    const std::string& key = pairs->back().first;
    if (std::any_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; })) return {};
  }
  return meldung(kTextLastLineCut);
}

DTAKOORDTRANS& DTAKOORDTRANS::PROFILINI2ARRAY() {
  const std::string& file = shellLook().iniFile;
  const IniGroup load(file);
  std::vector<ProfilePair> pairs;
  for (const char* key : kKeys) {
    pairs.emplace_back(key, file.empty() ? std::string() : fromIni(GETINISTRING(kSection, key, file)));
  }
  PROFILARRAY2PRG(pairs);
  reportReplacedProfileValues(file);
  return *this;
}

namespace {
std::string gProfileNote;
}  // namespace

const std::string& lastProfileNote() { return gProfileNote; }

void DTAKOORDTRANS::reportReplacedProfileValues(const std::string& file) {
  gProfileNote.clear();
  if (replacedProfileKeys_.empty()) return;
  std::string keys;
  for (const std::string& key : replacedProfileKeys_) keys += (keys.empty() ? "" : ", ") + key;
  replacedProfileKeys_.clear();
  gProfileNote = file + ": " + withArgument(meldung(kTextValuesReplaced), keys);
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(gProfileNote);
}

bool DTAKOORDTRANS::PROFILARRAY2INI(std::string* reason) {
  const std::string& file = shellLook().iniFile;
  if (file.empty()) return true;
  IniGroup save(file);
  std::string refused;
  for (const auto& [key, value] : PROFILPRG2ARRAY()) {
    const std::string stored = key == "ParaKomKoTr" && LHKOMSTANDARD_ ? std::string() : value;
    if (!WRITEINISTRING(kSection, key, toIni(stored), file)) refused += (refused.empty() ? "" : ", ") + key;
  }
  const bool written = save.finish();
  if (reason != nullptr)
    *reason = !written ? save.error() : refused.empty() ? std::string() : kSection + (": " + refused);
  return written && refused.empty();
}

}  // namespace vdm::mainwindow
