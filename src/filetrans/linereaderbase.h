// What the line readers of text and CSV sources share: the line frame (line
// too long, line filter, empty line), the error line, and the character and number rules.
// Reads through the run's source file; knows nothing of targets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include <functional>
#include "helpers/linereader.h"

namespace vdm::filetrans {

// Longest source line in characters; a longer one is an error of its own.
inline constexpr std::size_t kMaxLineChars = 1000;

// The line filter of text and CSV sources: 0 the line passes, 4 dropped and copied, 5 dropped.
using LineFilter = std::function<int(const std::string& line, long counter)>;

// A bound of the value window: none when the text is empty or only blanks.
std::optional<double> valueBound(const std::string& text);

inline bool isDigitChar(char c) { return c >= '0' && c <= '9'; }
inline bool isLetterChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isAlnumChar(char c) { return isDigitChar(c) || isLetterChar(c); }

// The number of a value text the readers have taken as a whole number (numberField); 0 for a
// text that is none.
double valueOf(std::string_view text);

// Length of an exponent ("e3", "E-05") at `at`, 0 when none stands there.
std::size_t exponentLength(std::string_view text, std::size_t at);

// Start of a value that ends in front of `end`, read backwards: digits, the first decimal
// character `d`, blanks only before anything is taken, a sign ending it, and an exponent behind a
// mantissa. npos when nothing was taken, or when a comma or point glued to digits, a letter or a
// digit in front shows the value is only a piece of one.
std::size_t valueBackwards(std::string_view text, std::size_t end, char d);

// Length of a digit-group mark at `at` (apostrophe, underscore, blank, no-break or thin space),
// 0 when none stands there or the mark is a character of `separator`.
std::size_t groupMarkAt(std::string_view text, std::size_t at, std::string_view separator);
// Length of such a mark ending right in front of `end`, 0 when none.
std::size_t groupMarkBefore(std::string_view text, std::size_t end, std::string_view separator);
// Length of a minus sign written as U+2212 at `at`, 0 when none.
std::size_t wideMinusAt(std::string_view text, std::size_t at);

// Start of the whole number whose end a reader read backwards from `start` to `end`: digit groups
// in front ("2'600'" of "2'600'000.5") and a minus sign in front of them (also U+2212) belong to
// it. `start` when nothing does; npos when digits in front cannot be told from the value, such as
// groups of other than three digits or a second sign: the value would only be a part of a number.
std::size_t wholeNumberStart(std::string_view text, std::size_t start, std::size_t end, std::string_view separator);

// The number text of text[start, end) for numberField: blanks and group marks dropped, a U+2212
// minus written as "-".
std::string plainNumberText(std::string_view text);

// Text trimmed of blanks at both ends.
std::string trimmedText(std::string_view text);

// The value window of the numeric readers; equal values are inside.
class ValueWindow {
 public:
  explicit ValueWindow(const FileOptions& options);
  // `xAxis`: the value is an x (the window's x bounds apply).
  bool outside(double value, bool xAxis) const;

 private:
  bool active_;
  std::optional<double> xMin_, xMax_, yMin_, yMax_;
};

// True when the character at `at` continues a number that a reader ended there (a letter, a
// second point, or a comma before a digit): the value is then not a number. `separator` (may be
// empty) is never garbage.
bool garbageAt(std::string_view text, std::size_t at, std::string_view separator = {});

class LineReaderBase : public PointReader {
 public:
  LineReaderBase(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                 ErrorSink& errors, LineFilter filter);
  const std::string& readFailure() const override { return readFailure_; }

 protected:
  // Empties the pieces a reader fills (the four text pieces when `pieces`, the point texts when
  // they are collected), then reads the next line into line_ and applies the line frame: -1 when
  // the line is to be read for a point, else the record's code.
  int frame(bool pieces, std::string& errorLine, long counter);
  // Writes the error line with `text` and returns kReadError.
  int fail(int text, std::string& errorLine, long counter);
  // A line that is not a point: text 23, and the line copied when text take-over is in force.
  int notAPoint(std::string& errorLine, long counter);

  LargeFile& file_;
  const FileOptions& options_;
  const RunTexts& texts_;
  RecordTexts& record_;
  ErrorSink& errors_;
  LineFilter filter_;
  std::string line_;
  std::string readFailure_;
};

}  // namespace vdm::filetrans
