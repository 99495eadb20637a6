// The files of a file run: source, target, protocol and the temporary object file.
#include "filetrans/runfiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "helpers/codepages.h"
#include "helpers/files.h"
#include "objectfiles/conversion.h"
#include "platform/system/regularfile.h"

namespace vdm::filetrans {

namespace {

constexpr std::size_t kOutputBufferBytes = 1 << 20;
constexpr unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};
// The head of a text source in which a wide encoding is looked for.
constexpr std::size_t kTextSampleBytes = 4096;
// The bytes from the first one beyond ASCII on that tell 8-bit text from UTF-8; also the piece in
// which a source is read up to that byte.
constexpr std::size_t kEncodingSampleBytes = 64 * 1024;

std::atomic<bool> gProtocolOpenedBefore{false};
std::atomic<unsigned> gTemporaryCounter{0};

bool writeAll(int fd, const char* data, std::size_t size, int& error) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// What a temporary name appends at most: ".tmp", a process number and "_" and a run number of up
// to ten digits each.
constexpr std::size_t kTemporaryTailBytes = 4 + 10 + 1 + 10;

// A name beside `path` that no other run of any instance uses; a target name too long to take the
// tail gives up its end, so that every legal target has a temporary name.
std::string temporaryNameBeside(const std::string& path) {
  return stemForAppending(path, kTemporaryTailBytes) + ".tmp" + std::to_string(::getpid()) + "_" +
         std::to_string(++gTemporaryCounter);
}

// The process number in `rest` when it starts with "<digits>" and what follows is `tail` (with
// `anyTail`, anything from `tail` on); 0 when it does not.
long processOfName(std::string_view rest, std::string_view tail, bool anyTail) {
  std::size_t digits = 0;
  while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0 || (digits == rest.size() && !tail.empty())) return 0;
  const std::string_view after = rest.substr(digits);
  if (anyTail ? after.substr(0, tail.size()) != tail : after != tail) return 0;
  return std::stol(std::string(rest.substr(0, digits)));
}

// "<digits>_<digits>" and nothing else, as a run numbers its temporary files.
bool runNumber(std::string_view text) {
  const std::size_t bar = text.find('_');
  if (bar == 0 || bar == std::string_view::npos || bar + 1 == text.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (k != bar && (text[k] < '0' || text[k] > '9')) return false;
  }
  return true;
}

// A process that no longer runs: its files are nobody's.
bool processGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

void removeIfGone(const std::filesystem::path& file, long pid) {
  std::error_code ec;
  if (pid != ::getpid() && processGone(pid) &&
      std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec)))
    std::filesystem::remove(file, ec);
}

// The first of a target's files (the target, then its side files) for which `test` holds.
std::string firstTargetFile(const std::string& path, const std::vector<const char*>& sideFiles,
                            bool (*test)(const std::string&)) {
  if (test(path)) return path;
  for (const char* side : sideFiles) {
    const std::string file = objectfiles::sideFileName(path, side);
    if (test(file)) return file;
  }
  return {};
}

// Reads `size` bytes into `into`; fewer only at the end of the file or where reading fails.
std::size_t readFully(int fd, char* into, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, into + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// Where the first byte beyond ASCII stands in `bytes`; its size when none does.
std::size_t firstBeyondAscii(std::string_view bytes) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    if ((word & kHighBits) != 0) break;
  }
  while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
  return at;
}

enum class TextBytes { Ascii, Utf8, EightBit };

// What the text of `fd` is written in, its first `held` bytes in `buffer` (as many as the buffer
// holds unless the file ends there) and the descriptor standing behind them. Decided at the first
// byte beyond ASCII wherever it stands (what stands in front of it reads the same in UTF-8 and in
// every 8-bit code page): the bytes from there on are UTF-8 or they are 8-bit text. The file is
// read in pieces of the buffer's size, never whole.
TextBytes textBytes(int fd, std::string& buffer, std::size_t held) {
  std::size_t at = firstBeyondAscii(std::string_view(buffer.data(), held));
  while (at == held) {
    if (held < buffer.size()) return TextBytes::Ascii;
    held = readFully(fd, buffer.data(), buffer.size());
    at = firstBeyondAscii(std::string_view(buffer.data(), held));
  }
  std::memmove(buffer.data(), buffer.data() + at, held - at);
  held -= at;
  held += readFully(fd, buffer.data() + held, buffer.size() - held);
  return ISSTRUTF8(std::string_view(buffer.data(), held)) == kTextNone ? TextBytes::EightBit : TextBytes::Utf8;
}

}  // namespace

