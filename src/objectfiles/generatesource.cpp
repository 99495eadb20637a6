// The Generate source.
#include "objectfiles/generatesource.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "objectfiles/tempobject.h"
#include "platform/system/numberfield.h"

namespace vdm::objectfiles {

namespace {

// Lines longer than this are no Generate lines; the limit keeps a damaged file from filling memory.
constexpr std::size_t kMaxLineBytes = 64 * 1024;
constexpr std::size_t kReadBlockBytes = 64 * 1024;

// Streams the lines of a file; CR LF, a lone CR and a lone LF each end one line.
class LineSource {
 public:
  explicit LineSource(int fd) : fd_(fd) {}
  // False at the end of the file or on a failed read (then failure() is set).
  bool next(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    for (;;) {
      if (pos_ == end_) {
        if (!fill()) return !line.empty() || tooLong;
        if (skipLf_ && buffer_[pos_] == '\n') ++pos_;
        skipLf_ = false;
        if (pos_ == end_) continue;
      }
      const char* start = buffer_.data() + pos_;
      const std::size_t n = end_ - pos_;
      std::size_t take = 0;
      while (take < n && start[take] != '\r' && start[take] != '\n') ++take;
      const bool hit = take < n;
      if (line.size() + take > kMaxLineBytes) {
        tooLong = true;
      } else {
        line.append(start, take);
      }
      pos_ += take;
      if (hit) {
        const char c = buffer_[pos_++];
        if (c == '\r') {
          if (pos_ < end_) {
            if (buffer_[pos_] == '\n') ++pos_;
          } else {
            skipLf_ = true;
          }
        }
        return true;
      }
    }
  }
  const std::string& failure() const { return failure_; }

 private:
  bool fill() {
    buffer_.resize(kReadBlockBytes);
    for (;;) {
      const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) failure_ = std::strerror(errno);
      if (got <= 0) return false;
      pos_ = 0;
      end_ = static_cast<std::size_t>(got);
      return true;
    }
  }
  int fd_;
  std::string buffer_;
  std::size_t pos_ = 0, end_ = 0;
  bool skipLf_ = false;
  std::string failure_;
};

enum class LineKind { Ignored, Number, End };

LineKind lineKind(std::string_view& line) {
  std::size_t first = 0;
  while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
  line.remove_prefix(first);
  if (line.empty()) return LineKind::Ignored;
  const char c = line.front();
  if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+') return LineKind::Number;
  for (std::size_t i = 0; i + 2 < line.size(); ++i) {
    if ((line[i] | 0x20) == 'e' && (line[i + 1] | 0x20) == 'n' && (line[i + 2] | 0x20) == 'd') return LineKind::End;
  }
  return LineKind::Ignored;
}

bool numberChar(char c, bool afterNumber) {
  return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || (c == 'E' && afterNumber);
}

}  // namespace

bool generateValues(std::string_view line, double values[4], int& count) {
  count = 0;
  std::size_t i = 0;
  bool afterNumber = false;
  while (i < line.size() && count < 4) {
    if (!numberChar(line[i], afterNumber)) {
      afterNumber = false;
      ++i;
      continue;
    }
    // A value: the run of number characters from here, read as one number. A run that holds more
    // than a number ("1.2.3", "1-2", "--5") is a damaged line: the number at its start would be a
    // value the file never held.
    std::size_t end = i;
    bool prev = afterNumber;
    while (end < line.size() && numberChar(line[end], prev)) {
      prev = true;
      ++end;
    }
    const FieldNumber number = readFieldNumber(line.substr(i, end - i));
    if (!number || !std::isfinite(number.value)) return false;
    values[count++] = number.value;
    i = end;
    afterNumber = true;
  }
  return true;
}

