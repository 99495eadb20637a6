// A whole file run from the command line, for timing against cs2cs on the same file:
//   bench_filerun make FILE N     writes N points "easting northing" in GK zone 3
//   bench_filerun run IN OUT      GK zone 3 on DHDN (EPSG:1673 set) to UTM 32 on ETRS89
//   bench_filerun run-extra IN OUT  the same run with the extra-parameter report open: the extra
//                                   values are computed and reported once per display tick
//   bench_filerun run-back IN OUT the way back: UTM 32 on ETRS89 (the output of run) to GK zone 3
//                                 on DHDN through the same Helmert set
//   bench_filerun run-grid IN OUT GK zone 3 on DHDN through the BeTA2007 grid to UTM 32 on ETRS89
//   bench_filerun run-across IN OUT  the run of `run` with the source read as values across lines,
//                                    found by the separator (the blank)
//   bench_filerun run-width IN OUT   the same, the values found by width
//   bench_filerun make-notations FILE N  writes N lines "Pt <MGRS notation>;" in zone 32 on WGS 84
//   bench_filerun run-notations IN OUT  MGRS notations read across lines, found by the separator
//                                       (";"), to UTM 32 on ETRS89
//   bench_filerun run-notations-width IN OUT  the same, the notations found by width
//   bench_filerun run-notations-lines IN OUT  the same, one notation a line, found by the separator
//   bench_filerun make-sheets FILE N  writes N lines "<TK25 sheet> <quadrant><quarter>;" on DHDN
//   bench_filerun run-sheets IN OUT   TK25 sheets read across lines, found by the separator (";"),
//                                     to UTM 32 on ETRS89
//   bench_filerun run-sheets-blank IN OUT  the same, the sheets found by their blank
//   bench_filerun run-sheets-lines IN OUT  one sheet a line, found by the separator
//   bench_filerun run-sheets-lines-blank IN OUT  one sheet a line, found by its blank
//   bench_filerun make-blanks FILE N  writes N points of `make` with a run of 64 KiB of blanks,
//                                     tabs or empty lines in front of every hundredth one
//   bench_filerun make-csv FILE N  writes the points of `make` as "easting;northing"
//   bench_filerun make-notations-csv FILE N  writes the notations of make-notations as "Pt;<notation>"
//   bench_filerun make-sheets-csv FILE N  writes the sheets of make-sheets as "Pt;<sheet> <quadrant>"
//   bench_filerun run-columns IN OUT  the run of `run`, one point a line found by its digits
//   bench_filerun run-csv IN OUT      the same from a CSV source (make-csv)
//   bench_filerun run-across-semicolon IN OUT  the same across lines by the separator ";" (make-csv)
//   bench_filerun run-notations-columns IN OUT  MGRS one a line by width (make-notations)
//   bench_filerun run-notations-csv IN OUT  MGRS from a CSV source (make-notations-csv)
//   bench_filerun run-sheets-csv IN OUT  TK25 from a CSV source (make-sheets-csv)
//   bench_filerun make-texts FILE N  writes N points "name;easting;northing;height;description", the
//                                    surveyor's everyday file: plain names and descriptions
//   bench_filerun make-3d FILE N     writes the points of `make` with a height: "easting northing height"
//   bench_filerun make-3d-csv FILE N  the same as "easting;northing;height"
//   bench_filerun make-texts-csv FILE N  the points of make-texts as CSV: some names and descriptions
//                                        in quotes, some of these with the separator inside
//   bench_filerun run-texts-lines IN OUT  the run of `run` in 3D, one point a line by the separator
//                                         ";" (make-texts): the values from the second field on,
//                                         the point's name from the first, its description from the fifth
//   bench_filerun run-across-3d IN OUT  the run of `run` in 3D across lines by the blank (make-3d)
//   bench_filerun run-across-3d-semicolon IN OUT  the same by the separator ";" (make-3d-csv)
//   bench_filerun run-texts-csv IN OUT  the run of run-texts-lines from a CSV source (make-texts-csv)
//   bench_filerun proj RUN IN OUT the same points and pipeline as RUN (run, run-back or run-grid)
//                                 through a plain streaming PROJ loop, as the yardstick: its
//                                 output is byte for byte the run's
// The values are divided by one blank, so the same file feeds both programs; compare with
//   cs2cs -f %.3f +proj=tmerc +lon_0=9 +k=1 +x_0=3500000 +ellps=bessel
//         +towgs84=582,105,414,1.04,0.35,-3.08,8.3 +to +proj=utm +zone=32 +ellps=GRS80
//         +towgs84=0,0,0 IN
// (the target's +towgs84=0,0,0 gives it the datum the run uses; without it cs2cs shifts by a
// ballpark guess instead of the Helmert set). The way back is the same command with the two sides
// exchanged; the grid run is
//   cs2cs -f %.3f +proj=tmerc +lon_0=9 +k=1 +x_0=3500000 +ellps=bessel +nadgrids=BETA2007.gsb
//         +to +proj=utm +zone=32 +ellps=GRS80 +towgs84=0,0,0 IN
// bench/filerun_pairs runs each run against its yardstick as paired whole processes pinned to one
// core, and prints the CPU ratios and the peak memory of both sides.
#include <proj.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

