// Batch command files run by the started program: sources and targets paired by position,
// profiles that name only some keys, and runs through the temporary object file in the user
// folder the program was started with.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>

#include "app/batchfile.h"
#include "controls/dlgmsg.h"
#include "started_program.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"
#include "../support/utf16.h"

namespace vdm::program {
namespace {

using vdm::test::readAll;
using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

namespace fs = std::filesystem;
using test::StartedProgram;

// The values of cs2cs -f %.8f EPSG:25832 EPSG:25833, in the target system's own decimals.
constexpr const char* kBerlin = "796987.274;5827473.090\r\n";
constexpr const char* kBerlinTarget = "389918.04132048;5819699.13259650\r\n";
constexpr const char* kMuenchen = "691602.325;5334778.894\r\n";
constexpr const char* kMuenchenTarget = "245242.41682148;5337243.92778775\r\n";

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
    writeAll(path, mainwindow::DTAKOORDTRANS::profileFileText(pairs));
    ::chmod(path.c_str(), 0644);
    return path;
  }

  // Drops the command file into the user folder and lets the shell's poll run it; true when it
  // ran to its end without an error message. The file is gone afterwards, whatever it held.
  bool dropBatch(const std::string& text) {
    const std::string command = root_ + app::kBatchFileName;
    writeAll(command, text);
    ::chmod(command.c_str(), 0600);
    controls::gMeldung->STATUSFEHLER(false);
    app::gShell->BATCHWORK();
    EXPECT_FALSE(fs::exists(command));
    return controls::gMeldung == nullptr || !controls::gMeldung->STATUSFEHLER();
  }

  bool runBatch(const std::string& text) {
    const bool clean = dropBatch(text);
    if (!clean) ADD_FAILURE() << controls::gMeldung->GETFEHLER();
    return clean;
  }

  static std::string protocol() { return readAll(mainwindow::protocolFolder() + "protocol_vdm.log"); }

  // The main window set to ETRS89 / UTM zone 32 on both sides, text into CSV at 3 decimals: a
  // target that holds its source's values.
  static void setUtm32Identity() {
    mainwindow::DTAKOORDTRANS& w = main();
    w.ODCSLEEPSGQ->SetTextValue("25832");
    w.BUTEPSGQ();
    w.ODCSLEEPSGZ->SetTextValue("25832");
    w.BUTEPSGZ();
    changeFileSettings([](mainwindow::FileSettings& s) {
      s.sourceFormat = "TXT";
      s.sourceBySeparator = true;
      s.targetFormat = "CSV";
      s.decimalsAuto = false;
      s.decimalsMax = false;
      s.decimals = 3;
    });
  }
};

// Text as UTF-16 LE with its byte-order mark, as a Windows editor saves "Unicode".
using ::vdm::test::utf16;

// Every CR LF of the text as a CR alone.
std::string crOnly(std::string text) {
  for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at + 1, 1);
  return text;
}

