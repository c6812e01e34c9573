// Cursors by resource id, the class cursor of a window against the momentary one
// set by SetCursor, the cursor position and mouse capture. Headless, a mouse move
// that a test injects first shows the window's class cursor again, as the system
// does before the window sees the move.
#pragma once
#include <array>
#include <cstdint>

#include "platform/canvas/gdi_types.h"
#include "platform/window/window_types.h"

struct Cursor {
  int id;  // resource id, or one of the IDC_ values
};

constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_SIZEALL = 32646;

// The picture of one of the program's own cursors: 32 x 32 pixels, rows top
// first, bit x = 1 << (31 - x). An ink pixel is black, a shape pixel without ink
// white, every other pixel shows what lies under the cursor.
struct CursorPicture {
  std::array<uint32_t, 32> ink{}, shape{};
  int hotX = 0, hotY = 0;
};
// The program's resources register their pictures by resource id; a desktop
// shows a registered picture, headless the cursor stays its id.
void RegisterCursorPicture(int id, const CursorPicture& picture);
const CursorPicture* FindCursorPicture(int id);  // null when none is registered

// The same id always gives the same handle; cursors are never destroyed.
HCURSOR LoadCursor(HINSTANCE instance, int id);
int CursorId(HCURSOR cursor);  // 0 for null
HCURSOR SetCursor(HCURSOR cursor);  // returns the previous one
HCURSOR GetCursor();
constexpr int GCL_HCURSOR = -12;
// The class cursor of the window's class as used by that window.
uintptr_t SetClassLong(HWND hwnd, int index, uintptr_t value);
uintptr_t GetClassLong(HWND hwnd, int index);
int ShowCursor(BOOL show);  // display count

BOOL GetCursorPos(POINT* point);  // screen coordinates
BOOL SetCursorPos(int x, int y);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// Headless input: moves the cursor to a client point of the window, shows its class
// cursor and sends WM_MOUSEMOVE (or the button message) with the key flags.
void InjectMouseMessage(HWND hwnd, UINT message, int clientX, int clientY, WPARAM keyFlags);
void ResetCursors();
