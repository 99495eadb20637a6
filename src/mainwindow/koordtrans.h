// The main transformation window: the whole transformation state as members, its life cycle
// (creation, language, tooltips, colours, size, background, timers, profile on close), the
// system-dependent lists of each side and the selection chain that fills them from the catalogue.
// Owns the catalogue of countries and systems; reaches the shell only through its owner window
// and the shell look below, and the geodetic library through its catalogue queries.
#pragma once

#include <QColor>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/zelkor_names.h"
#include "controls/keyforwarding.h"
#include "filetrans/filerun.h"
#include "helpers/language.h"
#include "helpers/runflags.h"
#include "mainwindow/filesettings.h"
#include "mainwindow/koordtrans_layout.h"
#include "mainwindow/userparameters.h"

namespace vdm::mainwindow {

// What the main window reads of the shell's settings. The application frame fills it from its
// own settings before the window is created and after every change (then calls FARBENNEU,
// TOOLTIPNEU); until then it holds the program's default look.
struct ShellLook {
  // Rows 1 to 5: input fields, result fields, lists, buttons and background, gradient.
  std::array<QColor, 5> farben{QColor(255, 255, 255), QColor(255, 255, 225), QColor(255, 255, 255),
                               QColor(200, 215, 235), QColor(250, 250, 255)};
  double gradient = 15.0;  // 0 flat
  long gradRichtung = 7;
  bool tooltip = true;
  std::string iniFile;  // the program's veldomar.ini; empty: the profile is neither read nor written
};
ShellLook& shellLook();

// The file tools the user chose in the shell: the program's own viewers for text and dBase files,
// else these programs ("" none), and the folder of the protocol file. The shell changes them while
// the program runs, so the window asks for them each time it shows a file or writes the protocol.
struct FileTools {
  bool textIntern = true;
  bool dbaseIntern = true;
  std::string textEditor;
  std::string dbaseEditor;
  std::string protocolFolder;  // ending in "/"; empty: the user-data folder's "UserData/"
};
// The shell's file tools as they are now; the defaults above without a shell.
FileTools fileTools();

class DTAKOORDTRANS;

// The one main window, from the second step of its creation until it is destroyed.
extern DTAKOORDTRANS* gKoordTrans;
// 3D mode; PROSET3DMODUS is its only writer.
extern bool g3DModus;
// A GPS position is being handed over to the main window.
extern bool gGpsTransfer;

// ---- single point, selection chain, modes and editing keys (program-wide state)
// The program-wide run flags (batch run, file run, file mode); one definition for all windows.
using vdm::gBatchModus;
using vdm::gDateiLaeuft;
using vdm::gDateiModus;
// The folder of the protocol file in use, ending in "/".
std::string protocolFolder();
// The program's user-data folder, ending in "/": the one the shell resolved at start (which
// VELDOMAR_USER_DIR may set), else the desktop's default.
std::string programUserFolder();
// ---- end of single point, selection chain, modes and editing keys

// Wanted decimals of a side: 0 to 9, automatic or normal form.
inline constexpr int kNksAuto = 100;
inline constexpr int kNksNormal = 1000;
// Number of the unit and strip rows that stand for "no choice".
inline constexpr int kNoChoice = 1000;
// The default selection record of both sides.
inline constexpr const char* kDefaultSystemString = "000000000000000000000000F000000000000000000000000F";

// One row of the profile: {key, value}.
using ProfilePair = std::pair<std::string, std::string>;

class DTAKOORDTRANS : public DTAKOORDTRANS_VO, public controls::TasteKeyboardOwner, public controls::TasteMouseOwner {
 public:
  // Creates the window with the shell (or any window) as owner and runs INIT.
  explicit DTAKOORDTRANS(gui::Window* owner = nullptr);
  ~DTAKOORDTRANS() override;

  // --- Life cycle and shell-wide settings
  bool DISPATCH(const gui::DispatchEvent& event) override;
  void TIMEREVENT(unsigned long intervalMs) override;  // the main window's timer 1 during a file run
  void DESTROY() override;
  void PAINT(graphics::GRAPHICS& graphics) override;
  void LISTBOXSELECT(const gui::ControlEvent& event) override;
  DTAKOORDTRANS& GROESSENEU();
  DTAKOORDTRANS& FARBENNEU();
  DTAKOORDTRANS& TOOLTIPNEU();
  DTAKOORDTRANS& SPRACHE();

