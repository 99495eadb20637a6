/*
 * Lets the user choose one NTv2 grid file, or a folder from which grids are assigned, and keeps
 * the display, the main window and the geodetic library in step. The window works on CDATEINAME_,
 * CVERZNAME_ and LZUORDAUTO_, which UEBERNEHMEN loads from the main window and the handlers write
 * back through changeChoice. BUTDATEIWAEHL tells binary from ASCII grids by trying to read their
 * headers, has ASCII grids converted and activates the result. While convert runs, converting_
 * turns away the handlers that would change the choice, and a timer makes the icon button blink.
 */
#include "usersystems/dlgntv2.h"

#include <QColor>
#include <QPalette>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <tuple>
#include <filesystem>
#include <functional>
#include <variant>

#include "app/appglobals.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "controls/opensavedialog.h"
#include "controls/pictures.h"
#include "graphics/extras/ownerdrawn.h"
#include "helpers/files.h"
#include "helpers/geometrytext.h"
#include "helpers/ini.h"
#include "helpers/placement.h"
#include "helpers/sysquery.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/help.h"
#include "platform/gui/layout.h"
#include "platform/gui/placement_qt.h"
#include "platform/system/shell.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::usersystems {

namespace {

using K = gui::ControlKind;

constexpr int kNtv2WidthDlu = 312;
constexpr int kNtv2HeightDlu = 333;
// The icon changes state on each tick, so a full blink takes 200 ms.
constexpr int kBlinkMs = 100;
constexpr int kNtv2MinHeightPx = 400;
// These limits apply only to the stored geometry. A stored height of 300 passes PROFILLADEN, while
// RESIZE insists on kNtv2MinHeightPx.
constexpr int kStoredMinWidthPx = 360;
constexpr int kStoredMinHeightPx = 200;
constexpr int kButtonGapPx = 5;
constexpr int kIndentPx = 20;

// Positions in ATEXTE_. The texts for a converted and for an active grid are passed through
// replaceHash, which puts the file name in place of their "#".
constexpr int kTextFileTitle = 2;
constexpr int kTextFilterGsb = 3;
constexpr int kTextFilterGsa = 4;
constexpr int kTextGridFilterAll = 5;
constexpr int kTextProtocolFile = 6;
constexpr int kTextUnreadable = 7;
constexpr int kTextConversionFailed = 8;
constexpr int kTextConvertQuestion = 9;
constexpr int kTextGsbUnreadable = 10;
constexpr int kTextFolderTitle = 11;
constexpr int kTextConverted = 12;
constexpr int kTextActive = 13;
constexpr int kTextFilterBoth = 14;

// Appended to app::gDateiPfadP in BUTDATEIWAEHL, which refuses this file as a grid.
constexpr const char* kProtocolFile = "protocol_vdm.log";
constexpr const char* kDownloadPageGer = "https://veldomar.example/de/ntv2/";
constexpr const char* kDownloadPageEng = "https://veldomar.example/en/ntv2/";

const QColor kHintColour(0, 0, 128);

constexpr ToolDialogInfo kNtv2Info{"DLGNTV2",     DLGNTV2::kKey, "vdm_Ntv2", "Ntv2Fenster",
                                   "MENUE1_3_10", "a_ntv2datei", 2};

// The order of the items matters beyond the layout: the constructor gives the first ten, up to
// BUTURHEBERHINWEIS, a bold font. An item inserted before that one shifts the fonts.
gui::DialogLayout ntv2Layout() {
  gui::DialogLayout l;
  l.width = kNtv2WidthDlu;
  l.height = kNtv2HeightDlu;
  auto add = [&l](K kind, std::string name, std::string caption, int x, int y, int w, int h) {
    l.items.push_back({kind, std::move(name), std::move(caption), x, y, w, h});
  };
  add(K::RadioButton, "RADIODATEIWAEHL", "Eine NTv2-Datei manuell ausw\xC3\xA4hlen", 0, 4, 221, 10);
  add(K::PushButton, "BUTDATEIWAEHL", "Datei w\xC3\xA4hlen", 224, 2, 85, 12);
  add(K::SingleLineEdit, "SLEDATEINAME", "", 10, 17, 299, 12);
  add(K::RadioButton, "RADIOVERZWAEHL", "NTv2-Dateien automatisch zuordnen", 0, 34, 221, 10);
  add(K::PushButton, "BUTVERZWAEHL", "Verzeichnis w\xC3\xA4hlen", 224, 32, 85, 12);
  add(K::SingleLineEdit, "SLEVERZNAME", "", 10, 46, 299, 13);
  add(K::FixedText, "TEXTDATEIPARA", "Parameter der aktiven NTv2-Datei", 0, 64, 309, 9);
  add(K::MultiLineEdit, "MLEDATEIPARA", "", 0, 73, 309, 217);
  add(K::FixedText, "TEXTHARN", "Die HARN-Dateien der USA sind als NTv2-\xC3\x84quivalente verf\xC3\xBCgbar!", 2, 292,
      243, 10);
  add(K::PushButton, "BUTURHEBERHINWEIS", "", 0, 305, 29, 27);
  // The literal is split because "f" is a hex digit and would be read as part of the escape \xBC.
  // Where an "h", "q" or "g" follows, the escape ends by itself.
  add(K::CheckBox, "CHECKPOLYVALID",
      "Koordinaten auf polygonale G\xC3\xBCltigkeit pr\xC3\xBC"
      "fen",
      32, 305, 258, 8);
  add(K::PushButton, "BUTPOLYVALHIL", "?", 293, 302, 16, 13);
  add(K::PushButton, "BUTDEAKTIV", "Deaktivieren", 32, 317, 77, 15);
  add(K::PushButton, "BUTDOWNLOAD", "Download NTv2-Dateien", 112, 317, 88, 15);
  add(K::PushButton, "BUTHILFE", "Hilfe", 202, 317, 40, 15);
  add(K::PushButton, "BUTBEENDEN",
      "Fenster schlie\xC3\x9F"
      "en",
      245, 317, 64, 15);
  return l;
}

// The folder part of a path, with its final "/".
std::string folderOf(const std::string& path) {
  // "/grids/de/a.gsb" gives "/grids/de/"; a name without a slash gives an empty text.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string lowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // Changes only the letters A to Z, so the result does not depend on the locale: "A.GSB" gives
  // ".gsb". The parameter is unsigned char so that bytes above 127 do not turn negative.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
  return extension;
}

void error(const std::string& text) {
  // Without a message window the text is dropped, and the caller carries on as usual.
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(text);
}

void success(const std::string& text) {
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGERFOLG(text);
}

std::string replaceHash(std::string text, const std::string& by) {
  // Replaces the first "#" only, so a "#" within the inserted file name stays as it is.
  if (const std::size_t at = text.find('#'); at != std::string::npos) text.replace(at, 1, by);
  return text;
}

// Hands a change of the NTv2 choice back to the main window, when there is one.
void changeChoice(const std::function<void(mainwindow::DTAKOORDTRANS::Ntv2Choice&)>& change) {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return;
  // The choice is fetched afresh for each change, so the fields that `change` does not touch keep
  // the main window's current values.
  mainwindow::DTAKOORDTRANS::Ntv2Choice choice = w->ntv2Choice();
  change(choice);
  w->setNtv2Choice(choice);
}

}  // namespace

