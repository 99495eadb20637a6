#include "helpers/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "platform/system/numberfield.h"

namespace vdm {

namespace {

// Widths and decimals come from settings files too; beyond this they only cost memory.
constexpr int kMaxWidthChars = 1024;

int clampCount(int n) { return std::clamp(n, 0, kMaxWidthChars); }

// Room for any finite double in fixed notation with up to kMaxWidthChars decimals.
constexpr std::size_t kFixedRoomChars = 330 + kMaxWidthChars;

// The common value, exactly as std::to_chars writes it in fixed notation, at a tenth of its cost:
// up to 9 decimals, the value times 10^decimals below 2^52 and not within a ten-millionth of a
// half (so that rounding it to the nearest whole number cannot go either way). The length, or 0
// for any other value, which std::to_chars then writes.
std::size_t commonFixedChars(char* buf, double value, int decimals) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals < 0 || decimals > 9) return 0;
    const double scale = kPowers[decimals];
    if (!(std::fabs(value * scale) < 0x1p52)) return 0;  // NaN and infinities fail here too
    const double nearest = std::nearbyint(value * scale);
    // The exact distance of the scaled value from that whole number, rounded once.
    if (!(std::fabs(std::fma(value, scale, -nearest)) < 0.4999999)) return 0;
    char digits[24];
    const std::size_t count = std::size_t(
        std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(std::fabs(nearest))).ptr - digits);
    const std::size_t d = std::size_t(decimals);
    char* p = buf;
    if (std::signbit(value)) *p++ = '-';
    const std::size_t whole = count > d ? count - d : 0;
    if (whole == 0) {
        *p++ = '0';
    } else {
        p = std::copy_n(digits, whole, p);
    }
    if (d > 0) {
        *p++ = '.';
        p = std::fill_n(p, d - (count - whole), '0');
        p = std::copy_n(digits + whole, count - whole, p);
    }
    return std::size_t(p - buf);
}

// The value rounded to `decimals` decimals into buf (kFixedRoomChars), no padding; "-" dropped when
// every digit is 0. Returns the length.
std::size_t fixedChars(char* buf, double value, int decimals) {
    std::size_t n = commonFixedChars(buf, value, decimals);
    if (n == 0) {
        n = std::size_t(std::to_chars(buf, buf + kFixedRoomChars, value, std::chars_format::fixed, decimals).ptr - buf);
    }
    if (n > 0 && buf[0] == '-' && std::all_of(buf + 1, buf + n, [](char c) { return c == '0' || c == '.'; })) {
        std::memmove(buf, buf + 1, --n);
    }
    return n;
}

std::string fixedText(double value, int decimals) {
    char buf[kFixedRoomChars];
    return std::string(buf, fixedChars(buf, value, decimals));
}

std::string stars(int width) { return std::string(std::size_t(clampCount(width)), '*'); }

bool allStars(const std::string& s) { return !s.empty() && s.find_first_not_of('*') == std::string::npos; }

std::string withoutLeadingBlanks(std::string s) {
    s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
    return s;
}

void firstPointToComma(std::string& s) {
    if (const auto p = s.find('.'); p != std::string::npos) {
        s[p] = ',';
    }
}

// 1-based position of the point in the value's one-decimal text: its integer part's length plus 1.
int pointPosition(double value) {
    char buf[kFixedRoomChars];
    const std::size_t n = fixedChars(buf, value, 1);
    const char* point = static_cast<const char*>(std::memchr(buf, '.', n));
    return point == nullptr ? int(n) + 1 : int(point - buf) + 1;
}

// Decimals reduced so that the integer part, the point and the decimals fit into width.
int fittedDecimals(double value, int width, int decimals) {
    if (decimals > 0) {
        const int p = pointPosition(value);
        if (p + decimals > width) {
            decimals = std::max(0, width - p);
        }
    }
    return decimals;
}

