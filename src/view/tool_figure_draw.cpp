/*
 * Paints a side view of a tool into a rectangle through GDI, scaled to fit, with its holder, marks
 * and labels. DrawToolFigure first gets the extent and scale, then BuildCutter collects strokes
 * and leaves the pen where BuildNeck takes over; the right half is drawn as built and the left
 * half mirrored. Outlines hold pixel offsets from the tool tip with height counted upward, and the
 * drawing functions add the origin and flip y. Derived geometry comes from gToolProfile while the
 * records arrive as arguments, so both must describe the same tool.
 */
#include "view/tool_figure_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "definitions/color_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_results.h"
#include "kernel/cutting_profile.h"
#include "kernel/program_flags.h"
#include "platform/canvas/drawing.h"
#include "platform/canvas/text.h"
#include "view/gdi_resources.h"
#include "view/tool_display.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

// Adding a half before truncation rounds to nearest for values from zero up: 12.6 becomes 13.
// Negative values are pulled toward zero instead.
int Px(double v, double scale) { return static_cast<int>(v * scale + 0.5); }

void Add(FigureOutline& out, double r, double h, double scale) {
  const POINT p{Px(r, scale), Px(h, scale)};
  // Steps that fall on the same pixel as the previous point are dropped. A tiny arc can therefore
  // shrink to one point, which is why callers test for size() > 1 before keeping an outline.
  if (out.empty() || out.back().x != p.x || out.back().y != p.y) out.push_back(p);
}

// Points on a circle of the profile for t in steps from t0 to t1 (radians).
template <typename F>
void Sweep(FigureOutline& out, double t0, double t1, int steps, double scale, F at) {
  for (int k = 0; k <= steps; ++k) {
    // The last sample uses t1 itself, so the arc's end carries no rounding from the stepping and
    // meets the next stroke.
    const double t = k == steps ? t1 : t0 + (t1 - t0) * k / steps;
    double r, h;
    at(t, r, h);
    Add(out, r, h, scale);
  }
}

// Height of the profile's corner circle at radius r.
double CornerHeightAt(double r) {
  const ToolProfile& p = gToolProfile;
  if (!(p.cornerRadius > 0.0)) return p.cornerCentreHeight;
  // The clamp gives radii inside the centre the lowest height and radii beyond the circle the
  // centre height. With offset 8, radius 2 and centre height 2, r = 9 gives u = 0.5 and a height
  // of about 0.27.
  const double u = std::clamp((r - p.cornerCentreOffset) / p.cornerRadius, 0.0, 1.0);
  return p.cornerCentreHeight - p.cornerRadius * std::sqrt(1.0 - u * u);
}

// Strokes are stored in pixels but the pen stays in tool units, so rounding does not build up from
// one segment to the next. LineTo moves the pen even when both ends share a pixel and no stroke is
// kept.
struct Figure {
  double scale = 1.0;
  std::vector<FigureOutline> cutter;  // drawn up the right, mirrored back down the left
  FigureOutline neck;                 // drawn on both sides
  double neckTopRadius = -1.0;        // the top line across the neck, when drawn
  double curR = 0.0, curH = 0.0;      // where the pen stands
  void MoveTo(double r, double h) { curR = r, curH = h; }
  void LineTo(double r, double h) {
    FigureOutline seg;
    Add(seg, curR, curH, scale);
    Add(seg, r, h, scale);
    if (seg.size() > 1) cutter.push_back(seg);
    MoveTo(r, h);
  }
};

