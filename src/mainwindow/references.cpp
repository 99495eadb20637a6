// The reference systems of the two sides kept in step: fixed references lock their box, an NTv2
// reference drags the other side to its partner, the coupled references follow the leading side,
// the ellipsoid transition is shown, and NTv2 grid files are assigned from a folder.
#include <QCoreApplication>

#include <algorithm>
#include <array>

#include "controls/dlgmsg.h"
#include "helpers/files.h"
#include "mainwindow/koordtrans.h"
#include "mainwindow/koordtrans_side.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow {

namespace {

// Reference systems that the two sides share; searched in this order.
constexpr std::array<int, 4> kCoupledReferences = {1000, 1100, 1150, 1200};
constexpr int kNeutralFallback = 1100;

bool isCoupled(int reference) {
  return std::find(kCoupledReferences.begin(), kCoupledReferences.end(), reference) != kCoupledReferences.end();
}

bool isNtv(int reference) {
  bool ntv = false;
  return getntvrefstatus(reference, ntv) && ntv;
}

std::string replaceAll(std::string text, std::string_view mark, const std::string& by) {
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) {
    text.replace(at, mark.size(), by);
  }
  return text;
}

// The name that stands after the next ":" and one separator character, up to the next blank;
// `from` moves behind the ":" that was used.
std::optional<std::string> nameAfterColon(const std::string& text, std::size_t& from) {
  const std::size_t colon = text.find(':', from);
  if (colon == std::string::npos) return std::nullopt;
  const std::size_t start = colon + 2;
  if (start > text.size()) return std::nullopt;
  const std::size_t blank = text.find(' ', start);
  if (blank == std::string::npos) return std::nullopt;
  from = colon + 1;
  return text.substr(start, blank - start);
}

// The source and target ellipsoid names of the library's description: labelled as "...: name ..."
// or, without labels, the first word of the first and of the second line.
std::optional<std::pair<std::string, std::string>> ellipsoidNames(const std::string& text) {
  if (text.find(':') != std::string::npos) {
    std::size_t from = 0;
    const std::optional<std::string> source = nameAfterColon(text, from);
    const std::optional<std::string> target = source ? nameAfterColon(text, from) : std::nullopt;
    if (!source || !target) return std::nullopt;
    return std::make_pair(*source, *target);
  }
  const std::size_t lineEnd = text.find('\n');
  if (lineEnd == std::string::npos) return std::nullopt;
  auto firstWord = [](std::string_view line) {
    const std::size_t end = line.find_first_of(" \r\n");
    return std::string(line.substr(0, end));
  };
  std::string source = firstWord(std::string_view(text).substr(0, lineEnd));
  std::string target = firstWord(std::string_view(text).substr(lineEnd + 1));
  if (source.empty() || target.empty()) return std::nullopt;
  return std::make_pair(std::move(source), std::move(target));
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
  return text;
}

}  // namespace

bool DTAKOORDTRANS::ISREFFIXED(int system) const {
  bool fixed = false;
  getcoordfixref(system, fixed);
  return fixed;
}

bool DTAKOORDTRANS::ISNEUTRALBEZSYS(int reference) const { return !isNtv(reference) && !isCoupled(reference); }

long DTAKOORDTRANS::NEUTRALBEZSYS(const std::vector<int>& references, int preferred) const {
  if (ISNEUTRALBEZSYS(preferred)) return preferred;
  for (const int reference : references) {
    if (ISNEUTRALBEZSYS(reference)) return reference;
  }
  if (std::find(references.begin(), references.end(), kNeutralFallback) != references.end()) return kNeutralFallback;
  // An empty list offers nothing better than what was asked for.
  return references.empty() ? preferred : references.front();
}

