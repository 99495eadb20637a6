// What the line readers of text and CSV sources share: the line frame (line
// too long, line filter, empty line), the error line, and the character and number rules that
// the readers across lines and the height rules (notationheight.h) use as well.
// Reads through the run's source file; knows nothing of targets.
#pragma once

#include <string>
#include <string_view>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/refusaltexts.h"
#include <functional>
#include "helpers/linereader.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

// Longest source line in characters; a longer one is an error of its own.
inline constexpr std::size_t kMaxLineChars = 1000;

// The line filter of text and CSV sources: 0 the line passes, 4 dropped and copied, 5 dropped.
using LineFilter = std::function<int(const std::string& line, long counter)>;

inline bool isDigitChar(char c) { return c >= '0' && c <= '9'; }
inline bool isLetterChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isAlnumChar(char c) { return isDigitChar(c) || isLetterChar(c); }

// The bytes of the character at `at` as a width counts it (fieldCharacterLength), ASCII without a call.
inline std::size_t characterBytes(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) < 0x80 ? 1 : fieldCharacterLength(text, at);
}

// Length of a minus sign written as U+2212 at `at`, 0 when none.
std::size_t wideMinusAt(std::string_view text, std::size_t at);

// Length of a character that stands for a sign at `at` (+, -, the minus sign U+2212, or a dash or
// full-width plus that only looks like one), 0 when none does: the grammar's own notion of a sign.
inline std::size_t signLength(std::string_view text, std::size_t at) { return fieldSignLength(text, at); }

// True when the text is only signs: a sign parted from its digits.
bool onlySigns(std::string_view text);

// True when the last word of the text (words parted by blanks, tabs and semicolons) is only
// signs: the text in front of a value ends in a sign parted from its digits ("1234.5 - ").
bool endsInLoneSign(std::string_view text);

// Text trimmed of blanks at both ends.
std::string trimmedText(std::string_view text);

// The text with each no-break, thin or narrow no-break space that stands beside a field turned
// into spaces (tabs where the space is the separator: a blank, never the separator), byte for
// byte, so that every position stays: one in a run of blanks that starts or ends the text, touches
// `separator` (may be empty) or a quote, or holds a space or tab. Such a blank parts a value from its
// neighbours as a space does; one between digits alone still groups them.
std::string blanksAsSpaces(std::string_view text, std::string_view separator);
// The same into `out`, whose storage is reused from line to line.
void blanksAsSpaces(std::string_view text, std::string_view separator, std::string& out);
// False when the text holds none of the bytes a blank wider than a byte begins or ends with:
// blanksAsSpaces then leaves it as it is.
bool mayHoldWideBlank(std::string_view text);

// True when the separator is the blank and the line begins with a run of blanks that holds it:
// the line would open an empty field and move every value one field on.
bool beginsWithBlankSeparator(std::string_view line, std::string_view separator);

// True when the character at `at` ends a line: a line feed or a carriage return.
inline bool lineBreakAt(std::string_view text, std::size_t at) {
  return at < text.size() && (text[at] == '\n' || text[at] == '\r');
}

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
  int fail(int text, std::string& errorLine, long counter) { return failSaying(texts_[text], errorLine, counter); }
  int failSaying(const std::string& text, std::string& errorLine, long counter);
  // The text that says a line has too few fields at the source separator.
  std::string tooFewFields(std::string_view separator) const;
  // A line that is not a point: the reason of its first refused value (text 23 where there is
  // none), and the line copied when text take-over is in force.
  int notAPoint(std::string& errorLine, long counter) {
    return refuseLine(refusalText(why_, kTextNotANumber), errorLine, counter);
  }
  // A line refused with `text`: the error line written, and the line copied as it stands where
  // refused lines are (copyRefused_).
  int refuseLine(int text, std::string& errorLine, long counter) {
    return refuseLine(texts_[text], errorLine, counter);
  }
  int refuseLine(const std::string& text, std::string& errorLine, long counter);
  // A line outside the value window: copied as it stands with value take-over, else skipped.
  int outsideWindow() { return options_.valueTakeOver ? lineCopied(kOutsideCopied) : kSkipped; }
  // The line as the readers read it: blanksAsSpaces of the line at `separator`, kept in blanked_;
  // the line itself, uncopied, when it holds no wide blank (nearly every line).
  std::string_view blankedLine(std::string_view separator) {
    if (!mayHoldWideBlank(line_)) return line_;
    blanksAsSpaces(line_, separator, blanked_);
    return blanked_;
  }
  // Keeps the reason of a refused value; the first one of a line is the one said.
  void refused(FieldRefusal why) {
    if (why_ == FieldRefusal::None) why_ = why;
  }

  LargeFile& file_;
  const FileOptions& options_;
  const RunTexts& texts_;
  RecordTexts& record_;
  ErrorSink& errors_;
  LineFilter filter_;
  std::string line_;
  std::string blanked_;
  std::string readFailure_;
  FieldRefusal why_ = FieldRefusal::None;
  // Whether a refused line is copied to the target: with text take-over, in CSV with field
  // take-over too.
  bool copyRefused_;

 private:
  // The whole line as the text in front, the other pieces empty: the record copied as it stands.
  int lineCopied(int code);
};

}  // namespace vdm::filetrans
