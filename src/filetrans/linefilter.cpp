// The line filter of line sources.
#include "filetrans/linefilter.h"

#include <algorithm>

#include "filetrans/textparts.h"

namespace vdm::filetrans {

namespace {

std::string withoutTrailingBlanks(const std::string& line) { return std::string(rightTrimmed(line)); }

// True when the line holds nothing but blanks (of every width) and white control characters.
bool looksEmpty(std::string_view line) {
  for (std::size_t at = 0; at < line.size();) {
    // A wide blank takes several bytes, so the step is the blank's own length; 0 means no blank
    // starts here.
    if (const std::size_t n = blankLength(line, at)) {
      at += n;
    } else if (isLineBreakByte(line[at]) || line[at] == '\f' || line[at] == '\v') {
      ++at;
    } else {
      return false;
    }
  }
  return true;
}

// How many of the first `count` words occur in `upper`; a count outside 1..3 tests nothing.
int wordsFound(const std::string& upper, int count, const std::array<std::string, 3>& words) {
  int found = 0;
  // Words count by their place, not by distinct text: the same word entered twice counts twice.
  for (int i = 0; i < count; ++i) {
    if (upper.find(words[static_cast<std::size_t>(i)]) != std::string::npos) ++found;
  }
  return found;
}

// Also keeps the index in wordsFound() within the array's three entries.
bool validCount(int count) { return count >= 1 && count <= 3; }

}  // namespace

// The tests run in a fixed order, and the first that drops the line decides: a line with a filter
// word goes even if it holds a selection word too.
int filterLine(const FileOptions& options, const std::string& line, long counter, std::string& copyText) {
  // `copyText` is set only where dropped lines are taken over; otherwise it keeps what it held.
  const auto drop = [&](std::string text) {
    if (!options.filterTakeOver) return static_cast<int>(kDropped);
    copyText = std::move(text);
    return static_cast<int>(kFilteredCopied);
  };
  if (counter <= options.headerLines) return drop(withoutTrailingBlanks(line));
  if (options.dropEmptyLines && looksEmpty(line)) return drop({});
  const bool filterWords = validCount(options.filterWordCount);
  const bool selectWords = validCount(options.selectWordCount);
  if (!filterWords && !selectWords) return kPointRead;
  std::string upper = line;
  // Only the line is raised, and only its ASCII letters: the words must come in capitals already
  // to be found.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
  if (filterWords) {
    const int found = wordsFound(upper, options.filterWordCount, options.filterWords);
    // With two words and one found, "and" lets the line go on, "or" drops it.
    if (options.filterWordsAnd ? found == options.filterWordCount : found > 0) {
      return drop(withoutTrailingBlanks(line));
    }
  }
  if (selectWords) {
    const int found = wordsFound(upper, options.selectWordCount, options.selectWords);
    if (!(options.selectWordsAnd ? found == options.selectWordCount : found > 0)) {
      return drop(withoutTrailingBlanks(line));
    }
  }
  return kPointRead;
}

// The filter holds references, so `options` and `record` must outlive it; later changes to the
// options take effect.
LineFilter makeLineFilter(const FileOptions& options, RecordTexts& record) {
  return [&options, &record](const std::string& line, long counter) {
    return filterLine(options, line, counter, record.before);
  };
}

}  // namespace vdm::filetrans
