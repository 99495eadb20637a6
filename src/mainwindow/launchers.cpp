// Showing the source, target and protocol file of a file run: the program's own viewer of the
// file's kind when the user wants it, else the user's tool, the desktop's program for the file and
// a fixed program, the first that starts ending the search. Programs get the file name as one
// argument, never through a shell, as an absolute path and behind "--" where they take it.
#include <string>
#include <vector>

#include "controls/dlgmsg.h"
#include "mainwindow/errormessage.h"
#include "filetrans/runfiles.h"
#include "helpers/files.h"
#include "mainwindow/koordtrans.h"
#include "platform/system/shell.h"

namespace vdm::mainwindow {

namespace {

// The fixed programs of the last step, for text and for table files.
constexpr const char* kTextProgram = "gedit";
constexpr const char* kTableProgram = "libreoffice";

constexpr int kTextNoProtocol = 35;
constexpr int kTextNotShown = 36;
constexpr int kTextNoSource = 37;
constexpr int kTextNoTarget = 39;
constexpr int kTextNotFound = 68;

bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

bool viewer(const std::string& key, const std::string& file) {
  const auto& show = DTAKOORDTRANS::shellLinks().showInViewer;
  return show && show(key, file);
}

// The outside steps of showing one file, tried in the caller's order until one starts; each that
// cannot start is kept with its status, so that the user learns what was tried. A step that starts
// and fails later is told together with the steps that failed before it.
class OutsideSteps {
 public:
  explicit OutsideSteps(const std::string& file) : file_(file) {}

  // Text editors end their options at "--"; the table programs are not known to, and get the
  // absolute path alone, which cannot be taken for an option either.
  bool tool(const std::string& program, bool textEditor) {
    if (program.empty()) return false;
    keepEarlierFailures(file_, failed_);
    if (startProgramOnFile(program, {}, file_, textEditor)) return true;
    toolFailed_ = true;
    failed_.push_back({program, kStatusNotRun});
    return false;
  }

  bool desktop() {
    keepEarlierFailures(file_, failed_);
    if (openWithAssociatedProgram(file_)) return true;
    failed_.push_back({kDesktopOpener, kStatusNotRun});
    return false;
  }

  bool fixedProgram(const char* program) {
    keepEarlierFailures(file_, failed_);
    const bool started = std::string(program) == kTableProgram ? startProgramOnFile(program, {"--calc"}, file_, false)
                                                               : startProgramOnFile(program, {}, file_, true);
    if (!started) failed_.push_back({program, kStatusNotRun});
    return started;
  }

  // Tells what failed, in one message: every step when none started; when a later one did, the
  // user's own tool that could not be run, which the user chose and would otherwise never learn
  // why it did not come up. False when no step was tried at all.
  bool tell(bool shown) const {
    if (shown) {
      if (toolFailed_) reportStartFailure(failed_.front().program, file_, failed_.front().status);
      return true;
    }
    keepEarlierFailures(file_, {});
    reportStartFailures(file_, failed_);
    return !failed_.empty();
  }

 private:
  const std::string& file_;
  std::vector<FailedStart> failed_;
  bool toolFailed_ = false;
};

}  // namespace

void DTAKOORDTRANS::PRODATEIBEARBQUELL() {
  if (gDateiLaeuft) return;
  if (blank(CDATEINAMEQ_)) return showError(meldung(kTextNoSource));
  if (!FFILE(CDATEINAMEQ_)) return showError(meldung(kTextNotFound));
  showFile(CDATEINAMEQ_, true);
}

void DTAKOORDTRANS::PRODATEIBEARBZIEL() {
  if (gDateiLaeuft) return;
  if (blank(CDATEINAMEZ_)) return showError(meldung(kTextNoTarget));
  if (!FFILE(CDATEINAMEZ_)) return showError(meldung(kTextNotFound));
  showFile(CDATEINAMEZ_, false);
}

void DTAKOORDTRANS::showFile(const std::string& file, bool source) {
  const FileTools look = fileTools();
  const std::string suffix = source ? "QUELL" : "ZIEL";
  const bool text = source ? (LTEXTQUELL_ || LCSVQUELL_ || LGENERQUELL_) : (LTEXTZIEL_ || LCSVZIEL_ || LGENERZIEL_);
  const bool dbase = source ? LDBASEQUELL_ : LDBASEZIEL_;
  const bool shape = source ? LSHAPEQUELL_ : LSHAPEZIEL_;
  OutsideSteps steps(file);
  bool shown = false;
  if (text) {
    shown = (look.textIntern && viewer("TEXT" + suffix, file)) || steps.tool(look.textEditor, true) ||
            steps.desktop() || steps.fixedProgram(kTextProgram);
  } else if (dbase) {
    shown = (look.dbaseIntern && viewer("DBASE" + suffix, file)) || steps.tool(look.dbaseEditor, false) ||
            steps.desktop() || steps.fixedProgram(kTableProgram);
  } else if (shape) {
    viewer("SHAPE" + suffix, file);
    return;
  } else if (!source && (LKMLZIEL_ || LGPXZIEL_)) {
    if (LKMLZIEL_ && DATEIKMLMAPSERVICEGE(file)) return;
    shown = (look.textIntern && viewer("TEXTZIEL", file)) || steps.tool(look.textEditor, true) || steps.desktop();
  }
  if (!steps.tell(shown)) showError(meldung(kTextNotShown));
}

void DTAKOORDTRANS::PRODATEIBEARBPROTO() {
  if (gDateiLaeuft) return;
  const std::string file = filetrans::ProtocolFile::pathIn(protocolFolder());
  // The protocol of an earlier start stays on disk until this start's first run begins anew; the
  // protocol is missing only when there is no such file.
  if (!FFILE(file)) return showError(meldung(kTextNoProtocol));
  const FileTools look = fileTools();
  if (look.textIntern) {
    if (!viewer("TEXTPROTO", file)) showError(meldung(kTextNotShown));
    return;
  }
  // The protocol tries the fixed editor before the desktop's choice.
  OutsideSteps steps(file);
  steps.tell(steps.tool(look.textEditor, true) || steps.fixedProgram(kTextProgram) || steps.desktop());
}

}  // namespace vdm::mainwindow
