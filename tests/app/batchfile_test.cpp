// Reading the lines of the batch command file and pairing the files they name.
#include "app/batchfile.h"
#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vdm::app {
namespace {

using ::vdm::test::writeAll;

namespace fs = std::filesystem;
using C = BatchCommand;

// Ends in "/", as the expected paths show: "job.kna" becomes this folder plus "UserData/job.kna",
// and "$APPPATH/a.txt" becomes "/home/u/veldomar/a.txt". The test does not create the folder.
const std::string kUser = "/home/u/veldomar/";

// Checks one line at a time, without pairing. In these rows `counted` is true once a "$" word
// stands outside a comment, even an unknown one: "$UNKNOWN" gives no command but counts, while
// "note // $RUN" does not.
TEST(BatchLineTest, CommandWordArgumentAndPlaceholders) {
  // Rows that leave out the last member expect no unused words. "$RUN $APPCLOSE" shows the
  // difference: Run is the command, and "$APPCLOSE" is reported as unused instead of being carried
  // out.
  const struct {
    const char* line;
    BatchCommand command;
    const char* argument;
    bool counted;
    const char* unused = "";
  } cases[] = {
      // Lines that say nothing.
      {"", C::None, "", false},
      {"just a note without a dollar", C::None, "", false},
      {"// $RUN behind a comment start", C::None, "", false},
      {"   //$APPCLOSE", C::None, "", false},
      {"note // $RUN", C::None, "", false},
      {"$UNKNOWN", C::None, "", true},
      {"$RUNNING", C::None, "", true},
      // Commands in any letter case, with blanks and comments around them.
      {"$RUN", C::Run, "", true},
      {"  $run  ", C::Run, "", true},
      {"$RUN // then the next pair", C::Run, "", true},
      {"$RUN\r", C::Run, "", true},
      {"$RangeOff", C::RangeOff, "", true},
      {"$RANGEON", C::RangeOn, "", true},
      {"$MINIMIZE", C::Minimize, "", true},
      {"$maximize", C::Maximize, "", true},
      {"$APPCLOSE", C::AppClose, "", true},
      {"$CONFIG", C::Config, "", true},
      // The word is the first word before "=", never a word found elsewhere in the line; the
      // words behind it are not carried out.
      {"$OUTPUT=/data/$CONFIG/out.txt", C::Output, "/data/$CONFIG/out.txt", true},
      {"$RUN $APPCLOSE", C::Run, "", true, "$APPCLOSE"},
      {"$run\t$APPCLOSE  $MINIMIZE // both", C::Run, "", true, "$APPCLOSE  $MINIMIZE"},
      {"$OUTPUT $RUN = /abs/out.txt", C::Output, "/abs/out.txt", true, "$RUN"},
      {"x $RUN", C::None, "", true, "$RUN"},
      {"$INPUT=/in/$RUN.txt", C::Input, "/in/$RUN.txt", true},
      // Arguments: spacing, default folder, placeholders in any case.
      {"$input = *.TXT", C::Input, "/home/u/veldomar/UserData/*.TXT", true},
      {"$CONFIG=job.kna", C::Config, "/home/u/veldomar/UserData/job.kna", true},
      {"$CONFIG=", C::Config, "/home/u/veldomar/UserData/", true},
      {"$INPUT=$USERPATH/a.txt", C::Input, "/home/u/veldomar/UserData/a.txt", true},
      {"$INPUT=$userpath/a.txt", C::Input, "/home/u/veldomar/UserData/a.txt", true},
      {"$INPUT=$APPPATH/a.txt", C::Input, "/home/u/veldomar/a.txt", true},
      {"$INPUT=$AppPath/$USERPATH", C::Input, "$AppPath//home/u/veldomar/UserData", true},
      {"$OUTPUT=/abs/out.csv  // target", C::Output, "/abs/out.csv", true},
      {"$BATCHRENAME=done.$$$", C::BatchRename, "/home/u/veldomar/UserData/done.$$$", true},
      {"$OUTPUT=a=b.txt", C::Output, "/home/u/veldomar/UserData/a=b.txt", true},
  };
  for (const auto& c : cases) {
    // The rows share the same assertions, so the trace names the line that failed.
    SCOPED_TRACE(c.line);
    const BatchLine line = parseBatchLine(c.line, kUser);
    EXPECT_EQ(line.command, c.command);
    EXPECT_EQ(line.argument, c.argument);
    EXPECT_EQ(line.counted, c.counted);
    EXPECT_EQ(line.unused, c.unused);
  }
}

// Gives each test a fresh folder with a few real files, because source patterns are matched
// against the disk. Paths such as "/in/a.txt" or "/out/a.csv" are not created by the tests; they
// serve as plain names for pairing.
class BatchPairsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty path the files below would land in the current directory, so the test stops
    // here.
    ASSERT_FALSE(scratch_.path().empty());
    // The names cover an extension in capitals, a second extension and a hidden file. "*.txt" is
    // expected to find a.txt and b.TXT, but not .hidden.txt.
    for (const char* name : {"a.txt", "b.TXT", "c.csv", ".hidden.txt"}) writeAll(dir_ + name, "1 2\n");
    // A folder whose name fits "*.txt"; it must not turn up as a source.
    fs::create_directory(dir_ + "folder.txt");
  }

  // A pair as "source > target", then each source left alone as "source >" and each target left
  // alone as "> target".
  static std::vector<std::string> flat(const BatchRunFiles& files) {
    // Groups the result by kind, not by the order of the batch lines: pairs, lone sources, lone
    // targets, then patterns that gave nothing. Expected lists have to follow the same order
    // within a run.
    std::vector<std::string> result;
    for (const BatchPair& pair : files.pairs) result.push_back(pair.input + " > " + pair.output);
    for (const std::string& input : files.loneInputs) result.push_back(input + " >");
    for (const std::string& output : files.loneOutputs) result.push_back("> " + output);
    for (const std::string& input : files.emptyInputPatterns) result.push_back("no file: " + input);
    for (const std::string& output : files.idleOutputPatterns) result.push_back("nothing to rename: " + output);
    return result;
  }

  ::vdm::test::ScratchFolder scratch_;
  // Refers to scratch_, so it has to be declared after it; members are initialized in the order of
  // their declaration.
  const std::string& dir_ = scratch_.path();  // ends in "/"
};

