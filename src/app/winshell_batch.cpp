// The shell's run of the batch command file: the file's trust check, its lines carried out
// through the main window, and its removal when done.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "app/batchfile.h"
#include "app/startpaths.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "helpers/language.h"
#include "platform/gui/app.h"

namespace vdm::app {

namespace {

constexpr int kTextCommandFileUnreadable = 13;
constexpr int kTextStarted = 14;
constexpr int kTextFinished = 15;
constexpr int kTextFinishedWithErrors = 16;
constexpr int kTextNotTrusted = 25;
constexpr int kTextCannotRemove = 26;
constexpr int kTextNotCarriedOut = 27;
constexpr int kTextProfileNotTrusted = 28;
constexpr int kTextProfileNotLoaded = 45;
constexpr int kTextPairNotRun = 46;
constexpr int kTextNoCommandWord = 47;
constexpr int kTextWideCommandFile = 48;
constexpr int kTextIsLink = 49;
constexpr int kTextNotRegular = 50;
constexpr int kTextWritableByOthers = 51;
constexpr int kTextOtherUsers = 52;
constexpr int kTextNoTarget = 53;
constexpr int kTextNoSource = 54;
constexpr int kTextSameFile = 55;
constexpr int kTextSystemsReplaced = 56;
constexpr int kTextNoMatch = 57;
constexpr int kTextNothingToRename = 58;
constexpr int kTextNoRunSource = 59;
constexpr int kTextNoRunTarget = 60;
constexpr int kTextProfileSettingRefused = 63;
constexpr int kTextSettingRefused = 64;
constexpr std::size_t kReadChunkBytes = 65536;

std::vector<long long> fileIdentity(const struct stat& info) {
  return {static_cast<long long>(info.st_dev), static_cast<long long>(info.st_ino),
          static_cast<long long>(info.st_size), static_cast<long long>(info.st_ctim.tv_sec),
          static_cast<long long>(info.st_ctim.tv_nsec)};
}

// Only a regular file of the user that nobody else may change is obeyed: its commands choose
// which files are read and written. The profiles it names choose them as well and are held to
// the same rule. The number of the text that says why a file fails the rule, 0 when it passes.
int untrustedReason(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return kTextIsLink;
  if (!S_ISREG(info.st_mode)) return kTextNotRegular;
  if (info.st_uid != ::geteuid()) return kTextOtherUsers;
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return kTextWritableByOthers;
  return 0;
}

bool trustedCommandFile(const struct stat& info) { return untrustedReason(info) == 0; }

// A profile named by the command file, looked at itself, never through a link: the number of the
// text that says why it is refused, 0 when it passes. A missing or unreadable one passes: the
// main window's loader names that fault itself.
int profileRefusal(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return untrustedReason(info);
}

// The whole text of the file, read through a descriptor that refuses a symbolic link and is
// checked to be the file that was examined; nullopt when it cannot be read.
std::optional<std::string> readCommandFile(const std::string& path, const struct stat& examined) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat opened {};
  std::string text;
  bool ok = ::fstat(fd, &opened) == 0 && opened.st_dev == examined.st_dev && opened.st_ino == examined.st_ino &&
            trustedCommandFile(opened);
  while (ok) {
    char buffer[kReadChunkBytes];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return text;
}

// Moves the file without ever replacing an existing one.
bool renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link fails when the name is taken.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  return ::unlink(from.c_str()) == 0;
}

}  // namespace