// Two sources named before their two targets: each target is the transformation of its own
// source, in the order the lines name them.
TEST_F(BatchRun, TwoSourcesAndTwoTargetsWriteBothTargetsEachFromItsOwnSource) {
  setUtm32To33("TXT", "CSV");
  const std::string profile = writeProfile("utm.kna", currentProfile());
  setOtherSystems();
  const std::string a = scratch_.write("a.txt", kBerlin);
  const std::string b = scratch_.write("b.txt", kMuenchen);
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
      "and must not be writable by its group or others: ";
  const struct {
    const char* what;
    std::function<bool(const std::string& path)> make;
    const char* reason;
  } cases[] = {
      {"link", [&](const std::string& path) { return ::symlink(good.c_str(), path.c_str()) == 0; }, "a symbolic link"},
      {"mode 0664",
       [&](const std::string& path) { return fs::copy_file(good, path) && ::chmod(path.c_str(), 0664) == 0; },
       "writable by its group or others"},
      {"mode 0666",
       [&](const std::string& path) { return fs::copy_file(good, path) && ::chmod(path.c_str(), 0666) == 0; },
       "writable by its group or others"},
      {"another user's",
       [&](const std::string& path) {
         // Only a program run by the super-user can give a file away; elsewhere the row shows nothing.
         return fs::copy_file(good, path) && (::geteuid() != 0 || ::chown(path.c_str(), 65534, 65534) == 0);
       },
       "belongs to another user"},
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
    writeAll(command, "$CONFIG=" + path + "\r\n");
    ::chmod(command.c_str(), 0600);
    controls::gMeldung->STATUSFEHLER(false);
    app::gShell->BATCHWORK();
    EXPECT_TRUE(controls::gMeldung->STATUSFEHLER());
    EXPECT_EQ(currentProfile(), before);
    const std::string protocol = readAll(mainwindow::protocolFolder() + "protocol_vdm.log");
    EXPECT_NE(protocol.find(refused + path + ": " + c.reason + "\r\n"), std::string::npos) << protocol;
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
  const std::string a = scratch_.write("a.txt", kBerlin);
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
  const std::string source = scratch_.write("berlin.txt", kBerlin);

  const struct {
    std::string profile;
    std::string target;
  } runs[] = {{partialProfile, root_ + "from_four.csv"}, {fullProfile, root_ + "from_full.csv"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.profile);
    if (app::gShell == nullptr) {
      ASSERT_NE(app::STARTWINDOWS(), nullptr);
    }
    setOtherSystems();
    ASSERT_TRUE(runBatch("$CONFIG=" + run.profile + "\r\n$INPUT=" + source + "\r\n$OUTPUT=" + run.target +
                         "\r\n$RUN\r\n$APPCLOSE\r\n"));
    EXPECT_TRUE(runUntil([] { return app::gShell == nullptr; }));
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
  // The sample points are German cities, and the profile says so.
  const gui::ComboBox& country = *main().ODCCOMLANDQ;
  EXPECT_EQ(country.GetItem(country.CurrentItemNo()), "Germany (DE) - General");
}

// A CSV source in the 8-bit code page with all fields copied gives a target in that code page
// alone, its separator and its error line too, and the program reads that target back to itself.
TEST_F(BatchRun, ATargetOfAn8BitSourceIsInItsCodePageAndReadsBack) {
  setUtm32Identity();
  const auto atBrokenBar = [](bool errorsIntoTarget) {
    changeFileSettings([=](mainwindow::FileSettings& s) {
      s.sourceFormat = s.targetFormat = "CSV";
      s.sourceSeparator = s.targetSeparator = "\u00a6";
      s.targetBySeparator = true;
      s.readPosition = 2;
      s.fieldTakeOver = true;
      s.errorsIntoTarget = errorsIntoTarget;
    });
  };
  atBrokenBar(true);
  const std::string point =
      "M\xFCnchen\xA6"
      "691602.325\xA6"
      "5334778.894\xA6Stra\xDF"
      "e";
  const std::string refused =
      "K\xF6ln\xA6"
      "691602.325";
  const std::string source = scratch_.write("cities.csv", point + "\r\n" + refused + "\r\n");
  const std::string target = root_ + "cities_out.csv";
  // The refused line is counted as an error: the batch ends with an error message.
  dropBatch("$INPUT=" + source + "\r\n$OUTPUT=" + target + "\r\n$RUN\r\n");
  const std::string written = readAll(target);
  std::vector<std::string> lines;
  std::istringstream in(written);
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.size() - 1));
  ASSERT_EQ(lines.size(), 3u) << written;
  EXPECT_EQ(lines[0], point);
  EXPECT_NE(lines[1].find("\"\xA6\""), std::string::npos) << lines[1];
  EXPECT_NE(protocol().find(lines[1] + "\r\n"), std::string::npos) << protocol();
  EXPECT_EQ(lines[2], refused);
  EXPECT_EQ(written.find('\xC2'), std::string::npos) << "no UTF-8 beside the code page";

  atBrokenBar(false);
  const std::string back = root_ + "cities_back.csv";
  dropBatch("$INPUT=" + target + "\r\n$OUTPUT=" + back + "\r\n$RUN\r\n");
  EXPECT_EQ(readAll(back), written);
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

  scratch_.write("points.csv", "X,Y\n796987.274,5827473.090\n691602.325,5334778.894\n");
  const int made = QProcess::execute("ogr2ogr", {"-f", "ESRI Shapefile", QString::fromStdString(root_ + "points.shp"),
                                                 QString::fromStdString(root_ + "points.csv"), "-oo",
                                                 "X_POSSIBLE_NAMES=X", "-oo", "Y_POSSIBLE_NAMES=Y"});
  const std::string text = scratch_.write("points.txt", std::string(kBerlin) + kMuenchen);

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
    if (std::string(c.source) == "SHP") {
      ASSERT_EQ(made, 0);
    }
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

// A pair named after a settings file that failed is not run with whatever settings happen to be in
// place: its target stays byte for byte as it was, and the protocol names the target, the settings
// file and why it failed, whether the command file's rule refused it or the loader did.
TEST_F(BatchRun, APairAfterASettingsFileThatFailedKeepsItsTargetAndTheProtocolSaysWhy) {
  setUtm32Identity();
  const std::string saved = mainwindow::DTAKOORDTRANS::profileFileText(currentProfile());
  const std::string good = writeProfile("good.kna", currentProfile());
  setOtherSystems();
  const std::vector<mainwindow::ProfilePair> before = currentProfile();
  const std::string source = scratch_.write("a.txt", kBerlin);
  const std::string target = root_ + "a_out.csv";
  const std::string notRegular = "not a regular file (a folder, pipe or device)";
  const auto copy = [&](mode_t mode) {
    return [&good, mode](const std::string& path) {
      return fs::copy_file(good, path) && ::chmod(path.c_str(), mode) == 0;
    };
  };
  const auto text = [](const std::string& bytes) {
    return [bytes](const std::string& path) {
      writeAll(path, bytes);
      return ::chmod(path.c_str(), 0600) == 0;
    };
  };
  enum class Named { Path, Nothing, Quoted };  // what $CONFIG= names
  const struct {
    const char* what;
    std::function<bool(const std::string& path)> make;  // makes the settings file at its path
    Named named;
    std::string reason;
  } cases[] = {
      {"mode 0664", copy(0664), Named::Path, "writable by its group or others"},
      {"mode 0620", copy(0620), Named::Path, "writable by its group or others"},
      {"mode 0602", copy(0602), Named::Path, "writable by its group or others"},
      {"FIFO", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }, Named::Path, notRegular},
      {"folder", [](const std::string& path) { return fs::create_directory(path); }, Named::Path, notRegular},
      {"link", [&](const std::string& path) { return ::symlink(good.c_str(), path.c_str()) == 0; }, Named::Path,
       "a symbolic link"},
      {"another user's",
       [&](const std::string& path) { return fs::copy_file(good, path) && ::chown(path.c_str(), 65534, 65534) == 0; },
       Named::Path, "belongs to another user"},
      {"nothing behind the \"=\"", text(saved), Named::Nothing, notRegular},
      {"a quoted path", text(saved), Named::Quoted, "The file cannot be opened"},
      {"UTF-16", text(utf16(saved)), Named::Path,
       "not loaded: the settings file is written in UTF-16 LE; save it as UTF-8 or in an 8-bit code page"},
      {"last line cut off", text(saved.substr(0, saved.size() - 15)), Named::Path,
       "damaged settings file, nothing was loaded: the last line is cut off"},
      {"header in lower case", text("veldomar kna" + saved.substr(12)), Named::Path, "not a VELDOMAR settings file"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "another user's" && ::geteuid() != 0) continue;  // only the super-user gives files away
    const std::string path = root_ + "failing" + std::to_string(++n) + ".kna";
    ASSERT_TRUE(c.make(path));
    // The name the protocol gives it: a bare name, even an empty one, is one in "UserData".
    const std::string argument = c.named == Named::Nothing ? "" : c.named == Named::Quoted ? '"' + path + '"' : path;
    const std::string profile = c.named == Named::Nothing ? root_ + "UserData/" : argument;
    scratch_.write("a_out.csv", "old target\r\n");
    EXPECT_FALSE(dropBatch("$CONFIG=" + argument + "\r\n$INPUT=" + source + "\r\n$OUTPUT=" + target + "\r\n$RUN\r\n"));
    EXPECT_EQ(readAll(target), "old target\r\n");
    EXPECT_EQ(currentProfile(), before);
    const std::string said = protocol();
    EXPECT_NE(said.find(target + ": not transformed, the settings file named before it was not loaded: " + profile +
                        ": " + c.reason + "\r\n"),
              std::string::npos)
        << said;
    EXPECT_NE(app::gShell, nullptr);
  }

  // A settings file that loads after a failed one runs the pairs named after it again.
  scratch_.write("b_out.csv", "old target\r\n");
  EXPECT_FALSE(dropBatch("$CONFIG=" + root_ + "failing1.kna\r\n$INPUT=" + source + "\r\n$OUTPUT=" + target +
                         "\r\n$RUN\r\n$CONFIG=" + good + "\r\n$INPUT=" + source + "\r\n$OUTPUT=" + root_ +
                         "b_out.csv\r\n$RUN\r\n"));
  EXPECT_EQ(readAll(target), "old target\r\n");
  EXPECT_EQ(readAll(root_ + "b_out.csv"), kBerlin);
}

