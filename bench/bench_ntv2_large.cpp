// Activating a 4 GiB NTv2 grid (16384 x 16384 nodes, written as a sparse file in a temporary
// folder; another side length may be given as the argument) and one shift through it: time and peak memory of the
// activation, and the shifted point against `cct +proj=hgridshift` on the same file. Prints its figures; exit 1 when
// the shift disagrees with cct or a call is refused.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zelkor/zelkor.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The first argument may replace this before the grid is written; the corner, size and offset
// calculations below read it on each call.
std::int64_t gSide = 16384;     // rows and columns of nodes
constexpr double kIncSec = 10;  // node spacing, seconds
// In seconds the latitude is 182044.08, between the node rows at 182040 and 182050, so the shift
// has to be interpolated and cannot be read from one node.
constexpr double kPointLon = 9.1234, kPointLat = 50.5678;
// The grid is centred on the point; longitudes count positive west.
double southSec() { return std::round(kPointLat * 360) * 10 - gSide / 2 * kIncSec; }
// Rounding degrees times 360 and multiplying by 10 snaps the centre to whole node spacings. With
// the default side that is -32840, less 8192 spacings of 10 seconds: -114760. The minus in front
// of the longitude turns east positive into west positive.
double eastSec() { return std::round(-kPointLon * 360) * 10 - gSide / 2 * kIncSec; }
constexpr std::int64_t kPatch = 8;  // rows and columns of real shifts around the point

// Appends one 16-byte record: the label padded with blanks to 8 bytes, then the value in the
// machine's own byte order. Bytes a shorter value leaves, as the last four of an integer, stay
// zero. Neither label nor value may be longer than 8 bytes, since nothing here checks the lengths.
void putRecord(std::vector<unsigned char>& out, std::string_view label, const void* value, std::size_t size) {
  std::array<unsigned char, 16> record{};
  std::memset(record.data(), ' ', 8);
  std::memcpy(record.data(), label.data(), label.size());
  std::memcpy(record.data() + 8, value, size);
  out.insert(out.end(), record.begin(), record.end());
}
void putInt(std::vector<unsigned char>& out, std::string_view label, std::int32_t v) { putRecord(out, label, &v, 4); }
void putReal(std::vector<unsigned char>& out, std::string_view label, double v) { putRecord(out, label, &v, 8); }
// The text is padded with blanks to 8 bytes, so an empty one gives an all-blank value; a longer
// one would overrun the array.
void putText(std::vector<unsigned char>& out, std::string_view label, std::string_view v) {
  std::array<char, 8> text{};
  text.fill(' ');
  std::memcpy(text.data(), v.data(), v.size());
  putRecord(out, label, text.data(), 8);
}

// A short write counts as a failure. The offset is explicit, so calls don't depend on a file
// position.
bool writeAt(int fd, const void* data, std::size_t size, off_t offset) {
  return ::pwrite(fd, data, size, offset) == static_cast<ssize_t>(size);
}

