// The check pass over a one-million-line program read from its file (the line
// source, the interpreter, the block driver and the statistics together), and
// the statistics' share alone: the same kind of moves handed one at a time to
// the pass as the block driver hands them out. The counters give lines or
// moves per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "nc/check_pass.h"
#include "nc/machining_time.h"
#include "nc/nc_state.h"
#include "run/program_modes.h"
#include "shell/neighbour_services.h"

namespace {

constexpr int kLines = 1000000;

// The program in a temporary file, written once.
struct Program {
  std::string path;
  Program() {
    char folder[] = "/tmp/veskal_check_bench_XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    path = std::string(folder) + "/check.nc";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("G90 G54 G17\nT1 M06\nG00 X0 Y0 Z5.\nM03 S1000\n", f);
    for (int i = 4; i < kLines - 1; ++i) {
      if (i % 50 == 0)
        std::fprintf(f, "G00 Z5.\n");
      else
        std::fprintf(f, "G01 X%.3f Y%.3f Z%.3f F%d\n", (i % 1000) * 0.125, (i / 1000) * 0.25, -0.5 - (i % 7) * 0.01,
                     500 + i % 300);
    }
    std::fputs("M30\n", f);
    std::fclose(f);
  }
  ~Program() {
    std::remove(path.c_str());
    std::remove(path.substr(0, path.rfind('/')).c_str());
  }
};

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
  gToolTable.tools[1].defined = 1;
  gDefineSettings.rapidFeedrate = 10000.0;
  gDefineSettings.progressBar = 0;
  gBatchMode = 1;
}

void BM_CheckPassOverFile(benchmark::State& state) {
  static Program program;
  SetUpPass();
  gNcFilePath = program.path;
  for (auto _ : state) {
    gNcReader.checkMode = CHECK_MODE_DATA;
    CheckNcData(nullptr);
    gNcReader.checkMode = CHECK_MODE_NONE;
    if (gNcReader.totalLines < kLines - 1) state.SkipWithError("the pass stopped early");
    benchmark::DoNotOptimize(gNcStats.moveTime);
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(kLines) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckPassOverFile)->Unit(benchmark::kMillisecond);

// Mostly short G01 steps with changing feed and direction, every 50th a rapid
// and every 20th an arc.
void BM_CheckStatisticsPerMove(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SetUpPass();
    gNcReader.checkMode = CHECK_MODE_DATA;
    gNcReader.programStarted = 1;
    BeginCheckStatistics();
    state.ResumeTiming();
    NcBlock& b = gNcBlock;
    for (int i = 0; i < kLines; ++i) {
      const double end[3] = {(i % 1000) * 0.125, (i / 1000) * 0.25, -0.5 - (i % 7) * 0.01};
      b.motion = i % 50 == 0 ? MOTION_RAPID : i % 20 == 0 ? MOTION_CCW_ARC : MOTION_LINEAR;
      b.feed = 500 + (i / 10) % 3 * 100;
      b.arcLength = b.motion == MOTION_CCW_ARC ? 0.2 : 0.0;
      b.arcAngle = b.motion == MOTION_CCW_ARC ? 0.5 : 0.0;
      b.startRadius = 0.4;
      // The driver leaves the last end in end and the new position in words.
      for (int a = 0; a < 3; ++a) {
        b.words[a] = end[a];
        b.arcCentre[a] = end[a] + (a == 0 ? 0.4 : 0.0);
      }
      ProcessCheckBlock();
    }
    FlushPendingMove();
    benchmark::DoNotOptimize(gNcStats.moveTime);
  }
  state.counters["moves/s"] =
      benchmark::Counter(static_cast<double>(kLines) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckStatisticsPerMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
