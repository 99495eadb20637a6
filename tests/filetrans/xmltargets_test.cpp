// KML and GPX targets of point sources, written by whole runs and read back by xmllint and
// ogrinfo; the texts of source records made safe for XML.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "document_lines.h"
#include "engine_fixture.h"
#include "filetrans/xmltext.h"
#include "helpers/language.h"

// Puts a few source lines into the fixture's directory, transforms them in whole runs and judges
// the document by its exact lines or by what other programs read from it. For most tests the path
// is degreeRun for the options, run for the transformation and its text, then readBack for the
// listing in which names and coordinates are looked up. The tools are found through PATH, and a
// missing one fails the test instead of skipping it. Two tests bring hosts of their own to answer
// the question about the target system. The last test makes no run and calls the text functions
// directly.
extern char** environ;

namespace vdm::filetrans {
namespace {

// Runs a program by its argument list; its standard output and error, and whether it exited with 0.
bool runTool(const std::vector<std::string>& args, std::string& output) {
  // The child writes into fds[1] and this process reads from fds[0]. Both output streams share the
  // one pipe, so a tool's error messages stand in the same text as its listing and show up in a
  // failed expectation.
  int fds[2];
  if (::pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // posix_spawnp wants changeable char pointers ended by a null one. They point into the strings
  // of args, which must therefore stay unchanged until the call is done.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // posix_spawnp returns an error number and leaves errno aside. Where no child was started there
  // is nothing to read or wait for, only the read end to close.
  if (spawned != 0) {
    ::close(fds[0]);
    return false;
  }
  char buffer[4096];
  // Reading ends when no write end of the pipe is open any more, which is why this process closed
  // its own before. The loop has to come before waitpid: a child with more output than the pipe
  // holds would block in its write while this side waited for its exit. The text is appended, so
  // callers hand in an empty string.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and counts as failed too.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search goes on one character behind the last hit, so overlapping hits count: "aa" is found
  // twice in "aaa".
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class XmlTargetTest : public EngineTest {
 protected:
  void TearDown() override {
    // The language is a global that outlives the test, and the 3D waypoint test sets it to "ger".
    // Without the reset, later tests in the same process would get German texts.
    gSprache = "eng";
    EngineTest::TearDown();
  }

  // Geographic WGS 84 degrees on both sides: the run hands the source values on unchanged.
  FileOptions degreeRun(TargetFormat format, const std::string& shape, const std::string& target) const {
    FileOptions o = textRun(dir_ + "in.txt", dir_ + target);
    o.target = format;
    o.shapeObject = shape;
    // One selection for both sides is what keeps the values as they are; changing only one of them
    // would make the run convert, and the expected coordinates would no longer hold.
    o.sourceSelection = o.targetSelection = {6, 10, 1000, 1000, true, false};
    o.ownDecimalsXQ = o.ownDecimalsYQ = o.ownDecimalsXZ = o.ownDecimalsYZ = 8;
    return o;
  }

  std::string run(FileOptions& o) {
    RecordingHost host;
    // The checks in this helper are EXPECT, since ASSERT cannot be used in a function that returns
    // a value. After a failed run the target is therefore still read and the caller goes on with
    // whatever is there.
    const RunResult result = runFile(o, texts_, folders_, host);
    EXPECT_FALSE(result.failed) << result.message;
    EXPECT_TRUE(host.errors.empty()) << (host.errors.empty() ? "" : host.errors.front());
    return readAll(o.targetPath);
  }

  // The document is well-formed XML and ogrinfo reads it; ogrinfo's listing.
  static std::string readBack(const std::string& path) {
    std::string lint;
    EXPECT_TRUE(runTool({"xmllint", "--noout", path}, lint)) << lint;
    std::string listing;
    EXPECT_TRUE(runTool({"ogrinfo", "-ro", "-al", "-q", path}, listing)) << listing;
    return listing;
  }
};

// Names with characters XML reserves, a "]]>" and one name in the ANSI code page.
constexpr const char* kSource =
    "7.5;51.25;A&B <1>\r\n"
    "-0.5;51.25;x]]>y\r\n"
    "-0.5;51.25;same place\r\n"
    "8.25;52.0;M\xfc"
    "ller\r\n";

TEST_F(XmlTargetTest, KmlRunsOfPointsLinesAndPolygonsReadBackWithTheirCoordinates) {
  writeAll(dir_ + "in.txt", kSource);
  struct Case {
    const char* shape;
    const char* geometry;
    std::size_t count;
    std::vector<std::string> expected;
  };
  // The four source points give three stretches, of which the one between the two equal points is
  // left out, hence 2 lines. The polygon drops the repeated point as well and closes with its
  // first: three different corners, four positions.
  const Case cases[] = {
      {"P", "POINT", 4, {"A&B <1>", "x]]>y", "Müller", "POINT Z (-0.5 51.25 0)", "Lat 51.250000 Lon -0.500000"}},
      // Two equal points in a row give no stretch; the next one starts at the second of them.
      {"L",
       "LINESTRING",
       2,
       {"From: A&B <1><br>To: x]]>y", "From: same place<br>To: Müller", "LINESTRING Z (-0.5 51.25 0,8.25 52.0 0)"}},
      {"Y", "POLYGON", 1, {"POLYGON Z ((7.5 51.25 0,-0.5 51.25 0,8.25 52.0 0,7.5 51.25 0))"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    FileOptions o = degreeRun(TargetFormat::Kml, c.shape, std::string("out_") + c.shape + ".kml");
    o.pointNamePosition = 3;
    o.pointTexts = true;
    const std::string kml = run(o);
    // Each CR LF holds exactly one LF, so equal counts mean that no line ends in a bare LF.
    EXPECT_EQ(countOf(kml, "\n"), countOf(kml, "\r\n"));
    const std::string listing = readBack(o.targetPath);
    // The blank, Z and bracket tie the count to geometries with a height; the same word elsewhere
    // in the listing does not count.
    EXPECT_EQ(countOf(listing, c.geometry + std::string(" Z (")), c.count) << listing;
    for (const std::string& text : c.expected)
      EXPECT_NE(listing.find(text), std::string::npos) << text << "\n" << listing;
  }
}

TEST_F(XmlTargetTest, KmlLinesFollowTheLayoutOfTheirStretches) {
  // The first two points are equal, so only the stretch from the second to the third is written.
  // Without a name column the points go by their numbers, and the left-out stretch does not shift
  // them: the line runs from 2 to 3.
  writeAll(dir_ + "in.txt", "7.5;51.25\r\n7.5;51.25\r\n-0.5;51.25\r\n");
  FileOptions o = degreeRun(TargetFormat::Kml, "L", "out.kml");
  const std::vector<std::string> lines = linesOf(run(o));
  const std::vector<std::string> expected = documentlines::joinedLines(
      {documentlines::kKmlHead,
       documentlines::kKmlLineStyle,
       {
           "  <Placemark>",
           "   <name>",
           "    <![CDATA[From: 2<br>To: 3]]>",
           "   </name>",
           "   <description>",
           "    <![CDATA[From: Lat 51.250000 Lon 7.500000<br>To: Lat 51.250000 Lon -0.500000]]>",
           "   </description>",
           "   <styleUrl>#HS_LineStyle</styleUrl>",
           "   <LineString>",
           "    <coordinates>7.500000,51.250000,0.0 -0.500000,51.250000,0.0</coordinates>",
           "   </LineString>",
           "  </Placemark>",
       },
       documentlines::kKmlTail});
  EXPECT_EQ(lines, expected);
}

// Unlike the KML lines, a track keeps both of two equal points in a row: four source points give
// four positions, and five once the polygon is closed.
TEST_F(XmlTargetTest, GpxRunsAreValidGpxAndReadBackWithTheirCoordinates) {
  writeAll(dir_ + "in.txt", kSource);
  struct Case {
    const char* shape;
    const char* layer;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"P", "waypoints", {"POINT (7.5 51.25)", "POINT (-0.5 51.25)", "A&B <1>", "x]]>y", "Müller"}},
      {"L", "tracks", {"MULTILINESTRING ((7.5 51.25,-0.5 51.25,-0.5 51.25,8.25 52.0))"}},
      // A closed track ends at its first point.
      {"Y", "tracks", {"MULTILINESTRING ((7.5 51.25,-0.5 51.25,-0.5 51.25,8.25 52.0,7.5 51.25))"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    FileOptions o = degreeRun(TargetFormat::Gpx, c.shape, std::string("out_") + c.shape + ".gpx");
    o.pointNamePosition = 3;
    o.pointTexts = true;
    run(o);
    const std::string listing = readBack(o.targetPath);
    EXPECT_NE(listing.find(std::string("Layer name: ") + c.layer), std::string::npos) << listing;
    for (const std::string& text : c.expected)
      EXPECT_NE(listing.find(text), std::string::npos) << text << "\n" << listing;
  }
}

// U+FFFE and U+FFFF in a name are no characters XML 1.0 allows: they are left out like the control
// characters, and the documents stay well-formed whatever the shape.
TEST_F(XmlTargetTest, NamesLeaveOutTheNonCharactersXmlDoesNotAllow) {
  // The literals are cut behind the escapes because a hex escape takes in every hex digit that
  // follows: B, C and E would otherwise become part of the number.
  writeAll(dir_ + "in.txt",
           "7.5;51.25;A\xEF\xBF\xBE"
           "B\xEF\xBF\xBF"
           "C\r\n"
           "8.25;52.0;D\xEF\xBF\xBD"
           "E\r\n");
  const struct {
    TargetFormat format;
    const char* shape;
    const char* name;
  } cases[] = {{TargetFormat::Kml, "P", "p.kml"},
               {TargetFormat::Kml, "L", "l.kml"},
               {TargetFormat::Gpx, "P", "p.gpx"},
               {TargetFormat::Gpx, "L", "l.gpx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileOptions o = degreeRun(c.format, c.shape, c.name);
    o.pointNamePosition = 3;
    o.pointTexts = true;
    const std::string written = run(o);
    // The bytes are searched in the written file itself, for lines as well as points, so the check
    // does not hang on how a reader shows such characters.
    EXPECT_EQ(written.find("\xEF\xBF\xBE"), std::string::npos);
    EXPECT_EQ(written.find("\xEF\xBF\xBF"), std::string::npos);
    const std::string listing = readBack(o.targetPath);
    // Names are looked up for the point shapes only. "ABC" in one piece shows that nothing, not
    // even a blank, takes the place of a character left out.
    if (std::string(c.shape) == "P") {
      EXPECT_NE(listing.find("ABC"), std::string::npos) << listing;
      EXPECT_NE(listing.find("D\xEF\xBF\xBD"
                             "E"),
                std::string::npos)
          << listing;  // U+FFFD is a character
    }
  }
}

TEST_F(XmlTargetTest, GpxWaypointsIn3DCarryTheEllipsoidalHeightFirst) {
  writeAll(dir_ + "in.txt", "7.5;51.25;123.4567\r\n");
  FileOptions o = degreeRun(TargetFormat::Gpx, "P", "out.gpx");
  o.threeD = true;
  o.sourceSelection.unit = o.targetSelection.unit = 1000;
  gSprache = "ger";
  const std::vector<std::string> lines = linesOf(run(o));
  // Guards the fixed positions below, lines[5], lines[6] and begin() + 8, against a document that
  // is too short.
  ASSERT_GE(lines.size(), 14U);
  EXPECT_EQ(lines[5], "  <name>Mit HobrakSoft VELDOMARpro erzeugte GPX-Datei</name>");
  EXPECT_NE(lines[6].find("<text>VELDOMARpro Internetseite</text>"), std::string::npos);
  const std::vector<std::string> point(lines.begin() + 8, lines.end());
  // The GPX schema fixes the order of a waypoint's elements, so the height has to stand before the
  // name. 123.4567 is rounded to three decimals, and the point, having no name column, is called
  // by its number. The comparison runs to the last line, so nothing may follow the closing tag.
  const std::vector<std::string> expected = {
      R"( <wpt lat="51.250000" lon="7.500000">)",
      "  <ele>123.457</ele>",
      "  <name>1</name>",
      "  <desc>Lat 51.250000 Lon 7.500000; EllHgt: 123.457</desc>",
      "  <sym>waypoint</sym>",
      " </wpt>",
      "</gpx>",
  };
  EXPECT_EQ(point, expected);
  readBack(o.targetPath);
}

TEST_F(XmlTargetTest, RunsWithoutPointsLeaveCompleteDocuments) {
  writeAll(dir_ + "in.txt", "no point here\r\n");
  const struct {
    TargetFormat format;
    const char* name;
  } cases[] = {{TargetFormat::Kml, "out.kml"}, {TargetFormat::Gpx, "out.gpx"}};
  for (const auto& c : cases) {
    for (const char* shape : {"P", "L", "Y"}) {
      SCOPED_TRACE(std::string(c.name) + " " + shape);
      FileOptions o = degreeRun(c.format, shape, c.name);
      // Calls runFile directly, since run() would also demand that the host was told of no error.
      // Here only an unfailed run and a well-formed document count.
      RecordingHost host;
      EXPECT_FALSE(runFile(o, texts_, folders_, host).failed);
      std::string lint;
      EXPECT_TRUE(runTool({"xmllint", "--noout", o.targetPath}, lint)) << lint;
    }
  }
}

// The window may switch the target to geographic WGS 84 before a KML or GPX run; the protocol's
// block of the run is asked for afterwards, so it names what the run writes.
TEST_F(XmlTargetTest, TheProtocolBlockFollowsTheGeographicQuestion) {
  class AskingHost : public RecordingHost {
   public:
    explicit AskingHost(Answer answer) : answer_(answer) {}
    Answer askGeographicTarget(FileOptions&) override {
      asked_ = true;
      return answer_;
    }
    // The answer depends on whether the question was put before, which makes the order of the two
    // calls visible in the protocol's text.
    std::string protocolHeader() const override { return asked_ ? "block after\r\n" : "block before\r\n"; }

   private:
    Answer answer_;
    bool asked_ = false;
  };
  writeAll(dir_ + "in.txt", "3500000;5500000\r\n");
  const struct {
    RunHost::Answer answer;
    const char* protocolStart;
  } cases[] = {
      {RunHost::Answer::No, "block after\r\n1 "},
      {RunHost::Answer::Cancel, "block after\r\nFile transformation cancelled\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.protocolStart);
    // Both cases expect their block at the very start of the protocol, so this is called before
    // each run and not once for the test.
    ProtocolFile::forgetOpenedBefore();
    FileOptions o = textRun(dir_ + "in.txt", dir_ + "out.kml");
    o.target = TargetFormat::Kml;
    AskingHost host(c.answer);
    runFile(o, texts_, folders_, host);
    // rfind with position 0 can match only at the start, so this asks whether the protocol begins
    // with the text.
    EXPECT_EQ(protocol().rfind(c.protocolStart, 0), 0U) << protocol();
  }
}

// Cancelling the question about the target system leaves an existing document as it was and
// no file of the run beside it.
TEST_F(XmlTargetTest, ACancelledQuestionLeavesTheTargetAsItWas) {
  class CancellingHost : public RecordingHost {
   public:
    Answer askGeographicTarget(FileOptions&) override { return Answer::Cancel; }
  };
  writeAll(dir_ + "in.txt", "3500000;5500000\r\n");
  const struct {
    TargetFormat format;
    const char* name;
  } cases[] = {{TargetFormat::Kml, "o.kml"}, {TargetFormat::Gpx, "o.gpx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string old = std::string("the user's own ") + c.name + "\r\n";
    // The old document must exist before the run; its exact text is compared afterwards.
    writeAll(dir_ + c.name, old);
    FileOptions o = textRun(dir_ + "in.txt", dir_ + c.name);
    o.target = c.format;
    CancellingHost host;
    const RunResult result = runFile(o, texts_, folders_, host);
    EXPECT_EQ(result.points, 0);
    ASSERT_FALSE(host.errors.empty());
    EXPECT_EQ(host.errors.front(), texts_[kTextCancelled]);
    EXPECT_EQ(readAll(dir_ + c.name), old);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{"in.txt", "o.kml"};
    // Both cases share the directory, so in the second one the first case's o.kml is still there.
    // The new name goes between the two others to keep the list sorted.
    if (c.format == TargetFormat::Gpx) expected.insert(expected.begin() + 1, "o.gpx");
    EXPECT_EQ(names, expected);
  }
}

TEST(XmlText, SourceTextsBecomeSafeUtf8) {
  const struct {
    std::string in;
    std::string utf8;
    std::string escaped;
    std::string cdata;
  } cases[] = {
      {"plain", "plain", "plain", "plain"},
      {"M\xfcller", "Müller", "Müller", "Müller"},  // ANSI code page
      {"Müller", "Müller", "Müller", "Müller"},     // UTF-8 already: not converted twice
      {"a&b<c>\"d'", "a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d&apos;", "a&b<c>\"d'"},
      {"x]]>y]]>", "x]]>y]]>", "x]]&gt;y]]&gt;", "x]]]]><![CDATA[>y]]]]><![CDATA[>"},
      {std::string("a\x01\x1f\tb", 5), "a\tb", "a\tb", "a\tb"},
      {"a\xEF\xBF\xBE"
       "b\xEF\xBF\xBF"
       "c\xEF\xBF\xBD",
       "abc\xEF\xBF\xBD", "abc\xEF\xBF\xBD", "abc\xEF\xBF\xBD"},
      {"\xc3", "Ã", "Ã", "Ã"},  // a cut-off sequence is no UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // The order matters: a source text is first made UTF-8 and rid of characters XML forbids, and
    // the other two functions work on that result. For CDATA a "]]>" is split over two sections,
    // the brackets ending the one and the ">" starting the next, so it never closes a section
    // early.
    const std::string utf8 = xmlUtf8(c.in);
    EXPECT_EQ(utf8, c.utf8);
    EXPECT_TRUE(isUtf8(utf8));
    EXPECT_EQ(xmlEscaped(utf8), c.escaped);
    EXPECT_EQ(cdataSafe(utf8), c.cdata);
  }
  // In turn: a slash written in two bytes where one is enough, a surrogate half, a value beyond
  // U+10FFFF, and a three-byte sequence missing its last byte. A check of lead and continuation
  // bytes alone would let the first two pass.
  for (const char* bad : {"\xc0\xaf", "\xed\xa0\x80", "\xf5\x80\x80\x80", "\xe2\x82"}) EXPECT_FALSE(isUtf8(bad));
}

}  // namespace
}  // namespace vdm::filetrans
