// Stand-ins for the settings dialogs' services until their unit lands. The
// number fields behave as they will; the pitch and control-point dialogs are
// empty dialogs with OK and Cancel that a test can answer with a script.
#include <charconv>
#include <cstdio>
#include <memory>

#include "platform/window/dialog.h"
#include "shell/settings_dialogs.h"
#include "shell/win_main.h"

void SetDlgItemDouble(HWND dialog, int id, const char* format, double value) {
  // snprintf cuts longer output to 63 characters and the terminator.
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  SetDlgItemText(dialog, id, text);
}

// Parsing stops at the first character that does not fit, so "12.5mm" reads as 12.5. A value out
// of range for a double gives 0, as text without a number does.
double GetDlgItemDouble(HWND dialog, int id) {
  char text[25] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  // from_chars accepts a leading minus but neither blanks nor a plus, so these are stepped over
  // first.
  if (*p == '+') ++p;
  double value = 0.0;
  const char* end = text + std::char_traits<char>::length(text);
  if (std::from_chars(p, end, value).ec != std::errc{}) return 0.0;
  return value;
}

std::string InsertThousandsSeparators(const std::string& digits) {
  const size_t start = !digits.empty() && digits[0] == '-' ? 1 : 0;
  std::string out = digits.substr(0, start);
  const size_t n = digits.size() - start;
  for (size_t k = 0; k < n; ++k) {
    // A comma goes in where the digits left are a multiple of three: "-1234567" has n = 7, so
    // commas precede k = 1 and k = 4. The k > 0 test keeps "123456" from starting with one.
    if (k > 0 && (n - k) % 3 == 0) out += ',';
    out += digits[start + k];
  }
  return out;
}

namespace {
intptr_t StandInProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return 1;
  if (message == WM_COMMAND && (LOWORD(wParam) == 1 || LOWORD(wParam) == 2)) {
    // Button 1 ends the dialog with 1, button 2 with 0.
    EndDialog(dialog, LOWORD(wParam) == 1 ? 1 : 0);
    return 1;
  }
  return 0;
}

intptr_t RunStandIn(HWND owner, int id) {
  static DialogTemplate pitch{139, "", "", 0, 0, {ControlSpec{CONTROL_BUTTON, 1, "OK", "OK"}, ControlSpec{CONTROL_BUTTON, 2, "", ""}}};
  static DialogTemplate point{155, "", "", 0, 0, {ControlSpec{CONTROL_BUTTON, 1, "OK", "OK"}, ControlSpec{CONTROL_BUTTON, 2, "", ""}}};
  return DialogBoxParam(gInstance, id == 139 ? pitch : point, owner, StandInProc, 0);
}
}  // namespace

// Comparing with 1 also turns the -1 of a dialog that could not open into 0.
int ShowPitchDialog(HWND owner) { return RunStandIn(owner, 139) == 1; }
int ShowControlPointDialog(HWND owner, double[3]) { return RunStandIn(owner, 155) == 1; }
