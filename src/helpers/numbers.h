// Number texts of the program: coordinates and parameters as fixed, normal and padded texts, and the
// reading of a number a user typed or a file gave. Always "." as decimal point, whatever the locale;
// "," only when a caller asks for it. Owns no state and never touches a global separator setting.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace vdm {

// A value given either as a number or as a text holding one (textValue with a point or a comma).
class NumValue {
public:
    template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
    NumValue(T v) : value_(static_cast<double>(v)) {}
    NumValue(std::string_view text);
    NumValue(const char* text) : NumValue(std::string_view(text)) {}
    NumValue(const std::string& text) : NumValue(std::string_view(text)) {}
    double value() const { return value_; }

private:
    double value_ = 0.0;
};

// The decimal marks a text may use: "." only, or "." or "," (never both in one number).
enum class DecimalMarks { Point, PointOrComma };

// The number of a text a user typed or a file gave, read by the one grammar of a field
// (readFieldNumber): the whole text, blanks and tabs around it aside, is the number ("1'000",
// "1 000.5", "-5" with the minus sign U+2212), or the text holds none ("12.5abc", "", "1.2.3").
// With PointOrComma a "," may be the decimal mark instead ("1 000,5"); since the grammar never
// takes the other mark inside a number, a text has at most one reading.
std::optional<double> textNumber(std::string_view text, DecimalMarks marks = DecimalMarks::Point);
// textNumber, 0 for a text that holds no number: for fields that show back what they read, so
// that a refused text shows as 0 and never carries a value.
double textValue(std::string_view text, DecimalMarks marks = DecimalMarks::Point);

// The whole number of a text a user typed or a setting gave, read by textNumber: the whole text,
// blanks and tabs around it aside, is a number without a fraction ("12", "4 326", "1e3"). Nothing
// for a blank text, a text that holds no number ("12ab") and a number with a fraction ("1.5"), so
// that a number at a text's start is never taken for the text's. A number beyond 1e15 either way
// reads as 1e15 with its sign: still too large for any caller's range, without an overflow.
std::optional<long long> wholeTextNumber(std::string_view text);

// A multiplier: a text's number (textNumber, with a point or a comma) that is not 0. A factor of 0
// collapses every point to one value, so it is as unusable as a text that holds no number.
std::optional<double> multiplierField(std::string_view text);

// The value rounded to `decimals` decimals ("." and the decimals only when decimals >= 1), right-aligned
// in width with blanks; width asterisks when it does not fit or is not finite. A result that rounds
// to zero carries no "-".
std::string fixedNumber(double value, int width, int decimals);

// Integer part, truncated toward zero.
double INTEG(double value);
inline double GINTEG(double value) { return INTEG(value); }

// As many decimals as fit into 15 characters (at most 12), at least one digit after the point, fitted
// into width or width asterisks; cut drops trailing zeros of the fraction.
std::string NORMNUM(NumValue value, int width = 15, bool cut = false, bool comma = false);
// NORMNUM's text filled with leading zeros to width, a minus sign kept first.
std::string NORMNUMZERO(NumValue value, int width = 15, bool cut = false, bool comma = false);
// The value with the given decimals, fewer when it would not fit width; no filling.
std::string FORMNUM(NumValue value, int width = 15, int decimals = 2, bool comma = false);
// FORMNUM's text filled with blanks on the right to width.
std::string FORMNUMTAIL(NumValue value, int width = 15, int decimals = 2, bool comma = false);
// Right-aligned in width with leading zeros, a minus sign first; width asterisks when it does not fit.
std::string FORMNUMZERO(NumValue value, int width = 15, int decimals = 2, bool comma = false);
// Right-aligned in width with leading blanks; width asterisks when it does not fit.
std::string FORMNUMBLANK(NumValue value, int width = 15, int decimals = 2, bool comma = false);

// The value with exactly `decimals` decimals appended to out, filled in front to width with `fill`
// (' ', '0' behind a minus sign, or '\0' for no filling). Never fewer decimals: a text that needs
// more room than width takes it. Width asterisks when the value is not finite.
void appendFixed(std::string& out, double value, int width, int decimals, bool comma, char fill);

// The same texts appended to out, without a text of their own: for writers of many values.
void appendFORMNUM(std::string& out, NumValue value, int width = 15, int decimals = 2, bool comma = false);
void appendFORMNUMZERO(std::string& out, NumValue value, int width = 15, int decimals = 2, bool comma = false);
void appendFORMNUMBLANK(std::string& out, NumValue value, int width = 15, int decimals = 2, bool comma = false);

// Packed angles rounded to `decimals` decimals with the carry of 60 seconds or minutes:
// GRADROUNDG for sign, degrees, minutes, seconds (DDDMMSS.s), GRADROUNDN for DDDMM.m.
double GRADROUNDG(double value, int decimals);
double GRADROUNDN(double value, int decimals);

}  // namespace vdm
