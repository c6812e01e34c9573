// The camera against the window: the projection of the drawn lattice, the
// fit of the stock into the view, the point under a pixel and the recentring
// of the preset-direction keys.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "definitions/settings.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "view/cell_walk.h"
#include "view/paint_cycle.h"
#include "view/projection_math.h"
#include "view/stock_pick.h"
#include "view/view_camera.h"
#include "view/view_drag_state.h"

namespace {

// The per-node projection of the grid, in single precision at the points
// where the picture has always been computed that way: the offsets from the
// centre and the rotated coordinates are rounded to float, the depth and the
// final scaling stay double.
enum ProjectionKind { PROJECT_TOP, PROJECT_SIDE, PROJECT_PERSPECTIVE, PROJECT_PARALLEL };

// Whether a node's screen point (and the point below it at the stock's
// bottom) lies in the view.
bool InView(const RECT& view, int sx, int sy, int baseY) {
  return view.left < sx && sx < view.right && sy < view.bottom && baseY > view.top;
}

struct NodeProjector {
  ViewState v;
  ProjectionKind kind;
  float dy = 0.0f;

  explicit NodeProjector(const ViewState& view)
      : v(view),
        kind(view.tiltDeg == 0.0    ? PROJECT_TOP
             : view.tiltDeg == 90.0 ? PROJECT_SIDE
             : UsesPerspective(view) ? PROJECT_PERSPECTIVE
                                     : PROJECT_PARALLEL) {}

  void SetRow(double y) { dy = static_cast<float>(y - v.centre[1]); }

  // Screen point of (x, row y, z) and the screen y of the point below it at
  // baseZ (dzBase already relative to the centre and rounded to float).
  template <ProjectionKind Kind>
  [[gnu::always_inline]] void ProjectAs(double x, double z, float dzBase, std::int16_t* sx, std::int16_t* sy,
                                        int* baseY) const {
    const float dx = static_cast<float>(x - v.centre[0]);
    const float dz = static_cast<float>(z - v.centre[2]);
    const float X = static_cast<float>(v.cosAz * dx - v.sinAz * dy);
    const float B = static_cast<float>(v.sinAz * dx + v.cosAz * dy);
    if constexpr (Kind == PROJECT_TOP) {
      *sx = TruncateToRange<std::int16_t>(v.originX + v.scale * X);
      *sy = TruncateToRange<std::int16_t>(v.originY - v.scale * B);
      *baseY = *sy;
      return;
    }
    if constexpr (Kind == PROJECT_SIDE) {
      *sx = TruncateToRange<std::int16_t>(v.originX + v.scale * X);
      *sy = TruncateToRange<std::int16_t>(v.originY - v.scale * dz);
      *baseY = TruncateToRange<int>(v.originY - v.scale * dzBase);
      return;
    }
    const float C = static_cast<float>(B * v.cosTilt - v.sinNegTilt * dz);
    const float Cb = static_cast<float>(B * v.cosTilt - v.sinNegTilt * dzBase);
    if constexpr (Kind == PROJECT_PERSPECTIVE) {
      const double F = PerspectiveFactor(v, B * v.sinNegTilt + dz * v.cosTilt);
      const double Fb = PerspectiveFactor(v, B * v.sinNegTilt + dzBase * v.cosTilt);
      *sx = TruncateToRange<std::int16_t>(v.originX + X * F);
      *sy = TruncateToRange<std::int16_t>(v.originY - C * F);
      *baseY = TruncateToRange<int>(v.originY - Cb * Fb);
      return;
    }
    *sx = TruncateToRange<std::int16_t>(v.originX + v.scale * X);
    *sy = TruncateToRange<std::int16_t>(v.originY - v.scale * C);
    *baseY = TruncateToRange<int>(v.originY - v.scale * Cb);
  }

  // f(kind) with the kind as a constant of its type.
  template <class F>
  void WithKind(F&& f) const {
    switch (kind) {
      case PROJECT_TOP: return f(std::integral_constant<ProjectionKind, PROJECT_TOP>{});
      case PROJECT_SIDE: return f(std::integral_constant<ProjectionKind, PROJECT_SIDE>{});
      case PROJECT_PERSPECTIVE: return f(std::integral_constant<ProjectionKind, PROJECT_PERSPECTIVE>{});
      default: return f(std::integral_constant<ProjectionKind, PROJECT_PARALLEL>{});
    }
  }

  void Project(double x, double z, float dzBase, std::int16_t* sx, std::int16_t* sy, int* baseY) const {
    WithKind([&](auto k) { this->template ProjectAs<decltype(k)::value>(x, z, dzBase, sx, sy, baseY); });
  }

