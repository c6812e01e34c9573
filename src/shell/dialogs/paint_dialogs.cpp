/*
 * Runs the modal dialogs that pick a pen to clear, a pen to widen, a discolouration range and a
 * difference paint. On WM_INITDIALOG a procedure loads the current choices into file-level working
 * state, clicks change that state and the check marks, and OK copies it to gEmphasis or
 * gDefineSettings before EndDialog. The clear-pen dialog has no such step and stores its pick at
 * the click. Working state and swatch brushes exist once for the whole file, so the code relies on
 * one such dialog being open at a time.
 */
#include "shell/dialogs/paint_dialogs.h"

#include <array>
#include <cstdlib>
#include <string>

#include "definitions/color_table.h"
#include "definitions/settings.h"
#include "kernel/program_flags.h"
#include "nc/notify_services.h"
#include "platform/canvas/gdi_objects.h"
#include "platform/window/dialog.h"
#include "shell/dialogs/settings_dialogs.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/win_main.h"
#include "view/recorded_points.h"

int gClearPenPick = 0;
EmphasisSettings gEmphasis;

// Puts back the start values, for gEmphasis the penki mark and a width of 3.0. The working
// variables below need no reset because each dialog reloads its own on opening.
void ResetPaintDialogGlobals() {
  gClearPenPick = 0;
  gEmphasis = EmphasisSettings{};
}

namespace {
// Index k stands for pen k + 1, here and in IDC_PEN_BUTTON, IDC_PEN_SWATCH and the first seven
// swatch brushes. The loops below depend on the four sharing this order.
constexpr int kPenColors[7] = {COLOR_PEN1, COLOR_PEN2, COLOR_PEN3, COLOR_PEN4, COLOR_PEN5, COLOR_PEN6, COLOR_PEN7};

// The pen (1..7) of a pen button or swatch, PEN_PENKI for the penki pair, else 0.
int PenOfControl(int id) {
  for (int k = 0; k < 7; ++k)
    if (id == IDC_PEN_BUTTON[k] || id == IDC_PEN_SWATCH[k]) return k + 1;
  // This code is 99, outside 1..7, so a caller that accepts pens only has to test the range and
  // not just for nonzero.
  if (id == IDC_PENKI_BUTTON || id == IDC_PENKI_SWATCH) return PEN_PENKI;
  return 0;
}

// One solid brush per swatch colour while a dialog is open.
std::array<HBRUSH, 8> gSwatchBrushes{};

// Slots 0..6 take the pens and slot 7 the penki colour. The colours are read once at opening, and
// old handles are overwritten, so each call has to be paired with DeleteSwatchBrushes.
void CreateSwatchBrushes() {
  for (int k = 0; k < 7; ++k) gSwatchBrushes[k] = CreateSolidBrush(static_cast<COLORREF>(gColors[kPenColors[k]]));
  gSwatchBrushes[7] = CreateSolidBrush(static_cast<COLORREF>(gColors[COLOR_PENKI]));
}

void DeleteSwatchBrushes() {
  for (HBRUSH& b : gSwatchBrushes) {
    if (b) DeleteObject(b);
    // A null handle makes a second call do nothing and keeps SwatchBrush from handing out a
    // deleted brush.
    b = nullptr;
  }
}

// The brush of a swatch control, or 0 when the static is not a swatch.
intptr_t SwatchBrush(HWND control, bool withPenki) {
  const int id = GetDlgCtrlID(control);
  for (int k = 0; k < 7; ++k)
    if (id == IDC_PEN_SWATCH[k]) return reinterpret_cast<intptr_t>(gSwatchBrushes[k]);
  if (withPenki && id == IDC_PENKI_SWATCH) return reinterpret_cast<intptr_t>(gSwatchBrushes[7]);
  return 0;
}

void StartDialog(HWND dialog, bool topmost) {
  if (gLanguageEnglish) ApplyEnglishDialogTexts(dialog);
  // The two flags make the zero position and size ignored, so only the stacking order changes.
  if (topmost) SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Writes the box only when its state differs. The callers refresh after nearly every message,
// drawing messages included, and an unconditional write could redraw the box and so bring on the
// next message.
void SetCheck(HWND dialog, int id, bool on) {
  const UINT want = on ? BST_CHECKED : BST_UNCHECKED;
  if (IsDlgButtonChecked(dialog, id) != want) CheckDlgButton(dialog, id, want);
}

void Enable(HWND dialog, int id, bool on) {
  HWND control = GetDlgItem(dialog, id);
  // A missing control is skipped. The comparison with 0 turns the BOOL into a bool before it is
  // compared with on.
  if (control && (IsWindowEnabled(control) != 0) != on) EnableWindow(control, on);
}

// Messages after which a dialog shows its working choices again.
bool IsFollowUpMessage(UINT message, WPARAM wParam) {
  // Opening sets the boxes itself, and on destruction, OK or Cancel the dialog is on its way out,
  // so a refresh would be wasted.
  if (message == WM_INITDIALOG || message == WM_DESTROY) return false;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) return false;
  return true;
}

// Reloaded from gEmphasis at each opening and copied back at OK only, which is how Cancel drops a
// pick.
int gEmphasisPick = PEN_PENKI;

// The member order matters: DifferencePaintDlgProc fills this struct from a plain brace list.
struct DifferenceWorking {
  // 1 for the plus box, -1 for the minus box.
  int area = 1;
  // 0 for the height box, 1 for the normal box.
  int direction = 0;
  // 0 paints with the penki mark, 1 with the pen typed in the number field.
  int colorMode = 0;
  // Runs opposite to its check box: 0 is shown as ticked.
  int keep = 1;
};
DifferenceWorking gDifferenceWorking;

// Expected to be 0 or 1, since a click flips it by 1 - mode.
int gDiscolorationWorkingMode = 0;
}  // namespace