  // --- Catalogue (forwarded to the owned catalogue)
  void DATENKONTINENT();
  void DATENEINHEIT();
  int SETDATENKONT(const catalogue::ContinentChoice& continent);
  std::vector<catalogue::StripRow> DATENSTREIFEN(int system);
  catalogue::Catalogue& katalog() { return katalog_; }
  const catalogue::Catalogue& katalog() const { return katalog_; }

  // --- System-dependent lists of each side
  DTAKOORDTRANS& TEXTQUELL();
  DTAKOORDTRANS& TEXTZIEL();
  DTAKOORDTRANS& EINHEITQUELL(std::optional<int> unit = std::nullopt);
  DTAKOORDTRANS& EINHEITZIEL(std::optional<int> unit = std::nullopt);
  DTAKOORDTRANS& STREIFENQUELL();
  DTAKOORDTRANS& STREIFENZIEL();
  DTAKOORDTRANS& STRNUMQUELL();
  DTAKOORDTRANS& STRNUMZIEL();

  // --- Selection chain: country lists, system and reference lists, selection records
  DTAKOORDTRANS& LANDQUELL();
  DTAKOORDTRANS& LANDZIEL();
  DTAKOORDTRANS& KOORDQUELL();
  DTAKOORDTRANS& KOORDZIEL();
  // Applies a 50-character selection record (or a legacy 42/36/32 one) to side 0 both, 1 source,
  // 2 target; lClear empties the value fields afterwards.
  DTAKOORDTRANS& SYSTEMEINSTELLUNG(const std::string& cSystem, int nSide, bool lClear);
  // The record of the current selections of both sides.
  std::string systemString() const;
  // The default continent and country index of the user's locale.
  void GETUSERLAND(int& continent, int& country) const;
  DTAKOORDTRANS& LOESCHEQUELL();
  DTAKOORDTRANS& LOESCHEZIEL();

  // --- Modes
  DTAKOORDTRANS& PROSET3DMODUS(bool want3D, bool setRadios, bool force = false);

  // --- EPSG codes: the code typed beside a side becomes that side's whole selection.
  DTAKOORDTRANS& BUTEPSGQ();
  DTAKOORDTRANS& BUTEPSGZ();

  // ---- buttons, copy and exchange, map services, file launchers, GPS hand-over, indicator
  // "<=", "=>" and "<=>": one side takes the other's selection and value texts, or both swap.
  DTAKOORDTRANS& BUTSYNCQUELL();
  DTAKOORDTRANS& BUTSYNCZIEL();
  DTAKOORDTRANS& BUTEXCHANGE();
  // Both sides, the EPSG fields, summands and multipliers back to their defaults.
  DTAKOORDTRANS& BUTSTANDARD();
  // The source point as WGS84 longitude and latitude in degrees; false after its error was shown.
  bool BERECHNENMAPSERVICE(double& longitude, double& latitude);
  void PROMAPSERVICEOSM();
  void PROMAPSERVICEGM();
  void PROMAPSERVICEGE();
  // Opens an existing KML file in the globe viewer; true when it was started with it.
  bool DATEIKMLMAPSERVICEGE(const std::string& file);
  // The terms notice and what its buttons do.
  void BUTMAPSERVICEINFO();
  void PROMAPSERVICEBED();
  void PROMAPSERVICETESTKD();
  void PROMAPSERVICETESTGE();
  void BUTMAPSERVICEHILFE();
  // Shows the source, target or protocol file in a viewer or an outside program.
  void PRODATEIBEARBQUELL();
  void PRODATEIBEARBZIEL();
  void PRODATEIBEARBPROTO();
  // One GPS position through the current selections; the target's easting (cX) and northing (cY)
  // come back as texts whichever of them the target shows first, empty for a target of geographic
  // or geocentric coordinates or notation texts; all empty when the library refused the position.
  DTAKOORDTRANS& BERECHNENWERTGPS(double nX, double nY, double nH, std::string& cX, std::string& cY, std::string& cH);
  // One blink step of the arithmetic-operation indicator, and its information command.
  void BUTRECHOPCOLOR();
  void BUTRECHOPINFO();
  // Raises the open fractal windows and opens another one.
  void BUTFRAKTAL();
  // ---- end of buttons, copy and exchange, map services, file launchers, GPS hand-over, indicator

