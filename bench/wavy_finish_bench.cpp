// A whole batch run of a finishing program: the wavy-surface parallel finish
// (80,601 G1 moves of a 6 mm ball mill over a 100 x 100 mm stock) cut into a
// 0.1 mm grid by the normal engine without workers and on 8 bands, and by the
// fast engine. The program is generated once per process by the shared
// generator, or taken from VESKAL_WAVY_NC when that names a file.
//
// Each engine's best time is also given as a ratio to the reference loop
// (reference_envelope.h: the plain vectorised envelope loop over the same path
// and grid, on one thread), measured in the same process: x_reference. Its
// ref_dev_um is the largest height difference from the reference's grid, which
// shows that both did the same cut. BM_WavyReferenceGrid/P/T times the
// reference loop alone at a grid pitch of P um on T threads (the grid's rows
// in T bands), for the figures by pitch of wavy_batch.sh.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "definitions/settings.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_pool.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "reference_envelope.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_positions.h"

namespace {

constexpr double kPitch = 0.1;
constexpr int kNodes = 1001;  // 100 mm at 0.1 mm
constexpr double kBallRadius = 3.0;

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
  g.nx = g.ny = kNodes;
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

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The reference loop's grid and its best time so far.
struct ReferenceRun {
  std::vector<FeedPoint> points;
  std::vector<float> heights;
  double bestSeconds = std::numeric_limits<double>::infinity();
};

ReferenceRun& Reference() {
  static ReferenceRun run;
  return run;
}

// One run of the reference loop on a fresh block; its time, parsing left out.
double TimeReferenceOnce() {
  ReferenceRun& ref = Reference();
  if (ref.points.empty()) ref.points = ReadFeedPoints(WavyProgram());
  ref.heights.assign(static_cast<size_t>(kNodes) * kNodes, 0.0f);
  const auto start = std::chrono::steady_clock::now();
  CutBallEnvelope(ref.heights.data(), kNodes, kNodes, 0.0, 0.0, kPitch, kBallRadius, ref.points);
  const double seconds = SecondsSince(start);
  ref.bestSeconds = std::min(ref.bestSeconds, seconds);
  return seconds;
}

// The best of three when the reference's own benchmark has not run.
double ReferenceSeconds() {
  if (!std::isfinite(Reference().bestSeconds))
    for (int k = 0; k < 3; ++k) TimeReferenceOnce();
  return Reference().bestSeconds;
}

// The largest height difference between the stock and the reference, in um.
double DeviationFromReference() {
  const std::vector<float>& ref = Reference().heights;
  double worst = 0.0;
  for (size_t k = 0; k < ref.size(); ++k)
    worst = std::max(worst, std::abs(static_cast<double>(gStockGrid.heights[k]) - ref[k]));
  return worst * 1000.0;
}

void BM_WavyReference(benchmark::State& state) {
  if (WavyProgram().empty()) {
    state.SkipWithError("the wavy program could not be generated");
    return;
  }
  for (auto _ : state) state.SetIterationTime(TimeReferenceOnce());
  state.counters["feed_points"] = static_cast<double>(Reference().points.size());
  state.counters["best_ms"] = Reference().bestSeconds * 1000.0;
}

// The reference loop at the pitch of range(0) um on range(1) threads: best of
// the iterations, and the largest difference from one thread's heights.
void BM_WavyReferenceGrid(benchmark::State& state) {
  if (WavyProgram().empty()) {
    state.SkipWithError("the wavy program could not be generated");
    return;
  }
  ReferenceRun& ref = Reference();
  if (ref.points.empty()) ref.points = ReadFeedPoints(WavyProgram());
  const double pitch = static_cast<double>(state.range(0)) / 1000.0;
  const int threads = static_cast<int>(state.range(1));
  const int nodes = static_cast<int>(std::lround(100.0 / pitch)) + 1;
  std::vector<float> heights, single;
  double best = std::numeric_limits<double>::infinity();
  for (auto _ : state) {
    heights.assign(static_cast<size_t>(nodes) * nodes, 0.0f);
    const auto start = std::chrono::steady_clock::now();
    CutBallEnvelopeInBands(heights.data(), nodes, nodes, 0.0, 0.0, pitch, kBallRadius, ref.points, threads);
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    best = std::min(best, seconds);
  }
  single.assign(heights.size(), 0.0f);
  CutBallEnvelope(single.data(), nodes, nodes, 0.0, 0.0, pitch, kBallRadius, ref.points);
  double worst = 0.0;
  for (size_t k = 0; k < single.size(); ++k) worst = std::max(worst, std::abs(double{heights[k]} - single[k]));
  state.counters["best_ms"] = best * 1000.0;
  state.counters["dev_from_one_thread_um"] = worst * 1000.0;
}

void RunWavy(benchmark::State& state, int bands, UINT command) {
  const std::string& program = WavyProgram();
  if (program.empty()) {
    state.SkipWithError("the wavy program could not be generated");
    return;
  }
  const double reference = ReferenceSeconds();
  SetUpWorld(bands);
  gNcFilePath = program;
  double best = std::numeric_limits<double>::infinity();
  for (auto _ : state) {
    FreshStock();
    gRunCounters = RunCounters{};
    const auto start = std::chrono::steady_clock::now();
    if (command >= CMD_FAST_SKIP_CUT) RunFastCommand(nullptr, command);
    else RunNcCommand(nullptr, command);
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    best = std::min(best, seconds);
  }
  Report(state);
  state.counters["best_ms"] = best * 1000.0;
  state.counters["x_reference"] = best / reference;
  state.counters["ref_dev_um"] = DeviationFromReference();
}

void BM_WavyNormalNoWorkers(benchmark::State& state) { RunWavy(state, 0, CMD_RUN_CUT_AND_SHOW); }
void BM_WavyNormal8Bands(benchmark::State& state) { RunWavy(state, 8, CMD_RUN_CUT_AND_SHOW); }
void BM_WavyFast(benchmark::State& state) { RunWavy(state, 0, CMD_FAST_CUT_AND_SHOW); }

// Best of three each; the times are the runs' own (set up and fresh stock left out).
BENCHMARK(BM_WavyReference)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_WavyReferenceGrid)
    ->ArgsProduct({{500, 250, 100, 50, 25}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK(BM_WavyNormalNoWorkers)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_WavyNormal8Bands)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_WavyFast)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
