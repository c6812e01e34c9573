// The forms a stock can be saved in, as the save command takes them.
#pragma once

enum StockSaveKind : int {
  SAVE_KIND_NONE = 0,
  SAVE_KIND_DMF = 1,
  SAVE_KIND_STL_TEXT = 2,
  SAVE_KIND_STL_BINARY_INTEL = 3,
  SAVE_KIND_STL_BINARY_MOTOROLA = 4,
  SAVE_KIND_VRML_FACET = 5,
  SAVE_KIND_VRML_POINTS = 6,
  SAVE_KIND_PLUGIN_0 = 7,  // 7..9 the saver plug-ins 0..2
};
