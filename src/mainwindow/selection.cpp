// The selection chain of both sides: country lists, coordinate-system and reference-system
// lists, the handler of a choice in any selection box, and the 50-character selection record
// that stores, restores and moves the selections.
#include <algorithm>
#include <charconv>
#include <string_view>

#include "mainwindow/koordtrans.h"
#include "mainwindow/koordtrans_side.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow {

namespace {

constexpr std::size_t kRecordLength = 50;
constexpr std::size_t kSideLength = 25;
// Every pair list ends with the two user systems, every reference list with six fixed entries;
// in the list of all systems of a continent those keep their place behind the sorted rows.
constexpr std::size_t kFixedPairRows = 2;
constexpr std::size_t kFixedReferenceRows = 6;
constexpr int kMaxStrip = 360;
// The locale's default when no rule decides it: Europe, its multinational entry.
constexpr int kDefaultContinent = 4;
constexpr int kDefaultCountry = 1;

// A field read as a decimal number: leading blanks, an optional sign, digits; else 0.
int fieldNumber(std::string_view record, std::size_t from, std::size_t length) {
  if (from >= record.size()) return 0;
  std::string_view field = record.substr(from, length);
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  (void)end;
  return error == std::errc() ? value : 0;
}

std::string fourDigits(int value) {
  char buffer[16];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::clamp(value, 0, 9999));
  (void)error;
  std::string digits(buffer, end);
  return std::string(4 - digits.size(), '0') + digits;
}

bool isBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Records of earlier versions widened to 50 characters; nothing for any other length.
std::optional<std::string> widenLegacy(const std::string& r) {
  switch (r.size()) {
    case 42: return r.substr(0, 16) + "0000" + r.substr(16, 21) + "0000" + r.substr(37, 5);
    case 36: return r.substr(0, 16) + "00000000F" + r.substr(16, 16) + "0000" + r.substr(32, 4) + "F";
    case 32: return r.substr(0, 16) + "00000000F0008" + r.substr(16, 12) + "0000" + r.substr(28, 4) + "F";
    default: return std::nullopt;
  }
}

template <class Row>
void sortHead(std::vector<Row>& rows, std::size_t fixedTail) {
  if (rows.size() <= fixedTail) return;
  std::stable_sort(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(fixedTail),
                   [](const Row& a, const Row& b) { return a.first < b.first; });
}

}  // namespace

void DTAKOORDTRANS::landSide(SideRefs s) {
  SETDATENKONT(comboValue(s.kont));
  std::vector<std::pair<std::string, gui::ItemValue>> rows;
  rows.reserve(katalog_.ALANDLISTE_.size());
  for (const catalogue::CountryRow& row : katalog_.ALANDLISTE_) {
    rows.emplace_back(row.name, static_cast<std::int64_t>(row.index));
  }
  s.land->FillUsing(rows);
  katalog_.copyToSide(s.side);
}

void DTAKOORDTRANS::koordSide(SideRefs s) {
  const int k = comboValue(s.land);
  std::vector<std::pair<std::string, catalogue::Pair>> systems;
  std::vector<std::pair<std::string, int>> references;
  if (k >= 1 && static_cast<std::size_t>(k) <= s.paare.size()) {
    for (const catalogue::Pair& pair : s.paare[static_cast<std::size_t>(k) - 1]) {
      std::string name;
      if (getcoordname(pair.system, name)) systems.emplace_back(name, pair);
    }
    if (static_cast<std::size_t>(k) == s.paare.size()) sortHead(systems, kFixedPairRows);
  }
  if (k >= 1 && static_cast<std::size_t>(k) <= s.bezug.size()) {
    for (const int reference : s.bezug[static_cast<std::size_t>(k) - 1]) {
      std::string name;
      if (getrefname(reference, name)) references.emplace_back(name, reference);
    }
    if (static_cast<std::size_t>(k) == s.bezug.size()) sortHead(references, kFixedReferenceRows);
  }
  std::vector<std::pair<std::string, gui::ItemValue>> rows;
  s.koordRows.clear();
  for (const auto& [name, pair] : systems) {
    rows.emplace_back(name, static_cast<std::int64_t>(pair.system));
    s.koordRows.push_back(pair);
  }
  s.koord->FillUsing(rows);
  rows.clear();
  for (const auto& [name, reference] : references) rows.emplace_back(name, static_cast<std::int64_t>(reference));
  s.bez->FillUsing(rows);
}

