#include "stock/stock_edits.h"

StockEditCalls gStockEditCalls;

// The grid work arrives with the stock editor; until then the calls are
// recorded and answer as a stock without backup layers would.
void FinishStockDefinition() { ++gStockEditCalls.finishDefinition; }

int SaveStockBackup() {
  ++gStockEditCalls.saveBackup;
  return 0;
}

int SwapStockWithBackup() {
  ++gStockEditCalls.swapWithBackup;
  return 0;
}

void ResetStockEditGlobals() { gStockEditCalls = StockEditCalls{}; }
