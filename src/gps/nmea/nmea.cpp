// RMC and GGA splitting and the sentence checksum (see nmea.h).
#include "gps/nmea/nmea.h"

#include "helpers/tokens.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace vdm::nmea {
namespace {

constexpr std::string_view kSeparators{",*\r", 3};
constexpr std::size_t kRmcFields = 9;
constexpr std::size_t kGgaFields = 13;

// The decimal number a field begins with ("." as the point, leading blanks allowed); 0 otherwise.
double fieldValue(std::string_view field) {
    std::size_t start = field.find_first_not_of(' ');
    if (start == std::string_view::npos) return 0.0;
    field.remove_prefix(start);
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    // Only a decimal number counts: "nan", "inf" and the like give 0 as any other text does.
    if (field.empty() ||
        !(field.front() == '-' || field.front() == '.' || (field.front() >= '0' && field.front() <= '9')))
        return 0.0;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value, std::chars_format::fixed);
    return ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

bool blank(std::string_view field) { return field.find_first_not_of(' ') == std::string_view::npos; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

int LESERMC(std::string_view sentence, double& longitude, double& latitude, double& time, double& speed,
            double& direction) {
    const std::vector<std::string> f = FASTTOKENSEPARRAY3(sentence, kSeparators, kRmcFields);
    if (f.size() != kRmcFields) return kWrongFields;
    if (f[2] != "A") return kNoFix;
    time = fieldValue(f[1]);
    latitude = fieldValue(f[3]);
    if (f[4] == "S") latitude = -latitude;
    longitude = fieldValue(f[5]);
    if (f[6] == "W") longitude = -longitude;
    speed = fieldValue(f[7]);
    direction = fieldValue(f[8]);
    return kValid;
}

int LESEGGA(std::string_view sentence, double& longitude, double& latitude, double& ellipsoidalHeight,
            double& normalHeight, double& time, short& satellites) {
    const std::vector<std::string> f = FASTTOKENSEPARRAY3(sentence, kSeparators, kGgaFields);
    if (f.size() != kGgaFields) return kWrongFields;
    // A count from outside may be anything: keep it inside the 16-bit field.
    const double count = fieldValue(f[7]);
    satellites = count > 32767.0 ? 32767 : count < -32768.0 ? -32768 : static_cast<short>(count);
    if (!(fieldValue(f[6]) > 0.0)) return kNoFix;
    time = fieldValue(f[1]);
    latitude = fieldValue(f[2]);
    if (f[3] == "S") latitude = -latitude;
    longitude = fieldValue(f[4]);
    if (f[5] == "W") longitude = -longitude;
    const bool altitudePresent = !blank(f[9]) && f[10] == "M";
    const bool separationPresent = !blank(f[11]) && f[12] == "M";
    const double altitude = altitudePresent ? fieldValue(f[9]) : 0.0;
    const double separation = separationPresent ? fieldValue(f[11]) : 0.0;
    if (altitudePresent) {
        ellipsoidalHeight = altitude + separation;
        normalHeight = separationPresent ? altitude : 0.0;
    } else {
        ellipsoidalHeight = 0.0;
        normalHeight = separation;
    }
    return kValid;
}

std::string CHECKSUM(std::string_view body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    constexpr char kHex[] = "0123456789ABCDEF";
    return {kHex[(sum >> 4) & 0xF], kHex[sum & 0xF]};
}

bool checksumValid(std::string_view sentence) {
    while (!sentence.empty() && (sentence.back() == '\r' || sentence.back() == '\n')) sentence.remove_suffix(1);
    if (sentence.size() < 4 || sentence.front() != '$') return false;
    const std::size_t star = sentence.size() - 3;
    if (sentence[star] != '*') return false;
    const int high = hexDigit(sentence[star + 1]);
    const int low = hexDigit(sentence[star + 2]);
    if (high < 0 || low < 0) return false;
    const std::string_view body = sentence.substr(1, star - 1);
    // A second "*" means the sentence was cut and joined with another.
    if (body.find('*') != std::string_view::npos) return false;
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    return static_cast<int>(sum) == high * 16 + low;
}

std::string_view sentenceType(std::string_view line) {
    if (line.size() < 6 || line[0] != '$') return {};
    return line.substr(3, 3);
}

}  // namespace vdm::nmea
