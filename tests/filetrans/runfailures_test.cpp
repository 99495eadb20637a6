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
#include <cstring>
#include <functional>

#include "engine_fixture.h"
#include "objectfiles/conversion.h"

namespace vdm::filetrans {
namespace {

std::string withName(std::string text, const std::string& name) {
  const auto mark = text.find('#');
  return mark == std::string::npos ? name + ": " + text : text.replace(mark, 1, name);
}

bool errorShown(const RecordingHost& host, const std::string& text) {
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
  writeAll(dir_ + "in.txt", "3500000;5500000\r\nno number\r\n");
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
    EXPECT_TRUE(errorShown(host, message)) << ::testing::PrintToString(host.errors);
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
    ::_exit(r.points == 1 && errorShown(host, message) ? 0 : 1);
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "full.txt"));  // the target itself was written

  // A protocol that was written says nothing.
  RecordingHost host;
  FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
  runFile(o, texts_, folders_, host);
  EXPECT_FALSE(errorShown(host, message));
}

TEST_F(EngineTest, ATargetTheUserMayNotWriteIsLeftAsItWas) {
  writeAll(dir_ + "in.txt", "3500000;5500000\r\n");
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
    writeAll(file, "kept");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + c.target);
    o.target = c.format;
    for (const bool extend : {false, true}) {
      o.extendTarget = extend;
      RecordingHost host;
      const RunResult r = runFile(o, texts_, folders_, host);
      EXPECT_TRUE(r.failed);
      EXPECT_EQ(r.message, file + ": " + texts_[kTextTargetWriteProtected]);
      EXPECT_EQ(readAll(file), "kept");
    }
    ::chmod(file.c_str(), 0644);
    std::filesystem::remove(file);
  }
  EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"in.txt"});
}