Conversion convertGenerateToTemp(const std::string& path, int tempFd, bool threeD, ConversionHost& host) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {kTextReadFailed, "(" + std::string(std::strerror(errno)) + ")"};
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  std::string text;
  bool tooLong = false;
  // The kind from the content: an object file ends each object with an end line, so after the
  // first end line that follows a number line it goes on with a further object or end line; a
  // point file holds at most its one closing end line.
  bool objectFile = false;
  {
    LineSource lines(fd);
    bool numberSeen = false, endSeen = false;
    while (!objectFile && lines.next(text, tooLong)) {
      std::string_view line = text;
      const LineKind kind = lineKind(line);
      if (kind == LineKind::Ignored) continue;
      if (endSeen) objectFile = true;
      if (kind == LineKind::Number) numberSeen = true;
      if (kind == LineKind::End && numberSeen) endSeen = true;
    }
    if (!lines.failure().empty()) return {kTextReadFailed, "(" + lines.failure() + ")"};
    if (::lseek(fd, 0, SEEK_SET) != 0) return {kTextReadFailed, "(" + std::string(std::strerror(errno)) + ")"};
  }

  LineSource lines(fd);
  TempAppender out(tempFd);
  struct Point {
    double x, y, z;
  };
  std::vector<Point> points;
  std::int32_t rec = 0, id = -1, part = 0;
  long lineNumber = 0;
  bool idExpected = true, atEnd = false, first = true;
  double v[4];
  int n = 0;
  auto formatError = [](long line) { return Conversion{kTextGenerateFormat, std::to_string(line)}; };
  auto wholeId = [](double value, std::int32_t& result) {
    const double cut = std::trunc(value);
    if (!(cut >= -2147483648.0 && cut <= 2147483647.0)) return false;
    result = static_cast<std::int32_t>(cut);
    return true;
  };

  while (!atEnd) {
    if (host.stopRequested()) return {kTextCancelled, {}};
    points.clear();
    int shape = 0;
    bool label = false;
    long objectLine = 0;
    for (;;) {
      if (!lines.next(text, tooLong)) {
        atEnd = true;
        break;
      }
      ++lineNumber;
      if (tooLong) return formatError(lineNumber);
      std::string_view line = text;
      const LineKind kind = lineKind(line);
      if (kind == LineKind::Ignored) continue;
      if (kind == LineKind::End) {
        if (idExpected) continue;
        idExpected = true;
        break;
      }
      if (!generateValues(line, v, n)) return formatError(lineNumber);
      if (!objectFile) {
        if (n < 3) continue;
        if (!wholeId(v[0], id)) return formatError(lineNumber);
        part = 1;
        shape = n == 4 ? 11 : 1;
        points.push_back({v[1], v[2], n == 4 ? v[3] : 0.0});
        objectLine = lineNumber;
        break;
      }
      if (idExpected) {
        std::int32_t newId = 0;
        if (n == 2 || !wholeId(v[0], newId)) return formatError(lineNumber);
        if (newId == id && part > 0) {
          ++part;
        } else {
          id = newId;
          part = 1;
        }
        if (n == 1) {
          shape = 3;
        } else {
          shape = n == 4 ? 15 : 5;
          label = true;
          points.push_back({v[1], v[2], n == 4 ? v[3] : 0.0});
        }
        idExpected = false;
        objectLine = lineNumber;
        continue;
      }
      if (n == 2) {
        if (shape > 10) return formatError(lineNumber);
        points.push_back({v[0], v[1], 0.0});
      } else if (n == 3) {
        if (shape < 10) shape += 10;
        points.push_back({v[0], v[1], v[2]});
      }
    }
    if (!lines.failure().empty()) return {kTextReadFailed, "(" + lines.failure() + ")"};
    const std::size_t k = points.size();
    if (k == 0) {
      // An id line directly followed by its end line is an object without points.
      if (!atEnd || !idExpected) return formatError(objectLine != 0 ? objectLine : lineNumber);
      break;
    }
    if (first && threeD && shape < 10) host.hint(kTextNoHeights);
    first = false;
    ++rec;
    host.progress(rec);
    if (label) {
      if (k < 3) return formatError(objectLine);
      if (points[1].x != points[k - 1].x || points[1].y != points[k - 1].y) points.push_back(points[1]);
    } else if (shape == 3 || shape == 13) {
      if (k < 2) return formatError(objectLine);
      if (points[0].x == points[k - 1].x && points[0].y == points[k - 1].y) shape += 2;
    }
    TempRecord r;
    r.rid = id;
    r.shp = shape;
    r.rec = rec;
    for (std::size_t i = 0; i < points.size(); ++i) {
      r.prt = label && i == 0 ? kLabelPart : part;
      r.x = points[i].x;
      r.y = points[i].y;
      r.z = points[i].z;
      if (!out.append(r)) return {kTextWriteFailed, "(" + out.failure() + ")"};
    }
  }
  if (!out.flush()) return {kTextWriteFailed, "(" + out.failure() + ")"};
  if (rec == 0) return {kTextGenerateEmpty, {}};
  return {};
}

}  // namespace vdm::objectfiles
