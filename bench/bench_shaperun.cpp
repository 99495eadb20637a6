// Whole file runs on shapefiles from the command line, for timing against ogr2ogr on the same files:
//   bench_shaperun points FILE.csv N       writes N points "x,y" in UTM zone 32 (WGS 84)
//   bench_shaperun polygons FILE.csv N     writes N squares with a square hole as WKT
//   bench_shaperun run IN OUT              UTM zone 32 on WGS 84 to geographic WGS 84; source and
//                                          target format by extension (.shp, .txt, .csv, .dbf, .kml,
//                                          .gpx, .gen)
// Turn a CSV into the shapefile source with
//   ogr2ogr -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y IN.shp IN.csv     (points)
//   ogr2ogr -nlt POLYGON IN.shp IN.csv                                      (polygons, from "WKT")
// and compare a shapefile-to-shapefile run with
//   ogr2ogr -s_srs EPSG:32632 -t_srs EPSG:4326 OUT.shp IN.shp
// A text source of the same points is the CSV written with ";" (`sed 's/,/;/'`, header removed).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "filetrans/filerun.h"
#include "filetrans/runfiles.h"
#include "platform/zelkor/zelkor.h"

namespace {

using vdm::filetrans::SourceFormat;
using vdm::filetrans::TargetFormat;

using vdm::filetrans::lowerExtension;

int points(const char* path, long count) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 1;
  bool ok = std::fprintf(f, "x,y\n") > 0;
  for (long i = 0; ok && i < count; ++i) {
    ok = std::fprintf(f, "%.3f,%.3f\n", 400000.0 + (i % 1000) * 173.219, 5300000.0 + (i / 1000) * 71.357) > 0;
  }
  return std::fclose(f) == 0 && ok ? 0 : 1;
}

int polygons(const char* path, long count) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 1;
  bool ok = std::fprintf(f, "WKT,id\n") > 0;
  for (long i = 0; ok && i < count; ++i) {
    const double x = 400000.0 + (i % 1000) * 250.0, y = 5300000.0 + (i / 1000) * 250.0;
    ok = std::fprintf(f,
                      "\"POLYGON((%.3f %.3f,%.3f %.3f,%.3f %.3f,%.3f %.3f,%.3f %.3f),"
                      "(%.3f %.3f,%.3f %.3f,%.3f %.3f,%.3f %.3f,%.3f %.3f))\",%ld\n",
                      x, y, x, y + 200, x + 200, y + 200, x + 200, y, x, y,  //
                      x + 50, y + 50, x + 150, y + 50, x + 150, y + 150, x + 50, y + 150, x + 50, y + 50, i) > 0;
  }
  return std::fclose(f) == 0 && ok ? 0 : 1;
}

int run(const std::string& in, const std::string& out) {
  if (!setdllinit()) return 1;
  vdm::filetrans::FileOptions o;
  const std::string from = lowerExtension(in), to = lowerExtension(out);
  o.source = from == ".shp" ? SourceFormat::Shape : SourceFormat::Text;
  o.target = to == ".shp"   ? TargetFormat::Shape
             : to == ".kml" ? TargetFormat::Kml
             : to == ".gpx" ? TargetFormat::Gpx
             : to == ".gen" ? TargetFormat::Generate
             : to == ".csv" ? TargetFormat::Csv
             : to == ".dbf" ? TargetFormat::DBase
                            : TargetFormat::Text;
  o.sourcePath = in;
  o.targetPath = out;
  o.sourceSeparator = ";";
  o.targetSeparator = ";";
  o.decimals = 9;
  o.ownDecimalsXZ = o.ownDecimalsYZ = 9;
  o.sourceSelection = {3, 10, 1, 32, true, false};
  o.targetSelection = {6, 10, 1000, 1000, false, false};
  vdm::filetrans::RunTexts texts;
  const std::string folder = std::filesystem::temp_directory_path().string() + "/";
  vdm::filetrans::RunHost host;
  const auto start = std::chrono::steady_clock::now();
  const vdm::filetrans::RunResult result = vdm::filetrans::runFile(o, texts, {folder, folder}, host);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "%ld points, %ld errors in %.3f s%s%s\n", result.points, result.errors, seconds,
               result.failed ? ": " : "", result.failed ? result.message.c_str() : "");
  return result.failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "points") == 0) return points(argv[2], std::atol(argv[3]));
  if (argc == 4 && std::strcmp(argv[1], "polygons") == 0) return polygons(argv[2], std::atol(argv[3]));
  if (argc == 4 && std::strcmp(argv[1], "run") == 0) return run(argv[2], argv[3]);
  std::fprintf(stderr, "usage: bench_shaperun points FILE N | polygons FILE N | run IN OUT\n");
  return 2;
}