// The normal form before any filling: at most 15 characters of number, then fitted into width.
std::string normalForm(double value, int width, bool cut) {
    if (!std::isfinite(value)) {
        return stars(width);
    }
    const auto integerText = fixedText(value, 0);
    const int integerLength = int(integerText.size());
    if (integerLength > 14) {
        return stars(width);  // no room left for a point and a decimal
    }
    const int decimals = std::clamp(14 - integerLength, 0, 12);
    auto text = fixedText(value, decimals);
    if (cut && text.find('.') != std::string::npos && text.back() == '0') {
        text.erase(text.find_last_not_of('0') + 1);
    }
    if (text.back() == '.') {
        text += '0';
    } else if (text.find('.') == std::string::npos) {
        text += ".0";
    }
    if (int(text.size()) <= width) {
        return text;
    }
    if (text.ends_with(".0")) {
        text.resize(text.size() - 2);
        return int(text.size()) > width ? stars(width) : text;
    }
    const int point = int(text.find('.')) + 1;
    if (width < point - 1) {
        return stars(width);
    }
    // Rounds the already rounded text once more, as the shown text is what the user saw.
    return withoutLeadingBlanks(fixedNumber(textValue(text), width, std::max(0, width - point)));
}

// The finite value with the given decimals, fewer when it would not fit width, into buf; the
// decimals used in `used`. One conversion in the common case: the decimals are reduced by where
// the point of the one-decimal text stands, which can differ from the final text's only by one place.
std::size_t fittedChars(char* buf, double value, int width, int decimals, int& used) {
    std::size_t n = fixedChars(buf, value, decimals);
    if (decimals > 0) {
        const char* point = static_cast<const char*>(std::memchr(buf, '.', n));
        const int p = point == nullptr ? int(n) + 1 : int(point - buf) + 1;
        if (p + 1 + decimals > width) {
            const int fitted = fittedDecimals(value, width, decimals);
            if (fitted != decimals) {
                decimals = fitted;
                n = fixedChars(buf, value, decimals);
            }
        }
    }
    used = decimals;
    return n;
}

void firstPointToComma(char* text, std::size_t n) {
    if (char* p = static_cast<char*>(std::memchr(text, '.', n))) *p = ',';
}

// The n characters of buf appended behind `pad` fill characters: blanks, or zeros behind a leading
// minus sign; the first point as a comma when `comma`.
void appendFilled(std::string& out, const char* buf, std::size_t n, std::size_t pad, char fill, bool comma) {
    const std::size_t start = out.size();
    if (fill == '0' && n > 0 && buf[0] == '-') {
        out += '-';
        out.append(pad, '0');
        out.append(buf + 1, n - 1);
    } else {
        out.append(pad, fill);
        out.append(buf, n);
    }
    if (comma) firstPointToComma(out.data() + start, out.size() - start);
}

// Right-aligned in width, filled with blanks or with zeros behind a leading minus sign.
void appendPadded(std::string& out, double value, int width, int decimals, bool comma, bool zeros) {
    width = clampCount(width);
    if (!std::isfinite(value)) {
        out.append(std::size_t(width), '*');
        return;
    }
    char buf[kFixedRoomChars];
    int used = 0;
    const std::size_t n = fittedChars(buf, value, width, clampCount(decimals), used);
    if (n > std::size_t(width)) {
        out.append(std::size_t(width), '*');
        return;
    }
    appendFilled(out, buf, n, std::size_t(width) - n, zeros ? '0' : ' ', comma && used >= 1);
}

}  // namespace

void appendFixed(std::string& out, double value, int width, int decimals, bool comma, char fill) {
    width = clampCount(width);
    if (!std::isfinite(value)) {
        out.append(std::size_t(width), '*');
        return;
    }
    char buf[kFixedRoomChars];
    const std::size_t n = fixedChars(buf, value, clampCount(decimals));
    const std::size_t pad = fill != '\0' && n < std::size_t(width) ? std::size_t(width) - n : 0;
    // The common value of a file run: neither padded nor with a comma, one copy.
    if (pad == 0 && !(comma && decimals >= 1)) {
        out.append(buf, n);
        return;
    }
    appendFilled(out, buf, n, pad, fill, comma && decimals >= 1);
}

void appendFORMNUM(std::string& out, NumValue value, int width, int decimals, bool comma) {
    const double v = value.value();
    if (!std::isfinite(v)) {
        out += stars(width);
        return;
    }
    char buf[kFixedRoomChars];
    int used = 0;
    const std::size_t n = fittedChars(buf, v, clampCount(width), clampCount(decimals), used);
    if (comma && used >= 1) firstPointToComma(buf, n);
    out.append(buf, n);
}