// The grid: zero shifts everywhere (holes of the sparse file) but a patch of smoothly varying
// shifts around the point, so that the interpolation has something to show.
bool writeGrid(const std::string& path) {
  // 11 records describe the file and 11 the single sub-grid. Their order is part of the format,
  // and together they take 22 * 16 = 352 bytes, where the nodes begin.
  std::vector<unsigned char> head;
  putInt(head, "NUM_OREC", 11);
  putInt(head, "NUM_SREC", 11);
  putInt(head, "NUM_FILE", 1);
  putText(head, "GS_TYPE", "SECONDS");
  putText(head, "VERSION", "NTv2.0");
  putText(head, "SYSTEM_F", "DHDN");
  putText(head, "SYSTEM_T", "ETRS89");
  putReal(head, "MAJOR_F", 6377397.155);
  putReal(head, "MINOR_F", 6356078.963);
  putReal(head, "MAJOR_T", 6378137.0);
  putReal(head, "MINOR_T", 6356752.314);
  putText(head, "SUB_NAME", "LARGE");
  putText(head, "PARENT", "NONE");
  putText(head, "CREATED", "");
  putText(head, "UPDATED", "");
  putReal(head, "S_LAT", southSec());
  // N nodes span N - 1 spacings, hence the side less one here and for the western edge.
  putReal(head, "N_LAT", southSec() + (gSide - 1) * kIncSec);
  putReal(head, "E_LONG", eastSec());
  putReal(head, "W_LONG", eastSec() + (gSide - 1) * kIncSec);
  putReal(head, "LAT_INC", kIncSec);
  putReal(head, "LONG_INC", kIncSec);
  putInt(head, "GS_COUNT", static_cast<std::int32_t>(gSide * gSide));
  const off_t nodes = static_cast<off_t>(head.size());
  // Each node takes four 4-byte floats. The default side gives 16384 * 16384 * 16 + 352 =
  // 4294967648 bytes.
  const off_t size = nodes + static_cast<off_t>(gSide * gSide * 16);

  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Extending the file after the header makes all the nodes read as zero without writing them.
  bool ok = writeAt(fd, head.data(), head.size(), 0) && ::ftruncate(fd, size) == 0;
  // Row of the node at or south of the point, less half the patch. By default (182044.08 - 100120)
  // / 10 gives 8192, so the patch covers rows 8188 to 8195 and encloses the point.
  const auto row0 = static_cast<std::int64_t>((kPointLat * 3600 - southSec()) / kIncSec) - kPatch / 2;
  const auto col0 = static_cast<std::int64_t>((-kPointLon * 3600 - eastSec()) / kIncSec) - kPatch / 2;
  for (std::int64_t r = row0; ok && r < row0 + kPatch; ++r) {
    std::vector<float> values;
    for (std::int64_t c = col0; c < col0 + kPatch; ++c) {
      // Latitude shift, longitude shift and their two accuracies, in the node order of NTv2. The
      // shifts are linear in row and column, with different slopes for each, so swapped axes would
      // show in the result.
      values.insert(values.end(), {static_cast<float>(1.5 + 0.01 * r + 0.003 * c),
                                   static_cast<float>(-4.2 + 0.02 * c - 0.005 * r), 0.01f, 0.01f});
    }
    // Nodes run row by row from the south and within a row from the east, so one write holds the
    // patch's part of a single row.
    ok = writeAt(fd, values.data(), values.size() * sizeof(float), nodes + static_cast<off_t>((r * gSide + col0) * 16));
  }
  // Closing comes first in the condition so that the descriptor is released even when a write
  // failed.
  return ::close(fd) == 0 && ok;
}

// Resident peak of this process in KiB; resetPeak starts a new peak from the present size.
long peakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) {
      long v = 0;
      const char* p = line.c_str() + 6;
      while (*p == ' ' || *p == '\t') ++p;
      std::from_chars(p, line.c_str() + line.size(), v);
      return v;
    }
  }
  // Reached when the status file can't be read or has no such line.
  return -1;
}
// The temporary stream is closed at the end of the statement, so the request has reached the
// kernel before the function returns.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Without a precision, to_chars writes the fewest digits that read back as the same double, so cct
// receives exactly the point used here.
std::string shortest(double v) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  // The bound includes the end of the string, so an empty last entry is tried too; an empty entry
  // gives the bare name, relative to the current folder.
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

