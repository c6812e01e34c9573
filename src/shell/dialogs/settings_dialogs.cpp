/*
 * Runs the settings dialogs and converts between their text fields and numbers. ShowSettingsDialog
 * maps a resource id to a template and a procedure. The procedures here share one pattern:
 * WM_INITDIALOG fills the controls from the global settings, clicks change a working copy, IDOK
 * writes back, and EndOnOkOrCancel closes last, so the fields are read while the dialog still
 * stands. Number fields are parsed by LeadingNumber, whatever the user's locale.
 */
#include "shell/dialogs/settings_dialogs.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/settings.h"
#include "platform/window/dialog.h"
#include "platform/window/message_box.h"
#include "resources/settings_dialogs.h"
#include "run/run_positions.h"
#include "shell/dialogs/optimize_dialog.h"
#include "shell/dialogs/settings_dialogs_internal.h"
#include "shell/dispatch_services.h"
#include "shell/main_window.h"
#include "shell/startup/win_main.h"

double gPointDialogValues[3] = {};
int gModifyControllerFile = 1;

void ResetSettingsDialogGlobals() {
  for (double& v : gPointDialogValues) v = 0.0;
  gModifyControllerFile = 1;
}

// Skips blanks and takes the sign by hand, since std::from_chars accepts neither leading blanks
// nor a plus. For " -2.5mm" it returns -2.5 and leaves *end at "mm".
double LeadingNumber(const char* text, const char** end) {
  const char* p = text;
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  double value = 0.0;
  const auto result = std::from_chars(p, p + std::strlen(p), value);
  if (result.ec == std::errc::invalid_argument) {
    // Points at the very start, before any skipped blanks, so a caller can recognise "no number"
    // by end == text.
    if (end) *end = text;
    return 0.0;
  }
  // Out of range: the C library gives the largest value of the sign.
  if (result.ec == std::errc::result_out_of_range) value = HUGE_VAL;
  if (end) *end = result.ptr;
  // The sign is applied last, so it also reaches the overflow value: "-1e999" gives -HUGE_VAL.
  return negative ? -value : value;
}

// Converting a NaN or an out-of-range double to int is undefined in C++, so those cases are
// settled before the cast. The cast drops the fraction: 2.9 becomes 2, while 3e9 becomes INT_MAX.
int SaturatedInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

void SetDlgItemDouble(HWND dialog, int id, const char* format, double value) {
  // Large values under "%f" run to hundreds of characters: size the text first.
  const int length = std::snprintf(nullptr, 0, format, value);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // The size + 1 counts the string's own terminator, which snprintf overwrites with the same zero.
  // "%9.3f" of 1.5 gives nine characters with leading blanks, which LeadingNumber skips on reading
  // back.
  if (length > 0) std::snprintf(text.data(), text.size() + 1, format, value);
  SetDlgItemText(dialog, id, text);
}

double GetDlgItemDouble(HWND dialog, int id) {
  char text[25] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return LeadingNumber(text);
}

double GetDlgItemExpression(HWND dialog, int id) {
  char text[25] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  double value = 0.0;
  // The result can be ignored: without an operator value already holds the leading number.
  EvaluateSimpleExpression(text, value);
  return value;
}

// Handles one operator only, without precedence: in "1+2+3" the second operand is read as 2 and
// the result is 3.
int EvaluateSimpleExpression(const char* text, double& out) {
  const double a = LeadingNumber(text);
  out = a;
  // Finds where the first operand starts, so that its own minus is not taken for the operator. In
  // "-5+3" the search goes on behind the minus, finds the plus and gives -2.
  const char* first = std::strpbrk(text, "0123456789-.\n");
  if (!first) return 0;
  const char* op = std::strpbrk(first + 1, "-+*/");
  if (!op) return 0;
  // The second operand may carry a sign: "12*-3" gives -36.
  const double b = LeadingNumber(op + 1);
  switch (*op) {
    case '+': out = a + b; break;
    case '-': out = a - b; break;
    case '*': out = a * b; break;
    default:
      // Division by zero keeps out = a, and the call still reports an operator.
      if (b != 0.0) out = a / b;
      break;
  }
  return 1;
}

