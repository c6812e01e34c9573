// The dialogs of the stock commands, as the commands open them: each fills its
// records on OK (or GO) and answers 1, anything else 0. The paint dialogs the
// stock commands open (219, 272, 271) are those of shell/dialogs/paint_dialogs.h.
#pragma once
#include <cstdint>

#include "platform/window/window_types.h"
#include "resources/stock_dialogs.h"
#include "shell/dialogs/paint_dialogs.h"

// Per axis X, Y, Z of the definition about the work origin.
struct OriginBox {
  int anchor[3] = {-1, -1, -1};  // -1 minimum side at the origin, 0 centred, 1 maximum side
  double size[3] = {100.0, 200.0, 50.0};
  double marginMin[3] = {};
  double marginMax[3] = {};
};
extern OriginBox gOriginBox;

// The XY limits of the XYZ cut dialog: x min, y min, x max, y max (machine),
// and which of them the user switched on to edit.
extern double gXyCutLimits[4];
extern int gXyCutLimitOn[4];

void ResetStockDialogGlobals();

// Opens dialog id modally over owner; its result (1 OK or GO, else 0).
intptr_t RunStockDialog(HWND owner, int id);

intptr_t DefineStockTwoPointsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t DefineStockOriginPointDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t RotateMirrorStockDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t MoveStockDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t RotaryAxisDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t ReverseStockDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t OffsetStockDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t XyzCutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t RemovedVolumeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t MergeStockDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t ThinStockDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
