// A current tool for the overlay and figure tests, built as the tool selection
// builds it (records, cutting profile, then the displayed shape), and pixel
// helpers for the window.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "definitions/machine_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_results.h"
#include "kernel/cutting_profile.h"
#include "nc/nc_state.h"
#include "platform/canvas/drawing.h"
#include "run/run_positions.h"
#include "view/tool_figure.h"

inline ToolRecord MakeToolRecord(int type, float diameter, float cornerRadius, float flute) {
  ToolRecord t;
  t.defined = 1;
  t.type = type;
  t.diameter = diameter;
  t.cornerRadius = cornerRadius;
  t.fluteLength = flute;
  return t;
}

inline ToolLengthRecord MakeLength(int kind, float projection) {
  ToolLengthRecord len;
  len.kind = kind;
  len.projectionLength = projection;
  return len;
}

// A holder of the given kind; diameters may hold one more entry than heights (ARBOR3).
inline ArborRecord MakeArbor(int kind, std::initializer_list<float> diameters, std::initializer_list<float> heights) {
  ArborRecord a;
  a.defined = 1;
  a.kind = kind;
  a.stepCount = static_cast<int>(heights.size());
  std::copy(diameters.begin(), diameters.end(), a.diameters);
  std::copy(heights.begin(), heights.end(), a.heights);
  return a;
}

inline void UseTool(const ToolRecord& tool, const ToolLengthRecord& length = {}, const ArborRecord& arbor = {}) {
  gCurrentTool = CurrentTool{};
  gCurrentTool.tool = tool;
  gCurrentTool.length = length;
  gCurrentTool.arbor = arbor;
  gToolProfile = ToolProfile{};
  BuildCuttingProfile(length.shankDiameter);
  AllocToolShapeBuffers();
  BuildToolShape(arbor);
}

inline void ResetOverlayInputs() {
  ResetCurrentToolGlobals();
  ResetNcStateGlobals();
  ResetRunPositions();
  ResetMachineGlobals();
  ResetCutResultGlobals();
}

// Pixels of the given colour inside r.
inline int CountColour(HDC dc, const RECT& r, COLORREF colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) == colour;
  return n;
}

// Whether the colour is within one pixel of (x, y).
inline bool NearColour(HDC dc, int x, int y, COLORREF colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (GetPixel(dc, x + dx, y + dy) == colour) return true;
  return false;
}
