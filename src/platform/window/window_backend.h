// The seam between our window model and a desktop backend. The model owns every
// record (windows, menus, cursors, key state, queue); a backend shows them on a
// real screen and feeds what the user does back as table writes (key state,
// cursor position) and posted messages, so no window procedure ever runs inside
// the backend's own event handlers. Every hook may be null: headless.
#pragma once
#include <string>
#include <vector>

#include "platform/canvas/gdi_types.h"
#include "platform/window/window_types.h"

struct Image;

struct WindowBackendHooks {
  // Processes the window system's pending events without blocking (PeekMessage,
  // GetAsyncKeyState and the run loops' pumping call it).
  void (*pumpEvents)() = nullptr;
  // Client pixels of a window changed inside rect (EndPaint, ReleaseDC).
  void (*surfacePainted)(HWND hwnd, const RECT& rect) = nullptr;
  // The program moved the cursor (SetCursorPos), in screen coordinates.
  void (*cursorMoved)(int x, int y) = nullptr;
  // A tracked popup menu: the chosen command, 0 for none.
  UINT (*trackPopupMenu)(HMENU menu, int x, int y, HWND owner) = nullptr;
  // The program put text or an image on the clipboard.
  void (*clipboardText)(const std::string& text) = nullptr;
  void (*clipboardImage)(const Image& image) = nullptr;
  // The width in pixels a window needs for its title bar to show the whole title
  // (the window system draws it); 0 when it cannot tell.
  int (*titleBarWidth)(const std::string& title) = nullptr;
};
void SetWindowBackendHooks(const WindowBackendHooks& hooks);
const WindowBackendHooks& WindowBackend();

// Messages a backend posts for what the user did to a window's frame. They are
// carried out when dispatched, as the model's own calls, so the window procedure
// hears WM_SIZE, WM_MOVE and WM_ACTIVATE in its message loop.
constexpr UINT WM_BACKEND_PLACED = 0x03F0;    // wParam MAKEWPARAM(x, y), lParam MAKELPARAM(w, h)
constexpr UINT WM_BACKEND_SHOWN = 0x03F1;     // wParam an SW_ command
constexpr UINT WM_BACKEND_ACTIVATED = 0x03F2;
// Carries out a backend message; false for any other message.
bool DispatchBackendMessage(const MSG& msg);

// Counts the program's SetFocus calls, also those that keep the focus where it
// is: the program asks for the keyboard (the mouse over its main window), and a
// backend whose desktop has moved the keyboard elsewhere brings it back.
unsigned long FocusRequestCount();
// Counts every change of the menu model, so a backend sees when to show it anew.
unsigned long MenuModelVersion();
void NoteMenuModelChanged();
// The cursor position as the backend saw the pointer (no warp).
void NoteCursorPosition(POINT screen);
// The window's class cursor becomes the shown one, as before a mouse message.
void ShowClassCursor(HWND hwnd);
// Files dropped by the user: posts WM_DROPFILES with a record DragFinish frees.
bool PostDroppedFiles(HWND hwnd, const std::vector<std::string>& files, POINT client);
