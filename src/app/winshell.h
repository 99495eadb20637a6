// The shell: the program's frame window with its status bar, the shared printing device, the
// registry of open tool, viewer and fractal windows, the program-wide settings, its menu, the
// message object and the language of its own texts. Owns gShell, gChildList, gDrucker, gMeldung
// and the help display; knows the main window and
// the registered windows only through MainWindowPort, ShellChild and the table of window factories.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/dlgmsg.h"
#include "controls/menuextra.h"
#include "graphics/windowbases.h"
#include "helpers/language.h"
#include "helpers/placement.h"
#include "platform/gui/desktop.h"
#include "platform/gui/help.h"
#include "platform/gui/printer.h"
#include "platform/gui/statusbar.h"
#include "platform/system/shell.h"

namespace vdm::app {

struct SettingsNotice;

class WINSHELL;

// What the editing items of the menu are decided from: the edit of the main window that last had
// the focus and the coordinate fields of both sides.
struct EditingState {
  std::string focusName;  // the edit's name ("KOORDQX", "ELLHGTZ" ...); empty: none had the focus
  std::string sourceX, sourceY, targetX, targetY;
  // Not 0: the side's coordinates are one notation text, which may begin with a letter.
  int koordTypQ = 0;
  int koordTypZ = 0;
  bool mode3D = false;
};

// What the shell needs of the main window, which lives in a folder above this one.
class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;
  virtual gui::Window& window() = 0;
  // Fits the main window into the shell's client area.
  virtual void GROESSENEU() = 0;
  // Any of the summand and multiplier switches of source or target is on.
  virtual bool summandOrMultiplierOn() const { return false; }
  // What a batch command file asks of the main window; a window without them ignores it.
  // Loads a profile file (an empty path asks the user for one); `failure` names the file and why
  // nothing of it was applied, and stays empty when it was. `systemsReplaced` is set when the
  // coordinate systems it names could not be set and defaults took their place.
  virtual void PROKONFLADEN(const std::string& /*path*/, std::string& /*failure*/, bool& /*systemsReplaced*/) {}
  virtual void SETBEREICHSGRENZEN(bool /*on*/) {}
  // False blocks the user's access to the program, true gives it back.
  virtual void CONTROLZUGRIFF(bool /*access*/) {}
  virtual void DEACTIVATEDATEIEN() {}
  virtual void ACTIVATEDATEIQ(const std::string& /*path*/) {}
  virtual void ACTIVATEDATEIZ(const std::string& /*path*/) {}
  // Runs the transformation of the current source and target files; returns when it is done.
  virtual void BERECHNEN() {}
  // Why no file run starts with the window's settings (a bound of the value window that is no
  // number, named with its text); empty when one may.
  virtual std::string refusedRunSettings() { return {}; }
  // Appends a line to the program's protocol file; false when it could not be written.
  virtual bool protocolLine(const std::string& /*line*/) { return false; }
  // What the menu commands ask of the main window.
  virtual void SPRACHE() {}
  virtual void FARBENNEU() {}
  virtual void TOOLTIPNEU() {}
  virtual bool in3DMode() const { return false; }
  virtual void PROSET3DMODUS(bool /*want3D*/) {}
  virtual void SETAUTOBEZSYSTEM(bool /*on*/) {}
  virtual void TASTEAUSSCHNEIDEN() {}
  virtual void TASTEKOPIEREN() {}
  virtual void TASTEEINFUEGEN() {}
  virtual void TASTELOESCHEN() {}
  // Nothing when the main window cannot tell; the editing items then keep their states.
  virtual std::optional<EditingState> editingState() const { return std::nullopt; }
};

// What a registered window may answer beyond the GUI layer's Window. A window without it is
// closed with Destroy and skipped by the broadcasts of language, tooltips and colours.
class ShellChild {
 public:
  virtual ~ShellChild() = default;
  // Closes the window, storing its own settings; its close path calls REMOVECHILD.
  virtual void BUTBEENDEN() = 0;
  virtual void SPRACHE() {}
  virtual void TOOLTIPNEU() {}
  virtual void FARBENNEU() {}
};