// A click on a pen stores and closes in one go, so there is no OK branch. After Cancel the pick is
// still the 0 set at opening.
intptr_t ClearPenColorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      StartDialog(dialog, true);
      gClearPenPick = 0;
      CreateSwatchBrushes();
      return 1;
    // For this message the dialog procedure's return value is the brush itself; 0 leaves the
    // control its default colours.
    case WM_CTLCOLORSTATIC: return SwatchBrush(reinterpret_cast<HWND>(lParam), false);
    case WM_DESTROY: DeleteSwatchBrushes(); return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int pen = PenOfControl(id);
      // The upper bound keeps out PEN_PENKI, which PenOfControl can also return. The third pen
      // button has k = 2 and gives pen 3.
      if (pen >= 1 && pen <= 7) {
        gClearPenPick = pen;
        EndDialog(dialog, 1);
      } else if (id == IDC_CLEAR_ALL_PENS) {
        gClearPenPick = PEN_ALL;
        EndDialog(dialog, 1);
      } else if (id == IDCANCEL) {
        EndDialog(dialog, 0);
      }
      return 1;
    }
    default: return 0;
  }
}

// Opening, destruction, OK and Cancel return from inside the switch. Other messages leave it by
// break and pass through the refresh at the end.
intptr_t EmphasisColorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  intptr_t result = 0;
  switch (message) {
    case WM_INITDIALOG:
      StartDialog(dialog, false);
      SetDlgItemDouble(dialog, IDC_EMPHASIS_WIDTH, "%8.3f", gEmphasis.width);
      SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      gEmphasisPick = gEmphasis.pen;
      CreateSwatchBrushes();
      // The boxes show the pick from the start, as they will after every message.
      for (int k = 0; k < 7; ++k) SetCheck(dialog, IDC_PEN_BUTTON[k], gEmphasisPick == k + 1);
      SetCheck(dialog, IDC_PENKI_BUTTON, gEmphasisPick == PEN_PENKI);
      return 1;
    case WM_CTLCOLORSTATIC: result = SwatchBrush(reinterpret_cast<HWND>(lParam), true); break;
    case WM_DESTROY: DeleteSwatchBrushes(); return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK) {
        gEmphasis.pen = gEmphasisPick;
        gEmphasis.width = GetDlgItemDouble(dialog, IDC_EMPHASIS_WIDTH);
        EndDialog(dialog, 1);
        return 1;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return 1;
      }
      // Controls that are no pen, such as the width field, give 0 and leave the pick alone.
      if (const int pen = PenOfControl(id)) gEmphasisPick = pen;
      result = 1;
      break;
    }
    default: break;
  }
  if (IsFollowUpMessage(message, wParam) && IsWindow(dialog)) {
    // The eight boxes act as one radio group.
    for (int k = 0; k < 7; ++k) SetCheck(dialog, IDC_PEN_BUTTON[k], gEmphasisPick == k + 1);
    SetCheck(dialog, IDC_PENKI_BUTTON, gEmphasisPick == PEN_PENKI);
  }
  // Kept in a variable across the refresh because for WM_CTLCOLORSTATIC it carries the swatch
  // brush.
  return result;
}

