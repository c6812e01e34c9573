/*
 * Runs the modal dialogs of the stock commands and turns the user's entries into shared settings
 * records. RunStockDialog finds the template and procedure for an id, opens the dialog and returns
 * its result, passing unknown ids on to the paint dialogs. Most procedures load their controls
 * from the records on WM_INITDIALOG, hold radio choices in file-level working variables, and store
 * them on OK. The move mode and the paint options of the offset dialog are exceptions: they go
 * into the records at the click, so Cancel does not undo them. A number that fails its check keeps
 * the dialog open.
 */
#include "shell/dialogs/stock_dialogs.h"

#include <cstdio>

#include "definitions/settings.h"
#include "kernel/removed_volume.h"
#include "kernel/stock_grid.h"
#include "platform/window/message_box.h"
#include "resources/stock_dialogs.h"
#include "shell/commands/stock_commands.h"
#include "shell/dialogs/number_fields.h"
#include "shell/dialogs/settings_dialogs.h"
#include "shell/dialogs/stock_dialogs_internal.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/win_main.h"
#include "stock/dmf_rotary.h"
#include "stock/model_services.h"
#include "stock/offset_services.h"
#include "stock/stock_edits.h"
#include "stock/stock_file_kinds.h"

OriginBox gOriginBox;
double gXyCutLimits[4] = {};
int gXyCutLimitOn[4] = {};

// Assigning a fresh OriginBox restores its declared defaults, such as the 100 x 200 x 50 size,
// rather than zeros. The working choices below need no reset because each dialog sets its own when
// it opens.
void ResetStockDialogGlobals() {
  gOriginBox = OriginBox{};
  for (double& v : gXyCutLimits) v = 0.0;
  for (int& v : gXyCutLimitOn) v = 0;
  ResetPaintDialogGlobals();
}

namespace {
// The choices a dialog edits while it is open; the records change on OK or GO.
int gRotateMirrorWorking = ROTATE_90;
int gRotaryAxisWorking = ROTARY_AXIS_X;
int gReverseDirectionWorking = 1;
int gOffsetDirectionWorking = OFFSET_NORMAL;
int gMergeWorking = MERGE_HIGHER;

// Cuts a number to float precision while keeping the double type, so 0.1 comes back as about
// 0.1000000015.
double AsFloat(double v) { return static_cast<double>(static_cast<float>(v)); }
}  // namespace

// Modes count from 1 and the button array from 0, hence the - 1 when checking a button and the + 1
// when one is clicked.
intptr_t RotateMirrorStockDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, true);
    // The mode is used as an array index on the next line, so a stored value outside the five
    // modes falls back to ROTATE_90.
    gRotateMirrorWorking = gRotateMirrorMode >= ROTATE_90 && gRotateMirrorMode <= MIRROR_Y ? gRotateMirrorMode : ROTATE_90;
    SetDlgCheck(dialog, IDC_ROTATE_MIRROR[gRotateMirrorWorking - 1], true);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  for (int k = 0; k < 5; ++k)
    if (id == IDC_ROTATE_MIRROR[k]) gRotateMirrorWorking = k + 1;
  // Must come before EndDialog's result reaches the caller; on Cancel the working choice is simply
  // dropped.
  if (id == IDOK) gRotateMirrorMode = gRotateMirrorWorking;
  if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id == IDOK ? 1 : 0);
  return 1;
}

namespace {
// Keeps exactly one of the two sets of three fields open for typing, according to the current
// mode.
void EnableMoveFields(HWND dialog) {
  for (int k = 0; k < 3; ++k) {
    EnableDlgItem(dialog, IDC_MOVE_SHIFT_XYZ[k], gMove.mode == MOVE_SHIFT);
    EnableDlgItem(dialog, IDC_MOVE_POSITION_XYZ[k], gMove.mode != MOVE_SHIFT);
  }
}
}  // namespace

