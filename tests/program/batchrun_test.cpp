// Batch command files run by the started program: sources and targets paired by position,
// profiles that name only some keys, and runs through the temporary object file in the user
// folder the program was started with.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/batchfile.h"
#include "controls/dlgmsg.h"
#include "started_program.h"

namespace vdm::program {
namespace {

namespace fs = std::filesystem;
using test::StartedProgram;

constexpr int kToolMs = 60000;

// The values of cs2cs -f %.8f EPSG:25832 EPSG:25833, in the target system's own decimals.
constexpr const char* kBerlin = "796987.274;5827473.090\r\n";
constexpr const char* kBerlinTarget = "389918.04132048;5819699.13259650\r\n";
constexpr const char* kMuenchen = "691602.325;5334778.894\r\n";
constexpr const char* kMuenchenTarget = "245242.41682148;5337243.92778775\r\n";

std::string readAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class BatchRun : public StartedProgram {
 protected:
  // The main window set to UTM zone 32 into zone 33, the formats given, everything else at the
  // program's defaults.
  static void setUtm32To33(const char* source, const char* target) {
    mainwindow::DTAKOORDTRANS& w = main();
    w.ODCSLEEPSGQ->SetTextValue("25832");
    w.BUTEPSGQ();
    w.ODCSLEEPSGZ->SetTextValue("25833");
    w.BUTEPSGZ();
    changeFileSettings([&](mainwindow::FileSettings& s) {
      s.sourceFormat = std::string(source) == "SHP" ? "SHP" : "TXT";
      s.sourceBySeparator = true;
      s.targetFormat = std::string(target) == "GEN" ? "GEN" : "CSV";
    });
  }

  // Settings the profiles must replace: another pair of systems.
  static void setOtherSystems() {
    mainwindow::DTAKOORDTRANS& w = main();
    w.ODCSLEEPSGQ->SetTextValue("31467");
    w.BUTEPSGQ();
    w.ODCSLEEPSGZ->SetTextValue("4326");
    w.BUTEPSGZ();
  }

  static std::vector<mainwindow::ProfilePair> currentProfile() { return main().PROFILPRG2ARRAY(); }

  std::string writeProfile(const std::string& name, const std::vector<mainwindow::ProfilePair>& pairs) const {
    const std::string path = root_ + name;
    std::ofstream(path, std::ios::binary) << mainwindow::DTAKOORDTRANS::profileFileText(pairs);
    ::chmod(path.c_str(), 0644);
    return path;
  }

  std::string writeFile(const std::string& name, const std::string& text) const {
    const std::string path = root_ + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Drops the command file into the user folder and lets the shell's poll run it; true when it
  // ran to its end without an error message.
  bool runBatch(const std::string& text) {
    const std::string command = root_ + app::kBatchFileName;
    std::ofstream(command, std::ios::binary) << text;
    ::chmod(command.c_str(), 0600);
    controls::gMeldung->STATUSFEHLER(false);
    app::gShell->BATCHWORK();
    EXPECT_FALSE(fs::exists(command));
    const bool clean = controls::gMeldung == nullptr || !controls::gMeldung->STATUSFEHLER();
    if (!clean) ADD_FAILURE() << controls::gMeldung->GETFEHLER();
    return clean;
  }
};

// Two sources named before their two targets: each target is the transformation of its own
// source, in the order the lines name them.
TEST_F(BatchRun, TwoSourcesAndTwoTargetsWriteBothTargetsEachFromItsOwnSource) {
  setUtm32To33("TXT", "CSV");
  const std::string profile = writeProfile("utm.kna", currentProfile());
  setOtherSystems();
  const std::string a = writeFile("a.txt", kBerlin);
  const std::string b = writeFile("b.txt", kMuenchen);
  ASSERT_TRUE(runBatch("$CONFIG=" + profile + "\r\n$INPUT=" + a + "\r\n$INPUT=" + b + "\r\n$OUTPUT=" + root_ +
                       "a_out.csv\r\n$OUTPUT=" + root_ + "b_out.csv\r\n$RUN\r\n"));
  EXPECT_EQ(readAll(root_ + "a_out.csv"), kBerlinTarget);
  EXPECT_EQ(readAll(root_ + "b_out.csv"), kMuenchenTarget);
}

// A profile the command file names is held to the command file's own rule: a link, one others
// may write, or one of another user is refused naming it, and the settings stay as they were.
TEST_F(BatchRun, ProfilesItNamesAreHeldToTheCommandFilesOwnRule) {
  setUtm32To33("TXT", "CSV");
  const std::string good = writeProfile("good.kna", currentProfile());
  setOtherSystems();
  const std::vector<mainwindow::ProfilePair> before = currentProfile();
  const std::string refused =
      "The settings file named in the batch command file is refused: it must be a file of your own, not a link, "
      "and must not be writable by others: ";
  const struct {
    const char* what;
    std::function<bool(const std::string& path)> make;
  } cases[] = {
      {"link", [&](const std::string& path) { return ::symlink(good.c_str(), path.c_str()) == 0; }},
      {"mode 0664",
       [&](const std::string& path) { return fs::copy_file(good, path) && ::chmod(path.c_str(), 0664) == 0; }},
      {"mode 0666",
       [&](const std::string& path) { return fs::copy_file(good, path) && ::chmod(path.c_str(), 0666) == 0; }},
      {"another user's",
       [&](const std::string& path) {
         // Only a program run by the super-user can give a file away; elsewhere the row shows nothing.
         return fs::copy_file(good, path) && (::geteuid() != 0 || ::chown(path.c_str(), 65534, 65534) == 0);
       }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = root_ + "refused" + std::to_string(++n) + ".kna";
    ASSERT_TRUE(c.make(path));
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 022) == 0) {
      continue;  // a file this user cannot give away
    }
    const std::string command = root_ + app::kBatchFileName;
    std::ofstream(command, std::ios::binary) << "$CONFIG=" + path + "\r\n";
    ::chmod(command.c_str(), 0600);
    controls::gMeldung->STATUSFEHLER(false);
    app::gShell->BATCHWORK();
    EXPECT_TRUE(controls::gMeldung->STATUSFEHLER());
    EXPECT_EQ(currentProfile(), before);
    const std::string protocol = readAll(mainwindow::protocolFolder() + "protocol_vdm.log");
    EXPECT_NE(protocol.find(refused + path + "\r\n"), std::string::npos) << protocol;
  }
  // The same profile as a file of the user's own is loaded.
  ASSERT_TRUE(runBatch("$CONFIG=" + good + "\r\n"));
  EXPECT_NE(currentProfile(), before);
}

// A line of two commands carries out its command word, the first, and names the other in the
// protocol; the program is not closed by the second.
TEST_F(BatchRun, OnlyTheFirstCommandOfALineIsCarriedOutAndTheRestIsNamedInTheProtocol) {
  setUtm32To33("TXT", "CSV");
  const std::string profile = writeProfile("utm.kna", currentProfile());
  const std::string a = writeFile("a.txt", kBerlin);
  ASSERT_TRUE(
      runBatch("$CONFIG=" + profile + "\r\n$INPUT=" + a + "\r\n$OUTPUT=" + root_ + "a_out.csv\r\n$RUN $APPCLOSE\r\n"));
  EXPECT_EQ(readAll(root_ + "a_out.csv"), kBerlinTarget);
  EXPECT_NE(app::gShell, nullptr);
  const std::string protocol = readAll(mainwindow::protocolFolder() + "protocol_vdm.log");
  EXPECT_NE(protocol.find(root_ + app::kBatchFileName +
                          ": line 4: only the first command word is carried out, not: "
                          "$APPCLOSE\r\n"),
            std::string::npos)
      << protocol;
}

// A profile of its header and four keys, loaded by a program whose own settings differ, runs to
// the same target as the full profile the program saved: the keys it lacks take their defaults.
TEST_F(BatchRun, AProfileOfFourKeysGivesTheSameTargetAsTheFullProfile) {
  setUtm32To33("TXT", "CSV");
  const std::vector<mainwindow::ProfilePair> full = currentProfile();
  const std::string fullProfile = writeProfile("full.kna", full);
  std::vector<mainwindow::ProfilePair> four;
  for (const auto& pair : full) {
    for (const char* key : {"ParaKoord", "ParaDezimal", "Para3D", "ParaDateiKonf"}) {
      if (pair.first == key) four.push_back(pair);
    }
  }
  ASSERT_EQ(four.size(), 4u);
  const std::string partialProfile = writeProfile("four.kna", four);
  const std::string source = writeFile("berlin.txt", kBerlin);

  const struct {
    std::string profile;
    std::string target;
  } runs[] = {{partialProfile, root_ + "from_four.csv"}, {fullProfile, root_ + "from_full.csv"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.profile);
    if (app::gShell == nullptr) ASSERT_NE(app::STARTWINDOWS(), nullptr);
    setOtherSystems();
    ASSERT_TRUE(runBatch("$CONFIG=" + run.profile + "\r\n$INPUT=" + source + "\r\n$OUTPUT=" + run.target +
                         "\r\n$RUN\r\n$APPCLOSE\r\n"));
    EXPECT_TRUE(gui::waitUntil([] { return app::gShell == nullptr; }, kWaitMs));
  }
  EXPECT_EQ(readAll(root_ + "from_four.csv"), kBerlinTarget);
  EXPECT_EQ(readAll(root_ + "from_full.csv"), readAll(root_ + "from_four.csv"));
}

// The sample command file, copied from the samples into the user folder as its comments say,
// loads the sample profile beside it and writes the sample points' true coordinates (those of
// the sample CSV file), whatever the main window was set to.
TEST_F(BatchRun, TheSampleCommandFileGivesTheSamplePointsTrueCoordinates) {
  const std::string samples = root_ + "UserData/";
  ASSERT_TRUE(fs::exists(samples + "test_points.kna"));
  setOtherSystems();
  changeFileSettings([](mainwindow::FileSettings& s) { s.readPosition = 1; });
  ASSERT_TRUE(runBatch(readAll(samples + app::kBatchFileName)));

  // "Nr;Longitude;Latitude;Name" in the CSV file; "Nr Longitude Latitude Name" in the target.
  std::string expected;
  std::istringstream csv(readAll(samples + "test_points.csv"));
  std::string line;
  std::getline(csv, line);
  while (std::getline(csv, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::replace(line.begin(), line.end(), ';', ' ');
    expected += line + "\r\n";
  }
  EXPECT_EQ(readAll(samples + "test_points_out.txt"), expected);
}

// Runs through the temporary object file, in both directions, with the user folder set by the
// environment and the desktop's default data folder missing: the temporary file lives in the
// program's user folder and is gone after the run.
TEST_F(BatchRun, ObjectFileRunsUseTheProgramsUserFolder) {
  const std::string elsewhere = root_ + "no_such_data_home/";
  const char* oldDataHome = std::getenv("XDG_DATA_HOME");
  const std::optional<std::string> kept =
      oldDataHome != nullptr ? std::optional<std::string>(oldDataHome) : std::nullopt;
  ::setenv("XDG_DATA_HOME", elsewhere.c_str(), 1);

  writeFile("points.csv", "X,Y\n796987.274,5827473.090\n691602.325,5334778.894\n");
  const int made = QProcess::execute("ogr2ogr", {"-f", "ESRI Shapefile", QString::fromStdString(root_ + "points.shp"),
                                                 QString::fromStdString(root_ + "points.csv"), "-oo",
                                                 "X_POSSIBLE_NAMES=X", "-oo", "Y_POSSIBLE_NAMES=Y"});
  const std::string text = writeFile("points.txt", std::string(kBerlin) + kMuenchen);

  const struct {
    const char* what;
    const char* source;
    const char* target;
    std::string input;
    std::string output;
  } cases[] = {
      {"shapefile into CSV", "SHP", "CSV", root_ + "points.shp", root_ + "from_shape.csv"},
      {"text into Generate", "TXT", "GEN", text, root_ + "points.gen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.source) == "SHP") ASSERT_EQ(made, 0);
    setUtm32To33(c.source, c.target);
    const std::string profile = writeProfile("object.kna", currentProfile());
    EXPECT_TRUE(runBatch("$CONFIG=" + profile + "\r\n$INPUT=" + c.input + "\r\n$OUTPUT=" + c.output + "\r\n$RUN\r\n"));
    const std::string written = readAll(c.output);
    EXPECT_NE(written.find("389918.04"), std::string::npos) << written;
    EXPECT_NE(written.find("5337243.92"), std::string::npos) << written;
    for (const auto& entry : fs::directory_iterator(root_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.starts_with("veldomar.") && name.ends_with(".tmp")) << name;
    }
  }
  EXPECT_FALSE(fs::exists(elsewhere));
  if (kept) {
    ::setenv("XDG_DATA_HOME", kept->c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace vdm::program
