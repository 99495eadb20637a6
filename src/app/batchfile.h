// The batch command file that another program drops into the user folder: the reading of one
// line into its command and argument, and the pairing of source and target files it names.
// Owns no state beyond one run's pairs; knows nothing of the windows that carry the commands out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vdm::app {

inline constexpr const char* kBatchFileName = "veldomar.$$$";

enum class BatchCommand {
  None,  // a line that says nothing: no "$", only a comment, or an unknown command word
  Config,
  RangeOff,
  RangeOn,
  Input,
  Output,
  Run,
  Minimize,
  Maximize,
  AppClose,
  BatchRename,
};

struct BatchLine {
  BatchCommand command = BatchCommand::None;
  // The argument with its placeholder or default folder resolved; empty for a line without "=".
  std::string argument;
  bool hasArgument = false;
  // The line held a "$" outside its comment, so the window events run after it.
  bool counted = false;
  // The command word as written; for a line of no known command, what was taken for one.
  std::string word;
  // What stands between the command word and the "=" (or the line's end): words the line carries
  // that are not carried out, such as a second command.
  std::string unused;
};

// The lines of the command file's bytes, read as text files are read: a UTF-8 byte-order mark is
// skipped and CR LF, LF or a CR alone ends a line. Text in a wide encoding (UTF-16, UTF-32) gives
// no lines; `wideEncoding` then names it, else it is emptied.
std::vector<std::string> batchFileLines(std::string_view bytes, std::string& wideEncoding);

// One line of the command file. The command word is the first word before "=" (of the whole line
// when there is none), in any letter case, ended by a blank or by the "$" of a word written on to
// it; a word that appears elsewhere in the line does not count.
// `userFolder` ends with "/"; "$USERPATH" stands for its "UserData" subfolder, "$APPPATH" for the
// folder itself, and an argument without "/" names a file in "UserData".
BatchLine parseBatchLine(std::string_view line, const std::string& userFolder);

struct BatchPair {
  std::string input;
  std::string output;
};

// What one run takes from the files named since the last: the complete pairs, and what names no
// file to transform, which is named rather than dropped: the sources and targets left without a
// partner, the source patterns that matched no file, and the target patterns that found no target
// of a source pattern to rename.
struct BatchRunFiles {
  std::vector<BatchPair> pairs;
  std::vector<std::string> loneInputs;
  std::vector<std::string> loneOutputs;
  std::vector<std::string> emptyInputPatterns;
  std::vector<std::string> idleOutputPatterns;
};

// Two paths that name one file: the same text, or one file reached by two spellings, a link or
// a hard link.
bool namesSameFile(const std::string& a, const std::string& b);

// The source and target files named since the last run, paired by position: the i-th source with
// the i-th target. A source named without a target therefore pairs with the next target named.
class BatchPairs {
 public:
  // A file adds one source; a pattern with "*" or "?" adds each matching file as a source and, at
  // the same position, its default target of the same name with ".out" beside it. A pattern that
  // matches nothing is kept for the run to name.
  void addInput(const std::string& argument);
  // A file adds one target; a pattern with "*." gives the default targets a folder and an
  // extension instead (the source's own extension when the pattern has none); a pattern that
  // finds none to rebuild is kept for the run to name.
  void addOutput(const std::string& argument);
  // The positions that have both a source and a target, in order, the sources and targets at
  // positions without a partner, and the patterns that gave nothing; everything is emptied.
  BatchRunFiles takeComplete();

 private:
  struct Target {
    std::string path;
    bool isDefault = false;  // made by a pattern input, so a target pattern may rebuild it
  };
  std::vector<std::string> inputs_;
  std::vector<Target> outputs_;
  std::vector<std::string> emptyInputPatterns_;
  std::vector<std::string> idleOutputPatterns_;
};

}  // namespace vdm::app
