/*
 * Runs the program's start routine against temporary folders and checks what it leaves on disk, in
 * the ini file and in its result. Two environment variables steer it: one names the user folder,
 * the other the folder with the shipped data, so a test arranges files first and then calls
 * preparePaths. A second call in the same test stands for the next program start. Smaller tests
 * check the two rules the start relies on, reading a stored version and copying by date, and the
 * last one checks how a failure reaches the user.
 */
#include "app/startpaths.h"

#include <gtest/gtest.h>

#include <ctime>

#include <chrono>
#include <filesystem>

#include "apptest.h"
#include "helpers/ini.h"
#include "helpers/sysquery.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/testharness.h"

namespace vdm::app::test {
namespace {

// Members are initialised in the order they are declared: temp must stand before user, which is
// built from its path, and user before userEnv, which passes it on. Paths are joined by plain
// concatenation, so user has to keep its trailing slash.
class StartPaths : public ::testing::Test {
 protected:
  TempFolder temp;
  std::string user = temp.path() + "home/veldomar/";
  ScopedEnv userEnv{"VELDOMAR_USER_DIR", user};
  ScopedEnv dataEnv{"VELDOMAR_DATA_DIR", VELDOMAR_DATA_DIR};

  std::string ini() const { return user + kIniFileName; }
};

TEST_F(StartPaths, FirstStartCreatesFoldersCopiesFilesAndWritesTheSettingsFile) {
  const StartResult first = preparePaths();
  ASSERT_TRUE(first.ok) << first.message;
  EXPECT_EQ(gPfadUser, user);
  EXPECT_EQ(gPfadIni, user);
  EXPECT_FALSE(gNetzInstallation);
  for (const char* file :
       {"UserData/test_points.txt", "UserData/test_points.csv", "UserData/test_points.dbf", "UserData/veldomar.$$$",
        "help/eng/index.html", "help/ger/index.html", "help/help.css", "help/eng/a_stichwort.html",
        "help/ger/a_batchdatei.html", "help/eng/a_koordinatentrafo.html", "help/ger/a_ntv2datei.html"}) {
    EXPECT_TRUE(fs::is_regular_file(user + file)) << file;
  }
  EXPECT_EQ(GETINISTRING("Copyright", "Version", ini()), std::string(gProgTitel) + " " + gVersion);
  EXPECT_FALSE(GETINISTRING("Copyright", "Copyright", ini()).empty());

  // A second start finds everything in place and keeps what the user stored.
  ASSERT_TRUE(WRITEINISTRING("Config", "Sprache", "ger", ini()));
  const StartResult second = preparePaths();
  ASSERT_TRUE(second.ok) << second.message;
  EXPECT_EQ(GETINISTRING("Config", "Sprache", ini()), "ger");
  EXPECT_EQ(GETINISTRING("Copyright", "Version", ini()), std::string(gProgTitel) + " " + gVersion);
}

TEST_F(StartPaths, StoredVersionDecidesBetweenKeepingUpdatingAndStartingAnew) {
  // The "Sprache" key serves as the marker: every case writes "fra" first, and where it turns up
  // afterwards shows whether the settings were kept or moved to the backup.
  struct Case {
    const char* stored;        // nullptr: no "Version" key
    bool keptSettings;         // the user's key survives
    const char* versionAfter;  // "Version" afterwards
    const char* backup;        // name of the copy kept, or nullptr
  };
  // The cases keep bare pointers into this string, so it must outlive them and stay unchanged.
  const std::string current = std::string(gProgTitel) + " " + gVersion;
  // 26.90 and a missing version start anew, the missing one counting as 0 in the backup's name.
  // 27.10 keeps the settings but gets the current version written, while a higher stored version
  // such as 27.50 is left as it stands.
  const Case cases[] = {
      {"VELDOMARpro 26.90", false, current.c_str(), "veldomar.ini.bak-26.90"},
      {nullptr, false, current.c_str(), "veldomar.ini.bak-0"},
      {"VELDOMARpro 27.10", true, current.c_str(), nullptr},
      {"VELDOMARpro 27.50", true, "VELDOMARpro 27.50", nullptr},
      {"VELDOMARpro 27.4", true, "VELDOMARpro 27.4", nullptr},  // 27.4 is above 27.32
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored != nullptr ? c.stored : "(none)");
    // Without this, the backup left by the 26.90 case would still be there and fail the later
    // cases that expect none.
    fs::remove_all(user);
    fs::create_directories(user);
    ASSERT_TRUE(WRITEINISTRING("Config", "Sprache", "fra", ini()));
    if (c.stored != nullptr) {
      ASSERT_TRUE(WRITEINISTRING("Copyright", "Version", c.stored, ini()));
    }

    const StartResult result = preparePaths();
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(GETINISTRING("Config", "Sprache", ini()), c.keptSettings ? "fra" : "");
    EXPECT_EQ(GETINISTRING("Copyright", "Version", ini()), c.versionAfter);
    if (c.backup != nullptr) {
      EXPECT_EQ(GETINISTRING("Config", "Sprache", user + c.backup), "fra");
      // The start tells that it started anew, which version it found and where the old file is.
      const SettingsNotice told{SettingsNotice::Kind::StartedAnew, ini(), c.stored != nullptr ? "26.90" : "",
                                user + c.backup};
      // Comparing whole vectors demands exactly one notice. The expected version is the literal
      // "26.90", so a further case that starts anew from another version needs its own text there.
      EXPECT_EQ(result.notices, std::vector<SettingsNotice>{told});
    } else {
      EXPECT_TRUE(result.notices.empty());
    }
    EXPECT_EQ(fs::exists(user + "veldomar.ini.bak-26.90") || fs::exists(user + "veldomar.ini.bak-0"),
              c.backup != nullptr);
  }
}

// The help folder of an earlier version: its pages are days old and the shared style sheet and
// the newer pages are missing. The start brings every page up to date and keeps the user's own file.
TEST_F(StartPaths, AnEarlierHelpFolderGetsTheNewAndChangedPages) {
  const std::string help = user + "help/";
  fs::create_directories(help + "eng");
  writeAll(help + "eng/index.html", "<html>old contents</html>");
  // Just written, the page would carry today's date. Setting it 400 days before the shipped page
  // makes it older by whole days, which is what the copy rule looks at.
  fs::last_write_time(help + "eng/index.html",
                      fs::last_write_time(VELDOMAR_DATA_DIR "/help/eng/index.html") - std::chrono::hours(24 * 400));
  writeAll(help + "eng/notes.html", "mine");
  ASSERT_TRUE(preparePaths().ok);
  // Covers a file missing at the top, a stale page, a page missing from an existing folder and one
  // whose folder "ger" does not exist yet.
  for (const char* file : {"help.css", "eng/index.html", "eng/a_stichwort.html", "ger/a_batchdatei.html"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(readAll(help + file), readAll(std::string(VELDOMAR_DATA_DIR) + "/help/" + file));
  }
  EXPECT_EQ(readAll(help + "eng/notes.html"), "mine");
}

TEST_F(StartPaths, AnEarlierBackupIsNeverOverwritten) {
  fs::create_directories(user);
  writeAll(user + "veldomar.ini.bak-26.90", "earlier copy");
  ASSERT_TRUE(WRITEINISTRING("Copyright", "Version", "VELDOMARpro 26.90", ini()));
  ASSERT_TRUE(preparePaths().ok);
  EXPECT_EQ(readAll(user + "veldomar.ini.bak-26.90"), "earlier copy");
  // With the plain backup name taken, "-2" is appended. The version inside proves that this copy
  // is the replaced settings file.
  EXPECT_EQ(GETINISTRING("Copyright", "Version", user + "veldomar.ini.bak-26.90-2"), "VELDOMARpro 26.90");
}

TEST(StoredVersion, IsTheNumberInTheLastFiveCharacters) {
  // For "VELDOMARpro 26.9" the last five characters are " 26.9", so a leading blank must not
  // matter; "x 9.5" is exactly five long and still gives 9.5. Text without a number, and empty
  // text, give 0.
  const std::pair<const char*, double> cases[] = {{"VELDOMARpro 27.32", 27.32},
                                                  {"VELDOMARpro 26.9", 26.9},
                                                  {"27.10", 27.10},
                                                  {"", 0.0},
                                                  {"VELDOMARpro", 0.0},
                                                  {"x 9.5", 9.5}};
  for (const auto& [stored, number] : cases) {
    SCOPED_TRACE(stored);
    EXPECT_DOUBLE_EQ(storedVersionNumber(stored), number);
  }
}

TEST(CopyNewer, ComparesWholeDaysOnly) {
  TempFolder temp;
  const std::string source = temp.path() + "source/";
  const std::string target = temp.path() + "target/";
  fs::create_directories(source);
  fs::create_directories(target);
  // Noon of today, so that "a minute earlier" is the same day whenever the test runs.
  const std::time_t clockNow = std::time(nullptr);
  std::tm local{};
  localtime_r(&clockNow, &local);
  const long secondsIntoDay = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
  // Shifts the file clock by the distance to local noon, which avoids converting between clocks.
  // At 15:30:00, 55800 seconds have passed, so 43200 - 55800 = -12600 moves the time back 3.5
  // hours.
  const auto now = fs::file_time_type::clock::now() + std::chrono::seconds(12 * 3600L - secondsIntoDay);
  using std::chrono::hours;
  struct Case {
    const char* name;
    std::optional<hours> targetAge;  // nullopt: no copy in the target yet
    hours sourceAge;
    bool replaced;
  };
  const Case cases[] = {
      {"missing.txt", std::nullopt, hours(0), true},
      {"older_by_days.txt", hours(72), hours(0), true},
      {"same_day.txt", hours(0), hours(0), false},
      {"target_newer.txt", hours(0), hours(72), false},
  };
  std::vector<DirectoryRow> rows;
  for (const Case& c : cases) {
    // "new" and "old" are both three characters long, matching the 3 in the row, so the dates and
    // not the lengths decide the outcome.
    writeAll(source + c.name, "new");
    fs::last_write_time(source + c.name, now - c.sourceAge);
    if (c.targetAge) {
      writeAll(target + c.name, "old");
      fs::last_write_time(target + c.name, now - *c.targetAge);
    }
    rows.push_back({c.name, 3, now, source});
  }
  // A copy dated earlier the same day keeps its place.
  fs::last_write_time(target + "same_day.txt", now - std::chrono::minutes(1));

  EXPECT_TRUE(copyNewerFiles(rows, target).ok);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readAll(target + c.name), c.replaced ? "new" : "old");
  }
  // The copy keeps the date of its source, so it is not copied again at the next start.
  EXPECT_EQ(fs::last_write_time(target + "missing.txt"), fs::last_write_time(source + "missing.txt"));
  // An empty list counts as a failure, not as nothing to do.
  EXPECT_FALSE(copyNewerFiles({}, target).ok);
}

