// RMC and GGA splitting and the sentence checksum (see nmea.h).
#include "gps/nmea/nmea.h"

#include "helpers/tokens.h"
#include "platform/system/numberfield.h"

#include <cmath>
#include <optional>
#include <vector>

namespace vdm::nmea {
namespace {

constexpr std::string_view kSeparators{",*\r", 3};
constexpr std::size_t kRmcFields = 9;
constexpr std::size_t kGgaFields = 13;

// A field's number, read whole by the grammar of every number from outside ("." as the point):
// 0 for a field left empty, nothing for a damaged one ("12.5x", "1.2.3", "nan"), whose number at
// its start would be a position the receiver never sent.
std::optional<double> fieldValue(std::string_view field) {
    if (field.find_first_not_of(' ') == std::string_view::npos) return 0.0;
    const FieldNumber number = readFieldNumber(field);
    if (!number || !std::isfinite(number.value)) return std::nullopt;
    return number.value;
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
    const std::optional<double> t = fieldValue(f[1]), lat = fieldValue(f[3]), lon = fieldValue(f[5]),
                                s = fieldValue(f[7]), d = fieldValue(f[8]);
    // A damaged field makes the sentence no sentence of its type.
    if (!t || !lat || !lon || !s || !d) return kWrongFields;
    time = *t;
    latitude = f[4] == "S" ? -*lat : *lat;
    longitude = f[6] == "W" ? -*lon : *lon;
    speed = *s;
    direction = *d;
    return kValid;
}

int LESEGGA(std::string_view sentence, double& longitude, double& latitude, double& ellipsoidalHeight,
            double& normalHeight, double& time, short& satellites) {
    const std::vector<std::string> f = FASTTOKENSEPARRAY3(sentence, kSeparators, kGgaFields);
    if (f.size() != kGgaFields) return kWrongFields;
    const bool altitudePresent = !blank(f[9]) && f[10] == "M";
    const bool separationPresent = !blank(f[11]) && f[12] == "M";
    const std::optional<double> count = fieldValue(f[7]), quality = fieldValue(f[6]), t = fieldValue(f[1]),
                                lat = fieldValue(f[2]), lon = fieldValue(f[4]),
                                altitude = altitudePresent ? fieldValue(f[9]) : std::optional<double>(0.0),
                                separation = separationPresent ? fieldValue(f[11]) : std::optional<double>(0.0);
    // A damaged field makes the sentence no sentence of its type.
    if (!count || !quality || !t || !lat || !lon || !altitude || !separation) return kWrongFields;
    // A count from outside may be anything: keep it inside the 16-bit field.
    satellites = *count > 32767.0 ? 32767 : *count < -32768.0 ? -32768 : static_cast<short>(*count);
    if (!(*quality > 0.0)) return kNoFix;
    time = *t;
    latitude = f[3] == "S" ? -*lat : *lat;
    longitude = f[5] == "W" ? -*lon : *lon;
    if (altitudePresent) {
        ellipsoidalHeight = *altitude + *separation;
        normalHeight = separationPresent ? *altitude : 0.0;
    } else {
        ellipsoidalHeight = 0.0;
        normalHeight = *separation;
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
