// The main window's side of a file run: file mode and the activation of source and target, the
// run's options gathered from the window, and the window as the host of the run (messages,
// progress, the stop request, the lock, the KML/GPX question).
#include <QCoreApplication>
#include <QLineEdit>

#include <cctype>
#include <filesystem>
#include <utility>

#include "controls/dlgmsg.h"
#include "mainwindow/errormessage.h"
#include "mainwindow/fieldrefusal.h"
#include "filetrans/filerun.h"
#include "filetrans/protocollines.h"
#include "filetrans/runfiles.h"
#include "filetrans/valuewindow.h"
#include "helpers/fieldseparator.h"
#include "helpers/files.h"
#include "helpers/sounds.h"
#include "helpers/sysquery.h"
#include "mainwindow/koordtrans.h"
#include "mainwindow/koordtrans_side.h"
#include "mainwindow/profilenote.h"
#include "platform/gui/dialogs.h"
#include "platform/system/shell.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow {

namespace {

// Numbers passed to meldung(): the first labels the calculate button while a run is going, the
// second is the question asked before the run starts.
constexpr int kTextStopRun = 11;
constexpr int kTextStartRun = 57;
// Target of KML and GPX: geographic WGS 84 degrees (continent 8, country 1, system 6, reference 10).
constexpr const char* kGeographicTarget = "000000000000000000000000X000800010006001000000000F";

// Folds one byte at a time. The cast to unsigned char matters because tolower is undefined for the
// negative values a plain char can hold.
std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The full path name of a chosen file, without "." and ".." steps.
std::string fullPath(const std::string& name) {
  // With the error code, absolute() reports a failure instead of throwing; the name is then
  // normalised as it was given.
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(name, ec);
  if (ec) path = name;
  // Works on the text alone: "/data/a/../in.txt" becomes "/data/in.txt" without a look at the
  // disk, so symbolic links stay in the path.
  return path.lexically_normal().string();
}

// Keeps the closing slash: "/data/in.txt" gives "/data/". A name without a slash gives an empty
// folder.
std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The window as the host of a run.
class WindowHost : public filetrans::RunHost {
 public:
  // Holds only a reference, so the window must outlive the host; BERECHNENDATEI builds one on its
  // stack for a single run.
  explicit WindowHost(DTAKOORDTRANS& window) : w_(window) {}