int DTAKOORDTRANS::pairReference(const SideRefs& s) const {
  const int row = s.koord->CurrentItemNo();
  if (row < 1 || static_cast<std::size_t>(row) > s.koordRows.size()) return 0;
  return s.koordRows[static_cast<std::size_t>(row) - 1].reference;
}

void DTAKOORDTRANS::chainSystem(SideRefs s) {
  textSide(s);
  bool refFixed = false;
  const bool fixed = getcoordfixref(comboValue(s.koord), refFixed) && refFixed;
  if (ODCAUTOBEZSYSTEM->Checked() || fixed) setComboValue(s.bez, pairReference(s));
  einheitSide(s, std::nullopt);
  streifenSide(s);
  strnumSide(s);
}

DTAKOORDTRANS& DTAKOORDTRANS::LANDQUELL() {
  landSide(sideRefs(catalogue::Side::Source));
  return *this;
}
DTAKOORDTRANS& DTAKOORDTRANS::LANDZIEL() {
  landSide(sideRefs(catalogue::Side::Target));
  return *this;
}
DTAKOORDTRANS& DTAKOORDTRANS::KOORDQUELL() {
  koordSide(sideRefs(catalogue::Side::Source));
  return *this;
}
DTAKOORDTRANS& DTAKOORDTRANS::KOORDZIEL() {
  koordSide(sideRefs(catalogue::Side::Target));
  return *this;
}

void DTAKOORDTRANS::LISTBOXSELECT(const gui::ControlEvent& event) {
  DTAKOORDTRANS_VO::LISTBOXSELECT(event);
  const std::string& name = event.name;
  const SideRefs q = sideRefs(catalogue::Side::Source);
  const SideRefs z = sideRefs(catalogue::Side::Target);
  auto isBoxOf = [&](const SideRefs& s) {
    for (const gui::ComboBox* box : {s.kont, s.land, s.koord, s.bez, s.einh, s.str}) {
      if (box->Name() == name) return true;
    }
    return false;
  };
  bool continentQ = name == "COMKONTQ";
  bool continentZ = name == "COMKONTZ";
  bool countryQ = name == "COMLANDQ";
  bool countryZ = name == "COMLANDZ";
  bool systemQ = name == "COMKOORDQ";
  bool systemZ = name == "COMKOORDZ";

  // A chosen box makes a shown EPSG code of its side stale.
  for (const SideRefs* s : {&q, &z}) {
    if (!s->epsg->text().isEmpty() && isBoxOf(*s)) {
      s->epsg->clear();
      s->epsgName->SetCaption(meldung(83));
    }
  }

  // The continents follow each other unless either side shows the worldwide systems.
  const int worldwide = static_cast<int>(katalog_.AKONTINENTLISTE_.size());
  if ((continentQ || continentZ) && comboValue(q.kont) != worldwide && comboValue(z.kont) != worldwide) {
    const SideRefs& from = continentQ ? q : z;
    const SideRefs& to = continentQ ? z : q;
    if (comboValue(to.kont) != comboValue(from.kont)) {
      setComboValue(to.kont, comboValue(from.kont));
      to.epsg->clear();
      to.epsgName->SetCaption(meldung(83));
      (continentQ ? continentZ : continentQ) = true;
    }
  }

  auto selectFirstPair = [](const SideRefs& s) {
    const int k = comboValue(s.land);
    if (k < 1 || static_cast<std::size_t>(k) > s.paare.size() || s.paare[static_cast<std::size_t>(k) - 1].empty()) return;
    const catalogue::Pair first = s.paare[static_cast<std::size_t>(k) - 1].front();
    setComboValue(s.koord, first.system);
    setComboValue(s.bez, first.reference);
  };

  if (continentQ) {
    landSide(q);
    q.land->SelectItem(1);
    countryQ = true;
  }
  if (countryQ) {
    koordSide(q);
    selectFirstPair(q);
    systemQ = true;
  }
  if (systemQ) {
    chainSystem(q);
    // A new source system, country or continent discards the typed point.
    LOESCHEZIEL();
    LOESCHEQUELL();
  }
  if (name == "COMSTRQ") strnumSide(q);

  if (continentZ) {
    landSide(z);
    z.land->SelectItem(1);
    countryZ = true;
  }
  if (countryZ) {
    koordSide(z);
    selectFirstPair(z);
    systemZ = true;
  }
  if (systemZ) chainSystem(z);
  if (name == "COMSTRZ") strnumSide(z);

  ODCKOORDQX->SetFocus();
  OFOCUS_ = ODCKOORDQX;
}

