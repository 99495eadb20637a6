// The main window's profile in section "ProgrammFen" of the program's ini file: the selections
// of both sides, the wanted decimals, the 3D, automatic-reference and area-limit switches and the
// profile comment, flattened into {key, value} pairs and applied in their fixed order.
#include <algorithm>

#include "helpers/ini.h"
#include "mainwindow/koordtrans.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow {

namespace {

constexpr const char* kSection = "ProgrammFen";
constexpr const char* kKeys[] = {"ParaKoord", "ParaDezimal", "Para3D", "ParaBezAuto", "ParaBerGrenz", "ParaKomKoTr"};

std::string logic(bool on) { return on ? "T" : "F"; }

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

const std::string* valueOf(const std::vector<ProfilePair>& pairs, std::string_view key) {
  const auto found = std::find_if(pairs.begin(), pairs.end(), [&](const ProfilePair& p) { return p.first == key; });
  return found == pairs.end() ? nullptr : &found->second;
}

}  // namespace

std::vector<ProfilePair> DTAKOORDTRANS::PROFILPRG2ARRAY() const {
  return {
      {"ParaKoord", systemString()},
      {"ParaDezimal", ODCNKSSOLLQ->text().toStdString() + ODCNKSSOLLZ->text().toStdString()},
      {"Para3D", logic(g3DModus)},
      {"ParaBezAuto", logic(ODCAUTOBEZSYSTEM->Checked())},
      {"ParaBerGrenz", logic(ODCBEREICHSGRENZEN->Checked())},
      {"ParaKomKoTr", CHKOM_},
  };
}

DTAKOORDTRANS& DTAKOORDTRANS::PROFILARRAY2PRG(const std::vector<ProfilePair>& pairs) {
  auto value = [&](std::string_view key) {
    const std::string* found = valueOf(pairs, key);
    return found != nullptr ? *found : std::string();
  };

  PROSET3DMODUS(false, true);
  if (value("Para3D") == "T") PROSET3DMODUS(true, true);

  const std::string decimals = value("ParaDezimal");
  WNKSQ_ = decimalsWish(decimals.empty() ? ' ' : decimals.front());
  WNKSZ_ = decimalsWish(decimals.empty() ? ' ' : decimals.back());
  ODCNKSSOLLQ->setText(QString::fromStdString(decimalsCode(WNKSQ_)));
  ODCNKSSOLLZ->setText(QString::fromStdString(decimalsCode(WNKSZ_)));

  ODCAUTOBEZSYSTEM->SetChecked(value("ParaBezAuto") == "T");
  const bool areaLimits = value("ParaBerGrenz") == "T";
  setcoordarea(areaLimits ? 1 : 0);
  ODCBEREICHSGRENZEN->SetChecked(areaLimits);

  SYSTEMEINSTELLUNG(value("ParaKoord"), 0, true);

  const std::string comment = value("ParaKomKoTr");
  CHKOM_ = comment.empty() ? meldung(47) : comment;
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::PROFILINI2ARRAY() {
  const std::string& file = shellLook().iniFile;
  std::vector<ProfilePair> pairs;
  for (const char* key : kKeys) pairs.emplace_back(key, file.empty() ? std::string() : GETINISTRING(kSection, key, file));
  return PROFILARRAY2PRG(pairs);
}

bool DTAKOORDTRANS::PROFILARRAY2INI() {
  const std::string& file = shellLook().iniFile;
  if (file.empty()) return true;
  bool written = true;
  for (const auto& [key, value] : PROFILPRG2ARRAY()) written = WRITEINISTRING(kSection, key, value, file) && written;
  return written;
}

}  // namespace vdm::mainwindow
