// Reading text files of any size line by line, with 64-bit positions: the handle the point readers keep open
// for a whole file run, its line reader and its seek.
// Owns the file descriptor and its read buffer; knows nothing of the records the lines hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/regularfile.h"

namespace vdm {

inline constexpr int kFileErrorEndOfFile = 257;
inline constexpr std::size_t kDefaultReadBufferBytes = 64 * 1024;

// An open file for reading. Move-only; closes its descriptor when destroyed.
class LargeFile {
public:
    LargeFile() = default;
    ~LargeFile();
    LargeFile(LargeFile&& other) noexcept;
    LargeFile& operator=(LargeFile&& other) noexcept;
    LargeFile(const LargeFile&) = delete;
    LargeFile& operator=(const LargeFile&) = delete;

    // Opens the regular file `path` for reading; false with error() set to the system's error number, or to
    // kErrorNotRegularFile for a folder, FIFO or device, on failure.
    // `bufferBytes` is the size of each read from the system (at least 1).
    bool open(const std::string& path, std::size_t bufferBytes = kDefaultReadBufferBytes);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // The file error of the last operation: 0 after success, kFileErrorEndOfFile when a line was asked for at
    // the end of the file, else the system's error number.
    int error() const { return error_; }
    // True when the last line read was longer than the maximum and was cut (the rest of it was skipped).
    bool lineTooLong() const { return lineTooLong_; }
    // The position of the next byte to be read.
    std::int64_t position() const { return filePosition_ - static_cast<std::int64_t>(end_ - begin_); }

private:
    friend void FREADLINELARGE(LargeFile& file, std::string& line, std::size_t maxLength);
    friend std::optional<std::int64_t> FSEEKLARGE(LargeFile& file, std::int64_t offset, int origin);
    friend long FREADLARGE(LargeFile& file, char* out, std::size_t count);

    // Refills an empty buffer: bytes read, 0 at the end, -1 on a read error (error_ set).
    long fill();

    int fd_ = -1;
    int error_ = 0;
    bool lineTooLong_ = false;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::int64_t filePosition_ = 0;  // of the byte behind the buffered ones
};

// The next line without its line end (CR, LF or CR LF, also when a CR LF falls across two reads). A line longer
// than `maxLength` bytes comes back cut to `maxLength` bytes with lineTooLong() set, and the rest of it is
// skipped, so that it stays one record. "" with error() kFileErrorEndOfFile at the end of the file, "" with the
// system's error number when reading fails; an empty line is "" with error() 0.
std::string FREADLINELARGE(LargeFile& file, std::size_t maxLength = 256);
// The same into line, whose room is kept from line to line.
void FREADLINELARGE(LargeFile& file, std::string& line, std::size_t maxLength);

// Up to `count` bytes from the current position into `out`, line ends included: the number read (fewer
// only at the end of the file), or -1 with error() set when reading fails.
long FREADLARGE(LargeFile& file, char* out, std::size_t count);

// Moves to `offset` bytes from origin 0 (start of the file), 1 (current position) or 2 (end of the file).
// The new position, or nullopt (error() set, position unchanged) when the target lies before the start of the
// file, the origin is unknown or the system refuses.
std::optional<std::int64_t> FSEEKLARGE(LargeFile& file, std::int64_t offset, int origin = 0);

}  // namespace vdm
