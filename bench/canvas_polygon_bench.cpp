// Filling the small polygons of the stock picture: a million random
// quadrilaterals of 1 to 4 pixels, in batches as the renderer hands them over.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/canvas/drawing.h"

namespace {
constexpr int kQuads = 1000000;
constexpr int kBatch = 10000;
constexpr int kWidth = 1600, kHeight = 1000;

std::vector<POINT> MakeQuads() {
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int> px(0, kWidth - 4), py(0, kHeight - 4), side(1, 2), lean(-1, 1);
  std::vector<POINT> points;
  points.reserve(kQuads * 4);
  for (int q = 0; q < kQuads; ++q) {
    int x = px(rng), y = py(rng), w = side(rng), h = side(rng);
    // One corner leans by a pixel now and then, as projected cells do.
    int dy = (q % 3 == 0) ? lean(rng) : 0;
    points.push_back({x, y});
    points.push_back({x + w, y + dy});
    points.push_back({x + w, y + h});
    points.push_back({x, y + h});
  }
  return points;
}

void BM_FillSmallQuads(benchmark::State& state) {
  static const std::vector<POINT> points = MakeQuads();
  std::vector<int> counts(kBatch, 4);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(kWidth, kHeight);
  SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(RGB(127, 127, 255));
  SelectObject(dc, brush);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SetPolyFillMode(dc, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int start = 0; start < kQuads; start += kBatch) PolyPolygon(dc, &points[start * 4], counts.data(), kBatch);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
  state.SetLabel(state.range(0) == ALTERNATE ? "ALTERNATE" : "WINDING");
  DeleteDC(dc);
  DeleteObject(bitmap);
  DeleteObject(brush);
}
}  // namespace

BENCHMARK(BM_FillSmallQuads)->Arg(ALTERNATE)->Arg(WINDING)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
