// The tool offset table (234, D or H values) and the work coordinate table
// (263). Both edit working copies that live from the opening to the end of the
// dialog and may rewrite the controller file on OK.
//
// The visible rows are filled from the working copies when the dialog opens and
// when the tab changes, not on every repaint: a repaint must not overwrite what
// the user typed since the last notification.
#include <cstdio>
#include <string>
#include <vector>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"
#include "definitions/offset_write_back.h"
#include "platform/window/dialog.h"
#include "platform/window/message_box.h"
#include "resources/settings_dialogs.h"
#include "shell/command_dispatcher.h"
#include "shell/dialogs/settings_dialogs.h"
#include "shell/dialogs/settings_dialogs_internal.h"
#include "shell/main_window.h"

namespace {
// Index n is the offset number itself, so entry 0 belongs to no row but is copied along with the
// rest. Both vectors are empty while the dialog is closed, and the notification handler relies on
// that to tell whether there is anything to read into.
struct OffsetTableWork {
  int tab = 0;
  std::vector<float> values, wear;
};
OffsetTableWork gOffsetWork;

struct WorkTableWork {
  int tab = 0;
  std::vector<double> xyz;  // WORK_OFFSET_COUNT x 3
};
WorkTableWork gWorkTableWork;

// Types 2 and 3 carry a wear value beside each offset. For other types the wear fields are greyed,
// not read back, and the stored wear stays as it was.
bool WearShown() { return gController.offsetMemoryType == 2 || gController.offsetMemoryType == 3; }

// Hands out the live array, not a copy, so a write through the reference changes the tool offsets
// at once. Kind 0 selects the D radii and any other kind the H lengths; StoredWear makes the same
// choice, which keeps the two in step.
std::array<float, TOOL_OFFSET_COUNT>& StoredValues() {
  return gDefinitionDialogKind == 0 ? gToolOffsets.dRadius : gToolOffsets.hLength;
}
std::array<float, TOOL_OFFSET_COUNT>& StoredWear() {
  return gDefinitionDialogKind == 0 ? gToolOffsets.dWear : gToolOffsets.hWear;
}

// TCM_GETCURSEL answers -1 when no tab is selected. That would give negative table indexes, so it
// counts as the first tab.
int CurrentTab(HWND dialog) {
  const LRESULT tab = SendDlgItemMessage(dialog, IDC_TABLE_TABS, TCM_GETCURSEL, 0, 0);
  return tab < 0 ? 0 : static_cast<int>(tab);
}

// Rows count from 1, and the last tab may run past the table. If a tab held 20 rows, row 3 of tab
// 1 would be number 1 * 20 + 3 = 23, which exists only while it is below TOOL_OFFSET_COUNT.
bool RowExists(int tab, int row) { return tab * OFFSET_ROWS + row < TOOL_OFFSET_COUNT; }

// Overwrites the visible fields from the working copy. Anything typed has to be fetched with
// ReadOffsetRows first or it is lost.
void FillOffsetRows(HWND dialog) {
  const int tab = gOffsetWork.tab;
  const bool wear = WearShown();
  const char letter = gDefinitionDialogKind == 0 ? 'D' : 'H';
  for (int r = 1; r <= OFFSET_ROWS; ++r) {
    const int n = tab * OFFSET_ROWS + r;
    // A row past the end of the table is blanked and greyed, and its number must not be used as an
    // index into the vectors.
    if (!RowExists(tab, r)) {
      SetDlgItemText(dialog, IDC_OFFSET_LABEL0 + r, "");
      SetDlgItemText(dialog, IDC_OFFSET_VALUE0 + r, "");
      EnableDlgItem(dialog, IDC_OFFSET_VALUE0 + r, false);
      EnableDlgItem(dialog, IDC_OFFSET_WEAR0 + r, false);
      continue;
    }
    char label[16];
    std::snprintf(label, sizeof label, "%c%02d", letter, n);
    SetDlgItemText(dialog, IDC_OFFSET_LABEL0 + r, label);
    EnableDlgItem(dialog, IDC_OFFSET_LABEL0 + r, true);
    EnableDlgItem(dialog, IDC_OFFSET_VALUE0 + r, true);
    SetDlgItemDouble(dialog, IDC_OFFSET_VALUE0 + r, "%9.3f", gOffsetWork.values[n]);
    EnableDlgItem(dialog, IDC_OFFSET_WEAR0 + r, wear);
    if (wear) SetDlgItemDouble(dialog, IDC_OFFSET_WEAR0 + r, "%9.3f", gOffsetWork.wear[n]);
  }
}

// Takes the fields as belonging to gOffsetWork.tab, so it must run before that tab is changed. The
// loop may stop at the first missing row because the rows after it are missing too.
void ReadOffsetRows(HWND dialog) {
  const int tab = gOffsetWork.tab;
  const bool wear = WearShown();
  for (int r = 1; r <= OFFSET_ROWS && RowExists(tab, r); ++r) {
    const int n = tab * OFFSET_ROWS + r;
    gOffsetWork.values[n] = static_cast<float>(GetDlgItemDouble(dialog, IDC_OFFSET_VALUE0 + r));
    if (wear) gOffsetWork.wear[n] = static_cast<float>(GetDlgItemDouble(dialog, IDC_OFFSET_WEAR0 + r));
  }
}

// Drops the working copies before closing, so that a notification arriving while the dialog is
// taken down finds them empty and is ignored. Storing must therefore be finished before this is
// called.
void EndOffsetTable(HWND dialog, int result) {
  gOffsetWork = OffsetTableWork{};
  EndDialog(dialog, result);
}

// The visible tab is read first, since the user may press OK without causing another notification.
// The comparison then has to come before the copy: afterwards the working values and the records
// are equal and no change would be found.
void StoreOffsetTable(HWND dialog) {
  ReadOffsetRows(dialog);
  const bool wear = WearShown();
  auto& values = StoredValues();
  auto& stored = StoredWear();
  bool changed = false;
  // Differences matter only if the controller file may be rewritten; otherwise changed stays false
  // and just the records in memory are updated. The search starts at 1 because entry 0 has no row.
  if (gModifyControllerFile == 1)
    for (int n = 1; n < TOOL_OFFSET_COUNT && !changed; ++n)
      changed = gOffsetWork.values[n] != values[n] || (wear && gOffsetWork.wear[n] != stored[n]);
  for (int n = 0; n < TOOL_OFFSET_COUNT; ++n) {
    values[n] = gOffsetWork.values[n];
    if (wear) stored[n] = gOffsetWork.wear[n];
  }
  // The call passes the kind and no values, so the records must already hold the new numbers.
  if (changed) WriteToolOffsetsToCtl(gDefinitionDialogKind);
}
}  // namespace