// The mode goes straight into gMove at the click, so it outlasts Cancel, while the numbers are
// stored only on OK.
intptr_t MoveStockDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, true);
    SetDlgCheck(dialog, gMove.mode == MOVE_POSITION ? IDC_MOVE_POSITION : IDC_MOVE_SHIFT, true);
    // The position fields open with the place where the stock stands now, not with the position
    // entered last time. The shift fields do show the last shift.
    const double position[3] = {gStockGrid.originX, gStockGrid.originY, gStockGrid.baseZ};
    for (int k = 0; k < 3; ++k) {
      SetDlgItemDouble(dialog, IDC_MOVE_SHIFT_XYZ[k], "%8.3f", gMove.shift[k]);
      SetDlgItemDouble(dialog, IDC_MOVE_POSITION_XYZ[k], "%8.3f", position[k]);
    }
    EnableMoveFields(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wParam)) {
    case IDC_MOVE_SHIFT:
    case IDC_MOVE_POSITION:
      gMove.mode = LOWORD(wParam) == IDC_MOVE_SHIFT ? MOVE_SHIFT : MOVE_POSITION;
      EnableMoveFields(dialog);
      break;
    case IDOK: {
      // Only the set that belongs to the mode is checked, so an unreadable number in the greyed
      // set cannot block OK.
      const int* fields = gMove.mode == MOVE_POSITION ? IDC_MOVE_POSITION_XYZ : IDC_MOVE_SHIFT_XYZ;
      // All three numbers are collected before any is stored. If the third is refused, the record
      // still holds its old three values instead of a mixture.
      double values[3];
      for (int k = 0; k < 3; ++k)
        if (!ReadDlgItemNumber(dialog, fields[k], &values[k])) return 1;
      double* stored = gMove.mode == MOVE_POSITION ? gMove.position : gMove.shift;
      for (int k = 0; k < 3; ++k) stored[k] = values[k];
      EndDialog(dialog, 1);
      break;
    }
    case IDCANCEL: EndDialog(dialog, 0); break;
    default: break;
  }
  return 1;
}

namespace {
// A turn about an axis does not depend on the centre's coordinate along that axis, so that one
// field is greyed.
void EnableRotaryCentres(HWND dialog) {
  for (int k = 0; k < 3; ++k) EnableDlgItem(dialog, IDC_ROTARY_CENTRE[k], k != gRotaryAxisWorking);
}
}  // namespace

intptr_t RotaryAxisDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, true);
    // The axis serves as an index into the button array, so a stored value outside 0 to 2 is
    // replaced by X.
    gRotaryAxisWorking = gRotaryLoad.axis >= 0 && gRotaryLoad.axis <= 2 ? gRotaryLoad.axis : ROTARY_AXIS_X;
    // A grid file or a loader plug-in's stock turns about X or Y only.
    if (gStockFileKind == STOCK_FILE_DMF || gStockFileKind > 5) {
      DestroyWindow(GetDlgItem(dialog, IDC_ROTARY_AXIS[2]));
      // The Z button has just been destroyed, so a remembered Z has to move to X before the check
      // mark is set below.
      if (gRotaryAxisWorking == ROTARY_AXIS_Z) gRotaryAxisWorking = ROTARY_AXIS_X;
    }
    SetDlgCheck(dialog, IDC_ROTARY_AXIS[gRotaryAxisWorking], true);
    SetDlgItemDouble(dialog, IDC_ROTARY_ANGLE, "%8.3f", gRotaryLoad.angle);
    for (int k = 0; k < 3; ++k) SetDlgItemDouble(dialog, IDC_ROTARY_CENTRE[k], "%8.3f", gRotaryLoad.centre[k]);
    EnableRotaryCentres(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  for (int k = 0; k < 3; ++k)
    if (id == IDC_ROTARY_AXIS[k]) {
      gRotaryAxisWorking = k;
      EnableRotaryCentres(dialog);
    }
  if (id == IDOK) {
    // The axis's own centre is greyed: nobody can mend it, so it is read as it stands.
    double centre[3], angle = 0.0;
    for (int k = 0; k < 3; ++k) {
      // The plain read fills all three values; for the two open fields the strict read on the next
      // line then replaces it or keeps the dialog open.
      centre[k] = GetDlgItemDouble(dialog, IDC_ROTARY_CENTRE[k]);
      if (k != gRotaryAxisWorking && !ReadDlgItemNumber(dialog, IDC_ROTARY_CENTRE[k], &centre[k])) return 1;
    }
    if (!ReadDlgItemNumber(dialog, IDC_ROTARY_ANGLE, &angle)) return 1;
    // Nothing is stored until both centres and the angle have passed, so a refused OK leaves the
    // whole record as it was.
    gRotaryLoad.axis = gRotaryAxisWorking;
    for (int k = 0; k < 3; ++k) gRotaryLoad.centre[k] = AsFloat(centre[k]);
    gRotaryLoad.angle = AsFloat(angle);
  }
  if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id == IDOK ? 1 : 0);
  return 1;
}