// A full disk at first start leaves no short copy behind and names the file and the cause; the next
// start completes the copies, and a copy left short by an older program (its date new) is replaced.
TEST_F(StartPaths, AFullDiskLeavesNoShortCopiesAndIsReportedWithTheFile) {
  const std::string data = temp.path() + "data/";
  copyProgramData(data);
  ScopedEnv dataDir("VELDOMAR_DATA_DIR", data);
  failCopiesAfterBytesForTesting(20000);
  const StartResult full = preparePaths();
  // The limit is not bound to a scope, so it has to be lifted by hand before the next start, which
  // must complete the copies.
  failCopiesAfterBytesForTesting(std::nullopt);
  EXPECT_FALSE(full.ok);
  // rfind with position 0 tests for a prefix. Only the folder is compared, because the file in
  // which the 20000 bytes run out is not fixed here.
  EXPECT_EQ(full.message.rfind(std::string(kErrorCopyFiles) + "\n" + user + "help/", 0), 0u) << full.message;
  EXPECT_NE(full.message.find(": No space left on device"), std::string::npos) << full.message;

  // Compares each file under help/ with the source at the same relative path and returns how many
  // it saw, so that a caller can rule out an empty folder passing. The iterator throws if help/ is
  // missing, so even the failed start must have created it.
  auto everyCopyIsWhole = [&] {
    std::size_t copies = 0;
    for (const auto& entry : fs::recursive_directory_iterator(user + "help/")) {
      if (!entry.is_regular_file()) continue;
      ++copies;
      const std::string relative = fs::relative(entry.path(), user).string();
      EXPECT_EQ(readAll(entry.path().string()), readAll(data + relative)) << relative;
    }
    return copies;
  };
  everyCopyIsWhole();
  ASSERT_TRUE(preparePaths().ok);
  EXPECT_GT(everyCopyIsWhole(), 10u);

  const std::string sample = user + "UserData/veldomar.$$$";
  // By date alone this file would stay, since it is not older by a day; its wrong length has to
  // trigger the copy.
  writeAll(sample, "");  // empty, dated today
  ASSERT_TRUE(preparePaths().ok);
  EXPECT_EQ(readAll(sample), readAll(data + "samples/veldomar.$$$"));
}

