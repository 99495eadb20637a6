/*
 * Turns the bytes of a command file into lines, a line into a command with its resolved argument,
 * and named files into source and target pairs. batchFileLines comes first, and parseBatchLine
 * then reads one line at a time without keeping state. BatchPairs is the part that remembers:
 * addInput and addOutput fill two lists that are matched by index, and takeComplete hands the
 * result over and empties them. The order of calls matters, because a target pattern rebuilds
 * default targets that are already in the list and has no effect on later ones.
 */
#include "app/batchfile.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

#include "helpers/codepages.h"
#include "helpers/tokens.h"

namespace vdm::app {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kUserPathWord = "$USERPATH";
constexpr std::string_view kAppPathWord = "$APPPATH";
constexpr const char* kUserDataFolder = "UserData";
constexpr const char* kDefaultTargetExtension = ".out";
constexpr std::size_t kEncodingSampleBytes = 4096;

// The result is a view into the caller's text and lives no longer than that text. Text of blanks
// alone must return early, since substr throws for a start of npos.
std::string_view trimmedWhite(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 127 have where char is signed. The length stays the same, so offsets found in the
// result also fit the original.
std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

struct CommandWord {
  std::string_view word;
  BatchCommand command;
};

constexpr CommandWord kCommandWords[] = {
    {"$CONFIG", BatchCommand::Config},     {"$RANGEOFF", BatchCommand::RangeOff},
    {"$RANGEON", BatchCommand::RangeOn},   {"$INPUT", BatchCommand::Input},
    {"$OUTPUT", BatchCommand::Output},     {"$RUN", BatchCommand::Run},
    {"$MINIMIZE", BatchCommand::Minimize}, {"$MAXIMIZE", BatchCommand::Maximize},
    {"$APPCLOSE", BatchCommand::AppClose}, {"$BATCHRENAME", BatchCommand::BatchRename},
};

// Looks for "$USERPATH" first and replaces one placeholder at most; the rest of the argument keeps
// its letter case. With the user folder "/u/", "$userpath/a.dat" and a bare "a.dat" both become
// "/u/UserData/a.dat", while "$APPPATH/a.dat" becomes "/u/a.dat".
std::string resolvedArgument(std::string argument, const std::string& userFolder) {
  const std::string upperArgument = upper(argument);
  if (const auto at = upperArgument.find(kUserPathWord); at != std::string::npos) {
    return argument.replace(at, kUserPathWord.size(), userFolder + kUserDataFolder);
  }
  if (const auto at = upperArgument.find(kAppPathWord); at != std::string::npos) {
    std::string folder = userFolder;
    // The text after the placeholder brings its own "/", so the folder gives up its trailing one;
    // otherwise "$APPPATH/a.dat" would become "/u//a.dat".
    if (!folder.empty()) folder.pop_back();
    return argument.replace(at, kAppPathWord.size(), folder);
  }
  if (argument.find('/') == std::string::npos) return userFolder + kUserDataFolder + "/" + argument;
  return argument;
}

// Folder part with its trailing "/", and the name after it.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {std::string(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The extension of a file name with its dot; empty when the name has none.
std::string extensionOf(const std::string& name) {
  // A dot in first place belongs to the name, so ".profile" has no extension; "a.tar.gz" has
  // ".gz".
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// The counterpart of extensionOf with the same test for the dot, so stem and extension together
// give the name back: "a.tar.gz" splits into "a.tar" and ".gz".
std::string stemOf(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The visible regular files of `folder` whose names match `pattern` in any letter case, by name.
std::vector<std::string> matchingFiles(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  // With an error code the iterator does not throw: a folder that is missing or unreadable gives
  // an empty list.
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    // A separate error variable, so that an entry whose status cannot be read is skipped without
    // ending the loop through ec.
    std::error_code statusError;
    if (!it->is_regular_file(statusError)) continue;
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) names.push_back(name);
  }
  // A directory is walked in no defined order; sorting makes the pairs of a run repeatable. The
  // comparison is by byte, so "B.dat" comes before "a.dat".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> batchFileLines(std::string_view bytes, std::string& wideEncoding) {
  if (bytes.starts_with(kUtf8ByteOrderMark)) {
    bytes.remove_prefix(kUtf8ByteOrderMark.size());
    wideEncoding.clear();
  } else {
    // Only the first 4096 bytes are judged. The test must come before the splitting, as textLines
    // works on single bytes.
    wideEncoding = wideTextEncoding(bytes.substr(0, kEncodingSampleBytes));
    if (!wideEncoding.empty()) return {};
  }
  std::vector<std::string> lines;
  for (const std::string_view line : textLines(bytes)) lines.emplace_back(line);
  return lines;
}

BatchLine parseBatchLine(std::string_view line, const std::string& userFolder) {
  BatchLine result;
  // A quick way out for lines without "$". The test is repeated once the comment is cut, so "//
  // $RUN" is not counted either.
  if (line.find('$') == std::string_view::npos) return result;
  if (const auto comment = line.find("//"); comment != std::string_view::npos) line = line.substr(0, comment);
  line = trimmedWhite(line);
  if (line.find('$') == std::string_view::npos) return result;
  result.counted = true;
  const auto equals = line.find('=');
  const std::string_view head = trimmedWhite(line.substr(0, equals));
  // "$RUN$APPCLOSE" holds two words, as "$RUN $APPCLOSE" does.
  const auto wordEnd = std::min(head.find_first_of(kBlanks), head.find('$', 1));
  // npos is the largest value, so min picks whichever end was found, and substr takes the whole
  // head when there was none. The search for "$" starts at 1 to pass over the word's own:
  // "$RUN$APPCLOSE" ends at 4 and leaves "$APPCLOSE" as unused.
  result.word = std::string(head.substr(0, wordEnd));
  const std::string word = upper(result.word);
  if (wordEnd != std::string_view::npos) result.unused = std::string(trimmedWhite(head.substr(wordEnd)));
  if (equals != std::string_view::npos) {
    result.hasArgument = true;
    result.argument = resolvedArgument(std::string(trimmedWhite(line.substr(equals + 1))), userFolder);
  }
  // The whole word must match. An unknown word leaves the command at None, but the line stays
  // counted and keeps its word and argument for the caller.
  for (const CommandWord& known : kCommandWords) {
    if (word == known.word) {
      result.command = known.command;
      return result;
    }
  }
  return result;
}

void BatchPairs::addInput(const std::string& argument) {
  if (argument.find_first_of("*?") == std::string::npos) {
    inputs_.push_back(argument);
    return;
  }
  const auto [folder, pattern] = splitPath(argument);
  const std::vector<std::string> names = matchingFiles(folder, pattern);
  if (names.empty()) emptyInputPatterns_.push_back(argument);
  for (const std::string& name : names) {
    inputs_.push_back(folder + name);
    outputs_.push_back(Target{folder + stemOf(name) + kDefaultTargetExtension, true});
  }
}

void BatchPairs::addOutput(const std::string& argument) {
  if (argument.find("*.") == std::string::npos) {
    outputs_.push_back(Target{argument, false});
    return;
  }
  const auto [folder, pattern] = splitPath(argument);
  // "*.*" stands for the source's own extension. A pattern ending in "*." yields just ".", which
  // the size test below treats the same way.
  const std::string extension = pattern.find("*.*") != std::string::npos ? std::string() : extensionOf(pattern);
  // Only the targets a pattern input made are rebuilt: a target the file names stays as named.
  bool rebuilt = false;
  for (std::size_t i = 0; i < outputs_.size() && i < inputs_.size(); ++i) {
    Target& target = outputs_[i];
    if (!target.isDefault) continue;
    rebuilt = true;
    const std::string name = splitPath(inputs_[i]).second;
    // Without an extension of its own the target keeps its source's.
    target.path = folder + stemOf(name) + (extension.size() > 1 ? extension : extensionOf(name));
    // A rebuilt target counts as named from now on, so a second pattern leaves it alone.
    target.isDefault = false;
  }
  if (!rebuilt) idleOutputPatterns_.push_back(argument);
}

// Runs to the end of the longer list and treats a missing position like an empty name. Sources a
// and b with the single target x give the pair a, x and the lone source b.
BatchRunFiles BatchPairs::takeComplete() {
  BatchRunFiles files;
  for (std::size_t i = 0; i < std::max(inputs_.size(), outputs_.size()); ++i) {
    const std::string input = i < inputs_.size() ? inputs_[i] : std::string();
    const std::string output = i < outputs_.size() ? outputs_[i].path : std::string();
    if (!input.empty() && !output.empty()) {
      files.pairs.push_back(BatchPair{input, output});
    } else if (!input.empty()) {
      files.loneInputs.push_back(input);
    } else if (!output.empty()) {
      files.loneOutputs.push_back(output);
    }
  }
  files.emptyInputPatterns = std::move(emptyInputPatterns_);
  files.idleOutputPatterns = std::move(idleOutputPatterns_);
  inputs_.clear();
  outputs_.clear();
  // A moved-from vector is valid but its content is unspecified, so both are cleared before the
  // next run collects into them.
  emptyInputPatterns_.clear();
  idleOutputPatterns_.clear();
  return files;
}

// Equal text is settled first, so it also holds for files that do not exist yet. Otherwise the
// file system decides, and a failed lookup counts as different files.
bool namesSameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  const bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

}  // namespace vdm::app
