/*
 * Runs dialogs from templates: it makes a window for the dialog and one for each control, sends
 * WM_INITDIALOG and offers most messages to the caller's procedure before its own defaults. A
 * modal dialog is played by the installed runner and then by scripted steps, while a modeless one
 * lives on until EndDialog destroys it. Steps and key presses end in CarryOut or ClickControl,
 * which turn them into the messages a procedure expects. Shared maps hold templates, scripts and
 * posted steps, and an event log records what happened. Templates are kept by pointer, so they
 * must outlive their dialogs.
 */
#include "platform/window/dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

#include "platform/canvas/drawing.h"
#include "platform/canvas/gdi_objects.h"
#include "platform/canvas/status_text.h"
#include "platform/os/clock.h"
#include "platform/window/color_chooser.h"
#include "platform/window/key_state.h"
#include "platform/window/message_box.h"
#include "platform/window/window_backend.h"

namespace {
std::map<int, const DialogTemplate*> gTemplates;
// Per resource id, one list of steps for each coming modal run, used in the order they were
// scripted.
std::map<int, std::deque<std::vector<DialogStep>>> gScripts;
std::vector<DialogEvent> gEvents;
// Steps waiting for their WM_DIALOG_STEP message, per dialog window.
std::map<HWND, std::deque<DialogStep>> gPostedSteps;
void CarryOut(HWND dialog, const DialogStep& step);

// Dialog units to pixels for the dialogs' 9-point font.
int UnitsToPixelsX(int units) { return units * 3 / 2; }
// Integer division drops the fraction: 10 units give 130 / 8 = 16 pixels down, and 15 across.
int UnitsToPixelsY(int units) { return units * 13 / 8; }

int ResourceIdOf(HWND dialog) {
  return (IsWindow(dialog) && dialog->dialogTemplate) ? dialog->dialogTemplate->resourceId : 0;
}

// A control is logged under its parent's resource id with its own control id, a dialog under its
// own resource id with control id 0.
void Record(HWND control, const std::string& what, const std::string& value) {
  HWND dialog = control && (control->style & WS_CHILD) ? control->parent : control;
  int controlId = control && (control->style & WS_CHILD) ? control->controlId : 0;
  gEvents.push_back(DialogEvent{ResourceIdOf(dialog), controlId, what, value});
}

// One procedure serves all control kinds: the message picks the behaviour, and the state lives in
// fields of the window itself.
LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: Record(hwnd, "text", hwnd->text); return 1;
    case WM_ENABLE: Record(hwnd, wParam ? "enable" : "disable", ""); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // An edit field tells its dialog when it gains and loses the focus.
      if (hwnd->controlKind == CONTROL_EDIT && hwnd->parent)
        SendMessage(hwnd->parent, WM_COMMAND,
                    MAKEWPARAM(static_cast<unsigned>(hwnd->controlId), message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS),
                    reinterpret_cast<LPARAM>(hwnd));
      return 0;
    case WM_DESTROY:
      // Controls going with their dialog are not changes the dialog made.
      if (hwnd->parent && !hwnd->parent->dialogEnded) Record(hwnd, "destroy", "");
      return 0;
    case BM_GETCHECK: return hwnd->checked;
    case BM_SETCHECK:
      hwnd->checked = static_cast<int>(wParam);
      Record(hwnd, "check", std::to_string(hwnd->checked));
      return 0;
    case PBM_SETRANGE:
    case UDM_SETRANGE: {
      // Both ends travel as 16-bit halves of lParam and are read as signed, so a low word of
      // 0xFFF6 gives -10.
      int a = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
      int b = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
      // Progress bars give (min, max), spinners (max, min).
      hwnd->rangeMin = message == PBM_SETRANGE ? a : b;
      hwnd->rangeMax = message == PBM_SETRANGE ? b : a;
      Record(hwnd, "range", std::to_string(hwnd->rangeMin) + "," + std::to_string(hwnd->rangeMax));
      return 0;
    }
    case PBM_SETRANGE32:
    case UDM_SETRANGE32:
      hwnd->rangeMin = static_cast<int>(wParam);
      hwnd->rangeMax = static_cast<int>(lParam);
      Record(hwnd, "range", std::to_string(hwnd->rangeMin) + "," + std::to_string(hwnd->rangeMax));
      return 0;
    case PBM_SETPOS:
    case UDM_SETPOS: {
      int old = hwnd->position;
      int pos = message == UDM_SETPOS ? static_cast<int>(lParam) : static_cast<int>(wParam);
      // A range may run backwards, such as min 100 and max 0, and std::clamp needs its low bound
      // first, so the ends are sorted. A position of 120 is then stored as 100.
      int lo = std::min(hwnd->rangeMin, hwnd->rangeMax), hi = std::max(hwnd->rangeMin, hwnd->rangeMax);
      hwnd->position = std::clamp(pos, lo, hi);
      Record(hwnd, "position", std::to_string(hwnd->position));
      return old;
    }
    case PBM_DELTAPOS: {
      int old = hwnd->position;
      // Goes through PBM_SETPOS so that the sum is clamped and logged: in a range of 0 to 100,
      // position 95 moved by 10 stops at 100. The answer is still the old position, 95.
      SendMessage(hwnd, PBM_SETPOS, static_cast<WPARAM>(old + static_cast<int>(wParam)), 0);
      return old;
    }
    case PBM_GETPOS:
    case UDM_GETPOS: return hwnd->position;
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(hwnd->tabs.size());
    case TCM_INSERTITEM: {
      // An index past the end appends: 9 with two tabs inserts at 2.
      size_t index = std::min<size_t>(wParam, hwnd->tabs.size());
      const char* text = reinterpret_cast<const char*>(lParam);
      hwnd->tabs.insert(hwnd->tabs.begin() + static_cast<long>(index), text ? text : "");
      // With nothing selected, an insertion selects tab 0.
      if (hwnd->tabSelected < 0) hwnd->tabSelected = 0;
      Record(hwnd, "tabinsert", hwnd->tabs[index]);
      return static_cast<LRESULT>(index);
    }
    case TCM_DELETEALLITEMS:
      hwnd->tabs.clear();
      hwnd->tabSelected = -1;
      return 1;
    case TCM_GETCURSEL: return hwnd->tabSelected;
    case TCM_SETCURSEL: {
      int old = hwnd->tabSelected;
      // An index out of range leaves the selection alone. The dialog is not notified from here;
      // the SelectTab step sends TCN_SELCHANGE itself.
      if (wParam < hwnd->tabs.size()) {
        hwnd->tabSelected = static_cast<int>(wParam);
        Record(hwnd, "tab", std::to_string(hwnd->tabSelected));
      }
      return old;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// What the system's dialog manager does when the procedure paints nothing: the
// area to paint in the face colour of dialogs (a fresh surface is black, and a
// desktop shows the surface around the controls).
void PaintDialogFace(HWND dialog) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(dialog, &paint);
  if (!dc) return;
  HBRUSH face = CreateSolidBrush(STATUS_CELL_FACE);
  FillRect(dc, &paint.rcPaint, face);
  DeleteObject(face);
  EndPaint(dialog, &paint);
}

// Window procedure of the dialogs. Posted steps are handled here without the caller's procedure;
// for other messages a non-zero answer from that procedure is final, and the defaults below apply
// only when it returns 0.
LRESULT DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return 0;
  if (message == WM_DIALOG_STEP) {
    auto posted = gPostedSteps.find(hwnd);
    if (posted == gPostedSteps.end() || posted->second.empty()) return 0;
    // Copied and taken off the queue before it runs: the step may end the dialog, and WM_DESTROY
    // then erases the queue that the iterator points into.
    const DialogStep step = posted->second.front();
    posted->second.pop_front();
    CarryOut(hwnd, step);
    return 0;
  }
  if (message == WM_DESTROY) gPostedSteps.erase(hwnd);
  if (message == WM_SETTEXT) Record(hwnd, "text", hwnd->text);
  intptr_t handled = hwnd->dialogProc ? hwnd->dialogProc(hwnd, message, wParam, lParam) : 0;
  if (handled) return handled;
  switch (message) {
    // Closing the window arrives as a click on IDCANCEL, so a procedure needs just one way to
    // cancel.
    case WM_CLOSE: SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); return 0;
    case WM_PAINT: PaintDialogFace(hwnd); return 0;
    default: return 0;
  }
}