DTAKOORDTRANS& DTAKOORDTRANS::BEZSYSQUELLABGL(bool otherLeads) {
  matchReferences(catalogue::Side::Source, otherLeads);
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::BEZSYSZIELABGL(bool otherLeads) {
  matchReferences(catalogue::Side::Target, otherLeads);
  return *this;
}

void DTAKOORDTRANS::matchReferences(catalogue::Side selfSide, bool otherLeads) {
  QCoreApplication::processEvents();
  const SideRefs self = sideRefs(selfSide);
  const SideRefs other =
      sideRefs(selfSide == catalogue::Side::Source ? catalogue::Side::Target : catalogue::Side::Source);

  if (ISREFFIXED(comboValue(self.koord))) {
    self.bez->Disable();
    otherLeads = false;
  } else {
    self.bez->Enable();
  }

  // The other side's admissible references and the one paired with its shown system.
  auto otherNeutral = [&]() {
    const int k = comboValue(other.land);
    const std::vector<int> none;
    const std::vector<int>& list = k >= 1 && static_cast<std::size_t>(k) <= other.bezug.size()
                                       ? other.bezug[static_cast<std::size_t>(k) - 1]
                                       : none;
    return static_cast<int>(NEUTRALBEZSYS(list, pairReference(other)));
  };

  // A side kept as it stands while an EPSG code is applied to the other follows no grid partner.
  // A reference that both sides must share (the coupled ones) cannot stay on it alone, though: the
  // coupling below follows the code's side as on any selection, or the lists would show what no
  // computation takes.
  const bool otherKept = keptSide_ == other.side;
  const int reference = comboValue(self.bez);
  const bool ntv = isNtv(reference);
  int partner = 0;
  if (ntv && getntvrefbelong(reference, partner) && !otherKept) {
    if (comboValue(other.kont) != comboValue(self.kont)) {
      setComboValue(other.kont, comboValue(self.kont));
      landSide(other);
    }
    if (comboValue(other.land) != comboValue(self.land)) {
      setComboValue(other.land, comboValue(self.land));
      koordSide(other);
      const int k = comboValue(other.land);
      if (k >= 1 && static_cast<std::size_t>(k) <= other.paare.size() &&
          !other.paare[static_cast<std::size_t>(k) - 1].empty()) {
        setComboValue(other.koord, other.paare[static_cast<std::size_t>(k) - 1].front().system);
        if (other.side == catalogue::Side::Source) shownSystemQ_ = comboValue(other.koord);
      }
      // The lists that follow a coordinate system must describe the one now shown.
      textSide(other);
      einheitSide(other, std::nullopt);
      streifenSide(other);
      strnumSide(other);
    }
    setComboValue(other.bez, partner);
  }
  if (ntv) NTVDATEIAUTOZUW(reference);
  if (!ntv && !otherKept && isNtv(comboValue(other.bez))) setComboValue(other.bez, otherNeutral());

  for (const int coupled : kCoupledReferences) {
    if (otherLeads) {
      if (comboValue(other.bez) == coupled) {
        setComboValue(self.bez, coupled);
        break;
      }
    } else {
      if (comboValue(self.bez) == coupled) {
        if (comboValue(other.bez) != coupled) setComboValue(other.bez, coupled);
        break;
      }
      if (comboValue(other.bez) == coupled) setComboValue(other.bez, otherNeutral());
    }
  }

  QCoreApplication::processEvents();
  ELLIPSUEBERGANG();
}

DTAKOORDTRANS& DTAKOORDTRANS::ELLIPSUEBERGANG() {
  std::string text;
  std::string shown;
  if (getellsys(comboValue(ODCCOMBEZQ), comboValue(ODCCOMBEZZ), comboValue(ODCCOMKOORDQ), comboValue(ODCCOMKOORDZ),
                text)) {
    if (const auto names = ellipsoidNames(text)) {
      const auto& [source, target] = *names;
      if (source != target) {
        shown = meldung(61) + ": " + source + " --> " + target;
      } else if (const std::string name = upper(source); name.find(meldung(58)) != std::string::npos) {
        shown = meldung(59);
      } else if (name.find(meldung(69)) != std::string::npos) {
        shown = meldung(70);
      } else {
        shown = meldung(60) + " (" + source + ")";
      }
    }
  }
  ODCTEXT10->SetCaption(shown);
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::NTVDATEIAUTOZUW(int reference, bool force) {
  if (!LZUORDAUTONTV2_ || CVERZNAMENTV2_.empty()) return *this;
  int partner = 0;
  getntvrefbelong(reference, partner);
  if (!force && (reference == lastNtvReference_ || (partner != 0 && partner == lastNtvReference_))) return *this;
  // Noted before the search, so that a failed search is not repeated either.
  lastNtvReference_ = reference;
  std::string file;
  if (getntvdirmatch(reference, CVERZNAMENTV2_, file)) {
    setntvbinautodir(CVERZNAMENTV2_);
    CDATEINAMENTV2_ = file;
    const ShellLinks& links = shellLinks();
    if (links.ntv2TakeOver) links.ntv2TakeOver();
    if (links.refreshCurrentParameters) links.refreshCurrentParameters();
    if (controls::gMeldung != nullptr)
      controls::gMeldung->MELDUNGERFOLG(replaceAll(meldung(80), "#", GETFILEALONE(file)));
  } else if (controls::gMeldung != nullptr) {
    controls::gMeldung->MELDUNGFEHLER(replaceAll(meldung(81), "#", CVERZNAMENTV2_));
  }
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::PROSETPOLYVALID(bool on) {
  if (on == LPOLYVALIDNTV2_) return *this;
  LPOLYVALIDNTV2_ = on;
  setntvpolyvalid(on ? 1 : 0);
  return *this;
}

}  // namespace vdm::mainwindow
