#include "app/startpaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <optional>
#include <filesystem>

#include "helpers/ini.h"
#include "helpers/numbers.h"
#include "helpers/paths.h"
#include "helpers/sysquery.h"
#include "platform/gui/dialogs.h"
#include "platform/system/drives.h"
#include "platform/system/profile.h"
#include "platform/system/regularfile.h"
#include "platform/system/sysinfo.h"

namespace vdm::app {

std::string gPfadProgData;
std::string gPfadIni;
std::string gPfadUser;
bool gNetzInstallation = false;

namespace {

std::vector<SettingsNotice> gSettingsNotices;

namespace fs = std::filesystem;

constexpr int kMaxBackupNumbers = 100;

std::string environmentFolder(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] == '\0') return {};
  return withTrailingSlash(value);
}

// The calendar day (local time) of a file's date; nullopt when the file cannot be examined.
std::optional<long> fileDay(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  std::tm local{};
  if (localtime_r(&info.st_mtime, &local) == nullptr) return std::nullopt;
  return (local.tm_year + 1900L) * 10000L + (local.tm_mon + 1L) * 100L + local.tm_mday;
}

std::optional<std::size_t> gFailCopiesAfterBytes;
std::size_t gCopiedBytes = 0;  // since the limit above was set

bool writeAll(int fd, const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    if (gFailCopiesAfterBytes && gCopiedBytes >= *gFailCopiesAfterBytes) {
      errno = ENOSPC;
      return false;
    }
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
    gCopiedBytes += static_cast<std::size_t>(n);
  }
  return true;
}

// Copies through a temporary file beside the target that is renamed over it once it is whole, so
// that a failed copy (a full disk) never leaves a short file in the target's place. Keeps the
// source's date. "" on success, else the cause.
std::string copyKeepingDate(const std::string& source, const std::string& target) {
  int error = 0;
  const int in = openRegularFile(source, error);
  if (in < 0) return fileErrorText(error);
  const std::string temporary = target + ".tmp" + std::to_string(::getpid());
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    error = errno;
    ::close(in);
    return std::strerror(error);
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    if (n < 0 || !writeAll(out, buffer, static_cast<std::size_t>(n))) {
      ok = false;
      error = errno;
      break;
    }
  }
  ::close(in);
  if (::close(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  std::error_code ec;
  if (ok) fs::last_write_time(temporary, fs::last_write_time(source, ec), ec);
  if (ok && fs::file_size(temporary, ec) != fs::file_size(source, ec)) {
    ok = false;
    error = EIO;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) ::unlink(temporary.c_str());
  return ok ? std::string() : std::string(std::strerror(error));
}

// A copy is due when the target is missing, older by whole days, or of another size than its
// source (left short by an earlier failure).
bool copyIsDue(const std::string& source, const std::string& target) {
  if (isNewerByDay(source, target)) return true;
  std::error_code ec;
  const auto sourceSize = fs::file_size(source, ec);
  if (ec) return false;
  const auto targetSize = fs::file_size(target, ec);
  return ec || targetSize != sourceSize;
}

// The last five characters of a stored "Version" value from the first digit, sign or point on.
std::string_view versionTail(std::string_view stored) {
  if (stored.size() > 5) stored.remove_prefix(stored.size() - 5);
  while (!stored.empty() && (stored.front() < '0' || stored.front() > '9') && stored.front() != '-' &&
         stored.front() != '.') {
    stored.remove_prefix(1);
  }
  return stored;
}

StartResult copyFailure(const std::string& folder) { return {false, std::string(kErrorCopyFiles) + "\n" + folder}; }

bool removeFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  return !fs::exists(path, ec);
}

