// Dialogs, modal and modeless, described once as data (resource id, Japanese and
// English titles and control texts, controls) and driven by their dialog
// procedures through a small control API. Every control is a child window.
//
// Headless, a modal dialog runs the script a test queued for its resource id:
// typing, clicks, tab and spinner changes, clock steps and message-box answers,
// until the procedure ends the dialog. A dialog whose script runs out is sent
// IDCANCEL (and ended with 0 if it still does not end), so nothing ever waits.
// Every change of a control is recorded.
#pragma once
#include <string>
#include <vector>

#include "platform/window/window.h"

enum ControlKind {
  CONTROL_STATIC = 1,
  CONTROL_EDIT,
  CONTROL_CHECKBOX,
  CONTROL_RADIO,
  CONTROL_GROUPBOX,
  CONTROL_BUTTON,
  CONTROL_TAB,
  CONTROL_SPIN,
  CONTROL_PROGRESS,
};

struct ControlItem {
  int kind = CONTROL_STATIC;
  int id = -1;
  std::string textJa;
  std::string textEn;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  bool groupStart = false;   // first radio button of a group
  bool disabled = false;
  bool defaultButton = false;
  bool alignRight = false;   // an edit field whose text stands at its right end
};

struct DialogTemplate {
  int resourceId = 0;
  std::string titleJa;
  std::string titleEn;
  int width = 0, height = 0;  // dialog units
  std::vector<ControlItem> controls;
};

// Templates registered by resource id, so callers can open a dialog by its number.
void RegisterDialogTemplate(const DialogTemplate* dialog);
const DialogTemplate* FindDialogTemplate(int resourceId);

// A desktop backend that builds real dialogs from these same tables installs a
// runner: it gets the dialog made, shown and initialised (its control windows hold
// the template's controls) and returns once the procedure has ended it. Without one
// (headless, and the desktop until it has its own dialogs) the queued script runs.
using ModalDialogRunner = void (*)(HWND dialog);
void SetModalDialogRunner(ModalDialogRunner runner);

// Runs the dialog modally; the result EndDialog gave, -1 when it could not be made.
intptr_t DialogBoxParam(HINSTANCE instance, const DialogTemplate& dialog, HWND owner, DLGPROC proc, LPARAM param);
intptr_t DialogBoxParam(HINSTANCE instance, int resourceId, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogParam(HINSTANCE instance, const DialogTemplate& dialog, HWND owner, DLGPROC proc, LPARAM param);
// Widens a modeless dialog to what its title bar needs for its caption as it is
// now (at most the screen's width); a dialog's own later titles leave its width.
// For a caption its owner sets just after making it, before it is shown.
void FitDialogToTitle(HWND dialog);
// A template's horizontal dialog units in the window layer's pixels.
int DialogUnitsToPixelsX(int units);
BOOL EndDialog(HWND dialog, intptr_t result);
// The keyboard navigation of a dialog: for a key press (WM_KEYDOWN) meant for the
// dialog or one of its controls, Tab and Shift+Tab move the focus between the
// enabled, visible controls in template order, Enter presses the focused push
// button or else the default button (IDOK without one), Escape presses IDCANCEL,
// and on a radio button the arrow keys move to the next (Right, Down) or previous
// (Left, Up) one of its group, round the group, and click it. Nonzero when the message was one of these (their WM_CHAR too): the caller then
// does not dispatch it.
BOOL IsDialogMessage(HWND dialog, const MSG* msg);
// Sets the English title and control texts of the dialog's template.
void ApplyEnglishDialogTexts(HWND dialog);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
// The control windows made from the dialog's template, one per entry in template
// order (null where one is gone): labels share the id -1, so their id cannot find them.
std::vector<HWND> TemplateControlWindows(HWND dialog);
BOOL SetDlgItemText(HWND dialog, int id, const std::string& text);
std::string GetDlgItemText(HWND dialog, int id);
// C form: copies at most size - 1 characters; returns how many were copied.
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// Control messages.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT PBM_SETRANGE = WM_USER + 1;   // lParam: MAKELPARAM(min, max)
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr UINT UDM_SETRANGE = WM_USER + 101;  // lParam: MAKELPARAM(max, min)
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT TCM_GETITEMCOUNT = 0x1304;
constexpr UINT TCM_INSERTITEM = 0x1307;       // wParam: index, lParam: const char* text
constexpr UINT TCM_DELETEALLITEMS = 0x1309;
constexpr UINT TCM_GETCURSEL = 0x130B;
constexpr UINT TCM_SETCURSEL = 0x130C;

struct NMHDR {
  HWND hwndFrom;
  uintptr_t idFrom;
  int code;
};
struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
};
constexpr int TCN_SELCHANGE = -551;
constexpr int UDN_DELTAPOS = -722;

