// Completing a new stock, and the backup that the restore key swaps back.
#pragma once

// Gives a grid still without state the height topZ everywhere and the plain
// block state (cut state in SHARE MODE).
void FinishStockDefinition();
// Without backup layers: nothing, 0. Else saves the stock state and copies the
// current layers into the other pair; returns the state.
int SaveStockBackup();
// Without backup layers: nothing, 0. Else exchanges the saved state with the
// current one, makes the other layer pair current, clears the cut-line numbers.
int SwapStockWithBackup();

struct StockEditCalls {
  int finishDefinition = 0;
  int saveBackup = 0;
  int swapWithBackup = 0;
};
extern StockEditCalls gStockEditCalls;

void ResetStockEditGlobals();