  // ---- single point, selection chain, modes and editing keys
  // The calculate command of the button, Enter and every recalculation.
  DTAKOORDTRANS& BERECHNEN();
  // The calculate button: a calculation the user asked for, so it writes a protocol line.
  DTAKOORDTRANS& BUTBERECHNEN();
  // The typed point through the geodetic library into the target fields.
  DTAKOORDTRANS& BERECHNENWERT();
  // The easting multiplied by `factor`, keeping a strip number held in its millions.
  double MULTISTRSYSQ(double x, double factor);
  double MULTISTRSYSZ(double x, double factor);
  // Write a point in the side's decimals; false (fields cleared, error shown) when a value does
  // not fit its field.
  bool SCHREIBEQUELL(double x, double y, const std::string& text, double h);
  bool SCHREIBEZIEL(double x, double y, const std::string& text, double h);
  // The point in another notation of the same geographic coordinates (systems 1, 6, 32, 33, 34).
  bool NOTATIONWECHSEL(double& x, double& y, int oldSystem, int newSystem);
  // Appends the value line of a calculation to the protocol file; false when it could not be
  // written (reported through the message object).
  bool SCHREIBEPROTOKOLLWERT(double x, double y, const std::string& text, double h, double x2, double y2,
                             const std::string& text2, double h2);
  // Both sides' selections as the protocol names them (file-run block and value header).
  std::string protocolSystemLines() const;
  // Locks (false) or unlocks (true) the application around a long operation. Locks nest: only
  // the unlock that matches the first lock lifts it.
  // `excepted` is a registered window the lock leaves alone (the one that asked for it).
  DTAKOORDTRANS& CONTROLZUGRIFF(bool access, gui::Window* excepted = nullptr);
  int lockDepth() const { return lockDepth_; }
  DTAKOORDTRANS& SETBEREICHSGRENZEN(bool on);
  DTAKOORDTRANS& PROBEREICHSGRENZEN();
  DTAKOORDTRANS& SETAUTOBEZSYSTEM(bool on);
  DTAKOORDTRANS& PROAUTOBEZSYSTEM();
  void BUTTONCLICK(const gui::ControlEvent& event) override;
  void EDITCHANGE(const gui::ControlEvent& event) override;
  void EDITFOCUSCHANGE(const gui::EditFocusEvent& event) override;
  // Editing keys of the value fields and the clipboard operations on a whole point.
  void TASTEKEYBOARD(const std::string& editName, bool ctrl, int keyCode, char asciiChar) override;
  void TASTEGEDRMOUSE(gui::Control& control) override;
  DTAKOORDTRANS& TASTEAUSSCHNEIDEN();
  DTAKOORDTRANS& TASTEKOPIEREN();
  DTAKOORDTRANS& TASTEEINFUEGEN();
  DTAKOORDTRANS& TASTELOESCHEN();
  // ---- end of single point, selection chain, modes and editing keys

  // --- File mode and file runs
  // A chosen source or target file (empty: the stored name is checked again); file mode is on
  // exactly while both are set. Nothing changes while a run is going.
  void ACTIVATEDATEIQ(const std::string& name);
  void ACTIVATEDATEIZ(const std::string& name);
  // Leaves file mode and forgets both files.
  void DEACTIVATEDATEIEN();
  // Runs the file transformation with the window's files and options.
  DTAKOORDTRANS& BERECHNENDATEI();
  // The options of a run as the window holds them now.
  filetrans::FileOptions runOptions();
  // Why no file run starts with the window's options, in the current language: a bound of the
  // value window that is no number, named with its text. Empty when a run may start.
  std::string refusedRunOptions();
  // One side's selection, coordinate form and decimals into the options.
  void runSideOptions(filetrans::FileOptions& options, bool sourceSide);
  // The result of the last file run of this window.
  const filetrans::RunResult& lastRun() const { return lastRun_; }

  // --- Profile in ini section "ProgrammFen"
  std::vector<ProfilePair> PROFILPRG2ARRAY() const;
  DTAKOORDTRANS& PROFILARRAY2PRG(const std::vector<ProfilePair>& pairs);
  DTAKOORDTRANS& PROFILINI2ARRAY();
  // False when the ini file could not be written; `reason` then says why. One write of the file.
  bool PROFILARRAY2INI(std::string* reason = nullptr);

  // Value of a selection box (the number of its selected row, 0 when none) and its assignment
  // (selects the first row with that number, or none).
  static int comboValue(const gui::ComboBox* box);
  static bool setComboValue(gui::ComboBox* box, int value);
  // Text n of the window's numbered texts.
  const std::string& meldung(int number) const { return AMELDUNGEN_[number]; }

