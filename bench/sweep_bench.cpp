// The whole-move sweep against the same move cut position by position at a
// 0.05 mm moving pitch, as the fast engine would otherwise cut it: a 60 mm
// planar line in a general direction and a quarter arc of radius 25 mm, each
// of a 10 mm flat and a 10 mm ball mill 2 mm deep in a 0.05 mm grid, in batch
// mode. The time column is the sweep's; steps_ms is the step-by-step cut and
// ratio the one over the other.
//
// BM_SlopedBallWalk: a finishing pass of the 10 mm ball, short sloped moves
// along X or along Y there and back, swept with the walk's whole vectors
// (the time column, wide_ms) and node by node (walk_ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include <unistd.h>

#include "definitions/definition_files.h"
#include "definitions/settings.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_results.h"
#include "kernel/per_position_cutter.h"
#include "kernel/stock_grid.h"
#include "kernel/sweep_cutter.h"
#include "nc/nc_state.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/neighbour_services.h"

namespace {

constexpr double kPitch = 0.05;
constexpr double kMovingPitch = 0.05;
constexpr double kTop = 10.0;
constexpr double kDepth = 2.0;

void LoadTools() {
    const auto dir = std::filesystem::temp_directory_path() / ("veskal_sweep_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "tools.ttl";
    std::ofstream(file) << "MAGAZINE 1\nFLAT 10,30\nMAGAZINE 2\nBALL 10,30\n";
    gDefinitionFiles[DEF_FILE_TTL].path = file.string();
    AllocToolArrays();
    ReadToolTable();
    std::filesystem::remove_all(dir);
}

void MakeStock(double sizeX, double sizeY) {
    StockGrid& g = gStockGrid;
    g.nx = static_cast<int>(sizeX / kPitch) + 1;
    g.ny = static_cast<int>(sizeY / kPitch) + 1;
    g.maxI = g.nx - 1;
    g.maxJ = g.ny - 1;
    g.nodeCount = g.nx * g.ny;
    g.pitch = kPitch;
    g.cellArea = kPitch * kPitch;
    g.originX = g.originY = 0;
    g.bottomZ = 0;
    g.maxX = g.maxI * kPitch;
    g.maxY = g.maxJ * kPitch;
    g.topZ = kTop;
    AllocStockGrid(1);
    g.allocated = 1;
    std::fill(g.heights, g.heights + g.nodeCount, static_cast<float>(kTop));
    std::memset(g.paint, 0, g.nodeCount);
    g.state = STOCK_STATE_BLOCK;
    SetCutGridParams(g.heights, g.paint, g.cutLineNumbers, g.nx, g.ny, g.maxI, g.maxJ, g.cellArea);
}

using Point = std::array<double, 3>;

// The move of the benchmark: 0 the line, 1 the quarter arc; fills gNcBlock
// and returns the tool positions of the step-by-step cut (the start first).
std::vector<Point> SetMove(int move) {
    NcBlock& b = gNcBlock;
    const double z = kTop - kDepth;
    std::vector<Point> points;
    if (move == 0) {
        const double angle = 0.5;  // radians from X: neither axis-parallel nor diagonal
        const Point s{10, 10, z}, e{10 + 60 * std::cos(angle), 10 + 60 * std::sin(angle), z};
        b.motion = MOTION_LINEAR;
        for (int k = 0; k < 3; ++k) {
            b.start[k] = s[k];
            b.end[k] = e[k];
        }
        const int steps = static_cast<int>(std::ceil(60 / kMovingPitch));
        for (int n = 0; n <= steps; ++n) {
            const double t = static_cast<double>(n) / steps;
            points.push_back({s[0] + t * (e[0] - s[0]), s[1] + t * (e[1] - s[1]), z});
        }
    } else {
        const double r = 25, cx = 10, cy = 10;
        const double sweep = std::numbers::pi / 2;
        b.motion = MOTION_CCW_ARC;
        const Point s{cx + r, cy, z}, e{cx, cy + r, z};
        for (int k = 0; k < 3; ++k) {
            b.start[k] = s[k];
            b.end[k] = e[k];
        }
        b.centre[0] = cx;
        b.centre[1] = cy;
        b.centre[2] = z;
        b.startDirection[0] = 1;
        b.startDirection[1] = 0;
        b.startDirection[2] = 0;
        b.endDirection[0] = 0;
        b.endDirection[1] = 1;
        b.endDirection[2] = 0;
        b.startRadius = b.endRadius = r;
        b.arcAngle = sweep;
        const int steps = static_cast<int>(std::ceil(r * sweep / kMovingPitch));
        for (int n = 0; n <= steps; ++n) {
            const double a = sweep * n / steps;
            points.push_back({cx + r * std::cos(a), cy + r * std::sin(a), z});
        }
    }
    return points;
}

void CutStepByStep(const std::vector<Point>& points) {
    const StockGrid& g = gStockGrid;
    for (size_t n = 1; n < points.size(); ++n) {
        const Point& p = points[n];
        const Point& q = points[n - 1];
        gPreviousToolPosition = q;
        gControlPoint = p;
        gToolPointOnStock = p;
        CutAtToolPosition(g.heights, g.paint, g.cutLineNumbers, g.nx, g.ny, g.maxI, g.maxJ, kPitch, g.cellArea,
                          RUN_MODE_CUT_AND_SHOW, static_cast<int>(n), p[0] - q[0], p[1] - q[1], p[2] - q[2]);
    }
}

// Sets up the batch world of the benchmarks with the given pot on a stock of
// sizeX by sizeY mm.
void SetUpWorld(int pot, double sizeX, double sizeY) {
    ResetNeighbourServices();
    ResetSettingsGlobals();
    ResetToolTableGlobals();
    ResetNcStateGlobals();
    ResetStockGridGlobals();
    ResetCutResultGlobals();
    gBatchMode = 1;
    gFastEngine = 1;
    gRunMode = RUN_MODE_CUT_AND_SHOW;
    gNcModal.plane = 17;
    gPlaneAxes = PlaneAxes{0, 1, 2};
    gNcBlock.feed = 1000;
    LoadTools();
    MakeStock(sizeX, sizeY);
    gCurrentToolNo = pot;
    SelectTool(pot, 1, 0);
    SelectTool(pot, 0, kPitch);
}

void BM_SweepVersusSteps(benchmark::State& state) {
    const int pot = static_cast<int>(state.range(0));
    const int move = static_cast<int>(state.range(1));
    SetUpWorld(pot, 80, 50);
    const std::vector<Point> points = SetMove(move);
    gPreviousToolPosition = points.front();
    gControlPoint = points.back();

    const StockGrid& g = gStockGrid;
    const std::vector<float> fresh(g.heights, g.heights + g.nodeCount);
    using Clock = std::chrono::steady_clock;
    double sweepSeconds = 0, stepSeconds = 0;
    for (auto _ : state) {
        std::copy(fresh.begin(), fresh.end(), g.heights);
        const auto t0 = Clock::now();
        SweepToolAlongMove(g.heights, g.paint, g.nx, g.ny, g.maxI, g.maxJ, kPitch, RUN_MODE_CUT_AND_SHOW);
        const auto t1 = Clock::now();
        if (!gCutResult.materialRemoved) state.SkipWithError("the sweep cut nothing");
        std::copy(fresh.begin(), fresh.end(), g.heights);
        const auto t2 = Clock::now();
        CutStepByStep(points);
        const auto t3 = Clock::now();
        const double sweep = std::chrono::duration<double>(t1 - t0).count();
        sweepSeconds += sweep;
        stepSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(sweep);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["steps_ms"] = stepSeconds / n * 1e3;
    state.counters["sweep_ms"] = sweepSeconds / n * 1e3;
    state.counters["ratio"] = stepSeconds / sweepSeconds;
    state.counters["positions"] = static_cast<double>(points.size() - 1);
    FreeStockGrid();
}

// The finishing pass: 0.25 mm moves over a wave 0.6 mm high, 1 mm into the
// stock, along X (alongX) or Y, there at 25 mm and back at 25.5 mm.
std::vector<std::array<Point, 2>> FinishingMoves(bool alongX) {
    std::vector<std::array<Point, 2>> moves;
    auto at = [&](double s, double c) {
        const double z = kTop - 1 + 0.3 * std::sin(s / 3);
        return alongX ? Point{s, c, z} : Point{c, s, z};
    };
    for (int pass = 0; pass < 2; ++pass) {
        const double c = 25 + 0.5 * pass;
        for (int n = 0; n < 200; ++n) {
            const double a = 5 + 0.25 * n, b = a + 0.25;
            moves.push_back(pass == 0 ? std::array<Point, 2>{at(a, c), at(b, c)}
                                      : std::array<Point, 2>{at(55 - a, c), at(55 - b, c)});
        }
    }
    return moves;
}

double SweepMoves(const std::vector<std::array<Point, 2>>& moves) {
    const StockGrid& g = gStockGrid;
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& mv : moves) {
        gNcBlock.motion = MOTION_LINEAR;
        for (int k = 0; k < 3; ++k) {
            gNcBlock.start[k] = mv[0][k];
            gNcBlock.end[k] = mv[1][k];
        }
        gPreviousToolPosition = mv[0];
        gControlPoint = mv[1];
        SweepToolAlongMove(g.heights, g.paint, g.nx, g.ny, g.maxI, g.maxJ, kPitch, RUN_MODE_CUT_AND_SHOW);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SlopedBallWalk(benchmark::State& state) {
    const bool alongX = state.range(0) != 0;
    SetUpWorld(2, 60, 60);
    const auto moves = FinishingMoves(alongX);
    const StockGrid& g = gStockGrid;
    const std::vector<float> fresh(g.heights, g.heights + g.nodeCount);
    double wideSeconds = 0, walkSeconds = 0;
    for (auto _ : state) {
        std::copy(fresh.begin(), fresh.end(), g.heights);
        gSweepWideLines = true;
        const double wide = SweepMoves(moves);
        std::copy(fresh.begin(), fresh.end(), g.heights);
        gSweepWideLines = false;
        walkSeconds += SweepMoves(moves);
        gSweepWideLines = true;
        wideSeconds += wide;
        state.SetIterationTime(wide);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["wide_ms"] = wideSeconds / n * 1e3;
    state.counters["walk_ms"] = walkSeconds / n * 1e3;
    state.counters["ratio"] = walkSeconds / wideSeconds;
    state.counters["moves"] = static_cast<double>(moves.size());
    FreeStockGrid();
}

}  // namespace

BENCHMARK(BM_SlopedBallWalk)->ArgName("alongX")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SweepVersusSteps)
    ->ArgNames({"pot", "move"})  // pot 1 flat, 2 ball; move 0 line, 1 quarter arc
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