DLGNTV2_VO::DLGNTV2_VO(gui::Window* owner) : ToolDialog(owner, kNtv2Info) {
  const gui::DialogLayout layout = ntv2Layout();
  const std::vector<gui::Control*> controls =
      gui::buildLayout(*this, layout, graphics::formPushButtons({{"BUTPOLYVALHIL", graphics::kFormCircle}}));
  const QFont bold = gui::makeFont("Arial", 8, true);
  const QFont plain = gui::makeFont("Arial", 8, false);
  const QFont large = gui::makeFont("Arial", 10, true);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // Creation order decides the font: the first ten bold, then the "?" button large.
    const std::string& name = layout.items[i].name;
    // controls[i] belongs to layout.items[i]; the name and the index are both needed to pick the
    // font.
    controls[i]->SetFont(name == "BUTPOLYVALHIL" ? large : (i < 10 ? bold : plain));
  }
  RADIODATEIWAEHL = findControl<gui::RadioButton>(*this, "RADIODATEIWAEHL");
  BUTDATEIWAEHL = findControl<gui::PushButton>(*this, "BUTDATEIWAEHL");
  SLEDATEINAME = findControl<gui::SingleLineEdit>(*this, "SLEDATEINAME");
  RADIOVERZWAEHL = findControl<gui::RadioButton>(*this, "RADIOVERZWAEHL");
  BUTVERZWAEHL = findControl<gui::PushButton>(*this, "BUTVERZWAEHL");
  SLEVERZNAME = findControl<gui::SingleLineEdit>(*this, "SLEVERZNAME");
  MLEDATEIPARA = findControl<gui::MultiLineEdit>(*this, "MLEDATEIPARA");
  BUTURHEBERHINWEIS = findControl<gui::PushButton>(*this, "BUTURHEBERHINWEIS");
  CHECKPOLYVALID = findControl<gui::CheckBox>(*this, "CHECKPOLYVALID");
  BUTPOLYVALHIL = findControl<gui::PushButton>(*this, "BUTPOLYVALHIL");
  // The three fields only display. Setting the Qt property by name serves the single-line and the
  // multi-line widget alike, without a cast to either class.
  for (gui::Control* shown : std::array<gui::Control*, 3>{SLEDATEINAME, SLEVERZNAME, MLEDATEIPARA}) {
    shown->Widget()->setProperty("readOnly", true);
  }
  if (gui::Control* hint = FindControl("TEXTHARN")) {
    // Starts from the widget's own palette, so that only the text colour changes.
    QPalette palette = hint->Widget()->palette();
    palette.setColor(QPalette::WindowText, kHintColour);
    hint->Widget()->setPalette(palette);
  }
  BUTURHEBERHINWEIS->SetImage(controls::ICOAPP_VO().pixmap(24, 24));
  SetResizable(true);
  SetCaption("");
  setObjectName("DLGNTV2_VO");
  POSTINIT();
}

