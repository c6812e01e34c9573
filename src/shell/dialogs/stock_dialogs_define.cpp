// Dialogs 148 and 275: a new stock by two points or about the work origin,
// with the pitch and the control point the new stock gets.
#include <cstddef>
#include <cstdio>

#include "definitions/info_panel_layout.h"
#include "definitions/settings.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/stock_grid.h"
#include "platform/canvas/status_text.h"
#include "platform/os/profile_file.h"
#include "platform/window/message_box.h"
#include "resources/stock_dialogs.h"
#include "run/program_modes.h"
#include "shell/commands/stock_command_support.h"
#include "shell/dialogs/number_fields.h"
#include "shell/dialogs/settings_dialogs.h"
#include "shell/dialogs/stock_dialogs.h"
#include "shell/dialogs/stock_dialogs_internal.h"
#include "shell/main_window.h"
#include "stock/stock_backup.h"

namespace {
// The field takes typing only while autoPitch is 0; text and state are set together, so a second
// call after the pitch dialog brings both up to date.
void ShowPitchField(HWND dialog) {
  SetDlgItemDouble(dialog, IDC_WORK_PITCH, "%5.3f", gDefineSettings.newStockPitch);
  EnableDlgItem(dialog, IDC_WORK_PITCH, gDefineSettings.autoPitch == 0);
}

void StartPitchAndControlPoint(HWND dialog) {
  ShowPitchField(dialog);
  const int mode = gDefineSettings.newControlPoint;
  // The mode is added to the first radio's id, so a value out of range would check some other
  // control; no radio is checked then.
  if (mode >= NEW_CP_BOX_TOP && mode <= NEW_CP_SPECIFY) SetDlgCheck(dialog, IDC_CP_BOX_TOP + mode, true);
  const double* p = gDefineSettings.specifiedPoint;
  char text[128];
  std::snprintf(text, sizeof text, "( %.3f, %.3f, %.3f )", p[0], p[1], p[2]);
  SetDlgItemText(dialog, IDC_CP_POINT, text);
}

// The stock pitch cell of the information panel, drawn raised in the main window.
void RedrawPitchCell() {
  // In batch mode or before the main window exists there is nothing to draw on.
  if (gBatchMode || !gMainWindow) return;
  HDC dc = GetDC(gMainWindow);
  if (!dc) return;
  const PanelRect& cell = gInfoPanel.workValue[0];
  const RECT rect{cell.left, cell.top, cell.right, cell.bottom};
  char text[64];
  // The tabs are layout marks of DrawStatusText: text after the first one is centred in the cell.
  std::snprintf(text, sizeof text, gLanguageEnglish ? "\tPitch:%5.3f\t" : "\t精度:%5.3f\t", gStockGrid.pitch);
  DrawStatusText(dc, &rect, text, SBT_POPOUT);
  ReleaseDC(gMainWindow, dc);
}

// The buttons and radios both definitions share; 1 when the command was one of them.
int HandlePitchAndControlPoint(HWND dialog, int id) {
  switch (id) {
    case IDC_CP_BOX_TOP:
    case IDC_CP_CURRENT:
    case IDC_CP_SPECIFY: {
      // The choice is saved at once, in the words the settings reader takes.
      static const char* const kWords[] = {"BOX-TOP", "CURRENT", "SPECIFY"};
      // The distance from the first id is both the stored mode and the index into kWords, so the
      // three ids must stay consecutive and in this order.
      gDefineSettings.newControlPoint = id - IDC_CP_BOX_TOP;
      if (!gIniPath.empty()) WritePrivateProfileString("Define", "NEW CONTROL POINT", kWords[id - IDC_CP_BOX_TOP], gIniPath);
      return 1;
    }
    case IDC_CP_SET: {
      // The dialog works on a copy, so a cancelled edit leaves the stored point alone.
      double point[3] = {gDefineSettings.specifiedPoint[0], gDefineSettings.specifiedPoint[1],
                         gDefineSettings.specifiedPoint[2]};
      if (ShowControlPointDialog(dialog, point) == 1) {
        for (int k = 0; k < 3; ++k) gDefineSettings.specifiedPoint[k] = point[k];
        char text[128];
        // One text serves the field and the profile, so the saved point is rounded to three
        // decimals while memory keeps the full value: 1.23456 is written as 1.235.
        std::snprintf(text, sizeof text, "(%.3f,%.3f,%.3f)", point[0], point[1], point[2]);
        SetDlgItemText(dialog, IDC_CP_POINT, text);
        if (!gIniPath.empty()) WritePrivateProfileString("Define", "SPECIFIED POINT", text, gIniPath);
      }
      return 1;
    }
    case IDC_WORK_PITCH_DETAIL:
      if (ShowPitchDialog(dialog) == 1) {
        // Without a stock the grid takes the new pitch at once, and what depends on it must
        // follow: a pitch of 0.5 gives a cell area of 0.25, and the tool is selected again at that
        // pitch. An existing stock keeps its own.
        if (gStockGrid.state == STOCK_STATE_NONE) {
          gStockGrid.pitch = gDefineSettings.newStockPitch;
          gStockGrid.cellArea = gStockGrid.pitch * gStockGrid.pitch;
          SelectTool(gCurrentToolNo, 0, gStockGrid.pitch);
        }
        ShowPitchField(dialog);
      }
      RedrawPitchCell();
      return 1;
    default: return 0;
  }
}

// Call it after ReadFields has accepted the dialog: the text is then a checked number or, under
// AUTO, what ShowPitchField wrote.
void StorePitch(HWND dialog) { AdoptStockPitch(GetDlgItemDouble(dialog, IDC_WORK_PITCH)); }

// Every field as a number, else the warning and false; the pitch only while it
// can be typed (under AUTO it is greyed and shows the settings' own).
template <size_t N>
bool ReadFields(HWND dialog, const int (&ids)[N], double (&values)[N]) {
  // Stops at the first field that fails, with earlier values already written, so callers read into
  // a local array and copy it only on success.
  for (size_t k = 0; k < N; ++k)
    if (!ReadDlgItemNumber(dialog, ids[k], &values[k])) return false;
  // Read only to check the text; StorePitch takes the value from the field afterwards.
  double pitch = 0.0;
  return gDefineSettings.autoPitch != 0 || ReadDlgItemNumber(dialog, IDC_WORK_PITCH, &pitch);
}
}  // namespace