std::string InsertThousandsSeparators(const std::string& digits) {
  // The sign stays in front of the groups: "-123" is not "-,123".
  const size_t start = !digits.empty() && (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
  std::string out = digits.substr(0, start);
  const size_t n = digits.size() - start;
  for (size_t k = 0; k < n; ++k) {
    // A comma goes in wherever the digits still to come form whole groups of three. With n = 7
    // that is at k = 1 and k = 4, giving "1,234,567"; k > 0 stops "123456" from starting with a
    // comma.
    if (k > 0 && (n - k) % 3 == 0) out += ',';
    out += digits[start + k];
  }
  return out;
}

namespace {
// These working copies are filled at opening and written back at OK only, so Cancel leaves the
// settings as they were.
uint8_t gSkipWorking[SKIP_BOX_COUNT];
int gResizeWorking = 0;
int gStartupWorking[7];

// Gives the address of the setting, so one loop can both load and store. The order has to match
// IDC_STARTUP_BOX, and k must be 0..6 since it is not checked.
int* StartupValue(int k) {
  SaveSettings& s = gSaveSettings;
  int* const values[7] = {&s.display, &s.viewP, &s.viewT, &s.workColor, &s.toolColor, &s.lineColor, &s.background};
  return values[k];
}

// Entry k belongs to the control IDC_HAND_TOOL_FIRST + k, so the list and the control ids must
// stay in the same order.
float* HandToolValue(int k) {
  DefineSettings& d = gDefineSettings;
  float* const values[HAND_TOOL_FIELD_COUNT] = {&d.weldingHeight, &d.weldingWidth, &d.grinderDepth, &d.grinderWidth,
                                                &d.paperDepth,    &d.paperWidth,   &d.brushWidth,   &d.heraWidth};
  return values[k];
}

// Callers store their values before this call. The return value tells whether the id was one of
// the two buttons, which becomes the procedure's "handled" answer.
bool EndOnOkOrCancel(HWND dialog, int id) {
  if (id != IDOK && id != IDCANCEL) return false;
  EndDialog(dialog, id == IDOK ? 1 : 0);
  return true;
}
}  // namespace

intptr_t OptionalBlockSkipDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, true);
    for (int k = 0; k < SKIP_BOX_COUNT; ++k) {
      // Any nonzero switch becomes 1, so the working copy holds just 0 and 1.
      gSkipWorking[k] = gController.blockSkipSwitches[k] ? 1 : 0;
      SetDlgCheck(dialog, IDC_SKIP_FIRST + k, gSkipWorking[k] != 0);
    }
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  // The box ids are consecutive, and this range test is what keeps the array index valid.
  if (id >= IDC_SKIP_FIRST && id < IDC_SKIP_FIRST + SKIP_BOX_COUNT) {
    uint8_t& v = gSkipWorking[id - IDC_SKIP_FIRST];
    v = v ? 0 : 1;
    SetDlgCheck(dialog, id, v != 0);
    return 1;
  }
  if (id == IDOK) {
    // The overall switch is not a box of its own: it comes on when at least one box is ticked and
    // goes off when none is.
    uint8_t any = 0;
    for (int k = 0; k < SKIP_BOX_COUNT; ++k) {
      gController.blockSkipSwitches[k] = gSkipWorking[k];
      if (gSkipWorking[k]) any = 1;
    }
    gController.blockSkipEnabled = any;
  }
  return EndOnOkOrCancel(dialog, id) ? 1 : 0;
}

// Edits gPointDialogValues, which ShowControlPointDialog fills beforehand and reads afterwards.
// The labels take the axis letters of the current mapping, so 'X' shows as "X :".
intptr_t ControlPointDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    EnableDialogTheme(dialog);
    StartStockDialog(dialog, true);
    for (int k = 0; k < 3; ++k) {
      SetDlgItemText(dialog, IDC_AXIS_LABEL[k], std::string(1, gAxisMapping.axisLetters[k]) + " :");
      SetDlgItemDouble(dialog, IDC_POINT_FIELD[k], "%9.3f", gPointDialogValues[k]);
    }
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  if (id == IDOK)
    for (int k = 0; k < 3; ++k) gPointDialogValues[k] = GetDlgItemDouble(dialog, IDC_POINT_FIELD[k]);
  return EndOnOkOrCancel(dialog, id) ? 1 : 0;
}

intptr_t AutoResizeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, true);
    // Brought to 0 or 1 so that exactly one of the two buttons is marked.
    gResizeWorking = gDefineSettings.update ? 1 : 0;
    SetDlgCheck(dialog, IDC_RESIZE_NO, gResizeWorking == 0);
    SetDlgCheck(dialog, IDC_RESIZE_YES, gResizeWorking == 1);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  if (id == IDC_RESIZE_NO || id == IDC_RESIZE_YES) {
    gResizeWorking = id == IDC_RESIZE_YES ? 1 : 0;
    return 1;
  }
  if (id == IDOK) gDefineSettings.update = gResizeWorking;
  return EndOnOkOrCancel(dialog, id) ? 1 : 0;
}

intptr_t ZoomRateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, true);
    SetDlgItemDouble(dialog, IDC_EXPAND_RATE, "%4.2f", gDefineSettings.expandRate);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  if (id == IDOK) gDefineSettings.expandRate = GetDlgItemDouble(dialog, IDC_EXPAND_RATE);
  return EndOnOkOrCancel(dialog, id) ? 1 : 0;
}

