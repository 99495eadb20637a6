// Runs that must not end as a success: a protocol that could not be written, a target the user
// may not write, a source changed under the run; and the temporary files of runs killed before
// their end, removed by the next run.
#include <shapefil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include "engine_fixture.h"
#include "objectfiles/conversion.h"

namespace vdm::filetrans {
namespace {

std::string withName(std::string text, const std::string& name) {
  const auto mark = text.find('#');
  return mark == std::string::npos ? name + ": " + text : text.replace(mark, 1, name);
}

bool shown(const RecordingHost& host, const std::string& text) {
  return std::find(host.errors.begin(), host.errors.end(), text) != host.errors.end();
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A shapefile of three UTM points with a table.
void writePoints(const std::string& base) {
  SHPHandle shp = SHPCreate(base.c_str(), SHPT_POINT);
  DBFHandle dbf = DBFCreate(base.c_str());
  DBFAddField(dbf, "NAME", FTString, 10, 0);
  for (int k = 0; k < 3; ++k) {
    const double x = 500000 + 100 * k, y = 5500000;
    SHPObject* o = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, nullptr);
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    DBFWriteStringAttribute(dbf, k, 0, "p");
  }
  SHPClose(shp);
  DBFClose(dbf);
}

// Runs `body` in a child process and gives its exit status (-1 when it did not exit).
template <typename Body>
int inChild(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A run with one good and one bad line: one point, one error line for the protocol.
TEST_F(EngineTest, AProtocolThatCannotBeWrittenIsNamed) {
  writeFile(dir_ + "in.txt", "3500000;5500000\r\nno number\r\n");
  const std::string protocolPath = folders_.protocol + kProtocolFileName;
  const std::string message = withName(texts_[kTextProtocolNotWritten], protocolPath);

  // A folder where the protocol file should be: it cannot be opened.
  std::filesystem::create_directories(protocolPath);
  {
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
    RecordingHost host;
    const RunResult r = runFile(o, texts_, folders_, host);
    EXPECT_EQ(r.points, 1);
    EXPECT_EQ(r.errors, 1);
    EXPECT_TRUE(shown(host, message)) << ::testing::PrintToString(host.errors);
  }
  std::filesystem::remove(protocolPath);

  // A full disk: the protocol opens, but its lines cannot be written (files may not grow beyond
  // 4 KiB in the child, and the protocol already holds more).
  const int status = inChild([&] {
    ProtocolFile earlier;
    if (!earlier.open(folders_.protocol) || !earlier.write(std::string(8192, 'x')) || !earlier.close()) ::_exit(2);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "full.txt");
    RecordingHost host;
    const RunResult r = runFile(o, texts_, folders_, host);
    ::_exit(r.points == 1 && shown(host, message) ? 0 : 1);
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "full.txt"));  // the target itself was written

  // A protocol that was written says nothing.
  RecordingHost host;
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  runFile(o, texts_, folders_, host);
  EXPECT_FALSE(shown(host, message));
}

TEST_F(EngineTest, ATargetTheUserMayNotWriteIsLeftAsItWas) {
  writeFile(dir_ + "in.txt", "3500000;5500000\r\n");
  struct Case {
    const char* what;
    TargetFormat format;
    const char* target;
    const char* protectedFile;
  };
  const Case cases[] = {
      {"text target", TargetFormat::Text, "old.txt", "old.txt"},
      {"CSV target", TargetFormat::Csv, "old.csv", "old.csv"},
      {"table target", TargetFormat::DBase, "old.dbf", "old.dbf"},
      {"KML target", TargetFormat::Kml, "old.kml", "old.kml"},
      {"shapefile whose table is protected", TargetFormat::Shape, "old.shp", "old.dbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir_ + c.protectedFile;
    writeFile(file, "kept");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + c.target);
    o.target = c.format;
    for (const bool extend : {false, true}) {
      o.extendTarget = extend;
      RecordingHost host;
      const RunResult r = runFile(o, texts_, folders_, host);
      EXPECT_TRUE(r.failed);
      EXPECT_EQ(r.message, file + ": " + texts_[kTextTargetWriteProtected]);
      EXPECT_EQ(readFile(file), "kept");
    }
    ::chmod(file.c_str(), 0644);
    std::filesystem::remove(file);
  }
  EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"in.txt"});
}