// Settings files and command files are read as the text sources are: a byte-order mark in front
// is skipped, a CR alone ends a line, and a saved settings file that lost its last line break is
// whole. A command file written in UTF-16, or a line of no command word, carries nothing out and
// the protocol says so.
TEST_F(BatchRun, CommandAndSettingsFilesAreReadAsTextSourcesAreOrTheProtocolSaysWhyNothingRan) {
  setUtm32Identity();
  const std::string saved = mainwindow::DTAKOORDTRANS::profileFileText(currentProfile());
  const std::string good = writeProfile("good.kna", currentProfile());
  const std::string source = scratch_.write("a.txt", kBerlin);
  const std::string target = root_ + "a_out.csv";
  const std::string command = root_ + app::kBatchFileName;
  const std::string lines = "$INPUT=" + source + "\r\n$OUTPUT=" + target + "\r\n$RUN\r\n";
  const struct {
    const char* what;
    std::string profile;   // the settings file's bytes; empty: the saved one as written
    std::string commands;  // the command file; "#" stands for the settings file's path
    bool runs;
    bool clean;        // no error message
    std::string said;  // a protocol line, "" for none
  } cases[] = {
      {"settings file behind a byte-order mark", "\xEF\xBB\xBF" + saved, "$CONFIG=#\r\n" + lines, true, true, ""},
      {"settings file of CR line ends", crOnly(saved), "$CONFIG=#\r\n" + lines, true, true, ""},
      {"saved settings file without its last line break", saved.substr(0, saved.size() - 2), "$CONFIG=#\r\n" + lines,
       true, true, ""},
      {"command file behind a byte-order mark", "", "\xEF\xBB\xBF$CONFIG=#\r\n" + lines, true, true, ""},
      {"command file of CR line ends", "", crOnly("$CONFIG=#\r\n" + lines), true, true, ""},
      {"two command words written together", "", "$CONFIG=#\r\n" + lines.substr(0, lines.size() - 2) + "$APPCLOSE\r\n",
       true, true, command + ": line 4: only the first command word is carried out, not: $APPCLOSE"},
      {"command file in UTF-16", "", utf16("$CONFIG=#\r\n" + lines), false, false,
       "The batch command file is written in UTF-16 LE: nothing is carried out; save it as UTF-8 or in an 8-bit code "
       "page: " +
           command},
      {"a word that is no command", "", "$CONFIG=#\r\n$INPUT=" + source + "\r\n$OUTPUT=" + target + "\r\n$RUNN\r\n",
       false, false, command + ": line 4: no command word, nothing is carried out: $RUNN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setOtherSystems();
    const std::string profile = c.profile.empty() ? good : scratch_.write("read.kna", c.profile);
    ::chmod(profile.c_str(), 0600);
    std::string commands = c.commands;
    if (const auto mark = commands.find(std::string("#\0", 2)); mark != std::string::npos) {
      commands.replace(mark, 2, utf16(profile).substr(2));
    } else if (const auto at = commands.find('#'); at != std::string::npos) {
      commands.replace(at, 1, profile);
    }
    scratch_.write("a_out.csv", "old target\r\n");
    EXPECT_EQ(dropBatch(commands), c.clean);
    EXPECT_EQ(readAll(target), c.runs ? kBerlin : "old target\r\n");
    if (!c.said.empty()) {
      EXPECT_NE(protocol().find(c.said + "\r\n"), std::string::npos) << protocol();
    }
    EXPECT_NE(app::gShell, nullptr);
  }
}

// A settings file whose coordinate systems cannot be set (a target zone the system does not have)
// runs no pair after it: the defaults that took their place are no system the user asked for. The
// old target stays byte for byte and the protocol says why. Any other value replaced by its
// default is applied and named, and the pairs run; a settings file that loads runs them again.
TEST_F(BatchRun, ASettingsFileWhoseSystemsWereReplacedRunsNoPairAfterIt) {
  setUtm32To33("TXT", "CSV");
  std::vector<mainwindow::ProfilePair> zone99 = currentProfile();
  std::vector<mainwindow::ProfilePair> badSwitch = zone99;
  const std::string good = writeProfile("good.kna", zone99);
  for (auto& [key, value] : zone99) {
    // The target side's strip: the fifth four-digit field of its 25 characters.
    if (key == "ParaKoord") value.replace(25 + 20, 4, "0099");
  }
  for (auto& [key, value] : badSwitch) {
    if (key == "Para3D") value = "X";
  }
  const std::string replacedSystems = writeProfile("zone99.kna", zone99);
  const std::string replacedSwitch = writeProfile("switch.kna", badSwitch);
  const std::string source = scratch_.write("a.txt", kBerlin);
  const std::string oldTarget = "389918.041;5819699.133\r\nwritten before\r\n";
  scratch_.write("a_out.csv", oldTarget);
  const auto pair = [&](const std::string& target) {
    return "$INPUT=" + source + "\r\n$OUTPUT=" + root_ + target + "\r\n$RUN\r\n";
  };
  EXPECT_FALSE(dropBatch("$CONFIG=" + replacedSystems + "\r\n" + pair("a_out.csv") + "$CONFIG=" + replacedSwitch +
                         "\r\n" + pair("b_out.csv") + "$CONFIG=" + replacedSystems + "\r\n$CONFIG=" + good + "\r\n" +
                         pair("c_out.csv")));
  EXPECT_EQ(readAll(root_ + "a_out.csv"), oldTarget);
  EXPECT_EQ(readAll(root_ + "b_out.csv"), kBerlinTarget);
  EXPECT_EQ(readAll(root_ + "c_out.csv"), kBerlinTarget);
  const std::string said = protocol();
  EXPECT_NE(said.find(root_ +
                      "a_out.csv: not transformed, the coordinate systems of the settings file named before it "
                      "could not be set and were replaced by defaults: " +
                      replacedSystems + "\r\n"),
            std::string::npos)
      << said;
  EXPECT_NE(
      said.find(replacedSwitch + ": values that could not be read or used were replaced by their defaults: Para3D"),
      std::string::npos)
      << said;
}

// A settings file whose value window brings a bound that is no number writes no target: the
// window would drop or keep points by a number nobody typed. The protocol names the pair, the
// settings file, the bound and its text, and the run ends with errors.
TEST_F(BatchRun, ABoundOfTheValueWindowThatIsNoNumberIsNamedInTheProtocol) {
  const struct {
    const char* text;
    int bound;  // 0 x minimum, 1 x maximum, 2 y minimum, 3 y maximum
    const char* said;
  } cases[] = {
      {"9OOOOO", 0, "the limit for the smallest easting holds \"9OOOOO\", which is not a number"},
      {"1e400", 1,
       "the limit for the largest easting holds \"1e400\", which is not a number. A value lies beyond the numbers "
       "that can be computed with"},
      {"800000,5", 2, "the limit for the smallest northing holds \"800000,5\", which is not a number"},
      {"800000m", 3, "the limit for the largest northing holds \"800000m\", which is not a number"},
      {"NaN", 0, "the limit for the smallest easting holds \"NaN\", which is not a number"},
  };
  const std::string source = scratch_.write("a.txt", kBerlin);
  const std::string oldTarget = "written before\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    setUtm32To33("TXT", "CSV");
    changeFileSettings([&](mainwindow::FileSettings& s) {
      s.valueWindow = true;
      std::string* const bounds[] = {&s.xMin, &s.xMax, &s.yMin, &s.yMax};
      for (std::string* bound : bounds) *bound = "";
      *bounds[c.bound] = c.text;
    });
    const std::string profile = writeProfile("bound" + std::to_string(c.bound) + ".kna", currentProfile());
    // The window's own settings are sound: only the settings file brings the bound.
    changeFileSettings([](mainwindow::FileSettings& s) {
      s.valueWindow = false;
      s.xMin = s.xMax = s.yMin = s.yMax = "";
    });
    scratch_.write("a_out.csv", oldTarget);
    EXPECT_FALSE(
        dropBatch("$CONFIG=" + profile + "\r\n$INPUT=" + source + "\r\n$OUTPUT=" + root_ + "a_out.csv\r\n$RUN\r\n"));
    EXPECT_EQ(readAll(root_ + "a_out.csv"), oldTarget);
    const std::string said = protocol();
    EXPECT_NE(said.find(root_ + "a_out.csv: not transformed, the settings file " + profile +
                        " named before it brings a setting the run cannot use: The file transformation was not "
                        "started: " +
                        c.said + "\r\n"),
              std::string::npos)
        << said;
  }
}