  // --- Window and calculation state
  // The value field that last had the focus, nullptr when none.
  gui::SingleLineEdit* lastFocusedEdit() const;
  // Whether file mode is on (both files chosen).
  bool fileMode() const { return LDATEIMODUS_; }
  // State of a file run: 0 idle, 1 running, 2 stop requested.
  int runState() const { return WLAUFSTATUS_; }
  // A side's wanted decimals: 0 to 9, kNksAuto or kNksNormal.
  int decimals(bool sourceSide) const { return sourceSide ? WNKSQ_ : WNKSZ_; }
  // A side's coordinate form: 0 numbers in X and Y, else the notation written in one field.
  int coordinateForm(bool sourceSide) const { return sourceSide ? NKOORDTYPQ_ : NKOORDTYPZ_; }
  // Whether a side's system is divided into strips (zones).
  bool hasStrips(bool sourceSide) const { return sourceSide ? LSTREIFENQ_ : LSTREIFENZ_; }

 private:
  // --- Control groups
  std::vector<gui::SingleLineEdit*> AEDITFELDER_;
  std::vector<gui::PushButton*> ABUTTONS_;
  QPointer<QWidget> OFOCUS_;  // the edit that last had the focus
  std::vector<gui::SingleLineEdit*> AZIELFELDER_;
  std::vector<gui::ComboBox*> ACOMBOBOXEN_;

  bool LDATEIMODUS_ = false;
  int WLAUFSTATUS_ = 0;  // 0 idle, 1 running, 2 stop requested
  bool LSTREIFENQ_ = false;
  bool LSTREIFENZ_ = false;
  int WNKSQ_ = kNksAuto;
  int WNKSZ_ = kNksAuto;
  int NKOORDTYPQ_ = 0;
  int NKOORDTYPZ_ = 0;
  bool LBENUTZERRECHNUNG_ = false;
  bool LANZEIGEN_ = false;
  int WNKSMAXQ_ = 0;
  int WNKSMAXZ_ = 0;
  int WNKSMAXQX_ = 0;
  int WNKSMAXQY_ = 0;
  int WNKSMAXZX_ = 0;
  int WNKSMAXZY_ = 0;
  int WNKSMAXQH_ = 0;
  int WNKSMAXZH_ = 0;

  // --- Texts (meldung gives them out)
  NumberedTexts AMELDUNGEN_;

 public:
  // --- Summands and multipliers, user systems: read by the parameter dialogs and handed back.
  // Handing back only stores the values; the caller passes them on to the library
  // (BENUTZERKOORDSYS, BENUTZERELLIPSOID, BENUTZERBEZSYS) where it wants them in force.
  filetrans::Scaling scaling(bool sourceSide) const;
  void setScaling(bool sourceSide, const filetrans::Scaling& scaling);
  // Whether a summand or a multiplier is switched on for either side.
  bool anyScaling() const { return LKONSTQUELL_ || LKONSTZIEL_ || LMULTIQUELL_ || LMULTIZIEL_; }
  UserCoordSystems userCoordSystems() const;
  void setUserCoordSystems(const UserCoordSystems& systems);
  UserEllipsoids userEllipsoids() const;
  void setUserEllipsoids(const UserEllipsoids& ellipsoids);
  UserDatumShift userDatumShift() const;
  void setUserDatumShift(const UserDatumShift& shift);

 private:
  bool LMULTIQUELL_ = false;
  bool LMULTIZIEL_ = false;
  std::string CXMULTIQ_, CYMULTIQ_, CXMULTIZ_, CYMULTIZ_;
  bool LKONSTQUELL_ = false;
  bool LKONSTZIEL_ = false;
  std::string CXKONSTQ_, CYKONSTQ_, CXKONSTZ_, CYKONSTZ_;

  // --- User coordinate systems
  int NKOORD1_ = 0;
  int NKOORD2_ = 0;
  double NPAR11_ = 0, NPAR12_ = 0, NPAR13_ = 0, NPAR14_ = 0, NPAR15_ = 0, NPAR16_ = 0, NPAR17_ = 0, NPAR18_ = 0;
  double NPAR21_ = 0, NPAR22_ = 0, NPAR23_ = 0, NPAR24_ = 0, NPAR25_ = 0, NPAR26_ = 0, NPAR27_ = 0, NPAR28_ = 0;
  std::string CKKOM_;