  // Every node of a row (n of them, as at full detail): its screen points,
  // and the first and last node whose point lies in the view (last -1:
  // none). The points in one pass without branches, which the compiler
  // takes in wide lanes (base: n ints of scratch), then the search from
  // each end.
  template <ProjectionKind Kind>
  void ProjectWholeRowAs(const double* __restrict coords, const float* __restrict h, int n, float dzBase,
                         std::int16_t* __restrict SX, std::int16_t* __restrict SY, int* __restrict base,
                         const RECT& view, int& first, int& last) const {
    for (int i = 0; i < n; ++i) ProjectAs<Kind>(coords[i], h[i], dzBase, &SX[i], &SY[i], &base[i]);
    auto seen = [&](int i) { return InView(view, SX[i], SY[i], base[i]); };
    first = 0;
    while (first < n && !seen(first)) ++first;
    last = n - 1;
    while (last >= first && !seen(last)) --last;
    if (first == n) last = -1;
  }

  void ProjectWholeRow(const double* coords, const float* h, int n, float dzBase, std::int16_t* SX,
                       std::int16_t* SY, int* base, const RECT& view, int& first, int& last) const {
    WithKind([&](auto k) {
      this->template ProjectWholeRowAs<decltype(k)::value>(coords, h, n, dzBase, SX, SY, base, view, first, last);
    });
  }
};

void ProjectBottomCorners() {
  const StockGrid& g = gStockGrid;
  auto& b = gDrawLattice.bottomCorners;
  const double xs[4] = {0.0, 0.0, g.maxI * g.pitch, g.maxI * g.pitch};
  const double ys[4] = {0.0, g.maxJ * g.pitch, 0.0, g.maxJ * g.pitch};
  for (int k = 0; k < 4; ++k) ProjectPointShort(xs[k], ys[k], g.baseZ, &b[k][0], &b[k][1]);
}

}  // namespace

int gNodeByNodeProjection = 0;
unsigned gLatticeProjectionCount = 0;

void BuildWallOutlines() {
  if (gBatchMode) return;
  StockGrid& g = gStockGrid;
  const DrawLattice& L = gDrawLattice;
  if (g.xWallOutline == nullptr || g.yWallOutline == nullptr) return;
  const double* c = g.coords;
  const int rowNode = L.rowLastNode, colNode = L.colLastNode;
  for (int k = 0; k < L.drawnCols; ++k) {
    const int i = DrawnNode(k, L.lastDrawnCol, L.step, g.maxI);
    POINT& p = g.xWallOutline[k];
    ProjectPointInt(c[i], c[rowNode], g.heights[i + rowNode * g.nx], &p.x, &p.y);
  }
  ProjectPointInt(c[g.maxI], c[rowNode], g.baseZ, &g.xWallOutline[L.drawnCols].x, &g.xWallOutline[L.drawnCols].y);
  ProjectPointInt(0.0, c[rowNode], g.baseZ, &g.xWallOutline[L.drawnCols + 1].x, &g.xWallOutline[L.drawnCols + 1].y);
  for (int k = 0; k < L.drawnRows; ++k) {
    const int j = DrawnNode(k, L.lastDrawnRow, L.step, g.maxJ);
    POINT& p = g.yWallOutline[k];
    ProjectPointInt(c[colNode], c[j], g.heights[colNode + j * g.nx], &p.x, &p.y);
  }
  ProjectPointInt(c[colNode], c[g.maxJ], g.baseZ, &g.yWallOutline[L.drawnRows].x, &g.yWallOutline[L.drawnRows].y);
  ProjectPointInt(c[colNode], 0.0, g.baseZ, &g.yWallOutline[L.drawnRows + 1].x, &g.yWallOutline[L.drawnRows + 1].y);
}