  // The run blocks its caller, so the window gets its events only here. Any handler may therefore
  // be entered in the middle of a run, which is why other methods test gDateiLaeuft first.
  void processEvents() override { QCoreApplication::processEvents(); }
  bool stopRequested() const override { return w_.runState() == 2; }
  void showError(const std::string& text, const std::string& sound) override {
    // The qualifier is needed: unqualified, the name would find this method itself. An empty sound
    // is passed on as a present but empty value, not as the nullopt that showError uses when the
    // argument is left out.
    mainwindow::showError(text, sound.empty() ? std::optional<std::string>(std::string()) : sound);
  }
  void showSuccess(const std::string& text) override {
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGERFOLG(text, std::string());
  }
  std::string lastError() const override {
    return controls::gMeldung != nullptr ? controls::gMeldung->GETFEHLER() : std::string();
  }
  void display(const filetrans::PointValues& source, const filetrans::PointValues& target,
               const std::string& progress) override {
    w_.SCHREIBEQUELL(source.x, source.y, source.notation, source.h);
    w_.SCHREIBEZIEL(target.x, target.y, target.notation, target.h);
    w_.ODCTEXT6->SetCaption(progress);
  }
  // The fields stay as the run's start left them, empty, until a point has been transformed.
  void displayProgress(const std::string& progress) override { w_.ODCTEXT6->SetCaption(progress); }
  Answer askGeographicTarget(filetrans::FileOptions& options) override {
    gui::MessageBoxRequest request;
    request.caption = gProgTitel;
    request.text = w_.meldung(filetrans::kTextKmlQuestion);
    request.buttons = gui::BoxButtons::YesNoCancel;
    request.icon = gui::BoxIcon::Question;
    request.parent = w_.Frame();
    const int answer = gui::dialogProvider().messageBox(request);
    // Only an explicit No counts as No. Any answer other than Yes or No, such as Cancel, ends up
    // as Cancel.
    if (answer == kButtonNo) return Answer::No;
    if (answer != kButtonYes) return Answer::Cancel;
    w_.SYSTEMEINSTELLUNG(kGeographicTarget, 2, true);
    // The switch may move the source too (a reference both sides share follows the target), so
    // the run takes both sides as the window now shows them.
    w_.runSideOptions(options, true);
    // Only the values of the two sides are gathered again; formats, paths and filters in the
    // options stay as they were when the run began.
    w_.runSideOptions(options, false);
    return Answer::Yes;
  }
  void access(bool allowed) override { w_.CONTROLZUGRIFF(allowed); }
  void sound(const std::string& alias) override { TON(alias); }
  std::string protocolHeader() const override {
    // The block names both files and the systems shown in the window, so it must be asked for
    // after any switch to the geographic target.
    const FileNames files = w_.fileNames();
    std::string block = filetrans::protocolRunBlock(files.source, files.target, w_.protocolSystemLines());
    // Without a user to read the message, the protocol says what the profile had replaced.
    if (gBatchModus && !lastProfileNote().empty()) block += lastProfileNote() + "\r\n";
    return block;
  }
  bool extraParametersShown() const override {
    // The link may be unset, so it is tested before it is called; without it the window counts as
    // closed.
    const auto& links = DTAKOORDTRANS::shellLinks();
    return links.extraParametersOpen && links.extraParametersOpen();
  }
  // The report of the point just displayed; the window may have been closed during the run.
  void refreshExtraParameters() override {
    const auto& links = DTAKOORDTRANS::shellLinks();
    if (extraParametersShown() && links.refreshExtraParameters) links.refreshExtraParameters(false);
  }

 private:
  DTAKOORDTRANS& w_;
};

}  // namespace

void DTAKOORDTRANS::ACTIVATEDATEIQ(const std::string& name) { activateFile(name, true); }

void DTAKOORDTRANS::ACTIVATEDATEIZ(const std::string& name) { activateFile(name, false); }

// Stores the path of one side, checks it against the other side and the protocol file, and sets
// the file mode to match. An empty name keeps the stored path but still checks it again. During a
// run the call does nothing, so the paths cannot change under it.
void DTAKOORDTRANS::activateFile(const std::string& name, bool source) {
  if (gDateiLaeuft) return;
  std::string& mine = source ? CDATEINAMEQ_ : CDATEINAMEZ_;
  const std::string& other = source ? CDATEINAMEZ_ : CDATEINAMEQ_;
  if (!name.empty()) {
    // Paths keep their case: two spellings of one file are told apart by the file system.
    mine = fullPath(name);
    // Reported before the checks below, so the folder is passed on even when the file itself is
    // then refused.
    if (shellLinks().fileFolderChosen) shellLinks().fileFolderChosen(source, folderOf(mine));
  }
  // Without this test two unset sides, both empty, would compare equal and be reported as the same
  // file.
  if (!mine.empty()) {
    const std::string protocol = filetrans::ProtocolFile::pathIn(protocolFolder());
    // Equal text is enough for a refusal; sameFile is asked only about paths that are spelled
    // differently.
    if (mine == other || filetrans::sameFile(mine, other)) {
      showError(meldung(filetrans::kTextSameFile));
      mine.clear();
    } else if (lowered(mine) == lowered(protocol) || filetrans::sameFile(mine, protocol)) {
      showError(meldung(filetrans::kTextProtocolAsFile));
      mine.clear();
    }
  }
  // Called after a refusal too, so that the dialog can take over the emptied path.
  if (shellLinks().fileDialogTakeOver) shellLinks().fileDialogTakeOver();
  setFileMode(!CDATEINAMEQ_.empty() && !CDATEINAMEZ_.empty(), true);
}