void BuildCutter(Figure& f, const ToolRecord& t) {
  const ToolProfile& p = gToolProfile;
  const double s = f.scale;
  if (t.type == TOOL_RADIUS) {
    f.MoveTo(0.0, t.cornerHeight);
    f.LineTo(t.cornerOffset, t.cornerHeight);
  } else if (t.type == TOOL_VERTICAL) {
    f.MoveTo(p.bottomEndRadius - t.edgeWidth, 0.0);
  }
  if (t.type != TOOL_RADIUS && t.type != TOOL_OVAL && p.bottomEndRadius > 0.0) {
    if (p.flatRadius > 0.0) f.LineTo(p.flatRadius, 0.0);
    f.LineTo(p.bottomEndRadius, (p.bottomEndRadius - p.flatRadius) * p.bottomSlope);
  }
  // The arc builders fill an outline without touching the pen, so a MoveTo has to follow them; the
  // side line and BuildNeck start from wherever it stands.
  if (t.type == TOOL_OVAL) {
    FigureOutline arc;
    BuildCornerArcOutline(t.diameter, t.cornerOffset, t.cornerHeight, arc, s);
    if (arc.size() > 1) f.cutter.push_back(arc);
    if (t.diameter / 2.0 < t.cornerOffset) {
      FigureOutline corner;
      BuildProfileCornerOutline(t, corner, s);
      if (corner.size() > 1) f.cutter.push_back(corner);
    }
    f.MoveTo(p.bottomEndRadius, p.ovalTangentHeight);
  } else if (p.cornerEndRadius > 0.0 && p.cornerEndRadius > p.bottomEndRadius) {
    FigureOutline arc;
    if (t.cornerRadius > 0) {
      BuildProfileCornerOutline(t, arc, s);
      if (arc.size() > 1) f.cutter.push_back(arc);
      if (t.type == TOOL_RADIUS)
        f.MoveTo(p.cornerEndRadius, p.cornerCentreHeight);
      else
        f.MoveTo(p.cornerEndRadius, CornerHeightAt(p.cornerEndRadius));
    } else {
      // A corner radius of zero also comes here. BuildConcaveCornerOutline then returns no points,
      // leaving just this line and the pen position.
      f.LineTo(p.bottomEndRadius, CornerHeightAt(p.bottomEndRadius));
      BuildConcaveCornerOutline(t.cornerRadius, arc, s);
      if (arc.size() > 1) f.cutter.push_back(arc);
      f.MoveTo(p.cornerEndRadius, CornerHeightAt(p.cornerEndRadius));
    }
  }
  if (t.type != TOOL_OVAL && p.cuttingRadius > p.cornerEndRadius)
    f.LineTo(p.cuttingRadius, p.sideSlope * p.cuttingRadius + p.sideOffset);
}

void BuildNeck(Figure& f, const ToolLengthRecord& len, bool holder) {
  const ToolProfile& p = gToolProfile;
  const double s = f.scale, cr = p.cuttingRadius, l1 = len.projectionLength;
  const double l2 = len.neckLength, l3 = len.taperLength, half = len.shankDiameter / 2.0;
  FigureOutline& n = f.neck;
  Add(n, f.curR, f.curH, s);
  // Joins the pen position to the cutting radius at the same height; if they already coincide, Add
  // drops the second point.
  Add(n, cr, f.curH, s);
  switch (len.kind) {
    case LENGTH_KIND_NONE:
      Add(n, cr, 6.0 * cr, s);
      return;
    case LENGTH_KIND_LENGTH:
      if (f.curH > l1) {
        // The cutter already reaches above the projection length. An empty outline draws nothing,
        // and neckTopRadius stays negative, so the top line is skipped too.
        n.clear();
        return;
      }
      Add(n, cr, l1, s);
      if (holder) f.neckTopRadius = cr;
      return;
    case LENGTH_KIND_LENGTH2:
    case LENGTH_KIND_LENGTH2A:
      Add(n, cr, l2, s);
      Add(n, half, l2 + l3, s);
      Add(n, half, l1, s);
      if (holder) f.neckTopRadius = half;
      return;
    case LENGTH_KIND_LENGTH3:
    case LENGTH_KIND_LENGTH3A: {
      const double shank = half > cr ? p.shankRadius : half;
      Add(n, cr, l2, s);
      Add(n, p.neckRadius, l2 + l3, s);
      Add(n, shank, l2 + p.neckTop, s);
      Add(n, shank, l1, s);
      if (holder) f.neckTopRadius = shank;
      return;
    }
    default:
      n.clear();
      return;
  }
}

