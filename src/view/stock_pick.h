// What the last pick on the stock found, and the node the cell-stop mouse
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
  int suppressOnce = 0;
};

extern StockPick gStockPick;

// The grid node under the cursor, i = -1 when none. Until the picker is built
// it answers from gPickAnswer and counts its calls.
void PickStockCellAtCursor(HWND window, int* i, int* j);
struct PickAnswer {
  int i = -1, j = 0;
  int calls = 0;
};
extern PickAnswer gPickAnswer;

void ResetStockPickGlobals();