enum ChildKind : long { kChildDialog = 1, kChildViewer = 2, kChildFractal = 3 };
enum PrintWay : long { kPrintImage = 1, kPrintRedraw = 2 };

// Numbers of the shell's own texts that other windows show.
inline constexpr int kShellTextNoPrinter = 1;
inline constexpr int kShellTextImagesSaved = 20;
inline constexpr int kShellTextPrinted = 21;
inline constexpr int kShellTextSettingsNotSaved = 40;

// One registered window. The window pointer becomes null when the window is deleted.
struct ChildRow {
  QPointer<gui::Window> window;
  std::string key;  // upper case, e.g. "AKTPAR"
  long kind = kChildDialog;
  std::string fileStem;  // name of the window's saved image, without extension
  long printWay = kPrintImage;
};

// The registry's rows in the order of registration; empty outside the shell's life.
extern std::vector<ChildRow> gChildList;
extern WINSHELL* gShell;
extern gui::PrintingDevice* gDrucker;

// How the window of a registry key is created and shown; the window registers itself while it
// is created. Later windows add their factory once at program start; a second one for a key
// replaces the first.
using WindowFactory = std::function<void(WINSHELL& shell)>;
void registerWindowFactory(const std::string& key, WindowFactory factory);
void removeWindowFactory(const std::string& key);
bool hasWindowFactory(const std::string& key);

// The dialogs of the program and help menus that other folders supply. Each is set once at
// program start; while a hook is empty its menu item stays disabled and its command does nothing.
// The menu items of the main window's own commands (map services, file viewers) work the same
// way through the main window's named commands (gui::Window::registerCommand): "PROMAPSERVICEOSM",
// "PROMAPSERVICEGM", "PROMAPSERVICEGE", "BUTMAPSERVICEINFO", "PRODATEIBEARBQUELL",
// "PRODATEIBEARBZIEL", "PRODATEIBEARBPROTO"; the tool windows through registerWindowFactory.
struct ShellDialogs {
  // The modal language dialog: the chosen language code, nullopt when it was left without one.
  std::function<std::optional<std::string>(WINSHELL& shell)> chooseLanguage;
  std::function<void(WINSHELL& shell)> colours;  // the colour settings
  std::function<void(WINSHELL& shell)> editors;  // the file tools (viewers and editors)
  // The window output: mode 0 prints windows, 1 saves them as images.
  std::function<void(WINSHELL& shell, int mode)> windowOutput;
  // The about box, owned by `owner` (the shell, or the dialog whose about button was pressed).
  std::function<void(gui::Window& owner)> about;
};
ShellDialogs& shellDialogs();

// The maker's web site: every web page of the menu and the about box lies below it.
inline constexpr const char* kWebSiteAddress = "https://www.veldomar.example/";

// The keys of the dialogs that are reopened at start when they were open at the last end.
const std::vector<std::string>& reopenableWindowKeys();

class WINSHELL : public graphics::GSHELLWINDOW {
 public:
  static constexpr int kStandardWidth = 721;
  static constexpr int kStandardHeight = 655;
  static constexpr unsigned long kTimer1Ms = 3000;
  static constexpr int kMaxReopenedWindows = 30;
  static constexpr const char* kStatusItem = "SB_STATUS";
  static constexpr const char* kDateItem = "SB_DATE";

  // Creates the shell and sets gShell; the settings, texts and registry are ready afterwards.
  explicit WINSHELL(gui::Window* owner = nullptr);
  ~WINSHELL() override;

  // Shows the shell and waits with input disabled: 4 s with the greeting, 0.5 s without, or until
  // the shell is closed.
  void SHOW(gui::ShowState state = gui::ShowState::Normal);
  // The main window: the shell fits it on resizes and gives it the focus; timer 1 runs while a
  // main window is attached. nullptr detaches it.
  void ATTACHMAINWINDOW(MainWindowPort* mainWindow);
  MainWindowPort* mainWindow() const { return mainWindow_; }