// The source is cut or grows while the run reads it (at the first point shown): the run fails
// naming it and no target appears.
TEST_F(EngineTest, ASourceChangedUnderTheRunIsReportedAndGivesNoTarget) {
  std::string points;
  for (int i = 0; i < 5000; ++i) points += "3500000;5500000\r\n";
  struct ChangingHost : RecordingHost {
    void display(const PointValues&, const PointValues&, const std::string&) override {
      if (changed) return;
      changed = true;
      change();
    }
    std::function<void()> change;
    bool changed = false;
  };
  const struct {
    const char* what;
    TargetFormat format;
    const char* target;
    std::function<void(const std::string&)> change;
  } cases[] = {
      {"cut to 1,000 bytes", TargetFormat::Text, "out.txt",
       [](const std::string& path) { std::filesystem::resize_file(path, 1000); }},
      {"appended to", TargetFormat::Text, "out.txt",
       [](const std::string& path) { std::ofstream(path, std::ios::app) << "3500000;5500000\r\n"; }},
      {"cut, into a shapefile", TargetFormat::Shape, "out.shp",
       [](const std::string& path) { std::filesystem::resize_file(path, 1000); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(dir_ + "in.txt", points);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + c.target);
    o.target = c.format;
    ChangingHost host;
    host.change = [&] { c.change(dir_ + "in.txt"); };
    const RunResult r = runFile(o, texts_, folders_, host);
    EXPECT_TRUE(host.changed);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.message, dir_ + "in.txt: " + texts_[kTextSourceChanged]);
    EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"in.txt"});
  }
}

// A run killed with -9 at its first point leaves its temporary files; the next run of the same
// target removes them, and leaves what a living process or another program owns.
TEST_F(EngineTest, TheNextRunRemovesTheTemporaryFilesOfAKilledRun) {
  writeFile(dir_ + "in.txt", "3500000;5500000\r\n3500100;5500100\r\n3500200;5500200\r\n");
  writePoints(dir_ + "pts");
  struct KillingHost : RecordingHost {
    void display(const PointValues&, const PointValues&, const std::string&) override { ::raise(SIGKILL); }
  };
  const struct {
    const char* what;
    SourceFormat source;
    const char* sourceName;
    TargetFormat format;
    const char* target;
  } cases[] = {
      {"text target", SourceFormat::Text, "in.txt", TargetFormat::Text, "out.txt"},
      {"temporary object file", SourceFormat::Text, "in.txt", TargetFormat::Kml, "out.kml"},
      {"shapefile copy", SourceFormat::Shape, "pts.shp", TargetFormat::Shape, "out.shp"},
  };
  // Names of the same patterns that are not a killed run's: a living process's (1 is always
  // there), another target's, and names that only look alike.
  const std::vector<std::string> foreign{"out.txt.tmp1_1", "other.txt.tmp999999999_1", "out.txt.tmpx_1",
                                         "out_vdmtmp1_2.shp", "notes.tmp"};
  for (const std::string& name : foreign) writeFile(dir_ + name, "not ours");
  writeFile(dir_ + "veldomar.1_5.tmp", "a living process's");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> before = namesIn(dir_);
    FileOptions o = textRun(dir_ + c.sourceName, dir_ + c.target);
    o.source = c.source;
    o.target = c.format;
    if (c.source == SourceFormat::Shape) {
      o.sourceSelection = {3, 10, 1, 32, true, false};
      o.targetSelection = {6, 10, 1000, 1000, false, false};
    } else if (c.format == TargetFormat::Kml) {
      o.targetSelection = {6, 10, 1000, 1000, false, false};
    }
    const int status = inChild([&] {
      KillingHost host;
      runFile(o, texts_, folders_, host);
    });
    EXPECT_EQ(status, -1);  // killed
    const std::vector<std::string> left = namesIn(dir_);
    ASSERT_GT(left.size(), before.size()) << "the killed run left nothing to remove";
    RecordingHost host;
    runFile(o, texts_, folders_, host);
    std::vector<std::string> after = namesIn(dir_);
    std::erase(after, std::string(c.target));
    for (const char* side : {".shx", ".dbf", ".prj"}) std::erase(after, objectfiles::sideFileName(c.target, side));
    EXPECT_EQ(after, before);
  }
  for (const std::string& name : foreign) EXPECT_EQ(readFile(dir_ + name), "not ours") << name;
}

}  // namespace
}  // namespace vdm::filetrans