void appendFORMNUMBLANK(std::string& out, NumValue value, int width, int decimals, bool comma) {
    appendPadded(out, value.value(), width, decimals, comma, false);
}

void appendFORMNUMZERO(std::string& out, NumValue value, int width, int decimals, bool comma) {
    appendPadded(out, value.value(), width, decimals, comma, true);
}

NumValue::NumValue(std::string_view text) : value_(textValue(text, DecimalMarks::PointOrComma)) {}

std::optional<double> textNumber(std::string_view text, DecimalMarks marks) {
    FieldNumber number = readFieldNumber(text);
    if (!number && marks == DecimalMarks::PointOrComma && text.find(',') != std::string_view::npos) {
        number = readFieldNumber(text, FieldRules{','});
    }
    if (!number) return std::nullopt;
    return number.value;
}

double textValue(std::string_view text, DecimalMarks marks) { return textNumber(text, marks).value_or(0.0); }

std::optional<long long> wholeTextNumber(std::string_view text) {
    constexpr double kLargest = 1e15;
    const std::optional<double> value = textNumber(text);
    if (!value || *value != std::trunc(*value)) return std::nullopt;
    return static_cast<long long>(std::clamp(*value, -kLargest, kLargest));
}

std::optional<double> multiplierField(std::string_view text) {
    const std::optional<double> value = textNumber(text, DecimalMarks::PointOrComma);
    if (!value || *value == 0.0) return std::nullopt;
    return value;
}

std::string fixedNumber(double value, int width, int decimals) {
    width = clampCount(width);
    if (!std::isfinite(value)) {
        return stars(width);
    }
    auto text = fixedText(value, clampCount(decimals));
    if (int(text.size()) > width) {
        return stars(width);
    }
    text.insert(0, std::size_t(width) - text.size(), ' ');
    return text;
}

double INTEG(double value) { return std::trunc(value); }

std::string NORMNUM(NumValue value, int width, bool cut, bool comma) {
    auto text = normalForm(value.value(), clampCount(width), cut);
    if (comma) {
        firstPointToComma(text);
    }
    return text;
}

std::string NORMNUMZERO(NumValue value, int width, bool cut, bool comma) {
    width = clampCount(width);
    auto text = normalForm(value.value(), width, cut);
    if (!allStars(text)) {
        const bool negative = !text.empty() && text.front() == '-';
        const std::size_t body = negative ? text.size() - 1 : text.size();
        const std::size_t target = std::size_t(std::max(0, negative ? width - 1 : width));
        if (body < target) {
            text.insert(negative ? 1 : 0, target - body, '0');
        }
    }
    if (comma) {
        firstPointToComma(text);
    }
    return text;
}

std::string FORMNUM(NumValue value, int width, int decimals, bool comma) {
    std::string text;
    appendFORMNUM(text, value, width, decimals, comma);
    return text;
}

std::string FORMNUMTAIL(NumValue value, int width, int decimals, bool comma) {
    auto text = FORMNUM(value, width, decimals, comma);
    const auto target = std::size_t(clampCount(width));
    if (text.size() < target) {
        text.append(target - text.size(), ' ');
    }
    return text;
}

std::string FORMNUMBLANK(NumValue value, int width, int decimals, bool comma) {
    std::string text;
    appendFORMNUMBLANK(text, value, width, decimals, comma);
    return text;
}

std::string FORMNUMZERO(NumValue value, int width, int decimals, bool comma) {
    std::string text;
    appendFORMNUMZERO(text, value, width, decimals, comma);
    return text;
}

namespace {

double roundTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Adds `step` away from zero when the two digits above `below` exceed 59.
double carry(double v, double below, double step) {
    const double digits = std::fabs(std::trunc(v / below) - std::trunc(v / (below * 100.0)) * 100.0);
    if (digits > 59.0) v += v >= 0.0 ? step : -step;
    return v;
}

}  // namespace

double GRADROUNDG(double value, int decimals) {
    double v = roundTo(value, decimals);
    v = carry(v, 1.0, 40.0);
    return carry(v, 100.0, 4000.0);
}

double GRADROUNDN(double value, int decimals) { return carry(roundTo(value, decimals), 1.0, 40.0); }

}  // namespace vdm
