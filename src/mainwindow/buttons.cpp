// The main window's push buttons that hand a click on (help topics, tool windows, settings, about,
// exit) and the ones that set whole side selections: copy "<=" and "=>", exchange "<=>" and the
// defaults. Reaches the shell only through the window's shell links and its owner's commands.
#include <QLineEdit>

#include <string>
#include <utility>

#include "controls/dlgmsg.h"
#include "helpers/sysquery.h"
#include "mainwindow/koordtrans.h"
#include "mainwindow/koordtrans_side.h"
#include "platform/gui/dialogs.h"
#include "platform/system/shell.h"

namespace vdm::mainwindow {

namespace {

constexpr int kTextDefaultsQuestion = 34;

// Button name and the help keyword it opens.
constexpr std::pair<const char*, const char*> kHelpButtons[] = {
    {"BUTTRANSHILFE", "a_koordinatentrafo"},
    {"BUTKOPEINFHIL", "a_kopiereneinfuegen"},
    {"BUTNOTATHIL", "a_notationkoord"},
    {"BUTSYSTEMHIL", "a_systemwahl"},
    {"BUTBEZWECHSHIL", "a_bzw"},
    {"BUTITRSHIL", "a_itrs"},
    {"BUTEINHEITHIL", "a_einheitauswahl"},
    {"BUTSTREIFENHIL", "a_streifenauswahl"},
    {"BUT2D3DHIL", "a_2D3D"},
    {"BUTAUTOBEZHIL", "a_autobez"},
    {"BUTBERGRENZHIL", "a_bergrenz"},
    {"BUTEPSGHIL", "a_epsghilfe"},
    {"BUTEPSGLISTE", "a_epsgliste"},
};

// Button name, the shell's command and the registry key of the tool window it toggles.
struct WindowButton {
  const char* button;
  const char* command;
  const char* key;
};
constexpr WindowButton kWindowButtons[] = {
    {"BUTDATEIPARAMETER", "PRODATEIPARAMETER", "DATEIKONF"},
    {"BUTNTV2", "PRONTV2", "NTV2"},
    {"BUTSUMMULT", "PROSUMMULT", "SUMMULT"},
    {"BUTAKTUELLEPARAMETER", "PROAKTUELLEPARAMETER", "AKTPAR"},
    {"BUTUSERKOORDSYSTEM", "PROUSERKOORDSYSTEM", "KOORDSYS"},
    {"BUTUSERBEZUGSSYSTEM", "PROUSERBEZUGSSYSTEM", "BEZSYS"},
    {"BUTUSERELLIPSOID", "PROUSERELLIPSOID", "ELLIPSOID"},
    {"BUTGPS", "PROGPS", "GPS"},
    {"BUTEXTRAPARAMETER", "PROEXTRAPARAMETER", "EXTRAPAR"},
};

void swapTexts(QLineEdit* a, QLineEdit* b) {
  const QString first = a->text();
  a->setText(b->text());
  b->setText(first);
}

}  // namespace

void DTAKOORDTRANS::installButtonCommands() {
  for (const auto& [button, keyword] : kHelpButtons) {
    registerCommand(button, [keyword] {
      if (shellLinks().showHelp) shellLinks().showHelp(keyword);
    });
  }
  for (const WindowButton& entry : kWindowButtons) {
    registerCommand(entry.button, [this, entry] {
      // The shell's own command keeps its menu mark in step; without it the registry key serves.
      if (Owner() != nullptr && Owner()->invokeCommand(entry.command)) return;
      if (shellLinks().toggleWindow) shellLinks().toggleWindow(entry.key);
    });
  }
  registerCommand("BUTKONFIGURATION", [this] {
    if (shellLinks().settingsDialog) shellLinks().settingsDialog(CHKOM_);
  });
  registerCommand("BUTINFO", [this] {
    if (Owner() != nullptr) Owner()->invokeCommand("HILURHEBERHINWEIS");
  });
  registerCommand("BUTBEENDEN", [this] {
    if (Owner() != nullptr) Owner()->invokeCommand("PROBEENDEN");
  });
  registerCommand("BUTSYNCQUELL", [this] { BUTSYNCQUELL(); });
  registerCommand("BUTSYNCZIEL", [this] { BUTSYNCZIEL(); });
  registerCommand("BUTEXCHANGE", [this] { BUTEXCHANGE(); });
  registerCommand("BUTSTANDARD", [this] { BUTSTANDARD(); });
  registerCommand("BUTMAPSERVICEOSM", [this] { PROMAPSERVICEOSM(); });
  registerCommand("BUTMAPSERVICEGM", [this] { PROMAPSERVICEGM(); });
  registerCommand("BUTMAPSERVICEGE", [this] { PROMAPSERVICEGE(); });
  registerCommand("BUTMAPSERVICEINFO", [this] { BUTMAPSERVICEINFO(); });
  // The shell's Edit menu reaches the map services under these names.
  registerCommand("PROMAPSERVICEOSM", [this] { PROMAPSERVICEOSM(); });
  registerCommand("PROMAPSERVICEGM", [this] { PROMAPSERVICEGM(); });
  registerCommand("PROMAPSERVICEGE", [this] { PROMAPSERVICEGE(); });
  registerCommand("BUTEDITPROTODATEI", [this] { PRODATEIBEARBPROTO(); });
  registerCommand("PRODATEIBEARBQUELL", [this] { PRODATEIBEARBQUELL(); });
  registerCommand("PRODATEIBEARBZIEL", [this] { PRODATEIBEARBZIEL(); });
  registerCommand("PRODATEIBEARBPROTO", [this] { PRODATEIBEARBPROTO(); });
  registerCommand("BUTRECHOPINFO", [this] { BUTRECHOPINFO(); });
  registerCommand("BUTFRAKTAL", [this] { BUTFRAKTAL(); });
}

void DTAKOORDTRANS::copySide(bool toSource) {
  const std::string both = systemString();
  const std::string source = both.substr(0, kSideRecordLength);
  const std::string target = both.substr(kSideRecordLength, kSideRecordLength);
  // Equal selections leave even the value fields alone.
  if (source == target) return;
  const std::string zeros(kSideRecordLength, '0');
  SYSTEMEINSTELLUNG(toSource ? target + zeros : zeros + source, toSource ? 1 : 2, false);
  QLineEdit* from[] = {ODCKOORDZX, ODCKOORDZY, ODCELLHGTZ};
  QLineEdit* to[] = {ODCKOORDQX, ODCKOORDQY, ODCELLHGTQ};
  if (!toSource) std::swap(from, to);
  const int fields = g3DModus ? 3 : 2;
  for (int i = 0; i < fields; ++i) to[i]->setText(from[i]->text());
}

DTAKOORDTRANS& DTAKOORDTRANS::BUTSYNCQUELL() {
  copySide(true);
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::BUTSYNCZIEL() {
  copySide(false);
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::BUTEXCHANGE() {
  const std::string both = systemString();
  const std::string source = both.substr(0, kSideRecordLength);
  const std::string target = both.substr(kSideRecordLength, kSideRecordLength);
  if (source == target) return *this;
  SYSTEMEINSTELLUNG(target + source, 0, false);
  swapTexts(ODCKOORDQX, ODCKOORDZX);
  swapTexts(ODCKOORDQY, ODCKOORDZY);
  if (g3DModus) swapTexts(ODCELLHGTQ, ODCELLHGTZ);
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::BUTSTANDARD() {
  if (gDateiLaeuft) return *this;
  if (!gBatchModus && !gGpsTransfer &&
      gui::TextBox(this, gProgTitel, meldung(kTextDefaultsQuestion), gui::BoxButtons::YesNo, gui::BoxIcon::Question) !=
          kButtonYes) {
    return *this;
  }
  // A GPS hand-over brings its own selection; it only needs the EPSG fields and operations reset.
  if (!gGpsTransfer) {
    SYSTEMEINSTELLUNG(std::string(), 0, true);
    PROSET3DMODUS(false, true);
  }
  ODCSLEEPSGQ->clear();
  ODCSLEEPSGZ->clear();
  showEpsg(sideRefs(catalogue::Side::Source), 0);
  showEpsg(sideRefs(catalogue::Side::Target), 0);
  CXKONSTQ_ = CYKONSTQ_ = CXKONSTZ_ = CYKONSTZ_ = "0.0";
  CXMULTIQ_ = CYMULTIQ_ = CXMULTIZ_ = CYMULTIZ_ = "1.0";
  LKONSTQUELL_ = LMULTIQUELL_ = LKONSTZIEL_ = LMULTIZIEL_ = false;
  if (shellLinks().summandsTakeOver) shellLinks().summandsTakeOver();
  return *this;
}

}  // namespace vdm::mainwindow
