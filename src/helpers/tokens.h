// Byte-wise splitting and scanning of texts: tokenisers, token by number or position, n-th occurrence,
// number test, character translation, in-place overwrite, trimming by a set and word wrap.
// Positions are 1-based byte positions; a character set is a text whose every byte is a member.
// No length limit on a token; no state; knows nothing of files or of the GUI.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vdm {

// An item of a split: a text, or a number under the numeric option.
using FieldValue = std::variant<std::string, double>;

// White rule: tokens are maximal runs of non-delimiters, never empty. At most maxCount items.
// Numeric: every token is read as a number (textValue, with a point or a comma; 0 when it holds none).
std::vector<FieldValue> FASTTOKENWHITEARRAY(std::string_view text, std::string_view delimiters, std::size_t maxCount,
                                            bool numeric);
std::vector<std::string> FASTTOKENWHITEARRAY3(std::string_view text, std::string_view delimiters, std::size_t maxCount);

// Separator rule: each separator ends a field, so adjacent separators give empty fields; a separator
// that ends the text adds none. At most maxCount items. Numeric: non-empty fields become numbers,
// empty ones stay "".
std::vector<FieldValue> FASTTOKENSEPARRAY(std::string_view text, std::string_view separators, std::size_t maxCount,
                                          bool numeric);
std::vector<std::string> FASTTOKENSEPARRAY3(std::string_view text, std::string_view separators, std::size_t maxCount);

// The n-th token (from 1) under the white rule; "" when there are fewer or n is 0.
std::string FASTTOKENWHITECOUNT3(std::string_view text, std::string_view delimiters, std::size_t n);

// The first token (white rule) starting at or after `start` (0 counts as 1); its first and last
// positions go to `first` and `last`. "" with both 0 when there is none.
std::string FASTTOKENWHITEPOS(std::string_view text, std::string_view delimiters, std::size_t start, std::size_t& first,
                              std::size_t& last);

// Position of the n-th (overlapping) occurrence of search in text; 0 when there are fewer, when n is 0
// or when search is empty.
std::size_t FASTAT(std::string_view search, std::string_view text, std::size_t n);

// True when the text starts with a number: blanks (before any sign or point), one sign (before the
// point), one point, then a digit.
bool FASTISVAL(std::string_view text);

// Each byte found in `from` becomes the byte at the same place of `to` (only as many places as `to` has).
std::string FASTCHARREPLACE(std::string_view text, std::string_view from, std::string_view to);

// Overwrites target's bytes from `position` (0 counts as 1) with source when it fits entirely; the
// target keeps its length, and is returned.
std::string& FASTREPLACE(std::string& target, std::size_t position, std::string_view source);

// Without leading and trailing bytes of the set or blanks.
std::string FASTALLTRIMCHAR(std::string_view text, std::string_view trimSet);
inline constexpr const char* kCrLf = "\r\n";

// The text without the spaces in front and behind (tabs stay).
inline std::string spaceTrimmed(std::string_view text) { return FASTALLTRIMCHAR(text, ""); }

// The words (split at blank, CR and LF) wrapped into lines of at most width - 1 characters, joined by
// CR LF; a continuation line starts with indent; a word longer than a line stands alone.
std::string FASTMAKELINES(std::string_view text, std::size_t width, std::string_view indent);

// The lines of a text without their ends, as the readers of text files split them: CR LF, LF and a CR alone
// each end a line. A last line without its end counts; an end at the text's end opens no further line.
std::vector<std::string_view> textLines(std::string_view text);

}  // namespace vdm
