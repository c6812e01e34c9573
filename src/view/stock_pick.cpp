#include "view/stock_pick.h"

StockPick gStockPick;

void ResetStockPickGlobals() { gStockPick = StockPick{}; }