intptr_t ReverseStockDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  constexpr int kKeeps[3] = {IDC_REVERSE_KEEP_PENKI, IDC_REVERSE_KEEP_PEN, IDC_REVERSE_KEEP_DIRECTION};
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, true);
    // Direction 2 means Y; any other stored value is taken as 1, X.
    gReverseDirectionWorking = gReverse.direction == 2 ? 2 : 1;
    SetDlgCheck(dialog, gReverseDirectionWorking == 2 ? IDC_REVERSE_Y : IDC_REVERSE_X, true);
    SetDlgCheck(dialog, IDC_REVERSE_KEEP_PENKI, gReverse.keepPenki != 0);
    SetDlgCheck(dialog, IDC_REVERSE_KEEP_PEN, gReverse.keepPenColour != 0);
    SetDlgCheck(dialog, IDC_REVERSE_KEEP_DIRECTION, gReverse.keepCutDirection != 0);
    // An ASCII STL carries no paint to keep.
    if (gStockFileKind == STOCK_FILE_STL_ASCII)
      for (int id : kKeeps) EnableDlgItem(dialog, id, false);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  if (id == IDC_REVERSE_X || id == IDC_REVERSE_Y) gReverseDirectionWorking = id == IDC_REVERSE_X ? 1 : 2;
  // Greyed check boxes keep their marks, so OK on an ASCII STL writes the same keep choices back
  // and they are still there for the next file.
  if (id == IDOK) {
    gReverse.direction = gReverseDirectionWorking;
    gReverse.keepPenki = IsDlgButtonChecked(dialog, IDC_REVERSE_KEEP_PENKI) == BST_CHECKED;
    gReverse.keepPenColour = IsDlgButtonChecked(dialog, IDC_REVERSE_KEEP_PEN) == BST_CHECKED;
    gReverse.keepCutDirection = IsDlgButtonChecked(dialog, IDC_REVERSE_KEEP_DIRECTION) == BST_CHECKED;
  }
  if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id == IDOK ? 1 : 0);
  return 1;
}

namespace {
// Obscuring the boundary is offered only when the offset is limited to the painted part and does
// not run along Z. It must be called again after either of these changes.
void EnableObscure(HWND dialog) {
  EnableDlgItem(dialog, IDC_OFFSET_OBSCURE, gOffsetMode.onlyPaintPart && gOffsetDirectionWorking != OFFSET_Z_AXIS);
}
}  // namespace

intptr_t OffsetStockDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, true);
    // Along the normals the offset needs the other layer as its source.
    if (StockGridHasBackup()) {
      gOffsetDirectionWorking = gOffsetMode.direction;
    } else {
      // Only the working direction is forced to Z; the stored one survives unless the user presses
      // OK.
      gOffsetDirectionWorking = OFFSET_Z_AXIS;
      EnableDlgItem(dialog, IDC_OFFSET_NORMAL, false);
    }
    const int radio = gOffsetDirectionWorking == OFFSET_NORMAL    ? IDC_OFFSET_NORMAL
                      : gOffsetDirectionWorking == OFFSET_HORIZON ? IDC_OFFSET_HORIZON
                                                                  : IDC_OFFSET_Z;
    SetDlgCheck(dialog, radio, true);
    SetDlgItemDouble(dialog, IDC_OFFSET_VALUE, "%8.3f", gDefineSettings.offsetValue);
    SetDlgCheck(dialog, IDC_OFFSET_ONLY_PAINT, gOffsetMode.onlyPaintPart != 0);
    SetDlgCheck(dialog, IDC_OFFSET_OBSCURE, gOffsetMode.obscureOnBoundary != 0);
    EnableObscure(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wParam)) {
    case IDC_OFFSET_NORMAL: gOffsetDirectionWorking = OFFSET_NORMAL; break;
    case IDC_OFFSET_Z: gOffsetDirectionWorking = OFFSET_Z_AXIS; break;
    case IDC_OFFSET_HORIZON: gOffsetDirectionWorking = OFFSET_HORIZON; break;
    case IDC_OFFSET_ONLY_PAINT:
      // Written to the record at once, because EnableObscure reads it from there.
      gOffsetMode.onlyPaintPart = IsDlgButtonChecked(dialog, IDC_OFFSET_ONLY_PAINT) == BST_CHECKED;
      if (!gOffsetMode.onlyPaintPart) {
        // The box is about to be greyed, so its flag is cleared with it. Otherwise the option
        // would stay on with no way to switch it off.
        gOffsetMode.obscureOnBoundary = 0;
        SetDlgCheck(dialog, IDC_OFFSET_OBSCURE, false);
      }
      break;
    case IDC_OFFSET_OBSCURE:
      gOffsetMode.obscureOnBoundary = IsDlgButtonChecked(dialog, IDC_OFFSET_OBSCURE) == BST_CHECKED;
      break;
    case IDOK: {
      double value = 0.0;
      // A refused number returns with the dialog open and neither direction nor value stored.
      if (!ReadDlgItemNumber(dialog, IDC_OFFSET_VALUE, &value)) return 1;
      gOffsetMode.direction = gOffsetDirectionWorking;
      gDefineSettings.offsetValue = static_cast<float>(value);
      EndDialog(dialog, 1);
      return 1;
    }
    case IDCANCEL: EndDialog(dialog, 0); return 1;
    default: return 1;
  }
  // Reached only from the direction buttons and the two check boxes; OK, Cancel and unrelated
  // commands have returned already.
  EnableObscure(dialog);
  return 1;
}

