// The drop-cutter queries the optimiser's escape moves and the rapid splitting
// call between steps, and the radius mill's single-threaded position cut: a
// 10 mm ball (and a 20 mm radius mill) over a wavy 60 mm stock at 0.05 mm.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "definitions/settings.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_results.h"
#include "kernel/height_queries.h"
#include "kernel/per_position_cutter.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/neighbour_services.h"

namespace {

constexpr double kPitch = 0.05;
constexpr double kSize = 60.0;

// Hills of 1 mm on a 10 mm top, so that every query raises the tool often.
void MakeWavyStock() {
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
    gDefineSettings.arborLevel = 0;
    // This spacing gives the segment benchmark its sample count: 40 mm / 0.5 mm = 80 intervals, so
    // 81 points with both ends.
    gDefineSettings.movingPitch = 0.5;
    StockGrid& g = gStockGrid;
    g.nx = g.ny = static_cast<int>(kSize / kPitch) + 1;
    g.pitch = kPitch;
    g.cellArea = kPitch * kPitch;
    g.maxX = g.maxY = (g.nx - 1) * kPitch;
    // The height of the highest possible crest: 10 plus a sine times a cosine, which is at most 1.
    g.topZ = 11.0;
    AllocStockGrid(1);
    g.allocated = 1;
    // Stored row by row, x running fastest. One wave is about 628 nodes (31 mm) long in x and 483
    // nodes (24 mm) in y, so a 10 mm tool sits on a slope in most places.
    for (int j = 0; j < g.ny; ++j)
        for (int i = 0; i < g.nx; ++i)
            g.heights[i + j * g.nx] = static_cast<float>(10.0 + std::sin(i * 0.01) * std::cos(j * 0.013));
    std::memset(g.paint, 0, g.nodeCount);
    g.state = STOCK_STATE_BLOCK;
    SetCutGridParams(g.heights, g.paint, g.cutLineNumbers, g.nx, g.ny, g.maxI, g.maxJ, g.cellArea);
    // SelectPot writes into gToolTable.tools, so the arrays must exist before it is called.
    AllocToolArrays();
}

// The record and the current tool number are stored before SelectTool runs for the pot.
void SelectPot(int pot, const ToolRecord& tool) {
    gToolTable.tools[pot] = tool;
    gCurrentToolNo = pot;
    SelectTool(pot, 1, 0);
    SelectTool(pot, 0, kPitch);
}

// A corner radius of half the diameter makes the end a full hemisphere: 5 mm for a 10 mm ball.
ToolRecord Ball(float d) {
    ToolRecord t;
    t.defined = 1;
    t.type = TOOL_BALL;
    t.diameter = d;
    t.cornerRadius = d / 2;
    t.fluteLength = 30;
    return t;
}

void BM_FindMaxStockHeightUnderTool(benchmark::State& state) {
    MakeWavyStock();
    SelectPot(1, Ball(10));
    double x = 10;
    for (auto _ : state) {
        const double point[3] = {x, 30, 0};
        benchmark::DoNotOptimize(FindMaxStockHeightUnderTool(point));
        // 0.37 mm is 7.4 pitches, so successive queries meet the grid at different offsets instead
        // of repeating one alignment. x wraps to 10 after passing 50, which keeps the 5 mm radius
        // inside the 60 mm stock.
        x = x < 50 ? x + 0.37 : 10;
    }
    FreeStockGrid();
}

void BM_FindMaxStockHeightAlongSegment(benchmark::State& state) {
    MakeWavyStock();
    SelectPot(1, Ball(10));
    const double p1[3] = {10, 30, 0}, p2[3] = {50, 30, 0};  // 81 samples
    for (auto _ : state) benchmark::DoNotOptimize(FindMaxStockHeightAlongSegment(p1, p2));
    FreeStockGrid();
}

void BM_CutRadiusMillPosition(benchmark::State& state) {
    MakeWavyStock();
    ToolRecord t;
    t.defined = 1;
    t.type = TOOL_RADIUS;
    t.diameter = 20;
    t.cornerRadius = 4;
    t.cornerHeight = 2;
    t.cornerOffset = static_cast<float>(ComputeRadiusMillOffset(20, 4, 2));
    t.fluteLength = 4;
    SelectPot(2, t);
    const std::vector<float> fresh(gStockGrid.heights, gStockGrid.heights + gStockGrid.nodeCount);
    const double step = kPitch;
    // From 12 to 48 the 10 mm radius reaches from 2 to 58 mm, inside the stock, in about 720 steps
    // of one pitch.
    double x = 12;
    for (auto _ : state) {
        // A second pass over the same track would meet stock that is already cut, so the waves are
        // put back with the timer paused. This benchmark starts no cut threads, so there is
        // nothing to drain before the copy.
        if (x > 48) {
            state.PauseTiming();
            std::copy(fresh.begin(), fresh.end(), gStockGrid.heights);
            x = 12;
            state.ResumeTiming();
        }
        // The previous point is one step behind even right after a restart, which matches the
        // step, 0, 0 passed to the cutter. The tip height of 9 is the lowest the waves can reach,
        // so uncut stock under the tool lies at or above it.
        gPreviousToolPosition = {x - step, 30, 9};
        gControlPoint = {x, 30, 9};
        gToolPointOnStock = gControlPoint;
        const StockGrid& g = gStockGrid;
        CutAtToolPosition(g.heights, g.paint, g.cutLineNumbers, g.nx, g.ny, g.maxI, g.maxJ, kPitch, g.cellArea,
                          RUN_MODE_REAL_CUT, 2, step, 0, 0);
        x += step;
    }
    FreeStockGrid();
}

}  // namespace

BENCHMARK(BM_FindMaxStockHeightUnderTool)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindMaxStockHeightAlongSegment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutRadiusMillPosition)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
