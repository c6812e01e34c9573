// The pitch dialog (139) and the optimisation and output dialog (227).
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "definitions/settings.h"
#include "nc/opt_nc_writer.h"
#include "platform/window/dialog.h"
#include "platform/window/message_box.h"
#include "resources/settings_dialogs.h"
#include "shell/dialogs/settings_dialogs.h"
#include "shell/dialogs/settings_dialogs_internal.h"

namespace {
// Japanese for "provisional"; the English interface shows no such mark.
const char* const kProvisional = "(仮)";

// Writing the empty text is what removes the mark again when AUTO goes off.
void MarkProvisional(HWND dialog, int id, bool on) {
  SetDlgItemText(dialog, id, on && !gLanguageEnglish ? kProvisional : "");
}

// With moving AUTO on the user sees the moving pitch the rate gives.
void ShowRatedMovingPitch(HWND dialog) {
  // Computed from the texts of the two fields, so it follows typing before anything is stored: 0.5
  // and 2 show 1.000. Only the field changes, not the setting.
  SetDlgItemDouble(dialog, IDC_PITCH_MOVE, "%5.3f",
                   GetDlgItemDouble(dialog, IDC_PITCH_WORK) * GetDlgItemDouble(dialog, IDC_PITCH_MOVE_RATE));
}

// Each AUTO switch decides which side is typed. With automatic pitch on, the work pitch is greyed
// and the point limit and minimum open up; with automatic moving pitch on, the moving pitch gives
// way to its rate.
void EnablePitchFields(HWND dialog) {
  const DefineSettings& d = gDefineSettings;
  EnableDlgItem(dialog, IDC_PITCH_WORK, d.autoPitch == 0);
  EnableDlgItem(dialog, IDC_PITCH_MAX_POINTS, d.autoPitch != 0);
  EnableDlgItem(dialog, IDC_PITCH_MINIMUM, d.autoPitch != 0);
  EnableDlgItem(dialog, IDC_PITCH_MOVE, d.autoMovingPitch == 0);
  EnableDlgItem(dialog, IDC_PITCH_MOVE_RATE, d.autoMovingPitch != 0);
}

void OpenPitch(HWND dialog) {
  StartStockDialog(dialog, true);
  const DefineSettings& d = gDefineSettings;
  SetDlgItemDouble(dialog, IDC_PITCH_WORK, "%5.3f", d.newStockPitch);
  char count[32];
  // An int needs at most 11 characters with its sign, so the 32 bytes suffice.
  std::snprintf(count, sizeof count, "%10d", d.autoPitchTarget);
  SetDlgItemText(dialog, IDC_PITCH_MAX_POINTS, count);
  SetDlgItemDouble(dialog, IDC_PITCH_MINIMUM, "%5.3f", d.minimumPitch);
  SetDlgItemDouble(dialog, IDC_PITCH_MOVE, "%5.3f", d.movingPitch);
  // Set after the work pitch and the moving pitch: filling this field can send WM_COMMAND, and
  // with moving AUTO on PitchDlgProc then recomputes the moving pitch from both factors.
  SetDlgItemDouble(dialog, IDC_PITCH_MOVE_RATE, "%5.3f", d.movingPitchFactor);
  SetDlgCheck(dialog, IDC_PITCH_AUTO, d.autoPitch != 0);
  SetDlgCheck(dialog, IDC_PITCH_MOVE_AUTO, d.autoMovingPitch != 0);
  EnablePitchFields(dialog);
  MarkProvisional(dialog, IDC_PITCH_PROVISIONAL, d.autoPitch != 0);
  // The moving pitch depends on the work pitch only under its own AUTO, so it is provisional when
  // both switches are on.
  MarkProvisional(dialog, IDC_PITCH_MOVE_PROVISIONAL, d.autoPitch != 0 && d.autoMovingPitch != 0);
}

// 1 when the values passed the check and were stored.
int StorePitches(HWND dialog) {
  // All five fields are read and checked before the first store, so a refusal changes none of the
  // stored numbers. The count goes through SaturatedInt because a typed number may exceed the int
  // range.
  const int target = SaturatedInt(GetDlgItemDouble(dialog, IDC_PITCH_MAX_POINTS));
  const double pitch = GetDlgItemDouble(dialog, IDC_PITCH_WORK);
  const double minimum = GetDlgItemDouble(dialog, IDC_PITCH_MINIMUM);
  const double moving = GetDlgItemDouble(dialog, IDC_PITCH_MOVE);
  const double rate = GetDlgItemDouble(dialog, IDC_PITCH_MOVE_RATE);
  // "!(pitch > 0)" also refuses a field that reads as NaN.
  if (!(pitch > 0.0) || !(moving >= 0.0)) {
    // A moving pitch of exactly 0 passes the test above, while a work pitch of 0 does not.
    MessageBox(dialog, gLanguageEnglish ? "The pitch is 0.0 or less." : "ピッチが0.0以下になっています。",
               gLanguageEnglish ? "Warning" : "警告", MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return 0;
  }
  // 0 leaves the moving pitch to the run's own default. With AUTO the rate
  // gives it (the field shows it to three decimals only).
  const double stepped = gDefineSettings.autoMovingPitch ? pitch * rate : moving;
  // Tests the value that will apply, not the rounded one on display: pitch 0.5 at rate 0.02 is
  // tested as 0.01. A value of 0 skips the test.
  if (stepped > 0.0 && !MovingPitchSteps(stepped)) {
    std::string text = MovingPitchTooSmallText(gLanguageEnglish);
    if (gLanguageEnglish) text[0] = 'A';  // a sentence of its own
    text += gLanguageEnglish ? "." : "。";
    MessageBox(dialog, text, gLanguageEnglish ? "Warning" : "警告", MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return 0;
  }
  DefineSettings& d = gDefineSettings;
  d.autoPitchTarget = target;
  d.newStockPitch = pitch;
  d.minimumPitch = minimum;
  d.movingPitch = moving;
  d.movingPitchFactor = rate;
  return 1;
}
}  // namespace

// The two AUTO switches act on gDefineSettings directly, while the numbers wait in their fields
// until StorePitches accepts them.
intptr_t PitchDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    OpenPitch(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  DefineSettings& d = gDefineSettings;
  const int id = LOWORD(wParam);
  switch (id) {
    case IDC_PITCH_AUTO:
      // The switch changes at the click: Cancel keeps it.
      d.autoPitch = d.autoPitch ? 0 : 1;
      SetDlgCheck(dialog, id, d.autoPitch != 0);
      EnablePitchFields(dialog);
      MarkProvisional(dialog, IDC_PITCH_PROVISIONAL, d.autoPitch != 0);
      MarkProvisional(dialog, IDC_PITCH_MOVE_PROVISIONAL, d.autoPitch != 0 && d.autoMovingPitch != 0);
      return 1;
    case IDC_PITCH_MOVE_AUTO:
      d.autoMovingPitch = d.autoMovingPitch ? 0 : 1;
      SetDlgCheck(dialog, id, d.autoMovingPitch != 0);
      EnablePitchFields(dialog);
      // The mark of the work pitch does not depend on this switch and stays as it is.
      MarkProvisional(dialog, IDC_PITCH_MOVE_PROVISIONAL, d.autoPitch != 0 && d.autoMovingPitch != 0);
      if (d.autoMovingPitch) ShowRatedMovingPitch(dialog);
      return 1;
    case IDC_PITCH_WORK:
    case IDC_PITCH_MOVE_RATE:
      // Runs on notifications from either factor's field. The result goes into IDC_PITCH_MOVE,
      // which has no case here, so the write does not trigger another round.
      if (d.autoMovingPitch) ShowRatedMovingPitch(dialog);
      return 1;
    case IDOK:
      // After a refusal the dialog stays open with the typed texts, so the user can correct them.
      if (StorePitches(dialog)) EndDialog(dialog, 1);
      return 1;
    case IDCANCEL: EndDialog(dialog, 0); return 1;
    default: return 0;
  }
}

namespace {
// The order has to match the brace list in OptimizeNcDlgProc, where ints in the wrong place would
// still compile. The first four members are indexes into their button groups, the two name modes
// are on or off.
struct OutputChoices {
  int optCut, optAircut, cutData, optNc, cutDataNameMode, optNcNameMode;
};
// Edited while the dialog is open and copied to gOptimizeSettings at OK only.
OutputChoices gOutputWorking;

// Ticks the button whose position equals code and unticks the others, so a group with code 1 shows
// its second button. A code outside the group leaves every button unticked.
template <size_t N>
void CheckGroup(HWND dialog, const int (&ids)[N], int code) {
  for (size_t k = 0; k < N; ++k) SetDlgCheck(dialog, ids[k], static_cast<int>(k) == code);
}

void ShowOutputNames(HWND dialog) {
  std::string name;
  BuildCutDataFileName(name, gOutputWorking.cutDataNameMode, gOutputWorking.cutData);
  SetDlgItemText(dialog, IDC_CUT_DATA_NAME, name);
  // The string is used again, so it is emptied to give the second builder the same start as the
  // first.
  name.clear();
  BuildOptNcFileName(name, gOutputWorking.optNcNameMode);
  SetDlgItemText(dialog, IDC_OPT_NC_NAME, name);
}

// While one output is off the other cannot be switched off, and without an
// optimised program the path choices and the escape height mean nothing.
void ShowOutputChoices(HWND dialog) {
  const OutputChoices& w = gOutputWorking;
  CheckGroup(dialog, IDC_OPT_CUT, w.optCut);
  CheckGroup(dialog, IDC_OPT_AIRCUT, w.optAircut);
  CheckGroup(dialog, IDC_CUT_DATA, w.cutData);
  CheckGroup(dialog, IDC_OPT_NC, w.optNc);
  SetDlgCheck(dialog, IDC_CUT_DATA_AUTO_NAME, w.cutDataNameMode != 0);
  SetDlgCheck(dialog, IDC_OPT_NC_AUTO_NAME, w.optNcNameMode != 0);
  const bool cutData = w.cutData != 0, optNc = w.optNc != 0;
  // Element 0 of a group is its "off" button. With cutData = 0 the off button of the optimised
  // program is greyed, so clicks cannot turn off both outputs; the loop below does the same the
  // other way round.
  EnableDlgItem(dialog, IDC_OPT_NC[0], cutData);
  EnableDlgItem(dialog, IDC_CUT_DATA_NAME, cutData);
  EnableDlgItem(dialog, IDC_CUT_DATA_AUTO_NAME, cutData);
  for (int id : {IDC_CUT_DATA[0], IDC_ESCAPE_LABEL, IDC_ESCAPE_HEIGHT, IDC_OPT_NC_NAME, IDC_OPT_NC_AUTO_NAME})
    EnableDlgItem(dialog, id, optNc);
  for (int id : IDC_OPT_CUT) EnableDlgItem(dialog, id, optNc);
  for (int id : IDC_OPT_AIRCUT) EnableDlgItem(dialog, id, optNc);
  // The names depend on choices that may just have changed, so they are rebuilt on each refresh.
  ShowOutputNames(dialog);
}

// The escape height as typed: a number (an empty field reads 0), or the
// warning of the pitch dialog's kind and false, the dialog left open. A height
// beyond the range of the float it is kept in would be written as no number.
bool ReadEscapeHeight(HWND dialog, float* height) {
  char text[25] = {};
  GetDlgItemText(dialog, IDC_ESCAPE_HEIGHT, text, sizeof text);
  // LeadingNumber moves this behind the number, and the loop below moves it past trailing blanks.
  // What is left there decides whether the whole field was a number.
  const char* end = text;
  const double value = LeadingNumber(text, &end);
  while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  const bool blank = end == text && std::all_of(text, text + std::strlen(text), [](unsigned char c) { return std::isspace(c); });
  // "12.5 " ends at the terminator and passes, "12x" stops at the x and is refused, and "abc" is
  // refused because nothing was read. 1e39 fails the FLT_MAX test, as does a NaN, for which the
  // comparison is false.
  if (blank || (*end == '\0' && end != text && std::fabs(value) <= FLT_MAX)) {
    *height = static_cast<float>(value);
    return true;
  }
  MessageBox(dialog,
             gLanguageEnglish ? "The escape height must be a number (at most 3.4e38 mm)."
                              : "回避高さには数値(3.4e38 mm以内)を入力して下さい。",
             gLanguageEnglish ? "Warning" : "警告", MB_OK | MB_ICONWARNING | MB_TOPMOST);
  // Takes the user back to the field that has to be corrected.
  SetFocus(GetDlgItem(dialog, IDC_ESCAPE_HEIGHT));
  return false;
}

// Writes code only when id belongs to the group and otherwise leaves it alone, so several groups
// can be tried in turn with the same id.
template <size_t N>
bool PickFromGroup(int id, const int (&ids)[N], int& code) {
  for (size_t k = 0; k < N; ++k)
    if (ids[k] == id) {
      code = static_cast<int>(k);
      return true;
    }
  return false;
}
}  // namespace

// Each click changes the working copy and redraws all choices from it, because one choice can
// enable or grey the controls of another. The escape height is the exception: it lives in its
// field until OK.
intptr_t OptimizeNcDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  OptimizeSettings& s = gOptimizeSettings;
  OutputChoices& w = gOutputWorking;
  if (message == WM_INITDIALOG) {
    StartStockDialog(dialog, true);
    w = {s.optCut, s.optAircut, s.cutData, s.optNc, s.cutDataNameMode, s.optNcNameMode};
    SetDlgItemDouble(dialog, IDC_ESCAPE_HEIGHT, "%8.3f", s.escapeHeight);
    ShowOutputChoices(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  // The chain stops at the first group that owns the id, so a click changes one code.
  if (PickFromGroup(id, IDC_OPT_CUT, w.optCut) || PickFromGroup(id, IDC_OPT_AIRCUT, w.optAircut) ||
      PickFromGroup(id, IDC_CUT_DATA, w.cutData) || PickFromGroup(id, IDC_OPT_NC, w.optNc)) {
    ShowOutputChoices(dialog);
    return 1;
  }
  if (id == IDC_CUT_DATA_AUTO_NAME || id == IDC_OPT_NC_AUTO_NAME) {
    // The reference picks the mode that belongs to the clicked box, so one toggle serves both.
    int& mode = id == IDC_CUT_DATA_AUTO_NAME ? w.cutDataNameMode : w.optNcNameMode;
    mode = mode ? 0 : 1;
    ShowOutputChoices(dialog);
    return 1;
  }
  if (id == IDOK) {
    // Without an optimised program the field is greyed: nobody can mend it.
    float height = static_cast<float>(GetDlgItemDouble(dialog, IDC_ESCAPE_HEIGHT));
    // The strict check replaces the lenient reading only when an optimised program is wanted. It
    // comes before the first store, so a refusal leaves all settings as they were.
    if (w.optNc != 0 && !ReadEscapeHeight(dialog, &height)) return 1;
    s.escapeHeight = height;
    s.optCut = w.optCut;
    s.optAircut = w.optAircut;
    s.cutData = w.cutData;
    s.optNc = w.optNc;
    s.cutDataNameMode = w.cutDataNameMode;
    s.optNcNameMode = w.optNcNameMode;
  }
  // Other commands, such as notifications from the height field, are reported as not handled.
  if (id != IDOK && id != IDCANCEL) return 0;
  EndDialog(dialog, id == IDOK ? 1 : 0);
  return 1;
}