intptr_t OffsetTableDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    EnableDialogTheme(dialog);
    StartStockDialog(dialog, true);
    if (gDefinitionDialogKind == 0)
      SetWindowText(dialog, gLanguageEnglish ? "Setting of D-CODE" : "工具径補正値(D-CODE)設定");
    else
      SetWindowText(dialog, gLanguageEnglish ? "Setting of H-CODE" : "工具長補正値(H-CODE)設定");
    gOffsetWork.tab = 0;
    // Wear is copied even when it is not shown, so both vectors have the full length whatever the
    // memory type.
    gOffsetWork.values.assign(StoredValues().begin(), StoredValues().end());
    gOffsetWork.wear.assign(StoredWear().begin(), StoredWear().end());
    for (int t = 0; t < OFFSET_TAB_COUNT; ++t) {
      char text[16];
      // Each tab is named after its first offset number. Padding makes the first one read 01
      // instead of 1.
      std::snprintf(text, sizeof text, t < 5 ? "%02d" : "%d", t * OFFSET_ROWS + 1);
      SendDlgItemMessage(dialog, IDC_TABLE_TABS, TCM_INSERTITEM, static_cast<WPARAM>(t), reinterpret_cast<LPARAM>(text));
    }
    SetDlgCheck(dialog, IDC_MODIFY_CTL, gModifyControllerFile == 1);
    FillOffsetRows(dialog);
    return 1;
  }
  if (message == WM_NOTIFY) {
    // Without this test a notification outside the life of the working copies would index empty
    // vectors.
    if (gOffsetWork.values.empty()) return 0;
    // Read while gOffsetWork.tab still names the tab whose rows are in the fields. The control has
    // already switched when it sends TCN_SELCHANGE, so reading after the assignment below would
    // store the old rows under the new tab's numbers.
    ReadOffsetRows(dialog);
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->code == TCN_SELCHANGE) {
      gOffsetWork.tab = CurrentTab(dialog);
      FillOffsetRows(dialog);
    }
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wParam)) {
    case IDC_MODIFY_CTL:
      // Acts at the click; Cancel does not undo it.
      gModifyControllerFile = gModifyControllerFile == 1 ? 0 : 1;
      SetDlgCheck(dialog, IDC_MODIFY_CTL, gModifyControllerFile == 1);
      return 1;
    case IDOK:
      StoreOffsetTable(dialog);
      EndOffsetTable(dialog, 1);
      return 1;
    case IDCANCEL: EndOffsetTable(dialog, 0); return 1;
    default: return 0;
  }
}

