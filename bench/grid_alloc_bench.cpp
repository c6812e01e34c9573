// Allocating and filling the stock grid at a size users run every day.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "kernel/stock_grid.h"

namespace {

void DefineGrid(int n) {
  ResetStockGridGlobals();
  StockGrid& g = gStockGrid;
  g.nx = g.ny = n;
  g.maxI = g.maxJ = n - 1;
  g.nodeCount = n * n;
  g.pitch = 0.1;
  g.cellArea = 0.01;
  g.maxX = g.maxY = g.maxI * g.pitch;
  g.topZ = 50.0;
}

void FillBlock() {
  StockGrid& g = gStockGrid;
  std::fill(g.heights, g.heights + g.nodeCount, static_cast<float>(g.topZ));
  std::fill(g.paint, g.paint + g.nodeCount, uint8_t{0});
  if (g.cutLineNumbers != nullptr) std::fill(g.cutLineNumbers, g.cutLineNumbers + g.nodeCount, 0);
}

// A fresh grid: every buffer is allocated.
void BM_AllocFreshGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    DefineGrid(n);
    SetGridLayerSwitchesFromDataLevel(static_cast<int>(state.range(1)));
    benchmark::DoNotOptimize(AllocStockGrid(1));
    FreeStockGrid();
  }
  ResetStockGridGlobals();
}
BENCHMARK(BM_AllocFreshGrid)->Args({2000, DATA_LEVEL_ALL})->Args({2000, DATA_LEVEL_MINIMUM})->Unit(benchmark::kMicrosecond);

// A new stock of the same size: the buffers are kept, only the fill costs.
void BM_RedefineAndFill(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  DefineGrid(n);
  AllocStockGrid(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(AllocStockGrid(1));
    FillBlock();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n) * n * 9);
  ResetStockGridGlobals();
}
BENCHMARK(BM_RedefineAndFill)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
