/*
 * Projects the tool model in gToolShape to pixels, strokes it as lines and leaves the box it
 * covers in gToolRedrawRect. ProjectToolShape fills the screen points, the tip and the section
 * corners; DrawTool only reads them, so projection comes first, as in DrawToolAtControlPoint.
 * Outline points are stored ring by ring: point k lies on profile ring k / TOOL_SHAPE_ANGLES.
 * Looking straight down, the rings and the box come from the radii and the tip instead of the
 * projected points.
 */
#include "view/tool_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "definitions/control_point.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "kernel/current_tool.h"
#include "kernel/cutting_profile.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "platform/canvas/drawing.h"
#include "view/axis_triad.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/projection_math.h"
#include "view/redraw.h"
#include "view/tool_figure.h"
#include "view/view_camera.h"

namespace {

bool TopView() { return gView.tilt == 0.0f; }

bool HasAttachment() {
  return gMachine.attachmentCount > 0 && gCurrentTool.attachment.kind != ATTACHMENT_KIND_NONE;
}

// The clamp keeps a negative or oversized stepCount from running the section loops past either
// fixed maximum.
int SectionCount() {
  return std::clamp(gCurrentTool.attachment.stepCount, 0, std::min(ATTACHMENT_STEP_MAX, TOOL_SHAPE_MAX_SECTIONS));
}

POINT Screen(int index) { return POINT{gToolShape.screenX[index], gToolShape.screenY[index]}; }

void Grow(ToolRedrawRect& box, int x, int y) {
  box.minX = std::min(box.minX, x);
  box.maxX = std::max(box.maxX, x);
  box.minY = std::min(box.minY, y);
  box.maxY = std::max(box.maxY, y);
}

// The corners of the projected attachment sections.
void GrowByAttachment(ToolRedrawRect& box) {
  const ToolShape& s = gToolShape;
  for (int k = 0; k < s.sectionCount; ++k)
    for (const auto& c : s.attachmentCorners[k]) Grow(box, c[0], c[1]);
}

// Polylines of two points each, one per angle.
const std::array<int, TOOL_SHAPE_ANGLES> kTwoPoints = [] {
  std::array<int, TOOL_SHAPE_ANGLES> counts{};
  counts.fill(2);
  return counts;
}();

// The closed ring of profile point j.
void DrawRing(HDC dc, int j) {
  const ToolShape& s = gToolShape;
  if (TopView()) {
    const int r = static_cast<int>(gView.scale * s.profileRadius[j]);
    // Equal start and end points make Arc draw the full circle. The + 1 is there because the right
    // and bottom edges are exclusive: tip 100 and r 20 give 80 to 121, a circle centred on the
    // tip.
    Arc(dc, s.tipX - r, s.tipY - r, s.tipX + r + 1, s.tipY + r + 1, s.tipX + r, s.tipY, s.tipX + r, s.tipY);
    return;
  }
  POINT ring[TOOL_SHAPE_ANGLES + 1];
  for (int l = 0; l < TOOL_SHAPE_ANGLES; ++l) ring[l] = Screen(j * TOOL_SHAPE_ANGLES + l);
  // Polyline does not close a figure by itself, so the first point is repeated.
  ring[TOOL_SHAPE_ANGLES] = ring[0];
  Polyline(dc, ring, TOOL_SHAPE_ANGLES + 1);
}

void DrawSections(HDC dc) {
  const ToolShape& s = gToolShape;
  for (int k = 0; k < s.sectionCount; ++k) {
    const auto& c = s.attachmentCorners[k];
    POINT bottom[5], top[5];
    for (int q = 0; q < 4; ++q) {
      bottom[q] = POINT{c[q][0], c[q][1]};
      top[q] = POINT{c[q + 4][0], c[q + 4][1]};
    }
    bottom[4] = bottom[0];
    top[4] = top[0];
    Polyline(dc, bottom, 5);
    for (int q = 0; q < 4; ++q) {
      MoveToEx(dc, bottom[q].x, bottom[q].y, nullptr);
      LineTo(dc, top[q].x, top[q].y);
    }
    Polyline(dc, top, 5);
  }
}

// The tool's base in stock coordinates at a position in program coordinates.
void ToolBase(const double position[3], double base[3]) {
  // The stock origin is taken off x and y only, since stock-local heights are absolute; a positive
  // shift lowers the base.
  base[0] = position[0] + gWorkOrigin[0] - gStockGrid.originX;
  base[1] = position[1] + gWorkOrigin[1] - gStockGrid.originY;
  base[2] = position[2] + gWorkOrigin[2] - gCurrentTool.shift;
}

void ProjectOutlinePoint(const double base[3], int k, std::int16_t* x, std::int16_t* y) {
  const ToolShape& s = gToolShape;
  const double h = base[2] + s.profileHeight[k / TOOL_SHAPE_ANGLES];
  ProjectPointShort(base[0] + s.outlineX[k], base[1] + s.outlineY[k], h, x, y);
}

void ProjectSections(const double base[3]) {
  ToolShape& s = gToolShape;
  const double bx = base[0], by = base[1], bz = base[2];
  // Cleared before the early return, so that a tool without an attachment does not show the
  // sections of the one before.
  s.sectionCount = 0;
  if (!HasAttachment()) return;
  const int n = SectionCount();
  // Sections stack upward from the last profile ring, each top being the next bottom: heights 30
  // and 20 from z = 100 give 100 to 130 and 130 to 150. Needs profileCount > 0, which
  // ProjectToolShape checks.
  double z = bz + s.profileHeight[s.profileCount - 1];
  for (int k = 0; k < n; ++k) {
    const double w = gToolProfile.attachmentHalfWidth[k + 1];
    const double top = z + gCurrentTool.attachment.heights[k];
    // Corners go round the square, and q + 4 is the corner straight above q; DrawSections relies
    // on this to join bottom and top.
    const double xs[4] = {bx - w, bx + w, bx + w, bx - w};
    const double ys[4] = {by - w, by - w, by + w, by + w};
    auto& c = s.attachmentCorners[k];
    for (int q = 0; q < 4; ++q) {
      ProjectPointInt(xs[q], ys[q], z, &c[q][0], &c[q][1]);
      ProjectPointInt(xs[q], ys[q], top, &c[q + 4][0], &c[q + 4][1]);
    }
    z = top;
  }
  s.sectionCount = n;
}

}  // namespace

