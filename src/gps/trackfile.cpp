// The GPS track file (see trackfile.h).
#include "gps/trackfile.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <sys/stat.h>

namespace vdm {
namespace {

bool writeAll(std::FILE* file, const std::string& text) {
    // fwrite may only fill the stream's buffer, so the flush makes a failed write show up here,
    // for this record, instead of at a later close.
    return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

}  // namespace

std::string fixedDecimals(double value, int decimals) {
    // A value too long for the 64 characters, such as 1e70 with its 71 digits, makes to_chars
    // report an error, and the result is "0".
    std::array<char, 64> text{};
    const auto [end, ec] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(text.data(), end) : std::string("0");
}

bool TrackFile::open(const std::string& path, bool extend) {
    // Closing first means a refused or failed open leaves no file open, not even the previous one.
    close();
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    // A track file is a regular file: a folder or device of that name is refused.
    if (exists && !S_ISREG(info.st_mode)) return false;
    // Extending a file that does not exist counts as new, so it still gets its header.
    const bool isNew = !(extend && exists);
    file_ = std::fopen(path.c_str(), isNew ? "wb" : "ab");
    if (!file_) return false;
    if (isNew && !writeAll(file_, std::string(kHeader) + "\r\n")) {
        close();
        return false;
    }
    return true;
}

void TrackFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::string TrackFile::formatLine(const TrackRecord& r) {
    std::string line;
    // The separator is written even for an unfilled field, so later values keep their columns:
    // twelve calls plus the description give 13 fields.
    const auto field = [&line](bool filled, const std::string& text) {
        if (filled) line += text;
        line += ';';
    };
    field(r.position, fixedDecimals(r.longitude, 4));
    field(r.position, fixedDecimals(r.latitude, 4));
    field(r.ellipsoidalHeight, fixedDecimals(r.ellipsoidal, 2));
    field(r.normalHeight, fixedDecimals(r.normal, 2));
    field(r.speedDirection, fixedDecimals(r.speed, 4));
    field(r.speedDirection, fixedDecimals(r.direction, 4));
    field(r.time, fixedDecimals(r.utc, 4));
    field(r.satellites, std::to_string(r.satelliteCount));
    field(r.pointNumber, std::to_string(r.number));
    field(true, r.east);
    field(true, r.north);
    field(true, r.height);
    std::string description = r.description;
    // A ";" left in the description would add a 14th column.
    for (char& c : description)
        if (c == ';') c = ',';
    line += description;
    return line + "\r\n";
}

bool TrackFile::write(const TrackRecord& record) { return file_ && writeAll(file_, formatLine(record)); }

}  // namespace vdm