// Headless scripts.
enum class DialogAction { Type, Click, SelectTab, Spin, AdvanceClock, AnswerBox, AnswerColor, Ok, Cancel, Key, Focus, MouseMove };
struct DialogStep {
  DialogAction action;
  int id = 0;          // control id
  std::string text;    // Type
  int value = 0;       // SelectTab index, Spin delta, AdvanceClock ms, AnswerBox answer,
                       // AnswerColor colour (kColorChooserCancel: cancelled)
};
inline DialogStep DialogType(int id, std::string text) { return {DialogAction::Type, id, std::move(text), 0}; }
inline DialogStep DialogClick(int id) { return {DialogAction::Click, id, {}, 0}; }
inline DialogStep DialogSelectTab(int id, int index) { return {DialogAction::SelectTab, id, {}, index}; }
inline DialogStep DialogSpin(int id, int delta) { return {DialogAction::Spin, id, {}, delta}; }
inline DialogStep DialogAdvanceClock(int ms) { return {DialogAction::AdvanceClock, 0, {}, ms}; }
inline DialogStep DialogAnswerBox(int answer) { return {DialogAction::AnswerBox, 0, {}, answer}; }
// Answers the next colour-chooser request with a colour (0x00BBGGRR) or a negative
// value to cancel it; give it before the step that opens the chooser.
inline DialogStep DialogAnswerColor(int color) { return {DialogAction::AnswerColor, 0, {}, color}; }
// A navigation key (value: VK_TAB, VK_RETURN, VK_ESCAPE or an arrow) pressed while control id
// has the focus (0: wherever the focus is); Shift is read from the key state.
inline DialogStep DialogKey(int vk, int focusId = 0) { return {DialogAction::Key, focusId, {}, vk}; }
// The user put the focus on control id (a click or Tab of the desktop's own).
inline DialogStep DialogFocus(int id) { return {DialogAction::Focus, id, {}, 0}; }
// The mouse moved over the dialog itself (not over a control) to the client point x, y.
inline DialogStep DialogMouseMove(int x, int y) {
  return {DialogAction::MouseMove, 0, {}, static_cast<int>(MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)))};
}
inline DialogStep DialogOk() { return {DialogAction::Ok, 1, {}, 0}; }
inline DialogStep DialogCancel() { return {DialogAction::Cancel, 2, {}, 0}; }

// Queues a script for the next modal opening of the resource id.
void ScriptDialog(int resourceId, const std::vector<DialogStep>& steps);
// Carries out one step on an open dialog (modal or modeless), then delivers the
// messages and due timers waiting in the queue.
void RunDialogStep(HWND dialog, const DialogStep& step);

// What a desktop backend does with a modeless dialog: the step is queued and a
// WM_DIALOG_STEP posted to the dialog, which carries it out when the program's
// message loop dispatches it (no procedure runs inside the backend's handlers).
constexpr UINT WM_DIALOG_STEP = 0x03F8;
void PostDialogStep(HWND dialog, const DialogStep& step);

struct DialogEvent {
  int resourceId;
  int controlId;      // 0 for the dialog itself
  std::string what;   // "open", "text", "check", "enable", "disable", "destroy", "tab", "tabinsert",
                      // "position", "range", "end", "unscripted"
  std::string value;
};
std::vector<DialogEvent>& RecordedDialogEvents();
void ResetDialogs();