  // --- User ellipsoids
  int NELLQ_ = 0;
  int NELLZ_ = 0;
  double NHAGRQ_ = 0, NHAKLQ_ = 0, NHAGRZ_ = 0, NHAKLZ_ = 0;
  std::string CEKOM_;

  // --- User datum shift
  int WDATYP_ = 0;
  int WUETYP_ = 0;
  double NVX1_ = 0, NVY1_ = 0, NVZ1_ = 0, NDRX1_ = 0, NDRY1_ = 0, NDRZ1_ = 0, NMAS1_ = 0;
  double NVX2_ = 0, NVY2_ = 0, NVZ2_ = 0, NDRX2_ = 0, NDRY2_ = 0, NDRZ2_ = 0, NMAS2_ = 0;
  std::string CBKOM_;

 public:
  // --- NTv2 grids
  // The NTv2 choice as the NTv2 dialog reads it and hands it back: the grid file in use, the
  // folder grids are assigned from, and whether the source reference system assigns the grid
  // from that folder.
  struct Ntv2Choice {
    std::string file;
    std::string folder;
    bool autoAssign = false;
  };
  Ntv2Choice ntv2Choice() const { return {CDATEINAMENTV2_, CVERZNAMENTV2_, LZUORDAUTONTV2_}; }
  void setNtv2Choice(const Ntv2Choice& choice) {
    CDATEINAMENTV2_ = choice.file;
    CVERZNAMENTV2_ = choice.folder;
    LZUORDAUTONTV2_ = choice.autoAssign;
  }
  bool ntv2PolygonCheck() const { return LPOLYVALIDNTV2_; }

 private:
  std::string CDATEINAMENTV2_;
  std::string CVERZNAMENTV2_;
  bool LZUORDAUTONTV2_ = false;
  bool LPOLYVALIDNTV2_ = false;

 public:
  // --- File run: files and options
  // The file parameters as the file dialog reads them and hands them back; taking them back
  // settles the options that depend on each other (SETLOGIC).
  FileSettings fileSettings() const;
  void setFileSettings(const FileSettings& settings);
  FileNames fileNames() const { return {CDATEINAMEQ_, CDATEINAMEZ_}; }
  // Both names stored as given, without the checks of ACTIVATEDATEIQ/IZ and leaving file mode as
  // it is: the viewers and launchers take whatever names the window holds (one file on both
  // sides, a name without its folder), which those checks would refuse or complete.
  void setFileNamesAsGiven(const FileNames& names) {
    CDATEINAMEQ_ = names.source;
    CDATEINAMEZ_ = names.target;
  }

 private:
  // --- Comments
  std::string CHKOM_;
  // The profile comment is the program's own text (text 47) until a profile brings one or the
  // user saves one: only the program's text follows a language switch, and the settings file
  // keeps it empty, so that the next start shows it in the language of that start.
  bool LHKOMSTANDARD_ = true;
  void standardProfileComment();
  std::string CDKOM_;

  // --- File run: files and options
  std::string CDATEINAMEQ_, CDATEINAMEZ_;
  bool LTEXTQUELL_ = false, LCSVQUELL_ = false, LDBASEQUELL_ = false, LSHAPEQUELL_ = false, LGENERQUELL_ = false;
  bool LTEXTZIEL_ = false, LCSVZIEL_ = false, LDBASEZIEL_ = false, LSHAPEZIEL_ = false, LGENERZIEL_ = false,
       LKMLZIEL_ = false, LGPXZIEL_ = false;
  int NLESEPOSITION_ = 0;
  int NPUNKTBEZPOS_ = 0;
  int NPUNKTBESPOS_ = 0;
  int NZEICHENXANZAHL_ = 0, NZEICHENYANZAHL_ = 0, NZEICHENZANZAHL_ = 0;
  int NZEILENUEBERLESEN_ = 0;
  bool LSEPARATORQUELL_ = false;
  std::string CSEPARATORQUELL_;
  bool LZEILENUNAB_ = false;
  bool LFUEHRLEERZINKL_ = false;
  bool LDEZIKOMMAQ_ = false, LDEZIKOMMAZ_ = false;
  bool LKOORDVERTAUSCHTQ_ = false, LKOORDVERTAUSCHTZ_ = false;
  bool LWORTFILTERAKTIV_ = false;
  int NWORTFILTERCOUNT_ = 0;
  std::string CWORTFILTER1_, CWORTFILTER2_, CWORTFILTER3_;
  bool LWORTFILTERUND_ = false;
  bool LWORTSELEKTAKTIV_ = false;
  int NWORTSELEKTCOUNT_ = 0;
  std::string CWORTSELEKT1_, CWORTSELEKT2_, CWORTSELEKT3_;
  bool LWORTSELEKTUND_ = false;
  bool LLEERZEILEAKTIV_ = false;
  bool LWERTBESCHRAENKEN_ = false;
  std::string CXMIN_, CXMAX_, CYMIN_, CYMAX_;
  int NNACHKOMMAANZAHL_ = 0;
  bool LNACHKOMMAAUTO_ = false, LNACHKOMMAOPT_ = false;
  bool LSEPARATORZIEL_ = false;
  std::string CSEPARATORZIEL_;
  bool LQUELLUNDZIEL_ = false;
  bool LDATEIERWEITERN_ = false;
  bool LNULLFUEHREND_ = false;
  bool LTEXTUEBERNAHME_ = false, LFILTERUEBERNAHME_ = false, LFELDUEBERNAHME_ = false;
  bool LSCHREIBEFEHLER_ = false;
  std::string CSHAPEOBJEKT_;
  bool LTEXTUEBERNAHMEAKTIV_ = false, LFELDUEBERNAHMEAKTIV_ = false, LFILTERUEBERNAHMEAKTIV_ = false,
       LWERTUEBERNAHMEAKTIV_ = false, LPUNKTTEXTAKTIV_ = false, LFILTERAKTIV_ = false;

