// Node visits per second of the per-position cutter in batch mode: a 10 mm
// ball mill and a 20 mm flat mill stepping 0.05 mm diagonally through a
// 0.05 mm grid (every position cuts its whole footprint), on 0, 1, 2, 4 and 8
// bands, each position cut before the next (ahead 0) or handed to bands that
// own rows and cut ahead of the caller (ahead 1, results drained at the end).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "definitions/definition_files.h"
#include "definitions/settings.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_ahead.h"
#include "kernel/cut_pool.h"
#include "kernel/cut_results.h"
#include "kernel/per_position_cutter.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/neighbour_services.h"

namespace {

constexpr double kPitch = 0.05;
constexpr double kTop = 10.0;

// Sends two tools through the real table parser: the text goes to a folder named after the process
// id, gDefinitionFiles points ReadToolTable at it, and the folder can go once the table is read.
// Magazines 1 and 2 are the pot values of the benchmark.
void LoadTools() {
    const auto dir = std::filesystem::temp_directory_path() / ("veskal_cutter_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "tools.ttl";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // ReadToolTable opens the file.
    std::ofstream(file) << "MAGAZINE 1\nBALL 10,30\nMAGAZINE 2\nFLAT 20,30\n";
    gDefinitionFiles[DEF_FILE_TTL].path = file.string();
    AllocToolArrays();
    ReadToolTable();
    std::filesystem::remove_all(dir);
}

void MakeStock(double size) {
    StockGrid& g = gStockGrid;
    // A node sits on both edges, hence the extra one: 40 mm at 0.05 mm gives 801 nodes a side,
    // with indices up to 800.
    g.nx = g.ny = static_cast<int>(size / kPitch) + 1;
    g.maxI = g.nx - 1;
    g.maxJ = g.ny - 1;
    g.pitch = kPitch;
    g.cellArea = kPitch * kPitch;
    g.originX = g.originY = 0;
    g.bottomZ = 0;
    g.maxX = g.maxI * kPitch;
    g.maxY = g.maxJ * kPitch;
    g.topZ = kTop;
    // Must follow the sizes and precede the fills, which use the buffers and nodeCount.
    AllocStockGrid(1);
    g.allocated = 1;
    std::fill(g.heights, g.heights + g.nodeCount, static_cast<float>(kTop));
    std::memset(g.paint, 0, g.nodeCount);
    g.state = STOCK_STATE_BLOCK;
    SetCutGridParams(g.heights, g.paint, g.cutLineNumbers, g.nx, g.ny, g.maxI, g.maxJ, g.cellArea);
}

// Grid nodes within radius of (x, y): the footprint every position visits.
long FootprintNodes(double x, double y, double radius) {
    long count = 0;
    for (long j = static_cast<long>(std::ceil((y - radius) / kPitch)); j * kPitch <= y + radius; ++j) {
        const double dy = y - j * kPitch;
        const double w2 = radius * radius - dy * dy;
        // Rounding can put the outermost row a hair beyond the radius; its square root would be
        // NaN.
        if (w2 < 0) continue;
        const double w = std::sqrt(w2);
        // Counts the nodes on the chord, ends included: x = 7 and w = 5 give 240 - 40 + 1 = 201. A
        // chord that falls between two nodes gives -1 + 1 = 0.
        count += static_cast<long>(std::floor((x + w) / kPitch) - std::ceil((x - w) / kPitch)) + 1;
    }
    return count;
}

void BM_CutAtToolPosition(benchmark::State& state) {
    const int pot = static_cast<int>(state.range(0));
    const int bands = static_cast<int>(state.range(1));
    const bool ahead = state.range(2) != 0;
    // The cases share these globals, so each starts by clearing what the one before left.
    ResetNeighbourServices();
    ResetSettingsGlobals();
    ResetToolTableGlobals();
    ResetNcStateGlobals();
    ResetStockGridGlobals();
    ResetCutResultGlobals();
    gBatchMode = 1;
    gRunMode = RUN_MODE_REAL_CUT;
    gNcModal.plane = 17;
    gNcBlock.motion = MOTION_LINEAR;
    gNcBlock.feed = 1000;
    gDefineSettings.threadncBands = bands;
    LoadTools();
    // Must match the diameters in LoadTools, since FootprintNodes counts with this radius.
    const double radius = pot == 1 ? 5.0 : 10.0;
    const double size = 4 * radius + 20;
    MakeStock(size);
    gCurrentToolNo = pot;
    SelectTool(pot, 1, 0);
    SelectTool(pot, 0, kPitch);
    AllocWorkerArrays();
    StartCutThreads();
    AllowCutAhead(ahead, nullptr);

    const std::vector<float> fresh(gStockGrid.heights, gStockGrid.heights + gStockGrid.nodeCount);
    // The step is per axis, so the diagonal travel is one pitch: 0.05 / 1.414 = 0.0354 mm in x and
    // in y.
    const double step = kPitch / std::sqrt(2.0);
    // Starting 2 mm plus a radius from the edge keeps the footprints inside the grid, so
    // FootprintNodes needs no clipping. The ball gets 26 / 0.0354 = 735 positions.
    const double start = radius + 2, depth = pot == 1 ? 3.0 : 1.0;
    const int positions = static_cast<int>((size - 2 * start) / step);
    std::vector<long> footprints(positions);
    // Counted ahead of the loop to keep this arithmetic out of the measured time.
    for (int n = 0; n < positions; ++n) footprints[n] = FootprintNodes(start + n * step, start + n * step, radius);
    int k = 0;
    long visits = 0;
    for (auto _ : state) {
        if (k == positions) {
            state.PauseTiming();
            // Bands may still be cutting queued positions; they must finish before the heights are
            // overwritten, or old cuts would land in the fresh stock.
            DrainCutAhead();
            std::copy(fresh.begin(), fresh.end(), gStockGrid.heights);
            k = 0;
            state.ResumeTiming();
        }
        const double x = start + k * step, y = start + k * step;
        gPreviousToolPosition = {x - step, y - step, kTop - depth};
        gControlPoint = {x, y, kTop - depth};
        gToolPointOnStock = gControlPoint;
        const StockGrid& g = gStockGrid;
        CutAtToolPosition(g.heights, g.paint, g.cutLineNumbers, g.nx, g.ny, g.maxI, g.maxJ, kPitch, g.cellArea,
                          RUN_MODE_REAL_CUT, k + 1, step, step, 0);
        visits += footprints[k];
        ++k;
    }
    // The queue has to be empty before the threads stop and the arrays and grid they work on are
    // freed.
    DrainCutAhead();
    state.counters["visits/s"] = benchmark::Counter(static_cast<double>(visits), benchmark::Counter::kIsRate);
    state.counters["footprint"] = static_cast<double>(footprints[0]);
    AllowCutAhead(false, nullptr);
    StopCutThreads();
    FreeWorkerArrays();
    FreeStockGrid();
}

}  // namespace

// Runs 2 x 5 x 2 = 20 cases. Wall time is used because the main thread's CPU time would leave out
// the work done on the bands.
BENCHMARK(BM_CutAtToolPosition)
    ->ArgNames({"pot", "threadnc", "ahead"})
    ->ArgsProduct({{1, 2}, {0, 1, 2, 4, 8}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
