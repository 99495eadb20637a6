// Profile files of the main window: a header line and one "key padded to 20, value" line per
// profile pair, saved and loaded on the user's demand; and the links to the shell that the
// main window's settings need.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "controls/dlgmsg.h"
#include "mainwindow/errormessage.h"
#include "controls/opensavedialog.h"
#include "helpers/codepages.h"
#include "helpers/files.h"
#include "helpers/language.h"
#include "helpers/profilefile.h"
#include "helpers/sysquery.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/system/regularfile.h"

namespace vdm::mainwindow {

namespace {

// A profile file holds some 30 short lines; anything far larger is not one.
constexpr std::uintmax_t kMaxProfileBytes = 1 << 20;

constexpr int kTextNotOpened = 27;
constexpr int kTextLoadCaption = 48;
constexpr int kTextProfileFilter = 49;
constexpr int kTextAllFilter = 50;
constexpr int kTextNotProfile = 52;
constexpr int kTextSaveCaption = 53;
constexpr int kTextNotWritten = 90;
constexpr int kTextNotRegular = 95;
constexpr int kTextWideEncoding = 51;
constexpr std::size_t kEncodingSampleBytes = 4096;
constexpr const char* kProfileExtension = "kna";
constexpr const char* kSystemsKey = "ParaKoord";

}  // namespace

DTAKOORDTRANS::ShellLinks& DTAKOORDTRANS::shellLinks() {
  static ShellLinks links;
  return links;
}

std::string DTAKOORDTRANS::profileFileText(const std::vector<ProfilePair>& pairs) {
  return vdm::profileFileText(pairs);
}

std::optional<std::vector<ProfilePair>> DTAKOORDTRANS::profileFilePairs(std::string_view raw) {
  return vdm::profileFilePairs(raw);
}

std::string DTAKOORDTRANS::chooseProfileFile(bool open) {
  const std::string& folder = shellLinks().konfFolder;
  OPENSAVEDIALOG dialog(this, folder + "*.kna", open);
  dialog.SetStyle(gui::kOfnHideReadOnly, true);
  dialog.SetCaption(std::string(gProgTitel) + " -- " + meldung(open ? kTextLoadCaption : kTextSaveCaption));
  dialog.SetFilter({"*.kna", "*.*"}, {meldung(kTextProfileFilter), meldung(kTextAllFilter)}, 1);
  dialog.SetInitialDirectory(folder);
  // A name typed without an extension is saved as a profile file, which the filter then shows
  // and a batch file names with its extension.
  if (!open) dialog.SetDefExt(kProfileExtension);
  if (!dialog.SHOW()) return {};
  const FileChoice choice = dialog.FILENAME();
  const std::string* path = std::get_if<std::string>(&choice);
  return path != nullptr ? *path : std::string();
}

std::string DTAKOORDTRANS::PROKONFLADEN(const std::string& given, std::string* failure, bool* systemsReplaced) {
  ShellLinks& links = shellLinks();
  std::string path = given;
  if (path.empty()) path = chooseProfileFile(true);
  if (path.empty()) return CHKOM_;
  links.konfFolder = GETPATHALONE(path);

  // Nothing of a profile that fails is applied; the caller that runs files with it hears why.
  const auto refuse = [&](const std::string& why) {
    const std::string message = path + ": " + why;
    showError(message);
    if (failure != nullptr) *failure = message;
    return CHKOM_;
  };
  int error = 0;
  const std::optional<std::string> text = readRegularFile(path, error, kMaxProfileBytes);
  if (!text && error != EFBIG) {
    return refuse(meldung(error == kErrorNotRegularFile ? kTextNotRegular : kTextNotOpened));
  }
  if (text && !text->starts_with(kUtf8ByteOrderMark)) {
    if (const std::string wide = wideTextEncoding(std::string_view(*text).substr(0, kEncodingSampleBytes));
        !wide.empty()) {
      return refuse(withArgument(meldung(kTextWideEncoding), wide));
    }
  }
  const std::optional<std::vector<ProfilePair>> pairs = text ? profileFilePairs(*text) : std::nullopt;
  if (!pairs) return refuse(meldung(kTextNotProfile));
  // A profile cut off inside a value is not applied at all: the cut value would pass for a
  // setting. Keys it does not name take their defaults.
  if (const std::string damage = profileFileDamage(*text); !damage.empty()) return refuse(damage);
  PROFILARRAY2PRG(*pairs);
  if (systemsReplaced != nullptr) {
    *systemsReplaced =
        std::find(replacedProfileKeys_.begin(), replacedProfileKeys_.end(), kSystemsKey) != replacedProfileKeys_.end();
  }
  reportReplacedProfileValues(path);
  if (links.dialogsTakeOver) links.dialogsTakeOver();
  return CHKOM_;
}

DTAKOORDTRANS& DTAKOORDTRANS::PROKONFSICHERN(const std::string& description) {
  ShellLinks& links = shellLinks();
  const std::string path = chooseProfileFile(false);
  if (path.empty()) return *this;
  links.konfFolder = GETPATHALONE(path);

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    showError(path + ": " + meldung(kTextNotOpened));
    return *this;
  }
  const std::string previous = CHKOM_;
  const bool previousStandard = LHKOMSTANDARD_;
  CHKOM_ = description;
  LHKOMSTANDARD_ = false;
  const std::string text = profileFileText(PROFILPRG2ARRAY());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) {
    // A half-written profile would load as a different one: it is removed, the comment restored.
    CHKOM_ = previous;
    LHKOMSTANDARD_ = previousStandard;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
    showError(path + ": " + meldung(kTextNotWritten));
  }
  return *this;
}

}  // namespace vdm::mainwindow