// Both window classes must be registered before this is called. The window keeps the address of
// the template, not a copy.
HWND MakeDialog(const DialogTemplate& dialog, HWND owner, DLGPROC proc, bool modal) {
  HWND hwnd = CreateWindowEx(0, "#dialog", dialog.titleJa, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                             UnitsToPixelsX(dialog.width), UnitsToPixelsY(dialog.height), owner, nullptr, nullptr,
                             nullptr);
  hwnd->proc = DialogProc;
  hwnd->dialogTemplate = &dialog;
  hwnd->modal = modal;
  for (const ControlItem& c : dialog.controls) {
    DWORD style = WS_CHILD | WS_VISIBLE | (c.disabled ? WS_DISABLED : 0);
    // For a child window the menu argument carries the control id.
    HWND control = CreateWindowEx(0, "#control", c.textJa, style, UnitsToPixelsX(c.x), UnitsToPixelsY(c.y),
                                  UnitsToPixelsX(c.width), UnitsToPixelsY(c.height), hwnd,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), nullptr, nullptr);
    control->proc = ControlProc;
    control->controlKind = c.kind;
  }
  // The procedure sees the dialog only once all its controls exist.
  hwnd->dialogProc = proc;
  Record(hwnd, "open", dialog.titleJa);
  return hwnd;
}