namespace {
// Follows the working mode and not the stored one, so the fields react to a click before OK.
void EnableDiscolorationLevels(HWND dialog) {
  const bool on = gDiscolorationWorkingMode != 0;
  for (int id : {IDC_DISCOLOR_UPPER, IDC_DISCOLOR_LOWER, IDC_DISCOLOR_UPPER_MEASURED, IDC_DISCOLOR_LOWER_MEASURED})
    Enable(dialog, id, on);
}
}  // namespace

intptr_t DiscolorationRangeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  DefineSettings& d = gDefineSettings;
  switch (message) {
    case WM_INITDIALOG:
      StartDialog(dialog, true);
      gDiscolorationWorkingMode = d.discolorationMode;
      SetCheck(dialog, IDC_DISCOLOR_MODE, gDiscolorationWorkingMode == 1);
      SetDlgItemDouble(dialog, IDC_DISCOLOR_LOWER, "%9.3f", d.discolorationLower);
      SetDlgItemDouble(dialog, IDC_DISCOLOR_UPPER, "%9.3f", d.discolorationUpper);
      EnableDiscolorationLevels(dialog);
      return 1;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_DISCOLOR_MODE:
          gDiscolorationWorkingMode = 1 - gDiscolorationWorkingMode;
          SetCheck(dialog, IDC_DISCOLOR_MODE, gDiscolorationWorkingMode == 1);
          EnableDiscolorationLevels(dialog);
          return 1;
        case IDC_DISCOLOR_UPPER_MEASURED:
        case IDC_DISCOLOR_LOWER_MEASURED: {
          // Nothing recorded yet: nothing to take.
          if (gRecordedPoints.count <= 0 || gRecordedPoints.points.size() < static_cast<size_t>(gRecordedPoints.count))
            return 1;
          // Takes the third coordinate of the newest point: with count = 3 it reads points[2][2].
          // The test above keeps the index inside the vector.
          const float z = gRecordedPoints.points[static_cast<size_t>(gRecordedPoints.count - 1)][2];
          const int field = LOWORD(wParam) == IDC_DISCOLOR_UPPER_MEASURED ? IDC_DISCOLOR_UPPER : IDC_DISCOLOR_LOWER;
          SetDlgItemDouble(dialog, field, "%9.3f", z);
          return 1;
        }
        case IDOK:
          d.discolorationMode = gDiscolorationWorkingMode;
          // Both limits are stored even with the mode off, since disabled fields keep their text.
          d.discolorationLower = static_cast<float>(GetDlgItemDouble(dialog, IDC_DISCOLOR_LOWER));
          d.discolorationUpper = static_cast<float>(GetDlgItemDouble(dialog, IDC_DISCOLOR_UPPER));
          EndDialog(dialog, 1);
          return 1;
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        default: return 0;
      }
    default: return 0;
  }
}

// The comparison folds Cancel and a failed opening alike into 0.
int ShowDiscolorationDialog(HWND owner) {
  return DialogBoxParam(gInstance, kDiscolorationDialog, owner, DiscolorationRangeDlgProc, 0) == 1;
}

namespace {
// Derives the marks of three either-or pairs from the working choices, so a click handler only has
// to set a value. The keep-colour box is not among them and is drawn where it changes.
void ShowDifferenceChoices(HWND dialog) {
  const DifferenceWorking& w = gDifferenceWorking;
  SetCheck(dialog, IDC_DIFF_PLUS, w.area == 1);
  SetCheck(dialog, IDC_DIFF_MINUS, w.area == -1);
  SetCheck(dialog, IDC_DIFF_PENKI, w.colorMode == 0);
  SetCheck(dialog, IDC_DIFF_PEN, w.colorMode > 0);
  Enable(dialog, IDC_DIFF_PEN_NUMBER, w.colorMode > 0);
  SetCheck(dialog, IDC_DIFF_HEIGHT, w.direction == 0);
  SetCheck(dialog, IDC_DIFF_NORMAL, w.direction == 1);
}
}  // namespace

