// The stock picture at the size users see every day: a 2000 x 2000 grid shown
// in a 1920 x 1080 view, rendered at full detail and at the default decimation,
// and the partial redraw that follows each step of a 10 mm tool.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "definitions/settings.h"
#include "kernel/cut_results.h"
#include "kernel/node_update.h"
#include "kernel/stock_grid.h"
#include "platform/canvas/drawing.h"
#include "platform/window/window.h"
#include "shell/neighbour_services.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/stock_render.h"
#include "view/view_camera.h"

namespace {

constexpr int kNodes = 2000;
constexpr double kPitch = 0.1;
constexpr double kTop = 50.0;

// A plate with a grid of ball-end pockets and painted cut traces, seen from
// the default direction and fitted to the view.
void BuildScene() {
  static bool built = false;
  if (built) return;
  built = true;
  ResetWindowLayer();
  ResetNeighbourServices();
  ResetSettingsGlobals();
  ResetStockGridGlobals();
  RegisterClass(WNDCLASS{0, DefWindowProc, nullptr, nullptr, nullptr, nullptr, "BenchMain"});
  HWND main = CreateWindowEx(0, "BenchMain", "", WS_OVERLAPPEDWINDOW, 0, 0, 1920, 1080, nullptr, nullptr, nullptr,
                             nullptr);
  CreateGdiResources(nullptr);
  SetViewRect(RECT{0, 0, 1920, 1080});
  GetClientRect(main, &gCanvas.clientRect);
  CreateBackBuffer(main);
  gView.originX = 960.5;
  gView.originY = 540.5;

  StockGrid& g = gStockGrid;
  g.nx = g.ny = kNodes;
  g.pitch = kPitch;
  g.cellArea = kPitch * kPitch;
  g.bottomZ = 0.0;
  g.topZ = kTop;
  g.maxX = g.maxY = (kNodes - 1) * kPitch;
  AllocStockGrid(1);
  for (int j = 0; j < kNodes; ++j) {
    for (int i = 0; i < kNodes; ++i) {
      const double x = i * kPitch, y = j * kPitch;
      const double px = std::fmod(x, 40.0) - 20.0, py = std::fmod(y, 40.0) - 20.0;
      const double r2 = px * px + py * py;
      float h = static_cast<float>(kTop);
      uint8_t paint = 0;
      if (r2 < 15.0 * 15.0) {
        h = static_cast<float>(kTop - 10.0 + 15.0 - std::sqrt(15.0 * 15.0 - r2) * 0.9);
        paint = static_cast<uint8_t>(((i / 300) % 7 + 1) << 1 | PAINT_DOWN_CUT);
      }
      g.heights[i + j * kNodes] = h;
      g.paint[i + j * kNodes] = paint;
    }
  }
  g.state = STOCK_STATE_CUT;
  gDefineSettings.optimizeDrawing = 1;
  gDefineSettings.optimizeDots = 3.0f;
  UpdateViewTransform();
  CenterViewOnStock();
  gView.eyeDistance = std::max({300.0, 20 * gView.centre[0], 20 * gView.centre[1], 10 * kTop});
  FitViewScale();
  ComputeShadeIndex(0.0f, 0.0f, 1.0f, &gDrawLattice.topShade);
  SelectObject(gCanvas.backDc, gGdi.nullPen);
}

void SetDetail(bool full) {
  ComputeDisplayStep(full ? 0 : 1);
  ProjectStockGridToScreen();
}

void Render() {
  const StockGrid& g = gStockGrid;
  DrawStockSolid(g.nx, g.ny, g.nodeCount, g.maxI, g.maxJ);
}

void BM_ProjectGrid(benchmark::State& state) {
  BuildScene();
  ComputeDisplayStep(state.range(0) ? 0 : 1);
  for (auto _ : state) ProjectStockGridToScreen();
  state.counters["step"] = gDrawLattice.step;
}
BENCHMARK(BM_ProjectGrid)->Arg(1)->Arg(0)->ArgName("fullDetail")->Unit(benchmark::kMillisecond);

void BM_FullRender(benchmark::State& state) {
  BuildScene();
  SetDetail(state.range(0) != 0);
  for (auto _ : state) Render();
  state.counters["step"] = gDrawLattice.step;
}
BENCHMARK(BM_FullRender)->Arg(1)->Arg(0)->ArgName("fullDetail")->Unit(benchmark::kMillisecond);

// Lowers the nodes under a 10 mm ball end mill at (x, y) as the kernel does:
// heights, paint and the screen points of the lowered nodes.
void CutBall(double x, double y) {
  StockGrid& g = gStockGrid;
  const double radius = 5.0;
  const int i0 = static_cast<int>((x - radius) / kPitch), i1 = static_cast<int>((x + radius) / kPitch) + 1;
  const int j0 = static_cast<int>((y - radius) / kPitch), j1 = static_cast<int>((y + radius) / kPitch) + 1;
  for (int j = j0; j <= j1; ++j) {
    for (int i = i0; i <= i1; ++i) {
      const double dx = i * kPitch - x, dy = j * kPitch - y, r2 = dx * dx + dy * dy;
      if (r2 > radius * radius) continue;
      const float z = static_cast<float>(kTop - 3.0 + radius - std::sqrt(radius * radius - r2));
      const int idx = i + j * g.nx;
      if (!(z < g.heights[idx])) continue;
      g.heights[idx] = z;
      g.paint[idx] = 2 << 1 | PAINT_UP_CUT;
      ReprojectNode(i, j, idx, z);
    }
  }
}

// One step of the tool moving 0.1 mm along X through uncut plate: the crescent
// it cuts, then the redraw of the dirty rectangle. The tool walks lines 12 mm
// apart, so every step cuts fresh material.
void BM_StepPartialRedraw(benchmark::State& state) {
  BuildScene();
  SetDetail(state.range(0) != 0);
  Render();
  static double x = 10.0, y = 16.0;
  CutBall(x, y);
  long dirtyArea = 0;
  for (auto _ : state) {
    state.PauseTiming();
    x += kPitch;
    if (x > 190.0) x = 10.0, y += 12.0;
    if (y > 190.0) y = 16.0;
    ResetDirtyRect();
    CutBall(x, y);
    if (gDirtyRect.minX <= gDirtyRect.maxX)
      dirtyArea = static_cast<long>(gDirtyRect.maxX - gDirtyRect.minX + 1) * (gDirtyRect.maxY - gDirtyRect.minY + 1);
    state.ResumeTiming();
    RedrawDirtyRegion(gCanvas.backDc, 1);
  }
  state.counters["step"] = gDrawLattice.step;
  state.counters["dirtyPixels"] = static_cast<double>(dirtyArea);
}
BENCHMARK(BM_StepPartialRedraw)->Iterations(1500)->Arg(1)->Arg(0)->ArgName("fullDetail")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