  // --- Run state of a file run (the files are owned by the run itself)
  bool LTEMPOFFEN_ = false;
  bool LOBJEKTMODUS_ = false;
  long NBYTEPOSQ_ = 0;
  std::string CTEXTVOR_, CTEXTXY_, CTEXTYH_, CTEXTNACH_;
  std::string CPUNKTBEZ_, CPUNKTBES_;

 public:
  // ---- system string, references, user systems, default country, profiles
  // What the window asks of the shell and its child windows; the application frame fills the
  // hooks, an empty hook does nothing.
  struct ShellLinks {
    std::function<void()> refreshCurrentParameters;  // the open current-parameters window, if any
    // Whether the extra-parameters window is open, and its refresh after a transformed point
    // (recalculate: the window has the current point transformed again).
    std::function<bool()> extraParametersOpen;
    std::function<void(bool recalculate)> refreshExtraParameters;
    std::function<void()> ntv2TakeOver;        // the open NTv2 window takes the settings over
    std::function<void()> dialogsTakeOver;     // open parameter dialogs show the loaded profile
    std::function<void()> fileDialogTakeOver;  // the open file dialog shows the file names
    std::function<void()> openFileDialog;      // brings up the file dialog
    // The folder of the last chosen source (true) or target file, kept in the settings.
    std::function<void(bool source, const std::string& folder)> fileFolderChosen;
    std::function<void()> modeChanged;  // the shell shows the new mode at once
    // The shell's registered windows follow a lock (false) and an unlock (true), all but `excepted`.
    std::function<void(bool access, gui::Window* excepted)> lockWindows;
    std::string userFolder;  // the user-data folder, ending in "/"
    std::string konfFolder;  // folder of the last profile file, ending in "/"
    // Shows the help topic of a keyword.
    std::function<void(const std::string& keyword)> showHelp;
    // Opens the tool window of a registry key, or closes it when it is open.
    std::function<void(const std::string& key)> toggleWindow;
    // The open tool window of a registry key, nullptr when none.
    std::function<gui::Window*(const std::string& key)> openWindow;
    // Brings a window to the top (inside the shell for one that lives there).
    std::function<void(gui::Window& window)> raise;
    // The open summands and multipliers window shows the window's values again.
    std::function<void()> summandsTakeOver;
    // The modal settings dialog, with the profile description as its proposal.
    std::function<void(const std::string& description)> settingsDialog;
    // Shows a file in the program's own viewer of a registry key ("TEXTQUELL" ...); false when
    // that viewer does not exist.
    std::function<bool(const std::string& key, const std::string& file)> showInViewer;
    // The open fractal windows in registry order, and a new one of a number (nullptr when the
    // program has none).
    std::function<std::vector<gui::Window*>()> fractalWindows;
    std::function<gui::Window*(int number)> createFractalWindow;
    // The shell's file tools as they are at the moment of the call (see fileTools()).
    std::function<FileTools()> fileTools;
    // Whether the user wants to be asked before a file run starts, as the shell's option is now;
    // without the link the window asks.
    std::function<bool()> askBeforeFileRun;
  };
  static ShellLinks& shellLinks();
  // Where the user's locale name ("de_DE.UTF-8") comes from; none: the environment.
  static void setUserLocaleSource(std::function<std::string()> source);
  // The default continent and country index of a locale name; false when no rule names it.
  static bool userLandOf(std::string_view locale, int& continent, int& country);