// Empties both paths and leaves file mode. With nothing set it returns early and touches neither
// the dialog nor the mode.
void DTAKOORDTRANS::DEACTIVATEDATEIEN() {
  if (gDateiLaeuft) return;
  if (CDATEINAMEQ_.empty() && CDATEINAMEZ_.empty()) return;
  CDATEINAMEQ_.clear();
  CDATEINAMEZ_.clear();
  if (shellLinks().fileDialogTakeOver) shellLinks().fileDialogTakeOver();
  setFileMode(false, false);
}

// The first flag found set decides. storeFileSettings leaves exactly one set, so the order matters
// only if several were set by other means; with none the result is None.
filetrans::SourceFormat DTAKOORDTRANS::runSourceFormat() const {
  using filetrans::SourceFormat;
  if (LSHAPEQUELL_) return SourceFormat::Shape;
  if (LGENERQUELL_) return SourceFormat::Generate;
  if (LTEXTQUELL_) return SourceFormat::Text;
  if (LCSVQUELL_) return SourceFormat::Csv;
  if (LDBASEQUELL_) return SourceFormat::DBase;
  return SourceFormat::None;
}

filetrans::TargetFormat DTAKOORDTRANS::runTargetFormat() const {
  using filetrans::TargetFormat;
  if (LTEXTZIEL_) return TargetFormat::Text;
  if (LCSVZIEL_) return TargetFormat::Csv;
  if (LDBASEZIEL_) return TargetFormat::DBase;
  if (LSHAPEZIEL_) return TargetFormat::Shape;
  if (LGENERZIEL_) return TargetFormat::Generate;
  if (LKMLZIEL_) return TargetFormat::Kml;
  if (LGPXZIEL_) return TargetFormat::Gpx;
  return TargetFormat::None;
}

// Reads one side's selection from the window's controls as they stand now, and its factors and
// decimals from the members. runOptions calls it for both sides, and the host calls it again after
// switching the target.
void DTAKOORDTRANS::runSideOptions(filetrans::FileOptions& o, bool sourceSide) {
  const SideRefs s = sideRefs(sourceSide ? catalogue::Side::Source : catalogue::Side::Target);
  filetrans::Selection& sel = sourceSide ? o.sourceSelection : o.targetSelection;
  sel.system = comboValue(s.koord);
  sel.reference = comboValue(s.bez);
  sel.unit = comboValue(s.einh);
  sel.strip = comboValue(s.str);
  sel.withoutStrip = s.ohneStr->Checked();
  // A strip number can be part of the easting only where the side has strips and the user has not
  // ticked "without strip".
  sel.stripInEasting = s.streifen && !sel.withoutStrip;
  if (sourceSide) {
    // Filled by position: multiplier flag, x and y, then summand flag, x and y. The target side
    // below must keep the same order.
    o.sourceScaling = {LMULTIQUELL_, CXMULTIQ_, CYMULTIQ_, LKONSTQUELL_, CXKONSTQ_, CYKONSTQ_};
    o.notationSource = NKOORDTYPQ_;
    o.ownDecimalsXQ = WNKSMAXQX_;
    o.ownDecimalsYQ = WNKSMAXQY_;
    o.ownDecimalsHQ = WNKSMAXQH_;
  } else {
    o.targetScaling = {LMULTIZIEL_, CXMULTIZ_, CYMULTIZ_, LKONSTZIEL_, CXKONSTZ_, CYKONSTZ_};
    o.notationTarget = NKOORDTYPZ_;
    o.ownDecimalsXZ = WNKSMAXZX_;
    o.ownDecimalsYZ = WNKSMAXZY_;
    o.ownDecimalsHZ = WNKSMAXZH_;
  }
}