namespace {
// Field ids run on without gaps, three to a row: row 2, axis 1 is IDC_WORK_FIELD0 + 3 * 1 + 1,
// that is 4 past the base. The focus handler in WorkCoordinatesDlgProc reverses this sum.
int WorkField(int row, int axis) { return IDC_WORK_FIELD0 + 3 * (row - 1) + axis; }
// Valid only once the vector has been sized by WM_INITDIALOG. Offset 2, axis 1 lies at 2 * 3 + 1 =
// 7.
double& WorkValue(int n, int axis) { return gWorkTableWork.xyz[static_cast<size_t>(n) * 3 + axis]; }

// Unlike the tool table, there is no test for missing rows. The highest number reached is
// WORK_TAB_COUNT * WORK_ROWS, which must stay below WORK_OFFSET_COUNT.
void FillWorkRows(HWND dialog) {
  const bool standard = gController.dialect == DIALECT_STANDARD;
  for (int r = 1; r <= WORK_ROWS; ++r) {
    const int n = gWorkTableWork.tab * WORK_ROWS + r;
    char label[32];
    if (!standard) std::snprintf(label, sizeof label, "%d", n);
    else if (n <= 6) std::snprintf(label, sizeof label, "%d(G5%d)", n, n + 3);
    else std::snprintf(label, sizeof label, "%d(P%d)", n, n - 6);
    SetDlgItemText(dialog, IDC_WORK_LABEL0 + r, label);
    EnableDlgItem(dialog, IDC_WORK_LABEL0 + r, true);
    for (int k = 0; k < 3; ++k) SetDlgItemDouble(dialog, WorkField(r, k), "%10.3f", WorkValue(n, k));
  }
}

// Fields are evaluated as expressions here, not read as plain numbers. As with the tool table, the
// tab must still be the one on display.
void ReadWorkRows(HWND dialog) {
  for (int r = 1; r <= WORK_ROWS; ++r)
    for (int k = 0; k < 3; ++k)
      WorkValue(gWorkTableWork.tab * WORK_ROWS + r, k) = GetDlgItemExpression(dialog, WorkField(r, k));
}

void EndWorkTable(HWND dialog, int result) {
  gWorkTableWork = WorkTableWork{};
  EndDialog(dialog, result);
}

void StoreWorkTable(HWND dialog) {
  // Enter leaves the focus in the field: an expression typed there counts in
  // full, as it would after leaving the field.
  ReadWorkRows(dialog);
  // Compared before the copy below, which would hide every difference.
  bool changed = false;
  if (gModifyControllerFile == 1)
    for (int n = 1; n < WORK_OFFSET_COUNT && !changed; ++n)
      for (int k = 0; k < 3; ++k) changed = changed || WorkValue(n, k) != gWorkOffsets.entries[n][k];
  for (int n = 0; n < WORK_OFFSET_COUNT; ++n)
    for (int k = 0; k < 3; ++k) gWorkOffsets.entries[n][k] = WorkValue(n, k);
  if (changed) WriteWorkOffsetsToCtl();
}
}  // namespace

