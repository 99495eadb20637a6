// The shell's menu: its definition rows, the commands behind its items, the check marks of the
// program options and the states of the editing items. Knows the main window only through
// MainWindowPort, the tool windows only by their registry keys and the other dialogs by their hooks.
#include <QDir>
#include <QMenu>
#include <QStandardPaths>

#include <array>
#include <map>

#include "app/appglobals.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "helpers/placement.h"
#include "helpers/tokens.h"
#include "platform/gui/app.h"
#include "platform/gui/events.h"
#include "platform/gui/placement_qt.h"

namespace vdm::app {

namespace {

// Shell text of the printer set-up: the hint after a cancelled set-up.
constexpr int kTextPrinterCancelled = 8;
constexpr const char* kDefaultPdfName = "veldomar.pdf";

// Where a printout goes when no printer is installed, until the user names another file: the
// documents folder, or the home folder without one.
std::string defaultPdfFile() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return QDir(folder).filePath(kDefaultPdfName).toStdString();
}

constexpr int kCascadeStartPx = 10;
constexpr int kCascadeStepPx = 20;
// At most this much of the clipboard decides whether Paste is offered.
constexpr std::size_t kClipboardProbeChars = 30;

// A tool window the menu opens and closes, with the item its window checks while open.
struct ToolToggle {
  const char* handler;
  const char* key;
};
constexpr std::array<ToolToggle, 9> kToolToggles{{{"PRODATEIPARAMETER", "DATEIKONF"},
                                                  {"PRONTV2", "NTV2"},
                                                  {"PROSUMMULT", "SUMMULT"},
                                                  {"PROAKTUELLEPARAMETER", "AKTPAR"},
                                                  {"PROUSERKOORDSYSTEM", "KOORDSYS"},
                                                  {"PROUSERBEZUGSSYSTEM", "BEZSYS"},
                                                  {"PROUSERELLIPSOID", "ELLIPSOID"},
                                                  {"PROGPS", "GPS"},
                                                  {"PROEXTRAPARAMETER", "EXTRAPAR"}}};

// Menu items that call a named command of the main window, which exists once that window offers it.
struct MainCommand {
  const char* handler;
  const char* command;
};
constexpr std::array<MainCommand, 7> kMainCommands{{{"PROMAPSERVICEOSM", "PROMAPSERVICEOSM"},
                                                    {"PROMAPSERVICEGM", "PROMAPSERVICEGM"},
                                                    {"PROMAPSERVICEGE", "PROMAPSERVICEGE"},
                                                    {"PROMAPSERVICEINFO", "BUTMAPSERVICEINFO"},
                                                    {"FENDATEIBEARBQUELL", "PRODATEIBEARBQUELL"},
                                                    {"FENDATEIBEARBZIEL", "PRODATEIBEARBZIEL"},
                                                    {"FENDATEIBEARBPROTO", "PRODATEIBEARBPROTO"}}};

constexpr const char* kItemTooltip = "MENUE1_1_5";
constexpr const char* kItemGreeting = "MENUE1_1_8";
constexpr const char* kItemExitQuestion = "MENUE1_1_9";
constexpr const char* kItemFileQuestion = "MENUE1_1_13";
constexpr const char* kItemCut = "MENUE1_2_1";
constexpr const char* kItemCopy = "MENUE1_2_2";
constexpr const char* kItemPaste = "MENUE1_2_3";
constexpr const char* kItemDelete = "MENUE1_2_4";
constexpr const char* kItemAutoReference = "MENUE1_2_5";
constexpr const char* kItemAreaLimits = "MENUE1_2_6";

// The first character of a text after its blanks, or 0 for a blank text.
char firstChar(const std::string& text) {
  const std::string t = spaceTrimmed(text);
  return t.empty() ? '\0' : t.front();
}

// A character a coordinate of a side may begin with; letters only where the side is a notation.
bool isCoordinateStart(char c, int koordTyp) {
  if (c == '\0') return false;
  if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+') return true;
  return koordTyp != 0 && c >= 'A' && c <= 'Z';
}

}  // namespace

ShellDialogs& shellDialogs() {
  static ShellDialogs hooks;
  return hooks;
}