DLGNTV2::DLGNTV2(gui::Window* owner) : DLGNTV2_VO(owner) {
  registerCommand("BUTDATEIWAEHL", [this] { BUTDATEIWAEHL(); });
  registerCommand("BUTVERZWAEHL", [this] { BUTVERZWAEHL(); });
  registerCommand("BUTDEAKTIV", [this] { BUTDEAKTIV(); });
  registerCommand("BUTDOWNLOAD", [this] { BUTDOWNLOAD(); });
  registerCommand("BUTPOLYVALHIL", [this] { BUTPOLYVALHIL(); });
  registerCommand("BUTURHEBERHINWEIS", [this] {
    if (app::gShell != nullptr) app::gShell->HILURHEBERHINWEIS(this);
  });
  initFrame({SLEDATEINAME, SLEVERZNAME, MLEDATEIPARA}, true);
  // Comes last, since it fills the controls and may report a grid that cannot be read.
  UEBERNEHMEN();
}

void DLGNTV2::SPRACHE() {
  ToolDialog::SPRACHE();
  // Reads the header again to refresh the parameter text after a change of language. Binary is
  // tried first because a chosen grid is normally held in that format.
  if (!CDATEINAME_.empty() && !NTV2OEFFBINAER()) NTV2OEFFASCII();
}

void DLGNTV2::PROFILLADEN() {
  if (app::gShell == nullptr) return;
  const std::string stored = GETINISTRING(info().section, "Ansicht", app::gShell->settingsFile());
  if (stored.empty()) {
    // With nothing stored, only a position is given.
    FENAUFFENPOSITIONIEREN(*this, 50, 50);
    return;
  }
  // The four numbers are x, y, width and height. A stored x of -40 becomes 0 and a width of 200
  // becomes 360, so a damaged entry cannot yield a tiny window.
  FENAUFFENPOSITIONIEREN(*this, std::max(geometryValue(stored, 0), 0), std::max(geometryValue(stored, 1), 0),
                         std::max(geometryValue(stored, 2), kStoredMinWidthPx),
                         std::max(geometryValue(stored, 3), kStoredMinHeightPx));
}

