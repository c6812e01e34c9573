/*
 * Decides whether a point is close to the projected work origin, and opens and closes a small
 * dialog at a given point. ShowBasisPointPopup keeps the window in gBasisPopupWindow, from which
 * CloseBasisPointPopup destroys it.
 */
#include "shell/input/basis_point_popup.h"

#include <cstdint>
#include <cstdlib>

#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "platform/window/dialog.h"
#include "platform/window/window.h"
#include "resources/basis_point_dialog.h"
#include "shell/startup/win_main.h"
#include "view/view_camera.h"

HWND gBasisPopupWindow = nullptr;

int IsNearWorkOriginMark(int x, int y) {
  const StockGrid& g = gStockGrid;
  if (g.state == STOCK_STATE_NONE || !gDefineSettings.basicAxis) return 0;
  std::int16_t sx = 0, sy = 0;
  // X and Y are passed relative to the grid origin, Z as it stands.
  ProjectPointShort(gWorkOrigin[0] - g.originX, gWorkOrigin[1] - g.originY, gWorkOrigin[2], &sx, &sy);
  // Offsets of 12 and 7 add up to 19 and count as near; 12 and 8 make 20 and do not.
  return std::abs(x - sx) + std::abs(y - sy) < 20 ? 1 : 0;
}

void ShowBasisPointPopup(HWND owner, POINT client) {
  // A template registered under the popup's number (tests) takes the place of the built-in one.
  const DialogTemplate* popup = FindDialogTemplate(IDD_BASIS_POINT_POPUP);
  HWND dialog = CreateDialogParam(gInstance, popup ? *popup : kBasisPointDialog, owner, BasisPointInfoDlgProc, 0);
  if (dialog == nullptr) return;
  POINT s = client;
  ClientToScreen(owner, &s);
  SetWindowPos(dialog, nullptr, s.x, s.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(dialog, SW_SHOW);
  gBasisPopupWindow = dialog;
}

int CloseBasisPointPopup() {
  if (gBasisPopupWindow == nullptr) return 0;
  DestroyWindow(gBasisPopupWindow);
  gBasisPopupWindow = nullptr;
  return 1;
}