filetrans::FileOptions DTAKOORDTRANS::runOptions() {
  filetrans::FileOptions o;
  o.source = runSourceFormat();
  o.target = runTargetFormat();
  o.sourcePath = CDATEINAMEQ_;
  o.targetPath = CDATEINAMEZ_;
  o.acrossLines = LZEILENUNAB_;
  o.bySeparator = LSEPARATORQUELL_;
  // The member keeps the separator as it was set, and fileSettings hands out that raw value; only
  // the run gets it through separatorOrDefault.
  o.sourceSeparator = separatorOrDefault(CSEPARATORQUELL_);
  o.readPosition = NLESEPOSITION_;
  o.widthX = NZEICHENXANZAHL_;
  o.widthY = NZEICHENYANZAHL_;
  o.widthH = NZEICHENZANZAHL_;
  o.leadingBlanksInField = LFUEHRLEERZINKL_;
  o.swappedSource = LKOORDVERTAUSCHTQ_;
  o.decimalCommaSource = LDEZIKOMMAQ_;
  o.pointNamePosition = NPUNKTBEZPOS_;
  o.pointDescriptionPosition = NPUNKTBESPOS_;
  o.headerLines = NZEILENUEBERLESEN_;
  o.dropEmptyLines = LLEERZEILEAKTIV_;
  o.filterWordCount = NWORTFILTERCOUNT_;
  o.filterWords = {CWORTFILTER1_, CWORTFILTER2_, CWORTFILTER3_};
  o.filterWordsAnd = LWORTFILTERUND_;
  o.selectWordCount = NWORTSELEKTCOUNT_;
  o.selectWords = {CWORTSELEKT1_, CWORTSELEKT2_, CWORTSELEKT3_};
  o.selectWordsAnd = LWORTSELEKTUND_;
  o.valueWindow = LWERTBESCHRAENKEN_;
  o.xMin = CXMIN_;
  o.xMax = CXMAX_;
  o.yMin = CYMIN_;
  o.yMax = CYMAX_;
  o.targetBySeparator = LSEPARATORZIEL_;
  o.targetSeparator = separatorOrDefault(CSEPARATORZIEL_);
  o.swappedTarget = LKOORDVERTAUSCHTZ_;
  o.decimalCommaTarget = LDEZIKOMMAZ_;
  o.decimalsAuto = LNACHKOMMAAUTO_;
  o.decimalsMax = LNACHKOMMAOPT_;
  o.decimals = NNACHKOMMAANZAHL_;
  o.leadingZeros = LNULLFUEHREND_;
  o.sourceAndTarget = LQUELLUNDZIEL_;
  o.extendTarget = LDATEIERWEITERN_;
  o.errorsIntoTarget = LSCHREIBEFEHLER_;
  o.shapeObject = CSHAPEOBJEKT_;
  // The run takes the members ending in AKTIV_, whereas the settings read and write
  // LTEXTUEBERNAHME_ and its siblings. The two sets are not interchangeable.
  o.textTakeOver = LTEXTUEBERNAHMEAKTIV_;
  o.fieldTakeOver = LFELDUEBERNAHMEAKTIV_;
  o.filterTakeOver = LFILTERUEBERNAHMEAKTIV_;
  o.valueTakeOver = LWERTUEBERNAHMEAKTIV_;
  o.filterActive = LFILTERAKTIV_;
  o.pointTexts = LPUNKTTEXTAKTIV_;
  o.threeD = g3DModus;
  runSideOptions(o, true);
  runSideOptions(o, false);
  return o;
}

// Returns an empty text when the bounds can be used, otherwise the finished message. The bound's
// index counts from 0, so y min, index 2, takes its name from text 3 + 2 = 5.
std::string DTAKOORDTRANS::refusedRunOptions() {
  const auto bound = filetrans::refusedBound(runOptions());
  if (!bound) return {};
  // A settings file can bring a bound the file dialog would not take.
  const NumberedTexts words = fieldTexts();
  return refusalMessage(words[kTextBoundNotANumber], words[kTextBoundNames + bound->bound], bound->text, bound->why);
}

