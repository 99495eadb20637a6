// The 50-character selection record of both sides: built from the selection boxes, and applied
// to one or both sides with a fallback for every field that the refilled lists do not hold.
// Records of earlier versions (42, 36 and 32 characters) are widened before they are applied.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "mainwindow/koordtrans.h"
#include "mainwindow/koordtrans_side.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow {

namespace {

constexpr std::size_t kRecordLength = 50;
// One side is six fields of four digits and a letter: continent at 0, country at 4, system at 8,
// reference at 12, unit at 16, strip at 20, and T or F at 24. The target side repeats this from
// 25.
constexpr std::size_t kSideLength = 25;
constexpr int kMaxStrip = 360;

// A field as the record is applied: a field that holds no whole number reads 0, which every list
// replaces by its default.
int fieldNumber(std::string_view record, std::size_t from) { return selectionNumber(record, from).value_or(0); }

bool isBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Records of earlier versions widened to 50 characters; nothing for any other length.
std::optional<std::string> widenLegacy(const std::string& r) {
  switch (r.size()) {
    case 42:
      // Adds the missing unit field to each side: 16 + 4 + 21 + 4 + 5 = 50. The 21 characters hold
      // the source's strip and letter and the target's first four fields.
      return r.substr(0, 16) + "0000" + r.substr(16, 21) + "0000" + r.substr(37, 5);
    case 36:
      // The source lacks unit, strip and letter, the target unit and letter: 16 + 9 + 16 + 4 + 4 +
      // 1 = 50.
      return r.substr(0, 16) + "00000000F" + r.substr(16, 16) + "0000" + r.substr(32, 4) + "F";
    case 32:
      // As above, but the target continent is missing too and becomes 0008: 16 + 13 + 12 + 4 + 4 +
      // 1 = 50.
      return r.substr(0, 16) + "00000000F0008" + r.substr(16, 12) + "0000" + r.substr(28, 4) + "F";
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<int> selectionNumber(std::string_view record, std::size_t from) {
  constexpr std::size_t kFieldLength = 4;
  if (from >= record.size()) return std::nullopt;
  const std::optional<double> value = profileNumber(record.substr(from, kFieldLength));
  // The range is tested before the cast, which would be undefined for a value too large for int. A
  // fraction such as 1.5 yields nothing, and neither does NaN, which never equals itself.
  if (!value || *value != std::trunc(*value) || std::fabs(*value) > 9999) return std::nullopt;
  return static_cast<int>(*value);
}

std::string fourDigits(int value) {
  char buffer[16];
  // 7 becomes "0007", -3 "0000" and 12345 "9999". The clamp keeps the text at four digits at most;
  // a fifth would make the unsigned padding length wrap.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::clamp(value, 0, 9999));
  (void)error;
  std::string digits(buffer, end);
  return std::string(4 - digits.size(), '0') + digits;
}

std::string DTAKOORDTRANS::systemString() const {
  std::string record;
  record.reserve(kRecordLength);
  auto side = [&](const gui::ComboBox* const(&boxes)[6], const gui::CheckBox* ohne) {
    for (const gui::ComboBox* box : boxes) record += fourDigits(comboValue(box));
    record += ohne->Checked() ? 'T' : 'F';
  };
  const gui::ComboBox* const source[6] = {ODCCOMKONTQ, ODCCOMLANDQ, ODCCOMKOORDQ, ODCCOMBEZQ, ODCCOMEINHQ, ODCCOMSTRQ};
  const gui::ComboBox* const target[6] = {ODCCOMKONTZ, ODCCOMLANDZ, ODCCOMKOORDZ, ODCCOMBEZZ, ODCCOMEINHZ, ODCCOMSTRZ};
  side(source, ODCOHNESTRQ);
  side(target, ODCOHNESTRZ);
  return record;
}

// Works from the continent down to the strip because each list is filled from the choice before
// it; a value set before its list is filled would be lost.
void DTAKOORDTRANS::applySide(SideRefs s, std::string_view record, int userContinent, int userCountry) {
  int continent = fieldNumber(record, 0);
  const auto& continents = katalog_.AKONTINENTLISTE_;
  if (continent == 0 ||
      std::none_of(continents.begin(), continents.end(), [&](const auto& row) { return row.number == continent; })) {
    continent = userContinent;
  }
  setComboValue(s.kont, continent);
  landSide(s);

  int country = fieldNumber(record, 4);
  const auto& countries = katalog_.ALANDLISTE_;
  if (country == 0 ||
      std::none_of(countries.begin(), countries.end(), [&](const auto& row) { return row.index == country; })) {
    country = userCountry;
  }
  // The locale's index may not exist in another continent's list: the first country serves then.
  if (!setComboValue(s.land, country)) s.land->SelectItem(1);
  koordSide(s);

  const int k = comboValue(s.land);
  const bool known =
      k >= 1 && static_cast<std::size_t>(k) <= s.paare.size() && static_cast<std::size_t>(k) <= s.bezug.size();
  int system = fieldNumber(record, 8);
  int reference = fieldNumber(record, 12);
  if (known) {
    const catalogue::PairList& pairs = s.paare[static_cast<std::size_t>(k) - 1];
    // System and reference are checked each for itself: a system the country lacks becomes that of
    // its first pair, while a valid reference stays.
    if (!pairs.empty() && std::none_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.system == system; })) {
      system = pairs.front().system;
    }
    const catalogue::ReferenceList& refs = s.bezug[static_cast<std::size_t>(k) - 1];
    if (!refs.empty() && std::find(refs.begin(), refs.end(), reference) == refs.end()) reference = refs.front();
  }
  setComboValue(s.koord, system);
  setComboValue(s.bez, reference);

  int unit = fieldNumber(record, 16);
  const auto& units = katalog_.AEINHEITEN_;
  if (std::none_of(units.begin(), units.end(), [&](const auto& row) { return row.number == unit; })) unit = 1;
  einheitSide(s, unit);
  streifenSide(s);

  int strip = kNoChoice;
  bool hasStrips = false;
  if (getcoordstrstatus(comboValue(s.koord), hasStrips) && hasStrips) {
    strip = fieldNumber(record, 20);
    // Strip 0 or 361 becomes 0. If the list has no such row, its first row is taken.
    if ((strip <= 0 || strip > kMaxStrip) && strip != kNoChoice) strip = 0;
  }
  if (!setComboValue(s.str, strip)) s.str->SelectItem(1);
  // Set before strnumSide, which clears it again when the side has no particular strip.
  s.ohneStr->SetChecked(record.size() >= kSideLength && record[kSideLength - 1] == 'T');
  strnumSide(s);
  textSide(s);
  // LISTBOXSELECT takes this as the notation of a typed point when the user next picks a source
  // system.
  if (s.side == catalogue::Side::Source) shownSystemQ_ = comboValue(s.koord);
}

// nSide 0 applies both sides, 1 the source, 2 the target; the record has both sides' fields in
// every case.
DTAKOORDTRANS& DTAKOORDTRANS::SYSTEMEINSTELLUNG(const std::string& cSystem, int nSide, bool lClear) {
  std::string record = cSystem;
  if (isBlank(record) || record.size() != kRecordLength) {
    // A blank text goes straight to the default, even when its length is that of an older layout.
    if (std::optional<std::string> widened = isBlank(record) ? std::nullopt : widenLegacy(record)) {
      record = *widened;
    } else {
      record = kDefaultSystemString;
      standardProfileComment();
    }
  }
  int userContinent = 0;
  int userCountry = 0;
  GETUSERLAND(userContinent, userCountry);
  if (nSide == 0 || nSide == 1) {
    applySide(sideRefs(catalogue::Side::Source), std::string_view(record).substr(0, kSideLength), userContinent,
              userCountry);
  }
  if (nSide == 0 || nSide == 2) {
    applySide(sideRefs(catalogue::Side::Target), std::string_view(record).substr(kSideLength, kSideLength),
              userContinent, userCountry);
  }
  // The reference systems of the applied side lead; the other side follows.
  if (nSide == 0 || nSide == 1) {
    BEZSYSQUELLABGL(false);
    BEZSYSZIELABGL(false);
  } else if (nSide == 2) {
    BEZSYSZIELABGL(false);
    BEZSYSQUELLABGL(false);
  }
  if (lClear) {
    LOESCHEZIEL();
    LOESCHEQUELL();
  }
  ELLIPSUEBERGANG();
  if (shellLinks().refreshCurrentParameters) shellLinks().refreshCurrentParameters();
  return *this;
}

}  // namespace vdm::mainwindow