void DLGNTV2::PROFILSICHERN() {
  // A minimized window is not saved, because its geometry is not the one to restore.
  if (IsIconic() || app::gShell == nullptr) return;
  const gui::Point origin = Origin();
  const gui::Dimension size = Size();
  const std::string file = app::gShell->settingsFile();
  // The order must match the indices 0 to 3 that PROFILLADEN reads.
  if (!WRITEINISTRING(info().section, "Ansicht", geometryText({origin.x, origin.y, size.width, size.height}), file)) {
    gui::ErrorBox(nullptr, file, gProgTitel);
  }
}

bool DLGNTV2::readHeader(int format) {
  std::string overview;
  std::string subGrids;
  bool ok = getntvheader(CDATEINAME_, format, overview);
  // Asked only if the first call succeeded, so that geterrorcode below describes the call that
  // failed.
  if (ok) ok = getntvgridheader(CDATEINAME_, format, 0, subGrids);
  if (!ok) {
    std::string text;
    geterrorcode(text);
    // Reported here for each failed attempt, so a caller that tries both formats may cause two
    // messages. The pane keeps its former text.
    error(CDATEINAME_ + ":\r\n" + text);
    return false;
  }
  MLEDATEIPARA->SetTextValue(overview + "\r\n" + subGrids);
  return true;
}

bool DLGNTV2::NTV2OEFFBINAER() { return readHeader(kNtvFormatBinary); }
bool DLGNTV2::NTV2OEFFASCII() { return readHeader(kNtvFormatAscii); }

void DLGNTV2::refreshCurrentParameters() {
  const auto& links = mainwindow::DTAKOORDTRANS::shellLinks();
  // The link is optional; while it is not set, nothing is refreshed.
  if (links.refreshCurrentParameters) links.refreshCurrentParameters();
}

void DLGNTV2::UEBERNEHMEN() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return;
  const mainwindow::DTAKOORDTRANS::Ntv2Choice choice = w->ntv2Choice();
  CDATEINAME_ = choice.file;
  CVERZNAME_ = choice.folder;
  LZUORDAUTO_ = choice.autoAssign;
  // Needs LZUORDAUTO_ to be set, as it derives the radio buttons and the enabled fields from it.
  DATEIZUORDNUNG();
  if (!CVERZNAME_.empty()) {
    // The pattern works because CVERZNAME_ ends in a slash, which BUTVERZWAEHL sees to.
    if (FFILEDIR(CVERZNAME_ + "*")) {
      SLEVERZNAME->SetTextValue(CVERZNAME_);
    } else {
      // A folder that is gone or empty is forgotten without a word.
      SLEVERZNAME->SetTextValue("");
      CVERZNAME_.clear();
      changeChoice([](auto& c) { c.folder.clear(); });
    }
  }
  if (!CDATEINAME_.empty()) {
    // A remembered file has to open as a binary grid; no ASCII attempt and no conversion is made
    // here. If it fails, the name is cleared in the window, the main window and the library
    // together, so that none of them goes on using it.
    if (NTV2OEFFBINAER()) {
      SLEDATEINAME->SetTextValue(CDATEINAME_);
      success(replaceHash(ATEXTE_[kTextActive], GETFILEALONE(CDATEINAME_)));
    } else {
      SLEDATEINAME->SetTextValue("");
      MLEDATEIPARA->SetTextValue("");
      CDATEINAME_.clear();
      changeChoice([](auto& c) { c.file.clear(); });
      setntvbinautofile("");
    }
    // Runs after success and failure alike, since either may change what the main window shows.
    refreshCurrentParameters();
  }
  CHECKPOLYVALID->SetChecked(w->ntv2PolygonCheck());
}

void DLGNTV2::DATEIZUORDNUNG() {
  RADIOVERZWAEHL->SetChecked(LZUORDAUTO_);
  RADIODATEIWAEHL->SetChecked(!LZUORDAUTO_);
  // The button needs its class name in front: within DLGNTV2 the plain name means the handler
  // method, which hides the inherited pointer.
  for (gui::Control* c : std::array<gui::Control*, 2>{DLGNTV2_VO::BUTDATEIWAEHL, SLEDATEINAME}) {
    if (LZUORDAUTO_)
      c->Disable();
    else
      c->Enable();
  }
  for (gui::Control* c : std::array<gui::Control*, 2>{DLGNTV2_VO::BUTVERZWAEHL, SLEVERZNAME}) {
    if (LZUORDAUTO_)
      c->Enable();
    else
      c->Disable();
  }
  // Passes the mode on to the main window, so callers need only set LZUORDAUTO_ before calling
  // this method.
  changeChoice([this](auto& c) { c.autoAssign = LZUORDAUTO_; });
}

