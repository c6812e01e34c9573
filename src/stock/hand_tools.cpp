/*
 * Works the stock grid by hand from mouse events: brush and spatula set or clear a paint flag,
 * while welding, grinding and sanding change heights. An event picks the node under the cursor,
 * lays tool centres up to it, works and redraws the square around each centre, and then records
 * its point. gRecordedPoints carries the last node from one event to the next, and gGrinderLevel
 * carries the height being ground to.
 */
#include "stock/hand_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "definitions/settings.h"
#include "definitions/sound_slots.h"
#include "kernel/cut_results.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "platform/os/clock.h"
#include "platform/window/menu.h"
#include "resources/command_ids.h"
#include "stock/stock_messages.h"
#include "view/cut_highlight.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/recorded_points.h"
#include "view/stock_pick.h"
#include "view/stock_render.h"
#include "view/view_camera.h"
#include "view/view_drag_state.h"

// The start value means that no level is set yet. It is compared for equality, so a reset must
// assign exactly this number.
double gGrinderLevel = 999999.0;

namespace {

constexpr double GRINDER_LEVEL_UNSET = 999999.0;

struct Node {
  int i, j;
};

bool HaveStockGrid() { return gStockGrid.state > STOCK_STATE_NONE && gStockGrid.heights != nullptr; }

// Nodes lie row by row along X: i = 3, j = 2 with nx = 10 is index 23.
int NodeIndex(int i, int j) { return i + j * gStockGrid.nx; }

void PlayHandToolSound(int slot) {
  PlayStockSound(slot);
  Sleep(0);
}

// The tool's square runs from ci - h to ci + h, clipped to the grid.
struct Square {
  int x0, x1, y0, y1;
};
// Around node 1 with h = 3 the square runs from 0 to 4. A centre on the grid always leaves at
// least one node.
Square SquareAround(Node c, int h) {
  return {std::max(0, c.i - h), std::min(c.i + h, gStockGrid.nx - 1), std::max(0, c.j - h),
          std::min(c.j + h, gStockGrid.ny - 1)};
}

// Truncated: at pitch 0.5 a width of 5 reaches 5 nodes to each side, and a width of 0.9 reaches
// none, which leaves the centre alone.
int HalfWidthInNodes(float width) { return static_cast<int>(width * 0.5 / gStockGrid.pitch); }

bool StrokeContinues() {
  // The count is tested first because count - 1 is used as an index. A negative last node means
  // there is nothing to draw a line from.
  const RecordedPointList& list = gRecordedPoints;
  return list.count > 0 && list.count <= static_cast<int>(list.strokeContinues.size()) &&
         list.strokeContinues[list.count - 1] == 1 && list.lastNodeI >= 0;
}

// A fast move leaves gaps between two events: the centres in between are laid
// along the line from the previous node, in the precision the strokes of the
// stored lists were made with, so a replay of the same events works the same nodes.
std::vector<Node> StrokeSteps(Node at, bool follow) {
  // Without a stroke to follow, the distance is 0 and the only step is the picked node.
  Node prev = at;
  if (follow && StrokeContinues()) prev = {gRecordedPoints.lastNodeI, gRecordedPoints.lastNodeJ};
  const int di = prev.i - at.i, dj = prev.j - at.j;
  const float d = std::sqrt(static_cast<float>(di * di + dj * dj));
  // About one centre per node of distance: from (0,0) to (3,4) the distance is 5, and the centres
  // are (0,0), (1,1), (1,2), (2,3) and (3,4).
  const int n = std::max(1, static_cast<int>(0.5 + d));
  const float inv = 1.0f / static_cast<float>(n);
  std::vector<Node> steps;
  steps.reserve(n);
  for (int k = 1; k < n; ++k) {
    const float t = static_cast<float>(k) * inv;
    const float ci = static_cast<float>(prev.i) + static_cast<float>(at.i - prev.i) * t;
    const float cj = static_cast<float>(prev.j) + static_cast<float>(at.j - prev.j) * t;
    // The 0.1 lifts a value that float arithmetic left just under a whole number, such as
    // 2.9999998, before the cast cuts it.
    steps.push_back({static_cast<int>(static_cast<double>(ci) + 0.1), static_cast<int>(static_cast<double>(cj) + 0.1)});
  }
  // Added as picked, so the stroke ends exactly on the node however the steps rounded.
  steps.push_back(at);
  return steps;
}

void ResetHandToolDirtyRect() { gDirtyRect = DirtyRect{-9999, -9999, 9999, 9999}; }

void GrowByScreenPoint(int idx) {
  if (gStockGrid.screenXY == nullptr) return;
  // screenXY holds the X values of all nodes first, then all the Y values.
  GrowDirtyRect(gDirtyRect, gStockGrid.screenXY[idx], gStockGrid.screenXY[gStockGrid.nodeCount + idx]);
}

bool OnDrawnLattice(int x, int y) {
  // At least 1, since the step is used as a divisor. With nx = 10 and a step of 4, columns 0, 4, 8
  // and 9 are drawn.
  const int step = std::max(1, gDrawLattice.step);
  const bool onX = x == 0 || x == gStockGrid.nx - 1 || x % step == 0;
  const bool onY = y == 0 || y == gStockGrid.ny - 1 || y % step == 0;
  return onX && onY;
}

void Reproject(int x, int y, int idx) {
  StockGrid& g = gStockGrid;
  if (g.screenXY == nullptr) return;
  // The old screen position must be taken before the projection overwrites it, so that the redraw
  // covers both where the node was and where it is now. The height must be changed before this
  // call.
  if (OnDrawnLattice(x, y)) GrowByScreenPoint(idx);
  ProjectPointShort(x * g.pitch, y * g.pitch, g.heights[idx], &g.screenXY[idx], &g.screenXY[g.nodeCount + idx]);
  GrowByScreenPoint(idx);
}

// Picks the node under the cursor; off the stock the stroke ends in the list.
bool PickNode(HWND hwnd, Node& at) {
  PickStockCellAtCursor(hwnd, &at.i, &at.j);
  if (at.i >= 0) return true;
  EndRecordedStroke();
  return false;
}

// The event's point counts, or a full list starts again from empty.
void FinishEvent(Node at, bool counts) {
  RecordedPointList& list = gRecordedPoints;
  // A full list is emptied and this event's point is not stored.
  if (list.count >= RECORDED_POINTS_MAX) {
    ClearRecordedPoints();
  } else if (counts) {
    const std::array<double, 3>& p = list.lastPoint;
    if (AddRecordedPoint(p[0], p[1], p[2])) DrawMeasuredPointCells();
  }
  // Set even when the point does not count, and after a possible clearing, so the next event
  // continues from here.
  list.lastNodeI = at.i;
  list.lastNodeJ = at.j;
}

void WorkPaintSquare(Node c, int h, bool brush) {
  StockGrid& g = gStockGrid;
  const Square sq = SquareAround(c, h);
  for (int x = sq.x0; x <= sq.x1; ++x) {
    for (int y = sq.y0; y <= sq.y1; ++y) {
      const int idx = NodeIndex(x, y);
      if (brush) {
        // Only the flag changes in either branch, so the node's pen colour survives brush and
        // spatula.
        g.paint[idx] |= PAINT_PENKI;
        g.markState = 2;
        g.state = STOCK_STATE_CUT;
      } else {
        g.paint[idx] &= static_cast<uint8_t>(~PAINT_PENKI);
        if (g.markState == 1) g.markState = 2;
      }
      GrowByScreenPoint(idx);
    }
  }
}

int PenOf(int kind) {
  const DefineSettings& d = gDefineSettings;
  // Any kind other than welding and grinder takes the paper pen. The pen sits one bit up in the
  // paint byte: pen 3 is stored as 6.
  const int pen = kind == HAND_TOOL_WELDING ? d.weldingPen : kind == HAND_TOOL_GRINDER ? d.grinderPen : d.paperPen;
  // A pen outside 0..7 would spill into the cut-direction bits of the paint byte.
  return (pen * 2) & PAINT_PEN_MASK;
}

// The nodes of one height step; returns whether any node was visited. A changed
// node enables "paint all" in menu (the main window's, when it has one).
bool WorkHeightSquare(HMENU menu, Node c, int h, int kind, float amount, float width) {
  StockGrid& g = gStockGrid;
  const Square sq = SquareAround(c, h);
  // The squared radius: a width of 4 gives 4.
  const double r2 = static_cast<double>(width) * width * 0.25;
  const uint8_t pen = static_cast<uint8_t>(PenOf(kind));
  bool visited = false;
  for (int x = sq.x0; x <= sq.x1; ++x) {
    for (int y = sq.y0; y <= sq.y1; ++y) {
      // Welding works a disc, measured in real distance, while the other tools work the whole
      // square.
      if (kind == HAND_TOOL_WELDING) {
        const double dx = c.i - x, dy = c.j - y;
        if (g.pitch * g.pitch * (dx * dx + dy * dy) > r2) continue;
      }
      const int idx = NodeIndex(x, y);
      float& height = g.heights[idx];
      bool changed = true;
      if (kind != HAND_TOOL_GRINDER) {
        height += amount;
      } else if (gGrinderLevel == GRINDER_LEVEL_UNSET) {
        height += amount;
        gGrinderLevel = height;
      } else if (gGrinderLevel < height && height <= gGrinderLevel - amount) {
        height = static_cast<float>(gGrinderLevel);
      } else {
        changed = false;
      }
      if (changed) {
        // Replaces the whole byte, so a brushed paint flag goes too.
        g.paint[idx] = pen;
        if (g.cutLineNumbers != nullptr) g.cutLineNumbers[idx] = 0;
        if (menu != nullptr) EnableMenuItem(menu, IDM_PAINT_ALL, MF_BYCOMMAND | MF_ENABLED);
      }
      Reproject(x, y, idx);
      visited = true;
    }
  }
  // Visited, not changed: an event whose nodes all kept their height still records its point.
  return visited;
}

}  // namespace