// Goes by kind and template order alone, and gives null when there is no edit field, button or
// checkbox. The result is handed to the procedure as wParam of WM_INITDIALOG.
HWND FirstFocusable(HWND dialog) {
  if (!dialog->dialogTemplate) return nullptr;
  for (const ControlItem& c : dialog->dialogTemplate->controls)
    if (c.kind == CONTROL_EDIT || c.kind == CONTROL_BUTTON || c.kind == CONTROL_CHECKBOX) return GetDlgItem(dialog, c.id);
  return nullptr;
}

// Delivers what a modal loop would while the dialog is up: posted messages,
// paints and due timers, bounded so a window that never validates cannot spin.
void DeliverWaiting() {
  MSG msg;
  // PeekMessage returns at once when nothing waits, and the null window takes messages for other
  // windows too, not just the dialog's.
  for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the main loop
      break;
    }
    DispatchMessage(&msg);
  }
}

// Points into the template's own control list, so a caller can subtract controls.data() to get the
// index. Null when the template has no control with that id.
const ControlItem* ItemOf(HWND control) {
  HWND dialog = control->parent;
  if (!dialog || !dialog->dialogTemplate) return nullptr;
  for (const ControlItem& c : dialog->dialogTemplate->controls)
    if (c.id == control->controlId) return &c;
  return nullptr;
}

// A radio group runs from its first radio button to the next group start (or
// the next control that is not a radio button): template indices [first, end).
struct RadioGroup {
  size_t first, end;
};
// The control at the given index must be a radio button. With an edit field, a radio button that
// starts a group, a plain one and another group start, index 2 walks back to 1 and the end stops
// at 3, giving [1, 3).
RadioGroup RadioGroupAround(const std::vector<ControlItem>& controls, size_t at) {
  size_t first = at;
  while (first > 0 && !controls[first].groupStart && controls[first - 1].kind == CONTROL_RADIO) --first;
  size_t end = first + 1;
  while (end < controls.size() && controls[end].kind == CONTROL_RADIO && !controls[end].groupStart) ++end;
  return RadioGroup{first, end};
}

