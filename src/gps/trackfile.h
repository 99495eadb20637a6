// The GPS track file: one ";"-separated line of 13 fields per measured point after one header
// line, every line ending in CR LF. Owns the open file; knows nothing of the dialog or the port.
#pragma once

#include <cstdio>
#include <string>

namespace vdm {

// One point as the evaluation hands it over; an empty optional text means the field stays empty.
struct TrackRecord {
    bool position = false;  // fields 1 and 2 (0 when no position was obtained)
    double longitude = 0.0, latitude = 0.0;
    bool ellipsoidalHeight = false, normalHeight = false, speedDirection = false, time = false, satellites = false,
         pointNumber = false;
    double ellipsoidal = 0.0, normal = 0.0, speed = 0.0, direction = 0.0, utc = 0.0;
    int satelliteCount = 0;
    unsigned number = 0;
    std::string east, north, height;  // as the main window handed them back
    std::string description;          // trimmed; ";" becomes "," when written
};

// `value` with `decimals` decimals and "." as the point, whatever the locale.
std::string fixedDecimals(double value, int decimals);

class TrackFile {
public:
    static constexpr const char* kHeader =
        "LonGPS;LatGPS;EllHgt;NormHgt;Speed;Direct;Time;NumSat;PointNum;EastCalc;NorthCalc;HgtCalc;Desc";

    TrackFile() = default;
    ~TrackFile() { close(); }
    TrackFile(const TrackFile&) = delete;
    TrackFile& operator=(const TrackFile&) = delete;

    // Extends an existing file when `extend`, otherwise creates or empties it; a new or emptied
    // file gets the header line. False when the file cannot be opened or the header not written.
    bool open(const std::string& path, bool extend);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    // Appends one record line; false when the write failed.
    bool write(const TrackRecord& record);

    static std::string formatLine(const TrackRecord& record);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace vdm
