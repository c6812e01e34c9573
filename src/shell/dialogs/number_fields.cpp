/*
 * Reads dialog fields strictly as numbers. DlgItemHoldsNumber accepts a text only if the number
 * and its surrounding blanks use it up; ReadDlgItemNumber adds the warning, naming the field by
 * the label FieldLabel finds in the dialog's template.
 */
#include "shell/dialogs/number_fields.h"

#include <cctype>
#include <string>
#include <vector>

#include "platform/window/dialog.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "shell/dialogs/settings_dialogs_internal.h"

namespace {
// The cast matters: isspace is undefined for negative values, which bytes of Japanese text can
// have where char is signed.
bool Blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The text of the label that stands before the field in its template, without
// its "&" letter and its closing colon.
std::string FieldLabel(HWND dialog, int id) {
  if (!IsWindow(dialog) || !dialog->dialogTemplate) return {};
  const std::vector<ControlItem>& items = dialog->dialogTemplate->controls;
  const std::vector<HWND> windows = TemplateControlWindows(dialog);
  size_t at = 0;
  while (at < items.size() && items[at].id != id) ++at;
  std::string label;
  // Walks back from the field to the nearest static or checkbox with a text; items and windows are
  // read with the same index.
  for (size_t k = at; k-- > 0;) {
    if (items[k].kind != CONTROL_STATIC && items[k].kind != CONTROL_CHECKBOX) continue;
    if (windows[k]) label = GetWindowText(windows[k]);
    if (!label.empty()) break;
  }
  // Drops a whole "(&W)" group, so "Width(&W):" becomes "Width:" here and "Width" after the
  // trimming below. A lone "&" loses only itself.
  if (const size_t amp = label.find("(&"); amp != std::string::npos && label.find(')', amp) != std::string::npos)
    label.erase(amp, label.find(')', amp) - amp + 1);
  for (size_t amp; (amp = label.find('&')) != std::string::npos;) label.erase(amp, 1);
  // Repeats until a pass removes nothing, since blanks and both kinds of colon may alternate at
  // the end.
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    while (!label.empty() && (Blank(label.back()) || label.back() == ':')) label.pop_back(), trimmed = true;
    // The wide colon can take several bytes, so it is compared as a string and not as one char.
    const std::string wideColon = "：";
    if (label.size() >= wideColon.size() && label.compare(label.size() - wideColon.size(), wideColon.size(), wideColon) == 0)
      label.erase(label.size() - wideColon.size()), trimmed = true;
  }
  return label;
}
}  // namespace

bool DlgItemHoldsNumber(HWND dialog, int id, double* value) {
  // Room for 24 characters and the closing NUL.
  char text[25] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  const char* p = text;
  while (Blank(*p)) ++p;
  const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
  // A digit or a point starts the number: no words such as "inf", no second sign.
  if (!std::isdigit(static_cast<unsigned char>(*digits)) && *digits != '.') return false;
  const char* end = p;
  const double number = LeadingNumber(p, &end);
  if (end == p) return false;
  while (Blank(*end)) ++end;
  // Text left after the number, as in "12mm", makes the field invalid; value is written only once
  // all tests have passed.
  if (*end != '\0') return false;
  if (value) *value = number;
  return true;
}

bool ReadDlgItemNumber(HWND dialog, int id, double* value) {
  if (DlgItemHoldsNumber(dialog, id, value)) return true;
  const std::string label = FieldLabel(dialog, id);
  const std::string text = gLanguageEnglish ? (label.empty() ? "The field" : label) + " must be a number."
                                            : (label.empty() ? "この欄" : label) + "には数値を入力して下さい。";
  MessageBox(dialog, text, gLanguageEnglish ? "Warning" : "警告", MB_OK | MB_ICONWARNING | MB_TOPMOST);
  // The focus moves after the message box has closed, so the user can correct the field at once.
  SetFocus(GetDlgItem(dialog, id));
  return false;
}