void DrawHolder(HDC dc, int x0, int y0, const Figure& f, const ToolLengthRecord& len, const ArborRecord& a) {
  const ToolProfile& p = gToolProfile;
  const double s = f.scale;
  const int n = ArborStepCountOf(a.stepCount);
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  HGDIOBJ oldPen = SelectObject(dc, gGdi.greyPen);
  HGDIOBJ oldBrush = SelectObject(dc, grey);
  for (int k = 0; k < n; ++k) {
    const double h0 = p.arborStepHeight[k + 1], h1 = p.arborStepHeight[k + 2];
    double lower = a.diameters[k] / 2.0, upper = lower;
    if (a.kind == ARBOR_KIND_ARBOR2) {
      // An ARBOR2 diameter belongs to the top of its step, so the bottom takes the previous one,
      // or the tool body for the first step. With shank 20 and diameters 40 and 50, the radii go
      // 10 to 20, then 20 to 25.
      lower = k > 0 ? a.diameters[k - 1] / 2.0
                    : (len.kind == LENGTH_KIND_LENGTH ? p.cuttingRadius : len.shankDiameter / 2.0);
    } else if (a.kind == ARBOR_KIND_ARBOR3 && a.divisions[k] && k < n - 1 && a.diameters[k + 1] > 0) {
      upper = a.diameters[k + 1] / 2.0;
    }
    const POINT q[4] = {{x0 - Px(lower, s), y0 - Px(h0, s)},
                        {x0 + Px(lower, s), y0 - Px(h0, s)},
                        {x0 + Px(upper, s), y0 - Px(h1, s)},
                        {x0 - Px(upper, s), y0 - Px(h1, s)}};
    Polygon(dc, q, 4);
  }
  // ARBOR3 has one diameter beyond its steps. When the last step does not taper, that diameter
  // shows as a flat shoulder on both sides, at the top of step n - 1.
  if (a.kind == ARBOR_KIND_ARBOR3 && n > 0 && !a.divisions[n - 1] && a.diameters[n] > 0) {
    const int y = y0 - Px(p.arborStepHeight[n + 1], s);
    const int inner = Px(a.diameters[n - 1] / 2.0, s), outer = Px(a.diameters[n] / 2.0, s);
    MoveToEx(dc, x0 + inner, y, nullptr);
    LineTo(dc, x0 + outer, y);
    MoveToEx(dc, x0 - inner, y, nullptr);
    LineTo(dc, x0 - outer, y);
  }
  // The brush must be out of the device context before it is deleted, so the old objects go back
  // first.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(grey);
}

// The height and width the figure must fit, by the scale mode.
void FigureExtent(const ToolLengthRecord& len, const ArborRecord& a, double& W, double& H) {
  const ToolProfile& p = gToolProfile;
  W = 2.0 * std::max(p.cuttingRadius, p.shankRadius);
  const double l1 = len.projectionLength;
  // Mode 2 fits a square around the tip and leaves the rest to the clip region, mode 1 fits the
  // tool without its holder, and the default includes the holder.
  switch (gToolDisplay.figureScale) {
    case 2:
      H = W;
      return;
    case 1:
      H = len.kind == LENGTH_KIND_NONE ? 3.0 * W : std::max<double>(l1, W);
      return;
    default:
      break;
  }
  if (len.kind == LENGTH_KIND_NONE) {
    // BuildNeck draws this kind 6 cutting radii high, which is 3 widths when the cutter is the
    // widest part: radius 5 gives W 10 and H 30.
    H = 3.0 * W;
  } else if (!a.defined) {
    H = std::max<double>(l1, W);
  } else {
    const int n = ArborStepCountOf(a.stepCount);
    H = p.arborTopHeight;
    if (n > 0) {
      double d = a.diameters[n - 1];
      if (a.kind == ARBOR_KIND_ARBOR3 && a.divisions[n - 1] && a.diameters[n] > 0) d = a.diameters[n];
      W = std::max<double>(W, d);
    }
  }
}

void Text(HDC dc, const char* text, RECT r, UINT format, COLORREF colour) {
  SetTextColor(dc, colour);
  DrawText(dc, text, -1, &r, format | DT_SINGLELINE | DT_NOCLIP);
}

void Plus(HDC dc, int x, int y, COLORREF c) {
  SetPixel(dc, x, y, c);
  SetPixel(dc, x - 1, y, c);
  SetPixel(dc, x + 1, y, c);
  SetPixel(dc, x, y - 1, c);
  SetPixel(dc, x, y + 1, c);
}

}  // namespace