void ClickControl(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  // A disabled control gets no command; the log notes the attempt.
  if (control && !control->enabled) {
    Record(control, "ignored", "disabled");
    return;
  }
  if (control && control->controlKind == CONTROL_CHECKBOX) {
    SendMessage(control, BM_SETCHECK, control->checked ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (control && control->controlKind == CONTROL_RADIO) {
    const auto& controls = dialog->dialogTemplate->controls;
    const size_t at = static_cast<size_t>(ItemOf(control) - controls.data());
    const RadioGroup group = RadioGroupAround(controls, at);
    for (size_t k = group.first; k < group.end; ++k) {
      HWND radio = GetDlgItem(dialog, controls[k].id);
      UINT want = k == at ? BST_CHECKED : BST_UNCHECKED;
      // Only buttons whose state changes get a message, so the log holds no repeated checks.
      if (radio && static_cast<UINT>(radio->checked) != want) SendMessage(radio, BM_SETCHECK, want, 0);
    }
  }
  // Sent after the check marks have changed, so the procedure reads the new state. It is also sent
  // when no control has the id, which lets Escape deliver IDCANCEL to a dialog without a cancel
  // button.
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED),
              reinterpret_cast<LPARAM>(control));
}
}  // namespace

// A later template with the same resource id replaces the earlier one.
void RegisterDialogTemplate(const DialogTemplate* dialog) {
  if (dialog) gTemplates[dialog->resourceId] = dialog;
}

const DialogTemplate* FindDialogTemplate(int resourceId) {
  auto it = gTemplates.find(resourceId);
  return it == gTemplates.end() ? nullptr : it->second;
}

namespace {
ModalDialogRunner gModalRunner = nullptr;
}

void SetModalDialogRunner(ModalDialogRunner runner) { gModalRunner = runner; }