intptr_t DifferencePaintDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  DefineSettings& d = gDefineSettings;
  DifferenceWorking& w = gDifferenceWorking;
  intptr_t result = 0;
  switch (message) {
    case WM_INITDIALOG:
      // The settings hold one pen field: 0 the penki mark, 1..7 a pen.
      w = DifferenceWorking{d.differenceArea, d.differenceDirection, d.differencePen > 0 ? 1 : 0,
                            d.differenceKeepSameColor};
      // The working choices are loaded before this point because filling a field can itself send
      // WM_COMMAND, which runs the refresh at the end on them.
      StartDialog(dialog, false);
      ShowDifferenceChoices(dialog);
      // With the penki mark stored the field starts at 1, so switching to a pen begins with a
      // valid number. A stored 4 shows "4".
      SetDlgItemText(dialog, IDC_DIFF_PEN_NUMBER, std::to_string(d.differencePen > 0 ? d.differencePen : 1));
      SetDlgItemDouble(dialog, IDC_DIFF_MARGIN, "%8.3f", d.differenceMargin);
      SetDlgItemDouble(dialog, IDC_DIFF_WIDTH, "%8.3f", d.differenceOffset);
      SetCheck(dialog, IDC_DIFF_KEEP_COLOR, w.keep == 0);
      return 1;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_DIFF_PLUS: w.area = 1; break;
        case IDC_DIFF_MINUS: w.area = -1; break;
        case IDC_DIFF_PENKI: w.colorMode = 0; break;
        case IDC_DIFF_PEN: w.colorMode = 1; break;
        case IDC_DIFF_HEIGHT: w.direction = 0; break;
        case IDC_DIFF_NORMAL: w.direction = 1; break;
        case IDC_DIFF_KEEP_COLOR:
          w.keep = 1 - w.keep;
          SetCheck(dialog, IDC_DIFF_KEEP_COLOR, w.keep == 0);
          break;
        case IDOK: {
          char text[25] = {};
          GetDlgItemText(dialog, IDC_DIFF_PEN_NUMBER, text, sizeof text);
          // Empty or non-numeric text gives 0, which the range test below refuses.
          const int pen = std::atoi(text);
          // Tested before anything is stored, so a refusal leaves the settings whole and the
          // dialog open. With the penki mark chosen the typed number does not matter.
          if (w.colorMode > 0 && (pen < 1 || pen > 7)) {
            NotifyUser(dialog, "Pen No = 1-7", "Warning", MB_OK | MB_TOPMOST);
            return 1;
          }
          // Folds two choices back into one field: pen mode with "5" stores 5, penki mode stores 0
          // whatever the field says.
          d.differencePen = w.colorMode > 0 ? pen : 0;
          d.differenceArea = w.area;
          d.differenceMargin = GetDlgItemDouble(dialog, IDC_DIFF_MARGIN);
          d.differenceDirection = w.direction;
          d.differenceOffset = GetDlgItemDouble(dialog, IDC_DIFF_WIDTH);
          d.differenceKeepSameColor = w.keep;
          EndDialog(dialog, 1);
          return 1;
        }
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        default: break;
      }
      result = 1;
      break;
    default: break;
  }
  // Reached by the cases that left the switch with break, so their new value appears at once.
  if (IsFollowUpMessage(message, wParam) && IsWindow(dialog)) ShowDifferenceChoices(dialog);
  return result;
}

intptr_t RunPaintDialog(HWND owner, int id) {
  switch (id) {
    case IDD_CLEAR_PEN_COLOR: return DialogBoxParam(gInstance, kClearPenColorDialog, owner, ClearPenColorDlgProc, 0);
    case IDD_EMPHASIS_COLOR: return DialogBoxParam(gInstance, kEmphasisColorDialog, owner, EmphasisColorDlgProc, 0);
    case IDD_DIFFERENCE_PAINT:
      return DialogBoxParam(gInstance, kDifferencePaintDialog, owner, DifferencePaintDlgProc, 0);
    case IDD_DISCOLORATION_RANGE: return ShowDiscolorationDialog(owner);
    default: return -1;
  }
}
