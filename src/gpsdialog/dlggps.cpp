// The GPS dialog's behaviour: life cycle, check-box and interval rules, the settings record in the
// ini file and in *.kng files, the hosts the receiver link and the session report to, and the
// hand-over of positions and track files to the main window.
#include "gpsdialog/dlggps.h"

#include <QLineEdit>
#include <QPalette>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/appglobals.h"
#include "app/dlgkonfig.h"
#include "app/startpaths.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "controls/opensavedialog.h"
#include "helpers/files.h"
#include "helpers/ini.h"
#include "helpers/language.h"
#include "helpers/numbers.h"
#include "helpers/sysquery.h"
#include "helpers/sounds.h"
#include "helpers/tokens.h"
#include "filedialog/dlgdatei.h"
#include "filedialog/dlgdateityp.h"
#include "filetrans/runfiles.h"
#include "gpswindows/gpsmonitor.h"
#include "gpswindows/gpsplot.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/placement_qt.h"
#include "platform/system/shell.h"
#include "usersystems/usersettings.h"

namespace vdm::gpsdialog {

namespace {

constexpr int kTextDefaultComment = 5;
constexpr int kTextLoadTitle = 16;
constexpr int kTextFilterKng = 17;
constexpr int kTextFilterAll = 18;
constexpr int kTextCannotOpen = 19;
constexpr int kTextNotKng = 20;
constexpr int kTextSaveTitle = 21;
constexpr int kTextQuestion = 22;
constexpr int kTextTrackTitle = 9;
constexpr int kTextTrackFilter = 23;
constexpr int kTextTrackName = 25;
constexpr int kTextOverwrite = 35;
constexpr int kTextNoTrackFile = 32;
constexpr int kFirstParityText = 40;
// "the line does not take this speed" and the like, in the order speed, data bits, parity, stop bits.
constexpr int kFirstRefusedText = 44;
constexpr int kTextLineInUse = 49;
constexpr int kTextOnlyPort = 51;
constexpr int kTextNoTrackName = 27;
constexpr int kTextNotShown = 28;
constexpr int kTextHandOverStopped = 52;
// The text program tried last when neither the user's editor nor the desktop shows the file.
constexpr const char* kTextProgram = "gedit";

constexpr int kMaxIntervalS = 3600;
// Key of the ini section naming the pseudo-terminals the port list offers.
constexpr const char* kNamedPortsKey = "PseudoTerminals";
constexpr int kReceiverContinentCode = 10;
constexpr int kReceiverSystemCode = 32;
constexpr int kReceiverReferenceCode = 10;
constexpr std::size_t kSettingsLength = 30;
constexpr const char* kKngHeader = "VELDOMAR KNG";

// The fifteen boxes of the record, positions 11 to 25.
constexpr std::array<const char*, 15> kRecordBoxes{"CHECKECHTZEIT", "CHECKERWEITERN", "CHECKLAENGE",    "CHECKBREITE",
                                                   "CHECKHOEHEE",   "CHECKHOEHEN",    "CHECKGESCHW",    "CHECKRICHT",
                                                   "CHECKZEIT",     "CHECKSATEL",     "CHECKPUNKTNUM",  "CHECKOSTZ",
                                                   "CHECKNORDZ",    "CHECKHOEHEZ",    "CHECKPUNKTBESCH"};

// The five lists of the record with the code each falls back to, and the code written when a
// list has no value.
struct ListField {
  const char* name;
  int fallback;
  int unset;
};
constexpr std::array<ListField, 5> kRecordLists{
    {{"COMPORT", 1, 1}, {"COMBAUD", 6, 3}, {"COMBITS", 1, 1}, {"COMPARI", 0, 0}, {"COMSTOP", 0, 0}}};

// Boxes that keep each other company when one is clicked.
const std::vector<std::pair<const char*, std::vector<const char*>>> kCoupledBoxes{
    {"CHECKGESCHW", {"CHECKRICHT"}},
    {"CHECKRICHT", {"CHECKGESCHW"}},
    {"CHECKLAENGE", {"CHECKBREITE"}},
    {"CHECKBREITE", {"CHECKLAENGE"}},
    {"CHECKOSTZ", {"CHECKNORDZ", "CHECKHOEHEZ"}},
    {"CHECKNORDZ", {"CHECKOSTZ", "CHECKHOEHEZ"}},
    {"CHECKHOEHEZ", {"CHECKOSTZ", "CHECKNORDZ"}}};

constexpr std::array<const char*, 3> kTransformedBoxes{"CHECKOSTZ", "CHECKNORDZ", "CHECKHOEHEZ"};

// The interval applied last while triggering ran: program-wide, never reset.
unsigned gLastInterval = 0;

std::string padded(long long value, std::size_t width) {
  std::string digits = std::to_string(std::max(0LL, value));
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// The whole number a text holds, blanks around it aside: 0 for a blank text, nothing for a text that
// holds anything else ("12ab", "1.5"), whose number at its start would be a setting never made.
std::optional<long long> wholeNumber(std::string_view text) {
  constexpr double kLargest = 1e15;
  if (text.find_first_not_of(" \t") == std::string_view::npos) return 0;
  const std::optional<double> value = textNumber(text);
  if (!value || *value != std::trunc(*value) || std::fabs(*value) > kLargest) return std::nullopt;
  return static_cast<long long>(*value);
}

// A code of the settings record or a typed interval: its whole number, 0 when it holds none.
long long codeNumber(std::string_view text) { return wholeNumber(text).value_or(0); }

std::string trimmed(const std::string& text) {
  const std::size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1);
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The value of one of the main window's lists.
int mainListValue(const mainwindow::DTAKOORDTRANS& w, const char* name) {
  return mainwindow::DTAKOORDTRANS::comboValue(dynamic_cast<const gui::ComboBox*>(w.FindControl(name)));
}

// Whether the main window's source side holds the receiver's coordinates: their system on their
// reference, and with `where` also the place in the lists the hand-over gives them.
bool receiverSource(const mainwindow::DTAKOORDTRANS& w, bool where) {
  return mainListValue(w, "COMKOORDQ") == kReceiverSystemCode &&
         mainListValue(w, "COMBEZQ") == kReceiverReferenceCode &&
         (!where || mainListValue(w, "COMKONTQ") == kReceiverContinentCode);
}

std::int64_t valueOf(const gui::ComboBox* box) {
  const gui::ItemValue value = box->CurrentValue();
  const auto* number = std::get_if<std::int64_t>(&value);
  return number != nullptr ? *number : -1;
}

mainwindow::DTAKOORDTRANS* mainWindow() { return mainwindow::gKoordTrans; }

}  // namespace

std::string handOverTarget(const std::string& trackPath, const std::string& type) {
  const std::size_t dot = trackPath.rfind('.');
  if (dot == std::string::npos) return trackPath + "." + type;
  return trackPath.substr(0, dot + 1) + type;
}

DLGGPS::DLGGPS(gui::Window* owner) : DLGGPS_VO(owner) {
  link_ = std::make_unique<ReceiverLink>(static_cast<LinkHost&>(*this));
  session_ = std::make_unique<GpsSession>(*link_, static_cast<GpsDialogHost&>(*this));
  registerCommand("BUTFINDEN", [this] {
    selectionToLink();
    link_->BUTFINDEN();
    deleteIfEnded();
  });
  registerCommand("BUTOEFFNEN", [this] {
    selectionToLink();
    link_->BUTOEFFNEN();
    deleteIfEnded();
  });
  registerCommand("BUTSCHLIESSEN", [this] { link_->BUTSCHLIESSEN(); });
  // The link knows the user's choice at once, not only when a port is opened: the refresh of the
  // port list keeps the chosen port even while another program holds its line.
  for (const ListField& field : kRecordLists) {
    QObject::connect(list(field.name), &QComboBox::currentIndexChanged, this, [this] {
      if (!filling_ && !link_->searching()) selectionToLink();
    });
  }
  registerCommand("BUTTRIGGSTART", [this] { session_->BUTTRIGGSTART(); });
  registerCommand("BUTTRIGGSTOP", [this] { session_->BUTTRIGGSTOP(); });
  registerCommand("BUTMESSEN", [this] { session_->BUTMESSEN(); });
  registerCommand("BUTDATEIWAEHL", [this] { chooseTrackFile(); });
  registerCommand("BUTDATEIOEFFNEN", [this] { openTrackFile(); });
  registerCommand("BUTDATEISCHLIES", [this] { closeTrackFile(); });
  registerCommand("BUTDATEIEDIT", [this] { BUTDATEIEDIT(); });
  registerCommand("BUTDATEITRANSF", [this] { BUTDATEITRANSF(); });
  registerCommand("BUTWERTTRANSF", [this] { BUTWERTTRANSF(); });
  registerCommand("BUTSTANDARD", [this] { BUTSTANDARD(); });
  registerCommand("BUTMONITOR", [] { gpswindows::openGpsMonitor(); });
  registerCommand("BUTDIAGRAMM", [] { gpswindows::openGpsPlot(); });
  registerCommand("BUTKONFIGURATION", [this] {
    app::openSettingsFileDialog(
        this, CKONFKOMMENTAR_,
        {[this](const std::string& text) { PROKONFSICHERN(text); }, [this] { return PROKONFLADEN(); }});
  });
  registerCommand("BUTURHEBERHINWEIS", [this] {
    if (app::gShell != nullptr) app::gShell->HILURHEBERHINWEIS(this);
    SetFocus();
  });
  if (app::gShell != nullptr) {
    // Pseudo-terminals are listed only when the user names them (";" between paths).
    std::vector<std::string> named;
    for (const std::string& path :
         FASTTOKENSEPARRAY3(GETINISTRING(info().section, kNamedPortsKey, app::gShell->settingsFile()), ";", 256)) {
      if (!trimmed(path).empty()) named.push_back(trimmed(path));
    }
    link_->setNamedPorts(std::move(named));
  }
  fillLineLists();
  // The texts come first: the parity list and the default description are texts of the dialog.
  initFrame({edit("SLESEKUND"), edit("SLEPUNKTBESCH")}, true);
  for (const char* name : kTransformedBoxes) check(name)->setEnabled(false);
  list("COMPORT")->setFocus();
  restoreLastState();
}

DLGGPS::~DLGGPS() = default;

void DLGGPS::restoreLastState() {
  if (LPORTSTATUS_) {
    selectionToLink();
    link_->BUTOEFFNEN();
  }
  if (link_->isOpen()) session_->BUTTRIGGSTART();
  if (session_->triggering() && LDATEISTATUS_) openTrackFile();
}

void DLGGPS::fillLineLists() {
  const auto fill = [this](const char* name, const std::vector<LineRow>& rows) {
    std::vector<std::pair<std::string, gui::ItemValue>> items;
    for (const LineRow& row : rows)
      items.emplace_back(std::to_string(row.value), gui::ItemValue(std::int64_t{row.code}));
    list(name)->FillUsing(items);
  };
  filling_ = true;
  fill("COMBAUD", link_->baudRows());
  fill("COMBITS", ReceiverLink::bitRows());
  fill("COMSTOP", ReceiverLink::stopBitRows());
  filling_ = false;
  link_->CHECKPORTS();
  linkToSelection();
}

void DLGGPS::fillParityList() {
  gui::ComboBox* box = list("COMPARI");
  const std::int64_t selected = valueOf(box);
  std::vector<std::pair<std::string, gui::ItemValue>> items;
  for (const LineRow& row : ReceiverLink::parityRows()) {
    items.emplace_back(ATEXTE_[kFirstParityText + row.code], gui::ItemValue(std::int64_t{row.code}));
  }
  filling_ = true;
  box->FillUsing(items);
  const int row = box->FindItemValue(gui::ItemValue(selected < 0 ? std::int64_t{0} : selected));
  box->SelectItem(std::max(row, 1));
  filling_ = false;
}

void DLGGPS::DATEN() {
  link_->CHECKPORTS();
  fillParityList();
}

void DLGGPS::selectionToLink() {
  ReceiverLink::Selection& s = link_->selection();
  s.port = list("COMPORT")->CurrentItemNo() - 1;
  s.baud = list("COMBAUD")->CurrentItemNo() - 1;
  s.bits = list("COMBITS")->CurrentItemNo() - 1;
  s.parity = list("COMPARI")->CurrentItemNo() - 1;
  s.stopBits = list("COMSTOP")->CurrentItemNo() - 1;
}

void DLGGPS::linkToSelection() {
  const ReceiverLink::Selection& s = link_->selection();
  filling_ = true;
  list("COMPORT")->SelectItem(s.port + 1);
  list("COMBAUD")->SelectItem(s.baud + 1);
  list("COMBITS")->SelectItem(s.bits + 1);
  if (list("COMPARI")->ItemCount() > 0) list("COMPARI")->SelectItem(s.parity + 1);
  list("COMSTOP")->SelectItem(s.stopBits + 1);
  filling_ = false;
}

void DLGGPS::SPRACHE() {
  ToolDialog::SPRACHE();
  if (LKONFSTANDARD_) CKONFKOMMENTAR_ = ATEXTE_[kTextDefaultComment];
  fillParityList();
  FindControl("TEXTCOMSTAT")->SetCaption(ATEXTE_[NTEXTPORT_]);
  FindControl("TEXTGPSSTAT")->SetCaption(ATEXTE_[NTEXTGPS_]);
  FindControl("TEXTDATEISTAT")->SetCaption(ATEXTE_[NTEXTDATEI_]);
}

void DLGGPS::FARBENNEU() {
  // Input fields take brush 1 (the frame), read-only fields brush 2, the lists brush 3.
  const auto paint = [](const std::vector<gui::Control*>& group, const QBrush& brush) {
    if (group.empty() || group.front()->Widget()->palette().brush(QPalette::Base) == brush) return;
    for (gui::Control* control : group) {
      QPalette palette = control->Widget()->palette();
      palette.setBrush(QPalette::Base, brush);
      palette.setBrush(QPalette::Button, brush);
      control->Widget()->setPalette(palette);
    }
  };
  std::vector<gui::Control*> shown;
  for (const char* name : {"SLEDATEINAME", "SLELAENGE", "SLEBREITE", "SLEHOEHEE", "SLEHOEHEN", "SLEGESCHW", "SLERICHT",
                           "SLEZEIT", "SLESATEL", "SLEPUNKTNUM", "SLEOSTZ", "SLENORDZ", "SLEHOEHEZ"}) {
    shown.push_back(FindControl(name));
  }
  std::vector<gui::Control*> lists;
  for (const ListField& field : kRecordLists) lists.push_back(FindControl(field.name));
  paint(shown, app::gPinsel[1]);
  paint(lists, app::gPinsel[2]);
  ToolDialog::FARBENNEU();
}

void DLGGPS::GRUNDEINSTELLUNG(const std::string& settings) {
  const std::string record = settings.size() == kSettingsLength ? settings : std::string(kDefaultSettings);
  filling_ = true;
  for (std::size_t i = 0; i < kRecordLists.size(); ++i) {
    gui::ComboBox* box = list(kRecordLists[i].name);
    const long long code = codeNumber(record.substr(i * 2, 2));
    int row = 0;
    if (i == 0) {
      row = code >= 1 && code <= box->ItemCount() ? static_cast<int>(code) : 0;
    } else {
      row = box->FindItemValue(gui::ItemValue(std::int64_t{code}));
    }
    if (row <= 0) {
      row = i == 0 ? 1 : box->FindItemValue(gui::ItemValue(std::int64_t{kRecordLists[i].fallback}));
    }
    if (row > 0 && row <= box->ItemCount()) box->SelectItem(row);
  }
  filling_ = false;
  for (std::size_t i = 0; i < kRecordBoxes.size(); ++i) check(kRecordBoxes[i])->SetChecked(record[10 + i] == 'T');
  edit("SLESEKUND")->SetTextValue(std::to_string(std::max(1LL, codeNumber(record.substr(25, 5)))));
  selectionToLink();
}

std::string DLGGPS::settingsString() const {
  std::string record;
  for (std::size_t i = 0; i < kRecordLists.size(); ++i) {
    const gui::ComboBox* box = list(kRecordLists[i].name);
    long long code = i == 0 ? box->CurrentItemNo() : valueOf(box);
    if (code < 0 || (i == 0 && code == 0)) code = kRecordLists[i].unset;
    // A port beyond the 99th does not fit its two places; the first one stands in.
    if (code > 99) code = kRecordLists[i].unset;
    record += padded(code, 2);
  }
  for (const char* name : kRecordBoxes) record += check(name)->Checked() ? 'T' : 'F';
  record += padded(codeNumber(edit("SLESEKUND")->TextValue()) % 100000, 5);
  return record;
}

void DLGGPS::PROFILLADEN() {
  ToolDialog::PROFILLADEN();
  if (app::gShell == nullptr) return;
  const std::string file = app::gShell->settingsFile();
  GRUNDEINSTELLUNG(GETINISTRING(info().section, "Parameter", file));
  std::string track = trimmed(GETINISTRING(info().section, "ParaDateiG", file));
  if (!track.empty() && !FFILE(track)) {
    const PathComponents parts = GETPATHCOMPONENTS(track);
    track = app::gPfadUser + parts.name + parts.extension;
  }
  CDATEINAME_ = !track.empty() && FFILE(track) ? track : std::string();
  if (!CDATEINAME_.empty()) session_->chooseTrackFile(CDATEINAME_, std::string());
  edit("SLEDATEINAME")->SetTextValue(CDATEINAME_);
  const std::string comment = GETINISTRING(info().section, "ParaKomGps", file);
  LKONFSTANDARD_ = comment.empty();
  CKONFKOMMENTAR_ = LKONFSTANDARD_ ? ATEXTE_[kTextDefaultComment] : comment;
  std::string status = GETINISTRING(info().section, "Status", file);
  for (char& c : status) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  LPORTSTATUS_ = !status.empty() && status[0] == 'T';
  LDATEISTATUS_ = status.size() > 1 && status.substr(1) == "T";
}

void DLGGPS::PROFILSICHERN() {
  if (profileSaved_) return;
  ToolDialog::PROFILSICHERN();
  if (app::gShell == nullptr) return;
  const std::string file = app::gShell->settingsFile();
  std::string tail = CDATEINAME_;
  tail.erase(tail.find_last_not_of(' ') + 1);
  const std::string status = std::string(link_->isOpen() ? "T" : "F") + (session_->trackFileOpen() ? "T" : "F");
  const bool written =
      WRITEINISTRING(info().section, "Parameter", settingsString(), file) &&
      WRITEINISTRING(info().section, "ParaDateiG", tail, file) &&
      WRITEINISTRING(info().section, "ParaKomGps", LKONFSTANDARD_ ? std::string() : CKONFKOMMENTAR_, file) &&
      WRITEINISTRING(info().section, "Status", status, file);
  if (!written) gui::ErrorBox(nullptr, file + ": " + ATEXTE_[kTextCannotOpen], gProgTitel);
}

void DLGGPS::deleteIfEnded() {
  if (deleteWhenIdle_ && !link_->waiting()) deleteLater();
}

void DLGGPS::BEENDEN() {
  if (link_->waiting()) {
    // Closed while the link waits for a receiver (a search, an opening): the wait is still on the
    // stack and returns into this dialog, so the dialog lives until it has returned. The lists go
    // back to what the user chose, and the other windows are unlocked now.
    if (link_->searching()) {
      link_->selection() = userSelection_;
      linkToSelection();
      unlockAfterSearch();
    }
    link_->abandon();
    SetDeleteOnClose(false);
    deleteWhenIdle_ = true;
  }
  if (session_->simulating()) session_->setSimulation(false);
  // Stored while port and file are still open, so that the next opening restores them.
  PROFILSICHERN();
  profileSaved_ = true;
  if (link_->isOpen()) link_->BUTSCHLIESSEN();
  if (session_->triggering()) session_->BUTTRIGGSTOP();
  if (session_->trackFileOpen()) session_->BUTDATEISCHLIES();
  ToolDialog::BEENDEN();
}

void DLGGPS::BUTTONCLICK(const gui::ControlEvent& event) {
  DLGGPS_VO::BUTTONCLICK(event);
  const std::string& name = event.name;
  if (name.rfind("CHECK", 0) != 0) return;
  gui::CheckBox* box = check(name);
  if (box == nullptr) return;
  if (name == "CHECKECHTZEIT" && session_->triggering()) {
    session_->BUTTRIGGSTOP();
    session_->BUTTRIGGSTART();
  }
  for (const auto& [leader, partners] : kCoupledBoxes) {
    if (name != leader) continue;
    for (const char* partner : partners) check(partner)->SetChecked(box->Checked());
  }
  if (!check("CHECKLAENGE")->Checked() && !check("CHECKGESCHW")->Checked() && !check("CHECKZEIT")->Checked() &&
      !check("CHECKSATEL")->Checked()) {
    check("CHECKLAENGE")->SetChecked(true);
    check("CHECKBREITE")->SetChecked(true);
  }
  if (name == "CHECKSIMULATE") {
    session_->setSimulation(box->Checked());
    edit("SLEPUNKTNUM")->SetTextValue("");
  }
}

void DLGGPS::EDITCHANGE(const gui::ControlEvent& event) {
  DLGGPS_VO::EDITCHANGE(event);
  if (event.name != "SLESEKUND" || !IsVisible() || !session_->triggering()) return;
  gui::SingleLineEdit* field = edit("SLESEKUND");
  long long n = codeNumber(field->TextValue());
  if (n <= 0) {
    n = 1;
    field->SetTextValue("1");
    return;
  }
  if (n > kMaxIntervalS) {
    field->SetTextValue(std::to_string(kMaxIntervalS));
    return;
  }
  if (static_cast<unsigned>(n) == gLastInterval) return;
  gLastInterval = static_cast<unsigned>(n);
  if (field->TextValue() != std::to_string(n)) {
    field->SetTextValue(std::to_string(n));
    return;
  }
  session_->changeInterval(static_cast<unsigned>(n));
}

// ---- settings files

std::string DLGGPS::chooseSettingsFile(bool open) {
  OPENSAVEDIALOG dialog(this, app::gPfadKonf + "*.kng", open);
  dialog.SetCaption(std::string(gProgTitel) + " -- " + ATEXTE_[open ? kTextLoadTitle : kTextSaveTitle]);
  dialog.SetFilter({"*.kng", "*.*"}, {ATEXTE_[kTextFilterKng], ATEXTE_[kTextFilterAll]}, 1);
  dialog.SetInitialDirectory(app::gPfadKonf);
  // A name typed without an extension gets the settings file's, so that the filter shows it again.
  if (!open) dialog.SetDefExt("kng");
  if (!dialog.Show()) return {};
  const std::string name = dialog.FileName();
  if (!name.empty()) app::gPfadKonf = GETPATHALONE(name);
  return name;
}

void DLGGPS::showError(const std::string& text) const {
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(text);
}

std::string DLGGPS::PROKONFLADEN(const std::string& path) {
  const std::string name = path.empty() ? chooseSettingsFile(true) : path;
  if (name.empty()) return CKONFKOMMENTAR_;
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    showError(name + ": " + ATEXTE_[kTextCannotOpen]);
    return CKONFKOMMENTAR_;
  }
  std::vector<std::string> lines;
  bool lastLineEnded = true;
  for (std::string line; lines.size() < 24 && std::getline(in, line);) {
    lastLineEnded = !in.eof();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  const std::size_t linesRead = lines.size();
  lines.resize(24);
  if (lines[0] != kKngHeader) {
    showError(name + ": " + ATEXTE_[kTextNotKng]);
    return CKONFKOMMENTAR_;
  }
  // A last line without its line end inside the file's lines was cut off: its value and those
  // after it are unknown. The last of all lines is whole without its end (files written by hand).
  if (!lastLineEnded && linesRead < lines.size()) {
    showError(name + ": " + usersystems::cutSettingsFileText());
    return CKONFKOMMENTAR_;
  }
  // A number line that holds more than a whole number is damaged: the file is refused rather than
  // read as the number at the line's start.
  std::string record;
  for (const std::size_t i : {1, 2, 3, 4, 5, 21}) {
    const std::optional<long long> n = wholeNumber(lines[i]);
    if (!n) {
      showError(name + ": " + ATEXTE_[kTextNotKng]);
      return CKONFKOMMENTAR_;
    }
    if (i <= 5) record += padded(*n, 2);
  }
  for (std::size_t i = 6; i <= 20; ++i) record += lines[i].substr(0, 1);
  record += padded(*wholeNumber(lines[21]), 5);
  // Paths keep their case: the file system tells names apart by it.
  CDATEINAME_ = trimmed(lines[22]);
  edit("SLEDATEINAME")->SetTextValue(CDATEINAME_);
  if (!CDATEINAME_.empty()) session_->chooseTrackFile(CDATEINAME_, std::string());
  CKONFKOMMENTAR_ = lines[23];
  LKONFSTANDARD_ = false;
  if (link_->isOpen()) link_->BUTSCHLIESSEN();
  GRUNDEINSTELLUNG(record);
  return CKONFKOMMENTAR_;
}

void DLGGPS::PROKONFSICHERN(const std::string& description, const std::string& path) {
  const std::string name = path.empty() ? chooseSettingsFile(false) : path;
  if (name.empty()) return;
  const std::string record = settingsString();
  std::string text = std::string(kKngHeader) + "\r\n";
  for (std::size_t i = 0; i < 5; ++i) text += std::to_string(codeNumber(record.substr(i * 2, 2))) + "\r\n";
  for (std::size_t i = 10; i < 25; ++i) text += record.substr(i, 1) + "\r\n";
  text += trimmed(edit("SLESEKUND")->TextValue()) + "\r\n";
  text += trimmed(edit("SLEDATEINAME")->TextValue()) + "\r\n";
  text += trimmed(description) + "\r\n";
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    showError(name + ": " + ATEXTE_[kTextCannotOpen]);
    return;
  }
  CKONFKOMMENTAR_ = trimmed(description);
  LKONFSTANDARD_ = false;
}

void DLGGPS::BUTSTANDARD() {
  if (!gui::askYesNo(this, gProgTitel, ATEXTE_[kTextQuestion])) return;
  if (link_->isOpen()) link_->BUTSCHLIESSEN();
  if (session_->trackFileOpen()) closeTrackFile();
  GRUNDEINSTELLUNG();
  CKONFKOMMENTAR_ = ATEXTE_[kTextDefaultComment];
  LKONFSTANDARD_ = true;
  CDATEINAME_.clear();
  edit("SLEDATEINAME")->SetTextValue("");
}

// ---- track file

void DLGGPS::showFileState(int text) {
  NTEXTDATEI_ = text;
  FindControl("TEXTDATEISTAT")->SetCaption(ATEXTE_[text]);
}

void DLGGPS::chooseTrackFile() {
  OPENSAVEDIALOG dialog(this, app::gDateiPfadG + ATEXTE_[kTextTrackName] + ".gps", false);
  dialog.SetCaption(std::string(gProgTitel) + " -- " + ATEXTE_[kTextTrackTitle]);
  dialog.SetFilter({"*.gps", "*.*"}, {ATEXTE_[kTextTrackFilter], ATEXTE_[kTextFilterAll]}, 1);
  dialog.SetInitialDirectory(app::gDateiPfadG);
  if (!dialog.Show() || dialog.FileName().empty()) return;
  const std::string name = dialog.FileName();
  if (session_->chooseTrackFile(name, filetrans::ProtocolFile::pathIn(mainwindow::protocolFolder())) == 0) {
    app::gDateiPfadG = GETPATHALONE(name);
  }
  // Accepted or refused, field and state line show the file the session really holds.
  CDATEINAME_ = session_->trackFileName();
  edit("SLEDATEINAME")->SetTextValue(CDATEINAME_);
  showFileState(session_->trackFileText());
}

void DLGGPS::openTrackFile() {
  session_->BUTDATEIOEFFNEN(
      [this] { return gui::askYesNo(this, gProgTitel, CDATEINAME_ + " " + ATEXTE_[kTextOverwrite]); });
  if (session_->trackFileName().empty()) {
    CDATEINAME_.clear();
    edit("SLEDATEINAME")->SetTextValue("");
  }
  showFileState(session_->trackFileText());
}

void DLGGPS::closeTrackFile() {
  session_->BUTDATEISCHLIES();
  showFileState(session_->trackFileText());
}

void DLGGPS::BUTDATEIEDIT() {
  if (CDATEINAME_.empty()) {
    showError(ATEXTE_[kTextNoTrackName]);
    return;
  }
  // The file name is one argument of its own, never part of a command line, behind "--".
  const bool shown = (!app::gTextEditor.empty() && startProgramOnFile(app::gTextEditor, {}, CDATEINAME_, true)) ||
                     openWithAssociatedProgram(CDATEINAME_) || startProgramOnFile(kTextProgram, {}, CDATEINAME_, true);
  if (!shown) showError(ATEXTE_[kTextNotShown]);
}

// ---- hand-over to the main window

bool DLGGPS::applyReceiverSystem() {
  mainwindow::DTAKOORDTRANS* w = mainWindow();
  mainwindow::gGpsTransfer = true;
  w->BUTSTANDARD();
  w->DEACTIVATEDATEIEN();
  // A source that already holds the receiver's coordinates where no target moves them keeps its
  // other selections.
  if (!receiverSource(*w, true)) w->SYSTEMEINSTELLUNG(kReceiverSystem, 1, true);
  return true;
}

void DLGGPS::BUTWERTTRANSF() {
  if (mainWindow() == nullptr) return;
  if (!gui::askYesNo(this, gProgTitel, ATEXTE_[kTextQuestion])) return;
  applyReceiverSystem();
  mainwindow::gGpsTransfer = false;
  for (const char* name : kTransformedBoxes) {
    check(name)->setEnabled(true);
    check(name)->SetChecked(true);
  }
  LTRANSFORMIEREN_ = true;
  session_->setTransforming(true);
}

void DLGGPS::BUTDATEITRANSF() {
  if (CDATEINAME_.empty() || !FFILE(CDATEINAME_)) {
    showError(ATEXTE_[kTextNoTrackFile]);
    return;
  }
  filedialog::DLGDATEITYP choice(this);
  if (choice.ShowModal() == 0) return;
  const std::string chosen = choice.CDATTYP();
  if (chosen.empty()) return;
  handOverTrackFile(chosen);
}

bool DLGGPS::handOverTrackFile(const std::string& listValue) {
  mainwindow::DTAKOORDTRANS* w = mainWindow();
  if (w == nullptr) return false;
  if (CDATEINAME_.empty() || !FFILE(CDATEINAME_)) {
    showError(ATEXTE_[kTextNoTrackFile]);
    return false;
  }
  // A run in progress keeps its settings.
  if (gDateiLaeuft) return false;
  const std::string value = lowered(listValue);
  const std::string type = value.substr(0, 3);
  const std::string kind = value.size() > 3 ? value.substr(3, 1) : std::string();
  const std::string target = handOverTarget(CDATEINAME_, type);
  if (!gui::askYesNo(this, gProgTitel, ATEXTE_[kTextQuestion])) return false;
  applyReceiverSystem();
  w->ACTIVATEDATEIQ(CDATEINAME_);
  w->ACTIVATEDATEIZ(target);
  w->STANDARDDATEIPARA();
  // A receiver's recording is a CSV file: point name and description beside the values, one
  // header line.
  mainwindow::FileSettings settings = w->fileSettings();
  settings.sourceFormat = "CSV";
  settings.readPosition = 1;
  settings.pointNamePosition = 9;
  settings.pointDescriptionPosition = 13;
  settings.headerLines = 1;
  if (type == "kml" || type == "gpx") {
    settings.targetFormat = type == "kml" ? "KML" : "GPX";
    if (kind == "t") settings.shapeObject = "L";
    if (kind == "p") settings.shapeObject = "Y";
  } else if (type == "txt") {
    settings.targetFormat = "TXT";
    settings.textTakeOver = true;
  } else if (type == "csv") {
    settings.targetFormat = "CSV";
    settings.filterTakeOver = true;
    settings.fieldTakeOver = true;
  } else if (type == "dbf") {
    settings.targetFormat = "DBF";
  } else {
    settings.targetFormat = "TXT";
  }
  w->setFileSettings(settings);
  if (app::gShell != nullptr) {
    if (app::gShell->WINGET("DATEIKONF") == nullptr) app::gShell->invokeCommand("PRODATEIPARAMETER");
    if (auto* files = dynamic_cast<filedialog::DLGDATEI*>(app::gShell->WINGET("DATEIKONF"))) {
      files->UEBERNEHMEN();
      app::bringToTop(*files);
    }
  }
  mainwindow::gGpsTransfer = false;
  return true;
}

// ---- what the link reports

void DLGGPS::portListChanged(const std::vector<std::string>& names, int selected) {
  std::vector<std::pair<std::string, gui::ItemValue>> items;
  for (std::size_t i = 0; i < names.size(); ++i) items.emplace_back(names[i], gui::ItemValue(std::int64_t(i + 1)));
  filling_ = true;
  list("COMPORT")->FillUsing(items);
  if (selected > 0) list("COMPORT")->SelectItem(selected);
  filling_ = false;
}

void DLGGPS::lineSettingsChanged() { linkToSelection(); }

void DLGGPS::statusChanged(int portText, int gpsText) {
  NTEXTPORT_ = portText;
  NTEXTGPS_ = gpsText;
  FindControl("TEXTCOMSTAT")->SetCaption(ATEXTE_[portText]);
  FindControl("TEXTGPSSTAT")->SetCaption(ATEXTE_[gpsText]);
}

std::vector<const gui::Control*> DLGGPS::searchControls() const {
  // The search button cancels; the plot and the about box stay usable while the search runs.
  return {FindControl("BUTFINDEN"), FindControl("BUTDIAGRAMM"), FindControl("BUTURHEBERHINWEIS")};
}

void DLGGPS::searchRunning(bool running) {
  if (!running) {
    unlockAfterSearch();
    return;
  }
  userSelection_ = link_->selection();
  searchLocked_ = true;
  if (QWidget* top = TopWidget()) top->setCursor(Qt::WaitCursor);
  gui::DISABLECAPTIONEXIT(this);
  gui::DISABLEALLACTIVCONTROLS(*this, searchControls());
  FindControl("BUTFINDEN")->SetCaption(ATEXTE_[38]);
  if (mainWindow() != nullptr) mainWindow()->CONTROLZUGRIFF(false, this);
}

void DLGGPS::unlockAfterSearch() {
  if (!searchLocked_) return;
  searchLocked_ = false;
  if (mainWindow() != nullptr) mainWindow()->CONTROLZUGRIFF(true, this);
  gui::ENABLEALLACTIVCONTROLS(*this, searchControls());
  // Controls that are disabled for reasons of their own stay so.
  for (const char* name : kTransformedBoxes) check(name)->setEnabled(LTRANSFORMIEREN_);
  check("CHECKSIMULATE")->setEnabled(!link_->isOpen());
  FindControl("BUTFINDEN")->SetCaption(ATEXTE_[37]);
  gui::ENABLECAPTIONEXIT(this);
  if (QWidget* top = TopWidget()) top->unsetCursor();
}

void DLGGPS::receiverFound() {
  TON("SystemAsterisk");
  session_->setPointNumber(0);
}

void DLGGPS::portStateChanged(bool open) {
  if (!open && session_->triggering()) session_->BUTTRIGGSTOP();
  session_->SIMULCHECK();
}

void DLGGPS::characterRead(unsigned char c) {
  if (gpswindows::gGpsMonitor != nullptr) gpswindows::gGpsMonitor->character(c);
}

// ---- what the session asks and reports

GpsChecks DLGGPS::checks() const {
  GpsChecks c;
  c.longitude = check("CHECKLAENGE")->Checked();
  c.latitude = check("CHECKBREITE")->Checked();
  c.ellipsoidalHeight = check("CHECKHOEHEE")->Checked();
  c.normalHeight = check("CHECKHOEHEN")->Checked();
  c.speed = check("CHECKGESCHW")->Checked();
  c.direction = check("CHECKRICHT")->Checked();
  c.time = check("CHECKZEIT")->Checked();
  c.satellites = check("CHECKSATEL")->Checked();
  c.pointNumber = check("CHECKPUNKTNUM")->Checked();
  c.transformed = check("CHECKOSTZ")->Checked();
  c.description = check("CHECKPUNKTBESCH")->Checked();
  c.realTime = check("CHECKECHTZEIT")->Checked();
  c.extendFile = check("CHECKERWEITERN")->Checked();
  return c;
}

std::string DLGGPS::intervalText() const { return edit("SLESEKUND")->TextValue(); }

std::string DLGGPS::pointDescription() const { return edit("SLEPUNKTBESCH")->TextValue(); }

void DLGGPS::showValues(const GpsDisplay& d) {
  const std::pair<const char*, const std::string*> fields[] = {
      {"SLELAENGE", &d.longitude},    {"SLEBREITE", &d.latitude},  {"SLEHOEHEE", &d.ellipsoidalHeight},
      {"SLEHOEHEN", &d.normalHeight}, {"SLEGESCHW", &d.speed},     {"SLERICHT", &d.direction},
      {"SLEZEIT", &d.time},           {"SLESATEL", &d.satellites}, {"SLEPUNKTNUM", &d.pointNumber},
      {"SLEOSTZ", &d.east},           {"SLENORDZ", &d.north},      {"SLEHOEHEZ", &d.height}};
  for (const auto& [name, value] : fields) edit(name)->SetTextValue(*value);
  FindControl("TEXTGPSSATZ")->SetCaption(d.sentenceText != 0 ? ATEXTE_[d.sentenceText] : d.sentence);
}

void DLGGPS::showGpsState(int text) {
  NTEXTGPS_ = text;
  FindControl("TEXTGPSSTAT")->SetCaption(ATEXTE_[text]);
}

void DLGGPS::errorMessage(int text) { showError(ATEXTE_[text]); }

void DLGGPS::noticeMessage(int text) {
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGHINWEIS(ATEXTE_[text]);
}

void DLGGPS::settingRefused(const std::string& port, LineSetting setting) {
  // The value as the list shows it, so that the user finds the setting to change.
  const char* listName = setting == LineSetting::baud       ? "COMBAUD"
                         : setting == LineSetting::dataBits ? "COMBITS"
                         : setting == LineSetting::parity   ? "COMPARI"
                                                            : "COMSTOP";
  gui::ComboBox* box = list(listName);
  const std::string value = box->CurrentItemNo() > 0 ? box->GetItem(box->CurrentItemNo()) : std::string();
  showError(port + ": " + ATEXTE_[kFirstRefusedText + static_cast<int>(setting) - 1] + ": " + value);
}

void DLGGPS::portInUse(const std::string& port) { showError(port + ": " + ATEXTE_[kTextLineInUse]); }

void DLGGPS::noSecondPort(const std::string& port) { showError(port + ": " + ATEXTE_[kTextOnlyPort]); }

void DLGGPS::fileError(const std::string& path, int text) {
  showError(path + ": " + ATEXTE_[text]);
  if (!session_->trackFileOpen()) showFileState(session_->trackFileText());
}

void DLGGPS::sound(const char* name) { TON(name); }

void DLGGPS::transform(double longitude, double latitude, double height, std::string& east, std::string& north,
                       std::string& heightOut) {
  east.clear();
  north.clear();
  heightOut.clear();
  if (!LTRANSFORMIEREN_ || mainWindow() == nullptr) return;
  // A source the user has changed since the hand-over no longer takes the receiver's positions: the
  // hand-over ends, once, instead of every position failing in the other system.
  if (!receiverSource(*mainWindow(), false)) {
    LTRANSFORMIEREN_ = false;
    session_->setTransforming(false);
    for (const char* name : kTransformedBoxes) check(name)->setEnabled(false);
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGHINWEIS(ATEXTE_[kTextHandOverStopped]);
    return;
  }
  // The main window writes the position into its source fields only while the flag is set.
  mainwindow::gGpsTransfer = true;
  mainWindow()->BERECHNENWERTGPS(longitude, latitude, height, east, north, heightOut);
  mainwindow::gGpsTransfer = false;
}

bool DLGGPS::threeDMode() const { return mainwindow::g3DModus; }

void DLGGPS::plotPoint(double longitude, double latitude) {
  if (gpswindows::DTAGPSPOS* plot = gpswindows::gpsPlot()) plot->NEWPOINT(longitude, latitude);
}

void DLGGPS::plotReset() {
  if (gpswindows::DTAGPSPOS* plot = gpswindows::gpsPlot()) plot->RESET();
}

void DLGGPS::simulationBoxChanged(bool ticked, bool enabled) {
  check("CHECKSIMULATE")->SetChecked(ticked);
  check("CHECKSIMULATE")->setEnabled(enabled);
}

void registerGpsDialog() {
  app::registerWindowFactory(DLGGPS::kKey, [](app::WINSHELL& /*shell*/) {
    auto* window = new DLGGPS(nullptr);
    window->Show();
  });
}

}  // namespace vdm::gpsdialog
