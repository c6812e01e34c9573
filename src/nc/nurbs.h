// The NURBS curves of G06.2 and G132: the definition read from its lines, the
// rational B-spline evaluated and measured (the path display draws it).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/canvas/gdi_types.h"

constexpr int NURBS_POINT_MAX = 1000;
constexpr int NURBS_KNOT_MAX = 1010;
constexpr int NURBS_ORDER_MAX = 16;

// The NURBS path last read. A definition that was refused or cut short by the
// end of the input leaves pointCount and knotCount 0.
struct NurbsCurve {
  int32_t knotCount = 0;  // pointCount + order
  int32_t order = 4;
  int32_t pointCount = 0;
  std::vector<double> x, y, z;  // control points, program coordinates
  std::vector<double> w;        // weights
  std::vector<double> knots;
  int32_t allocated = 0;
};

extern NurbsCurve gNurbs;

// Reads the definition that begins at position start of the current line and
// goes on over the following lines (one line per control point with its knot,
// then knot-only lines up to pointCount + order knots). More than the tables
// hold, or an order above NURBS_ORDER_MAX, is NC_ERROR_TABLE_LIMIT; fewer
// control points than the order (or an order below 1) NC_ERROR_NURBS_DEFINITION;
// knots that fall somewhere (a knot not given keeps the table's value)
// NC_ERROR_NURBS_KNOTS.
void ReadNurbsBlocks(int32_t start);

void AllocNurbsBuffers();
void FreeNurbsBuffers();

// 1 when gNurbs holds a complete definition that can be evaluated.
int IsNurbsCurveUsable();

// The order basis values N(i-k+1, k)(t) .. N(i, k)(t) of span [knots[i],
// knots[i+1]) into result (order values). A zero knot difference adds 0.
// The knots must reach index span + order; a span below order - 1, or an
// order outside 1..NURBS_ORDER_MAX, leaves result untouched.
void EvalBsplineBasis(int32_t order, const double* knots, int32_t span, double t, double* result);

// The curve point at t, evaluated in span; 0 outside the curve's spans.
void EvalNurbsPoint(int32_t span, double t, double point[3]);

// The length of the curve over span i as 10 chords; 0 outside its spans.
double MeasureNurbsSpan(int32_t span);

// The curve's total length; 0 for a curve that is not usable.
double MeasureNurbsLength();

void ResetNurbsGlobals();
