// A whole batch run of a finishing program: the wavy-surface parallel finish
// (80,601 G1 moves of a 6 mm ball mill over a 100 x 100 mm stock) cut into a
// 0.1 mm grid by the normal engine without workers and on 8 bands, and by the
// fast engine. The program is generated once per process by the shared
// generator, or taken from VESKAL_WAVY_NC when that names a file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_pool.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_positions.h"

namespace {

constexpr double kPitch = 0.1;

const std::string& WavyProgram() {
  static std::string path;
  if (!path.empty()) return path;
  if (const char* given = std::getenv("VESKAL_WAVY_NC"); given != nullptr && std::filesystem::exists(given))
    return path = given;
  path = (std::filesystem::temp_directory_path() / ("veskal_wavy_" + std::to_string(getpid()) + ".nc")).string();
  const std::string command =
      "python3 '" VESKAL_SHARED_DIR "/bench/gen-wavy-finish.py' '" + path + "' > /dev/null";
  if (std::system(command.c_str()) != 0) path.clear();
  return path;
}

void SetUpWorld(int bands) {
  gBatchMode = 1;
  gDefineSettings.sound = 0;
  gDefineSettings.progressBar = 1;  // batch mode forces it on
  gDefineSettings.toolDisplay = 0;
  gDefineSettings.arborLevel = 0;
  gDefineSettings.movingPitch = 1.0;  // the settings' default PITCH(MOVE)
  gDefineSettings.threadncBands = bands;
  FreeWorkerArrays();
  AllocWorkerArrays();
  AllocToolArrays();
  ToolRecord ball;
  ball.defined = 1;
  ball.type = TOOL_BALL;
  ball.diameter = 6.0f;
  ball.cornerRadius = 3.0f;
  ball.fluteLength = 30.0f;
  gToolTable.tools[1] = ball;
  gToolTable.pens[1] = 1;
  StockGrid& g = gStockGrid;
  if (g.allocated) return;
  g.nx = g.ny = 1001;
  g.pitch = kPitch;
  g.cellArea = kPitch * kPitch;
  g.originX = g.originY = 0.0;
  g.bottomZ = -10.0;
  g.maxX = g.maxY = 100.0;
  g.topZ = 0.0;
  AllocStockGrid(1);
  g.allocated = 1;
}

void FreshStock() {
  StockGrid& g = gStockGrid;
  std::fill(g.heights, g.heights + g.nodeCount, 0.0f);
  std::memset(g.paint, 0, g.nodeCount);
  g.topZ = 0.0;
  g.state = STOCK_STATE_BLOCK;
  gCurrentToolNo = 1;
  SelectTool(1, 1, 0.0);
  SelectTool(1, 0, kPitch);
  gControlPoint = {0.0, 0.0, 50.0};
  gWorkOrigin[0] = gWorkOrigin[1] = gWorkOrigin[2] = 0.0;
}

void Report(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["kernel_calls"] = static_cast<double>(gRunCounters.cutCalls + gRunCounters.sweepCalls);
  state.counters["end_code"] = gRunEndCode;
}

void RunWavy(benchmark::State& state, int bands, UINT command) {
  const std::string& program = WavyProgram();
  if (program.empty()) {
    state.SkipWithError("the wavy program could not be generated");
    return;
  }
  SetUpWorld(bands);
  gNcFilePath = program;
  for (auto _ : state) {
    state.PauseTiming();
    FreshStock();
    gRunCounters = RunCounters{};
    state.ResumeTiming();
    if (command >= CMD_FAST_SKIP_CUT) RunFastCommand(nullptr, command);
    else RunNcCommand(nullptr, command);
  }
  Report(state);
}

void BM_WavyNormalNoWorkers(benchmark::State& state) { RunWavy(state, 0, CMD_RUN_CUT_AND_SHOW); }
void BM_WavyNormal8Bands(benchmark::State& state) { RunWavy(state, 8, CMD_RUN_CUT_AND_SHOW); }
void BM_WavyFast(benchmark::State& state) { RunWavy(state, 0, CMD_FAST_CUT_AND_SHOW); }

BENCHMARK(BM_WavyNormalNoWorkers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WavyNormal8Bands)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WavyFast)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
