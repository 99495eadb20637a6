#include "usersystems/usersettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>

#include "helpers/codepages.h"
#include "helpers/language.h"
#include "helpers/numbers.h"
#include "platform/system/regularfile.h"

namespace vdm::usersystems {

namespace {

constexpr double kMinSemiAxisM = 6000000.0;
constexpr double kMaxSemiAxisM = 6700000.0;
constexpr double kMaxInverseFlattening = 2000.0;
constexpr int kKnkLines = 20;
constexpr int kKneLines = 8;
constexpr int kKntLines = 18;
constexpr std::size_t kValuesPerStep = 7;
constexpr std::size_t kTranslations = 3;
// A settings file is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;
constexpr int kUtf8CodePage = 65001;

bool axisInRange(double value) { return value >= kMinSemiAxisM && value <= kMaxSemiAxisM; }
bool flatteningInRange(double value) { return value >= 0.0 && value <= kMaxInverseFlattening; }

std::string digits(int value, std::size_t width) {
  char buffer[16];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value < 0 ? 0 : value);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// The comment lives as UTF-8 in the program and as the Windows code page in the file.
std::string toFileText(const std::string& text) {
  std::string out;
  return CONVMULTIBYTE2MULTIBYTE(text, kUtf8CodePage, out, kCodePageAnsi) ? out : text;
}
// A file's text as the program's UTF-8, decided as the readers of coordinate files decide a source's
// code page: UTF-8 after a byte order mark or where the bytes are UTF-8, else the Windows code page.
std::string fromFileText(std::string_view bytes) {
  switch (ISSTRUTF8(bytes)) {
    case kTextUtf8Bom:
      return std::string(bytes.substr(kUtf8ByteOrderMark.size()));
    case kTextUtf8:
      return std::string(bytes);
    default:
      return CONVANSI2UTF8(bytes);
  }
}

// A line break inside a text would shift every later line of the file.
std::string oneLine(const std::string& text) {
  std::string line = text;
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return line;
}

bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string body;
  for (const std::string& line : lines) body += toFileText(oneLine(line)) + "\r\n";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (done < body.size()) {
    const ssize_t n = ::write(fd, body.data() + done, body.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

// The file's lines without their ends, at least `count` of them (missing ones empty). A file of
// fewer than `required` lines ended early and is refused.
std::optional<std::vector<std::string>> readLines(const std::string& path, const char* header, std::size_t count,
                                                  std::size_t required, SettingsFileError& error) {
  int code = 0;
  const std::optional<std::string> bytes = readRegularFile(path, code, kMaxSettingsFileBytes);
  if (!bytes) {
    error = SettingsFileError::CannotOpen;
    return std::nullopt;
  }
  const std::string body = fromFileText(*bytes);
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < body.size()) {
    std::size_t end = body.find('\n', from);
    if (end == std::string::npos) end = body.size();
    std::string line = body.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    from = end + 1;
  }
  if (lines.empty() || lines.front() != header) {
    error = SettingsFileError::WrongHeader;
    return std::nullopt;
  }
  // A file that holds every line of its format is whole even when its last line lacks the line
  // end, as files written by hand often do. One that ends without it inside an earlier line was
  // cut off: the values that line and the lines after it held would load as blanks. So would
  // those of one that ends at a line end before the lines it needs: unknown, not empty.
  if (body.back() != '\n' && lines.size() < count) {
    error = SettingsFileError::Cut;
    return std::nullopt;
  }
  if (lines.size() < required) {
    error = SettingsFileError::EndsEarly;
    return std::nullopt;
  }
  if (lines.size() < count) lines.resize(count);
  error = SettingsFileError::None;
  return lines;
}

// A user-system file needs every line but its comment, the last one.
std::optional<std::vector<std::string>> readUserSystemLines(const std::string& path, const char* header,
                                                            std::size_t count, SettingsFileError& error) {
  return readLines(path, header, count, count - 1, error);
}

int numberOf(const std::string& text) { return headerNumber(text).value_or(0); }

}  // namespace

std::string cutSettingsFileText() {
  constexpr int kTextLastLineCut = 97;
  return GETSPRACHFILETEXT("DTAKOORDTRANS")[kTextLastLineCut];
}

bool writeSettingsLines(const std::string& path, const std::vector<std::string>& lines) {
  return writeLines(path, lines);
}

std::optional<std::vector<std::string>> readSettingsLines(const std::string& path, const char* header,
                                                          std::size_t count, SettingsFileError& error) {
  return readLines(path, header, count, 1, error);
}

bool writeKnkFile(const std::string& path, const KnkContent& c) {
  std::vector<std::string> lines{kKnkHeader, digits(c.type1, 2), digits(c.type2, 2)};
  lines.insert(lines.end(), c.texts1.begin(), c.texts1.end());
  lines.insert(lines.end(), c.texts2.begin(), c.texts2.end());
  lines.push_back(c.comment);
  return writeLines(path, lines);
}

std::optional<KnkContent> readKnkFile(const std::string& path, SettingsFileError& error) {
  const auto lines = readUserSystemLines(path, kKnkHeader, kKnkLines, error);
  if (!lines) return std::nullopt;
  KnkContent c;
  c.header = {(*lines)[1], (*lines)[2]};
  c.type1 = numberOf((*lines)[1]);
  c.type2 = numberOf((*lines)[2]);
  for (int i = 0; i < kUserParameters; ++i) {
    c.texts1[static_cast<std::size_t>(i)] = (*lines)[static_cast<std::size_t>(3 + i)];
    c.texts2[static_cast<std::size_t>(i)] = (*lines)[static_cast<std::size_t>(11 + i)];
  }
  c.comment = (*lines)[19];
  return c;
}

bool writeKneFile(const std::string& path, const KneContent& c) {
  return writeLines(path, {kKneHeader, digits(c.sourceNumber, 4), digits(c.targetNumber, 4), c.sourceMajor,
                           c.sourceMinor, c.targetMajor, c.targetMinor, c.comment});
}

std::optional<KneContent> readKneFile(const std::string& path, SettingsFileError& error) {
  const auto lines = readUserSystemLines(path, kKneHeader, kKneLines, error);
  if (!lines) return std::nullopt;
  const std::vector<std::string>& l = *lines;
  return KneContent{numberOf(l[1]), numberOf(l[2]), l[3], l[4], l[5], l[6], l[7], {l[1], l[2]}};
}

bool isRotationOrScale(std::size_t index) { return index % kValuesPerStep >= kTranslations; }

bool writeKntFile(const std::string& path, const KntContent& c) {
  std::vector<std::string> lines{kKntHeader, digits(c.method, 1), digits(c.shifts, 1)};
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    lines.push_back(c.method == kMolodensky && isRotationOrScale(i) ? std::string("0.0") : c.values[i]);
  }
  lines.push_back(c.comment);
  return writeLines(path, lines);
}

std::optional<KntContent> readKntFile(const std::string& path, SettingsFileError& error) {
  const auto lines = readUserSystemLines(path, kKntHeader, kKntLines, error);
  if (!lines) return std::nullopt;
  KntContent c;
  c.header = {(*lines)[1], (*lines)[2]};
  c.method = numberOf((*lines)[1]);
  c.shifts = numberOf((*lines)[2]);
  for (std::size_t i = 0; i < c.values.size(); ++i) c.values[i] = (*lines)[3 + i];
  c.comment = (*lines)[17];
  return c;
}

std::optional<int> checkedUserType(int code) {
  if (code < 1 || code > kLargestUserType) return std::nullopt;
  return code;
}

std::optional<int> headerNumber(const std::string& text) {
  constexpr long long kLargest = 1000000000;
  const std::optional<long long> value = wholeTextNumber(text);
  if (!value || *value > kLargest || *value < -kLargest) return std::nullopt;
  return static_cast<int>(*value);
}

std::vector<std::string> splitParameterNames(const std::string& answer) {
  std::vector<std::string> names;
  const std::string text = answer + "\r\n";
  std::size_t from = 0;
  while (true) {
    const std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos || end == from) break;
    names.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return names;
}

EllipsoidCheck inverseFlatteningOf(double a, double b) {
  if (!axisInRange(a) || !axisInRange(b) || a < b) return {false, 0.0};
  if (a == b) return {true, 0.0};
  const double x = a / (a - b);
  return {flatteningInRange(x), x};
}

EllipsoidCheck semiMinorOf(double a, double x) {
  if (!axisInRange(a) || !flatteningInRange(x)) return {false, 0.0};
  if (x == 0.0) return {true, a};
  const double b = a - a / x;
  return {axisInRange(b) && a > b, b};
}

bool unreadableNumber(const std::string& text) {
  return text.find_first_not_of(" \t") != std::string::npos && !textNumber(text, DecimalMarks::PointOrComma);
}

std::string parameterText(double value) { return NORMNUM(value, 12, true); }
std::string axisText(double value) { return NORMNUM(value, 15, true); }
std::string flatteningText(double value) { return NORMNUM(value, 10, true); }
std::string datumText(double value) { return NORMNUM(value, 12, true); }

}  // namespace vdm::usersystems
