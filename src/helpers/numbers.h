// Number texts of the program: coordinates and parameters as fixed, normal and padded texts, and the
// reader of a number at the start of a text. Always "." as decimal point, whatever the locale;
// "," only when a caller asks for it. Owns no state and never touches a global separator setting.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace vdm {

// A value given either as a number or as a text holding one (its first "," read as ".").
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

// The number at the start of the text: leading blanks, an optional sign, digits with at most one ".";
// reading stops at the first other byte. 0 when the text holds no number in front (or one too large).
double readNumber(std::string_view text);
// readNumber after the text's first "," has become ".".
double readNumberComma(std::string_view text);

// The value of a field that must hold one number and nothing else: blanks and tabs around it, an
// optional sign, digits with at most one "." (at least one digit), an optional exponent ("e5",
// "E-03"). None for anything else ("12.5abc", "1 2", "0x1F", "1.2.3", "-", "nan") and for a value
// beyond the range of a double, so that a partly read field never passes as a coordinate.
std::optional<double> numberField(std::string_view text);

// A multiplier: a number field that is not 0. A factor of 0 collapses every point to one value, so
// it is as unusable as a text that holds no number.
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
