// Throughput of the geodetic library's point transformation against a bare PROJ loop on the
// same pipeline (the arithmetic floor): 1 million points GK zone 3 DHDN -> UTM 32 ETRS89.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <string>
#include <vector>

#include "platform/zelkor/zelkor.h"

namespace {

constexpr int kPoints = 1'000'000;

const std::vector<std::pair<double, double>>& points() {
  static const auto pts = [] {
    std::vector<std::pair<double, double>> v;
    v.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) v.emplace_back(3400000.0 + (i % 1000) * 200.0, 5300000.0 + (i / 1000) * 500.0);
    return v;
  }();
  return pts;
}

void BM_coordtransex(benchmark::State& state) {
  if (!setdllinit()) {
    state.SkipWithError("setdllinit failed");
    return;
  }
  const auto& pts = points();
  std::string text;
  for (auto _ : state) {
    double sum = 0;
    for (const auto& [x, y] : pts) {
      double x2 = 0, y2 = 0;
      coordtransex(x, y, {}, 2, 17, 1, 3, false, x2, y2, text, 3, 4, 1, 32, false);
      sum += x2 + y2;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

// The pipeline the library builds for this selection, run point by point with proj_trans.
void BM_projFloor(benchmark::State& state) {
  PJ_CONTEXT* ctx = proj_context_create();
  proj_context_set_enable_network(ctx, 0);
  PJ* pj =
      proj_create(ctx,
                  "+proj=pipeline"
                  " +step +inv +proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +a=6377397.155 +rf=299.1528128"
                  " +step +proj=cart +a=6377397.155 +rf=299.1528128"
                  " +step +proj=helmert +x=598.1 +y=73.7 +z=418.2 +rx=0.202 +ry=0.045 +rz=-2.455 +s=6.7"
                  " +convention=position_vector"
                  " +step +inv +proj=cart +a=6378137 +rf=298.257222101"
                  " +step +proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=32500000 +y_0=0 +a=6378137 +rf=298.257222101");
  if (!pj) {
    state.SkipWithError("proj_create failed");
    proj_context_destroy(ctx);
    return;
  }
  const auto& pts = points();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& [x, y] : pts) {
      PJ_COORD c = proj_trans(pj, PJ_FWD, proj_coord(x, y, 0, 0));
      sum += c.xy.x + c.xy.y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  proj_destroy(pj);
  proj_context_destroy(ctx);
}

}  // namespace

BENCHMARK(BM_projFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_coordtransex)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