bool writeProtected(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::string writeProtectedTarget(const std::string& path, const std::vector<const char*>& sideFiles) {
  return firstTargetFile(path, sideFiles, writeProtected);
}

bool isSymbolicLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string linkedTarget(const std::string& path, const std::vector<const char*>& sideFiles) {
  return firstTargetFile(path, sideFiles, isSymbolicLink);
}

FileStamp stampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {true, static_cast<std::int64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void removeLeftovers(const std::string& targetPath, const std::string& userFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!targetPath.empty()) {
    const fs::path target(targetPath);
    const std::string name = target.filename().string();
    const std::string ext = target.extension().string();
    const std::string stem = name.substr(0, name.size() - ext.size());
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The names as the runs form them, a long name cut as they cut it.
    const std::string textName = stemForAppending(name, kTemporaryTailBytes);
    const std::string tableName = stemForAppending(name, kTableTemporaryTailBytes);
    const std::string shapeStem = stemForAppending(stem, objectfiles::kShapeTemporaryTailBytes);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string entry = it->path().filename().string();
      std::string_view rest(entry);
      if (rest.starts_with(textName + ".tmp") && runNumber(rest.substr(textName.size() + 4))) {
        // A text, CSV, KML, GPX or Generate target: "<target>.tmp<pid>_<n>".
        removeIfGone(it->path(), processOfName(rest.substr(textName.size() + 4), "_", true));
      } else if (rest.starts_with(tableName + ".vdm")) {
        // A table target: "<target>.vdm<pid>.dbf".
        removeIfGone(it->path(), processOfName(rest.substr(tableName.size() + 4), ".dbf", false));
      } else if (!stem.empty() && rest.starts_with(shapeStem + "_vdmtmp")) {
        // A shapefile target's files: "<stem>_vdmtmp<pid>_<n>" and a suffix.
        const std::string_view numbered = rest.substr(shapeStem.size() + 7);
        const std::size_t dot = numbered.find('.');
        if (dot != std::string_view::npos && runNumber(numbered.substr(0, dot)))
          removeIfGone(it->path(), processOfName(numbered, "_", true));
      }
    }
  }
  if (!userFolder.empty()) {
    // Temporary object files: "veldomar.<pid>_<n>.tmp".
    for (fs::directory_iterator it(userFolder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string entry = it->path().filename().string();
      std::string_view rest(entry);
      if (rest.size() < 14 || !rest.starts_with("veldomar.") || !rest.ends_with(".tmp")) continue;
      const std::string_view numbered = rest.substr(9, rest.size() - 13);
      if (runNumber(numbered)) removeIfGone(it->path(), processOfName(numbered, "_", true));
    }
  }
}

std::string systemErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  const bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

// ---------------------------------------------------------------- source

SourceFile::Open SourceFile::open(const std::string& path, bool textSource, std::string& error,
                                  std::size_t bufferBytes) {
  file_.close();
  start_ = 0;
  eightBit_ = false;
  beyondAscii_ = false;
  if (!file_.open(path, bufferBytes)) {
    if (file_.error() == kErrorNotRegularFile) return Open::NotRegular;
    error = systemErrorText(file_.error());
    return Open::CannotOpen;
  }
  const auto size = FSEEKLARGE(file_, 0, 2);
  if (!size || *size < 1) {
    file_.close();
    return Open::Empty;
  }
  FSEEKLARGE(file_, 0, 0);
  if (textSource) {
    // Bytes through the line reader would be a line; a second descriptor reads the text raw.
    int openError = 0;
    const int fd = openRegularFile(path, openError);
    std::string head(kEncodingSampleBytes, '\0');
    const std::size_t held = fd >= 0 ? readFully(fd, head.data(), head.size()) : 0;
    const std::string_view start(head.data(), held);
    if (start.starts_with(std::string_view(reinterpret_cast<const char*>(kByteOrderMark), 3))) start_ = 3;
    const std::string wide = start_ > 0 ? std::string() : wideTextEncoding(start.substr(0, kTextSampleBytes));
    if (!wide.empty()) {
      if (fd >= 0) ::close(fd);
      file_.close();
      start_ = 0;
      error = wide;
      return Open::WideText;
    }
    if (fd >= 0) {
      // Behind a byte-order mark the text is UTF-8 whatever its bytes; they are looked at only for
      // whether any lies beyond ASCII.
      if (start_ > 0) head.erase(0, static_cast<std::size_t>(start_));
      const TextBytes bytes = textBytes(fd, head, held - static_cast<std::size_t>(start_));
      eightBit_ = start_ == 0 && bytes == TextBytes::EightBit;
      beyondAscii_ = bytes != TextBytes::Ascii;
      ::close(fd);
    }
  }
  if (start_ > 0) FSEEKLARGE(file_, start_, 0);
  return Open::Ok;
}

// ---------------------------------------------------------------- target

TargetBytes existingTargetBytes(const std::string& path, std::string& wide) {
  wide.clear();
  int openError = 0;
  const int fd = openRegularFile(path, openError);
  if (fd < 0) return TargetBytes::None;
  std::string head(kEncodingSampleBytes, '\0');
  const std::size_t held = readFully(fd, head.data(), head.size());
  const std::string_view start(head.data(), held);
  TargetBytes found = TargetBytes::None;
  if (start.starts_with(std::string_view(reinterpret_cast<const char*>(kByteOrderMark), 3))) {
    found = TargetBytes::Utf8;
  } else if (wide = wideTextEncoding(start.substr(0, kTextSampleBytes)); !wide.empty()) {
    found = TargetBytes::Wide;
  } else {
    const TextBytes bytes = textBytes(fd, head, held);
    found = bytes == TextBytes::Utf8       ? TargetBytes::Utf8
            : bytes == TextBytes::EightBit ? TargetBytes::EightBit
                                           : TargetBytes::None;
  }
  ::close(fd);
  return found;
}

TargetFile::~TargetFile() {
  if (fd_ >= 0) discard();
}

void TargetFile::fail(int error) {
  if (failure_.empty()) failure_ = systemErrorText(error);
}

bool TargetFile::open(const std::string& path, bool extend) {
  if (fd_ >= 0) discard();
  path_ = path;
  temporary_.clear();
  extended_ = false;
  oldLength_ = 0;
  written_ = 0;
  buffer_.clear();
  buffer_.reserve(kOutputBufferBytes);
  failure_.clear();
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    fail(EINVAL);
    return false;
  }
  if (extend && exists) {
    // Never through a link: the run would extend whatever file it names.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) {
      fail(errno);
      return false;
    }
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) {
      fail(errno);
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    oldLength_ = end;
    extended_ = true;
    return true;
  }
  temporary_ = temporaryNameBeside(path);
  const mode_t mode = exists ? (info.st_mode & 07777) : 0666;
  fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd_ < 0) {
    fail(errno);
    temporary_.clear();
    return false;
  }
  return true;
}

