// Presses on the cells of the information panel: the dialogs and editors some
// cells open, the stop-mode cells, GO and ESC of a held run, and the jog of the
// control point with its auto-repeat (timer 1).
#pragma once
#include "platform/window/window_types.h"

// 1 while the left button is held after a press in the jog columns.
extern int gJogPressActive;

// The press at gLastMousePoint; 1 when a cell (or the jog columns) took it.
int HandlePanelPress(HWND hwnd);
// The cells a press opens a dialog from: pressed while it opens, raised again
// once it ended.
enum class DialogCell { ControlPoint, DCode, HCode, Workpiece, Pitch };
void DrawRaisedPanelCell(HWND hwnd, DialogCell cell);
// Timer 1 while a jog cell is held.
void OnJogTimer(HWND hwnd);
// The left release after a press in the jog columns.
void EndJogPress(HWND hwnd);

void ResetPanelClickGlobals();
