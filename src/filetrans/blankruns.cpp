// The cut of a line at the blank separator, shared by the CSV and text readers.
#include "filetrans/blankruns.h"

#include <algorithm>

#include "filetrans/textparts.h"

namespace vdm::filetrans {

namespace {

// Whether the run of blanks from `from` to `to` parts two fields at the blank separator: where it
// starts or ends the line, or holds a space or a tab once its wide blanks beside a field are blanks
// of a byte (`blanked`).
bool blankRunPartsFields(std::string_view blanked, std::size_t from, std::size_t to) {
  const std::string_view run = blanked.substr(from, to - from);
  return from == 0 || to == blanked.size() || std::any_of(run.begin(), run.end(), isBlankByte);
}

}  // namespace

void cutAtBlankRuns(std::string_view line, std::string_view blanked, std::string& values, std::string& texts,
                    std::vector<std::size_t>& written) {
  values.clear();
  texts.clear();
  written.clear();
  const std::size_t n = line.size();
  const auto copy = [&](std::size_t at) {
    values += blanked[at];
    texts += line[at];
    written.push_back(at);
  };
  // Where the blanks that start at `at` end, when they part two fields; `at` itself otherwise.
  const auto partingRunEnd = [&](std::size_t at) {
    const std::size_t end = pastBlanks(line, at);
    return end > at && blankRunPartsFields(blanked, at, end) ? end : at;
  };
  std::size_t i = pastBlanks(line, 0);
  bool fieldStart = true;
  while (i < n) {
    if (const std::size_t end = partingRunEnd(i); end > i) {
      values += ' ';
      texts += ' ';
      written.push_back(i);
      i = end;
      fieldStart = true;
      continue;
    }
    if (fieldStart && line[i] == '"') {
      copy(i++);
      while (i < n) {
        if (line[i] == '"' && (i + 1 == n || partingRunEnd(i + 1) > i + 1)) {
          copy(i++);
          break;
        }
        if (line[i] == '"' && i + 1 < n && line[i + 1] == '"') copy(i++);
        copy(i++);
      }
    } else {
      // A whole character: a byte 0xA0 that continues one is no blank of its own.
      for (const std::size_t end = std::min(n, i + std::max<std::size_t>(1, characterBytes(line, i))); i < end;) {
        copy(i++);
      }
    }
    fieldStart = false;
  }
  written.push_back(n);
}

}  // namespace vdm::filetrans
