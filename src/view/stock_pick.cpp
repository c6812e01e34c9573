#include "view/stock_pick.h"

StockPick gStockPick;
PickAnswer gPickAnswer;

void PickStockCellAtCursor(HWND /*window*/, int* i, int* j) {
  ++gPickAnswer.calls;
  *i = gPickAnswer.i;
  *j = gPickAnswer.j;
}

void ResetStockPickGlobals() {
  gStockPick = StockPick{};
  gPickAnswer = PickAnswer{};
}