void ApplyPaintHandTool(HWND hwnd, float width) {
  if (!HaveStockGrid() || width == 0.0f) return;
  Node at{};
  if (!PickNode(hwnd, at)) return;
  const int h = HalfWidthInNodes(width);
  RecordedPointList& list = gRecordedPoints;
  const bool brush = gMouseInput.brushStroke == 1;
  // The first event of a spatula stroke only sounds and notes the node; scraping starts from there
  // with the next one.
  if (gMouseMode == MOUSE_MODE_SPATULA && gMouseInput.spatulaStroke == 0) {
    PlayHandToolSound(SOUND_SPATULA_START);
    list.lastNodeI = at.i;
    list.lastNodeJ = at.j;
    return;
  }
  const std::vector<Node> steps = StrokeSteps(at, true);
  const StockGrid& g = gStockGrid;
  // Relative to the work origin. It can be taken before the work because painting leaves heights
  // alone.
  list.lastPoint = {g.pitch * at.i + g.originX - gWorkOrigin[0], g.pitch * at.j + g.originY - gWorkOrigin[1],
                    g.heights[NodeIndex(at.i, at.j)] - gWorkOrigin[2]};
  BeginMainPaint(hwnd);
  bool soundPlayed = false;
  for (const Node& c : steps) {
    // The spatula does nothing while the cursor moves down the window, where Y grows downward. The
    // test does not depend on the centre, so it skips all steps of the event or none.
    if (!brush && gViewDrag.previousCursor.y < gViewDrag.cursor.y) continue;
    if (!soundPlayed) {
      PlayHandToolSound(brush ? SOUND_BRUSH : SOUND_SPATULA);
      soundPlayed = true;
    }
    // Started afresh for each centre, so each redraw covers just that square.
    ResetHandToolDirtyRect();
    WorkPaintSquare(c, h, brush);
    RedrawDirtyRegion(gCanvas.backDc, 0);
  }
  FinishEvent(at, true);
  EndMainPaint(hwnd);
}