  // Reference systems: fixed, neutral and coupled ones, NTv2 partners and grids.
  bool ISREFFIXED(int system) const;
  bool ISNEUTRALBEZSYS(int reference) const;
  long NEUTRALBEZSYS(const std::vector<int>& references, int preferred) const;
  DTAKOORDTRANS& BEZSYSQUELLABGL(bool otherLeads);
  DTAKOORDTRANS& BEZSYSZIELABGL(bool otherLeads);
  DTAKOORDTRANS& ELLIPSUEBERGANG();
  DTAKOORDTRANS& NTVDATEIAUTOZUW(int reference, bool force = false);
  DTAKOORDTRANS& PROSETPOLYVALID(bool on);

  // User-defined systems (mode 1 first, 2 second, 3 both) and the file-run defaults. A system or
  // ellipsoid the library refuses gives way to the one it accepted last (at first the default),
  // in the library and in this window alike, and the message says what stands in its place.
  bool BENUTZERKOORDSYS(int mode);
  DTAKOORDTRANS& BENUTZERELLIPSOID(int mode);
  // BENUTZERELLIPSOID that tells whether the library accepted every side handed over; `report`
  // false leaves a refusal to the caller.
  bool handOverEllipsoids(int mode, bool report = true);
  // User coordinate system 1 or 2 as this window holds it: the projection's name and each of its
  // parameters with its name, in the library's words.
  std::string userCoordSystemText(int set) const;
  DTAKOORDTRANS& BENUTZERBEZSYS();
  DTAKOORDTRANS& STANDARDKOORDSYS(int mode);
  DTAKOORDTRANS& STANDARDELLIPSOID(int mode);
  DTAKOORDTRANS& STANDARDBEZSYS();
  DTAKOORDTRANS& STANDARDDATEIPARA();
  DTAKOORDTRANS& SETLOGIC();

  // Profile files: loads one (an empty path asks the user) and returns the profile comment;
  // saves one under a name the user chooses, with the description as its comment. A file that is
  // refused changes nothing; its name and the reason, as shown, go to `failure` when one is given.
  // `systemsReplaced`, when given, tells whether the coordinate systems it names could not be set
  // and the window's defaults took their place.
  std::string PROKONFLADEN(const std::string& path = std::string(), std::string* failure = nullptr,
                           bool* systemsReplaced = nullptr);
  DTAKOORDTRANS& PROKONFSICHERN(const std::string& description);
  // The profile file's lines and the pairs they hold; nullopt when the header is not there.
  static std::string profileFileText(const std::vector<ProfilePair>& pairs);
  static std::optional<std::vector<ProfilePair>> profileFilePairs(std::string_view text);
  // What makes a profile file's text damaged (its last line cut off), "" when nothing does.
  std::string profileFileDamage(std::string_view text) const;

 private:
  int lastNtvReference_ = 0;  // reference system of the last automatic grid search
  // The side the reconciliation of the reference systems leaves as it stands, while an EPSG code
  // is applied to the other one; none otherwise.
  std::optional<catalogue::Side> keptSide_;
  void matchReferences(catalogue::Side self, bool otherLeads);
  // setFileSettings without settling the options that depend on each other.
  void storeFileSettings(const FileSettings& settings);
  // The file formats the switches select ("TXT", "CSV", "DBF", "SHP", "GEN"; targets also "KML",
  // "GPX"); "TXT" when none is set.
  const char* sourceFormatName() const;
  const char* targetFormatName() const;
  // The same switches as the run's formats; None when none is set.
  filetrans::SourceFormat runSourceFormat() const;
  filetrans::TargetFormat runTargetFormat() const;
  void handOverRefused(const std::string& text);
  // BENUTZERKOORDSYS with the message left to the caller when `report` is false.
  bool handOverCoordSystems(int mode, bool report);
  // BENUTZERBEZSYS that tells whether the library accepted the values.
  bool handOverReferenceSystem();
  // The user coordinate system of the defaults (STANDARDKOORDSYS).
  static UserCoordSystem defaultCoordSystem();
  // The user coordinate systems and the ellipsoid numbers the library accepted last; a refused
  // definition gives way to them. Before any was accepted, the defaults (ellipsoid 10, WGS 84,
  // whose axes the library's user ellipsoids start with).
  std::array<UserCoordSystem, 2> acceptedCoordSystems_{defaultCoordSystem(), defaultCoordSystem()};
  std::array<int, 2> acceptedEllipsoidNumbers_{10, 10};
  // The profile keys whose values PROFILARRAY2PRG could not read or use and replaced by their
  // defaults; shown once, naming `file`, and forgotten.
  void reportReplacedProfileValues(const std::string& file);
  // The profile file the user picks in the program's file dialog; "" when cancelled.
  std::string chooseProfileFile(bool open);
  std::vector<std::string> replacedProfileKeys_;
  bool pathInUserData(std::string& path, bool folderSuffices) const;
  // ---- end of system string, references, user systems, default country, profiles