void DLGNTV2::assignForSourceReference() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return;
  const int reference = mainwindow::DTAKOORDTRANS::comboValue(w->ODCCOMBEZQ);
  // Starts as false, so without a positive answer from the library no grid is assigned.
  bool hasGrids = false;
  getntvrefstatus(reference, hasGrids);
  if (hasGrids) w->NTVDATEIAUTOZUW(reference, true);
}

void DLGNTV2::BUTTONCLICK(const gui::ControlEvent& event) {
  DLGNTV2_VO::BUTTONCLICK(event);
  // Radio buttons and check box are ignored during a conversion, which still works with the
  // current file name.
  if (converting_) return;
  if (event.control == RADIOVERZWAEHL) {
    LZUORDAUTO_ = true;
    DATEIZUORDNUNG();
    // Automatic mode takes effect at once for the source reference system in use; switching to
    // manual mode assigns nothing.
    assignForSourceReference();
  } else if (event.control == RADIODATEIWAEHL) {
    LZUORDAUTO_ = false;
    DATEIZUORDNUNG();
  } else if (event.control == CHECKPOLYVALID && mainwindow::gKoordTrans != nullptr) {
    mainwindow::gKoordTrans->PROSETPOLYVALID(CHECKPOLYVALID->Checked());
  }
}

void DLGNTV2::BUTVERZWAEHL() {
  if (converting_) return;
  const std::optional<std::string> chosen =
      gui::chooseFolder(this, std::string(gProgTitel) + " -- " + ATEXTE_[kTextFolderTitle], folderOf(CVERZNAME_));
  // A cancelled dialog leaves folder and assignment untouched.
  if (!chosen || chosen->empty()) return;
  std::error_code ec;
  std::string folder = std::filesystem::absolute(*chosen, ec).lexically_normal().string();
  // If no absolute path can be formed, the folder is used as the dialog returned it.
  if (ec) folder = *chosen;
  // The final slash is required: UEBERNEHMEN appends "*" directly, and folderOf would cut
  // "/data/grids" down to "/data/".
  if (folder.back() != '/') folder += '/';
  CVERZNAME_ = folder;
  SLEVERZNAME->SetTextValue(folder);
  changeChoice([&folder](auto& c) { c.folder = folder; });
  // Called after the main window has received the new folder, so that the assignment can work with
  // it.
  assignForSourceReference();
}

void DLGNTV2::BUTDEAKTIV() {
  // With neither file nor folder chosen there is nothing to switch off. The mode in LZUORDAUTO_ is
  // kept in any case.
  if (converting_ || (CDATEINAME_.empty() && CVERZNAME_.empty())) return;
  changeChoice([](auto& c) {
    c.file.clear();
    c.folder.clear();
  });
  SLEDATEINAME->SetTextValue("");
  CDATEINAME_.clear();
  SLEVERZNAME->SetTextValue("");
  CVERZNAME_.clear();
  MLEDATEIPARA->SetTextValue("");
  setntvbinautofile("");
  setntvbinautodir("");
  refreshCurrentParameters();
}

void DLGNTV2::BUTDOWNLOAD() {
  std::string why;
  // Any language other than "ger" leads to the English page.
  shellOpener().openUrl(gSprache == "ger" ? kDownloadPageGer : kDownloadPageEng, &why);
}

void DLGNTV2::BUTPOLYVALHIL() {
  if (app::gShell != nullptr) app::gShell->showHelp("a_polyvalid");
}

void DLGNTV2::TIMER(const gui::TimerEvent& event) {
  DLGNTV2_VO::TIMER(event);
  // Other timers are left to the base class, which has already had the event.
  if (event.id != kBlinkTimer) return;
  // The icon button blinks while a conversion runs.
  if (blinkOff_) {
    BUTURHEBERHINWEIS->Disable();
  } else {
    BUTURHEBERHINWEIS->Enable();
  }
  blinkOff_ = !blinkOff_;
}

