// The basis-point popup: a small modeless dialog shown while the right button
// is held near the work-origin mark of the view.
#pragma once
#include "platform/window/window_types.h"
#include "resources/basis_point_dialog.h"

intptr_t BasisPointInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The popup's window while it is shown, else nullptr.
extern HWND gBasisPopupWindow;
// 1 when (x, y) lies within city-block distance 20 of the work-origin mark
// (shown only with BASIC AXIS and a stock).
int IsNearWorkOriginMark(int x, int y);
// Creates the popup at the client point.
void ShowBasisPointPopup(HWND owner, POINT client);
// 1 when a popup was shown and is now destroyed.
int CloseBasisPointPopup();