// A target, a side file of it or the protocol that is a symbolic link is never written through,
// whether the run would replace or extend it: the run names the link, the file it points to and
// the link itself stay as they were.
TEST_F(EngineTest, ARunNeverWritesThroughALink) {
  writeAll(dir_ + "in.txt", "3500000;5500000\r\n");
  writePoints(dir_ + "pts");
  const std::string victim = dir_ + "victim.txt";
  const std::string linkText = texts_[kTextSymbolicLink];
  struct Case {
    const char* what;
    SourceFormat source;
    TargetFormat format;
    const char* target;
    const char* link;  // the file of the target made a link
  };
  const Case cases[] = {
      {"text target", SourceFormat::Text, TargetFormat::Text, "t.txt", "t.txt"},
      {"CSV target", SourceFormat::Text, TargetFormat::Csv, "t.csv", "t.csv"},
      {"table target", SourceFormat::Text, TargetFormat::DBase, "t.dbf", "t.dbf"},
      {"KML target", SourceFormat::Text, TargetFormat::Kml, "t.kml", "t.kml"},
      {"shapefile target's table", SourceFormat::Text, TargetFormat::Shape, "t.shp", "t.dbf"},
      {"shapefile copy", SourceFormat::Shape, TargetFormat::Shape, "c.shp", "c.shp"},
      {"shapefile copy's table", SourceFormat::Shape, TargetFormat::Shape, "c.shp", "c.dbf"},
  };
  for (const Case& c : cases) {
    for (const bool extend : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (extend ? ", extended" : ", replaced"));
      writeAll(victim, "kept");
      const std::string link = dir_ + c.link;
      ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
      FileOptions o = textRun(dir_ + (c.source == SourceFormat::Shape ? "pts.shp" : "in.txt"), dir_ + c.target);
      o.source = c.source;
      o.target = c.format;
      o.extendTarget = extend;
      if (c.source == SourceFormat::Shape) o.sourceSelection = {3, 10, 1, 32, true, false};
      RecordingHost host;
      const RunResult r = runFile(o, texts_, folders_, host);
      EXPECT_TRUE(r.failed);
      EXPECT_EQ(r.message, withName(linkText, link));
      EXPECT_EQ(readAll(victim), "kept");
      EXPECT_TRUE(std::filesystem::is_symlink(link));
      std::filesystem::remove(link);
    }
  }
  EXPECT_EQ(namesIn(dir_), (std::vector<std::string>{"in.txt", "pts.dbf", "pts.shp", "pts.shx", "victim.txt"}));

  // The protocol: the run goes on without it and names the link instead.
  writeAll(victim, "kept");
  const std::string protocol = folders_.protocol + kProtocolFileName;
  std::filesystem::remove(protocol);
  ProtocolFile::forgetOpenedBefore();
  ASSERT_EQ(::symlink(victim.c_str(), protocol.c_str()), 0);
  for (const bool openedBefore : {false, true}) {
    SCOPED_TRACE(openedBefore ? "protocol opened before" : "first protocol");
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.txt");
    if (openedBefore) {
      // A protocol of its own first, which later runs extend; then the link in its place.
      std::filesystem::remove(protocol);
      RecordingHost first;
      ASSERT_FALSE(runFile(o, texts_, folders_, first).failed);
      ASSERT_TRUE(ProtocolFile::openedBefore());
      std::filesystem::remove(protocol);
      ASSERT_EQ(::symlink(victim.c_str(), protocol.c_str()), 0);
    }
    RecordingHost host;
    const RunResult r = runFile(o, texts_, folders_, host);
    EXPECT_FALSE(r.failed) << r.message;
    EXPECT_EQ(r.points, 1);
    EXPECT_TRUE(errorShown(host, withName(linkText, protocol)));
    EXPECT_EQ(readAll(victim), "kept");
    EXPECT_TRUE(std::filesystem::is_symlink(protocol));
  }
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
       [](const std::string& path) { writeAll(path, readAll(path) + "3500000;5500000\r\n"); }},
      {"cut, into a shapefile", TargetFormat::Shape, "out.shp",
       [](const std::string& path) { std::filesystem::resize_file(path, 1000); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeAll(dir_ + "in.txt", points);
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
  writeAll(dir_ + "in.txt", "3500000;5500000\r\n3500100;5500100\r\n3500200;5500200\r\n");
  writePoints(dir_ + "pts");
  struct KillingHost : RecordingHost {
    void display(const PointValues&, const PointValues&, const std::string&) override { ::raise(SIGKILL); }
  };
  // Names of the longest length a file may have, and one of two-byte letters whose temporary
  // name must not end inside a letter.
  const auto longName = [](const char* letter, std::size_t bytes, const char* extension) {
    std::string name;
    while (name.size() + std::strlen(letter) + std::strlen(extension) <= bytes) name += letter;
    return std::string(bytes - name.size() - std::strlen(extension), 'a') + name + extension;
  };
  const struct {
    const char* what;
    SourceFormat source;
    const char* sourceName;
    TargetFormat format;
    std::string target;
  } cases[] = {
      {"text target", SourceFormat::Text, "in.txt", TargetFormat::Text, "out.txt"},
      {"temporary object file", SourceFormat::Text, "in.txt", TargetFormat::Kml, "out.kml"},
      {"shapefile copy", SourceFormat::Shape, "pts.shp", TargetFormat::Shape, "out.shp"},
      {"text target of the longest name", SourceFormat::Text, "in.txt", TargetFormat::Text, longName("t", 255, ".txt")},
      {"text target of two-byte letters", SourceFormat::Text, "in.txt", TargetFormat::Csv,
       longName("\xC3\xBC", 253, ".csv")},
      {"table target of the longest name", SourceFormat::Text, "in.txt", TargetFormat::DBase,
       longName("d", 255, ".dbf")},
      {"shapefile target of the longest name", SourceFormat::Text, "in.txt", TargetFormat::Shape,
       longName("p", 255, ".shp")},
      {"shapefile copy of the longest name", SourceFormat::Shape, "pts.shp", TargetFormat::Shape,
       longName("s", 255, ".shp")},
  };
  // Names of the same patterns that are not a killed run's: a living process's (1 is always
  // there), another target's, and names that only look alike.
  const std::vector<std::string> foreign{"out.txt.tmp1_1", "other.txt.tmp999999999_1", "out.txt.tmpx_1",
                                         "out_vdmtmp1_2.shp", "notes.tmp"};
  for (const std::string& name : foreign) writeAll(dir_ + name, "not ours");
  writeAll(dir_ + "veldomar.1_5.tmp", "a living process's");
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
    for (const std::string& name : left) EXPECT_LE(name.size(), 255u) << name;
    RecordingHost host;
    const RunResult result = runFile(o, texts_, folders_, host);
    EXPECT_FALSE(result.failed) << result.message;
    EXPECT_EQ(result.points, 3);
    std::vector<std::string> after = namesIn(dir_);
    std::erase(after, c.target);
    for (const char* side : {".shx", ".dbf", ".prj"}) std::erase(after, objectfiles::sideFileName(c.target, side));
    EXPECT_EQ(after, before);
  }
  for (const std::string& name : foreign) EXPECT_EQ(readAll(dir_ + name), "not ours") << name;
}

}  // namespace
}  // namespace vdm::filetrans