bool DLGNTV2::convert(const std::string& target) {
  // A second click, the close button or a menu command must not reach the window while the
  // library writes the grid.
  converting_ = true;
  // Disabling the canvas blocks input to all controls on it; converting_ also stops handlers that
  // are reached by another way.
  Canvas()->setEnabled(false);
  StartTimer(kBlinkTimer, kBlinkMs);
  // Switched on and off directly around the conversion, so the setting does not outlast it.
  seteventloop(1);
  const bool ok = convntvascii2bin(CDATEINAME_, target);
  seteventloop(0);
  StopTimer(kBlinkTimer);
  Canvas()->setEnabled(true);
  // The last tick may have left the icon disabled, so it is enabled explicitly.
  BUTURHEBERHINWEIS->Enable();
  converting_ = false;
  return ok;
}

void DLGNTV2::BUTDATEIWAEHL() {
  if (converting_) return;
  // Kept because CDATEINAME_ serves as a trial value below: readHeader reads whatever file it
  // names. An empty newFile marks a cancelled or failed choice and brings oldFile back at the end.
  const std::string oldFile = CDATEINAME_;
  std::string folder = app::gDateiPfadN;
  std::string name = "*";
  std::string extension = ".*";
  if (!oldFile.empty()) {
    const std::filesystem::path old(oldFile);
    folder = folderOf(oldFile);
    name = old.stem().string();
    extension = old.extension().string();
  }
  // The "x" is needed because std::filesystem takes a name such as ".gsb" for a file without an
  // extension; "x.gsb" yields ".gsb".
  const std::string lower = lowerExtension("x" + extension);
  // The index counts from 1 in the filter list below. A former .gsb file preselects the first
  // filter, a .gsa file the second, and anything else the combined one.
  const int filterIndex = lower == ".gsb" ? 1 : (lower == ".gsa" ? 2 : 3);
  std::string newFile;
  {
    // The inner block ends the dialog's life before headers are read and messages appear.
    OPENSAVEDIALOG dialog(this, folder + name + extension, true);
    dialog.SetStyle(gui::kOfnHideReadOnly, true);
    dialog.SetCaption(std::string(gProgTitel) + " -- " + ATEXTE_[kTextFileTitle]);
    dialog.SetFilter(
        {"*.gsb", "*.gsa", "*.gsb;*.gsa", "*.*"},
        {ATEXTE_[kTextFilterGsb], ATEXTE_[kTextFilterGsa], ATEXTE_[kTextFilterBoth], ATEXTE_[kTextGridFilterAll]},
        filterIndex);
    dialog.SetInitialDirectory(folder);
    if (dialog.SHOW()) {
      const FileChoice choice = dialog.FILENAME();
      // Only a single path is taken; any other kind of result counts as no choice.
      if (const std::string* path = std::get_if<std::string>(&choice)) newFile = *path;
    }
  }
  if (!newFile.empty()) {
    CDATEINAME_ = newFile;
    SLEDATEINAME->SetTextValue(newFile);
    // Remembered even if the file is refused later, so the next dialog can start in this folder.
    app::gDateiPfadN = folderOf(newFile);
    if (CDATEINAME_ == app::gDateiPfadP + kProtocolFile) {
      error(ATEXTE_[kTextProtocolFile]);
      CDATEINAME_.clear();
      newFile.clear();
    }
  }
  bool mustConvert = false;
  // Choosing the active file again skips reading, conversion and activation.
  if (!newFile.empty() && CDATEINAME_ != oldFile) {
    if (lowerExtension(newFile) == ".gsb") {
      // The extension is only a hint and the content decides: an ASCII grid named .gsb fails the
      // binary attempt, passes the ASCII one and is marked for conversion.
      if (!NTV2OEFFBINAER()) {
        if (NTV2OEFFASCII()) {
          mustConvert = true;
        } else {
          error(ATEXTE_[kTextGsbUnreadable]);
          CDATEINAME_.clear();
          newFile.clear();
        }
      }
    } else {
      // If "a.gsa" is chosen and a readable "a.gsb" lies beside it, the binary twin is used and no
      // conversion is needed.
      bool twin = false;
      const std::string twinName = CHANGEFILEEXTENSION(newFile, ".gsb");
      if (FFILE(twinName)) {
        CDATEINAME_ = twinName;
        if (NTV2OEFFBINAER()) {
          twin = true;
          newFile = twinName;
        } else {
          // Back to the chosen file, because the attempts below read CDATEINAME_.
          CDATEINAME_ = newFile;
        }
      }
      if (!twin) {
        // For names other than .gsb ASCII is tried first; a binary grid under such a name is still
        // accepted and needs no conversion.
        if (NTV2OEFFASCII()) {
          mustConvert = true;
        } else if (!NTV2OEFFBINAER()) {
          error(ATEXTE_[kTextUnreadable]);
          CDATEINAME_.clear();
          newFile.clear();
        }
      }
    }
    if (!newFile.empty() && mustConvert) {
      // Declining counts as no choice, so the former file returns at the end.
      if (!gui::askYesNo(this, gProgTitel, ATEXTE_[kTextConvertQuestion])) {
        CDATEINAME_.clear();
        newFile.clear();
      } else if (const std::string target = CHANGEFILEEXTENSION(CDATEINAME_, ".gsb"); target != oldFile) {
        // The library writes a temporary file beside the target and never over its own source.
        if (convert(target)) {
          // Built before CDATEINAME_ moves on to the target, so the message names the ASCII
          // source.
          success(replaceHash(ATEXTE_[kTextConverted], GETFILEALONE(CDATEINAME_)));
          CDATEINAME_ = target;
          newFile = target;
        } else {
          error(ATEXTE_[kTextConversionFailed]);
          CDATEINAME_.clear();
          newFile.clear();
        }
      }
    }
    // Checked again because the twin found above may be the file that is already active.
    if (!newFile.empty() && CDATEINAME_ != oldFile) {
      // The main window's choice and the automatic file are set only after the library has
      // accepted the grid.
      if (setntvbinaryfile(CDATEINAME_)) {
        SLEDATEINAME->SetTextValue(newFile);
        changeChoice([&newFile](auto& c) { c.file = newFile; });
        setntvbinautofile(CDATEINAME_);
        success(replaceHash(ATEXTE_[kTextActive], GETFILEALONE(newFile)));
      } else {
        std::string text;
        geterrorcode(text);
        error(text);
        // Unlike a cancelled choice, this ends with no file at all: newFile is not empty here, so
        // oldFile is not brought back below.
        MLEDATEIPARA->SetTextValue("");
        SLEDATEINAME->SetTextValue("");
        CDATEINAME_.clear();
        changeChoice([](auto& c) { c.file.clear(); });
        setntvbinautofile("");
      }
      refreshCurrentParameters();
    }
  }
  if (newFile.empty()) {
    // The main window's choice has not been changed on the paths that lead here, so only the trial
    // name and its display are put back.
    CDATEINAME_ = oldFile;
    SLEDATEINAME->SetTextValue(oldFile);
  }
}