// Here all sources are named before all targets, and there is a single run. A source pattern
// brings default targets ending in .out; a plain source brings none and stays alone until a target
// is named.
TEST_F(BatchPairsTest, PatternsFindVisibleFilesAndGetDefaultOrRebuiltTargets) {
  // From a target pattern only folder and extension are taken: "/out/x*.csv" turns a.txt into
  // /out/a.csv, and the "x" is dropped. The last row shows that a target named by hand stays as it
  // is even with the ending .out, so the ending does not mark a default.
  const struct {
    const char* name;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::vector<std::string> expected;  // "@" stands for the test folder
  } cases[] = {
      {"default targets beside the sources", {"@*.txt"}, {}, {"@a.txt > @a.out", "@b.TXT > @b.out"}},
      {"folder and extension from the target pattern",
       {"@*.txt"},
       {"/out/x*.csv"},
       {"@a.txt > /out/a.csv", "@b.TXT > /out/b.csv"}},
      {"a pattern without extension keeps each source's",
       {"@*.*"},
       {"/out/*.*"},
       {"@a.txt > /out/a.txt", "@b.TXT > /out/b.TXT", "@c.csv > /out/c.csv"}},
      {"a pattern that matches nothing, and a target pattern with nothing to rename",
       {"@*.dbf"},
       {"/out/*.csv"},
       {"no file: @*.dbf", "nothing to rename: /out/*.csv"}},
      {"a single source with its target", {"@a.txt"}, {"/out/one.csv"}, {"@a.txt > /out/one.csv"}},
      {"a single source without a target forms no pair and is left alone", {"@a.txt"}, {}, {"@a.txt >"}},
      {"a target of a single source named .out is kept",
       {"@a.txt"},
       {"/out/kept.out", "/out/*.csv"},
       {"@a.txt > /out/kept.out", "nothing to rename: /out/*.csv"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BatchPairs pairs;
    // Replaces one "@", which is enough for the inputs and outputs, as they hold at most one.
    auto at = [&](std::string text) {
      if (const auto p = text.find('@'); p != std::string::npos) text.replace(p, 1, dir_);
      return text;
    };
    // Sources first, since a target pattern works on the default targets that exist when it is
    // added.
    for (const std::string& input : c.inputs) pairs.addInput(at(input));
    for (const std::string& output : c.outputs) pairs.addOutput(at(output));
    std::vector<std::string> expected;
    for (const std::string& e : c.expected) {
      std::string text = e;
      // An expected pair may name the folder twice, as in "@a.txt > @a.out", so this goes on until
      // no "@" is left. It ends only if the folder's own path contains none.
      for (auto p = text.find('@'); p != std::string::npos; p = text.find('@')) text.replace(p, 1, dir_);
      expected.push_back(text);
    }
    // Compares the order as well, so the files of a pattern are expected by name: a.txt before
    // b.TXT before c.csv.
    EXPECT_EQ(flat(pairs.takeComplete()), expected);
  }
}

// Sources and targets pair by position, whatever lines stand between them, and a file left
// without a partner or a pattern that gave nothing is handed back: "<" names a source, ">" a target, "|" a run that
// takes the complete pairs and starts the next set.
TEST_F(BatchPairsTest, SourcesAndTargetsPairByTheirPositions) {
  // Sources and targets form two lists matched by index. For "/in/a.txt" followed by the pattern
  // "@*.csv" the sources are a.txt and c.csv, but the only target is the pattern's default c.out;
  // a.txt therefore takes c.out, and c.csv is left alone. The row with first.txt and second.txt
  // shows the same shift with named files.
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> expected;  // every run's pairs and lone files, as flat() gives them; "@": the test folder
  } cases[] = {
      {"two sources, then their two targets",
       {"</in/a.txt", "</in/b.txt", ">/out/a_out.txt", ">/out/b_out.txt", "|"},
       {"/in/a.txt > /out/a_out.txt", "/in/b.txt > /out/b_out.txt"}},
      {"each source followed by its target",
       {"</in/a.txt", ">/out/a.csv", "</in/b.txt", ">/out/b.csv", "|"},
       {"/in/a.txt > /out/a.csv", "/in/b.txt > /out/b.csv"}},
      {"a single source without a target transforms nothing", {"</in/a.txt", "|"}, {"/in/a.txt >"}},
      {"a target without a source forms no pair", {">/out/a.csv", "|"}, {"> /out/a.csv"}},
      {"a surplus target is left alone",
       {"</in/a.txt", ">/out/a.csv", ">/out/extra.csv", "|"},
       {"/in/a.txt > /out/a.csv", "> /out/extra.csv"}},
      {"a source without its target puts the later pairs out of step",
       {"</in/first.txt", "</in/second.txt", ">/out/second.csv", "|"},
       {"/in/first.txt > /out/second.csv", "/in/second.txt >"}},
      {"a single source before a pattern takes the pattern's first default target",
       {"</in/a.txt", "<@*.csv", "|"},
       {"/in/a.txt > @c.out", "@c.csv >"}},
      {"a target after a pattern's default targets is left alone",
       {"<@*.csv", ">/out/t.csv", "|"},
       {"@c.csv > @c.out", "> /out/t.csv"}},
      {"a pattern's default targets, then a named pair",
       {"<@*.csv", "</in/third.txt", ">/out/third.csv", "|"},
       {"@c.csv > @c.out", "/in/third.txt > /out/third.csv"}},
      {"a target pattern rebuilds the defaults but not a named target",
       {"</in/a.txt", ">/out/a.dat", "<@*.csv", ">/out/*.txt", "|"},
       {"/in/a.txt > /out/a.dat", "@c.csv > /out/c.txt"}},
      {"a second target pattern finds nothing left to rename",
       {"<@*.csv", ">/out/*.txt", ">/out/*.dat", "|"},
       {"@c.csv > /out/c.txt", "nothing to rename: /out/*.dat"}},
      {"a source pattern without a match is handed back with its run, not a later one",
       {"<@*.dbf", "|", "</in/a.txt", ">/out/a.csv", "|"},
       {"no file: @*.dbf", "/in/a.txt > /out/a.csv"}},
      {"a second run takes only the pairs named after the first",
       {"</in/a.txt", "</in/b.txt", ">/out/a.csv", "|", "</in/c.txt", ">/out/c.csv", "|"},
       {"/in/a.txt > /out/a.csv", "/in/b.txt >", "/in/c.txt > /out/c.csv"}},
  };
  // Replaces all the "@" marks, so the same helper serves the batch lines and the expected pairs.
  auto at = [&](std::string text) {
    for (auto p = text.find('@'); p != std::string::npos; p = text.find('@')) text.replace(p, 1, dir_);
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One object lives through all runs of a row, so whatever takeComplete failed to clear would
    // show up in the next run. In the last row b.txt is left over from the first run and must not
    // take /out/c.csv in the second.
    BatchPairs pairs;
    // Collects the results of all runs one behind the other; `expected` is therefore one list
    // without a mark between the runs.
    std::vector<std::string> runs;
    for (const std::string& line : c.lines) {
      // A result is read only at "|", so lines behind the last one would go unchecked; each row
      // ends with it.
      if (line == "|") {
        for (const std::string& pair : flat(pairs.takeComplete())) runs.push_back(pair);
      } else if (line.front() == '<') {
        pairs.addInput(at(line.substr(1)));
      } else {
        // Whatever is neither "|" nor "<" counts as a target, and its first character is cut off
        // as the mark.
        pairs.addOutput(at(line.substr(1)));
      }
    }
    std::vector<std::string> expected;
    for (const std::string& e : c.expected) expected.push_back(at(e));
    // The rows with two runs also prove when something is reported: "no file: @*.dbf" must come
    // before the pair of the second run.
    EXPECT_EQ(runs, expected);
  }
}

}  // namespace
}  // namespace vdm::app