// The total is computed each time the dialog opens, so it reflects the stock at that moment.
// Nothing is edited here.
intptr_t RemovedVolumeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, true);
    ComputeRemovedVolume();
    // Wide enough for any total: a cut-off text would drop its unit.
    char text[80];
    // The total is in cubic millimetres, and 1 cubic metre is 1e9 of them: 2500000 is shown as
    // 0.002500.
    if (gDefineSettings.volumeUnit == 1)
      std::snprintf(text, sizeof text, gLanguageEnglish ? "%f (Cubic m)" : "%f (立方m)", gRemovedVolumeTotal * 1e-9);
    else
      std::snprintf(text, sizeof text, gLanguageEnglish ? "%.3f (Cubic mm)" : "%.3f (立法mm)", gRemovedVolumeTotal);
    SetDlgItemText(dialog, IDC_VOLUME_VALUE, text);
    return 1;
  }
  if (message == WM_COMMAND || message == WM_CLOSE) {
    // Any command or a close request ends the dialog, but only OK answers 1.
    EndDialog(dialog, message == WM_COMMAND && LOWORD(wParam) == IDOK ? 1 : 0);
    return 1;
  }
  return 0;
}

intptr_t MergeStockDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, false);
    // Any stored mode other than MERGE_LOWER opens as MERGE_HIGHER, so one button is checked in
    // either case.
    gMergeWorking = gMergeModel.mode == MERGE_LOWER ? MERGE_LOWER : MERGE_HIGHER;
    SetDlgCheck(dialog, gMergeWorking == MERGE_LOWER ? IDC_MERGE_LOWER : IDC_MERGE_HIGHER, true);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  if (id == IDC_MERGE_HIGHER || id == IDC_MERGE_LOWER) gMergeWorking = id == IDC_MERGE_HIGHER ? MERGE_HIGHER : MERGE_LOWER;
  if (id == IDOK) gMergeModel.mode = gMergeWorking;
  if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id == IDOK ? 1 : 0);
  return 1;
}

// Blocks until the dialog is closed and returns the value its procedure gave to EndDialog. A new
// stock dialog needs a row in the table below, or its id ends up with the paint dialogs.
intptr_t RunStockDialog(HWND owner, int id) {
  struct Entry {
    int id;
    const DialogTemplate* dialog;
    DLGPROC proc;
  };
  static const Entry kDialogs[] = {
      {IDD_DEFINE_TWO_POINTS, &kDefineTwoPointsDialog, DefineStockTwoPointsDlgProc},
      {IDD_DEFINE_ORIGIN_POINT, &kDefineOriginPointDialog, DefineStockOriginPointDlgProc},
      {IDD_ROTATE_MIRROR, &kRotateMirrorDialog, RotateMirrorStockDlgProc},
      {IDD_MOVE_STOCK, &kMoveStockDialog, MoveStockDlgProc},
      {IDD_ROTARY_AXIS, &kRotaryAxisDialog, RotaryAxisDlgProc},
      {IDD_REVERSE_STOCK, &kReverseStockDialog, ReverseStockDlgProc},
      {IDD_OFFSET_STOCK, &kOffsetStockDialog, OffsetStockDlgProc},
      {IDD_XYZ_CUT, &kXyzCutDialog, XyzCutDlgProc},
      {IDD_REMOVED_VOLUME, &kRemovedVolumeDialog, RemovedVolumeDlgProc},
      {IDD_MERGE_STOCK, &kMergeStockDialog, MergeStockDlgProc},
      {IDD_THIN_STOCK, &kThinStockDialog, ThinStockDlgProc},
  };
  for (const Entry& e : kDialogs)
    if (e.id == id) return DialogBoxParam(gInstance, *e.dialog, owner, e.proc, 0);
  const intptr_t paint = RunPaintDialog(owner, id);
  // A negative answer is turned into 0, so a caller cannot tell a dialog that did not run from one
  // that was cancelled.
  return paint < 0 ? 0 : paint;
}
