// What the text and protocol viewers read when they open a file of a million lines (the read of
// its head and of its tail, not the windows): only the shown part is read, so the time stays that
// of 128 KiB whatever the file's size. The whole-file read beside it is what a viewer that read
// everything would pay.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "viewers/textload.h"

namespace {

const std::string& millionLines() {
  static const std::string file = [] {
    const std::string path = (std::filesystem::temp_directory_path() / "vdm_bench_million.txt").string();
    std::ofstream out(path, std::ios::binary);
    for (int i = 1; i <= 1000000; ++i) out << "Point " << i << " 3456789.123 5678901.456 123.45\r\n";
    return path;
  }();
  return file;
}

void BM_TextViewerHead(benchmark::State& state) {
  const std::string& file = millionLines();
  for (auto _ : state) benchmark::DoNotOptimize(vdm::viewers::loadHead(file, {}));
}
BENCHMARK(BM_TextViewerHead)->Unit(benchmark::kMillisecond);

void BM_ProtocolViewerTail(benchmark::State& state) {
  const std::string& file = millionLines();
  for (auto _ : state) benchmark::DoNotOptimize(vdm::viewers::loadTail(file));
}
BENCHMARK(BM_ProtocolViewerTail)->Unit(benchmark::kMillisecond);

void BM_WholeFileRead(benchmark::State& state) {
  const std::string& file = millionLines();
  for (auto _ : state) {
    std::ostringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    benchmark::DoNotOptimize(bytes.str());
  }
}
BENCHMARK(BM_WholeFileRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