TEST_F(StartPaths, FailuresNameWhatWentWrong) {
  const std::string data = temp.path() + "data/";
  struct Case {
    const char* name;
    bool help;
    bool samples;
    std::string userFolder;
    std::string message;
  };
  // A regular file in the middle of the path makes creating the folder below it fail, whatever
  // rights the test runs with.
  writeAll(temp.path() + "plainfile", "x");
  // Each case breaks one thing only, so the message can be matched in full, including the folder
  // it names.
  const Case cases[] = {
      {"no help pages", false, true, user, std::string(kErrorCopyFiles) + "\n" + user + "help/"},
      {"no samples", true, false, user, std::string(kErrorCopyFiles) + "\n" + user + "UserData/"},
      {"user folder cannot be made", true, true, temp.path() + "plainfile/veldomar/",
       std::string(kErrorCreateUserFolder) + "\n" + temp.path() + "plainfile/veldomar/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data);
    // Copies from the previous case must not hide that this one has nothing to copy.
    fs::remove_all(user);
    copyProgramData(data, c.help, c.samples);
    ScopedEnv dataDir("VELDOMAR_DATA_DIR", data);
    ScopedEnv userDir("VELDOMAR_USER_DIR", c.userFolder);
    const StartResult result = preparePaths();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, c.message);
  }
}

TEST_F(StartPaths, FailureIsShownInAnInformationBox) {
  gui::testApp();
  ScopedEnv dataDir("VELDOMAR_DATA_DIR", temp.path() + "no such folder/");
  gui::ScriptedDialogProvider provider;
  // Takes a pointer to provider, which is therefore declared first and destroyed last.
  gui::ScopedDialogProvider scoped(&provider);
  EXPECT_FALSE(GETPFADE());
  // Has to be an ASSERT, as the next lines index the first request.
  ASSERT_EQ(provider.messageBoxRequests.size(), 1u);
  EXPECT_EQ(provider.messageBoxRequests[0].caption, gProgTitel);
  EXPECT_EQ(provider.messageBoxRequests[0].text,
            std::string(kErrorDirectoryAccess) + "\n" + temp.path() + "no such folder/");
}

}  // namespace
}  // namespace vdm::app::test
