// The program's folders and the user's copies of the help, sample and settings files, prepared
// once at start before any window exists. Owns gPfadProgData, gPfadIni, gPfadUser and
// gNetzInstallation; knows no window: the caller shows the message of a failure.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/files.h"

namespace vdm::app {

// Folders fixed for the whole run, each ending in "/".
extern std::string gPfadProgData;  // language files, help pages, samples, geodetic tables
extern std::string gPfadIni;       // folder of the shared settings file
extern std::string gPfadUser;      // the user's settings, help pages, samples, batch file, protocol
extern bool gNetzInstallation;     // the program data lie on a network drive

// The fixed start-up messages; shown before any language file is read, so never translated.
inline constexpr char kErrorDirectoryAccess[] = "Error on access to directory";
inline constexpr char kErrorCreateUserFolder[] = "Error on create the programs data directory";
inline constexpr char kErrorCopyFiles[] = "Error on copy files to";
inline constexpr char kErrorCreateIni[] = "Error on create INI-file";

inline constexpr char kIniFileName[] = "veldomar.ini";
inline constexpr char kHelpFolderName[] = "help/";        // below the program data and the user folder
inline constexpr char kSampleSourceName[] = "samples/";   // below the program data
inline constexpr char kSampleTargetName[] = "UserData/";  // below the user folder
inline constexpr char kCopyrightNotice[] = "Copyright (C) HobrakSoft. All rights reserved.";

// $VELDOMAR_DATA_DIR when set, else the data/ folder of the source tree the program was built
// from when it exists, else the installed share/veldomar/ beside the executable's bin/.
std::string findProgramDataFolder();
// $VELDOMAR_USER_DIR when set (tests and portable set-ups), else the XDG user-data folder.
std::string findUserFolder();

struct StartFolders {
  std::string progData;
  std::string ini;
  std::string user;
  bool network = false;
};

// Something about the settings file the user must hear once the shell can speak their language.
struct SettingsNotice {
  enum class Kind {
    Unreadable,   // the file exists but cannot be read: the program runs on its defaults
    StartedAnew,  // the file could not be used and was replaced by a new one
  };
  Kind kind = Kind::Unreadable;
  std::string file;
  std::string detail;  // Unreadable: the system's reason; StartedAnew: the version found, "" for none
  std::string backup;  // StartedAnew: the copy that keeps the earlier settings
  bool operator==(const SettingsNotice&) const = default;
};

struct StartResult {
  bool ok = true;
  std::string message;  // the text to show when not ok
  std::vector<SettingsNotice> notices{};
};

// True when `source` is dated on a later calendar day than `target`, or `target` is missing.
bool isNewerByDay(const std::string& source, const std::string& target);

// Copies each listed file into `targetFolder` (ending in "/") when it is missing there, the listed
// one is newer by whole days or the two differ in size, keeping the file's date. Each copy goes
// through a temporary file, so a failed one leaves the old file in place. Fails when nothing was
// listed, or at the first copy that fails, naming that file and the cause ("No space left on
// device").
StartResult copyNewerFiles(const std::vector<DirectoryRow>& files, const std::string& targetFolder);
// Makes the copies fail with a full disk once this many bytes were written by all of them together
// (tests only); nullopt turns it off.
void failCopiesAfterBytesForTesting(std::optional<std::size_t> bytes);

// The help pages: every file of each language folder below `progData` + "help/", and the files
// beside those folders (the shared style sheet), into the same place below `user` + "help/". A file
// is copied when the user's copy is missing, older by a day or of another size, so a help folder of
// an earlier version gets the new and changed pages and keeps files of its own.
StartResult copyHelpFiles(const std::string& progData, const std::string& user);
// The sample files "test_*.*" and "veldomar.$$$" into `user` + "UserData/".
StartResult copySampleFiles(const std::string& progData, const std::string& user);

// The version number of a stored "Version" value: the number in its last five characters, 0 when
// there is none.
double storedVersionNumber(std::string_view stored);

// Creates veldomar.ini in the ini folder (and in the user folder when that is another one) or
// brings its "Version" up to date. A new major version, or a file without a readable version,
// starts the settings anew; the old file is first kept as "veldomar.ini.bak-<old version>", and
// when that copy cannot be made the old settings stay and only the version is brought up to date.
// A file that cannot be read is left alone. Both are told in the result's notices. Temporary
// files of a save that was killed are removed first.
StartResult prepareSettingsFile(const StartFolders& folders, std::string_view progTitel, std::string_view version);

// The two keys of section "Copyright" that a new settings file starts with; false (with the
// reason) when the file could not be written.
bool writeSettingsHeader(const std::string& file, std::string_view progTitel, std::string_view version,
                         std::string* reason = nullptr);

// The notices of the last preparation (GETPFADE), for the shell to show.
const std::vector<SettingsNotice>& settingsNotices();

// The whole preparation: folders found and created, help and samples copied, settings file in
// place. Sets the folder globals; the message names what failed.
StartResult preparePaths();

// preparePaths, and on failure its message in an information box without owner. True when the
// program may go on.
bool GETPFADE();

}  // namespace vdm::app
