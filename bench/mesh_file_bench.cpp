// Saving a cut stock as a binary STL and loading a mesh of that size back as a stock.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "stock/mesh_export.h"
#include "stock/stl_import.h"

namespace {

std::string BenchPath() {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder != nullptr && *folder ? folder : "/tmp") + "/veskal-mesh-bench-" +
         std::to_string(getpid()) + ".stl";
}

// A cut stock whose cells are mostly neither level nor sloping one way: the
// export's worst case, two facets a cell.
void MakeCutStock(int n) {
  ResetStockGridGlobals();
  StockGrid& g = gStockGrid;
  g.nx = g.ny = n;
  g.pitch = 0.1;
  g.bottomZ = 0.0;
  AllocStockGrid(1);
  for (int k = 0; k < g.nodeCount; ++k) g.heights[k] = static_cast<float>(1.0 + (k % 977) * 0.01);
  g.state = STOCK_STATE_CUT;
}

void BM_WriteBinaryStl(benchmark::State& state) {
  MakeCutStock(static_cast<int>(state.range(0)));
  const std::string path = BenchPath();
  for (auto _ : state) benchmark::DoNotOptimize(WriteGridAsStlOrVrml(path, SAVE_KIND_STL_BINARY_INTEL));
  std::remove(path.c_str());
  ResetStockGridGlobals();
}
BENCHMARK(BM_WriteBinaryStl)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_LoadBinaryStl(benchmark::State& state) {
  MakeCutStock(static_cast<int>(state.range(0)));
  const std::string path = BenchPath();
  WriteGridAsStlOrVrml(path, SAVE_KIND_STL_BINARY_INTEL);
  gDefineSettings.newStockPitch = 0.1;
  for (auto _ : state) {
    ScanStlBounds(nullptr, STOCK_FILE_STL_BINARY, path);
    AllocStockGrid(1);
    benchmark::DoNotOptimize(CalcStockZFromStl(nullptr, STOCK_FILE_STL_BINARY, path));
  }
  std::remove(path.c_str());
  ResetStockGridGlobals();
}
BENCHMARK(BM_LoadBinaryStl)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