 private:
  struct SideRefs;
  SideRefs sideRefs(catalogue::Side side);
  void init();
  void textSide(SideRefs s);
  void einheitSide(SideRefs s, std::optional<int> unit);
  void streifenSide(SideRefs s);
  void strnumSide(SideRefs s);
  void landSide(SideRefs s);
  void koordSide(SideRefs s);
  void applySide(SideRefs s, std::string_view record, int userContinent, int userCountry);
  void chainSystem(SideRefs s);
  void fillContinentBoxes();
  void colourGroup(const std::vector<QWidget*>& widgets, const QColor& colour);
  int pairReference(const SideRefs& s) const;

  catalogue::ZelkorNames names_;
  catalogue::Catalogue katalog_{names_};
  // Per side, the pair behind each row of the coordinate-system box.
  std::vector<catalogue::Pair> koordRowsQ_;
  std::vector<catalogue::Pair> koordRowsZ_;
  bool destroyedProfileWritten_ = false;

  // ---- single point, selection chain, modes and editing keys
  enum class FieldSide { None, Source, Target };
  FieldSide sideOfField(const std::string& name) const;
  bool writeSide(SideRefs s, double x, double y, const std::string& text, double h);
  // The typed source point as the number grammar reads its fields (an empty Y or height is 0), or
  // false when a field holds no number: the field is named with its text, the target emptied and
  // the focus put in the field.
  bool readSourcePoint(double& x, double& y, std::string& notation, double& h);
  // The factors and summands the window applies on one side, read as a file run reads them.
  filetrans::SideFactors sideFactors(bool sourceSide);
  void setMenuMark(const char* item, bool on);
  void userCalculation();
  void askLeaveFileMode(bool byMouse);
  // File mode and its program-wide mirror on or off; the typed source point is read-only while it
  // is on (the height only when `height` is set, in 3D mode).
  void setFileMode(bool on, bool height);
  void activateFile(const std::string& name, bool source);
  // Asks (unless a batch runs or the question is off) and runs the file transformation, the
  // calculate button turned into the stop button meanwhile; false when the user declined.
  bool startFileRun();
  filetrans::RunResult lastRun_;
  std::string sidePoint(FieldSide side) const;
  void installEditingKeys();
  void epsgSide(SideRefs s, SideRefs other);
  // The side's EPSG line for an active code (0: none active); a code the library cannot name
  // leaves the line as it stands.
  void showEpsg(const SideRefs& s, int code);
  // Per side, the EPSG code whose system the side took, 0 none: what the EPSG line says in any
  // language.
  int epsgActiveQ_ = 0;
  int epsgActiveZ_ = 0;
  int lockDepth_ = 0;
  void installButtonCommands();
  void copySide(bool toSource);
  bool mapTermsAccepted();
  bool writePlacemark(const std::string& path, const std::string& folderName, const std::string& placemarkName,
                      bool description, double longitude, double latitude);
  bool openKml(const std::string& file, std::string& globeFolder, bool lastStep);
  void showFile(const std::string& file, bool source);
  std::string globeFolderKml_, globeFolderGe_, globeFolderTest_;
  // Indicator: 0 rest, 1 source colour shown, 2 target colour shown.
  int blinkPhase_ = 0;
  bool blinkActiveSeen_ = false;
  int shownSystemQ_ = 0;  // the source system shown before a choice in its box
  // ---- end of single point, selection chain, modes and editing keys
};

// Forgets the protocol writer's last header and value line, which otherwise last as long as the
// process. The program never calls it; tests start each window from a program that has written
// no value line yet.
void forgetProtocolValueLines();

}  // namespace vdm::mainwindow