bool TargetFile::flush() {
  if (fd_ < 0 || !failure_.empty()) return failure_.empty();
  int error = 0;
  if (!writeAll(fd_, buffer_.data(), buffer_.size(), error)) {
    fail(error);
    return false;
  }
  buffer_.clear();
  return true;
}

bool TargetFile::write(std::string_view bytes) {
  if (fd_ < 0 || !failure_.empty()) return false;
  if (buffer_.size() + bytes.size() > kOutputBufferBytes && !flush()) return false;
  buffer_.append(bytes);
  written_ += static_cast<std::int64_t>(bytes.size());
  return true;
}

bool TargetFile::commit() {
  if (fd_ < 0) return failure_.empty();
  bool ok = flush();
  if (ok && ::fsync(fd_) != 0) {
    fail(errno);
    ok = false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && ok) {
    fail(errno);
    ok = false;
  }
  if (ok && !temporary_.empty() && ::rename(temporary_.c_str(), path_.c_str()) != 0) {
    fail(errno);
    ok = false;
  }
  if (!ok) {
    discard();
    return false;
  }
  temporary_.clear();
  extended_ = false;
  return true;
}

void TargetFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  } else if (extended_) {
    // An extended target loses what this run appended, nothing more.
    if (::truncate(path_.c_str(), oldLength_) != 0) fail(errno);
  }
  extended_ = false;
}

// ---------------------------------------------------------------- protocol

ProtocolFile::~ProtocolFile() { close(); }

bool ProtocolFile::openedBefore() { return gProtocolOpenedBefore.load(); }
void ProtocolFile::forgetOpenedBefore() { gProtocolOpenedBefore = false; }

bool ProtocolFile::open(const std::string& folder) {
  close();
  failed_ = false;
  path_ = pathIn(folder);
  if (!ISDIR(folder) && !DIRMAKEPATH(folder)) return false;
  struct stat info {};
  // Never through a link: the first opening would empty whatever file it names.
  if (::lstat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
  // Only a protocol that opens starts anew; a failed opening leaves the old one untouched.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (gProtocolOpenedBefore ? O_APPEND : O_TRUNC);
  fd_ = ::open(path_.c_str(), flags, 0666);
  if (fd_ < 0) return false;
  if (!gProtocolOpenedBefore) {
    // O_TRUNC emptied it; later openings append.
    gProtocolOpenedBefore = true;
  }
  ::lseek(fd_, 0, SEEK_END);
  return true;
}

std::int64_t ProtocolFile::size() const {
  if (fd_ < 0) return 0;
  struct stat info {};
  return ::fstat(fd_, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

bool ProtocolFile::write(std::string_view text) {
  if (fd_ < 0) return false;
  const std::string ansi = CONVUNICODE2ANSI(CONVUTF82UNICODE(text));
  int error = 0;
  if (!writeAll(fd_, ansi.data(), ansi.size(), error)) failed_ = true;
  return !failed_;
}

bool ProtocolFile::writeLine(std::string_view line) {
  std::string text(line);
  text += "\r\n";
  return write(text);
}

bool ProtocolFile::close() {
  if (fd_ < 0) return !failed_;
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  return !failed_;
}

// ---------------------------------------------------------------- temporary object file

bool TemporaryObjectFile::create(const std::string& folder) {
  close();
  path_ = folder + "veldomar." + std::to_string(::getpid()) + "_" + std::to_string(++gTemporaryCounter) + ".tmp";
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd_ < 0) path_.clear();
  return fd_ >= 0;
}

void TemporaryObjectFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace vdm::filetrans