// Returns only once the dialog has ended, with the result given to EndDialog, or -1 when there is
// no procedure.
intptr_t DialogBoxParam(HINSTANCE, const DialogTemplate& dialog, HWND owner, DLGPROC proc, LPARAM param) {
  if (!proc) return -1;
  RegisterClass(WNDCLASS{0, DialogProc, nullptr, nullptr, nullptr, nullptr, "#dialog"});
  RegisterClass(WNDCLASS{0, ControlProc, nullptr, nullptr, nullptr, nullptr, "#control"});
  HWND hwnd = MakeDialog(dialog, owner, proc, true);
  // Remembered so that an owner that was already disabled, for example by an outer dialog, stays
  // disabled afterwards.
  bool ownerWasEnabled = IsWindowEnabled(owner);
  if (owner) EnableWindow(owner, 0);
  ShowWindow(hwnd, SW_SHOW);
  // A non-zero answer to WM_INITDIALOG asks for the default focus; a procedure that placed the
  // focus itself returns 0.
  if (SendMessage(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(FirstFocusable(hwnd)), param) && IsWindow(hwnd))
    SetFocus(FirstFocusable(hwnd));
  if (gModalRunner && IsWindow(hwnd) && !hwnd->dialogEnded) gModalRunner(hwnd);
  std::vector<DialogStep> steps;
  auto script = gScripts.find(dialog.resourceId);
  // The list leaves the queue before its steps run, so a step that opens the same dialog again
  // takes the next list and not this one.
  if (script != gScripts.end() && !script->second.empty()) {
    steps = std::move(script->second.front());
    script->second.pop_front();
  }
  for (const DialogStep& step : steps) {
    if (hwnd->dialogEnded || !IsWindow(hwnd)) break;
    RunDialogStep(hwnd, step);
  }
  // The steps ran out with the dialog still open. The procedure first gets the chance to cancel in
  // its own way; if it does not end the dialog, the result is 0.
  if (!hwnd->dialogEnded && IsWindow(hwnd)) {
    Record(hwnd, "unscripted", "");
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    if (!hwnd->dialogEnded) EndDialog(hwnd, 0);
  }
  // Read while the window still exists, since DestroyWindow follows.
  intptr_t result = hwnd->dialogResult;
  if (owner && ownerWasEnabled) EnableWindow(owner, 1);
  DestroyWindow(hwnd);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

intptr_t DialogBoxParam(HINSTANCE instance, int resourceId, HWND owner, DLGPROC proc, LPARAM param) {
  const DialogTemplate* dialog = FindDialogTemplate(resourceId);
  return dialog ? DialogBoxParam(instance, *dialog, owner, proc, param) : -1;
}

// Leaves the owner enabled and returns without waiting. The answer to WM_INITDIALOG is not used,
// so no default focus is set here.
HWND CreateDialogParam(HINSTANCE, const DialogTemplate& dialog, HWND owner, DLGPROC proc, LPARAM param) {
  RegisterClass(WNDCLASS{0, DialogProc, nullptr, nullptr, nullptr, nullptr, "#dialog"});
  RegisterClass(WNDCLASS{0, ControlProc, nullptr, nullptr, nullptr, nullptr, "#control"});
  HWND hwnd = MakeDialog(dialog, owner, proc, false);
  SendMessage(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(FirstFocusable(hwnd)), param);
  // EndDialog destroys a modeless dialog at once, so a procedure that ends it during WM_INITDIALOG
  // makes this return null.
  if (!IsWindow(hwnd)) return nullptr;
  // A narrow window (a bar beside the main window) is as wide as its title bar needs
  // from the start, so its owner places it by the width it has.
  FitDialogToTitle(hwnd);
  return hwnd;
}

// Only ever widens: a title that needs 180 pixels takes a width of 120 to 180, while 200 stays.
// Without a titleBarWidth function in the backend the size is left alone.
void FitDialogToTitle(HWND dialog) {
  if (!IsWindow(dialog)) return;
  if (auto titleBarWidth = WindowBackend().titleBarWidth) {
    const int needed = titleBarWidth(dialog->text);
    if (needed > dialog->width)
      SetWindowPos(dialog, nullptr, 0, 0, needed, dialog->height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

int DialogUnitsToPixelsX(int units) { return UnitsToPixelsX(units); }

BOOL EndDialog(HWND dialog, intptr_t result) {
  if (!IsWindow(dialog) || !dialog->dialogTemplate) return 0;
  // The first result stands; a second call reports success and changes nothing.
  if (dialog->dialogEnded) return 1;
  // Set before the window is destroyed, because ControlProc looks at this flag to keep the
  // controls' own WM_DESTROY out of the log.
  dialog->dialogEnded = true;
  dialog->dialogResult = result;
  Record(dialog, "end", std::to_string(result));
  // A modeless dialog ends by being destroyed; a modal one when its runner returns.
  if (!dialog->modal) DestroyWindow(dialog);
  return 1;
}

namespace {
// A control must exist, be enabled and visible, and be of a kind that takes the keyboard.
bool TakesFocus(HWND control) {
  if (!IsWindow(control) || !control->enabled || !control->visible) return false;
  const int kind = control->controlKind;
  return kind == CONTROL_EDIT || kind == CONTROL_BUTTON || kind == CONTROL_CHECKBOX || kind == CONTROL_RADIO;
}

// Tab stops once in a radio group: at its checked button that can take the
// focus, else at its first one that can. Template index of that button, or the
// group's end when none can.
size_t RadioGroupTabStop(HWND dialog, const RadioGroup& group) {
  const auto& controls = dialog->dialogTemplate->controls;
  size_t stop = group.end;
  for (size_t k = group.first; k < group.end; ++k) {
    HWND radio = GetDlgItem(dialog, controls[k].id);
    if (!TakesFocus(radio)) continue;
    if (radio->checked == BST_CHECKED) return k;
    // Remembers the first candidate but goes on looking, as a later button may be the checked one.
    if (stop == group.end) stop = k;
  }
  return stop;
}

// The next (step 1) or previous (-1) control after the focused one, round the
// template; a radio group counts as one stop, and the focused one's group is left.
void MoveFocus(HWND dialog, int step) {
  const auto& controls = dialog->dialogTemplate->controls;
  const int n = static_cast<int>(controls.size());
  HWND focus = GetFocus();
  // With no control of this dialog focused, the search starts just outside the list: forwards it
  // tries index 0 first, backwards n - 1.
  int at = step > 0 ? -1 : n;
  for (int k = 0; k < n; ++k)
    if (focus && focus->parent == dialog && controls[static_cast<size_t>(k)].id == focus->controlId) at = k;
  RadioGroup left{0, 0};
  if (at >= 0 && at < n && controls[static_cast<size_t>(at)].kind == CONTROL_RADIO)
    left = RadioGroupAround(controls, static_cast<size_t>(at));
  for (int tries = 0; tries < n; ++tries) {
    // The remainder keeps the sign in C++, so n is added before the second one: from 0 with step
    // -1 and n = 5, -1 becomes 4.
    at = ((at + step) % n + n) % n;
    const size_t k = static_cast<size_t>(at);
    HWND next = GetDlgItem(dialog, controls[k].id);
    if (!TakesFocus(next)) continue;
    if (controls[k].kind == CONTROL_RADIO) {
      const RadioGroup group = RadioGroupAround(controls, k);
      // With a group at 2 to 4 and button 3 checked, Tab from 1 passes 2 and stops at 3; the next
      // Tab passes 4, which belongs to the group being left.
      if ((k >= left.first && k < left.end) || RadioGroupTabStop(dialog, group) != k) continue;
    }
    SetFocus(next);
    return;
  }
}

// An arrow key on a radio button: the focus goes to the next (step 1) or previous
// (-1) enabled, visible radio button of its group, round the group, and that one
// is clicked, so the procedure hears the same BN_CLICKED as for the mouse.
bool MoveInRadioGroup(HWND dialog, int step) {
  HWND focus = GetFocus();
  // Returning false leaves the arrow key to the focused control, such as an edit field moving its
  // caret.
  if (!focus || focus->parent != dialog || focus->controlKind != CONTROL_RADIO) return false;
  const auto& controls = dialog->dialogTemplate->controls;
  const ControlItem* item = ItemOf(focus);
  if (!item) return false;
  const size_t at = static_cast<size_t>(item - controls.data());
  const RadioGroup group = RadioGroupAround(controls, at);
  const int n = static_cast<int>(group.end - group.first);
  int k = static_cast<int>(at - group.first);
  // At most n - 1 tries, so the focused button is not clicked again when no other one in its group
  // can take the focus.
  for (int tries = 1; tries < n; ++tries) {
    k = ((k + step) % n + n) % n;
    HWND next = GetDlgItem(dialog, controls[group.first + static_cast<size_t>(k)].id);
    if (TakesFocus(next)) {
      SetFocus(next);
      ClickControl(dialog, next->controlId);
      break;
    }
  }
  // The key counts as used even when the focus had nowhere to go.
  return true;
}

// A focused button wins over the template's default button, and IDOK is the last resort.
void PressDefault(HWND dialog) {
  HWND focus = GetFocus();
  if (focus && focus->parent == dialog && focus->controlKind == CONTROL_BUTTON) {
    ClickControl(dialog, focus->controlId);
    return;
  }
  for (const ControlItem& c : dialog->dialogTemplate->controls)
    if (c.kind == CONTROL_BUTTON && c.defaultButton) {
      ClickControl(dialog, c.id);
      return;
    }
  ClickControl(dialog, IDOK);
}
}  // namespace

// Returns non-zero when the message was used up here; the caller must then not dispatch it again.
BOOL IsDialogMessage(HWND dialog, const MSG* msg) {
  if (!msg || !IsWindow(dialog) || !dialog->dialogTemplate || dialog->dialogEnded) return 0;
  // Accepts messages for the dialog itself and its direct children only.
  if (msg->hwnd != dialog && !(IsWindow(msg->hwnd) && msg->hwnd->parent == dialog)) return 0;
  const int key = static_cast<int>(msg->wParam);
  if (msg->message == WM_CHAR) return key == '\t' || key == '\r' || key == 0x1B;  // their key presses act
  if (msg->message != WM_KEYDOWN) return 0;
  switch (key) {
    // GetKeyState is negative while the key is held down, so Shift+Tab goes backwards.
    case VK_TAB: MoveFocus(dialog, GetKeyState(VK_SHIFT) < 0 ? -1 : 1); return 1;
    case VK_RETURN: PressDefault(dialog); return 1;
    case VK_ESCAPE: ClickControl(dialog, IDCANCEL); return 1;
    case VK_LEFT:
    case VK_UP: return MoveInRadioGroup(dialog, -1);
    case VK_RIGHT:
    case VK_DOWN: return MoveInRadioGroup(dialog, 1);
    default: return 0;
  }
}

void ApplyEnglishDialogTexts(HWND dialog) {
  if (!IsWindow(dialog) || !dialog->dialogTemplate) return;
  const DialogTemplate& t = *dialog->dialogTemplate;
  // An empty English text leaves the present one in place.
  if (!t.titleEn.empty()) SetWindowText(dialog, t.titleEn);
  const std::vector<HWND> controls = TemplateControlWindows(dialog);
  for (size_t k = 0; k < controls.size(); ++k)
    if (controls[k] && !t.controls[k].textEn.empty()) SetWindowText(controls[k], t.controls[k].textEn);
}

// The result has one entry per template control, at the same index, with null where no window
// matches.
std::vector<HWND> TemplateControlWindows(HWND dialog) {
  if (!IsWindow(dialog) || !dialog->dialogTemplate) return {};
  const std::vector<ControlItem>& controls = dialog->dialogTemplate->controls;
  std::vector<HWND> result(controls.size(), nullptr);
  // The controls were made in template order; children the procedure adds later come after them.
  const std::vector<HWND> children = ChildWindows(dialog);
  // The search starts after the last match, so controls sharing an id get separate windows: with
  // ids 5 and 5 the second entry is the second child, where GetDlgItem would find the first one
  // twice. A control without a window does not move the start.
  size_t next = 0;
  for (size_t k = 0; k < controls.size(); ++k)
    for (size_t at = next; at < children.size(); ++at)
      if (children[at]->controlId == controls[k].id) {
        result[k] = children[at];
        next = at + 1;
        break;
      }
  return result;
}

HWND GetDlgItem(HWND dialog, int id) {
  if (!IsWindow(dialog)) return nullptr;
  for (HWND child : ChildWindows(dialog))
    if (child->controlId == id) return child;
  return nullptr;
}

int GetDlgCtrlID(HWND control) { return IsWindow(control) ? control->controlId : 0; }

BOOL SetDlgItemText(HWND dialog, int id, const std::string& text) { return SetWindowText(GetDlgItem(dialog, id), text); }

std::string GetDlgItemText(HWND dialog, int id) { return GetWindowText(GetDlgItem(dialog, id)); }

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string text = GetDlgItemText(dialog, id);
  // Leaves room for the terminator: "12345" into a buffer of 4 gives "123" and returns 3.
  size_t n = std::min<size_t>(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits read two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" otherwise.
  std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemText(dialog, id, text);
}

// Spaces around the number are allowed, other trailing text is not: " 42 " gives 42, "42a" fails.
// A failure returns 0, so only the translated flag tells it from a real zero.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  std::string text = GetDlgItemText(dialog, id);
  const char* start = text.c_str();
  while (*start == ' ') ++start;
  char* end = nullptr;
  long long v = std::strtoll(start, &end, 10);
  // An end pointer still at the start means there were no digits. strtoll stops at the limits of
  // long long for huge numbers, and the range test then refuses them.
  bool ok = end != start && (isSigned || v >= 0) && v <= 0xFFFFFFFFLL && v >= -2147483648LL;
  while (ok && end && *end == ' ') ++end;
  ok = ok && end && *end == '\0';
  if (translated) *translated = ok ? 1 : 0;
  return ok ? static_cast<UINT>(v) : 0;
}

// Sets the mark through a message, so the change is logged, but sends the dialog no WM_COMMAND as
// a click would.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  SendMessage(control, BM_SETCHECK, check, 0);
  return 1;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(control->checked) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  if (!IsWindow(dialog)) return 0;
  // Both ends of the id range are included, and ids without a control are skipped.
  for (int id = firstId; id <= lastId; ++id)
    if (HWND control = GetDlgItem(dialog, id)) SendMessage(control, BM_SETCHECK, id == checkId ? 1 : 0, 0);
  return 1;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

void ScriptDialog(int resourceId, const std::vector<DialogStep>& steps) { gScripts[resourceId].push_back(steps); }

// The message carries no data: each WM_DIALOG_STEP takes the oldest queued step, so steps run in
// the order they were posted, once the message loop gets to them.
void PostDialogStep(HWND dialog, const DialogStep& step) {
  if (!IsWindow(dialog) || !dialog->dialogTemplate) return;
  gPostedSteps[dialog].push_back(step);
  PostMessage(dialog, WM_DIALOG_STEP, 0, 0);
}

// Carries the step out at once and then delivers what it caused, so the next step finds the dialog
// up to date.
void RunDialogStep(HWND dialog, const DialogStep& step) {
  if (!IsWindow(dialog)) return;
  CarryOut(dialog, step);
  DeliverWaiting();
}

namespace {
void CarryOut(HWND dialog, const DialogStep& step) {
  HWND control = GetDlgItem(dialog, step.id);
  switch (step.action) {
    case DialogAction::Type:
      if (!control) break;
      SetWindowText(control, step.text);
      // Sent by hand, because ControlProc only logs a new text and tells the dialog nothing.
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(step.id), EN_CHANGE),
                  reinterpret_cast<LPARAM>(control));
      break;
    case DialogAction::Click:
    case DialogAction::Ok:
    case DialogAction::Cancel: ClickControl(dialog, step.id); break;
    case DialogAction::SelectTab: {
      // Checked before anything is sent: TCM_SETCURSEL would ignore a bad index, but the
      // notification would still go out.
      if (!control || step.value < 0 || static_cast<size_t>(step.value) >= control->tabs.size()) break;
      SendMessage(control, TCM_SETCURSEL, static_cast<WPARAM>(step.value), 0);
      // A local is enough here, as SendMessage returns only after the procedure has handled the
      // notification.
      NMHDR hdr{control, static_cast<uintptr_t>(step.id), TCN_SELCHANGE};
      SendMessage(dialog, WM_NOTIFY, static_cast<WPARAM>(step.id), reinterpret_cast<LPARAM>(&hdr));
      break;
    }
    case DialogAction::Spin: {
      if (!control) break;
      NMUPDOWN change{{control, static_cast<uintptr_t>(step.id), UDN_DELTAPOS}, control->position, step.value};
      // A non-zero answer to the notification refuses the change.
      if (SendMessage(dialog, WM_NOTIFY, static_cast<WPARAM>(step.id), reinterpret_cast<LPARAM>(&change))) break;
      // UDM_SETPOS clamps, and the scroll message then reports the stored position: at 9 in a
      // range of 0 to 10, a step of 5 reports 10, not 14.
      SendMessage(control, UDM_SETPOS, 0, control->position + step.value);
      SendMessage(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<unsigned>(control->position)),
                  reinterpret_cast<LPARAM>(control));
      break;
    }
    case DialogAction::AdvanceClock:
      // Takes over the clock at the present tick count, so the step adds to the running time
      // instead of starting from another value.
      if (!IsClockDriven()) SetDrivenClock(GetTickCount());
      AdvanceDrivenClock(static_cast<uint32_t>(step.value));
      break;
    case DialogAction::AnswerBox: AppendMessageBoxAnswer(step.value); break;
    // Only queued here, so this step must come before the click that opens the chooser.
    case DialogAction::AnswerColor: AppendColorChooserAnswer(step.value); break;
    case DialogAction::Focus:
      if (control) SetFocus(control);
      break;
    // The value is the packed point. Going through uint32_t keeps a negative value from spreading
    // its sign into the upper half of a 64-bit LPARAM.
    case DialogAction::MouseMove: SendMessage(dialog, WM_MOUSEMOVE, 0, static_cast<LPARAM>(static_cast<uint32_t>(step.value))); break;
    case DialogAction::Key: {
      // Moves the focus only when it is elsewhere, which avoids needless focus notifications.
      if (control && GetFocus() != control) SetFocus(control);
      HWND focus = GetFocus();
      // IsDialogMessage accepts the dialog or a direct child, so a focus outside the dialog is
      // replaced by the dialog itself.
      const MSG key{focus && focus->parent == dialog ? focus : dialog, WM_KEYDOWN, static_cast<WPARAM>(step.value), 1, 0};
      IsDialogMessage(dialog, &key);
      break;
    }
  }
}
}  // namespace

std::vector<DialogEvent>& RecordedDialogEvents() { return gEvents; }

// Registered templates go too, so opening a dialog by resource id returns -1 until they are
// registered again. The modal runner stays installed.
void ResetDialogs() {
  gTemplates.clear();
  gScripts.clear();
  gEvents.clear();
  gPostedSteps.clear();
}
