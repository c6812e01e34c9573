// Saving and loading a cut stock of the size users run every day as a DMF.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "stock/dmf_file.h"

namespace {

// An unset or empty TMPDIR falls back to /tmp. The process id keeps two runs at the same time from
// sharing a file.
std::string BenchPath() {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder != nullptr && *folder ? folder : "/tmp") + "/veskal-dmf-bench-" +
         std::to_string(getpid()) + ".dmf";
}

// Fills the three layers with repeatable patterns. Heights run from 0 to 9.76 and start over every
// 977 nodes; as 2000 % 977 = 46, each row of a 2000-node grid starts 46 steps further on than the
// last.
void MakeCutStock(int n) {
  ResetStockGridGlobals();
  StockGrid& g = gStockGrid;
  g.nx = g.ny = n;
  g.pitch = 0.1;
  // nodeCount and the layer pointers are used below, so the allocation has to come first.
  g.bottomZ = 0.0;
  AllocStockGrid(1);
  for (int k = 0; k < g.nodeCount; ++k) {
    g.heights[k] = static_cast<float>((k % 977) * 0.01);
    g.paint[k] = static_cast<uint8_t>(k);
    g.cutLineNumbers[k] = k;
  }
  g.state = STOCK_STATE_CUT;
}

// range(0) nodes per side, range(1) SAVE_LEVEL, range(2) VALUE TYPE (1 INT).
void BM_WriteDmf(benchmark::State& state) {
  MakeCutStock(static_cast<int>(state.range(0)));
  gDmfDataSettings.saveLevel = static_cast<int>(state.range(1));
  gDmfDataSettings.valueType = static_cast<int>(state.range(2));
  const std::string path = BenchPath();
  for (auto _ : state) benchmark::DoNotOptimize(WriteDmfFile(path));
  std::remove(path.c_str());
  ResetStockGridGlobals();
}
BENCHMARK(BM_WriteDmf)->Args({2000, 1, 0})->Args({2000, 3, 0})->Args({2000, 3, 1})->Unit(benchmark::kMillisecond);

// The file is written once before the loop, with the save level and value type already set, so the
// timing covers loading alone.
void BM_LoadDmf(benchmark::State& state) {
  MakeCutStock(static_cast<int>(state.range(0)));
  gDmfDataSettings.saveLevel = static_cast<int>(state.range(1));
  gDmfDataSettings.valueType = static_cast<int>(state.range(2));
  const std::string path = BenchPath();
  WriteDmfFile(path);
  for (auto _ : state) benchmark::DoNotOptimize(LoadDmfStock(path));
  std::remove(path.c_str());
  ResetStockGridGlobals();
}
BENCHMARK(BM_LoadDmf)->Args({2000, 1, 0})->Args({2000, 3, 0})->Args({2000, 3, 1})->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
