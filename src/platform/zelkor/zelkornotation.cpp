#include "platform/zelkor/zelkornotation.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace zelkor {

namespace {

// Packed notations are handled as whole multiples of 1e-9 of their last unit, so that carries are
// exact integer arithmetic. 180 degrees are 6.48e14 nano-seconds, well inside 2^53.
constexpr double kNanoPerUnit = 1e9;
constexpr std::int64_t kNano = 1'000'000'000;
// Decimal minutes keep 1e-11 minute (6e-10 seconds), finer than the packed seconds, so that a
// value goes from seconds to minutes and back to the digit; 360 degrees are 2.2e15 units.
constexpr double kUnitsPerMinute = 1e11;
constexpr std::int64_t kMinuteUnits = 100'000'000'000;
constexpr double kMaxPackedAbs = 4e6;  // beyond any packed angle (360 degrees = 3600000)

}  // namespace

bool isNumericNotation(int notation) {
    return notation == kNotationPackedDms || notation == kNotationDegrees || notation == kNotationPackedDm ||
           notation == kNotationRadians || notation == kNotationGon;
}

std::optional<double> notationToDegrees(int notation, double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double sign = value < 0 ? -1.0 : 1.0;
    const double a = std::fabs(value);
    switch (notation) {
        case kNotationDegrees:
            return value;
        case kNotationRadians:
            return value * 180.0 / std::numbers::pi;
        case kNotationGon:
            return value * 0.9;
        case kNotationPackedDms: {
            if (a > kMaxPackedAbs) return std::nullopt;
            // Validity is judged on the value as given; 59.99999999999 seconds are valid and
            // carry into the next minute through the rounding below.
            if (std::fmod(std::floor(a / 100), 100) >= 60 || std::fmod(a, 100) >= 60) return std::nullopt;
            const auto n = static_cast<std::int64_t>(std::llround(a * kNanoPerUnit));
            const std::int64_t deg = n / (10000 * kNano);
            const std::int64_t min = (n / (100 * kNano)) % 100;
            const std::int64_t sec = n % (100 * kNano);
            return sign * (static_cast<double>(deg) + static_cast<double>(min) / 60.0 +
                           static_cast<double>(sec) / (3600.0 * kNanoPerUnit));
        }
        case kNotationPackedDm: {
            if (a > kMaxPackedAbs || std::fmod(a, 100) >= 60) return std::nullopt;
            const auto n = static_cast<std::int64_t>(std::llround(a * kUnitsPerMinute));
            const std::int64_t deg = n / (100 * kMinuteUnits);
            const std::int64_t min = n % (100 * kMinuteUnits);
            return sign * (static_cast<double>(deg) + static_cast<double>(min) / (60.0 * kUnitsPerMinute));
        }
        default:
            return std::nullopt;
    }
}

double degreesToNotation(int notation, double degrees) {
    const double sign = degrees < 0 ? -1.0 : 1.0;
    const double a = std::fabs(degrees);
    switch (notation) {
        case kNotationRadians:
            return degrees * std::numbers::pi / 180.0;
        case kNotationGon:
            return degrees / 0.9;
        case kNotationPackedDms: {
            const auto n = static_cast<std::int64_t>(std::llround(a * 3600.0 * kNanoPerUnit));
            const std::int64_t deg = n / (3600 * kNano);
            const std::int64_t min = (n / (60 * kNano)) % 60;
            const std::int64_t sec = n % (60 * kNano);
            const std::int64_t packed = deg * 10000 * kNano + min * 100 * kNano + sec;
            return sign * (static_cast<double>(packed) / kNanoPerUnit);
        }
        case kNotationPackedDm: {
            const auto n = static_cast<std::int64_t>(std::llround(a * 60.0 * kUnitsPerMinute));
            const std::int64_t deg = n / (60 * kMinuteUnits);
            const std::int64_t min = n % (60 * kMinuteUnits);
            return sign * (static_cast<double>(deg * 100 * kMinuteUnits + min) / kUnitsPerMinute);
        }
        default:
            return degrees;
    }
}

namespace {

// Parser of sums of products of integers and `strip`.
class StripExpression {
public:
    StripExpression(std::string_view s, int strip, bool drop) : s_(s), strip_(strip), drop_(drop) {}

    std::optional<double> parse() {
        double sum = 0;
        bool first = true;
        while (true) {
            skipBlanks();
            double sign = 1;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) {
                sign = s_[pos_] == '-' ? -1 : 1;
                ++pos_;
            } else if (!first) {
                break;
            }
            auto term = parseTerm();
            if (!term) return std::nullopt;
            sum += sign * *term;
            first = false;
        }
        skipBlanks();
        if (pos_ != s_.size()) return std::nullopt;
        return sum;
    }

private:
    void skipBlanks() {
        while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    }
    std::optional<double> parseFactor(bool& isStrip) {
        skipBlanks();
        if (s_.substr(pos_, 5) == "strip") {
            pos_ += 5;
            isStrip = true;
            return static_cast<double>(strip_);
        }
        double v = 0;
        auto [p, ec] = std::from_chars(s_.data() + pos_, s_.data() + s_.size(), v);
        if (ec != std::errc()) return std::nullopt;
        pos_ = static_cast<std::size_t>(p - s_.data());
        return v;
    }
    std::optional<double> parseTerm() {
        bool hasStrip = false;
        auto v = parseFactor(hasStrip);
        if (!v) return std::nullopt;
        double product = *v;
        double constant = hasStrip ? 1 : *v;
        while (true) {
            skipBlanks();
            if (pos_ >= s_.size() || s_[pos_] != '*') break;
            ++pos_;
            bool isStrip = false;
            auto f = parseFactor(isStrip);
            if (!f) return std::nullopt;
            product *= *f;
            if (isStrip)
                hasStrip = true;
            else
                constant *= *f;
        }
        if (drop_ && hasStrip && constant == 1'000'000) return 0.0;
        return product;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int strip_;
    bool drop_;
};

}  // namespace

std::optional<double> evalStripExpression(std::string_view expr, int strip, bool dropStripMillions) {
    return StripExpression(expr, strip, dropStripMillions).parse();
}

std::string formatNumber(double v) {
    char buf[400];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (ec != std::errc()) return "nan";
    return std::string(buf, p);
}

std::optional<std::string> expandTemplate(std::string_view proj, int strip, bool dropStripMillions) {
    std::string out;
    std::size_t pos = 0;
    while (pos < proj.size()) {
        std::size_t open = proj.find('{', pos);
        if (open == std::string_view::npos) {
            out.append(proj.substr(pos));
            break;
        }
        std::size_t close = proj.find('}', open);
        if (close == std::string_view::npos) return std::nullopt;
        out.append(proj.substr(pos, open - pos));
        auto v = evalStripExpression(proj.substr(open + 1, close - open - 1), strip, dropStripMillions);
        if (!v) return std::nullopt;
        out += formatNumber(*v);
        pos = close + 1;
    }
    return out;
}

std::optional<double> centralMeridian(std::string_view proj, int strip) {
    std::size_t p = proj.find("+lon_0={");
    if (p == std::string_view::npos) return std::nullopt;
    p += 8;
    std::size_t close = proj.find('}', p);
    if (close == std::string_view::npos) return std::nullopt;
    return evalStripExpression(proj.substr(p, close - p), strip, false);
}

}  // namespace zelkor
