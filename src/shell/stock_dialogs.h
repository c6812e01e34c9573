// The dialogs of the stock commands, as the commands open them: each fills its
// records on OK (or GO) and answers 1, anything else 0.
#pragma once
#include <cstdint>

#include "platform/window/window_types.h"

enum StockDialogId : int {
  IDD_REVERSE_STOCK = 159,
  IDD_DEFINE_TWO_POINTS = 148,
  IDD_OFFSET_STOCK = 201,
  IDD_XYZ_CUT = 216,
  IDD_CLEAR_PEN_COLOR = 219,
  IDD_REMOVED_VOLUME = 220,
  IDD_ROTATE_MIRROR = 223,
  IDD_MOVE_STOCK = 224,
  IDD_ROTARY_AXIS = 235,
  IDD_DIFFERENCE_PAINT = 271,
  IDD_EMPHASIS_COLOR = 272,
  IDD_MERGE_STOCK = 273,
  IDD_THIN_STOCK = 274,
  IDD_DEFINE_ORIGIN_POINT = 275,
};

// Per axis X, Y, Z of the definition about the work origin.
struct OriginBoxSpec {
  int anchor[3] = {-1, -1, -1};  // -1 minimum side at the origin, 0 centred, 1 maximum side
  double size[3] = {100.0, 200.0, 50.0};
  double marginMin[3] = {};
  double marginMax[3] = {};
};
extern OriginBoxSpec gOriginBoxSpec;

struct EmphasisSettings {
  int pen = 1;
  double width = 1.0;
};
extern EmphasisSettings gEmphasis;

// The XY limits of the XYZ cut dialog: x min, y min, x max, y max (machine).
extern double gXyzCutLimits[4];

// The pen the pen-clear dialog chose (1..7, or PEN_ALL 8).
extern int gClearPen;

void ResetStockDialogGlobals();

// Opens dialog id modally over owner; its result (1 OK or GO, else 0).
intptr_t RunStockDialog(HWND owner, int id);
