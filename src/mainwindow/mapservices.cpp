// The map services of the main window: the source point as WGS84 degrees in the browser's map
// pages and as a placemark file for the globe viewer, guarded by the services' terms, which the
// user accepts once in a notice that also opens the terms pages, two tests and the help.
#include "mainwindow/mapservices.h"
#include "mainwindow/errormessage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

#include "controls/dlgmsg.h"
#include "controls/textboxmb.h"
#include "filetrans/xmltext.h"
#include "helpers/ini.h"
#include "helpers/language.h"
#include "helpers/numbers.h"
#include "helpers/sysquery.h"
#include "helpers/tokens.h"
#include "mainwindow/koordtrans.h"
#include "mainwindow/koordtrans_side.h"
#include "platform/system/shell.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow {

namespace {

// The longest text needed fits this width: a negative longitude with 8 decimals, such as
// "-179.12345678", takes 13 characters.
constexpr int kNumberWidth = 15;
constexpr const char* kTermsSection = "Copyright";
constexpr const char* kTermsKey = "MapServerAccept";
// openKml appends this name to the folder from GETAPPPATH without adding a separator, so the
// folder has to end in one.
constexpr const char* kGlobeProgram = "googleearth";
constexpr const char* kGlobeFolder = "google/earth/pro";
// The map point: geographic longitude and latitude in decimal degrees on WGS84.
constexpr int kMapSystem = 6;
// System, reference and unit together are the target of both transformation calls in
// BERECHNENMAPSERVICE; changing one of them changes what the address builders and the placemark
// receive as longitude and latitude.
constexpr int kMapReference = 10;
constexpr int kMapUnit = 1000;
// getntvrefequiv can succeed and still deliver this value; it then counts as no equivalent, and a
// substitute reference system is chosen.
constexpr int kNoEquivalent = 5000;
// The point of the notice's tests (longitude, latitude).
constexpr double kTestLongitude = 8.68194444;
constexpr double kTestLatitude = 50.11055556;
constexpr const char* kTestLabel = "HobrakSoft";

constexpr int kTextSubstituteReference = 12;
constexpr int kTextEmptySource = 24;
constexpr int kTextNotCreated = 27;
constexpr int kTextKmlNotOpened = 33;
constexpr int kTextNotice = 73;
constexpr int kTextTermsButton = 74;
constexpr int kTextNoticeCaption = 75;
constexpr int kTextTestMaps = 84;
constexpr int kTextTestGlobe = 85;
constexpr int kNoticeButtonWidthPx = 125;
constexpr int kNoticeIcon = 4;

// Language code, OpenStreetMap copyright path, Google terms path.
struct TermsRow {
  const char* language;
  // Both paths are appended directly to a site constant that already ends in "/", so they start
  // without one.
  const char* osm;
  const char* google;
};
// A row may pair pages in different languages: "bos" has the English OpenStreetMap page beside the
// bs_BS Google page.
constexpr TermsRow kTermsRows[] = {
    {"ger", "copyright/de", "intl/de_DE/help/terms_maps.html"},
    {"bos", "copyright/en", "intl/bs_BS/help/terms_maps.html"},
    {"fra", "copyright/fr", "intl/fr_FR/help/terms_maps.html"},
    {"ita", "copyright/it", "intl/it_IT/help/terms_maps.html"},
    {"prt", "copyright/pt", "intl/pt_PT/help/terms_maps.html"},
    {"spa", "copyright/es", "intl/es_ES/help/terms_maps.html"},
    {"ell", "copyright/el", "intl/el_EL/help/terms_maps.html"},
    {"slv", "copyright/sl", "intl/sl_SL/help/terms_maps.html"},
};
constexpr TermsRow kDefaultTerms{"", "copyright/en", "intl/en_EN/help/terms_maps.html"};

// Compares the code exactly, case included, and falls back to the English row for a language
// without one. The reference points into constant tables, so it stays valid after the call.
const TermsRow& termsRow(std::string_view language) {
  for (const TermsRow& row : kTermsRows) {
    if (language == row.language) return row;
  }
  return kDefaultTerms;
}

bool german() { return gSprache == "ger"; }

std::string lower(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// The blanks that fill the field up to kNumberWidth have to go, since the text is put into
// addresses and KML coordinates. With 6 decimals 50.11055556 becomes "50.110556".
std::string mapNumber(double value, int decimals) { return spaceTrimmed(FORMNUM(value, kNumberWidth, decimals)); }

// Takes longitude first but writes latitude first, in the marker part and in the map part alike.
// The test point with 8 decimals ends in "#map=17/50.11055556/8.68194444", where 17 is the zoom
// level.
std::string osmAddress(double longitude, double latitude, int decimals) {
  const std::string lat = mapNumber(latitude, decimals);
  const std::string lon = mapNumber(longitude, decimals);
  return std::string(kOsmSite) + "?mlat=" + lat + "&mlon=" + lon + "#map=17" + "/" + lat + "/" + lon;
}

// The point appears twice: "q" sets the labelled marker, "ll" the centre of the map. Both want
// latitude before longitude, the reverse of the parameters.
std::string googleMapsAddress(double longitude, double latitude, std::string_view label, int decimals) {
  const std::string lat = mapNumber(latitude, decimals);
  const std::string lon = mapNumber(longitude, decimals);
  return std::string(kGoogleMapsSite) + "?q=" + lat + "," + lon + "+(" + std::string(label) + ")" + "&ll=" + lat + "," +
         lon + "&z=17" + "&output=html" + "&iwloc=N";
}

std::string googleMapsLabel(std::string_view language) {
  // The "+" stands for a blank in the query, because googleMapsAddress inserts the label without
  // encoding it.
  return std::string("VELDOMARpro+") + (language == "ger" ? "Koordinate" : "coordinate");
}

std::string osmTermsAddress(std::string_view language) { return std::string(kOsmSite) + termsRow(language).osm; }

std::string googleTermsAddress(std::string_view language) {
  return std::string(kGoogleSite) + termsRow(language).google;
}

std::string placemarkKml(std::string_view folderName, std::string_view placemarkName, bool description,
                         double longitude, double latitude, int decimals) {
  const std::string lat = mapNumber(latitude, decimals);
  const std::string lon = mapNumber(longitude, decimals);
  std::string kml;
  auto line = [&kml](const std::string& text) { kml += text + kCrLf; };
  line(R"(<?xml version="1.0" encoding="UTF-8"?>)");
  line(R"(<kml xmlns="http://www.opengis.net/kml/2.2">)");
  line(" <Folder>");
  line("  <name>" + filetrans::xmlEscaped(folderName) + "</name>");
  line("  <Placemark>");
  line("   <name>" + filetrans::xmlEscaped(placemarkName) + "</name>");
  if (description) line("   <description>Lat: " + lat + "; Lon: " + lon + "</description>");
  line("   <Point>");
  // KML wants longitude, latitude, height, the reverse of the description line above. The height
  // is fixed at 0.0, as the source height is not passed on to here.
  line("    <coordinates>" + lon + "," + lat + ",0.0</coordinates>");
  line("   </Point>");
  line("  </Placemark>");
  line(" </Folder>");
  line("</kml>");
  return kml;
}

// ---------------------------------------------------------------- the window's services

bool DTAKOORDTRANS::mapTermsAccepted() {
  const std::string& ini = shellLook().iniFile;
  // Compared in lower case, so the "Yes" that BUTMAPSERVICEINFO writes is recognised.
  if (lower(GETINISTRING(kTermsSection, kTermsKey, ini)) == "yes") return true;
  BUTMAPSERVICEINFO();
  // The notice hands back no result, so its answer is read from the ini file again. After the
  // terms, test or help button there is still no "yes", and the service asked for does not open.
  return lower(GETINISTRING(kTermsSection, kTermsKey, ini)) == "yes";
}

// Turns the source point into WGS84 degrees in three steps: read the fields, settle on a reference
// system the library can convert, transform. The two results are written only on success; on false
// the callers must not use them.
bool DTAKOORDTRANS::BERECHNENMAPSERVICE(double& longitude, double& latitude) {
  if (spaceTrimmed(ODCKOORDQX->text().toStdString()).empty()) {
    ODCKOORDQX->SetFocus();
    showError(meldung(kTextEmptySource));
    return false;
  }
  const SideRefs q = sideRefs(catalogue::Side::Source);
  double x = 0.0, y = 0.0, h = 0.0;
  std::string notation;
  // The map shows the point typed or none: a field that holds no number is named, as a calculation
  // names it.
  if (!readSourcePoint(x, y, notation, h)) return false;
  if (!SCHREIBEQUELL(x, y, notation, h)) return false;
  // The factors come after SCHREIBEQUELL, which is thus called with the values before them; the
  // transformation below gets the values after them.
  sideFactors(true).apply(x, y);

  int reference = comboValue(q.bez);
  if (!ISNEUTRALBEZSYS(reference)) {
    bool ntv = false;
    int equivalent = 0;
    // The order matters: the equivalent is asked for only once the status call has succeeded. A
    // system that is known and flagged but yields kNoEquivalent goes to the substitute branch like
    // an unknown one.
    const bool known = getntvrefstatus(reference, ntv) && getntvrefequiv(reference, equivalent);
    if (known && ntv && equivalent != kNoEquivalent) {
      reference = equivalent;
    } else {
      // The map needs a datum the library can take to WGS84 on its own: the one the country
      // pairs with the system, else the system's standard one.
      std::string name;
      int substitute = pairReference(q);
      getrefname(substitute, name);
      // Name and number are passed together, so that the hint below names the system that is
      // really used, not the pair's one fetched before.
      if (!ISNEUTRALBEZSYS(substitute)) getcoordstdrefsys(comboValue(q.koord), name, substitute);
      reference = substitute;
      // The hint does not stop the calculation; it goes on with the substitute even when there is
      // no message window.
      if (controls::gMeldung != nullptr) {
        controls::gMeldung->MELDUNGHINWEIS(meldung(kTextSubstituteReference) + kCrLf + name);
      }
    }
  }

  double lon = 0.0, lat = 0.0, h2 = 0.0;
  std::string text2;
  const int system = comboValue(q.koord), unit = comboValue(q.einh), strip = comboValue(q.str);
  const bool withoutStrip = q.ohneStr->Checked();
  // In 3D mode the source height takes part in the transformation, but the resulting h2 is
  // dropped, as the map needs only longitude and latitude.
  const bool ok = g3DModus ? coordtrans3dex(x, y, notation, h, system, reference, unit, strip, withoutStrip, lon, lat,
                                            text2, h2, kMapSystem, kMapReference, kMapUnit, 0, false)
                           : coordtransex(x, y, notation, system, reference, unit, strip, withoutStrip, lon, lat, text2,
                                          kMapSystem, kMapReference, kMapUnit, 0, false);
  if (ok) {
    longitude = lon;
    latitude = lat;
  } else {
    std::string error;
    geterrorcode(error);
    showError(error);
  }
  ODCKOORDQX->SetFocus();
  return ok;
}

void DTAKOORDTRANS::PROMAPSERVICEOSM() {
  // The running file is tested first, so that the terms notice does not open during a file run.
  if (gDateiLaeuft || !mapTermsAccepted()) return;
  double longitude = 0.0, latitude = 0.0;
  if (!BERECHNENMAPSERVICE(longitude, latitude)) return;
  openWebAddress(osmAddress(longitude, latitude));
}

void DTAKOORDTRANS::PROMAPSERVICEGM() {
  if (gDateiLaeuft || !mapTermsAccepted()) return;
  double longitude = 0.0, latitude = 0.0;
  if (!BERECHNENMAPSERVICE(longitude, latitude)) return;
  openWebAddress(googleMapsAddress(longitude, latitude, googleMapsLabel(gSprache)));
}

bool DTAKOORDTRANS::writePlacemark(const std::string& path, const std::string& folderName,
                                   const std::string& placemarkName, bool description, double longitude,
                                   double latitude) {
  // Binary mode keeps the CR LF line ends as placemarkKml builds them; text mode on Windows would
  // write CR CR LF. An earlier placemark file is replaced.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  // The flag also picks the precision: 6 decimals for the user's point with a description, 8 for
  // the test point without one.
  file << placemarkKml(folderName, placemarkName, description, longitude, latitude,
                       description ? kMapDecimals : kMapTestDecimals);
  // Closed before the check because buffered data may fail only when it is flushed, and because
  // the viewer opens the file right after.
  file.close();
  return !file.fail();
}

void DTAKOORDTRANS::PROMAPSERVICEGE() {
  if (gDateiLaeuft || !mapTermsAccepted()) return;
  double longitude = 0.0, latitude = 0.0;
  if (!BERECHNENMAPSERVICE(longitude, latitude)) return;
  // PROMAPSERVICETESTGE writes to the same path, so the user's placemark and the test's replace
  // each other.
  const std::string path = protocolFolder() + kPlacemarkFile;
  const bool ger = german();
  if (!writePlacemark(
          path,
          ger ? "Mit HobrakSoft VELDOMARpro erzeugte KML-Datei" : "With HobrakSoft VELDOMARpro generated KML file",
          ger ? "VELDOMARpro Koordinate" : "VELDOMARpro coordinate", true, longitude, latitude)) {
    showError(meldung(kTextNotCreated));
    return;
  }
  openKml(path, globeFolderGe_, true);
}

bool DTAKOORDTRANS::openKml(const std::string& file, std::string& globeFolder, bool lastStep) {
  // The globe viewer itself first (found once, searched again while it is missing); then, when
  // asked, whatever program the desktop opens KML files with.
  if (globeFolder.empty()) globeFolder = GETAPPPATH(kGlobeProgram, kGlobeFolder);
  if (!globeFolder.empty() && startProgramOnFile(globeFolder + kGlobeProgram, {}, file, false)) return true;
  // Without lastStep a failure stays silent: neither the associated program nor the error message
  // follows, and the caller decides what to do with false.
  if (!lastStep) return false;
  if (openWithAssociatedProgram(file)) return true;
  showError(meldung(kTextKmlNotOpened));
  return false;
}

bool DTAKOORDTRANS::DATEIKMLMAPSERVICEGE(const std::string& file) {
  // A false from here means either terms not accepted or a viewer that did not start; the caller
  // cannot tell the two apart.
  if (!mapTermsAccepted()) return false;
  return openKml(file, globeFolderKml_, false);
}

void DTAKOORDTRANS::BUTMAPSERVICEINFO() {
  // The position of a caption fixes the result number handled below, counted from 1: captions[3],
  // the maps test, comes back as 4. Moving a button means moving its case as well.
  std::array<controls::ButtonCaption, controls::kTextBoxMaxButtons> captions{};
  captions[0] = static_cast<int>(kButtonYes);
  captions[1] = static_cast<int>(kButtonNo);
  captions[2] = meldung(kTextTermsButton);
  captions[3] = meldung(kTextTestMaps);
  captions[4] = meldung(kTextTestGlobe);
  captions[5] = static_cast<int>(kButtonHelp);
  controls::TEXTBOXMB box(this, meldung(kTextNoticeCaption), meldung(kTextNotice), std::string(), 0,
                          kNoticeButtonWidthPx, kNoticeIcon, captions);
  box.SHOW();
  const std::string& ini = shellLook().iniFile;
  switch (box.Result()) {
    case 1:
      WRITEINISTRING(kTermsSection, kTermsKey, "Yes", ini);
      break;
    case 2:
      // This also withdraws an earlier acceptance, so the next map service shows the notice again.
      WRITEINISTRING(kTermsSection, kTermsKey, "No", ini);
      break;
    case 3:
      // "No" is stored only where there is no answer yet; reading the terms again must not undo an
      // earlier "Yes".
      if (GETINISTRING(kTermsSection, kTermsKey, ini).empty()) WRITEINISTRING(kTermsSection, kTermsKey, "No", ini);
      PROMAPSERVICEBED();
      break;
    case 4:
      PROMAPSERVICETESTKD();
      break;
    case 5:
      PROMAPSERVICETESTGE();
      break;
    case 6:
      BUTMAPSERVICEHILFE();
      break;
    default:
      break;
  }
}

void DTAKOORDTRANS::PROMAPSERVICEBED() {
  openWebAddress(osmTermsAddress(gSprache));
  openWebAddress(googleTermsAddress(gSprache));
}

// Uses a fixed point and skips mapTermsAccepted, so both map pages can be tried before accepting
// the terms and with empty source fields.
void DTAKOORDTRANS::PROMAPSERVICETESTKD() {
  openWebAddress(googleMapsAddress(kTestLongitude, kTestLatitude, kTestLabel, kMapTestDecimals));
  openWebAddress(osmAddress(kTestLongitude, kTestLatitude, kMapTestDecimals));
}

void DTAKOORDTRANS::PROMAPSERVICETESTGE() {
  const std::string path = protocolFolder() + kPlacemarkFile;
  // The file name doubles as the folder name inside the KML.
  if (!writePlacemark(path, kPlacemarkFile, kTestLabel, false, kTestLongitude, kTestLatitude)) {
    showError(meldung(kTextNotCreated) + ": " + path);
    return;
  }
  openKml(path, globeFolderTest_, true);
}

void DTAKOORDTRANS::BUTMAPSERVICEHILFE() {
  // The help link may be unset; the button then does nothing.
  if (shellLinks().showHelp) shellLinks().showHelp("a_kartendienst");
}

}  // namespace vdm::mainwindow