intptr_t WorkCoordinatesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    EnableDialogTheme(dialog);
    StartStockDialog(dialog, false);
    for (int k = 0; k < 3; ++k)
      SetDlgItemText(dialog, IDC_AXIS_LABEL[k], std::string(1, gAxisMapping.axisLetters[k]) + " ");
    gWorkTableWork.tab = 0;
    // WorkValue indexes this vector directly, so it needs its full size before the first copy.
    gWorkTableWork.xyz.resize(static_cast<size_t>(WORK_OFFSET_COUNT) * 3);
    for (int n = 0; n < WORK_OFFSET_COUNT; ++n)
      for (int k = 0; k < 3; ++k) WorkValue(n, k) = gWorkOffsets.entries[n][k];
    for (int t = 0; t < WORK_TAB_COUNT; ++t) {
      const std::string text = std::to_string(t * WORK_ROWS + 1);
      SendDlgItemMessage(dialog, IDC_TABLE_TABS, TCM_INSERTITEM, static_cast<WPARAM>(t),
                         reinterpret_cast<LPARAM>(text.c_str()));
    }
    SetDlgCheck(dialog, IDC_MODIFY_CTL, gModifyControllerFile == 1);
    FillWorkRows(dialog);
    return 1;
  }
  if (message == WM_NOTIFY) {
    if (gWorkTableWork.xyz.empty()) return 0;
    ReadWorkRows(dialog);
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->code == TCN_SELCHANGE) {
      gWorkTableWork.tab = CurrentTab(dialog);
      FillWorkRows(dialog);
    }
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  // The range test works because the field ids are consecutive from the first row's X to the last
  // row's Z.
  if (id >= WorkField(1, 0) && id <= WorkField(WORK_ROWS, 2)) {
    // Only leaving a field counts, so a half-typed expression is not evaluated. The empty test
    // covers focus lost after EndWorkTable has cleared the vector.
    if (HIWORD(wParam) != EN_KILLFOCUS || gWorkTableWork.xyz.empty()) return 0;
    // With an id 4 past the base this gives row 4 / 3 + 1 = 2 and axis 4 % 3 = 1.
    const int row = (id - IDC_WORK_FIELD0) / 3 + 1, axis = (id - IDC_WORK_FIELD0) % 3;
    double& v = WorkValue(gWorkTableWork.tab * WORK_ROWS + row, axis);
    v = GetDlgItemExpression(dialog, id);
    // Replaces the typed expression with its result, so the user sees the value that was taken.
    SetDlgItemDouble(dialog, id, "%10.3f", v);
    return 1;
  }
  switch (id) {
    case IDC_MODIFY_CTL:
      // Takes effect at the click and is not undone by Cancel.
      gModifyControllerFile = gModifyControllerFile == 1 ? 0 : 1;
      SetDlgCheck(dialog, IDC_MODIFY_CTL, gModifyControllerFile == 1);
      return 1;
    case IDOK:
      StoreWorkTable(dialog);
      EndWorkTable(dialog, 1);
      return 1;
    case IDCANCEL: EndWorkTable(dialog, 0); return 1;
    default: return 0;
  }
}