void ApplyHeightHandTool(HWND hwnd, int kind, float amount, float width) {
  if (!HaveStockGrid() || amount == 0.0f) return;
  Node at{};
  if (!PickNode(hwnd, at)) return;
  RecordedPointList& list = gRecordedPoints;
  // While the cursor rests on a node, further events must not add the amount again.
  if (list.count > 0 && at.i == list.lastNodeI && at.j == list.lastNodeJ) return;
  const int h = HalfWidthInNodes(width);
  // Only the grinder fills the gap from the previous node; the other tools work the picked node
  // alone.
  const std::vector<Node> steps = StrokeSteps(at, kind == HAND_TOOL_GRINDER);
  gCutHighlight = CUT_HIGHLIGHT_NONE;
  BeginMainPaint(hwnd);
  // The hand tools work in the main window, whose menu this is.
  HMENU menu = GetMenu(hwnd);
  StockGrid& g = gStockGrid;
  bool visited = false, grinding = false;
  for (const Node& c : steps) {
    const int centre = NodeIndex(c.i, c.j);
    // Read again for each centre, since working the first one may have set the level.
    const bool levelSet = gGrinderLevel != GRINDER_LEVEL_UNSET;
    if (kind == HAND_TOOL_WELDING) {
      gCutHighlight = CUT_HIGHLIGHT_ALARM;
      PlayHandToolSound(SOUND_WELDING);
    } else if (kind == HAND_TOOL_GRINDER) {
      const float top = g.heights[centre];
      // Skips a centre at or below the level, or too high to reach it in one cut. With level 9.5
      // and amount -0.5, a top of 10.0 is ground and one of 10.2 is not.
      if (levelSet && (top <= gGrinderLevel || top + amount > gGrinderLevel)) continue;
      if (!grinding) {
        PlayHandToolSound(SOUND_GRINDING);
        const int cursor = GdiCursorIndex(242);
        if (cursor >= 0) SetCursorHandle(gGdi.cursors[cursor]);
        grinding = true;
      }
    } else {
      PlayHandToolSound(SOUND_SANDER);
    }
    // The height the centre is expected to reach, taken before the square is worked.
    const double z = kind == HAND_TOOL_GRINDER && levelSet ? gGrinderLevel : amount + g.heights[centre];
    list.lastPoint = {(g.originX - gWorkOrigin[0]) + c.i * g.pitch, (g.originY - gWorkOrigin[1]) + c.j * g.pitch,
                      z - gWorkOrigin[2]};
    ResetHandToolDirtyRect();
    g.state = STOCK_STATE_CUT;
    if (WorkHeightSquare(menu, c, h, kind, amount, width)) visited = true;
    RedrawDirtyRegion(gCanvas.backDc, 0);
    // Only added material raises the recorded top; removing some leaves topZ as it was.
    if (amount > 0.0f && g.heights[centre] > g.topZ) {
      g.topZ = g.heights[centre];
      DrawStockExtentCells();
    }
  }
  FinishEvent(at, visited);
  EndMainPaint(hwnd);
  gCutHighlight = CUT_HIGHLIGHT_NONE;
}
