// CSV sources from outside: the point readers must read every line to its end without leaving it,
// under the option mix the first byte picks, and every point they give must be a finite number
// that is the whole number of a field.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "filetrans/csvreader.h"
#include "strict_number.h"

namespace {

class NoSink : public vdm::filetrans::ErrorSink {
 public:
  void errorLine(const std::string&) override {}
};

// True when `value` is the number of a field of the text: the pieces between separators and line
// ends, without double quotes around them (a doubled one inside is one).
bool numberOfAField(std::string_view text, char sep, bool comma, double value) {
  for (std::string_view piece : strict::split(text, std::string{sep, '\r', '\n'})) {
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
    std::string field;
    if (piece.size() >= 2 && piece.front() == '"' && piece.back() == '"') piece = piece.substr(1, piece.size() - 2);
    for (std::size_t i = 0; i < piece.size(); ++i) {
      field += piece[i] == ',' && comma ? '.' : piece[i];
      if (piece[i] == '"' && i + 1 < piece.size() && piece[i + 1] == '"') ++i;
    }
    const std::optional<double> n = strict::number(field, std::string_view(&sep, 1));
    if (n && *n == value) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  using namespace vdm::filetrans;
  const std::uint8_t flags = data[0];
  FileOptions o;
  o.sourceSeparator = std::string(1, static_cast<char>(data[1]));
  o.readPosition = data[2] % 6;
  o.threeD = (flags & 1) != 0;
  o.fieldTakeOver = (flags & 2) != 0;
  o.textTakeOver = (flags & 4) != 0;
  o.decimalCommaSource = (flags & 8) != 0;
  o.swappedSource = (flags & 16) != 0;
  o.valueWindow = (flags & 32) != 0;
  o.valueTakeOver = o.valueWindow;
  o.xMin = "0";
  o.yMax = "1e6";
  o.pointTexts = (flags & 64) != 0;
  o.pointNamePosition = data[2] % 4;
  o.pointDescriptionPosition = data[2] % 7;
  const bool notation = (flags & 128) != 0;

  const int fd = ::memfd_create("csv", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (::write(fd, data + 3, size - 3) != static_cast<ssize_t>(size - 3)) std::abort();
  vdm::LargeFile file;
  if (!file.open("/proc/self/fd/" + std::to_string(fd), 64)) std::abort();
  ::close(fd);

  RunTexts texts;
  RecordTexts record;
  NoSink sink;
  CsvPointReader reader(file, o, texts, record, sink, notation);
  PointValues point;
  std::string error;
  for (long counter = 1; counter <= static_cast<long>(size) + 2; ++counter) {
    const int code = reader.read(point, error, counter);
    if (code == kSourceEnd) return 0;
    if (code == kPointRead && !(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.h))) {
      std::abort();
    }
    // A separator that may stand inside a number cuts numbers into pieces that no field holds.
    const char sep = o.sourceSeparator[0];
    const bool plainSeparator =
        !(strict::digit(sep) || std::string_view(".,+-eE'_ \"\t").find(sep) != std::string_view::npos ||
          static_cast<unsigned char>(sep) >= 0x80);
    if (code == kPointRead && !notation && plainSeparator) {
      const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
      strict::require(numberOfAField(text, sep, o.decimalCommaSource, point.x));
      strict::require(numberOfAField(text, sep, o.decimalCommaSource, point.y));
      if (o.threeD) strict::require(numberOfAField(text, sep, o.decimalCommaSource, point.h));
    }
  }
  std::abort();  // more records than lines: the reader does not move on
}
