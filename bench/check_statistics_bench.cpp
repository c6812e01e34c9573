// The check pass's share of the work per move: tool changes, the move merge,
// the speed profiles, the feeds and the extents, driven one move at a time as
// the block driver hands them out (reading and interpreting the lines is
// measured by nc_interpreter_bench). One million moves: mostly short G01 steps
// with changing feed and direction, every 50th a rapid and every 20th an arc.
#include <benchmark/benchmark.h>

#include <cmath>

#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "nc/check_pass.h"
#include "nc/machining_time.h"
#include "nc/nc_state.h"
#include "shell/neighbour_services.h"

namespace {

constexpr int kMoves = 1000000;

void SetUpPass() {
  ResetNeighbourServices();
  ResetSettingsGlobals();
  ResetNcStateGlobals();
  ResetControllerGlobals();
  ResetMachineGlobals();
  ResetToolTableGlobals();
  ResetCheckPassGlobals();
  gToolTable.maxMagazine = 20;
  AllocToolArrays();
  gDefineSettings.rapidFeedrate = 10000.0;
  gDefineSettings.progressBar = 0;
  gNcReader.checkMode = CHECK_MODE_DATA;
  gNcReader.programStarted = 1;
  BeginCheckStatistics();
}

void BM_CheckStatisticsPerMove(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SetUpPass();
    state.ResumeTiming();
    double at[3] = {0, 0, 0};
    NcBlock& b = gNcBlock;
    for (int i = 0; i < kMoves; ++i) {
      const double end[3] = {(i % 1000) * 0.125, (i / 1000) * 0.25, -0.5 - (i % 7) * 0.01};
      b.motion = i % 50 == 0 ? MOTION_RAPID : i % 20 == 0 ? MOTION_CCW_ARC : MOTION_LINEAR;
      b.feed = 500 + (i / 10) % 3 * 100;
      b.arcLength = b.motion == MOTION_CCW_ARC ? 0.2 : 0.0;
      b.arcAngle = b.motion == MOTION_CCW_ARC ? 0.5 : 0.0;
      b.startRadius = 0.4;
      for (int a = 0; a < 3; ++a) {
        b.start[a] = at[a];
        b.end[a] = end[a];
        b.arcCentre[a] = end[a] + (a == 0 ? 0.4 : 0.0);
        at[a] = end[a];
      }
      ProcessCheckBlock();
    }
    FlushPendingMove();
    benchmark::DoNotOptimize(gNcStats.moveTime);
  }
  state.counters["moves/s"] = benchmark::Counter(static_cast<double>(kMoves) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckStatisticsPerMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
