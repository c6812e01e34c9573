// The paint and range dialogs: the pen to peel off (219), the pen or penki to
// widen (272), the discolouration range (217, opened by ShowDiscolorationDialog)
// and the difference paint (271). Each ends with 1 on
// OK or a pick, 0 on CANCEL; only OK (or a pick) stores.
#pragma once
#include <cstdint>

#include "platform/window/window_types.h"
#include "resources/paint_dialogs.h"

constexpr int PEN_PENKI = 99;  // the pen code of the penki mark

// The pick of dialog 219: 0 none (set when it opens), 1..7 a pen, 8 every pen.
extern int gClearPenPick;

// Not kept in the settings file.
struct EmphasisSettings {
  int pen = PEN_PENKI;  // 1..7 or PEN_PENKI
  double width = 3.0;   // mm
};
extern EmphasisSettings gEmphasis;

void ResetPaintDialogGlobals();

intptr_t ClearPenColorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t EmphasisColorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t DiscolorationRangeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t DifferencePaintDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The discolouration range dialog 217 over owner: 1 on OK.
int ShowDiscolorationDialog(HWND owner);

// Opens dialog 219, 272 or 271 modally over owner: its result, -1 for another id.
intptr_t RunPaintDialog(HWND owner, int id);
