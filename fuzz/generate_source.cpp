// The Generate source on arbitrary text: whatever the file holds, the conversion ends with a
// result, and what it appended to the temporary object file is read back whole: records only, as
// many as its bytes hold, each object's records together and numbered in order, of one id and one
// shape type, a point one record, a line two or more and open, a polygon a closed ring (behind
// its label point), and every coordinate a number the file holds (a height 0 where none is).
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "memory_source.h"
#include "objectfiles/generatesource.h"
#include "objectfiles/tempobject.h"

namespace {
struct Host : vdm::objectfiles::ConversionHost {
  bool stopRequested() override { return false; }
  void hint(int) override {}
  void sideFile(int, const std::string&) override {}
  void progress(long) override {}
};

bool numberCharacter(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'E'; }

// Every number the text holds, read in the C locale's way: each run of digits, points, signs and
// exponent letters, and each part of it behind an exponent letter, read as far as it is a number
// (a plus in front left out).
std::set<double> numbersIn(std::string_view text) {
  std::set<double> found;
  const auto read = [&](std::string_view run) {
    if (!run.empty() && run.front() == '+') run.remove_prefix(1);
    double value = 0.0;
    if (std::from_chars(run.data(), run.data() + run.size(), value).ec == std::errc()) found.insert(value);
  };
  for (std::size_t i = 0; i < text.size();) {
    if (!numberCharacter(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && numberCharacter(text[end])) ++end;
    read(text.substr(i, end - i));
    for (std::size_t e = i; e < end; ++e) {
      if (text[e] == 'E') read(text.substr(e + 1, end - e - 1));
    }
    i = end;
  }
  return found;
}

bool same(const vdm::objectfiles::TempRecord& a, const vdm::objectfiles::TempRecord& b) {
  return a.x == b.x && a.y == b.y;
}

// One object's records, in the order they were appended.
void judgeObject(const std::vector<vdm::objectfiles::TempRecord>& object, const std::set<double>& numbers) {
  using fuzzsource::require;
  using vdm::objectfiles::kLabelPart;
  const int shape = object.front().shp;
  require(shape == 1 || shape == 3 || shape == 5 || shape == 11 || shape == 13 || shape == 15);
  const bool heights = shape > 10;
  for (std::size_t i = 0; i < object.size(); ++i) {
    const vdm::objectfiles::TempRecord& r = object[i];
    require(r.rid == object.front().rid && r.shp == shape && r.rec == object.front().rec);
    // A vertex in front of the first with a height keeps 0.
    require(numbers.contains(r.x) && numbers.contains(r.y) && (r.z == 0.0 || (heights && numbers.contains(r.z))));
    require(r.prt == kLabelPart ? (i == 0 && shape % 10 == 5) : r.prt >= 1 && r.prt == object.back().prt);
  }
  const std::size_t first = object.front().prt == kLabelPart ? 1 : 0;
  const std::size_t vertices = object.size() - first;
  switch (shape % 10) {
    case 1:
      require(object.size() == 1);
      break;
    case 3:
      require(vertices >= 2 && !same(object[first], object.back()));
      break;
    default:
      require(vertices >= 2 && same(object[first], object.back()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsource::require;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string& path = fuzzsource::holding(text);
  const int temp = ::memfd_create("objects", MFD_CLOEXEC);
  if (temp < 0) return 0;
  Host host;
  const vdm::objectfiles::Conversion result =
      vdm::objectfiles::convertGenerateToTemp(path, temp, size > 0 && (data[0] & 1), host);

  struct stat written {};
  require(::fstat(temp, &written) == 0 && written.st_size % vdm::objectfiles::kTempRecordBytes == 0);
  const auto count = static_cast<std::size_t>(written.st_size) / vdm::objectfiles::kTempRecordBytes;
  const std::set<double> numbers = numbersIn(text);
  std::string bytes(static_cast<std::size_t>(written.st_size), '\0');
  require(::pread(temp, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
  std::vector<vdm::objectfiles::TempRecord> object;
  for (std::size_t k = 0; k < count; ++k) {
    const vdm::objectfiles::TempRecord r =
        vdm::objectfiles::decodeRecord(bytes.data() + k * vdm::objectfiles::kTempRecordBytes);
    require(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
    if (!object.empty() && r.rec != object.front().rec) {
      // Objects are numbered from 1 in the order they stand in the file, with no gap.
      require(r.rec == object.front().rec + 1);
      judgeObject(object, numbers);
      object.clear();
    }
    require(k > 0 || r.rec == 1);
    object.push_back(r);
  }
  // A conversion that fails may leave its last object's records behind in part.
  if (!object.empty() && result.ok()) judgeObject(object, numbers);
  // A conversion that ends well has appended at least one object.
  require(!result.ok() || count > 0);
  ::close(temp);
  return 0;
}
