// Picking on the stock: the grid node under the cursor, the click of the
// measure, NC-search and cell-watch mouse modes, and the node the cell-stop
// modes watch for the cutters.
#pragma once
#include <array>

#include "platform/window/window_types.h"

struct StockPick {
  int nodeI = -1, nodeJ = 0;               // -1: no node found
  std::array<double, 3> viewPlanePoint{};  // stock-local
  // Node index i + j * nx; any value outside the grid (the picker writes node
  // count + 1) means none, so the start value can never match a node.
  int watchedNode = -1;
  float watchedHeight = 0.0f;
  int heightTest = 1;    // 1: only a cut that starts at watchedHeight counts
  int suppressOnce = 0;  // 1: the next pick finds nothing, without looking
};

extern StockPick gStockPick;

constexpr int PICKED_LINE_NONE = -99999999;
constexpr double FLAT_SECTION_RADIUS = 10000.0;
constexpr double COLLINEAR_RADIUS = 100000.0;

// The grid node under the cursor, i = -1 (j = 0) when none; keeps the cursor
// in gViewDrag.cursor (the one before in previousCursor) and its view-plane
// point in gStockPick.viewPlanePoint.
void PickStockCellAtCursor(HWND window, int* i, int* j);
// The drawn node nearest to the client point (x, y) in the drawn cell nearest
// the viewer that holds it; i = -1, j = 0 when none.
void FindGridNodeAtPoint(int x, int y, int* i, int* j);
// The same at gViewDrag.cursor.
void FindGridNodeAtPoint(int* i, int* j);
// The click of the measure, NC-search and cell-stop mouse modes.
void PickStockPoint(HWND window);

// Signed radius of curvature of the section through heights (-p, d), (0, 0),
// (p, e): positive when hollow, 10000 when straight; to 0.1.
double SectionRadius(float d, float e, double pitch, double cellArea);
// Radius of the circle through p1, p2 and q; 100000 when they lie on a line or
// two coincide.
double ComputeThreePointRadius(const float p1[3], const float p2[3], const double q[3]);

// The deviation from the basic model at the picked node, which the NC-search
// click draws; the stock's comparison measures it (MeasureDeviationAtPickedCell
// of stock/difference.h, installed as that unit loads and with the shell's
// services). 0 measured; 1 no node picked; 2 no model height there; 3 or 4 the
// model is not on the stock's lattice. Null: nothing is measured (1).
using DeviationMeasure = int (*)(float* dz, float* dist, double modelPoint[3], double nearestPoint[3]);
extern DeviationMeasure gMeasureDeviation;

void ResetStockPickGlobals();
