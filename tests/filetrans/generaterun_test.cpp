// Whole runs through Generate files: a Generate source back into Generate text, and into KML and
// GPX documents read back by xmllint and ogrinfo.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "ogrinfo_probe.h"

namespace vdm::filetrans {
namespace {

// A line, a polygon with its label point and a second part of the same id, all in degrees.
constexpr const char* kObjects =
    "10\r\n7.5,51.25\r\n7.75,51.5\r\n8.0,51.25\r\nEND\r\n"
    "20,7.2,50.2\r\n7.0,50.0\r\n7.0,50.5\r\n7.5,50.5\r\n7.0,50.0\r\nEND\r\n"
    "20,8.2,50.2\r\n8.0,50.0\r\n8.0,50.5\r\n8.5,50.5\r\n8.0,50.0\r\nEND\r\n"
    "END\r\n";

// Each test writes in.gen into the fixture's directory, takes its options from generateRun and
// passes them to runFile with a fresh host.
class GenerateRunTest : public EngineTest {
 protected:
  FileOptions generateRun(TargetFormat format, const std::string& target) const {
    FileOptions o = textRun(dir_ + "in.gen", dir_ + target);
    o.source = SourceFormat::Generate;
    o.target = format;
    // Both sides get the same selection, so the tests can look for the source's own degrees in the
    // output.
    o.sourceSelection = o.targetSelection = {6, 10, 1000, 1000, true, false};
    return o;
  }
  // xmllint's verdict on a document, started with an argument list.
  static bool wellFormed(const std::string& path) {
    // The path goes to xmllint as one argument with no shell between, so blanks or quotes in it
    // need no escaping.
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execlp("xmllint", "xmllint", "--noout", path.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // A failed fork gives -1, and waitpid(-1) would wait for any child, so pid is tested first. An
    // xmllint that cannot be started exits with 127 and counts as not well formed.
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

TEST_F(GenerateRunTest, GenerateComesBackIdentical) {
  writeAll(dir_ + "in.gen", kObjects);
  FileOptions o = generateRun(TargetFormat::Generate, "out.gen");
  RecordingHost host;
  const RunResult result = runFile(o, texts_, folders_, host);
  ASSERT_FALSE(result.failed) << result.message;
  // Label points count: 3 for the line and 1 + 4 for each of the two polygon parts make 13.
  EXPECT_EQ(result.points, 13);
  // The comparison is byte for byte, so the CR LF line ends, the closing END and spellings such as
  // 8.0 must all survive.
  EXPECT_EQ(readAll(dir_ + "out.gen"), kObjects);
}

TEST_F(GenerateRunTest, GenerateBecomesKmlAndGpxDocuments) {
  writeAll(dir_ + "in.gen", kObjects);
  struct Case {
    TargetFormat format;
    const char* target;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {TargetFormat::Kml,
       "out.kml",
       {"<description>Polygon; ID 20; Rec 3; Part 2</description>", "7.750000,51.500000",
        "<styleUrl>#HS_PolyStyle</styleUrl>"}},
      {TargetFormat::Gpx,
       "out.gpx",
       {"<desc>PolyLine; ID 10; Rec 1</desc>", "<name>2</name>", "<trkpt lat=\"50.500000\" lon=\"8.500000\">"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    FileOptions o = generateRun(c.format, c.target);
    RecordingHost host;
    const RunResult result = runFile(o, texts_, folders_, host);
    ASSERT_FALSE(result.failed) << result.message;
    const std::string text = readAll(o.targetPath);
    for (const std::string& part : c.expected) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // The label points are not written.
    EXPECT_EQ(text.find("7.200000"), std::string::npos);
    EXPECT_TRUE(wellFormed(o.targetPath));
    // xmllint judges the XML syntax alone; ogrinfo must also open the file and list its layers.
    EXPECT_EQ(ogrinfo({"-ro", "-al", "-q", o.targetPath}).exitCode, 0);
  }
}

TEST_F(GenerateRunTest, AFaultyGenerateSourceFailsNamingItsLine) {
  writeAll(dir_ + "in.gen", "1\r\n7,50\r\n8,51\r\nEND\r\n2,5\r\nEND\r\nEND\r\n");
  FileOptions o = generateRun(TargetFormat::Generate, "out.gen");
  RecordingHost host;
  const RunResult result = runFile(o, texts_, folders_, host);
  EXPECT_TRUE(result.failed);
  EXPECT_NE(result.message.find(dir_ + "in.gen"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find(" 5"), std::string::npos) << result.message;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "out.gen"));
}

}  // namespace
}  // namespace vdm::filetrans
