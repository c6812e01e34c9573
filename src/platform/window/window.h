// Windows of our message model. A window is a record with a window procedure
// that receives (message, wParam, lParam); sending calls it directly, posting
// queues the message for PeekMessage / GetMessage. Every window has a client
// surface (a BGRX image) that window DCs draw on. Handles stay valid memory
// after DestroyWindow (IsWindow then answers 0), so a stale handle is harmless.
#pragma once
#include <string>
#include <vector>

#include "platform/canvas/device_context.h"
#include "platform/canvas/image.h"
#include "platform/window/messages.h"

struct DialogTemplate;  // platform/window/dialog.h

struct Window {
  int serial = 0;
  std::string className;
  std::string text;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // parent or owner
  HMENU menu = nullptr;
  int x = 0, y = 0, width = 0, height = 0;  // screen position and size (no frame)
  Image surface;
  RECT updateRect{0, 0, 0, 0};
  bool visible = false;
  bool enabled = true;
  bool destroyed = false;
  bool iconic = false;
  bool topMost = false;
  bool acceptFiles = false;
  HCURSOR classCursor = nullptr;
  UINT classStyle = 0;
  int openDcs = 0;  // GetDC handles not yet released: the surface may change at any time
  LPARAM userData = 0;
  // Controls of dialogs
  int controlId = 0;
  int controlKind = 0;  // ControlKind of dialog.h
  int checked = 0;
  int rangeMin = 0, rangeMax = 100, position = 0;
  std::vector<std::string> tabs;
  int tabSelected = -1;
  // Dialogs
  DLGPROC dialogProc = nullptr;
  const DialogTemplate* dialogTemplate = nullptr;
  bool modal = false;
  bool dialogEnded = false;
  intptr_t dialogResult = 0;
};

// Window styles and extended styles that the program passes.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

struct WNDCLASS {
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  HMENU menu = nullptr;  // the class menu, attached to windows created without one
  std::string className;
};
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

struct CREATESTRUCT {
  void* createParams;
  HINSTANCE instance;
  HMENU menu;
  HWND parent;
  int cy, cx, y, x;
  DWORD style;
  const char* name;
  const char* className;
  DWORD exStyle;
};

// 1 on success; a second class of the same name replaces the first.
int RegisterClass(const WNDCLASS& windowClass);
// Sends WM_CREATE; a result of -1 destroys the window and gives null.
HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& title, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param);
BOOL DestroyWindow(HWND hwnd);  // sends WM_DESTROY; children and owned windows go first
BOOL IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
HWND GetDesktopWindow();
// The top-level windows that exist, in creation order.
std::vector<HWND> TopLevelWindows();
// The live child windows (WS_CHILD) of a window, in creation order.
std::vector<HWND> ChildWindows(HWND parent);
HWND FindWindow(const std::string& className, const std::string& title);  // empty: any
UINT RegisterWindowMessage(const std::string& name);

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);  // hwnd null: thread message
void PostQuitMessage(int exitCode);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
// Order: posted messages, then WM_QUIT, then WM_PAINT of a window with an update
// rectangle (never removed: painting validates it), then a due WM_TIMER (removing it
// re-arms the timer). hwnd null takes any window's; min = max = 0 takes every message.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT minMessage, UINT maxMessage, UINT removeFlags);
// Waits for a message: 0 for WM_QUIT, else 1. While nothing is queued it waits for
// the next timer (a driven clock is advanced to it); when nothing can ever arrive it
// gives WM_QUIT with code 0 and MessageLoopStalled() answers true.
int GetMessage(MSG* msg, HWND hwnd, UINT minMessage, UINT maxMessage);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
bool MessageLoopStalled();
size_t QueuedMessageCount();
// The desktop backend waits for its own events here (timeout in ms, UINT32_MAX: none)
// and posts what arrives; it answers false when nothing will ever arrive.
using MessageWaitHandler = bool (*)(uint32_t timeoutMs);
void SetMessageWaitHandler(MessageWaitHandler handler);

// Painting. InvalidateRect with null takes the whole client area.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);  // sends WM_PAINT now when anything is invalid
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};
// The DC draws on the client surface, clipped to the update rectangle, which is validated.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd);  // null: the screen
int ReleaseDC(HWND hwnd, HDC dc);
Image* WindowSurface(HWND hwnd);

// Geometry. Clients have no frame: the client rectangle is (0, 0, width, height).
// A window is at most WINDOW_SIDE_MAX pixels wide and high (an 8K screen's
// width; its surface is drawn pixel by pixel and its size travels in 16-bit
// halves of WM_SIZE), and stands within WINDOW_POSITION_MAX of the screen's
// origin, so that its rectangle never leaves the int range: a larger size or
// a farther position asked for is taken as that limit, as the window system
// bounds a window by its largest tracking size.
constexpr int WINDOW_SIDE_MAX = 8192;
constexpr int WINDOW_POSITION_MAX = 1 << 24;
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
BOOL ShowWindow(HWND hwnd, int command);  // previous visibility
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // previous disabled state
BOOL IsWindowEnabled(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const std::string& text);
std::string GetWindowText(HWND hwnd);
void SetWindowUserData(HWND hwnd, LPARAM data);
LPARAM GetWindowUserData(HWND hwnd);

// The screen, as the program sees it: 1920 x 1080 headless; a desktop backend
// sets the size of its own (the back buffer of the view is made that large).
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);
void SetScreenSize(int width, int height);

// Focus, activation and the foreground window.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);  // sends WM_ACTIVATE (WA_ACTIVE / WA_INACTIVE)
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// Test and backend control: destroys every window, drops the queue, and resets the
// timers, menus, cursors, key state, clipboard, drops, print jobs and dialog scripts.
void ResetWindowLayer();
