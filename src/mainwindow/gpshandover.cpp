// A position the GPS dialog hands over: transformed with the window's current selections,
// summands and multipliers, shown like a typed point and given back as texts: the easting and the
// northing by what they are, not by the order the target shows them in.
#include <algorithm>
#include <string>

#include "controls/dlgmsg.h"
#include "helpers/numbers.h"
#include "mainwindow/koordtrans.h"
#include "mainwindow/koordtrans_side.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow {

namespace {

constexpr int kHandOverDecimals = 5;
constexpr int kHandOverHeightDecimals = 3;
constexpr int kHandOverWidth = 40;

std::string handOverText(double value, int decimals) {
  const std::string text = FORMNUM(value, kHandOverWidth, decimals);
  return text.substr(std::min(text.size(), text.find_first_not_of(' ')));
}

}  // namespace

DTAKOORDTRANS& DTAKOORDTRANS::BERECHNENWERTGPS(double nX, double nY, double nH, std::string& cX, std::string& cY,
                                               std::string& cH) {
  cX.clear();
  cY.clear();
  cH.clear();
  const SideRefs q = sideRefs(catalogue::Side::Source);
  const SideRefs z = sideRefs(catalogue::Side::Target);
  SCHREIBEQUELL(nX, nY, std::string(), nH);
  sideFactors(true).apply(nX, nY);
  double x2 = 0.0, y2 = 0.0, h2 = 0.0;
  std::string notation2;
  const int sysQ = comboValue(q.koord), refQ = comboValue(q.bez), unitQ = comboValue(q.einh), strQ = comboValue(q.str);
  const int sysZ = comboValue(z.koord), refZ = comboValue(z.bez), unitZ = comboValue(z.einh), strZ = comboValue(z.str);
  const bool ohneQ = q.ohneStr->Checked();
  const bool ohneZ = z.ohneStr->Checked();
  const bool ok = g3DModus ? coordtrans3dex(nX, nY, {}, nH, sysQ, refQ, unitQ, strQ, ohneQ, x2, y2, notation2, h2, sysZ,
                                            refZ, unitZ, strZ, ohneZ)
                           : coordtransex(nX, nY, {}, sysQ, refQ, unitQ, strQ, ohneQ, x2, y2, notation2, sysZ, refZ,
                                          unitZ, strZ, ohneZ);
  if (!ok) {
    LOESCHEZIEL();
    std::string error;
    geterrorcode(error);
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(error);
    return *this;
  }
  if (NKOORDTYPZ_ == 0) {
    notation2.clear();
    sideFactors(false).apply(x2, y2);
  }
  if (!g3DModus) h2 = 0.0;
  SCHREIBEZIEL(x2, y2, notation2, h2);
  if (shellLinks().refreshExtraParameters) shellLinks().refreshExtraParameters(false);
  // The dialog and its track file take an easting and a northing, whichever the target shows first;
  // geographic and geocentric targets have neither.
  bool plane = false, northingFirst = false;
  if (NKOORDTYPZ_ == 0 && getcoordeastnorth(sysZ, plane, northingFirst) && plane) {
    cX = handOverText(northingFirst ? y2 : x2, kHandOverDecimals);
    cY = handOverText(northingFirst ? x2 : y2, kHandOverDecimals);
  }
  if (g3DModus) cH = handOverText(h2, kHandOverHeightDecimals);
  return *this;
}

}  // namespace vdm::mainwindow