void BuildCornerArcOutline(double diameter, double radialRadius, double heightRadius, FigureOutline& points,
                           double scale) {
  double end = kPi / 2;
  // A quarter ellipse, cut short at bottomEndRadius when its radial axis is longer than half the
  // diameter. With radialRadius 10, diameter 12 and bottomEndRadius 5, the sweep ends at
  // asin(0.5), or 30 degrees.
  if (radialRadius > diameter / 2.0)
    end = std::asin(std::clamp(gToolProfile.bottomEndRadius / radialRadius, -1.0, 1.0));
  Sweep(points, 0.0, end, 10, scale, [&](double t, double& r, double& h) {
    r = radialRadius * std::sin(t);
    h = heightRadius * (1.0 - std::cos(t));
  });
}

void BuildProfileCornerOutline(const ToolRecord& tool, FigureOutline& points, double scale) {
  const ToolProfile& p = gToolProfile;
  const double R = p.cornerRadius;
  // The angle is measured from straight down: 0 is the lowest point of the circle, and a quarter
  // turn is the outermost point, level with the centre.
  auto at = [&](double t, double& r, double& h) {
    r = p.cornerCentreOffset + R * std::sin(t);
    h = p.cornerCentreHeight - R * std::cos(t);
  };
  if (tool.type == TOOL_RADIUS) {
    Sweep(points, 0.0, 2 * kPi, 40, scale, at);
  } else if (tool.type == TOOL_OVAL) {
    // Zero would be the divisor in the start angle below.
    if (R == 0.0) return;
    const double t0 = std::asin(std::clamp((p.bottomEndRadius - p.cornerCentreOffset) / R, -1.0, 1.0));
    Sweep(points, t0, kPi / 2, 10, scale, at);
  } else {
    // The arc runs from where it is tangent to the bottom line to where it is tangent to the side.
    // Bottom angle 0 and side angle 10 sweep from 0 to 80 degrees; angles that meet or cross leave
    // no arc.
    const double t0 = tool.bottomAngle * kRad, t1 = (90.0 - tool.sideAngle) * kRad;
    if (!(t0 < t1)) return;
    Sweep(points, t0, t1, 10, scale, at);
  }
}

void BuildConcaveCornerOutline(double r, FigureOutline& points, double scale) {
  if (r >= 0.0) return;
  const ToolProfile& p = gToolProfile;
  const double a = std::fabs(r);
  // The circle's centre lies at offset + a and centre height - a, so the arc is its upper left
  // quarter, rising from the corner's inner low end to its outer high end.
  Sweep(points, 0.0, kPi / 2, 10, scale, [&](double t, double& x, double& y) {
    x = p.cornerCentreOffset + a * (1.0 - std::cos(t));
    y = p.cornerCentreHeight - a * (1.0 - std::sin(t));
  });
}

void DrawOutlinePolyline(HDC dc, int x0, int y0, const FigureOutline& points) {
  if (points.empty()) return;
  MoveToEx(dc, x0 + points[0].x, y0 - points[0].y, nullptr);
  for (size_t k = 1; k < points.size(); ++k) LineTo(dc, x0 + points[k].x, y0 - points[k].y);
}

void DrawMirroredOutlinePolyline(HDC dc, int x0, int y0, const FigureOutline& points) {
  if (points.empty()) return;
  const size_t last = points.size() - 1;
  MoveToEx(dc, x0 - points[last].x, y0 - points[last].y, nullptr);
  // Runs from the outer end back to the first point. Testing before the decrement lets the
  // unsigned index reach 0 without wrapping: three points start at 2, then go to 1 and 0.
  for (size_t k = last; k-- > 0;) LineTo(dc, x0 - points[k].x, y0 - points[k].y);
}