void ProjectToolShape(const double position[3]) {
  if (gBatchMode) return;
  ToolShape& s = gToolShape;
  // Nothing here resizes the screen arrays, so they must already have room for pointCount entries.
  if (s.screenX.size() < static_cast<size_t>(s.pointCount) || s.profileCount == 0) return;
  double base[3];
  ToolBase(position, base);
  for (int k = 0; k < s.pointCount; ++k) ProjectOutlinePoint(base, k, &s.screenX[k], &s.screenY[k]);
  ProjectPointInt(base[0], base[1], base[2], &s.tipX, &s.tipY);
  ProjectSections(base);
}

void DrawTool(HDC dc) {
  if (gBatchMode || dc == nullptr || !gCurrentTool.tool.defined) return;
  const ToolShape& s = gToolShape;
  if (s.profileCount == 0 || s.screenX.size() < static_cast<size_t>(s.pointCount)) return;
  const ToolRecord& t = gCurrentTool.tool;
  // The clip stays in dc until it is removed after the last section; a return added in between
  // would leave it set.
  SelectClipRgn(dc, gCanvas.viewRegion);

  const bool radiusMill = t.type == TOOL_RADIUS;
  // Number of segments from the tip, on a TOOL_RADIUS tool, that take the side pen: two when the
  // corner is higher than its radius, otherwise one.
  const int sideSegments = radiusMill ? (t.cornerHeight > t.cornerRadius ? 2 : 1) : 0;
  // A TOOL_VERTICAL tool is drawn without the segment between rings 0 and 1.
  const int first = t.type == TOOL_VERTICAL ? 1 : 0;
  HPEN current = nullptr;
  for (int i = first; i + 1 < s.profileCount; ++i) {
    const int end = i + 1;
    // The arbor test must come first, as an end past arborStart can also be past shankStart. With
    // shankStart 5 and arborStart 8, end 6 gets the side pen and end 9 the arbor pen.
    HPEN pen = end >= s.arborStart   ? gGdi.arborPen
               : end >= s.shankStart ? gGdi.toolSidePen
               : end <= sideSegments ? gGdi.toolSidePen
                                     : gGdi.toolTopPen;
    if (pen != current) SelectObject(dc, current = pen);
    // The segments of every angle between the two rings, in one call.
    POINT segments[2 * TOOL_SHAPE_ANGLES];
    for (int l = 0; l < TOOL_SHAPE_ANGLES; ++l) {
      segments[2 * l] = Screen(i * TOOL_SHAPE_ANGLES + l);
      segments[2 * l + 1] = Screen(end * TOOL_SHAPE_ANGLES + l);
    }
    PolyPolyline(dc, segments, kTwoPoints.data(), TOOL_SHAPE_ANGLES);
  }
  if (current != nullptr) {  // the pen ends where the last segment did
    const POINT last = Screen(s.profileCount * TOOL_SHAPE_ANGLES - 1);
    MoveToEx(dc, last.x, last.y, nullptr);
  }

  SelectObject(dc, gGdi.toolSidePen);
  // Ring shankStart - 1 is where the first shank segment begins; the arbor rings below start one
  // early for the same reason.
  if (s.shankStart >= 1 && s.shankStart - 1 < s.profileCount) DrawRing(dc, s.shankStart - 1);
  if (gCurrentTool.arbor.defined) {
    SelectObject(dc, gGdi.arborPen);
    for (int j = std::max(0, s.arborStart - 1); j < s.profileCount; ++j) DrawRing(dc, j);
  }
  if (gCurrentTool.length.kind > LENGTH_KIND_NONE && s.sectionCount > 0) {
    SelectObject(dc, gGdi.attachmentPen);
    DrawSections(dc);
  }
  SelectClipRgn(dc, nullptr);
  SelectObject(dc, gGdi.nullPen);
  ComputeToolScreenBox();
}

