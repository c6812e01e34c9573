/*
 * Draws axis lines straight onto a device context. DrawViewAxisTriad builds the lettered corner
 * triad from the view's sines and cosines alone, then calls DrawOriginAxes while its clip region
 * is still set. DrawOriginAxes instead projects points in stock coordinates, so its triads move
 * with the picture. Neither puts back the pen it found.
 */
#include "view/axis_triad.h"

#include <cmath>

#include "definitions/control_point.h"
#include "definitions/settings.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "platform/canvas/drawing.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/redraw.h"
#include "view/view_camera.h"

namespace {

constexpr int kTriadInset = 40;
constexpr double kTriadLength = 30.0;
constexpr double kLetterGap = 6.0;

// LineTo leaves out its end pixel, so callers aim one pixel further: cx - 3 to cx + 4 draws the
// seven pixels cx - 3 to cx + 3.
void Stroke(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// The letter's centre lies beyond the axis end along the axis; an axis seen
// end-on has no direction, so its letter is left out.
void DrawLetter(HDC dc, char letter, POINT o, POINT end) {
  const double dx = end.x - o.x, dy = end.y - o.y, len = std::sqrt(dx * dx + dy * dy);
  if (len == 0.0) return;
  const int cx = static_cast<int>(end.x + kLetterGap * dx / len);
  const int cy = static_cast<int>(end.y + kLetterGap * dy / len);
  if (letter == 'X') {
    Stroke(dc, cx - 3, cy - 3, cx + 4, cy + 4);
    Stroke(dc, cx + 3, cy - 3, cx - 4, cy + 4);
  } else if (letter == 'Y') {
    const POINT v[3] = {{cx - 3, cy - 3}, {cx, cy}, {cx, cy + 4}};
    Polyline(dc, v, 3);
    Stroke(dc, cx, cy, cx + 4, cy - 4);
  } else {
    const POINT z[4] = {{cx - 3, cy - 3}, {cx + 3, cy - 3}, {cx - 3, cy + 3}, {cx + 4, cy + 3}};
    Polyline(dc, z, 4);
  }
}

POINT Project(double x, double y, double z) {
  POINT p{};
  ProjectPointInt(x, y, z, &p.x, &p.y);
  return p;
}

void DrawTriadAt(HDC dc, double x, double y, double z, double len) {
  const POINT o = Project(x, y, z);
  const POINT ends[3] = {Project(x + len, y, z), Project(x, y + len, z), Project(x, y, z + len)};
  for (const POINT& e : ends) Stroke(dc, o.x, o.y, e.x, e.y);
}

}  // namespace

void DrawViewAxisTriad(HDC dc) {
  // Runs ahead of the early return, so a pending redraw is flushed in batch mode and for a null dc
  // too.
  FlushDeferredRedraw();
  if (gBatchMode || dc == nullptr) return;
  SelectClipRgn(dc, gCanvas.viewRegion);
  SelectObject(dc, gGdi.redPen);
  const POINT o{gCanvas.viewRect.left + kTriadInset, gCanvas.clientRect.bottom - kTriadInset};
  const ViewState& v = gView;
  // Screen y grows downwards, hence the minus on the vertical part of X and Y.
  const POINT x{o.x + static_cast<int>(kTriadLength * v.cosAz),
                o.y - static_cast<int>(kTriadLength * v.sinAz * v.cosTilt)};
  const POINT y{o.x - static_cast<int>(kTriadLength * v.sinAz),
                o.y - static_cast<int>(kTriadLength * v.cosAz * v.cosTilt)};
  // Z has no sideways part; when this term truncates to 0 the axis is seen end-on and DrawLetter
  // leaves its letter out.
  const POINT z{o.x, o.y + static_cast<int>(kTriadLength * v.sinNegTilt)};
  const POINT ends[3] = {x, y, z};
  const char letters[3] = {'X', 'Y', 'Z'};
  for (int k = 0; k < 3; ++k) {
    Stroke(dc, o.x, o.y, ends[k].x, ends[k].y);
    DrawLetter(dc, letters[k], o, ends[k]);
  }
  DrawOriginAxes(dc);
  // Removes clipping altogether; a region selected before the call does not come back.
  SelectClipRgn(dc, nullptr);
}

void DrawOriginAxes(HDC dc) {
  if (gBatchMode || dc == nullptr) return;
  // Written as !(scale > 0.0) so that a NaN scale is turned away too, ahead of the division below.
  if (gStockGrid.state == STOCK_STATE_NONE || !gDefineSettings.basicAxis || !(gView.scale > 0.0)) return;
  // Dividing by the scale keeps the axes the same size at every zoom: at scale 2 the length is 15
  // units.
  const double len = kTriadLength / gView.scale;
  const double ox = gStockGrid.originX, oy = gStockGrid.originY;
  SelectObject(dc, gGdi.greenPen);
  DrawTriadAt(dc, -ox, -oy, 0.0, len);
  const bool atZero = gWorkOrigin[0] == 0.0 && gWorkOrigin[1] == 0.0 && gWorkOrigin[2] == 0.0;
  if (atZero) {
    // With an opaque background the gaps of the dotted pen would be filled and hide the green axes
    // beneath.
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, gGdi.redDotPen);
  } else {
    SelectObject(dc, gGdi.redPen);
  }
  DrawTriadAt(dc, gWorkOrigin[0] - ox, gWorkOrigin[1] - oy, gWorkOrigin[2], len);
  if (atZero) SetBkMode(dc, OPAQUE);
  SelectObject(dc, gGdi.redPen);
  // The control point is held relative to the work origin, so that is added before the shift into
  // grid coordinates.
  const POINT c = Project(gControlPoint[0] + gWorkOrigin[0] - ox, gControlPoint[1] + gWorkOrigin[1] - oy,
                          gControlPoint[2] + gWorkOrigin[2]);
  Stroke(dc, c.x - 2, c.y, c.x + 3, c.y);
  Stroke(dc, c.x, c.y - 2, c.x, c.y + 3);
}

void ResetAxisTriadGlobals() {}