void WINSHELL::SETMENUEITEMS() {
  using controls::MenuRow;
  const auto item = [](const char* name, const char* handler, bool checked = false) {
    return MenuRow::item(std::string(name), handler, checked);
  };
  const auto header = [](const char* name, const char* menu, int position) {
    return MenuRow::header(std::string(name), menu, position);
  };
  menuRows_ = {
      header("MENUE1_1", "PROGRAMM", 0),
      item("MENUE1_1_1", "PROSPRACHE"),
      MenuRow::separator(),
      item("MENUE1_1_3", "PROFARBENEINSTELLEN"),
      item("MENUE1_1_4", "PROEDITOREINSTELLEN"),
      item(kItemTooltip, "PROTOOLTIPEINSTELLEN"),
      MenuRow::separator(),
      item("MENUE1_1_2", "PRODRUCKEREINSTELLEN"),
      item("MENUE1_1_6", "PRODRUCKEN"),
      item("MENUE1_1_14", "PROSPEICHERN"),
      MenuRow::separator(),
      item(kItemGreeting, "PROBEGRUESSUNG"),
      item(kItemExitQuestion, "PROENDENACHFRAGE"),
      item(kItemFileQuestion, "PRODATEINACHFRAGE"),
      MenuRow::separator(),
      item("MENUE1_1_10", "PROBEENDEN").accelerator('B', gui::kAccelControl, "Ctrl+B"),

      header("MENUE1_2", "BEARBEITEN", 1),
      item(kItemCut, "BEARBAUSSCHNEIDEN").accelerator('X', gui::kAccelControl, "Ctrl+X"),
      item(kItemCopy, "BEARBKOPIEREN").accelerator('C', gui::kAccelControl, "Ctrl+C"),
      item(kItemPaste, "BEARBEINFUEGEN").accelerator('V', gui::kAccelControl, "Ctrl+V"),
      item(kItemDelete, "BEARBLOESCHEN").accelerator(gui::kKeyDelete, gui::kAccelControl, "Ctrl+Del"),
      MenuRow::separator(),
      item("MENUE1_2_10", "PROSET3DMODUS", true),
      item(kItemAutoReference, "PROAUTOBEZSYSTEM", true),
      item(kItemAreaLimits, "PROBEREICHSGRENZEN", true),
      MenuRow::separator(),
      item("MENUE1_2_7", "PROMAPSERVICEOSM"),
      item("MENUE1_2_11", "PROMAPSERVICEGM"),
      item("MENUE1_2_8", "PROMAPSERVICEGE"),
      item("MENUE1_2_9", "PROMAPSERVICEINFO"),

      header("MENUE1_3", "FENSTER", 2),
      item("MENUE1_3_3", "PRODATEIPARAMETER"),
      item("MENUE1_3_10", "PRONTV2"),
      item("MENUE1_3_13", "PROSUMMULT"),
      item("MENUE1_3_2", "PROAKTUELLEPARAMETER"),
      item("MENUE1_3_7", "PROUSERKOORDSYSTEM"),
      item("MENUE1_3_1", "PROUSERBEZUGSSYSTEM"),
      item("MENUE1_3_8", "PROUSERELLIPSOID"),
      item("MENUE1_3_9", "PROGPS"),
      item("MENUE1_3_14", "PROEXTRAPARAMETER"),
      MenuRow::separator(),
      item("MENUE1_3_4", "FENDATEIBEARBQUELL"),
      item("MENUE1_3_5", "FENDATEIBEARBZIEL"),
      item("MENUE1_3_6", "FENDATEIBEARBPROTO"),
      MenuRow::separator(),
      item("MENUE1_3_11", "FENFENSTERANORDNEN"),
      item("MENUE1_3_12", "FENFENSTERSCHLIESSEN"),

      header("MENUE1_4", "HILFE", 3),
      item("MENUE1_4_1", "HILKOORDTRAFO"),
      item("MENUE1_4_2", "HILDATEIPARAMETER"),
      item("MENUE1_4_3", "HILNTV2"),
      item("MENUE1_4_4", "HILSUMMULT"),
      item("MENUE1_4_5", "HILAKTUELLEPARAMETER"),
      item("MENUE1_4_6", "HILUSERKOORDSYSTEM"),
      item("MENUE1_4_7", "HILUSERBEZUGSSYSTEM"),
      item("MENUE1_4_8", "HILUSERELLIPSOID"),
      item("MENUE1_4_9", "HILGPS"),
      item("MENUE1_4_10", "HILEXTRAPARAMETER"),
      item("MENUE1_4_11", "HILMAPSERVICEHILFE"),
      MenuRow::separator(),
      item("MENUE1_4_12", "HILGLOSSAR"),
      item("MENUE1_4_13", "HILSYSTEMLISTE"),
      MenuRow::separator(),
      item("MENUE1_4_14", "HILHANDBUCHINDEX").accelerator(gui::kKeyF1, std::nullopt, "F1"),
      item("MENUE1_4_15", "HILSCHLAGWORT").accelerator(gui::kKeyF1, gui::kAccelControl, "Ctrl+F1"),
      MenuRow::separator(),
      item("MENUE1_4_16", "HILURHEBERHINWEIS"),

      header("MENUE1_5", "WWW", 4),
      item("MENUE1_5_1", "WWWONLINEINFO"),
      item("MENUE1_5_2", "WWWFAQ"),
      item("MENUE1_5_3", "WWWDOWNLOADNTV2"),
      item("MENUE1_5_4", "WWWAUSZEICHNUNG"),
      MenuRow::separator(),
      item("MENUE1_5_5", "WWWREFERENZ1"),
      item("MENUE1_5_6", "WWWREFERENZ2"),
      item("MENUE1_5_7", "WWWREFERENZ3"),
      item("MENUE1_5_8", "WWWREFERENZ4"),
      item("MENUE1_5_9", "WWWREFERENZ5"),
      item("MENUE1_5_10", "WWWPUBLIKATION"),
      MenuRow::separator(),
      item("MENUE1_5_11", "WWWHISTORIE"),
  };
}