void ProjectStockGridToScreen() {
  if (gBatchMode) return;
  ++gLatticeProjectionCount;
  StockGrid& g = gStockGrid;
  DrawLattice& L = gDrawLattice;
  if (g.state == STOCK_STATE_NONE || g.heights == nullptr || g.screenXY == nullptr) return;
  // The lattice must fit the grid it is walked over.
  if (L.drawnCols < 2 || L.drawnRows < 2 || L.drawnCols > g.nx || L.drawnRows > g.ny) return;
  if (g.state < STOCK_STATE_CUT) gRedraw.zoomedIn = 0;
  // A pure zoom-in about the screen origin cannot bring other nodes on screen.
  const bool onlyOldRange = gRedraw.zoomedIn != 0;
  const int oldMinCol = L.minCol, oldMaxCol = L.maxCol, oldMinRow = L.minRow, oldMaxRow = L.maxRow;
  L.minCol = L.minRow = DRAW_LATTICE_NO_NODE;
  L.maxCol = L.maxRow = 0;

  const RECT view = gCanvas.viewRect;
  NodeProjector P(gView);
  const float dzBase = static_cast<float>(g.baseZ - gView.centre[2]);
  std::int16_t* const SX = g.screenXY;
  std::int16_t* const SY = g.screenXY + g.nodeCount;
  // At full detail over the whole range every node of a row is drawn, in order.
  const bool wholeRows = L.step == 1 && L.drawnCols == g.nx && !onlyOldRange && !gNodeByNodeProjection;
  static std::vector<int> baseRow;  // the screen y below each node of a row, at the stock's bottom
  if (wholeRows && static_cast<int>(baseRow.size()) < g.nx) baseRow.resize(g.nx);
  for (int r = 0; r < L.drawnRows; ++r) {
    const int j = DrawnNode(r, L.lastDrawnRow, L.step, g.maxJ);
    if (onlyOldRange && (j < oldMinRow || j > oldMaxRow)) continue;
    P.SetRow(g.coords[j]);
    const float* h = g.heights + j * g.nx;
    const int rowBase = j * g.nx;
    bool rowVisible = false;
    if (wholeRows) {
      int first, last;
      P.ProjectWholeRow(g.coords, h, g.nx, dzBase, SX + rowBase, SY + rowBase, baseRow.data(), view, first, last);
      if (last >= 0) {
        L.minCol = std::min(L.minCol, first);
        L.maxCol = std::max(L.maxCol, last);
        rowVisible = true;
      }
    } else {
      for (int c = 0; c < L.drawnCols; ++c) {
        const int i = DrawnNode(c, L.lastDrawnCol, L.step, g.maxI);
        if (onlyOldRange && (i < oldMinCol || i > oldMaxCol)) continue;
        std::int16_t sx, sy;
        int baseY;
        P.Project(g.coords[i], h[i], dzBase, &sx, &sy, &baseY);
        SX[rowBase + i] = sx;
        SY[rowBase + i] = sy;
        if (InView(view, sx, sy, baseY)) {
          L.minCol = std::min(L.minCol, i);
          L.maxCol = std::max(L.maxCol, i);
          rowVisible = true;
        }
      }
    }
    if (rowVisible) {
      L.minRow = std::min(L.minRow, j);
      L.maxRow = std::max(L.maxRow, j);
    }
  }
  if (L.minCol == DRAW_LATTICE_NO_NODE) L.minCol = 0;
  if (L.minRow == DRAW_LATTICE_NO_NODE) L.minRow = 0;
  SetVisibleDrawRange();
  BuildWallOutlines();
  ProjectBottomCorners();
  gRedraw.zoomedIn = 0;
}

void FitViewScale() {
  if (gBatchMode) return;
  const StockGrid& g = gStockGrid;
  const DefineSettings& d = gDefineSettings;
  double lo[3], hi[3];
  if (d.targetAreaOn) {
    const double* t = d.targetArea;
    lo[0] = t[0] - g.originX, lo[1] = t[1] - g.originY, lo[2] = t[2];
    hi[0] = t[3] - g.originX, hi[1] = t[4] - g.originY, hi[2] = t[5];
  } else {
    lo[0] = 0.0, lo[1] = 0.0, lo[2] = g.bottomZ;
    hi[0] = g.maxX - g.originX, hi[1] = g.maxY - g.originY, hi[2] = g.topZ;
  }
  gView.scale = 1.0;
  int minX = 32767, maxX = -32768, minY = 32767, maxY = -32768;
  for (int k = 0; k < 8; ++k) {
    std::int16_t sx, sy;
    ProjectPointShort(k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2], &sx, &sy);
    minX = std::min<int>(minX, sx), maxX = std::max<int>(maxX, sx);
    minY = std::min<int>(minY, sy), maxY = std::max<int>(maxY, sy);
  }
  const int w = std::max(1, maxX - minX), h = std::max(1, maxY - minY);
  gView.scale = std::min(0.9 * gCanvas.viewWidth / w, 0.9 * gCanvas.viewHeight / h);
  ComputeDisplayStep(1);
}

void ScreenToViewPlanePoint(int x, int y, double point[3]) {
  if (gBatchMode) return;
  const ViewState& v = gView;
  const RECT& r = gCanvas.viewRect;
  const int u = x - (r.left + gCanvas.viewWidth / 2);
  const int w = y - (r.top + gCanvas.viewHeight / 2);
  const double X = u / v.scale, Y = -w / v.scale;
  const double Bp = Y * v.cosTilt;
  point[0] = v.centre[0] + X * v.cosAz + Bp * v.sinAz;
  point[1] = v.centre[1] - X * v.sinAz + Bp * v.cosAz;
  point[2] = v.centre[2] - Y * v.sinNegTilt;
}

void RecenterView(HWND window) {
  if (gBatchMode) return;
  if (gStockGrid.state == STOCK_STATE_NONE) {
    UpdateViewTransform();
    return;
  }
  gRedraw.panelQuiet = 1;
  if (!gViewDrag.ctrlHeld) {
    // The node under the cursor is found with the old view and stays put.
    int i = -1, j = 0;
    PickStockCellAtCursor(window, &i, &j);
    UpdateViewTransform();
    if (i != -1) SetRotationCenterAtNode(i, j);
  } else {
    UpdateViewTransform();
    CenterViewOnStock();
    FitViewScale();
  }
}