void ComputeToolScreenBox() {
  const ToolShape& s = gToolShape;
  ToolRedrawRect& box = gToolRedrawRect;
  if (TopView()) {
    // The widest ring, not the last one: a holder may narrow towards its top.
    double r = 0.0;
    for (int j = 0; j < s.profileCount; ++j) r = std::max(r, s.profileRadius[j]);
    int half = static_cast<int>(gView.scale * r);
    if (s.sectionCount > 0)
      half = std::max(half, static_cast<int>(gView.scale * gToolProfile.attachmentHalfWidth[s.sectionCount] + 1));
    // The members run maxima first, then minima: tip (100, 80) with half 20 gives 120, 100, 80,
    // 60.
    box = ToolRedrawRect{s.tipX + half, s.tipY + half, s.tipX - half, s.tipY - half};
    return;
  }
  // An inverted box, so that the first Grow sets all four sides.
  box = ToolRedrawRect{-9999, -9999, 9999, 9999};
  for (int k = 0; k < s.pointCount; ++k) Grow(box, s.screenX[k], s.screenY[k]);
  GrowByAttachment(box);
}

void DrawToolAtControlPoint(HDC dc) {
  // Runs before the tests, so deferred redraws are flushed even when no tool is drawn.
  FlushDeferredRedraw();
  if (gBatchMode || !gCurrentTool.tool.defined) return;
  ProjectToolShape(gControlPoint.data());
  DrawTool(dc);
}

void RedrawToolAtControlPoint(HDC dc) {
  const double point[3] = {gControlPoint[0], gControlPoint[1], gControlPoint[2]};
  RedrawToolAt(dc, gCanvas.backDc, point);
}

void RedrawToolAndTriad(HWND window) {
  if (gStockGrid.state <= STOCK_STATE_NONE || !gDefineSettings.toolDisplay) return;
  MainPaintScope paint(window);
  // The tool goes first: restoring its old box afterwards could paint over the triad.
  RedrawToolAtControlPoint(paint.dc());
  DrawViewAxisTriad(paint.dc());
}