void WINSHELL::registerMenuCommands() {
  registerCommand("PROBEENDEN", [this] { PROBEENDEN(); });
  for (const ToolToggle& toggle : kToolToggles) {
    const std::string key = toggle.key;
    registerCommand(toggle.handler, [this, key] { TOGGLEWINDOW(key); });
  }
  registerCommand("PROTOOLTIPEINSTELLEN", [this] { PROTOOLTIPEINSTELLEN(); });
  registerCommand("PROBEGRUESSUNG", [this] { PROBEGRUESSUNG(); });
  registerCommand("PROENDENACHFRAGE", [this] { PROENDENACHFRAGE(); });
  registerCommand("PRODATEINACHFRAGE", [this] { PRODATEINACHFRAGE(); });
  registerCommand("PROSPRACHE", [this] { PROSPRACHE(); });
  registerCommand("PROFARBENEINSTELLEN", [this] {
    if (shellDialogs().colours) shellDialogs().colours(*this);
  });
  registerCommand("PROEDITOREINSTELLEN", [this] {
    if (shellDialogs().editors) shellDialogs().editors(*this);
  });
  registerCommand("PRODRUCKEN", [this] {
    if (shellDialogs().windowOutput) shellDialogs().windowOutput(*this, 0);
  });
  registerCommand("PROSPEICHERN", [this] {
    if (shellDialogs().windowOutput) shellDialogs().windowOutput(*this, 1);
  });
  registerCommand("PRODRUCKEREINSTELLEN", [this] { PRODRUCKEREINSTELLEN(); });

  // The main window's options: 3D mode follows the mode itself, the two switches their marks.
  registerCommand("PROSET3DMODUS", [this] {
    if (mainWindow_ != nullptr) mainWindow_->PROSET3DMODUS(!mainWindow_->in3DMode());
  });
  registerCommand("PROAUTOBEZSYSTEM", [this] {
    if (mainWindow_ != nullptr && menu_ != nullptr) {
      mainWindow_->SETAUTOBEZSYSTEM(!menu_->ISCHECKED(std::string(kItemAutoReference)));
    }
  });
  registerCommand("PROBEREICHSGRENZEN", [this] {
    if (mainWindow_ != nullptr && menu_ != nullptr) {
      mainWindow_->SETBEREICHSGRENZEN(!menu_->ISCHECKED(std::string(kItemAreaLimits)));
    }
  });
  registerCommand("BEARBAUSSCHNEIDEN", [this] {
    if (mainWindow_ != nullptr) mainWindow_->TASTEAUSSCHNEIDEN();
  });
  registerCommand("BEARBKOPIEREN", [this] {
    if (mainWindow_ != nullptr) mainWindow_->TASTEKOPIEREN();
  });
  registerCommand("BEARBEINFUEGEN", [this] {
    if (mainWindow_ != nullptr) mainWindow_->TASTEEINFUEGEN();
  });
  registerCommand("BEARBLOESCHEN", [this] {
    if (mainWindow_ != nullptr) mainWindow_->TASTELOESCHEN();
  });
  for (const MainCommand& forward : kMainCommands) {
    const std::string command = forward.command;
    registerCommand(forward.handler, [this, command] {
      if (mainWindow_ != nullptr) mainWindow_->window().invokeCommand(command);
    });
  }
  registerCommand("FENFENSTERANORDNEN", [this] { FENFENSTERANORDNEN(); });
  registerCommand("FENFENSTERSCHLIESSEN", [this] { FENFENSTERSCHLIESSEN(); });
}

