// What kind of file a stock came from and what kind a save writes. The numbers
// are also the filter entries of the stock open and save dialogs.
#pragma once

#include "stock/stock_save_kind.h"  // the kinds a save writes

enum StockFileKind : int {
  STOCK_FILE_NONE = 0,
  STOCK_FILE_DMF = 1,
  STOCK_FILE_STL_ASCII = 2,
  STOCK_FILE_STL_BINARY = 3,
  STOCK_FILE_STL_BINARY_SWAPPED = 4,
  STOCK_FILE_LOADER_1 = 6,
  STOCK_FILE_LOADER_2 = 7,
  STOCK_FILE_LOADER_3 = 8,
  STOCK_FILE_DME = 101,
};
