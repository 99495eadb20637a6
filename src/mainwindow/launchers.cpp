// Showing the source, target and protocol file of a file run: the program's own viewer of the
// file's kind when the user wants it, else the user's tool, the desktop's program for the file and
// a fixed program, the first that starts ending the search. Programs get the file name as one
// argument, never through a shell, as an absolute path and behind "--" where they take it.
#include <string>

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

// Text editors end their options at "--"; the table programs are not known to, and get the
// absolute path alone, which cannot be taken for an option either. The user's own tool that cannot
// be run is told at once, before the next step is tried: the user chose it and would otherwise
// never learn why it did not come up.
bool tool(const std::string& program, const std::string& file, bool textEditor) {
  if (program.empty()) return false;
  if (startProgramOnFile(program, {}, file, textEditor)) return true;
  reportStartFailure(program, file, kStatusNotRun);
  return false;
}

bool fixedProgram(const char* program, const std::string& file) {
  if (std::string(program) == kTableProgram) return startProgramOnFile(program, {"--calc"}, file, false);
  return startProgramOnFile(program, {}, file, true);
}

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
  bool shown = false;
  if (text) {
    shown = (look.textIntern && viewer("TEXT" + suffix, file)) || tool(look.textEditor, file, true) ||
            openWithAssociatedProgram(file) || fixedProgram(kTextProgram, file);
  } else if (dbase) {
    shown = (look.dbaseIntern && viewer("DBASE" + suffix, file)) || tool(look.dbaseEditor, file, false) ||
            openWithAssociatedProgram(file) || fixedProgram(kTableProgram, file);
  } else if (shape) {
    viewer("SHAPE" + suffix, file);
    return;
  } else if (!source && (LKMLZIEL_ || LGPXZIEL_)) {
    if (LKMLZIEL_ && DATEIKMLMAPSERVICEGE(file)) return;
    shown = (look.textIntern && viewer("TEXTZIEL", file)) || tool(look.textEditor, file, true) ||
            openWithAssociatedProgram(file);
  }
  if (!shown) showError(meldung(kTextNotShown));
}

void DTAKOORDTRANS::PRODATEIBEARBPROTO() {
  if (gDateiLaeuft) return;
  const std::string file = filetrans::ProtocolFile::pathIn(protocolFolder());
  // The protocol of an earlier start stays on disk until this start's first run begins anew.
  if (!filetrans::ProtocolFile::openedBefore() && !FFILE(file)) return showError(meldung(kTextNoProtocol));
  const FileTools look = fileTools();
  if (look.textIntern) {
    if (!viewer("TEXTPROTO", file)) showError(meldung(kTextNoProtocol));
    return;
  }
  // The protocol tries the fixed editor before the desktop's choice.
  if (tool(look.textEditor, file, true) || fixedProgram(kTextProgram, file) || openWithAssociatedProgram(file)) return;
  showError(meldung(kTextNoProtocol));
}

}  // namespace vdm::mainwindow