  // Each tick of timer 1 (started by the main window) refreshes the status bar's mode text.
  void SHOWMODUS();
  // Runs the batch command file of the user folder when there is one and nothing else runs;
  // called on each tick of timer 1.
  void BATCHWORK();
  void PAINT(graphics::GRAPHICS& graphics) override;
  bool DISPATCH(const gui::DispatchEvent& event) override;
  void ACTIVATE() override;
  void RESIZE(const gui::ResizeEvent& event) override;
  // The exit question, unless it is switched off or a batch runs.
  bool QUERYCLOSE() override;
  // The shut-down order: settings saved, registered windows closed, main window ended,
  // globals released, application quit.
  void DESTROY() override;

  // --- Child-window registry.
  void WININIT();
  void WINEXIT();
  void REGISTERCHILD(gui::Window* window, const std::string& key, long kind, const std::string& fileStem,
                     long printWay);
  void REMOVECHILD(gui::Window* window);
  // The window of the first row with exactly this key.
  bool WINGET(const std::string& key, gui::Window*& window) const;
  gui::Window* WINGET(const std::string& key) const;
  long WINCOUNT() const;
  // Row n (1-based); false for a number outside 1 to WINCOUNT.
  bool WININDEX(long n, ChildRow& row) const;
  // Closes the window of the key when it is open, else creates it through its factory. False
  // when it is not open and no factory is known.
  bool TOGGLEWINDOW(const std::string& key);
  // Reopens the dialogs of the last run ("FensOffen"), then the summand window when needed.
  void FENSTEROEFFNEN();
  // Closes every registered window, the last registered first.
  void FENFENSTERSCHLIESSEN();

  // --- Settings in section "Config" of the user's settings file.
  void PROFILLADEN();
  // False when the file could not be written; the user has then been told.
  bool PROFILSICHERN();
  std::string settingsFile() const;
  // Tells what the start found wrong with the settings files (unreadable, started anew), one
  // information box each.
  void reportSettingsNotices(const std::vector<SettingsNotice>& notices);

  // --- Menu. The definition rows, the menu built from them, and the exit command.
  void SETMENUEITEMS();
  const std::vector<controls::MenuRow>& menuRows() const { return menuRows_; }
  controls::MENUEXTRA* menu() const { return menu_.data(); }
  // Checks the items of the four program options that are switched on.
  void MENUEGRUNDEINSTELLUNG();
  // Before a menu opens: decides the four editing items from the main window's focus and the
  // clipboard, and disables the items whose window or command is not part of the program.
  void MENUINIT(const gui::MenuInitEvent& event) override;
  // The command behind a menu item's handler symbol is part of the program (its window factory,
  // dialog hook or main-window command exists).
  bool isMenuCommandAvailable(const std::string& handler) const;
  // Ends the program as the close box does, exit question included.
  void PROBEENDEN();
  // The program options: each flips its global and the check mark of its item.
  void PROTOOLTIPEINSTELLEN();
  void PROBEGRUESSUNG();
  void PROENDENACHFRAGE();
  void PRODATEINACHFRAGE();
  void PROSPRACHE();
  // Places the visible registered windows in a cascade from (10, 10), 20 pixels apart, and the
  // shell after them at its standard size.
  void FENFENSTERANORDNEN();
  // The printer set-up on gDrucker: true when the user confirmed a valid printer. A cancelled
  // set-up brings back the printer and page settings of before; `hintOnCancel` then says so.
  bool PRODRUCKEREINSTELLEN(bool hintOnCancel = false);
  // --- Help and web commands.
  // Shows the help page bound to `keyword`; an error box names what is missing.
  void showHelp(const std::string& keyword);
  void HILHANDBUCHINDEX();
  void HILSCHLAGWORT();
  // The about box, owned by `owner` (the shell when none).
  void HILURHEBERHINWEIS(gui::Window* owner = nullptr);
  // Opens a web address in the browser; only http, https and mailto addresses are handed on. An
  // empty address opens the home page in the current language.
  void OPENURL(const std::string& address);
  // The message that `target` (a file or web address) could not be opened, with the reason of
  // each step tried: the one the desktop's opener gives by its exit status (or that there is
  // none), or, for another program, its status.
  std::string openFailureText(const std::string& target, const std::vector<FailedStart>& steps) const;
  // The address of a web command of the menu in the language `language`; "" for another name.
  static std::string webPageAddress(const std::string& handler, const std::string& language);