// The fields are shown and read in one index order through HandToolValue; the numbers are narrowed
// to float on storing.
intptr_t HandToolParamsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, true);
    for (int k = 0; k < HAND_TOOL_FIELD_COUNT; ++k)
      SetDlgItemDouble(dialog, IDC_HAND_TOOL_FIRST + k, "%4.2f", *HandToolValue(k));
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  if (id == IDOK)
    for (int k = 0; k < HAND_TOOL_FIELD_COUNT; ++k)
      *HandToolValue(k) = static_cast<float>(GetDlgItemDouble(dialog, IDC_HAND_TOOL_FIRST + k));
  return EndOnOkOrCancel(dialog, id) ? 1 : 0;
}

intptr_t StartupStateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, true);
    for (int k = 0; k < 7; ++k) {
      gStartupWorking[k] = *StartupValue(k);
      SetDlgCheck(dialog, IDC_STARTUP_BOX[k], gStartupWorking[k] == 1);
    }
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  for (int k = 0; k < 7; ++k)
    if (id == IDC_STARTUP_BOX[k]) {
      // Anything other than 1 counts as off, so a click turns it into 1. A value whose box is
      // never clicked goes back unchanged at OK.
      gStartupWorking[k] = gStartupWorking[k] == 1 ? 0 : 1;
      SetDlgCheck(dialog, id, gStartupWorking[k] == 1);
      return 1;
    }
  if (id == IDOK)
    for (int k = 0; k < 7; ++k) *StartupValue(k) = gStartupWorking[k];
  return EndOnOkOrCancel(dialog, id) ? 1 : 0;
}

// Passes the point through the global array, since the procedure has no access to the caller's
// array. On Cancel point is not touched.
int ShowControlPointDialog(HWND owner, double point[3]) {
  for (int k = 0; k < 3; ++k) gPointDialogValues[k] = point[k];
  if (DialogBoxParam(gInstance, kPointDialog, owner, ControlPointDlgProc, 0) != 1) return 0;
  for (int k = 0; k < 3; ++k) point[k] = gPointDialogValues[k];
  return 1;
}

int ShowPitchDialog(HWND owner) { return DialogBoxParam(gInstance, kPitchDialog, owner, PitchDlgProc, 0) == 1; }

// The dialog stores into gDefineSettings, and the new pitch is fetched from there. On Cancel the
// caller's variable keeps its value.
int ShowPitchDialog(HWND owner, double& pitch) {
  if (!ShowPitchDialog(owner)) return 0;
  pitch = gDefineSettings.newStockPitch;
  return 1;
}

int ShowOptimizeDialog(HWND owner) {
  return DialogBoxParam(gInstance, kOptimizeNcDialog, owner, OptimizeNcDlgProc, 0) == 1 ? IDOK : IDCANCEL;
}

// Gives 1 on OK, 0 on Cancel and -1 for an unknown id. Point, pitch and optimisation go through
// their own functions, the rest through the table.
intptr_t ShowSettingsDialog(HWND owner, int dialogId) {
  switch (dialogId) {
    case IDD_POINT: {
      // Works on a copy, so gControlPoint changes on OK only.
      double point[3] = {gControlPoint[0], gControlPoint[1], gControlPoint[2]};
      if (!ShowControlPointDialog(owner, point)) return 0;
      for (int k = 0; k < 3; ++k) gControlPoint[k] = point[k];
      return 1;
    }
    case IDD_PITCH: return ShowPitchDialog(owner);
    case IDD_OPTIMIZE_NC: return ShowOptimizeDialog(owner) == IDOK ? 1 : 0;
    default: break;
  }
  struct Entry {
    int id;
    const DialogTemplate* dialog;
    DLGPROC proc;
  };
  // A further dialog without special handling needs just one row here.
  static const Entry kEntries[] = {
      {IDD_OPTIONAL_SKIP, &kOptionalSkipDialog, OptionalBlockSkipDlgProc},
      {IDD_AUTO_RESIZE, &kAutoResizeDialog, AutoResizeDlgProc},
      {IDD_ZOOM_RATE, &kZoomRateDialog, ZoomRateDlgProc},
      {IDD_HAND_TOOL, &kHandToolDialog, HandToolParamsDlgProc},
      {IDD_STARTUP_STATE, &kStartupStateDialog, StartupStateDlgProc},
      {IDD_OFFSET_TABLE, &kOffsetTableDialog, OffsetTableDlgProc},
      {IDD_WORK_COORDINATES, &kWorkCoordinatesDialog, WorkCoordinatesDlgProc},
  };
  for (const Entry& e : kEntries)
    if (e.id == dialogId) return DialogBoxParam(gInstance, *e.dialog, owner, e.proc, 0);
  return -1;
}