// Carries out the run and returns when it is over; the outcome is left in lastRun_. A call while a
// run is active returns at once and leaves lastRun_ alone.
DTAKOORDTRANS& DTAKOORDTRANS::BERECHNENDATEI() {
  if (gDateiLaeuft || filetrans::runActive()) return *this;
  SETLOGIC();
  filetrans::FileOptions options = runOptions();
  if (std::string refused = refusedRunOptions(); !refused.empty()) {
    // Recorded like a failed run, so that lastRun_ does not go on showing the result of an earlier
    // one.
    lastRun_ = filetrans::RunResult{.failed = true, .message = std::move(refused)};
    showError(lastRun_.message);
    return *this;
  }
  filetrans::RunTexts texts;
  for (int n = 1; n <= 100; ++n) texts.text[static_cast<std::size_t>(n)] = meldung(n);
  filetrans::loadRunOwnTexts(texts);
  const filetrans::RunFolders folders{protocolFolder(), programUserFolder()};
  WindowHost host(*this);
  // The host writes its progress into this same label, so the hint is saved here and put back
  // after the run.
  const std::string savedHint = ODCTEXT6->Caption();
  // From here until runFile returns, activateFile and DEACTIVATEDATEIEN ignore calls that arrive
  // through processed events.
  gDateiLaeuft = true;
  QWidget* frame = Frame();
  if (frame != nullptr) frame->setCursor(Qt::WaitCursor);
  // The records are transformed without the extra parameters, except the one displayed at each tick,
  // which the open window reports; once the run is over it reports the point shown again.
  const auto extraOpen = [] { return shellLinks().extraParametersOpen && shellLinks().extraParametersOpen(); };
  const bool extraAtStart = extraOpen();
  if (extraAtStart) setcalcextra(0);
  lastRun_ = filetrans::runFile(options, texts, folders, host);
  if (frame != nullptr) frame->unsetCursor();
  gDateiLaeuft = false;
  ODCTEXT6->SetCaption(savedHint);
  // Asked again because the window may have been closed during the run; the extra calculation then
  // stays off.
  if (extraAtStart && extraOpen()) {
    setcalcextra(1);
    if (shellLinks().refreshExtraParameters) shellLinks().refreshExtraParameters(true);
  }
  return *this;
}

// Returns false only when the user declines. True means the run was handed to BERECHNENDATEI, not
// that it succeeded; lastRun_ tells that.
bool DTAKOORDTRANS::startFileRun() {
  const auto& askLink = shellLinks().askBeforeFileRun;
  // Batch mode never asks. Otherwise the question appears unless the link is set and answers
  // false.
  if (!gBatchModus && (!askLink || askLink())) {
    gui::MessageBoxRequest request;
    request.caption = gProgTitel;
    request.text = meldung(kTextStartRun);
    request.buttons = gui::BoxButtons::YesNo;
    request.icon = gui::BoxIcon::Question;
    request.parent = Frame();
    if (gui::dialogProvider().messageBox(request) != kButtonYes) {
      if (shellLinks().openFileDialog) shellLinks().openFileDialog();
      WLAUFSTATUS_ = 0;
      return false;
    }
  }
  // Set before the run because the host polls the run state for a stop, which is state 2; this
  // also overwrites a value left from before.
  WLAUFSTATUS_ = 1;
  const std::string caption = OCCBUTBERECHNEN->Caption();
  const std::string description = OCCBUTBERECHNEN->Description();
  OCCBUTBERECHNEN->SetCaption(meldung(kTextStopRun));
  OCCBUTBERECHNEN->SetDescription(meldung(kTextStopRun));
  // Both sides are emptied first, since displayProgress leaves the fields alone until a point has
  // been transformed.
  LOESCHEQUELL();
  LOESCHEZIEL();
  BERECHNENDATEI();
  OCCBUTBERECHNEN->SetCaption(caption);
  OCCBUTBERECHNEN->SetDescription(description);
  WLAUFSTATUS_ = 0;
  return true;
}

}  // namespace vdm::mainwindow