bool WINSHELL::isMenuCommandAvailable(const std::string& handler) const {
  for (const ToolToggle& toggle : kToolToggles) {
    if (handler == toggle.handler) return hasWindowFactory(toggle.key) || WINGET(toggle.key) != nullptr;
  }
  for (const MainCommand& forward : kMainCommands) {
    if (handler == forward.command || handler == forward.handler) {
      return mainWindow_ != nullptr && mainWindow_->window().hasCommand(forward.command);
    }
  }
  const ShellDialogs& hooks = shellDialogs();
  if (handler == "PROSPRACHE") return static_cast<bool>(hooks.chooseLanguage);
  if (handler == "PROFARBENEINSTELLEN") return static_cast<bool>(hooks.colours);
  if (handler == "PROEDITOREINSTELLEN") return static_cast<bool>(hooks.editors);
  if (handler == "PRODRUCKEN" || handler == "PROSPEICHERN") return static_cast<bool>(hooks.windowOutput);
  if (handler == "HILURHEBERHINWEIS") return static_cast<bool>(hooks.about);
  return true;
}

// Only disables: a lock of the main window may hold other items disabled, and an unlock enables
// every locked item again, so this runs again before each menu opens.
void WINSHELL::disableUnavailableItems() {
  if (menu_ == nullptr) return;
  for (const controls::MenuRow& row : menuRows_) {
    if (row.isSeparator() || row.isHeader()) continue;
    if (!isMenuCommandAvailable(row.command)) menu_->DISABLEITEM(row.key);
  }
}

void WINSHELL::enableMainWindowItems() {
  if (menu_ == nullptr) return;
  for (const controls::MenuRow& row : menuRows_) {
    for (const MainCommand& forward : kMainCommands) {
      if (row.command == forward.handler && isMenuCommandAvailable(row.command)) menu_->ENABLEITEM(row.key);
    }
  }
}

void WINSHELL::MENUEGRUNDEINSTELLUNG() {
  if (menu_ == nullptr) return;
  const std::pair<bool, const char*> options[] = {{gTooltip, kItemTooltip},
                                                  {gBegruessung, kItemGreeting},
                                                  {gEndeNachfrage, kItemExitQuestion},
                                                  {gDateiNachfrage, kItemFileQuestion}};
  for (const auto& [on, item] : options) {
    if (on) menu_->CHECKITEM(std::string(item));
  }
}

void WINSHELL::MENUINIT(const gui::MenuInitEvent& event) {
  GSHELLWINDOW::MENUINIT(event);
  disableUnavailableItems();
  if (mainWindow_ == nullptr || menu_ == nullptr) return;
  const std::optional<EditingState> state = mainWindow_->editingState();
  if (!state || state->focusName.empty()) return;
  const std::string& focus = state->focusName;
  const bool source = focus == "KOORDQX" || focus == "KOORDQY" || (state->mode3D && focus == "ELLHGTQ");
  const bool target = focus == "KOORDZX" || focus == "KOORDZY" || (state->mode3D && focus == "ELLHGTZ");
  const auto setEnabled = [this](const char* item, bool on) {
    if (on) {
      menu_->ENABLEITEM(std::string(item));
    } else {
      menu_->DISABLEITEM(std::string(item));
    }
  };
  if (source || target) {
    // Pasting always fills the source fields, so the source side decides it.
    const std::string clip = OCLIPBOARD_.GetText().substr(0, kClipboardProbeChars);
    setEnabled(kItemPaste, isCoordinateStart(firstChar(clip), state->koordTypQ));
    const char start =
        source ? firstChar(state->sourceX + " " + state->sourceY) : firstChar(state->targetX + " " + state->targetY);
    const bool wholePoint = isCoordinateStart(start, source ? state->koordTypQ : state->koordTypZ);
    setEnabled(kItemCut, wholePoint);
    setEnabled(kItemCopy, wholePoint);
    setEnabled(kItemDelete, start != '\0');
  } else {
    setEnabled(kItemCut, true);
    setEnabled(kItemCopy, true);
    setEnabled(kItemDelete, true);
    setEnabled(kItemPaste, OCLIPBOARD_.HasText());
  }
  gui::App::ProcessEvents();
}

void WINSHELL::PROBEENDEN() { EndWindow(); }

void WINSHELL::flipOption(bool& option, const char* item) {
  option = !option;
  if (menu_ == nullptr) return;
  if (option) {
    menu_->CHECKITEM(std::string(item));
  } else {
    menu_->UNCHECKITEM(std::string(item));
  }
}

