// Fetching and transforming the moves of one million G01 lines through the
// block driver, as a run loop takes them: plain, and with a G68 rotation and
// a mirror in force (the transforms' heaviest path). The counter gives the
// moves per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "definitions/controller_table.h"
#include "nc/block_driver.h"
#include "nc/block_transforms.h"
#include "nc/nc_state.h"
#include "run/run_positions.h"

namespace {

constexpr int kLines = 1000000;

// The program in a temporary file, written once; the file goes at exit.
struct Program {
  std::string folder, plainPath, turnedPath;
  Program() {
    char name[] = "/tmp/veskal_driver_bench_XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    folder = name;
    plainPath = folder + "/plain.nc";
    turnedPath = folder + "/turned.nc";
    Write(plainPath, "");
    Write(turnedPath, "G68 X5. Y5. R30.\nG51.1 X0\n");
  }
  static void Write(const std::string& path, const char* head) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fputs(head, f);
    char line[96];
    for (int i = 0; i < kLines; ++i) {
      const int n = std::snprintf(line, sizeof line, "G01 X%.3f Y%.3f Z%.3f F%d\n", (i % 1000) * 0.125,
                                  (i / 1000) * 0.25, -0.5 - (i % 7) * 0.01, 500 + i % 300);
      std::fwrite(line, 1, static_cast<std::size_t>(n), f);
    }
    std::fclose(f);
  }
  ~Program() {
    unlink(plainPath.c_str());
    unlink(turnedPath.c_str());
    rmdir(folder.c_str());
  }
};

const Program& TheProgram() {
  static const Program program;
  return program;
}

// One run over the program; the moves handed out.
long RunProgram(const std::string& path) {
  for (double& v : gControlPoint) v = 0.0;
  ResetInterpreterState();
  gNcReader.level = 0;
  gNcReader.mainFile.reset(std::fopen(path.c_str(), "rb"));
  long moves = 0;
  NcBlock& b = gNcBlock;
  while (gNcReader.readState < NC_READ_END) {
    FetchNextNcBlock();
    if (gNcReader.errorCode != 0) std::abort();
    if (b.skip || (gNcReader.readState == NC_READ_END && !b.moveGiven)) continue;
    TransformBlockPoints();
    for (int a = 0; a < 3; ++a) {
      b.moveVector[a] = b.end[a] - b.start[a];
      gControlPoint[a] = b.end[a];
    }
    ++moves;
  }
  gNcReader.mainFile.reset();
  benchmark::DoNotOptimize(gControlPoint);
  return moves;
}

void Fetch(benchmark::State& state, const std::string& path) {
  ResetControllerGlobals();
  gController.decimalPoint = DECIMAL_POINT_YES;
  long moves = 0;
  for (auto _ : state) moves += RunProgram(path);
  state.SetItemsProcessed(moves);
  state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}

void BM_FetchAndTransformLines(benchmark::State& state) { Fetch(state, TheProgram().plainPath); }
BENCHMARK(BM_FetchAndTransformLines)->Unit(benchmark::kMillisecond);

void BM_FetchAndTransformTurnedLines(benchmark::State& state) { Fetch(state, TheProgram().turnedPath); }
BENCHMARK(BM_FetchAndTransformTurnedLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