int makeNotations(const char* path, long count) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 1;
  std::string line;
  char figures[16];
  for (long i = 0; i < count; ++i) {
    std::snprintf(figures, sizeof figures, "%05ld%05ld", (i * 173) % 100000, (i * 71) % 100000);
    line = std::string("Pt 32UMV") + figures + ";\r\n";
    if (std::fwrite(line.data(), 1, line.size(), f) != line.size()) return 1;
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

int makeSheets(const char* path, long count) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 1;
  static const char* const kQuadrants[] = {"NW", "NO", "SW", "SO"};
  char line[32];
  for (long i = 0; i < count; ++i) {
    // Rows 10 to 79 and columns 10 to 49: sheets within the grid of the map series.
    const int n = std::snprintf(line, sizeof line, "%02ld%02ld %s%ld;\r\n", 10 + (i * 7) % 70, 10 + (i * 13) % 40,
                                kQuadrants[i % 4], 1 + (i / 4) % 4);
    if (std::fwrite(line, 1, static_cast<std::size_t>(n), f) != static_cast<std::size_t>(n)) return 1;
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

// The points of make(), a run of blanks in front of every hundredth: 64 KiB of spaces, of tabs,
// of empty lines (CR LF) or of all three mixed, in turn. Read as values across lines by the blank
// (run-across), a file of them shows what a run of blanks costs beside the points.
int makeBlanks(const char* path, long count) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 1;
  constexpr std::size_t kRun = 64 * 1024;
  const std::string runs[] = {std::string(kRun, ' '), std::string(kRun, '\t'),
                              [] {
                                std::string s;
                                while (s.size() < kRun) s += "\r\n";
                                return s;
                              }(),
                              [] {
                                std::string s;
                                while (s.size() < kRun) s += " \t \r\n\t";
                                return s;
                              }()};
  std::string line;
  for (long i = 0; i < count; ++i) {
    line = vdm::FORMNUM(3400000.0 + (i % 1000) * 173.219, 17, 3) + " " +
           vdm::FORMNUM(5300000.0 + (i / 1000) * 71.357, 17, 3) + "\r\n";
    if (i % 100 == 0) line.insert(0, runs[(i / 100) % 4]);
    if (std::fwrite(line.data(), 1, line.size(), f) != line.size()) return 1;
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

// The lines of `make` (which: 0), make-notations (1) or make-sheets (2) as two fields parted by
// ";": the first blank of each line, or its text in front of the notation, becomes the separator.
int makeCsv(const char* path, long count, int which) {
  const std::string plain = std::string(path) + ".plain";
  const int made = which == 0   ? make(plain.c_str(), count)
                   : which == 1 ? makeNotations(plain.c_str(), count)
                                : makeSheets(plain.c_str(), count);
  if (made != 0) return made;
  std::FILE* in = std::fopen(plain.c_str(), "rb");
  std::FILE* out = std::fopen(path, "wb");
  bool done = in != nullptr && out != nullptr;
  char line[128];
  while (done && std::fgets(line, sizeof line, in) != nullptr) {
    std::string text = line;
    if (which == 0) {
      text[text.find(' ')] = ';';
    } else {
      // "Pt 32UMV…;" and "1010 NW1;": the notation alone in the second field.
      if (text.back() == '\n') text.pop_back();
      if (text.back() == '\r') text.pop_back();
      if (text.back() == ';') text.pop_back();
      text = "Pt;" + (which == 1 ? text.substr(3) : text) + "\r\n";
    }
    done = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  }
  if (in != nullptr) std::fclose(in);
  std::remove(plain.c_str());
  return out != nullptr && std::fclose(out) == 0 && done ? 0 : 1;
}

// The easting, northing and height of point `i` of make-3d and make-texts: those of `make`, the
// height between 100 and 1,100 m.
std::string easting(long i) { return vdm::FORMNUM(3400000.0 + (i % 1000) * 173.219, 17, 3); }
std::string northing(long i) { return vdm::FORMNUM(5300000.0 + (i / 1000) * 71.357, 17, 3); }
std::string height(long i) { return vdm::FORMNUM(100.0 + (i * 37 % 1000) + (i % 7) * 0.125, 17, 3); }

// The points of `make` with a height, the values parted by `separator`.
int make3d(const char* path, long count, char separator) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 1;
  std::string line;
  for (long i = 0; i < count; ++i) {
    line = easting(i) + separator + northing(i) + separator + height(i) + "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), f) != line.size()) return 1;
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

// The points of make3d with a name in front and a description behind, parted by ";":
// "P1234;3400173.219;5300071.357;312.456;Grenzstein", as a surveyor's file holds them. In a CSV
// file (`csv`) every third name stands in quotes, and three descriptions in eight: one of these
// with the separator inside.
int makeTexts(const char* path, long count, bool csv) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 1;
  static const char* const kDescriptions[] = {"Grenzstein", "Gebaeudeecke", "Kanaldeckel", "Zaun Ecke",
                                              "Mast",       "Baum",         "Hydrant",     "Bordstein"};
  std::string line;
  for (long i = 0; i < count; ++i) {
    const std::string name = "P" + std::to_string(1000 + i);
    const std::string description = kDescriptions[i % 8];
    const bool quotedName = csv && i % 3 == 0;
    const bool quotedDescription = csv && i % 4 == 1;
    const bool separatorInside = csv && i % 8 == 3;
    line = (quotedName ? "\"" + name + "\"" : name) + ";" + easting(i) + ";" + northing(i) + ";" + height(i) + ";" +
           (separatorInside     ? "\"" + description + "; neu\""
            : quotedDescription ? "\"" + description + "\""
                                : description) +
           "\r\n";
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

// The runs: source and target selections, and the PROJ pipeline the library builds for them.
struct RunKind {
  const char* name;
  vdm::filetrans::Selection source, target;
  const char* pipeline;
  PJ_DIRECTION direction;
};

constexpr const char* kHelmertPipeline =
    "+proj=pipeline +step +inv +proj=tmerc +lon_0=9 +k=1 +x_0=3500000 +ellps=bessel "
    "+step +proj=cart +ellps=bessel "
    "+step +proj=helmert +x=582 +y=105 +z=414 +rx=-1.04 +ry=-0.35 +rz=3.08 +s=8.3 +convention=coordinate_frame "
    "+step +inv +proj=cart +ellps=GRS80 +step +proj=utm +zone=32 +ellps=GRS80";
constexpr const char* kGridPipeline =
    "+proj=pipeline +step +inv +proj=tmerc +lon_0=9 +k=1 +x_0=3500000 +ellps=bessel "
    "+step +proj=hgridshift +grids=BETA2007.gsb +step +proj=utm +zone=32 +ellps=GRS80";

const RunKind kRuns[] = {
    {"run", {2, 1, 1, 0, false, true}, {3, 4, 1, 32, true, false}, kHelmertPipeline, PJ_FWD},
    {"run-back", {3, 4, 1, 32, true, false}, {2, 1, 1, 3, false, true}, kHelmertPipeline, PJ_INV},
    {"run-grid", {2, 117, 1, 0, false, true}, {3, 4, 1, 32, true, false}, kGridPipeline, PJ_FWD},
};

const RunKind* runKind(const char* name) {
  for (const RunKind& k : kRuns)
    if (std::strcmp(k.name, name) == 0) return &k;
  return nullptr;
}

// The same points through the plainest streaming PROJ loop, the yardstick of a run: reads of
// 1 MiB, std::from_chars straight from the block, proj_trans_generic on blocks of 4,096 points,
// std::to_chars into one output buffer written every 1 MiB. Timed as a whole process, from outside.
constexpr std::size_t kReadBytes = 1 << 20;
constexpr std::size_t kWriteBytes = 1 << 20;
constexpr std::size_t kBlockPoints = 4096;
constexpr std::size_t kNumberRoom = 32;  // eastings and northings with 3 decimals take 15 or so
constexpr std::size_t kLineRoom = 2 * kNumberRoom + 3;

class ProjLoop {
 public:
  ProjLoop(PJ* pj, PJ_DIRECTION direction, std::FILE* out)
      : pj_(pj), direction_(direction), out_(out), text_(kWriteBytes + kBlockPoints * kLineRoom) {}
  // One line "x y": the numbers are divided by blanks, the line ends in CR LF or LF.
  void line(const char* p, const char* end) {
    double v[2] = {0.0, 0.0};
    for (double& d : v) {
      while (p < end && (*p == ' ' || *p == '\r')) ++p;
      p = std::from_chars(p, end, d).ptr;
    }
    x_[n_] = v[0];
    y_[n_] = v[1];
    if (++n_ == kBlockPoints) block();
  }
  bool finish() {
    block();
    return flush();
  }
  std::size_t points = 0;

 private:
  void block() {
    if (n_ == 0) return;
    proj_trans_generic(pj_, direction_, x_, sizeof(double), n_, y_, sizeof(double), n_, nullptr, 0, 0, nullptr, 0, 0);
    char* q = text_.data() + used_;
    for (std::size_t i = 0; i < n_; ++i) {
      q = std::to_chars(q, q + kNumberRoom, x_[i], std::chars_format::fixed, 3).ptr;
      *q++ = ' ';
      q = std::to_chars(q, q + kNumberRoom, y_[i], std::chars_format::fixed, 3).ptr;
      *q++ = '\r';
      *q++ = '\n';
    }
    used_ = static_cast<std::size_t>(q - text_.data());
    points += n_;
    n_ = 0;
    if (used_ >= kWriteBytes) flush();
  }
  bool flush() {
    written_ = written_ && std::fwrite(text_.data(), 1, used_, out_) == used_;
    used_ = 0;
    return written_;
  }
  PJ* pj_;
  PJ_DIRECTION direction_;
  std::FILE* out_;
  double x_[kBlockPoints], y_[kBlockPoints];
  std::size_t n_ = 0;
  std::vector<char> text_;  // the one output buffer, room for a block behind 1 MiB
  std::size_t used_ = 0;
  bool written_ = true;
};

int projLoop(const RunKind& kind, const char* in, const char* out) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* pj = proj_create(ctx, kind.pipeline);
  std::FILE* source = std::fopen(in, "rb");
  std::FILE* target = std::fopen(out, "wb");
  if (pj == nullptr || source == nullptr || target == nullptr) return 1;
  const auto start = std::chrono::steady_clock::now();
  auto loop = std::make_unique<ProjLoop>(pj, kind.direction, target);
  std::vector<char> block(kReadBytes);
  std::size_t kept = 0;  // the start of a line the last read cut off
  for (;;) {
    const std::size_t n = std::fread(block.data() + kept, 1, block.size() - kept, source);
    const char* p = block.data();
    const char* end = p + kept + n;
    for (const char* eol; (eol = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; p = eol + 1)
      loop->line(p, eol);
    kept = end - p;
    if (n == 0) {
      if (kept > 0) loop->line(p, end);
      break;
    }
    std::memmove(block.data(), p, kept);
    if (kept == block.size()) block.resize(block.size() * 2);  // a line longer than a read
  }
  const bool read = std::ferror(source) == 0;
  std::fclose(source);
  const bool written = loop->finish();
  const bool closed = std::fclose(target) == 0;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "%zu points through PROJ in %.3f s\n", loop->points, seconds);
  proj_destroy(pj);
  proj_context_destroy(ctx);
  return read && written && closed ? 0 : 1;
}

// How the source's points are found: one a line or across lines, by separator or else by width (a
// notation with a blank: by its blank).
// A CSV source: its points one a line, by the separator ";".
enum class Layout { Lines, LinesByWidth, AcrossBySeparator, AcrossByWidth, Csv };

// MGRS notations and TK25 sheets to UTM 32 on ETRS89.
const RunKind kNotationRun = {
    "run-notations", {51, 10, 1000, 1000, false, false}, {3, 4, 1, 32, true, false}, "", PJ_FWD};
const RunKind kSheetRun = {"run-sheets",
                           {vdm::filetrans::kNotationWithBlanksSystem, 1, 1000, 0, false, false},
                           {3, 4, 1, 32, true, false},
                           "",
                           PJ_FWD};

// The runs of values and notations read otherwise than one point a line by the blank.
struct ReadKind {
  const char* name;
  const RunKind& run;
  Layout layout;
  const char* separator = nullptr;  // the source's separator where it is not the run's own
  int readPosition = 0;             // the field or character the point begins at (0: the first)
  bool threeD = false;              // each point has a height behind its northing
  // The fields of the point's name and description (0: none). They are taken as for a target that
  // writes them (KML, GPX); the text target writes the values alone.
  int namePosition = 0;
  int descriptionPosition = 0;
};
const ReadKind kReads[] = {
    {"run-across", kRuns[0], Layout::AcrossBySeparator},
    {"run-width", kRuns[0], Layout::AcrossByWidth},
    {"run-notations", kNotationRun, Layout::AcrossBySeparator},
    {"run-notations-width", kNotationRun, Layout::AcrossByWidth},
    {"run-notations-lines", kNotationRun, Layout::Lines},
    {"run-sheets", kSheetRun, Layout::AcrossBySeparator},
    {"run-sheets-blank", kSheetRun, Layout::AcrossByWidth},
    {"run-sheets-lines", kSheetRun, Layout::Lines},
    {"run-sheets-lines-blank", kSheetRun, Layout::LinesByWidth},
    {"run-columns", kRuns[0], Layout::LinesByWidth},
    {"run-csv", kRuns[0], Layout::Csv, ";"},
    {"run-across-semicolon", kRuns[0], Layout::AcrossBySeparator, ";"},
    // Behind "Pt ": the notation's first character.
    {"run-notations-columns", kNotationRun, Layout::LinesByWidth, nullptr, 4},
    {"run-notations-csv", kNotationRun, Layout::Csv, ";", 2},
    {"run-sheets-csv", kSheetRun, Layout::Csv, ";", 2},
    // 3D: a name and a description beside the values, and values across lines.
    {"run-texts-lines", kRuns[0], Layout::Lines, ";", 2, true, 1, 5},
    {"run-across-3d", kRuns[0], Layout::AcrossBySeparator, nullptr, 0, true},
    {"run-across-3d-semicolon", kRuns[0], Layout::AcrossBySeparator, ";", 0, true},
    {"run-texts-csv", kRuns[0], Layout::Csv, ";", 2, true, 1, 5},
};

int run(const RunKind& kind, const char* in, const char* out, bool extraShown, const ReadKind* read = nullptr) {
  const Layout layout = read != nullptr ? read->layout : Layout::Lines;
  const char* const separator = read != nullptr ? read->separator : nullptr;
  const int readPosition = read != nullptr ? read->readPosition : 0;
  if (!setdllinit()) return 1;
  vdm::filetrans::FileOptions o;
  o.source = layout == Layout::Csv ? vdm::filetrans::SourceFormat::Csv : vdm::filetrans::SourceFormat::Text;
  o.target = vdm::filetrans::TargetFormat::Text;
  o.sourcePath = in;
  o.targetPath = out;
  o.sourceSeparator = " ";
  o.targetSeparator = " ";
  o.acrossLines = layout == Layout::AcrossBySeparator || layout == Layout::AcrossByWidth;
  o.bySeparator = layout == Layout::Lines || layout == Layout::AcrossBySeparator || layout == Layout::Csv;
  o.decimals = 3;
  o.ownDecimalsXZ = o.ownDecimalsYZ = 3;
  o.notationSource = kind.source.system == kNotationRun.source.system || kind.source.system == kSheetRun.source.system;
  if (o.notationSource != 0) {
    o.sourceSeparator = ";";
    o.widthX = 99;  // the widest notation the file dialog takes
  }
  if (separator != nullptr) o.sourceSeparator = separator;
  if (readPosition > 0) o.readPosition = readPosition;
  if (read != nullptr) {
    o.threeD = read->threeD;
    o.pointNamePosition = read->namePosition;
    o.pointDescriptionPosition = read->descriptionPosition;
    o.pointTexts = read->namePosition > 0 || read->descriptionPosition > 0;
  }
  o.sourceSelection = kind.source;
  o.targetSelection = kind.target;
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
  if (argc == 4 && std::strcmp(argv[1], "make-notations") == 0) return makeNotations(argv[2], std::atol(argv[3]));
  if (argc == 4 && std::strcmp(argv[1], "make-sheets") == 0) return makeSheets(argv[2], std::atol(argv[3]));
  if (argc == 4 && std::strcmp(argv[1], "make-blanks") == 0) return makeBlanks(argv[2], std::atol(argv[3]));
  if (argc == 4 && std::strcmp(argv[1], "make-csv") == 0) return makeCsv(argv[2], std::atol(argv[3]), 0);
  if (argc == 4 && std::strcmp(argv[1], "make-notations-csv") == 0) return makeCsv(argv[2], std::atol(argv[3]), 1);
  if (argc == 4 && std::strcmp(argv[1], "make-sheets-csv") == 0) return makeCsv(argv[2], std::atol(argv[3]), 2);
  if (argc == 4 && std::strcmp(argv[1], "make-texts") == 0) return makeTexts(argv[2], std::atol(argv[3]), false);
  if (argc == 4 && std::strcmp(argv[1], "make-3d") == 0) return make3d(argv[2], std::atol(argv[3]), ' ');
  if (argc == 4 && std::strcmp(argv[1], "make-3d-csv") == 0) return make3d(argv[2], std::atol(argv[3]), ';');
  if (argc == 4 && std::strcmp(argv[1], "make-texts-csv") == 0) return makeTexts(argv[2], std::atol(argv[3]), true);
  if (argc == 4 && std::strcmp(argv[1], "run-extra") == 0) return run(kRuns[0], argv[2], argv[3], true);
  for (const ReadKind& k : kReads) {
    if (argc == 4 && std::strcmp(argv[1], k.name) == 0) return run(k.run, argv[2], argv[3], false, &k);
  }
  if (argc == 4 && runKind(argv[1]) != nullptr) return run(*runKind(argv[1]), argv[2], argv[3], false);
  if (argc == 5 && std::strcmp(argv[1], "proj") == 0 && runKind(argv[2]) != nullptr)
    return projLoop(*runKind(argv[2]), argv[3], argv[4]);
  std::fprintf(stderr,
               "usage: bench_filerun make|make-notations|make-sheets|make-blanks|make-csv|make-notations-csv|"
               "make-sheets-csv|make-texts|make-3d|make-3d-csv|make-texts-csv FILE N | "
               "run|run-back|run-grid|run-extra|run-across|run-width|run-notations|run-notations-width|"
               "run-notations-lines|run-sheets|run-sheets-blank|run-sheets-lines|run-sheets-lines-blank|"
               "run-columns|run-csv|run-across-semicolon|run-notations-columns|run-notations-csv|run-sheets-csv|"
               "run-texts-lines|run-across-3d|run-across-3d-semicolon|run-texts-csv "
               "IN OUT | "
               "proj RUN IN OUT\n");
  return 2;
}