// Keeps a copy of a settings file that is about to be replaced; its path, or nothing when it
// could not be made.
std::optional<std::string> backupSettingsFile(const std::string& path, const std::string& versionLabel) {
  const std::string stem = path + ".bak-" + versionLabel;
  std::error_code ec;
  for (int number = 1; number <= kMaxBackupNumbers; ++number) {
    const std::string name = number == 1 ? stem : stem + "-" + std::to_string(number);
    if (fs::exists(name, ec)) continue;
    if (fs::copy_file(path, name, ec) && !ec) return name;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::string findProgramDataFolder() {
  if (std::string folder = environmentFolder("VELDOMAR_DATA_DIR"); !folder.empty()) return folder;
  if (ISDIR(VELDOMAR_DATA_DIR)) return withTrailingSlash(VELDOMAR_DATA_DIR);
  return programDataFolder();
}

std::string findUserFolder() {
  if (std::string folder = environmentFolder("VELDOMAR_USER_DIR"); !folder.empty()) return folder;
  return userDataFolder();
}

bool isNewerByDay(const std::string& source, const std::string& target) {
  const std::optional<long> targetDay = fileDay(target);
  if (!targetDay) return true;
  const std::optional<long> sourceDay = fileDay(source);
  return sourceDay && *sourceDay > *targetDay;
}

void failCopiesAfterBytesForTesting(std::optional<std::size_t> bytes) {
  gFailCopiesAfterBytes = bytes;
  gCopiedBytes = 0;
}

StartResult copyNewerFiles(const std::vector<DirectoryRow>& files, const std::string& targetFolder) {
  if (files.empty()) return copyFailure(targetFolder);
  for (const DirectoryRow& row : files) {
    const std::string source = row.folder + row.name;
    const std::string target = targetFolder + row.name;
    if (!copyIsDue(source, target)) continue;
    if (const std::string cause = copyKeepingDate(source, target); !cause.empty()) {
      return {false, std::string(kErrorCopyFiles) + "\n" + target + ": " + cause};
    }
  }
  return {};
}

StartResult copyHelpFiles(const std::string& progData, const std::string& user) {
  const std::string sourceRoot = progData + kHelpFolderName;
  const std::string targetRoot = user + kHelpFolderName;
  std::vector<std::string> languages;
  std::error_code ec;
  for (fs::directory_iterator it(sourceRoot, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec)) languages.push_back(it->path().filename().string());
  }
  std::sort(languages.begin(), languages.end());
  if (languages.empty()) return copyFailure(targetRoot);
  if (!DIRMAKEPATH(targetRoot)) return copyFailure(targetRoot);
  // The style sheet the pages of every language share stands beside their folders.
  if (const std::vector<DirectoryRow> shared = DIRECTORYA({sourceRoot + "*"}); !shared.empty()) {
    if (StartResult copied = copyNewerFiles(shared, targetRoot); !copied.ok) return copied;
  }
  for (const std::string& language : languages) {
    const std::string target = targetRoot + language + "/";
    if (!DIRMAKEPATH(target)) return copyFailure(target);
    if (StartResult copied = copyNewerFiles(DIRECTORYA({sourceRoot + language + "/*"}), target); !copied.ok) {
      return copied;
    }
  }
  return {};
}

StartResult copySampleFiles(const std::string& progData, const std::string& user) {
  const std::string target = user + kSampleTargetName;
  if (!ISDIR(target) && !DIRMAKEEX(target)) return copyFailure(target);
  const std::string source = progData + kSampleSourceName;
  return copyNewerFiles(DIRECTORYA({source + "test_*.*", source + "veldomar.$$$"}), target);
}

double storedVersionNumber(std::string_view stored) { return textValue(versionTail(stored)); }

bool writeSettingsHeader(const std::string& file, std::string_view progTitel, std::string_view version,
                         std::string* reason) {
  IniGroup header(file);
  WRITEINISTRING("Copyright", "Copyright", kCopyrightNotice, file);
  WRITEINISTRING("Copyright", "Version", std::string(progTitel) + " " + std::string(version), file);
  const bool written = header.finish();
  if (reason != nullptr) *reason = header.error();
  return written;
}

StartResult prepareSettingsFile(const StartFolders& folders, std::string_view progTitel, std::string_view version) {
  StartResult result;
  const std::string shared = folders.ini + kIniFileName;
  const std::string own = folders.user + kIniFileName;
  const bool twoFiles = folders.ini != folders.user;
  const std::string versionValue = std::string(progTitel) + " " + std::string(version);

  removeStaleProfileTemps(shared);
  if (twoFiles) removeStaleProfileTemps(own);

  // A file that cannot be read is neither reset nor rewritten: the user may still mend it.
  const auto unreadable = [&result](const IniGroup& copy) {
    if (copy.readProblem().empty()) return false;
    result.notices.push_back({SettingsNotice::Kind::Unreadable, copy.file(), copy.readProblem(), {}});
    return true;
  };
  std::optional<IniGroup> sharedCopy;
  if (FFILE(shared)) sharedCopy.emplace(shared);
  const bool sharedUnreadable = sharedCopy && unreadable(*sharedCopy);
  const bool ownUnreadable = twoFiles && FFILE(own) && unreadable(IniGroup(own));

  if (sharedCopy && !sharedUnreadable) {
    const std::string stored = GETINISTRING("Copyright", "Version", shared);
    const double oldVersion = storedVersionNumber(stored);
    const double newVersion = textValue(version);
    bool upgradeInPlace = newVersion > oldVersion;
    if (INTEG(newVersion) > INTEG(oldVersion) && !ownUnreadable) {
      // Settings of an older major version may not fit this program: start anew, but never
      // without a copy the user can go back to.
      const std::string label = oldVersion > 0 ? std::string(versionTail(stored)) : std::string("0");
      const std::string found = oldVersion > 0 ? label : std::string();
      const std::optional<std::string> sharedBackup = backupSettingsFile(shared, label);
      std::optional<std::string> ownCopy;
      if (sharedBackup && twoFiles && FFILE(own)) ownCopy = backupSettingsFile(own, label);
      if (sharedBackup && (!twoFiles || !FFILE(own) || ownCopy)) {
        sharedCopy.reset();
        removeFile(shared);
        result.notices.push_back({SettingsNotice::Kind::StartedAnew, shared, found, *sharedBackup});
        if (ownCopy) {
          removeFile(own);
          result.notices.push_back({SettingsNotice::Kind::StartedAnew, own, found, *ownCopy});
        }
        upgradeInPlace = false;
      }
    }
    if (upgradeInPlace) {
      WRITEINISTRING("Copyright", "Version", versionValue, shared);
      sharedCopy->finish();
      if (twoFiles && !ownUnreadable) WRITEINISTRING("Copyright", "Version", versionValue, own);
    }
  }
  sharedCopy.reset();
  std::string reason;
  if (!FFILE(shared)) {
    writeSettingsHeader(shared, progTitel, version, &reason);
    if (twoFiles && !FFILE(own)) writeSettingsHeader(own, progTitel, version, &reason);
  }
  const auto createFailure = [&reason](const std::string& file) {
    return std::string(kErrorCreateIni) + "\n" + file + (reason.empty() ? "" : "\n" + reason);
  };
  if (!FFILE(shared)) return {false, createFailure(shared), std::move(result.notices)};
  if (twoFiles && !FFILE(own)) return {false, createFailure(own), std::move(result.notices)};
  return result;
}

const std::vector<SettingsNotice>& settingsNotices() { return gSettingsNotices; }

StartResult preparePaths() {
  gNetzInstallation = false;
  StartFolders folders;
  folders.progData = findProgramDataFolder();
  const int driveKind = driveKindOf(folders.progData);
  if (driveKind == kDriveUnknown || driveKind == kDriveNoRoot || !ISDIR(folders.progData)) {
    return {false, std::string(kErrorDirectoryAccess) + "\n" + folders.progData};
  }
  folders.network = driveKind == kDriveNetwork;

  // The user folder: the configured one, and for a network installation one per login below the
  // program data as the last resort.
  const std::string configured = findUserFolder();
  std::string tried = configured;
  if (!configured.empty() && DIRMAKEPATH(configured)) {
    folders.user = configured;
  } else if (folders.network) {
    const std::string name = GETNETUSERNAME();
    const std::string perUser = folders.progData + "user/" + name + "/";
    if (!name.empty()) tried = perUser;
    if (!name.empty() && DIRMAKEPATH(perUser)) folders.user = perUser;
  }
  if (folders.user.empty()) return {false, std::string(kErrorCreateUserFolder) + "\n" + tried};
  // A network installation shares one settings file beside its program data.
  folders.ini = folders.network ? folders.progData : folders.user;

  gPfadProgData = folders.progData;
  gPfadIni = folders.ini;
  gPfadUser = folders.user;
  gNetzInstallation = folders.network;

  if (StartResult help = copyHelpFiles(folders.progData, folders.user); !help.ok) return help;
  if (StartResult samples = copySampleFiles(folders.progData, folders.user); !samples.ok) return samples;
  return prepareSettingsFile(folders, gProgTitel, gVersion);
}

bool GETPFADE() {
  const StartResult result = preparePaths();
  gSettingsNotices = result.notices;
  if (!result.ok && !result.message.empty()) gui::InfoBox(nullptr, gProgTitel, result.message);
  return result.ok;
}

}  // namespace vdm::app
