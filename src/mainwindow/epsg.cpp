// The EPSG codes of the two sides: a code typed beside a side (applied by its button or by Enter)
// becomes that side's continent, country, systems, unit and strip through the geodetic library's
// EPSG table and the catalogue, with the continent coupling of the other side.
#include <optional>
#include <string>

#include "controls/dlgmsg.h"
#include "helpers/numbers.h"
#include "mainwindow/epsglookup.h"
#include "mainwindow/koordtrans.h"
#include "mainwindow/koordtrans_side.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow {

namespace {

constexpr int kTextEpsgUnknown = 79;
constexpr int kTextNoEpsg = 83;
constexpr long long kEpsgCodeMax = 65535;

// The code a field holds: its whole text is a whole number; a number too large for any code reads
// as one that is. Nothing for a text that holds none ("12ab", "12.5").
std::optional<long long> typedCode(const std::string& text) { return wholeTextNumber(text); }

std::string withCode(std::string message, const std::string& code) {
  for (auto mark = message.find('#'); mark != std::string::npos; mark = message.find('#', mark + code.size())) {
    message.replace(mark, 1, code);
  }
  return message;
}

}  // namespace

EpsgLookup lookUpEpsg(catalogue::Catalogue& katalog, int code) {
  EpsgLookup out;
  EpsgPlacement p;
  std::string continentCode, countryCode;
  if (!getepsg2zelkor(code, p.system, p.reference, p.strip, p.withoutStrip, p.threeD, p.unit, continentCode,
                      countryCode)) {
    geterrorcode(out.libraryText);
    return out;
  }
  p.continent = katalog.SETDATENKONT(continentCode);
  const std::optional<int> country = katalog.findEntry(countryCode, p.system, p.reference);
  if (!country) return out;
  p.country = *country;
  out.placement = p;
  return out;
}

DTAKOORDTRANS& DTAKOORDTRANS::BUTEPSGQ() {
  epsgSide(sideRefs(catalogue::Side::Source), sideRefs(catalogue::Side::Target));
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::BUTEPSGZ() {
  epsgSide(sideRefs(catalogue::Side::Target), sideRefs(catalogue::Side::Source));
  return *this;
}

void DTAKOORDTRANS::epsgSide(SideRefs s, SideRefs other) {
  if (gDateiLaeuft) return;
  // A field that holds no whole number (empty among them; the keyboard gives it digits only) asks
  // for nothing. A number is a code the user wants, and one that names no system is said so, 0
  // as well as any other.
  const std::optional<long long> typed = typedCode(s.epsg->text().toStdString());
  if (!typed) return;
  const long long code = *typed;
  auto fail = [&](const std::string& libraryText) {
    showEpsg(s, 0);
    const std::string message =
        libraryText.empty() ? withCode(meldung(kTextEpsgUnknown), std::to_string(code)) : libraryText;
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(message);
  };
  if (code <= 0 || code > kEpsgCodeMax) return fail({});

  const int continentBefore = comboValue(s.kont);
  const EpsgLookup found = lookUpEpsg(katalog_, static_cast<int>(code));
  // A refusal without a text of its own still names the code.
  if (!found.placement) return fail(found.libraryText);
  const EpsgPlacement& p = *found.placement;
  const int continent = p.continent;

  const bool source = s.side == catalogue::Side::Source;
  std::string record = fourDigits(continent) + fourDigits(p.country) + fourDigits(p.system) + fourDigits(p.reference) +
                       fourDigits(p.unit) + fourDigits(p.strip) + (p.withoutStrip ? 'T' : 'F');
  const std::string filler(2 * kSideRecordLength - record.size(), '0');
  record = source ? record + filler : filler + record;
  const auto otherHalf = [&] {
    const std::string both = systemString();
    return source ? both.substr(kSideRecordLength) : both.substr(0, kSideRecordLength);
  };
  const std::string otherBefore = otherHalf();

  // The other side keeps the selection the user gave it; only a new continent takes it along.
  keptSide_ = other.side;
  SYSTEMEINSTELLUNG(record, source ? 1 : 2, true);
  keptSide_.reset();
  if (p.threeD) PROSET3DMODUS(true, true);
  showEpsg(s, static_cast<int>(code));
  // A code of another continent takes the other side along, unless either side shows the
  // worldwide systems; the selection handler refills it from that continent's first country.
  const int worldwide = static_cast<int>(katalog_.AKONTINENTLISTE_.size());
  if (continent != continentBefore && continent != worldwide && comboValue(other.kont) != worldwide &&
      comboValue(other.kont) != continent) {
    setComboValue(other.kont, continent);
    LISTBOXSELECT({other.kont, other.kont->Name()});
  }
  if (otherHalf() != otherBefore) {
    other.epsg->clear();
    showEpsg(other, 0);
  }
}

void DTAKOORDTRANS::showEpsg(const SideRefs& s, int code) {
  if (code == 0) {
    s.epsgActive = 0;
    s.epsgName->SetCaption(meldung(kTextNoEpsg));
    return;
  }
  std::string name;
  if (!getepsgcrsname(code, name)) return;
  s.epsgActive = code;
  s.epsgName->SetCaption("EPSG " + std::to_string(code) + ": " + name);
}

}  // namespace vdm::mainwindow
