// The selection chain of both sides: country lists, coordinate-system and reference-system
// lists and the handler of a choice in any selection box.
#include <algorithm>
#include <charconv>
#include <string_view>

#include "controls/dlgmsg.h"
#include "helpers/numbers.h"
#include "mainwindow/koordtrans.h"
#include "mainwindow/koordtrans_side.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow {

namespace {

// Every pair list ends with the two user systems, every reference list with six fixed entries;
// in the list of all systems of a continent those keep their place behind the sorted rows.
constexpr std::size_t kFixedPairRows = 2;
constexpr std::size_t kFixedReferenceRows = 6;

// Notations of the same geographic coordinates: a typed point converts between them.
bool isNotationSystem(int system) { return system == 1 || system == 6 || system == 32 || system == 33 || system == 34; }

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
  const int system = comboValue(s.koord);
  if (ODCAUTOBEZSYSTEM->Checked() || ISREFFIXED(system)) setComboValue(s.bez, pairReference(s));
  // A new system follows the other side's coupled reference, except the user-defined systems,
  // which lead with their own.
  const bool otherLeads = system != 1000 && system != 1100;
  if (s.side == catalogue::Side::Source) {
    BEZSYSQUELLABGL(otherLeads);
  } else {
    BEZSYSZIELABGL(otherLeads);
  }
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
  const std::string& name = event.name;
  // The box already shows the new row; the system shown before is the one the chain last set.
  const int oldSystemQ = name == "COMKOORDQ" ? shownSystemQ_ : 0;
  DTAKOORDTRANS_VO::LISTBOXSELECT(event);
  const SideRefs q = sideRefs(catalogue::Side::Source);
  const SideRefs z = sideRefs(catalogue::Side::Target);
  auto isBoxOf = [&](const SideRefs& s) {
    for (const gui::ComboBox* box : {s.kont, s.land, s.koord, s.bez, s.einh, s.str}) {
      if (box->Name() == name) return true;
    }
    return false;
  };
  // What each side's lists show before the chain runs: a side whose lists the chain changes (a
  // reference both sides share follows the other side) no longer shows the system of its code.
  const std::string recordBefore = systemString();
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
      showEpsg(*s, 0);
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
      showEpsg(to, 0);
      (continentQ ? continentZ : continentQ) = true;
    }
  }

  auto selectFirstPair = [](const SideRefs& s) {
    const int k = comboValue(s.land);
    if (k < 1 || static_cast<std::size_t>(k) > s.paare.size() || s.paare[static_cast<std::size_t>(k) - 1].empty())
      return;
    const catalogue::Pair first = s.paare[static_cast<std::size_t>(k) - 1].front();
    setComboValue(s.koord, first.system);
    setComboValue(s.bez, first.reference);
  };
  const bool recalculate = !LDATEIMODUS_;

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
    const int newSystem = comboValue(q.koord);
    shownSystemQ_ = newSystem;
    bool kept = false;
    double x = 0.0, y = 0.0, h = 0.0;
    std::string notation;
    // A typed point converts to the new notation only as the numbers it holds; a field that holds
    // none is named and the point discarded, never converted as 0.
    if (isNotationSystem(oldSystemQ) && isNotationSystem(newSystem) &&
        (ODCKOORDQX->text().isEmpty() || readSourcePoint(x, y, notation, h))) {
      if (NOTATIONWECHSEL(x, y, oldSystemQ, newSystem)) {
        if (SCHREIBEQUELL(x, y, std::string(), h) && recalculate) {
          BERECHNEN();
          kept = true;
        }
      } else if (controls::gMeldung != nullptr) {
        std::string error;
        geterrorcode(error);
        controls::gMeldung->MELDUNGFEHLER(error);
      }
    }
    if (!kept) {
      LOESCHEZIEL();
      LOESCHEQUELL();
    }
  }
  if (name == "COMBEZQ") BEZSYSQUELLABGL(false);
  if ((name == "COMBEZQ" || name == "COMEINHQ") && recalculate) BERECHNEN();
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
  if (systemZ) {
    chainSystem(z);
    if (recalculate) BERECHNEN();
  }
  if (name == "COMBEZZ") BEZSYSZIELABGL(false);
  if ((name == "COMBEZZ" || name == "COMEINHZ") && recalculate) BERECHNEN();
  if (name == "COMSTRZ") {
    strnumSide(z);
    if (recalculate) BERECHNEN();
  }

  const std::string recordAfter = systemString();
  for (const SideRefs* s : {&q, &z}) {
    const std::size_t from = s->side == catalogue::Side::Source ? 0 : kSideRecordLength;
    if (recordAfter.compare(from, kSideRecordLength, recordBefore, from, kSideRecordLength) == 0) continue;
    if (s->epsg->text().isEmpty() && s->epsgActive == 0) continue;
    s->epsg->clear();
    showEpsg(*s, 0);
  }

  if (shellLinks().refreshCurrentParameters) shellLinks().refreshCurrentParameters();
  ODCKOORDQX->SetFocus();
  OFOCUS_ = ODCKOORDQX;
}

}  // namespace vdm::mainwindow