  // --- Languages.
  void SPRACHENLADEN();
  std::string SPRACHEZUWEISEN() const;
  void SPRACHE();
  const NumberedTexts& texts() const { return ASPR_; }

  gui::StatusBar* statusBar() const { return statusBar_.data(); }
  // Moves a window the shell owns whose frame covers the shell's menu bar just below it. Called
  // while the window is placed, before it is shown: a window manager that is still taking a
  // shown window in hand may pass over a later move.
  void keepOffMenu(gui::Window& window);
  gui::HelpDisplay* helpDisplay() const { return help_.get(); }
  gui::Clipboard& clipboard() { return OCLIPBOARD_; }
  bool minimisedWithWindows() const { return minimised_; }

 private:
  void buildStatusBar();
  void registerMenuCommands();
  void registerHelpCommands();
  void flipOption(bool& option, const char* item);
  void disableUnavailableItems();
  // Enables the items that forward to the main window once it offers their commands.
  void enableMainWindowItems();
  // Puts the shell where its settings say; again once it is shown, when its frame is known.
  void placeShell();
  void followMinimise();
  void AUFRAEUMEN();
  // Where the menu bar stands on the screen; empty while it is not shown.
  QRect menuBarOnScreen() const;
  // What the desktop's title bar takes above a window's own area.
  int titleHeight(const QWidget& window) const;
  // Moves the windows the shell owns off its menu bar: they stand in front of the shell, and the
  // menu must stay within reach.
  void keepMenuFree();

  gui::Clipboard OCLIPBOARD_;
  NumberedTexts ASPR_;
  // Why the stored language was not used (a text number, 0 for none, and the file it names); shown
  // once the texts are loaded.
  int languageNote_ = 0;
  std::string languageNoteFile_;
  QPointer<gui::StatusBar> statusBar_;
  std::unique_ptr<gui::PrintingDevice> printer_;
  std::unique_ptr<gui::HelpDisplay> help_;
  std::unique_ptr<controls::DLGMSG> meldung_;
  std::vector<controls::MenuRow> menuRows_;
  QPointer<controls::MENUEXTRA> menu_;
  MainWindowPort* mainWindow_ = nullptr;
  PlacementBox geometry_;
  bool placedShown_ = false;
  bool minimised_ = false;
  bool greetingDrawn_ = false;
  bool greeting_ = false;  // SHOW is waiting
  int shownMode_ = 1000;
  std::string shownLanguage_ = "xxx";
  bool closing_ = false;
  // The command file last refused or left behind (device, inode, size, change time), so that it
  // is reported once and not run again until it is replaced.
  std::vector<long long> batchFileSkipped_;
};

// The status bar's mode texts and the timer that refreshes them.
inline constexpr int kShellTimerId = 1;

// The author's mail address, and the web site's home page in the current language: German for
// "ger", English for every other.
inline constexpr const char* kAuthorMail = "mailto:info@veldomar.example";
std::string homePageAddress();

// Tells the main window, then every registered dialog and viewer window, that the window colours
// changed.
void tellColoursChanged();
// Fills the shell's dialog hooks with the language, colour, file-tools, window-output and about dialogs.
void installShellDialogs();

// Brings a window to the front (inside the shell for a window that lives there).
void bringToTop(gui::Window& window);
// The window's frame when it is a shown top-level window the shell owns, otherwise null.
QWidget* ownedWindow(const gui::Window* window);

// The language code for a locale name such as "de_DE.UTF-8": the program's codes for German,
// French, Portuguese, Spanish (with Catalan and Basque), Italian, Greek, Slovenian and the
// Serbo-Croatian languages, "eng" for every other.
std::string languageCodeForLocale(const std::string& localeName);
// The two-letter locale language of a program language code ("ger" gives "de"); "" for English and
// for codes without one.
std::string localeLanguageOfCode(const std::string& code);

}  // namespace vdm::app
