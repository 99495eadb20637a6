// A whole file run from the command line, for timing against cs2cs on the same file:
//   bench_filerun make FILE N     writes N points "easting northing" in GK zone 3
//   bench_filerun run IN OUT      GK zone 3 on DHDN (EPSG:1673 set) to UTM 32 on ETRS89
//   bench_filerun run-extra IN OUT  the same run with the extra-parameter report open: the extra
//                                   values are computed and reported once per display tick
// The values are divided by one blank, so the same file feeds both programs; compare with
//   cs2cs -f %.3f +proj=tmerc +lon_0=9 +k=1 +x_0=3500000 +ellps=bessel
//         +towgs84=582,105,414,1.04,0.35,-3.08,8.3 +to +proj=utm +zone=32 +ellps=GRS80
//         +towgs84=0,0,0 IN
// (the target's +towgs84=0,0,0 gives it the datum the run uses; without it cs2cs shifts by a
// ballpark guess instead of the Helmert set).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "filetrans/filerun.h"
#include "helpers/numbers.h"
#include "platform/zelkor/zelkor.h"

namespace {

int make(const char* path, long count) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 1;
  std::string line;
  for (long i = 0; i < count; ++i) {
    line = vdm::FORMNUM(3400000.0 + (i % 1000) * 173.219, 17, 3) + " " +
           vdm::FORMNUM(5300000.0 + (i / 1000) * 71.357, 17, 3) + "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), f) != line.size()) return 1;
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

class TickingHost : public vdm::filetrans::RunHost {
 public:
  explicit TickingHost(bool extraShown) : extraShown_(extraShown) {}
  void display(const vdm::filetrans::PointValues&, const vdm::filetrans::PointValues&,
               const std::string& progress) override {
    ++displays;
    last = progress;
  }
  bool extraParametersShown() const override { return extraShown_; }
  // What the report window reads of each reported point.
  void refreshExtraParameters() override {
    double v[8];
    if (coordcalcextra(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7])) ++reports;
  }
  int displays = 0;
  int reports = 0;
  std::string last;

 private:
  bool extraShown_;
};

int run(const char* in, const char* out, bool extraShown) {
  if (!setdllinit()) return 1;
  vdm::filetrans::FileOptions o;
  o.source = vdm::filetrans::SourceFormat::Text;
  o.target = vdm::filetrans::TargetFormat::Text;
  o.sourcePath = in;
  o.targetPath = out;
  o.sourceSeparator = " ";
  o.targetSeparator = " ";
  o.decimals = 3;
  o.ownDecimalsXZ = o.ownDecimalsYZ = 3;
  o.sourceSelection = {2, 1, 1, 0, false, true};
  o.targetSelection = {3, 4, 1, 32, true, false};
  vdm::filetrans::RunTexts texts;
  const std::string folder = std::filesystem::temp_directory_path().string() + "/";
  TickingHost host(extraShown);
  const auto start = std::chrono::steady_clock::now();
  const vdm::filetrans::RunResult result = vdm::filetrans::runFile(o, texts, {folder, folder}, host);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "%ld points, %ld errors in %.3f s: %.0f points/s, %d display ticks, %d extra reports\n",
               result.points, result.errors, seconds, result.points / seconds, host.displays, host.reports);
  return result.failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "make") == 0) return make(argv[2], std::atol(argv[3]));
  if (argc == 4 && std::strcmp(argv[1], "run") == 0) return run(argv[2], argv[3], false);
  if (argc == 4 && std::strcmp(argv[1], "run-extra") == 0) return run(argv[2], argv[3], true);
  std::fprintf(stderr, "usage: bench_filerun make FILE N | run IN OUT | run-extra IN OUT\n");
  return 2;
}
