/*
 * Runs a small topmost dialog that shows the three components of gWorkOrigin and, when one of them
 * is not zero, a line saying that they differ. It changes no program state: OK ends it with 1,
 * while Cancel or a mouse button message reaching the dialog ends it with 0.
 */
#include "shell/input/basis_point_popup.h"

#include "nc/nc_state.h"
#include "platform/window/dialog.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "resources/basis_point_dialog.h"
#include "run/program_modes.h"
#include "shell/dialogs/settings_dialogs.h"

intptr_t BasisPointInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      if (gLanguageEnglish) ApplyEnglishDialogTexts(dialog);
      SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      const int ids[3] = {IDC_BP_X, IDC_BP_Y, IDC_BP_Z};
      bool same = true;
      for (int k = 0; k < 3; ++k) {
        SetDlgItemDouble(dialog, ids[k], "%9.3f", gWorkOrigin[k]);
        // The test is exact, so 0.0001 prints as 0.000 and still brings up the verdict.
        if (gWorkOrigin[k] != 0.0) same = false;
      }
      if (!same)
        SetDlgItemText(dialog, IDC_BP_VERDICT, gLanguageEnglish ? "different from Machine One." : "下記のようにズレがあります");
      return 1;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id != IDOK && id != IDCANCEL) return 0;
      EndDialog(dialog, id == IDOK ? 1 : 0);
      return 1;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}
