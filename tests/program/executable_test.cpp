// The built program itself, started as a process of its own on the offscreen platform with a
// scratch user folder: a batch command file dropped into that folder drives it to the end.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>

#include <sstream>

#include "app/batchfile.h"
#include "started_program.h"
#include "../support/file_bytes.h"

namespace vdm::program {
namespace {

using vdm::test::readAll;
using ::vdm::test::writeAll;

namespace fs = std::filesystem;
using test::StartedProgram;

class Executable : public StartedProgram {};

// A profile saved by the program names the systems and the file formats; the program started
// anew loads it through $CONFIG, runs a folder of text files into CSV files, erases the command
// file and ends by itself without the exit question.
TEST_F(Executable, BatchCommandFileWithASavedProfileRunsFilesAndEndsTheProgram) {
  const std::string profile = root_ + "utm32_to_utm33.kna";
  {
    mainwindow::DTAKOORDTRANS& w = main();
    w.ODCSLEEPSGQ->SetTextValue("25832");
    w.BUTEPSGQ();
    w.ODCSLEEPSGZ->SetTextValue("25833");
    w.BUTEPSGZ();
    changeFileSettings([](mainwindow::FileSettings& s) {
      s.sourceFormat = "TXT";
      s.sourceBySeparator = true;
      s.targetFormat = "CSV";
    });
    writeAll(profile, mainwindow::DTAKOORDTRANS::profileFileText(w.PROFILPRG2ARRAY()));
  }

  const std::string user = root_ + "run/";
  const std::string in = root_ + "in/";
  const std::string out = root_ + "out/";
  fs::create_directories(user);
  fs::create_directories(in);
  fs::create_directories(out);
  for (const auto& [key, value] : {std::pair<const char*, std::string>{"Begruessung", "F"},
                                   {"Sprache", "eng"},
                                   {"EndeNachfrage", "T"},
                                   {"DateiNachfrage", "F"}}) {
    ASSERT_TRUE(WRITEINISTRING("Config", key, value, user + app::kIniFileName));
  }
  ASSERT_TRUE(WRITEINISTRING("Copyright", "Version", std::string(vdm::gProgTitel) + " " + vdm::gVersion,
                             user + app::kIniFileName));
  writeAll(in + "berlin.txt", "796987.274;5827473.090\r\n");
  writeAll(in + "muenchen.txt", "691602.325;5334778.894\r\n");
  const std::string command = user + app::kBatchFileName;
  writeAll(command, "// a folder into CSV\r\n$CONFIG=" + profile + "\r\n$INPUT=" + in + "*.txt\r\n$OUTPUT=" + out +
                        "*.csv\r\n$RUN\r\n$APPCLOSE\r\n");
  ::chmod(command.c_str(), 0600);

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("VELDOMAR_USER_DIR", QString::fromStdString(user));
  environment.insert("VELDOMAR_DATA_DIR", VELDOMAR_DATA_DIR);
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(VELDOMAR_PROGRAM, {});
  ASSERT_TRUE(program.waitForStarted(-1));
  ASSERT_TRUE(program.waitForFinished(-1)) << program.readAll().toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
  EXPECT_FALSE(fs::exists(command));
  // The values of cs2cs -f %.8f EPSG:25832 EPSG:25833, in the target system's own decimals.
  EXPECT_EQ(readAll(out + "berlin.csv"), "389918.04132048;5819699.13259650\r\n");
  EXPECT_EQ(readAll(out + "muenchen.csv"), "245242.41682148;5337243.92778775\r\n");
}

}  // namespace
}  // namespace vdm::program