// A source or a target named without its partner, a pattern that gives no file, and files named
// after the last run are no request carried out: the protocol names each, the run ends with
// errors, and the pairs beside them run as they are formed.
TEST_F(BatchRun, SourcesAndTargetsWithoutAPartnerAreNamedAndTheRunEndsWithErrors) {
  setUtm32Identity();
  const std::string a = scratch_.write("a.txt", kBerlin);
  const std::string b = scratch_.write("b.txt", kMuenchen);
  fs::create_directory(root_ + "pattern");
  scratch_.write("pattern/c.txt", kBerlin);
  const std::string noTarget = ": not transformed, the batch command file names no target file for it";
  const std::string noSource = ": not written, the batch command file names no source file for it";
  const std::string noMatch = ": no file matches it, nothing is transformed";
  const std::string nothingToRename =
      ": nothing is written: it only renames the targets of a source pattern named before it, and there are none";
  const std::string noRun = ": not transformed, no $RUN follows it in the batch command file";
  const std::string t = root_ + "t.csv";
  const std::string t2 = root_ + "t2.csv";
  const struct {
    const char* what;
    std::string commands;
    std::vector<std::string> written;  // targets that hold their source's points
    std::string said;                  // the protocol line that names the file left alone
    std::string notWritten;            // a target that must not exist afterwards
  } cases[] = {
      {"two sources, one target",
       "$INPUT=" + a + "\r\n$INPUT=" + b + "\r\n$OUTPUT=" + t + "\r\n$RUN\r\n",
       {t},
       b + noTarget,
       ""},
      {"a second target",
       "$INPUT=" + a + "\r\n$OUTPUT=" + t + "\r\n$OUTPUT=" + t2 + "\r\n$RUN\r\n",
       {t},
       t2 + noSource,
       t2},
      {"a target after a pattern's sources",
       "$INPUT=" + root_ + "pattern/*.txt\r\n$OUTPUT=" + t2 + "\r\n$RUN\r\n",
       {root_ + "pattern/c.out"},
       t2 + noSource,
       t2},
      {"a target with no source", "$OUTPUT=" + t2 + "\r\n$RUN\r\n", {}, t2 + noSource, t2},
      {"a source pattern that matches no file",
       "$INPUT=" + root_ + "pattern/*.dat\r\n$INPUT=" + a + "\r\n$OUTPUT=" + t + "\r\n$RUN\r\n",
       {t},
       root_ + "pattern/*.dat" + noMatch,
       ""},
      {"a target pattern with no pattern's targets to rename",
       "$INPUT=" + a + "\r\n$OUTPUT=" + t + "\r\n$OUTPUT=" + root_ + "pattern/*.csv\r\n$RUN\r\n",
       {t},
       root_ + "pattern/*.csv" + nothingToRename,
       root_ + "pattern/a.csv"},
      {"files named after the last run",
       "$INPUT=" + a + "\r\n$OUTPUT=" + t + "\r\n$RUN\r\n$INPUT=" + b + "\r\n$OUTPUT=" + t2 + "\r\n",
       {t},
       b + noRun,
       t2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& target : c.written) fs::remove(target);
    EXPECT_FALSE(dropBatch(c.commands));
    for (const std::string& target : c.written) EXPECT_EQ(readAll(target), kBerlin) << target;
    if (!c.notWritten.empty()) {
      EXPECT_FALSE(fs::exists(c.notWritten));
    }
    EXPECT_NE(protocol().find(c.said + "\r\n"), std::string::npos) << protocol();
  }
}