void DrawToolFigure(HDC dc, RECT rect, int pot, ToolRecord tool, ToolLengthRecord length, ArborRecord arbor,
                    float shift, int pen) {
  if (gBatchMode || dc == nullptr || !tool.defined) return;
  double W = 0.0, H = 0.0;
  FigureExtent(length, arbor, W, H);
  // A tool without width or height has no scale; nothing sensible can be drawn.
  if (!(W > 0.0) || !(H > 0.0)) return;
  Figure f;
  // The 10 pixels leave a margin of 5 on each side, matching the origin 5 above the bottom edge. A
  // rectangle 110 wide and 210 high with W 20 and H 100 gives min(2, 5) = 2. One of 10 pixels or
  // less in either direction gives no positive scale and ends the drawing below.
  f.scale = std::min((rect.bottom - rect.top - 10) / H, (rect.right - rect.left - 10) / W);
  if (!(f.scale > 0.0)) return;
  const double s = f.scale;
  const int x0 = (rect.left + rect.right) / 2, y0 = rect.bottom - 5;
  const int shiftPx = static_cast<int>(s * shift);

  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
  HRGN clip = CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
  SelectClipRgn(dc, clip);

  BuildCutter(f, tool);
  BuildNeck(f, length, arbor.defined != 0);
  for (const FigureOutline& e : f.cutter) DrawOutlinePolyline(dc, x0, y0, e);
  DrawOutlinePolyline(dc, x0, y0, f.neck);
  DrawMirroredOutlinePolyline(dc, x0, y0, f.neck);
  if (f.neckTopRadius >= 0.0) {
    const int r = Px(f.neckTopRadius, s), y = y0 - Px(length.projectionLength, s);
    MoveToEx(dc, x0 - r, y, nullptr);
    // LineTo leaves out its end pixel, so one more is needed to make the line symmetric.
    LineTo(dc, x0 + r + 1, y);
  }
  for (size_t k = f.cutter.size(); k-- > 0;) DrawMirroredOutlinePolyline(dc, x0, y0, f.cutter[k]);
  // The holder comes after the outlines, so its filled steps cover any lines beneath them.
  if (arbor.defined) DrawHolder(dc, x0, y0, f, length, arbor);

  const COLORREF penColour = static_cast<COLORREF>(gColors[std::clamp(pen, 0, 7)]);
  // Draws two crossing diagonals of five pixels, raised from the tip by the shift. The d != 0 test
  // avoids setting the shared centre twice.
  for (int d = -2; d <= 2; ++d) {
    SetPixel(dc, x0 + d, y0 - shiftPx + d, penColour);
    if (d != 0) SetPixel(dc, x0 + d, y0 - shiftPx - d, penColour);
  }

  const int oldMode = SetBkMode(dc, TRANSPARENT);
  char text[64];
  // A taper ball tool is labelled with its corner radius, other types with their diameter.
  std::snprintf(text, sizeof text, "%5.2f", tool.type == TOOL_TAPER_BALL ? tool.cornerRadius : tool.diameter);
  Text(dc, text, rect, DT_CENTER | DT_TOP, RGB(255, 255, 0));
  std::snprintf(text, sizeof text, "%5.2f", gToolProfile.arborTopHeight);
  Text(dc, text, RECT{rect.left - 10, rect.top + 11, rect.right + 10, rect.bottom + 11}, DT_CENTER | DT_TOP,
       RGB(255, 0, 255));
  if (!gCurrentTool.temporary) {
    std::snprintf(text, sizeof text, "%02d", pot);
    Text(dc, text, RECT{rect.right - 21, rect.bottom - 11, rect.right, rect.bottom}, DT_RIGHT | DT_TOP,
         RGB(0, 255, 255));
  }
  SetBkMode(dc, oldMode);

  if (pot == gContact.toolNo) {
    const COLORREF red = RGB(255, 0, 0);
    Plus(dc, x0 + static_cast<int>(gContact.minRadius * s), y0 - static_cast<int>(gContact.minRadiusHeight * s), red);
    Plus(dc, x0 + static_cast<int>(gContact.maxRadius * s), y0 - static_cast<int>(gContact.maxRadiusHeight * s), red);
  }

  // Null removes clipping altogether instead of bringing back an earlier region, so a caller with
  // its own clip must select it again. The context keeps a copy of the region, so clip still has
  // to be deleted here.
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
  SelectObject(dc, oldPen);
}
