// What the word-case judges ask of a reader's answers in order: the place a protocol line names,
// and whether the written points hold the source's values side by side, every other value named.
// Knows nothing of how a case is built or read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pointanswers {

// The place a protocol line names ("Point 3: ..." or "Line 3: ..."), 0 where it names none.
inline long placeNamed(const std::string& error) {
  const std::size_t blank = error.find(' ');
  if (blank == std::string::npos) return 0;
  long place = 0;
  std::size_t at = blank + 1;
  for (; at < error.size() && error[at] >= '0' && error[at] <= '9'; ++at) place = place * 10 + (error[at] - '0');
  return at < error.size() && error[at] == ':' ? place : 0;
}

// For the values of a source in the order they stand (`stream`, `perPoint` of them a point):
// every written point's values stand side by side in that order, no value is written twice, and
// every value that is in no written point lies between two written points (or the source's ends)
// with a refused point named between them at its place. `Answer` has `read`, `x`, `y`, `h` and
// `error`.
template <class Answer>
bool accountedFor(const std::vector<double>& stream, std::size_t perPoint, const std::vector<Answer>& answers) {
  std::size_t at = 0;  // the first value not yet in a written point
  bool namedSince = false;
  for (std::size_t k = 0; k < answers.size(); ++k) {
    const Answer& a = answers[k];
    if (!a.read) {
      if (placeNamed(a.error) != static_cast<long>(k + 1)) return false;
      namedSince = true;
      continue;
    }
    std::size_t first = at;
    while (first < stream.size() && stream[first] != a.x) ++first;
    if (first + perPoint > stream.size() || stream[first + 1] != a.y || (perPoint == 3 && stream[first + 2] != a.h)) {
      return false;
    }
    if (first > at && !namedSince) return false;
    at = first + perPoint;
    namedSince = false;
  }
  return at == stream.size() || namedSince;
}

}  // namespace pointanswers