// A pair whose target is its own source, by any spelling, a hard link or a symbolic link either
// way, leaves the source as it was and is named in the protocol with both paths; a pair whose
// source was the last pair's target is no such pair.
TEST_F(BatchRun, ASourceThatIsItsOwnTargetIsNamedAndKeptAsItWas) {
  setUtm32Identity();
  const std::string a = scratch_.write("a.txt", kBerlin);
  fs::create_directory(root_ + "x");
  ASSERT_EQ(::link(a.c_str(), (root_ + "hard.txt").c_str()), 0);
  ASSERT_EQ(::symlink(a.c_str(), (root_ + "link.txt").c_str()), 0);
  const struct {
    const char* what;
    std::string input;
    std::string output;
  } cases[] = {
      {"the same path", a, a},
      {"through a folder and back", a, root_ + "./x/../a.txt"},
      {"a hard link", a, root_ + "hard.txt"},
      {"a link as target", a, root_ + "link.txt"},
      {"a link as source", root_ + "link.txt", a},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(dropBatch("$INPUT=" + c.input + "\r\n$OUTPUT=" + c.output + "\r\n$RUN\r\n"));
    EXPECT_EQ(readAll(a), kBerlin);
    EXPECT_TRUE(fs::is_symlink(root_ + "link.txt"));
    const std::string said = protocol();
    EXPECT_NE(said.find(c.output + ": not transformed, it is the same file as its source: " + c.input + "\r\n"),
              std::string::npos)
        << said;
  }
  // A source that was the pair before's target is no clash: a → b, then b → c runs both.
  EXPECT_TRUE(runBatch("$INPUT=" + a + "\r\n$OUTPUT=" + root_ + "b.csv\r\n$INPUT=" + root_ +
                       "b.csv\r\n$OUTPUT=" + root_ + "c.csv\r\n$RUN\r\n"));
  EXPECT_EQ(readAll(root_ + "c.csv"), kBerlin);
}

