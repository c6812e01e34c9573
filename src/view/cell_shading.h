// The per-cell shading of the stock picture, inline for the render loops. The
// inputs that do not change during one render are gathered once into a
// ShadeContext, so the loops read no globals.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "view/stock_render.h"

struct ShadeContext {
  const float* heights = nullptr;
  const std::uint8_t* paint = nullptr;
  int nx = 0;
  double pitch = 0.0;
  int markState = 0;
  int cutDirectionMode = 0;  // COLOR MODE: 0 tool pen, 1 cut direction
  bool alarm = false;        // every cell in the alarm band
  bool discolor = false;
  float discolorLower = 0.0f, discolorUpper = 0.0f;
  int topShade = 0;
  double sinAz = 0.0, cosAz = 0.0, sinNegTilt = 0.0, cosTilt = 0.0;
  double light[3] = {0.0, 0.0, 1.0};
  double eye[3] = {0.0, 0.0, 1.0};
};

// From the current globals (grid, settings, view, light, run highlight).
ShadeContext MakeShadeContext();

struct CellShades {
  int brushA = 0, brushB = 0;
  float facingA = 0.0f, facingB = 0.0f;
};

inline int ShadeLevel(const ShadeContext& c, float nx, float ny, float nz) {
  // Faces of the stock never point down; the clamp keeps a brush index in
  // range whatever normal a caller passes.
  const int base = std::max(0, static_cast<int>(static_cast<double>(nz) * 49 * 0.5));
  const double r0 = 2.0 * nx - c.light[0], r1 = 2.0 * ny - c.light[1], r2 = 2.0 * nz - c.light[2];
  const double dot = r0 * c.eye[0] + r1 * c.eye[1] + r2 * c.eye[2];
  if (dot <= 0.0) return base;
  const double cs = dot / std::sqrt(r0 * r0 + r1 * r1 + r2 * r2);
  const double c2 = cs * cs, c4 = c2 * c2, c8 = c4 * c4;
  const double level = base + (49 - base) * c8;
  return level >= 49.0 ? 49 : static_cast<int>(level);
}

inline int PaintClass(const ShadeContext& c, std::uint8_t p) {
  return c.cutDirectionMode ? (p >> 4) & 3 : (p & 0x0F) >> 1;
}

// The value at least two corners share when it is not 0; else the one
// non-zero value when exactly one corner has one; else 0.
inline int TriangleClass(int a, int b, int d) {
  if (a != 0 && (a == b || a == d)) return a;
  if (b != 0 && b == d) return b;
  const int nonZero = (a != 0) + (b != 0) + (d != 0);
  if (nonZero == 1) return a | b | d;
  return 0;
}

inline bool InDiscolorRange(const ShadeContext& c, float h) {
  return c.discolorLower <= h && h <= c.discolorUpper;
}

// Facing value and brush of one triangle with the (unnormalised) normal n.
inline void ShadeTriangle(const ShadeContext& c, float ax, float ay, float az, bool mark, int cls,
                          bool discolored, int* brush, float* facing) {
  const float len = std::sqrt(ax * ax + ay * ay + az * az);
  const float nx = ax / len, ny = ay / len, nz = az / len;
  *facing = static_cast<float>((nx * c.sinAz + ny * c.cosAz) * c.sinNegTilt + nz * c.cosTilt);
  if (!(*facing > 0.0f)) {
    *brush = 0;
    return;
  }
  int band = SHADE_BAND_WORK;
  if (c.alarm) band = SHADE_BAND_ALARM;
  else if (mark) band = SHADE_BAND_PENKI;
  else if (cls != 0) band = 50 + 50 * cls;
  else if (discolored) band = SHADE_BAND_DISCOLOR;
  *brush = band + ShadeLevel(c, nx, ny, nz);
}

inline CellShades ShadeCell(const ShadeContext& c, int i, int di, int j, int dj) {
  CellShades s;
  const int i00 = i + j * c.nx, i10 = i00 + di, i01 = i00 + dj * c.nx, i11 = i01 + di;
  const float h00 = c.heights[i00], h10 = c.heights[i10], h01 = c.heights[i01], h11 = c.heights[i11];
  const float fdi = static_cast<float>(di), fdj = static_cast<float>(dj);
  const float az = static_cast<float>(di * dj * c.pitch);
  const bool flat = h00 == h10 && h00 == h01 && h00 == h11;
  const float flatFacing = static_cast<float>(c.cosTilt);
  const std::uint8_t p00 = c.paint[i00], p10 = c.paint[i10], p01 = c.paint[i01], p11 = c.paint[i11];

  if (c.markState == 0 && (p00 | p10 | p01 | p11) == 0) {
    if (flat) {
      int band = SHADE_BAND_WORK;
      if (c.alarm) band = SHADE_BAND_ALARM;
      else if (c.discolor && InDiscolorRange(c, h00)) band = SHADE_BAND_DISCOLOR;
      s.brushA = s.brushB = c.topShade + band;
      s.facingA = s.facingB = flatFacing;
      return s;
    }
    const bool discA = c.discolor && InDiscolorRange(c, h00) && InDiscolorRange(c, h10) && InDiscolorRange(c, h01);
    ShadeTriangle(c, (h00 - h10) * fdj, (h00 - h01) * fdi, az, false, 0, discA, &s.brushA, &s.facingA);
    // A plane constant along one axis: both triangles share one normal.
    if ((h00 == h10 && h01 == h11) || (h00 == h01 && h10 == h11)) {
      s.brushB = s.brushA;
      s.facingB = s.facingA;
      return s;
    }
    const bool discB = c.discolor && InDiscolorRange(c, h11) && InDiscolorRange(c, h01) && InDiscolorRange(c, h10);
    ShadeTriangle(c, (h01 - h11) * fdj, (h10 - h11) * fdi, az, false, 0, discB, &s.brushB, &s.facingB);
    return s;
  }

  const int c00 = PaintClass(c, p00), c10 = PaintClass(c, p10), c01 = PaintClass(c, p01), c11 = PaintClass(c, p11);
  const int classA = TriangleClass(c00, c10, c01);
  const int classB = TriangleClass(c11, c01, c10);
  const bool markA = (p00 & p10 & p01 & 0x01) != 0;
  const bool markB = (p11 & p01 & p10 & 0x01) != 0;
  if (flat) {
    int band = -1;
    if (c.alarm) band = SHADE_BAND_ALARM;
    else if (markA) band = SHADE_BAND_PENKI;
    else if (classA != 0) band = 50 + 50 * classA;
    else if (c.discolor && InDiscolorRange(c, h00)) band = SHADE_BAND_DISCOLOR;
    if (band >= 0) {
      s.brushA = s.brushB = c.topShade + band;
      s.facingA = s.facingB = flatFacing;
      return s;
    }
  }
  const bool discA = c.discolor && InDiscolorRange(c, h00) && InDiscolorRange(c, h10) && InDiscolorRange(c, h01);
  const bool discB = c.discolor && InDiscolorRange(c, h11) && InDiscolorRange(c, h01) && InDiscolorRange(c, h10);
  ShadeTriangle(c, (h00 - h10) * fdj, (h00 - h01) * fdi, az, markA, classA, discA, &s.brushA, &s.facingA);
  ShadeTriangle(c, (h01 - h11) * fdj, (h10 - h11) * fdi, az, markB, classB, discB, &s.brushB, &s.facingB);
  return s;
}