void WINSHELL::BATCHWORK() {
  if (gBatchModus || gDateiLaeuft) return;
  if (mainWindow_ == nullptr) return;
  controls::DLGMSG* meldung = controls::gMeldung;
  const std::string path = gPfadUser + kBatchFileName;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    batchFileSkipped_.clear();
    return;
  }
  if (fileIdentity(info) == batchFileSkipped_) return;
  if (!trustedCommandFile(info)) {
    batchFileSkipped_ = fileIdentity(info);
    // The file is not looked at again until it changes: the notice waits for the user.
    if (meldung != nullptr) meldung->errorUntilClosed(ASPR_[kTextNotTrusted] + " " + path);
    return;
  }
  const std::optional<std::string> text = readCommandFile(path, info);
  if (!text) {
    // Perhaps its writer still holds it; the next tick tries again.
    if (meldung != nullptr) meldung->MELDUNGFEHLER(ASPR_[kTextCommandFileUnreadable] + " " + path);
    return;
  }

  const QPointer<WINSHELL> self(this);
  mainWindow_->CONTROLZUGRIFF(false);
  gBatchModus = true;
  bool fileModeEnded = false;
  bool close = false;
  bool rename = false;
  std::string renameTarget;
  BatchPairs pairs;
  if (meldung != nullptr) {
    meldung->MELDUNGERFOLG(ASPR_[kTextStarted]);
    meldung->STATUSFEHLER(false);
  }
  SHOWMODUS();

  // Every line is carried out, whatever an earlier one did; the window events run between them,
  // so the main window must be asked for anew each time.
  auto main = [&]() -> MainWindowPort* { return self != nullptr ? mainWindow_ : nullptr; };
  // What the protocol says is also shown, so that the run ends as one with errors.
  auto report = [&](const std::string& note) {
    MainWindowPort* target = main();
    if (target != nullptr) target->protocolLine(note);
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(note);
  };
  // The patterns of a set that gave no file are requests not carried out as well.
  auto reportPatterns = [&](const BatchRunFiles& files) {
    for (const std::string& input : files.emptyInputPatterns) report(input + ": " + ASPR_[kTextNoMatch]);
    for (const std::string& output : files.idleOutputPatterns) report(output + ": " + ASPR_[kTextNothingToRename]);
  };
  std::string wideEncoding;
  const std::vector<std::string> lines = batchFileLines(*text, wideEncoding);
  if (!wideEncoding.empty()) report(withArgument(ASPR_[kTextWideCommandFile], wideEncoding) + " " + path);
  // Why the pairs named after the last settings file are not run, empty when they are: one that
  // failed to load, or one whose coordinate systems gave way to defaults. They are not run with
  // settings the user did not ask for, until another one loads.
  std::string pairsStopped;
  // The settings file loaded last, named where a setting it brought stops a pair.
  std::string loadedProfile;
  std::size_t lineNumber = 0;
  for (const std::string& raw : lines) {
    ++lineNumber;
    const BatchLine line = parseBatchLine(raw, gPfadUser);
    if (!line.counted) continue;
    MainWindowPort* target = main();
    if (target == nullptr) break;
    if (line.command == BatchCommand::None) {
      report(path + ": " + withArgument(ASPR_[kTextNoCommandWord], std::to_string(lineNumber)) + " " + line.word);
    } else if (!line.unused.empty()) {
      // Only the line's command word is carried out; what else it names is said, not dropped.
      const std::string note =
          path + ": " + withArgument(ASPR_[kTextNotCarriedOut], std::to_string(lineNumber)) + " " + line.unused;
      if (!target->protocolLine(note) && controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(note);
    }
    switch (line.command) {
      case BatchCommand::Config: {
        pairsStopped.clear();
        std::string failure;
        bool systemsReplaced = false;
        if (const int refusal = line.hasArgument ? profileRefusal(line.argument) : 0; refusal != 0) {
          failure = line.argument + ": " + ASPR_[refusal];
          report(ASPR_[kTextProfileNotTrusted] + " " + failure);
        } else {
          target->PROKONFLADEN(line.argument, failure, systemsReplaced);
          // The main window has shown why; the protocol keeps it beside the runs it stops.
          if (!failure.empty() && main() != nullptr) main()->protocolLine(ASPR_[kTextProfileNotLoaded] + " " + failure);
        }
        if (failure.empty()) loadedProfile = line.argument;
        if (!failure.empty()) {
          pairsStopped = ASPR_[kTextPairNotRun] + " " + failure;
        } else if (systemsReplaced) {
          pairsStopped = ASPR_[kTextSystemsReplaced] + " " + line.argument;
        }
        break;
      }
      case BatchCommand::RangeOff:
        target->SETBEREICHSGRENZEN(false);
        break;
      case BatchCommand::RangeOn:
        target->SETBEREICHSGRENZEN(true);
        break;
      case BatchCommand::Input:
        pairs.addInput(line.argument);
        break;
      case BatchCommand::Output:
        pairs.addOutput(line.argument);
        break;
      case BatchCommand::Run: {
        if (!fileModeEnded) {
          target->DEACTIVATEDATEIEN();
          fileModeEnded = true;
        }
        const BatchRunFiles files = pairs.takeComplete();
        // A file named without its partner is a request not carried out: said, never dropped.
        for (const std::string& input : files.loneInputs) report(input + ": " + ASPR_[kTextNoTarget]);
        for (const std::string& output : files.loneOutputs) report(output + ": " + ASPR_[kTextNoSource]);
        reportPatterns(files);
        for (const BatchPair& pair : files.pairs) {
          // In both cases its target stays as it was.
          if (!pairsStopped.empty()) {
            report(pair.output + ": " + pairsStopped);
            continue;
          }
          if (namesSameFile(pair.input, pair.output)) {
            report(pair.output + ": " + ASPR_[kTextSameFile] + " " + pair.input);
            continue;
          }
          MainWindowPort* runner = main();
          if (runner == nullptr) break;
          // The main window refuses such a run on the screen alone; the protocol says which
          // setting of which file stopped the pair.
          if (const std::string refused = runner->refusedRunSettings(); !refused.empty()) {
            const std::string why = loadedProfile.empty()
                                        ? ASPR_[kTextSettingRefused]
                                        : withArgument(ASPR_[kTextProfileSettingRefused], loadedProfile);
            report(pair.output + ": " + why + " " + refused);
            continue;
          }
          // The last pair's files are let go first: a source that was the last target (a → b,
          // then b → c) is no clash with it.
          runner->DEACTIVATEDATEIEN();
          runner->ACTIVATEDATEIQ(pair.input);
          runner->ACTIVATEDATEIZ(pair.output);
          runner->BERECHNEN();
          gui::App::ProcessEvents();
        }
        break;
      }
      case BatchCommand::Minimize:
        SHOW(gui::ShowState::Minimized);
        break;
      case BatchCommand::Maximize:
        SHOW(gui::ShowState::Normal);
        break;
      case BatchCommand::AppClose:
        close = true;
        break;
      case BatchCommand::BatchRename:
        rename = true;
        renameTarget = line.argument;
        break;
      case BatchCommand::None:
        break;
    }
    gui::App::ProcessEvents();
  }
  // Files named after the last run are never run: each is said, not dropped.
  if (main() != nullptr) {
    const BatchRunFiles files = pairs.takeComplete();
    for (const BatchPair& pair : files.pairs) {
      report(pair.input + ": " + ASPR_[kTextNoRunSource]);
      report(pair.output + ": " + ASPR_[kTextNoRunTarget]);
    }
    for (const std::string& input : files.loneInputs) report(input + ": " + ASPR_[kTextNoRunSource]);
    for (const std::string& output : files.loneOutputs) report(output + ": " + ASPR_[kTextNoRunTarget]);
    reportPatterns(files);
  }

  // A file that stays would run again at every tick: moved, else erased, else left and reported.
  const bool removed =
      (rename && !renameTarget.empty() && renameNoReplace(path, renameTarget)) || ::unlink(path.c_str()) == 0;
  gBatchModus = false;
  if (self == nullptr) return;
  if (controls::gMeldung != nullptr) {
    if (controls::gMeldung->STATUSFEHLER()) {
      controls::gMeldung->HIDEFEHLER();
      controls::gMeldung->MELDUNGFEHLER(ASPR_[kTextFinishedWithErrors]);
    } else {
      controls::gMeldung->MELDUNGERFOLG(ASPR_[kTextFinished]);
    }
  }
  if (!removed) {
    struct stat left {};
    if (::lstat(path.c_str(), &left) == 0) batchFileSkipped_ = fileIdentity(left);
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(ASPR_[kTextCannotRemove] + " " + path);
  }
  if (mainWindow_ != nullptr) mainWindow_->CONTROLZUGRIFF(true);
  if (close) {
    gBatchModus = true;
    PROBEENDEN();
    gBatchModus = false;
  }
}

}  // namespace vdm::app