void DTAKOORDTRANS::GETUSERLAND(int& continent, int& country) const {
  continent = kDefaultContinent;
  country = kDefaultCountry;
}

std::string DTAKOORDTRANS::systemString() const {
  std::string record;
  record.reserve(kRecordLength);
  auto side = [&](const gui::ComboBox* const (&boxes)[6], const gui::CheckBox* ohne) {
    for (const gui::ComboBox* box : boxes) record += fourDigits(comboValue(box));
    record += ohne->Checked() ? 'T' : 'F';
  };
  const gui::ComboBox* const source[6] = {ODCCOMKONTQ, ODCCOMLANDQ, ODCCOMKOORDQ, ODCCOMBEZQ, ODCCOMEINHQ, ODCCOMSTRQ};
  const gui::ComboBox* const target[6] = {ODCCOMKONTZ, ODCCOMLANDZ, ODCCOMKOORDZ, ODCCOMBEZZ, ODCCOMEINHZ, ODCCOMSTRZ};
  side(source, ODCOHNESTRQ);
  side(target, ODCOHNESTRZ);
  return record;
}

void DTAKOORDTRANS::applySide(SideRefs s, std::string_view record, int userContinent, int userCountry) {
  int continent = fieldNumber(record, 0, 4);
  const auto& continents = katalog_.AKONTINENTLISTE_;
  if (continent == 0 || std::none_of(continents.begin(), continents.end(),
                                     [&](const auto& row) { return row.number == continent; })) {
    continent = userContinent;
  }
  setComboValue(s.kont, continent);
  landSide(s);

  int country = fieldNumber(record, 4, 4);
  const auto& countries = katalog_.ALANDLISTE_;
  if (country == 0 ||
      std::none_of(countries.begin(), countries.end(), [&](const auto& row) { return row.index == country; })) {
    country = userCountry;
  }
  // The locale's index may not exist in another continent's list: the first country serves then.
  if (!setComboValue(s.land, country)) s.land->SelectItem(1);
  koordSide(s);

  const int k = comboValue(s.land);
  const bool known = k >= 1 && static_cast<std::size_t>(k) <= s.paare.size() &&
                     static_cast<std::size_t>(k) <= s.bezug.size();
  int system = fieldNumber(record, 8, 4);
  int reference = fieldNumber(record, 12, 4);
  if (known) {
    const catalogue::PairList& pairs = s.paare[static_cast<std::size_t>(k) - 1];
    if (!pairs.empty() && std::none_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.system == system; })) {
      system = pairs.front().system;
    }
    const catalogue::ReferenceList& refs = s.bezug[static_cast<std::size_t>(k) - 1];
    if (!refs.empty() && std::find(refs.begin(), refs.end(), reference) == refs.end()) reference = refs.front();
  }
  setComboValue(s.koord, system);
  setComboValue(s.bez, reference);

  int unit = fieldNumber(record, 16, 4);
  const auto& units = katalog_.AEINHEITEN_;
  if (std::none_of(units.begin(), units.end(), [&](const auto& row) { return row.number == unit; })) unit = 1;
  einheitSide(s, unit);
  streifenSide(s);

  int strip = kNoChoice;
  bool hasStrips = false;
  if (getcoordstrstatus(comboValue(s.koord), hasStrips) && hasStrips) {
    strip = fieldNumber(record, 20, 4);
    if ((strip <= 0 || strip > kMaxStrip) && strip != kNoChoice) strip = 0;
  }
  if (!setComboValue(s.str, strip)) s.str->SelectItem(1);
  s.ohneStr->SetChecked(record.size() >= kSideLength && record[kSideLength - 1] == 'T');
  strnumSide(s);
  textSide(s);
}

DTAKOORDTRANS& DTAKOORDTRANS::SYSTEMEINSTELLUNG(const std::string& cSystem, int nSide, bool lClear) {
  std::string record = cSystem;
  if (isBlank(record) || record.size() != kRecordLength) {
    if (std::optional<std::string> widened = isBlank(record) ? std::nullopt : widenLegacy(record)) {
      record = *widened;
    } else {
      record = kDefaultSystemString;
      CHKOM_ = meldung(47);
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
  if (lClear) {
    LOESCHEZIEL();
    LOESCHEQUELL();
  }
  return *this;
}

}  // namespace vdm::mainwindow
