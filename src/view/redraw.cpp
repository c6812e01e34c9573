#include "view/redraw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "definitions/file_helpers.h"
#include "definitions/settings.h"
#include "kernel/current_tool.h"
#include "kernel/cut_results.h"
#include "kernel/program_flags.h"
#include "kernel/run_mode.h"
#include "kernel/stock_grid.h"
#include "platform/canvas/device_context.h"
#include "platform/canvas/drawing.h"
#include "platform/canvas/status_text.h"
#include "platform/os/clock.h"
#include "platform/window/window_backend.h"
#include "view/cell_blocks.h"
#include "view/cell_walk.h"
#include "view/cut_highlight.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/tool_overlay.h"
#include "view/view_camera.h"

ToolRedrawRect gToolRedrawRect;
RedrawCalls gRedrawCalls;

namespace {

// pitch x scale in whole pixels, kept to a size any rectangle can carry.
int PixelsPerPitch(double rounding) {
  const double v = gStockGrid.pitch * gView.scale + rounding;
  if (!(v > 0.0)) return 0;
  return v >= 1e6 ? 1000000 : static_cast<int>(v);
}

RECT Grown(const DirtyRect& d, int g) { return RECT{d.minX - g, d.minY - g, d.maxX + g, d.maxY + g}; }

// The smallest rectangle holding a and b (b may be empty: left > right).
RECT Covering(const RECT& a, const RECT& b) {
  if (b.left > b.right || b.top > b.bottom) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// The front wall outlines follow the new heights of the cells walked.
void RefreshWallPoints(const CellRef& cell) {
  StockGrid& g = gStockGrid;
  const DrawLattice& L = gDrawLattice;
  auto point = [&](int i, int j) { return POINT{g.screenXY[i + j * g.nx], g.screenXY[g.nodeCount + i + j * g.nx]}; };
  if (cell.colCell == L.colLastCell) {
    g.yWallOutline[cell.rowCell] = point(L.colLastNode, cell.j);
    if (cell.rowCell == L.lastRowCell) g.yWallOutline[cell.rowCell + 1] = point(L.colLastNode, g.maxJ);
  }
  if (cell.rowCell == L.rowLastCell && gView.sector != 3 && gView.sector != 9) {
    g.xWallOutline[cell.colCell] = point(cell.i, L.rowLastNode);
    if (cell.colCell == L.lastColCell) g.xWallOutline[cell.colCell + 1] = point(g.maxI, L.rowLastNode);
  }
}

CellBlocks gCellBlocks;  // UI thread only

// A front wall is one polygon from the heights of its row (or column) down to
// the stock's bottom. A new height at either end of that row moves the top of
// the wall's side edge, and the edge, a line to the bottom corner, may then
// take other pixels all the way down: r grows to that corner wherever the node
// at an end of a front row or column lies in the dirty rectangle d (its old
// and its new point are in d, so r holds both tops of the edge).
RECT WithWallSideEdges(RECT r, const DirtyRect& d) {
  const StockGrid& g = gStockGrid;
  const DrawLattice& L = gDrawLattice;
  const int xEnds = L.xWallPointCount - 2, yEnds = L.yWallPointCount - 2;
  if (xEnds < 1 || yEnds < 1) return r;
  struct SideEdge {
    int i, j;            // the node at the top of the edge
    const POINT& bottom;  // its bottom corner
  };
  const SideEdge edges[4] = {{0, L.rowLastNode, g.xWallOutline[xEnds + 1]},
                             {g.maxI, L.rowLastNode, g.xWallOutline[xEnds]},
                             {L.colLastNode, 0, g.yWallOutline[yEnds + 1]},
                             {L.colLastNode, g.maxJ, g.yWallOutline[yEnds]}};
  for (const SideEdge& e : edges) {
    const int idx = e.i + e.j * g.nx;
    const int x = g.screenXY[idx], y = g.screenXY[g.nodeCount + idx];
    if (x < d.minX || x > d.maxX || y < d.minY || y > d.maxY) continue;
    r = Covering(r, RECT{e.bottom.x, e.bottom.y, e.bottom.x + 1, e.bottom.y + 1});
  }
  return r;
}

// The front wall points of every visible cell of the front column and row,
// as the walk over every cell refreshes them.
void RefreshFrontWallPoints() {
  const DrawLattice& L = gDrawLattice;
  const VisibleCellRange v = GetVisibleCellRange();
  if (v.empty) return;
  if (L.colLastCell >= v.colLo && L.colLastCell <= v.colHi)
    for (int r = v.rowLo; r <= v.rowHi; ++r) RefreshWallPoints(CellAt(L, L.colLastCell, r));
  if (L.rowLastCell >= v.rowLo && L.rowLastCell <= v.rowHi)
    for (int c = v.colLo; c <= v.colHi; ++c) RefreshWallPoints(CellAt(L, c, L.rowLastCell));
}

// The stock inside r on dc as the full render leaves it there: background,
// every visible cell that may reach into r, the front walls. blocksReady:
// gCellBlocks was prepared for the lattice as it stands (false: no cell is
// visible).
void DrawStockRegion(HDC dc, const RECT& r, bool blocksReady) {
  const StockGrid& g = gStockGrid;
  HRGN clip = CreateRectRgn(r.left, r.top, r.right, r.bottom);
  SelectClipRgn(dc, clip);
  FillRect(dc, &r, gGdi.backgroundBrush);
  SelectObject(dc, gGdi.nullPen);
  const ShadeContext ctx = MakeShadeContext();
  const std::int16_t* SX = g.screenXY;
  const std::int16_t* SY = g.screenXY + g.nodeCount;
  const int nx = g.nx;
  auto draw = [&](const CellRef& cell) {
    const int i00 = cell.i + cell.j * nx, i10 = i00 + cell.di, i01 = i00 + cell.dj * nx, i11 = i01 + cell.di;
    if (CellOutside(SX[i00], SX[i10], SX[i01], SX[i11], SY[i00], SY[i10], SY[i01], SY[i11], r.left, r.top, r.right,
                    r.bottom))
      return;
    DrawCellShaded(dc, ctx, cell);
  };
  if (gRedrawWalksEveryCell) {
    ForEachVisibleCell([&](const CellRef& cell) {
      RefreshWallPoints(cell);
      draw(cell);
    });
  } else if (blocksReady) {
    RefreshFrontWallPoints();
    gCellBlocks.ForEachCellNear(r, draw);
  }
  DrawFrontWalls(dc);
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
}

long Area(const RECT& r) { return IsRectEmpty(r) ? 0 : static_cast<long>(r.right - r.left) * (r.bottom - r.top); }

// The union of rectangles on a surface of the desktop's size, pixel by pixel.
class PixelMask {
 public:
  // Marks r; the part of it inside previous (marked already) is left alone.
  void Mark(RECT r, const RECT& previous) {
    const RECT& d = gCanvas.desktopRect;
    RECT before = previous;
    if (width_ != d.right || height_ != d.bottom) {
      width_ = std::max(0, static_cast<int>(d.right)), height_ = std::max(0, static_cast<int>(d.bottom));
      bits_.assign(static_cast<size_t>(width_) * height_, 0);
      box_ = RECT{0, 0, 0, 0};
      before = RECT{0, 0, 0, 0};
    }
    r = IntersectRects(r, RECT{0, 0, width_, height_});
    if (IsRectEmpty(r)) return;
    box_ = UnionRects(box_, r);
    for (int y = r.top; y < r.bottom; ++y) {
      std::uint8_t* row = bits_.data() + static_cast<size_t>(y) * width_;
      if (y >= before.top && y < before.bottom && before.left < before.right) {
        if (r.left < before.left) std::fill(row + r.left, row + std::min(r.right, before.left), 1);
        if (r.right > before.right) std::fill(row + std::max(r.left, before.right), row + r.right, 1);
      } else {
        std::fill(row + r.left, row + r.right, 1);
      }
    }
  }
  bool Empty() const { return IsRectEmpty(box_); }
  const RECT& Box() const { return box_; }
  // run(y, from, to) for each run of pixels of row y within [left, right)
  // that are marked (or, with marked false, unmarked).
  template <class Run>
  void Runs(int y, int left, int right, bool marked, Run&& run) const {
    const std::uint8_t* row = bits_.data() + static_cast<size_t>(y) * width_;
    const std::uint8_t want = marked ? 1 : 0;
    for (int x = std::max(0, left); x < std::min(right, width_);) {
      if (row[x] != want) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < std::min(right, width_) && row[x] == want) ++x;
      run(y, from, x);
    }
  }
  void Clear() {
    if (!Empty())
      for (int y = box_.top; y < box_.bottom; ++y)
        std::fill(bits_.data() + static_cast<size_t>(y) * width_ + box_.left,
                  bits_.data() + static_cast<size_t>(y) * width_ + box_.right, 0);
    box_ = RECT{0, 0, 0, 0};
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> bits_;
  RECT box_{0, 0, 0, 0};
};

// The steps of a real cut since the picture was last brought up to date.
// Between two frames the window and the back buffer keep the picture of the
// last frame's step; a frame then leaves on both exactly what the redraw of
// every step would have left by now. The back buffer: each step's rectangle
// covers every pixel its cut changed, so the stock redrawn now inside the
// union of those rectangles is what the redraws one by one would have drawn
// there, and nothing else is touched. The window: the union of the areas each
// step's tool redraw would have copied from the back buffer (its tool box and
// the dirty area) is copied from it now, and the tool is drawn at the last
// step's place.
struct FrameState {
  bool pending = false;
  HDC back = nullptr, window = nullptr;
  PixelMask backMask, windowMask;
  // The back buffer is redrawn in pieces, each the box of a few steps'
  // rectangles, not the box of a whole path.
  std::vector<RECT> pieces;
  std::vector<long> pieceStartArea;
  RECT lastBack{0, 0, 0, 0}, lastWindow{0, 0, 0, 0};
  bool toolPending = false;
  double toolPosition[3] = {0.0, 0.0, 0.0};
  // The panel cells as they were last asked to show, each with the font,
  // colours and clip of the window DC it was to be drawn with.
  struct Cell {
    const void* id;
    RECT rect;
    std::string text;
    UINT style;
    const char* format;  // not null: the text is value by this format
    double value;
    HFONT font;
    COLORREF textColor, bkColor;
    int bkMode;
    bool hasClip;
    RECT clip;
  };
  std::vector<Cell> panelCells;
  std::uint32_t lastFrameTick = 0;
  bool drawing = false;
  HDC scratch = nullptr;
  HBITMAP scratchBitmap = nullptr;
  int scratchWidth = 0, scratchHeight = 0;

  // Nothing waits any more.
  void Forget() {
    backMask.Clear();
    windowMask.Clear();
    pieces.clear();
    pieceStartArea.clear();
    lastBack = lastWindow = RECT{0, 0, 0, 0};
    pending = toolPending = false;
    panelCells.clear();
  }
};
FrameState gFrame;  // UI thread only

constexpr std::uint32_t kFrameMilliseconds = 16;

// Whether this step's redraw may wait for the next frame.
bool Deferrable(HDC back, HDC window) {
  const bool desktop = gRedrawFrames > 0 || (gRedrawFrames < 0 && WindowBackend().pumpEvents != nullptr);
  return desktop && !gFrame.drawing && !gRedrawWalksEveryCell && gRunMode == RUN_MODE_REAL_CUT &&
         gRunPaused == 0 && gCutHighlight != CUT_HIGHLIGHT_ALARM && back == gCanvas.backDc &&
         window == gCanvas.paint.hdc && window != nullptr && gDefineSettings.toolDisplay != 0 &&
         (!gFrame.pending || (gFrame.back == back && gFrame.window == window));
}

void RecordBack(const RECT& r) {
  FrameState& f = gFrame;
  f.backMask.Mark(r, f.lastBack);
  f.lastBack = r;
  if (!f.pieces.empty()) {
    const RECT joined = Covering(f.pieces.back(), r);
    if (Area(joined) <= 4 * f.pieceStartArea.back()) {
      f.pieces.back() = joined;
      return;
    }
  }
  f.pieces.push_back(r);
  f.pieceStartArea.push_back(std::max(Area(r), 1L));
}

void DrawFrame();

// Whatever waits is shown once a frame has passed since the last one.
void FrameIfDue() {
  if (gFrame.pending && GetTickCount() - gFrame.lastFrameTick >= kFrameMilliseconds) DrawFrame();
}

void DrawFrame() {
  FrameState& f = gFrame;
  if (!f.pending || f.drawing) return;
  f.drawing = true;
  const bool backLive = IsDeviceContext(f.back), windowLive = IsDeviceContext(f.window);
  if (!f.backMask.Empty() && backLive && gCellBlocks.Prepare()) {
    const RECT& d = gCanvas.desktopRect;
    if (f.scratch == nullptr || f.scratchWidth != d.right || f.scratchHeight != d.bottom) {
      if (f.scratch != nullptr) DeleteDC(f.scratch), DeleteObject(f.scratchBitmap);
      f.scratch = CreateCompatibleDC(nullptr);
      f.scratchBitmap = CreateBitmap(d.right, d.bottom);
      SelectObject(f.scratch, f.scratchBitmap);
      f.scratchWidth = d.right, f.scratchHeight = d.bottom;
    }
    // Every step that waited was drawn in the cut's colours.
    const int highlight = gCutHighlight;
    gCutHighlight = CUT_HIGHLIGHT_CUTTING;
    for (const RECT& piece : f.pieces) {
      const RECT r = IntersectRects(piece, gCanvas.viewRect);
      if (IsRectEmpty(r)) continue;
      BitBlt(f.scratch, r.left, r.top, r.right - r.left, r.bottom - r.top, f.back, r.left, r.top, SRCCOPY);
      DrawStockRegion(f.back, r, true);
      for (int y = r.top; y < r.bottom; ++y)
        f.backMask.Runs(y, r.left, r.right, false, [&](int row, int from, int to) {
          BitBlt(f.back, from, row, to - from, 1, f.scratch, from, row, SRCCOPY);
        });
    }
    gCutHighlight = highlight;
  }
  if (!f.windowMask.Empty() && backLive && windowLive) {
    const RECT& b = f.windowMask.Box();
    for (int y = b.top; y < b.bottom; ++y)
      f.windowMask.Runs(y, b.left, b.right, true, [&](int row, int from, int to) {
        BitBlt(f.window, from, row, to - from, 1, f.back, from, row, SRCCOPY);
      });
  }
  if (f.toolPending && windowLive && gCurrentTool.tool.defined) {
    ProjectToolShape(f.toolPosition);
    DrawTool(f.window);
  }
  if (windowLive)
    for (const FrameState::Cell& c : f.panelCells) {
      HDC dc = f.window;
      const DeviceContext kept = *dc;
      dc->font = c.font, dc->textColor = c.textColor, dc->bkColor = c.bkColor, dc->bkMode = c.bkMode;
      dc->hasClip = c.hasClip, dc->clip = c.clip;
      char number[64];
      if (c.format != nullptr) FormatDouble(number, sizeof number, c.format, c.value);
      DrawStatusText(dc, &c.rect, c.format != nullptr ? number : c.text.c_str(), c.style);
      dc->font = kept.font, dc->textColor = kept.textColor, dc->bkColor = kept.bkColor, dc->bkMode = kept.bkMode;
      dc->hasClip = kept.hasClip, dc->clip = kept.clip;
    }
  f.Forget();
  f.lastFrameTick = GetTickCount();
  f.drawing = false;
}

}  // namespace

int gRedrawWalksEveryCell = 0;
int gRedrawFrames = -1;

void FlushDeferredRedraw() {
  if (gFrame.pending) DrawFrame();
}

namespace {

bool DeferCell(const void* id, const RECT& rect, const char* text, const char* format, double value, UINT style) {
  FrameState& f = gFrame;
  HDC dc = gCanvas.paint.hdc;
  if (!Deferrable(gCanvas.backDc, dc) || !IsDeviceContext(dc)) {
    FlushDeferredRedraw();
    return false;
  }
  FrameState::Cell cell{id, rect, text != nullptr ? text : "", style, format, value, dc->font, dc->textColor,
                        dc->bkColor, dc->bkMode, dc->hasClip, dc->clip};
  auto same = std::find_if(f.panelCells.begin(), f.panelCells.end(), [&](const FrameState::Cell& c) { return c.id == id; });
  if (same != f.panelCells.end()) f.panelCells.erase(same);
  f.panelCells.push_back(std::move(cell));
  f.pending = true;
  f.back = gCanvas.backDc, f.window = dc;
  FrameIfDue();
  return true;
}

}  // namespace

bool DeferPanelCell(const void* id, const RECT& rect, const char* text, UINT style) {
  return DeferCell(id, rect, text, nullptr, 0.0, style);
}

bool DeferPanelValueCell(const void* id, const RECT& rect, const char* format, double value, UINT style) {
  return DeferCell(id, rect, nullptr, format, value, style);
}

void RedrawDirtyRegion(HDC dc, int merge) {
  if (gBatchMode) return;
  const bool defer = merge != 0 && Deferrable(dc, gCanvas.paint.hdc);
  if (!defer) FlushDeferredRedraw();
  const DirtyRect d = gDirtyRect;
  if (d.minX > d.maxX || d.minY > d.maxY) return;
  const StockGrid& g = gStockGrid;
  if (g.screenXY == nullptr || g.heights == nullptr || g.xWallOutline == nullptr) return;

  const RECT view = gCanvas.viewRect;
  // A lowered drawn node had its old and has its new point in the dirty
  // rectangle, but the cells it is a corner of reach as far as their other
  // corners, and each of them may take a new shade all over: both rectangles
  // take them in whole, or slivers of their old shades stay behind.
  const bool blocksReady = gCellBlocks.Prepare();
  RECT cellReach{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  if (blocksReady) cellReach = gCellBlocks.MeasureAndReach(Grown(d, 0));
  const RECT r =
      IntersectRects(WithWallSideEdges(Covering(Grown(d, std::max(1, PixelsPerPitch(0.0))), cellReach), d), view);
  if (!IsRectEmpty(r)) {
    if (defer) {
      RecordBack(r);
      gFrame.pending = true;
      gFrame.back = dc, gFrame.window = gCanvas.paint.hdc;
      // No frame here: the tool's redraw that follows takes this step's area
      // along.
    } else {
      DrawStockRegion(dc, r, blocksReady);
    }
  }

  if (dc == gCanvas.paint.hdc) return;
  if (d.maxX < view.left || d.minX > view.right || d.maxY < gCanvas.clientRect.top ||
      d.minY > gCanvas.clientRect.bottom)
    return;
  const RECT copy = WithWallSideEdges(Covering(Grown(d, PixelsPerPitch(0.5)), cellReach), d);
  if (merge) {
    ToolRedrawRect& t = gToolRedrawRect;
    t.minX = std::min(t.minX, copy.left);
    t.minY = std::min(t.minY, copy.top);
    t.maxX = std::max(t.maxX, copy.right);
    t.maxY = std::max(t.maxY, copy.bottom);
    return;
  }
  const RECT c = IntersectRects(copy, view);
  if (!IsRectEmpty(c))
    BitBlt(gCanvas.paint.hdc, c.left, c.top, c.right - c.left, c.bottom - c.top, dc, c.left, c.top, SRCCOPY);
}

// The old box (with the dirty areas merged into it) comes back from the back
// buffer, then the tool is drawn at its new place and its box recorded.
void RedrawToolAt(HDC windowDc, HDC backDc, const double position[3]) {
  if (gBatchMode) return;
  ++gRedrawCalls.toolAt;
  for (int k = 0; k < 3; ++k) gRedrawCalls.lastToolPosition[k] = position[k];
  const bool defer = Deferrable(backDc, windowDc);
  if (!defer) FlushDeferredRedraw();
  if (!gCurrentTool.tool.defined) return;
  if (!defer) ProjectToolShape(position);
  const ToolRedrawRect& t = gToolRedrawRect;
  const RECT& v = gCanvas.viewRect;
  const int left = std::max(t.minX, v.left), top = std::max(t.minY, v.top);
  const int right = std::min(t.maxX, v.right - 1), bottom = std::min(t.maxY + 2, v.bottom - 1);
  if (defer) {
    FrameState& f = gFrame;
    const RECT copy{left, top, right + 1, bottom + 1};
    if (right >= left && bottom >= top) {
      f.windowMask.Mark(copy, f.lastWindow);
      f.lastWindow = copy;
    }
    // The frame draws the tool at the last step's place and takes its box
    // then: until then only what the steps' redraws merge in is copied, on
    // top of the box of the tool the window shows, marked above.
    gToolRedrawRect = ToolRedrawRect{};
    f.pending = f.toolPending = true;
    f.back = backDc, f.window = windowDc;
    for (int k = 0; k < 3; ++k) f.toolPosition[k] = position[k];
    FrameIfDue();
    return;
  }
  if (right >= left && bottom >= top)
    BitBlt(windowDc, left, top, right - left + 1, bottom - top + 1, backDc, left, top, SRCCOPY);
  DrawTool(windowDc);
}

void ResetRedrawGlobals() {
  gToolRedrawRect = ToolRedrawRect{};
  gRedrawCalls = RedrawCalls{};
  gFrame.Forget();
  gFrame.lastFrameTick = 0;
}
