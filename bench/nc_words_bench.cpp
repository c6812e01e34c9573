// Word reading and arc completion: the per-block work of the interpreter that
// does not depend on the rest of the line loop.
#include <benchmark/benchmark.h>

#include "definitions/controller_table.h"
#include "nc/arc_geometry.h"
#include "nc/nc_state.h"
#include "nc/nc_words.h"

namespace {

// A typical contour block: every coordinate word read in turn.
void BM_CoordinateWords(benchmark::State& state) {
  ResetNcStateGlobals();
  ResetControllerGlobals();
  const char* line = "G01X-123.456Y78.9Z-5000F1200\n";
  const int32_t starts[] = {4, 13, 18};
  for (auto _ : state) {
    double sum = 0;
    for (int32_t start : starts) {
      int32_t cursor = start;
      double v = 0;
      ParseCoordinateWord(cursor, line, v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_CoordinateWords);

void BM_ArcByIjk(benchmark::State& state) {
  ResetNcStateGlobals();
  ResetControllerGlobals();
  gNcModal.arcMode = 1;
  gNcModal.arcDirection = MOTION_CCW_ARC;
  gNcModal.ijkGiven = 1;
  gNcModal.ijkWords[0] = 5;
  gNcBlock.words[0] = 5;
  gNcBlock.words[1] = 5;
  for (auto _ : state) {
    gNcBlock.previousWords[0] = 0;
    gNcBlock.previousWords[1] = 0;
    CompleteArcGeometry();
    benchmark::DoNotOptimize(gNcBlock.arcLength);
  }
}
BENCHMARK(BM_ArcByIjk);

}  // namespace

BENCHMARK_MAIN();
