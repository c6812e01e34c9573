// Helpers the stock dialogs share.
#pragma once
#include "platform/window/dialog.h"
#include "platform/window/window.h"
#include "run/program_modes.h"

inline void StartStockDialog(HWND dialog, bool topmost) {
  if (gLanguageEnglish) ApplyEnglishDialogTexts(dialog);
  // The zeros are ignored under these flags; only the stacking order changes.
  if (topmost) SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

inline void EnableDlgItem(HWND dialog, int id, bool on) {
  HWND control = GetDlgItem(dialog, id);
  // An id the dialog lacks is skipped, and EnableWindow is called only on a real change; != 0
  // makes the BOOL comparable with bool.
  if (control && (IsWindowEnabled(control) != 0) != on) EnableWindow(control, on);
}

inline void SetDlgCheck(HWND dialog, int id, bool on) {
  const UINT want = on ? BST_CHECKED : BST_UNCHECKED;
  if (IsDlgButtonChecked(dialog, id) != want) CheckDlgButton(dialog, id, want);
}