void WINSHELL::PROTOOLTIPEINSTELLEN() {
  flipOption(gTooltip, kItemTooltip);
  if (mainWindow_ != nullptr) mainWindow_->TOOLTIPNEU();
  // A copy: a window may close while it hears of the change.
  const std::vector<ChildRow> rows = gChildList;
  for (const ChildRow& row : rows) {
    if (auto* child = dynamic_cast<ShellChild*>(row.window.data())) child->TOOLTIPNEU();
  }
}

void WINSHELL::PROBEGRUESSUNG() { flipOption(gBegruessung, kItemGreeting); }
void WINSHELL::PROENDENACHFRAGE() { flipOption(gEndeNachfrage, kItemExitQuestion); }
void WINSHELL::PRODATEINACHFRAGE() { flipOption(gDateiNachfrage, kItemFileQuestion); }

void WINSHELL::PROSPRACHE() {
  if (!shellDialogs().chooseLanguage) return;
  const std::optional<std::string> chosen = shellDialogs().chooseLanguage(*this);
  if (!chosen || *chosen == gSprache) return;
  const std::string before = gSprache;
  gSprache = *chosen;
  SPRACHE();
  // The bar still describes what the pointer last pointed at (the language dialog's button): in the
  // new language from now on, not only once the pointer moves.
  if (statusBar_ != nullptr) {
    statusBar_->RetextDescriptions(
        [&before](const std::string& text) { return descriptionInCurrentLanguage(text, before).value_or(text); });
  }
  // The mode panel says its mode in the new language at once, not at the timer's next tick.
  SHOWMODUS();
  if (mainWindow_ == nullptr) return;
  mainWindow_->SPRACHE();
  const std::vector<ChildRow> rows = gChildList;
  for (const ChildRow& row : rows) {
    if (auto* child = dynamic_cast<ShellChild*>(row.window.data())) child->SPRACHE();
  }
}

void WINSHELL::FENFENSTERANORDNEN() {
  // The shell first, its frame at the start of the cascade, with its standard size. The windows it owns stand
  // in front of it, so their cascade starts below its menu bar, which stays within reach; windows
  // inside the shell cascade in its canvas from its corner.
  const int shellTitle = TopWidget() != nullptr ? titleHeight(*TopWidget()) : 0;
  FENAUFFENPOSITIONIEREN(*this, kCascadeStartPx, kCascadeStartPx + shellTitle, kStandardWidth, kStandardHeight, true);
  const QRect menu = menuBarOnScreen();
  const int below = menu.isEmpty() ? kCascadeStartPx : menu.bottom() + 1;
  int step = 0;
  const std::vector<ChildRow> rows = gChildList;
  for (const ChildRow& row : rows) {
    gui::Window* window = row.window;
    if (window == nullptr || window->IsDestroyed() || !window->IsVisible()) continue;
    const QWidget* owned = ownedWindow(window);
    const int y = owned != nullptr ? below + titleHeight(*owned) + step : kCascadeStartPx + step;
    FENAUFFENPOSITIONIEREN(*window, kCascadeStartPx + step, y, std::nullopt, std::nullopt, true);
    bringToTop(*window);
    step += kCascadeStepPx;
  }
  bringToTop(*this);
}

bool WINSHELL::PRODRUCKEREINSTELLEN(bool hintOnCancel) {
  if (printer_ == nullptr) {
    printer_ = std::make_unique<gui::PrintingDevice>();
    gDrucker = printer_.get();
  }
  // Without an installed printer the set-up offers a PDF file, which prints the same pages.
  const std::string outputFile = printer_->OutputFile();
  if (!printer_->IsValid()) printer_->SetOutputFile(defaultPdfFile());
  const std::string deviceDriverPort = printer_->Device() + "," + printer_->Driver() + "," + printer_->Port();
  const int copies = printer_->Copies();
  const int orientation = printer_->Orientation();
  const int paperWidth = printer_->PaperWidth();
  const int paperHeight = printer_->PaperHeight();
  const int paperSize = printer_->PaperSize();
  if (printer_->Setup(this) && printer_->IsValid()) return true;
  // The dialog may have changed the device before it was cancelled: the one of before comes back.
  printer_ = std::make_unique<gui::PrintingDevice>(deviceDriverPort);
  printer_->SetOutputFile(outputFile);
  printer_->SetCopies(copies);
  printer_->SetOrientation(orientation);
  printer_->SetPaperExtent(paperWidth, paperHeight);
  printer_->SetPaperSize(paperSize);
  gDrucker = printer_.get();
  if (hintOnCancel && controls::gMeldung != nullptr) controls::gMeldung->MELDUNGHINWEIS(ASPR_[kTextPrinterCancelled]);
  return false;
}

}  // namespace vdm::app
