// What kind of file a stock came from and what kind a save writes. The numbers
// are also the filter entries of the stock open and save dialogs.
#pragma once
#include <string>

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

// True when the file name has no extension (as GetFileNamePart tells it).
bool HasNoExtension(const std::string& path);
// The kind of a stock file named without an extension, by what it holds: a
// grid file (its mark, or a header describing a grid the file holds, where the
// file is no mesh) is STOCK_FILE_DMF; anything else STOCK_FILE_STL_ASCII, the
// kind of a mesh that its load probes (and refuses when it is none).
int StockFileKindFromContent(const std::string& path);