int DLGNTV2::minimumWidth() const {
  // The difference between window and canvas width is the frame. To it come both margins, the five
  // buttons of the bottom row and the four gaps between them, 20 pixels in all.
  int width = Size().width - CanvasArea().Width() + 2 * kMarginPx;
  for (const char* name : {"BUTURHEBERHINWEIS", "BUTDEAKTIV", "BUTDOWNLOAD", "BUTHILFE"}) {
    if (const gui::Control* c = FindControl(name)) width += c->Size().width + kButtonGapPx;
  }
  if (const gui::Control* c = FindControl("BUTBEENDEN")) width += c->Size().width;
  return width;
}

void DLGNTV2::RESIZE(const gui::ResizeEvent& event) {
  DLGNTV2_VO::RESIZE(event);
  const gui::Dimension size = Size();
  if (size.height < kNtv2MinHeightPx) {
    // One limit is corrected at a time, and nothing is placed in this pass; that is left to the
    // resize the new size brings about.
    SetSize({size.width, kNtv2MinHeightPx});
    return;
  }
  if (size.width < minimumWidth()) {
    SetSize({minimumWidth(), size.height});
    return;
  }
  // The limits above concern the whole window, whereas the controls are placed within the size
  // given by the event.
  const int w = event.newSize.width;
  const int h = event.newSize.height;
  // Top-down pixel geometry of the canvas.
  auto place = [this](const char* name, int x, int y, int width, int height) {
    if (gui::Control* c = FindControl(name)) c->Widget()->setGeometry(x, y, width, height);
  };
  auto heightOf = [this](const char* name) {
    const gui::Control* c = FindControl(name);
    return c == nullptr ? 0 : c->Size().height;
  };
  auto widthOf = [this](const char* name) {
    const gui::Control* c = FindControl(name);
    return c == nullptr ? 0 : c->Size().width;
  };
  int y = kMarginPx;
  // Both choices share one arrangement: button at the right, radio button beside it, name field
  // indented below. y moves on by the heights actually used.
  for (const auto& [button, radio, edit] : {std::tuple{"BUTDATEIWAEHL", "RADIODATEIWAEHL", "SLEDATEINAME"},
                                            std::tuple{"BUTVERZWAEHL", "RADIOVERZWAEHL", "SLEVERZNAME"}}) {
    const int bw = widthOf(button);
    const int bh = heightOf(button);
    const int rh = heightOf(radio);
    place(button, w - kMarginPx - bw, y, bw, bh);
    // Aligned with the button's lower edge: a radio button 18 high beside a button 24 high starts
    // 6 pixels lower.
    place(radio, kMarginPx, y + bh - rh, w - (bw + kMarginPx) - kButtonGapPx, rh);
    y += bh + kMarginPx;
    place(edit, kIndentPx, y, w - kIndentPx - kMarginPx, heightOf(edit));
    y += heightOf(edit) + kMarginPx;
  }
  place("TEXTDATEIPARA", kMarginPx, y, w - 2 * kMarginPx, heightOf("TEXTDATEIPARA"));
  const int topOfList = y + heightOf("TEXTDATEIPARA") + kMarginPx;

  const int bottom = h - kMarginPx;
  place("BUTURHEBERHINWEIS", kMarginPx, bottom - heightOf("BUTURHEBERHINWEIS"), widthOf("BUTURHEBERHINWEIS"),
        heightOf("BUTURHEBERHINWEIS"));
  int right = w - kMarginPx;
  int deactivateLeft = 0;
  int deactivateTop = bottom;
  // Placed from right to left, so the order matters: BUTDEAKTIV comes last, and its left and top
  // edges remain as the anchor for the check box row. If the right edge is 500, a button 60 wide
  // starts at 440 and the next one ends at 435.
  for (const char* name : {"BUTBEENDEN", "BUTHILFE", "BUTDOWNLOAD", "BUTDEAKTIV"}) {
    const int bw = widthOf(name);
    place(name, right - bw, bottom - heightOf(name), bw, heightOf(name));
    deactivateLeft = right - bw;
    deactivateTop = bottom - heightOf(name);
    right -= bw + kButtonGapPx;
  }
  const int checkBottom = deactivateTop - kMarginPx;
  const int helpWidth = widthOf("BUTPOLYVALHIL");
  place("BUTPOLYVALHIL", w - kMarginPx - helpWidth, checkBottom - heightOf("BUTPOLYVALHIL"), helpWidth,
        heightOf("BUTPOLYVALHIL"));
  // Fills the space from the left edge of BUTDEAKTIV to one margin before the "?" button.
  place("CHECKPOLYVALID", deactivateLeft, checkBottom - heightOf("CHECKPOLYVALID"),
        w - kMarginPx - helpWidth - kMarginPx - deactivateLeft, heightOf("CHECKPOLYVALID"));
  const int iconTop = bottom - heightOf("BUTURHEBERHINWEIS");
  // The hint line stands on top of the icon button, and the parameter pane in turn ends one margin
  // above the hint.
  const int hintTop = iconTop - kMarginPx - heightOf("TEXTHARN");
  place("TEXTHARN", kMarginPx, hintTop, w - 2 * kMarginPx, heightOf("TEXTHARN"));
  // The pane takes the height left between the upper and lower groups; the lower bound of 0 avoids
  // a negative height in a low window.
  place("MLEDATEIPARA", kMarginPx, topOfList, w - 2 * kMarginPx, std::max(hintTop - kMarginPx - topOfList, 0));
}

}  // namespace vdm::usersystems
