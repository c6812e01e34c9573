// What kind of file a stock came from and what kind a save writes. The numbers
// are also the filter entries of the stock open and save dialogs.
#pragma once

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

enum StockSaveKind : int {
  SAVE_KIND_DMF = 1,
  SAVE_KIND_STL_TEXT = 2,
  SAVE_KIND_STL_BINARY_INTEL = 3,
  SAVE_KIND_STL_BINARY_MOTOROLA = 4,
  SAVE_KIND_VRML_FACET = 5,
  SAVE_KIND_VRML_POINTS = 6,
  SAVE_KIND_PLUGIN_0 = 7,  // 7..9 the saver plug-ins 0..2
};