// cct on one point from a file; its output line.
bool runCct(const std::string& cct, const std::string& grid, const std::string& points, std::string& output) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> args = {cct, "-d", "12", "+proj=hgridshift", "+grids=" + grid, points};
  // The pointers refer into the strings of args, which must stay unchanged until the spawn; the
  // list ends with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, cct.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // posix_spawn returns the error number itself, so anything but zero means no child to wait for.
  if (spawned != 0) {
    ::close(fds[0]);
    return false;
  }
  char buffer[4096];
  // Reading ends once the write end is closed everywhere, which is why the parent closed its own
  // copy first. Draining the pipe before waiting keeps a child with much output from blocking.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool twoNumbers(std::string_view text, double& a, double& b) {
  // from_chars doesn't skip leading blanks, and cct pads its columns with them.
  auto skip = [&] {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  };
  skip();
  auto r1 = std::from_chars(text.data(), text.data() + text.size(), a);
  if (r1.ec != std::errc()) return false;
  text.remove_prefix(static_cast<std::size_t>(r1.ptr - text.data()));
  skip();
  return std::from_chars(text.data(), text.data() + text.size(), b).ec == std::errc();
}

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string_view arg = argv[1];
    // The upper limit keeps the node count at 2^28, which fits the 32-bit count in the header.
    if (std::from_chars(arg.data(), arg.data() + arg.size(), gSide).ec != std::errc() || gSide < 2 || gSide > 16384) {
      std::fprintf(stderr, "side length from 2 to 16384 expected\n");
      return 1;
    }
  }
  // mkdtemp replaces the X's in place, so the string holds the real folder name afterwards.
  std::string pattern = (fs::temp_directory_path() / "bench_ntv2_XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path dir = pattern;
  // Removes the folder and the grid on every return below; the error_code overload reports a
  // failure without throwing from the destructor.
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{dir};
  const std::string grid = (dir / "large.gsb").string();
  if (!writeGrid(grid)) {
    std::fprintf(stderr, "cannot write %s\n", grid.c_str());
    return 1;
  }
  if (!setdllinit()) {
    std::string e;
    geterrorcode(e);
    std::fprintf(stderr, "setdllinit: %s\n", e.c_str());
    return 1;
  }
  // Read before the reset, which discards the peak reached so far.
  const long before = peakKiB();
  resetPeak();
  const auto start = Clock::now();
  const bool activated = setntvbinaryfile(grid);
  const double activation = secondsSince(start);
  const long activationPeak = peakKiB();
  std::string error;
  if (!activated) {
    geterrorcode(error);
    std::fprintf(stderr, "setntvbinaryfile: %s\n", error.c_str());
    return 1;
  }
  std::printf("grid: %s, %.2f GiB\n", grid.c_str(), static_cast<double>(fs::file_size(grid)) / (1 << 30));
  std::printf("activation: %.4f s, peak resident %.1f MB (process before it %.1f MB)\n", activation,
              activationPeak / 1024.0, before / 1024.0);

  const auto shiftStart = Clock::now();
  double lon = 0, lat = 0;
  std::string text;
  if (!coordtransex(kPointLon, kPointLat, {}, 6, 208, 1000, 1000, false, lon, lat, text, 6, 209, 1000, 1000, false)) {
    geterrorcode(error);
    std::fprintf(stderr, "coordtransex: %s\n", error.c_str());
    return 1;
  }
  // The peak isn't reset again after the activation, so this figure covers both steps.
  std::printf("first shift: %.4f s, peak resident %.1f MB\n", secondsSince(shiftStart), peakKiB() / 1024.0);

  const std::string cct = findProgram("cct");
  if (cct.empty()) {
    // A missing cct counts as success, as the timings have already been printed.
    std::printf("cct not installed: shift not compared\n");
    return 0;
  }
  const std::string points = (dir / "point.txt").string();
  // The two zeros are height and time. The temporary stream closes here, so the file is complete
  // before cct opens it.
  std::ofstream(points) << shortest(kPointLon) << ' ' << shortest(kPointLat) << " 0 0\n";
  std::string output;
  double cctLon = 0, cctLat = 0;
  if (!runCct(cct, grid, points, output) || !twoNumbers(output, cctLon, cctLat)) {
    std::fprintf(stderr, "cct failed: %s\n", output.c_str());
    return 1;
  }
  const double diff = std::max(std::fabs(lon - cctLon), std::fabs(lat - cctLat));
  std::printf("shift: %s %s -> %s %s, cct %s %s, difference %.3g degrees\n", shortest(kPointLon).c_str(),
              shortest(kPointLat).c_str(), shortest(lon).c_str(), shortest(lat).c_str(), shortest(cctLon).c_str(),
              shortest(cctLat).c_str(), diff);
  // 1e-10 degrees is about a hundredth of a millimetre on the ground; the 12 decimals asked of cct
  // resolve a hundred times finer.
  return diff <= 1e-10 ? 0 : 1;
}