intptr_t DefineStockTwoPointsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  constexpr int kFields[6] = {IDC_BOX_X1, IDC_BOX_Y1, IDC_BOX_Z1, IDC_BOX_X2, IDC_BOX_Y2, IDC_BOX_Z2};
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, true);
    const double* box = WorkBox();
    for (int k = 0; k < 6; ++k) SetDlgItemDouble(dialog, kFields[k], "%8.3f", box[k]);
    StartPitchAndControlPoint(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  if (HandlePitchAndControlPoint(dialog, id)) return 1;
  if (id == IDOK) {
    double values[6];
    // A bad entry keeps the dialog open for correction, with the box still untouched.
    if (!ReadFields(dialog, kFields, values)) return 1;
    double* box = WorkBox();
    for (int k = 0; k < 6; ++k) box[k] = values[k];
    StorePitch(dialog);
    EndDialog(dialog, 1);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, 0);
  }
  return 1;
}

namespace {
// Radio clicks land here and reach gOriginBox only on OK; it has to outlive a single call because
// the procedure is entered anew for each message.
OriginBox gOriginWorking;
}

intptr_t DefineStockOriginPointDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, true);
    gOriginWorking = gOriginBox;
    for (int a = 0; a < 3; ++a) {
      const int anchor = gOriginWorking.anchor[a];
      // Anchors run from -1 to 1 and select the radio at anchor + 1, so anything else becomes -1
      // before it serves as an index.
      if (anchor < -1 || anchor > 1) gOriginWorking.anchor[a] = -1;
      SetDlgCheck(dialog, IDC_ORIGIN_ANCHOR[a][gOriginWorking.anchor[a] + 1], true);
      SetDlgItemDouble(dialog, IDC_ORIGIN_SIZE[a], "%8.3f", gOriginBox.size[a]);
      SetDlgItemDouble(dialog, IDC_ORIGIN_MARGIN_MIN[a], "%8.3f", gOriginBox.marginMin[a]);
      SetDlgItemDouble(dialog, IDC_ORIGIN_MARGIN_MAX[a], "%8.3f", gOriginBox.marginMax[a]);
    }
    StartPitchAndControlPoint(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  if (HandlePitchAndControlPoint(dialog, id)) return 1;
  // Reverse of the opening: the third radio, k = 2, stores anchor 1.
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < 3; ++k)
      if (id == IDC_ORIGIN_ANCHOR[a][k]) gOriginWorking.anchor[a] = k - 1;
  if (id == IDOK) {
    // Grouped by axis as size, marginMin, marginMax, so axis 1 is read back from values[3] to
    // values[5].
    const int fields[9] = {IDC_ORIGIN_SIZE[0],       IDC_ORIGIN_MARGIN_MIN[0], IDC_ORIGIN_MARGIN_MAX[0],
                           IDC_ORIGIN_SIZE[1],       IDC_ORIGIN_MARGIN_MIN[1], IDC_ORIGIN_MARGIN_MAX[1],
                           IDC_ORIGIN_SIZE[2],       IDC_ORIGIN_MARGIN_MIN[2], IDC_ORIGIN_MARGIN_MAX[2]};
    double values[9];
    if (!ReadFields(dialog, fields, values)) return 1;
    for (int a = 0; a < 3; ++a) {
      gOriginBox.anchor[a] = gOriginWorking.anchor[a];
      gOriginBox.size[a] = values[3 * a];
      gOriginBox.marginMin[a] = values[3 * a + 1];
      gOriginBox.marginMax[a] = values[3 * a + 2];
    }
    StorePitch(dialog);
    EndDialog(dialog, 1);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, 0);
  }
  return 1;
}