// A command file its group may write, as a umask of 002 leaves it, is not run; the notice says
// why in words that fit the mode and stays until the user closes it, since the file is not looked
// at again until it changes.
TEST_F(BatchRun, ACommandFileItsGroupMayWriteIsRefusedWithANoticeThatStays) {
  setUtm32Identity();
  const std::string source = scratch_.write("a.txt", kBerlin);
  const std::string command = root_ + app::kBatchFileName;
  for (const mode_t mode : {mode_t{0664}, mode_t{0646}}) {
    SCOPED_TRACE(mode);
    writeAll(command, "$INPUT=" + source + "\r\n$OUTPUT=" + root_ + "a_out.csv\r\n$RUN\r\n");
    ASSERT_EQ(::chmod(command.c_str(), mode), 0);
    controls::gMeldung->STATUSFEHLER(false);
    app::gShell->BATCHWORK();
    EXPECT_TRUE(fs::exists(command));
    EXPECT_FALSE(fs::exists(root_ + "a_out.csv"));
    EXPECT_EQ(controls::gMeldung->GETFEHLER(),
              "The batch command file is refused: it must belong to you and must not be writable by its group or "
              "others: " +
                  command);
    controls::WAITBOX* box = controls::gMeldung->Box(controls::DLGMSG::Kind::Error);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_FALSE(box->IsTimerRunning(controls::kWaitBoxTimer));
    box->Hide();
    fs::remove(command);
  }
}

}  // namespace
}  // namespace vdm::program
