#include "shell/input/command_bar.h"

#include "platform/window/dialog.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "resources/command_bar_dialog.h"
#include "shell/message_file.h"
#include "view/stock_pick.h"

namespace {
constexpr UINT WM_NCMOUSEMOVE_ = 0x00A0;

void FocusOwner(HWND dialog) {
  // Only a change of focus: setting it again would bring a new round of focus messages.
  HWND owner = GetParent(dialog);
  if (owner && GetFocus() != owner) SetFocus(owner);
}
}  // namespace

intptr_t CommandMenuDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowText(dialog, gCommandBarCaptions[0]);
      for (int k = 0; k < COMMAND_BAR_BUTTON_COUNT; ++k)
        SetDlgItemText(dialog, kCommandBarButtonIds[k], gCommandBarCaptions[k + 1]);
      return 0;
    case WM_MOVE:
    case WM_NCMOUSEMOVE_:
      // The keys belong to the main window whenever the bar is merely touched.
      FocusOwner(dialog);
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK) {
        FocusOwner(dialog);
        return 0;
      }
      for (int k = 0; k < COMMAND_BAR_BUTTON_COUNT; ++k) {
        if (kCommandBarButtonIds[k] != id) continue;
        const char key = kCommandBarKeys[k];
        // The pointer sits on the bar, not over the stock: the next pick must not
        // move the rotation centre. Restore and save keep the pick as it is.
        if (key != 'C' && key != 'B') gStockPick.suppressOnce = 1;
        SendMessage(GetParent(dialog), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}
