/*
 * Keeps a complete window system in memory: windows with pixel surfaces, a message queue, focus,
 * activation and painting. One static registry holds this state, and a handle is a plain pointer
 * that Alive checks before it is used. Posted messages wait in the queue until GetMessage or
 * PeekMessage takes them and DispatchMessage hands them to the window procedure, whereas
 * SendMessage calls the procedure at once. Paint and timer messages are never queued but made on
 * demand from update rectangles and the timer list. An optional desktop backend feeds events in
 * and is told when a surface was painted.
 */
#include "platform/window/window.h"

#include <deque>
#include <map>
#include <memory>

#include "platform/os/clock.h"
#include "platform/window/timers.h"
#include "platform/window/window_backend.h"

namespace {
struct WindowRegistry {
  // Callers hold raw pointers to these objects, so a destroyed window is only marked; code still
  // running inside one of its handlers can go on reading its fields.
  std::vector<std::unique_ptr<Window>> windows;  // destroyed ones stay until reset
  std::map<std::string, WNDCLASS> classes;
  std::deque<MSG> queue;
  bool quitPosted = false;
  int quitCode = 0;
  bool stalled = false;
  int nextSerial = 1;
  HWND focus = nullptr;
  unsigned long focusRequests = 0;
  HWND active = nullptr;
  HWND foreground = nullptr;
  int screenWidth = 1920;
  int screenHeight = 1080;
  std::unique_ptr<Window> desktop;
  std::map<std::string, UINT> registeredMessages;
  MessageWaitHandler waitHandler = nullptr;
};

WindowRegistry& Registry() {
  static WindowRegistry registry;
  return registry;
}

// Compares the address with the known windows before reading through it, so a stale pointer is not
// dereferenced just to find out that it is stale.
bool Alive(HWND hwnd) {
  if (!hwnd) return false;
  auto& reg = Registry();
  if (reg.desktop && hwnd == reg.desktop.get()) return true;
  for (auto& w : reg.windows)
    if (w.get() == hwnd) return !w->destroyed;
  return false;
}

int BoundSide(int side) { return side < 0 ? 0 : side > WINDOW_SIDE_MAX ? WINDOW_SIDE_MAX : side; }
int BoundPosition(int at) {
  return at < -WINDOW_POSITION_MAX ? -WINDOW_POSITION_MAX : at > WINDOW_POSITION_MAX ? WINDOW_POSITION_MAX : at;
}

void ResizeSurface(Window& w, int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (w.surface.width == width && w.surface.height == height) return;
  // The old pixels are set aside because the row length changes: going from 100 to 80 wide, the
  // pixel at x 0, y 1 moves from index 100 to index 80. The shared top left part is copied back
  // and the rest stays 0.
  Image old = std::move(w.surface);
  ResizeImage(w.surface, width, height, 0);
  for (int y = 0; y < std::min(height, old.height); ++y)
    for (int x = 0; x < std::min(width, old.width); ++x)
      w.surface.pixels[static_cast<size_t>(y) * width + x] = old.pixels[static_cast<size_t>(y) * old.width + x];
}

bool InRange(UINT message, UINT minMessage, UINT maxMessage) {
  // Two zeros mean no filter. A zero minimum with another maximum is an ordinary range that starts
  // at 0.
  if (minMessage == 0 && maxMessage == 0) return true;
  return message >= minMessage && message <= maxMessage;
}

// A window is on the screen when it and every parent it is a child of are shown.
bool Shown(const Window* w) {
  // The walk stops at the first window without WS_CHILD, so an owned popup can be on the screen
  // while its owner is hidden.
  for (; w; w = (w->style & WS_CHILD) ? w->parent : nullptr)
    if (!w->visible) return false;
  return true;
}

// Hidden windows (a hidden dialog's controls too) get no paint message: their
// update region waits until they are shown, as a loop that only peeks must end.
HWND FirstWindowToPaint(HWND filter) {
  for (auto& w : Registry().windows) {
    if (w->destroyed || IsRectEmpty(w->updateRect) || !Shown(w.get())) continue;
    if (filter && w.get() != filter) continue;
    return w.get();
  }
  return nullptr;
}
}  // namespace

// Registering a name again replaces the class for later windows; existing ones keep the procedure,
// cursor and menu copied when they were created.
int RegisterClass(const WNDCLASS& windowClass) {
  if (windowClass.className.empty()) return 0;
  Registry().classes[windowClass.className] = windowClass;
  return 1;
}

// Builds the window from its class, puts it in the registry and only then sends WM_CREATE. An
// unknown class is no error: the window gets DefWindowProc. Null is returned only when the
// WM_CREATE handler answers -1.
HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& title, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  auto& reg = Registry();
  auto window = std::make_unique<Window>();
  Window& w = *window;
  w.serial = reg.nextSerial++;
  w.className = className;
  w.text = title;
  w.style = style;
  w.exStyle = exStyle;
  w.parent = parent;
  w.topMost = (exStyle & WS_EX_TOPMOST) != 0;
  w.acceptFiles = (exStyle & WS_EX_ACCEPTFILES) != 0;
  auto cls = reg.classes.find(className);
  if (cls != reg.classes.end()) {
    w.proc = cls->second.proc;
    w.classCursor = cls->second.cursor;
    w.classStyle = cls->second.style;
    w.menu = cls->second.menu;
  }
  if (!w.proc) w.proc = DefWindowProc;
  if (menu && !(style & WS_CHILD)) w.menu = menu;
  // For a child window the menu argument is not a menu but the control's id, cast to a pointer.
  if (style & WS_CHILD) w.controlId = static_cast<int>(reinterpret_cast<uintptr_t>(menu));
  // A default x decides for both coordinates and a default width for both sides; the y or height
  // passed along with it is ignored.
  if (x == CW_USEDEFAULT) x = 100, y = 100;
  if (width == CW_USEDEFAULT) width = 800, height = 600;
  w.x = BoundPosition(x);
  w.y = BoundPosition(y);
  w.width = BoundSide(width);
  w.height = BoundSide(height);
  ResizeImage(w.surface, w.width, w.height, 0);
  w.visible = (style & WS_VISIBLE) != 0;
  w.enabled = (style & WS_DISABLED) == 0;
  HWND hwnd = window.get();
  // SendMessage ignores windows that are not in the registry, so this must come before WM_CREATE.
  // Moving the unique_ptr does not move the Window, so w stays valid.
  reg.windows.push_back(std::move(window));
  // Holds pointers into title and className, so a handler must copy the strings if it needs them
  // after WM_CREATE returns.
  CREATESTRUCT create{param, instance, w.menu, parent, w.height, w.width, w.y, w.x, style, title.c_str(),
                      className.c_str(), exStyle};
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (w.visible) InvalidateRect(hwnd, nullptr, 1);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  if (!Alive(hwnd) || hwnd == Registry().desktop.get()) return 0;
  auto& reg = Registry();
  // Owned and child windows go first, newest first.
  for (auto it = reg.windows.rbegin(); it != reg.windows.rend(); ++it)
    if ((*it)->parent == hwnd && !(*it)->destroyed) DestroyWindow(it->get());
  // Sent while the window still counts as alive; once destroyed is set, SendMessage would no
  // longer reach the procedure.
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  hwnd->destroyed = true;
  hwnd->visible = false;
  hwnd->updateRect = RECT{0, 0, 0, 0};
  KillWindowTimers(hwnd);
  // Done after WM_DESTROY, so messages that the handler posted to its own window are dropped as
  // well.
  std::erase_if(reg.queue, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
  if (reg.focus == hwnd) reg.focus = nullptr;
  if (reg.active == hwnd) reg.active = nullptr;
  if (reg.foreground == hwnd) reg.foreground = nullptr;
  return 1;
}

BOOL IsWindow(HWND hwnd) { return Alive(hwnd) ? 1 : 0; }
HWND GetParent(HWND hwnd) { return Alive(hwnd) ? hwnd->parent : nullptr; }

// Created on first use and kept apart from the window list, so enumeration and FindWindow do not
// meet it. The size is copied on each call to follow SetScreenSize.
HWND GetDesktopWindow() {
  auto& reg = Registry();
  if (!reg.desktop) {
    reg.desktop = std::make_unique<Window>();
    reg.desktop->className = "#desktop";
    reg.desktop->visible = true;
  }
  Window& d = *reg.desktop;
  d.width = reg.screenWidth;
  d.height = reg.screenHeight;
  return reg.desktop.get();
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> result;
  for (auto& w : Registry().windows)
    if (!w->destroyed && !(w->style & WS_CHILD)) result.push_back(w.get());
  return result;
}

std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> result;
  for (auto& w : Registry().windows)
    if (!w->destroyed && (w->style & WS_CHILD) && w->parent == parent) result.push_back(w.get());
  return result;
}

// An empty class name or title matches any. Only windows without WS_CHILD are searched, and of
// several matches the one created first wins.
HWND FindWindow(const std::string& className, const std::string& title) {
  for (HWND w : TopLevelWindows())
    if ((className.empty() || w->className == className) && (title.empty() || w->text == title)) return w;
  return nullptr;
}

UINT RegisterWindowMessage(const std::string& name) {
  auto& reg = Registry();
  auto it = reg.registeredMessages.find(name);
  if (it != reg.registeredMessages.end()) return it->second;
  // Names are only ever cleared all together, so the count gives the next free number: the first
  // name gets 0xC000, the second 0xC001.
  UINT id = 0xC000 + static_cast<UINT>(reg.registeredMessages.size());
  reg.registeredMessages[name] = id;
  return id;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!Alive(hwnd) || !hwnd->proc) return 0;
  return hwnd->proc(hwnd, message, wParam, lParam);
}

// A null window is accepted, and the message can then be read from the queue, but DispatchMessage
// delivers it to nobody.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !Alive(hwnd)) return 0;
  Registry().queue.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount()});
  return 1;
}

// Sets a flag instead of queueing a message, so the quit comes out after the queued messages that
// pass the filter. A second call before then replaces the exit code.
void PostQuitMessage(int exitCode) {
  Registry().quitPosted = true;
  Registry().quitCode = exitCode;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    // Clearing the update rectangle is what ends the paint request; otherwise PeekMessage would
    // offer the same WM_PAINT again and again.
    case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
    case WM_ERASEBKGND: return 1;
    // WM_SIZE and WM_MOVE after SetWindowPos come from here, so a procedure that handles this
    // message without passing it on gets neither. At 800 by 600 the size parameter is 600 * 65536
    // + 800.
    case WM_WINDOWPOSCHANGED:
      if (Alive(hwnd)) {
        SendMessage(hwnd, WM_SIZE, hwnd->iconic ? SIZE_MINIMIZED : SIZE_RESTORED,
                    hwnd->iconic ? 0 : MAKELPARAM(hwnd->width, hwnd->height));
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(hwnd->x, hwnd->y));
      }
      return 0;
    default: return 0;
  }
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

// Looks in a fixed order: queued messages, quit, painting, timers. A window filter matches that
// exact window, not its children, and does not hold back the quit message.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT minMessage, UINT maxMessage, UINT removeFlags) {
  if (WindowBackend().pumpEvents) WindowBackend().pumpEvents();
  auto& reg = Registry();
  bool remove = (removeFlags & PM_REMOVE) != 0;
  for (auto it = reg.queue.begin(); it != reg.queue.end(); ++it) {
    if (hwnd && it->hwnd != hwnd) continue;
    if (!InRange(it->message, minMessage, maxMessage)) continue;
    if (msg) *msg = *it;
    if (remove) reg.queue.erase(it);
    return 1;
  }
  if (reg.quitPosted && InRange(WM_QUIT, minMessage, maxMessage)) {
    if (msg) *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(reg.quitCode), 0, GetTickCount()};
    if (remove) reg.quitPosted = false;
    return 1;
  }
  if (InRange(WM_PAINT, minMessage, maxMessage)) {
    if (HWND w = FirstWindowToPaint(hwnd)) {
      // PM_REMOVE has no effect here: the message keeps coming until the window's update rectangle
      // is emptied by BeginPaint or ValidateRect.
      if (msg) *msg = MSG{w, WM_PAINT, 0, 0, GetTickCount()};
      return 1;
    }
  }
  // Timers come last, so a fast timer cannot keep painting from its turn. With remove set, the
  // timer is armed again from now.
  if (InRange(WM_TIMER, minMessage, maxMessage) && TakeDueTimer(hwnd, remove, msg)) return 1;
  return 0;
}

int GetMessage(MSG* msg, HWND hwnd, UINT minMessage, UINT maxMessage) {
  auto& reg = Registry();
  for (;;) {
    if (PeekMessage(msg, hwnd, minMessage, maxMessage, PM_REMOVE)) return msg->message == WM_QUIT ? 0 : 1;
    // A timer message outside the asked range never comes out of the peek above.
    int64_t wait = InRange(WM_TIMER, minMessage, maxMessage) ? MillisecondsToNextTimer(hwnd) : -1;
    if (reg.waitHandler) {
      // The handler gets the milliseconds until the next timer, or UINT32_MAX when there is none.
      // Returning true means look again; false falls through to the stalled exit below.
      if (reg.waitHandler(wait < 0 ? UINT32_MAX : static_cast<uint32_t>(wait))) continue;
    } else if (wait >= 0) {
      // A driven clock does not move by itself, so it is pushed forward to the due time. A 500 ms
      // timer armed at 1000 has 300 left at 1200; after advancing by 300 the next peek finds it
      // due.
      if (IsClockDriven())
        AdvanceDrivenClock(static_cast<uint32_t>(wait));
      else
        Sleep(static_cast<uint32_t>(wait));
      continue;
    }
    // Nothing is queued and nothing can arrive: end the loop rather than hang.
    reg.stalled = true;
    // This quit was not posted by the program; MessageLoopStalled tells it from a real one, and
    // stays true until ResetWindows.
    if (msg) *msg = MSG{nullptr, WM_QUIT, 0, 0, GetTickCount()};
    return 0;
  }
}

// Only reports whether the message is a plain key press or release; it does not queue a WM_CHAR.
BOOL TranslateMessage(const MSG* msg) {
  return msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) ? 1 : 0;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  // The backend sees the message first, and one that it takes does not reach the window procedure.
  if (DispatchBackendMessage(*msg)) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

bool MessageLoopStalled() { return Registry().stalled; }
size_t QueuedMessageCount() { return Registry().queue.size(); }
void SetMessageWaitHandler(MessageWaitHandler handler) { Registry().waitHandler = handler; }

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
  if (!Alive(hwnd)) return 0;
  RECT client{0, 0, hwnd->width, hwnd->height};
  RECT r = rect ? IntersectRects(*rect, client) : client;
  // The region is a single rectangle, so separate parts grow into one that encloses both:
  // 0,0,10,10 and 90,90,100,100 become 0,0,100,100.
  hwnd->updateRect = UnionRects(hwnd->updateRect, r);
  return 1;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  if (!Alive(hwnd)) return 0;
  if (!rect) {
    hwnd->updateRect = RECT{0, 0, 0, 0};
    return 1;
  }
  // A rectangle update region only shrinks when the validated part covers it fully.
  RECT both = IntersectRects(hwnd->updateRect, *rect);
  // With an update rectangle of 0,0,100,100, validating 0,0,100,50 changes nothing, because the
  // overlap ends at 50 and not at 100. The lower half would otherwise be lost.
  if (both.left == hwnd->updateRect.left && both.top == hwnd->updateRect.top &&
      both.right == hwnd->updateRect.right && both.bottom == hwnd->updateRect.bottom)
    hwnd->updateRect = RECT{0, 0, 0, 0};
  return 1;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  if (!Alive(hwnd)) return 0;
  if (rect) *rect = hwnd->updateRect;
  return IsRectEmpty(hwnd->updateRect) ? 0 : 1;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!Alive(hwnd)) return 0;
  // Calls the procedure directly, so the window paints ahead of anything waiting in the queue.
  if (!IsRectEmpty(hwnd->updateRect)) SendMessage(hwnd, WM_PAINT, 0, 0);
  return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  if (!Alive(hwnd) || !paint) return nullptr;
  HDC dc = CreateDcOnImage(&hwnd->surface);
  dc->window = hwnd;
  dc->systemClip = hwnd->updateRect;
  dc->hasSystemClip = true;
  paint->hdc = dc;
  paint->fErase = 1;
  paint->rcPaint = hwnd->updateRect;
  // Emptied only after the clip and rcPaint have taken their copies. Anything invalidated during
  // painting starts a new region and brings another WM_PAINT.
  hwnd->updateRect = RECT{0, 0, 0, 0};
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint) return 0;
  // The DC is deleted even if the window was destroyed while painting; only the notice to the
  // backend needs a living window.
  DeleteDC(paint->hdc);
  if (Alive(hwnd) && WindowBackend().surfacePainted) WindowBackend().surfacePainted(hwnd, paint->rcPaint);
  return 1;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) {
    hwnd = GetDesktopWindow();
    // GetDesktopWindow sets only the size fields, so the desktop's pixels are brought to the
    // screen size here, when somebody first wants to draw on them.
    ResizeSurface(*hwnd, hwnd->width, hwnd->height);
  }
  if (!Alive(hwnd)) return nullptr;
  HDC dc = CreateDcOnImage(&hwnd->surface);
  dc->window = hwnd;
  ++hwnd->openDcs;
  return dc;
}

int ReleaseDC(HWND hwnd, HDC dc) {
  int released = DeleteDC(dc);
  if (released && Alive(hwnd) && hwnd->openDcs > 0) {
    --hwnd->openDcs;
    // A DC from GetDC has no update rectangle to tell which part was drawn, so the whole client
    // area is reported.
    if (WindowBackend().surfacePainted) WindowBackend().surfacePainted(hwnd, RECT{0, 0, hwnd->width, hwnd->height});
  }
  return released;
}

Image* WindowSurface(HWND hwnd) { return Alive(hwnd) ? &hwnd->surface : nullptr; }

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return 0;
  if (hwnd == GetDesktopWindow()) {
    *rect = RECT{0, 0, Registry().screenWidth, Registry().screenHeight};
    return 1;
  }
  if (!Alive(hwnd)) return 0;
  *rect = hwnd->iconic ? RECT{0, 0, 0, 0} : RECT{0, 0, hwnd->width, hwnd->height};
  return 1;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!Alive(hwnd) || !rect) return 0;
  *rect = RECT{hwnd->x, hwnd->y, hwnd->x + hwnd->width, hwnd->y + hwnd->height};
  return 1;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (!Alive(hwnd) || !point) return 0;
  // Child positions are relative to their parent's client area.
  for (HWND w = hwnd; w; w = (w->style & WS_CHILD) ? w->parent : nullptr) {
    // A child at 10,20 inside a top-level window at 100,100 turns the point 5,5 into 15,25 and
    // then 115,125.
    point->x += w->x;
    point->y += w->y;
  }
  return 1;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (!Alive(hwnd) || !point) return 0;
  POINT origin{0, 0};
  // Mapping the client origin gives the total offset to take off: with an origin at 110,120 the
  // screen point 115,125 becomes 5,5.
  ClientToScreen(hwnd, &origin);
  point->x -= origin.x;
  point->y -= origin.y;
  return 1;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  if (!Alive(hwnd)) return 0;
  if (!(flags & SWP_NOZORDER)) {
    // Only these two special values of insertAfter have an effect; another window given there does
    // not change the order.
    if (insertAfter == HWND_TOPMOST) hwnd->topMost = true;
    if (insertAfter == HWND_NOTOPMOST) hwnd->topMost = false;
  }
  if (!(flags & SWP_NOMOVE)) {
    hwnd->x = BoundPosition(x);
    hwnd->y = BoundPosition(y);
  }
  if (!(flags & SWP_NOSIZE)) {
    hwnd->width = BoundSide(width);
    hwnd->height = BoundSide(height);
    ResizeSurface(*hwnd, hwnd->width, hwnd->height);
  }
  if (flags & SWP_SHOWWINDOW) hwnd->visible = true;
  if (flags & SWP_HIDEWINDOW) hwnd->visible = false;
  // Sent after all fields are updated, so handlers read the new position and size, and sent even
  // when the flags left both unchanged.
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, 0);
  return 1;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  BOOL ok = SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (ok && repaint) InvalidateRect(hwnd, nullptr, 1);
  return ok;
}

// Returns whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND hwnd, int command) {
  if (!Alive(hwnd)) return 0;
  BOOL was = hwnd->visible ? 1 : 0;
  bool wasIconic = hwnd->iconic;
  switch (command) {
    case SW_HIDE: hwnd->visible = false; break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      hwnd->visible = true;
      hwnd->iconic = true;
      break;
    default:
      hwnd->visible = true;
      hwnd->iconic = false;
      break;
  }
  // Hiding a window or showing one that already looks as asked sends nothing. Otherwise WM_SIZE
  // goes out first, so a layout can be done before the paint requested below.
  if (wasIconic != hwnd->iconic || (!was && hwnd->visible)) {
    SendMessage(hwnd, WM_SIZE, hwnd->iconic ? SIZE_MINIMIZED : SIZE_RESTORED,
                hwnd->iconic ? 0 : MAKELPARAM(hwnd->width, hwnd->height));
    if (!hwnd->iconic) InvalidateRect(hwnd, nullptr, 1);
  }
  return was;
}

BOOL IsWindowVisible(HWND hwnd) { return Alive(hwnd) && hwnd->visible ? 1 : 0; }
BOOL IsIconic(HWND hwnd) { return Alive(hwnd) && hwnd->iconic ? 1 : 0; }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  if (!Alive(hwnd)) return 0;
  BOOL wasDisabled = hwnd->enabled ? 0 : 1;
  // WM_ENABLE is sent only on a real change, while the return value tells whether the window was
  // disabled before the call.
  if (hwnd->enabled != (enable != 0)) {
    hwnd->enabled = enable != 0;
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) { return Alive(hwnd) && hwnd->enabled ? 1 : 0; }

BOOL SetWindowText(HWND hwnd, const std::string& text) {
  if (!Alive(hwnd)) return 0;
  hwnd->text = text;
  SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(hwnd->text.c_str()));
  return 1;
}

std::string GetWindowText(HWND hwnd) { return Alive(hwnd) ? hwnd->text : std::string(); }
void SetWindowUserData(HWND hwnd, LPARAM data) {
  if (Alive(hwnd)) hwnd->userData = data;
}
LPARAM GetWindowUserData(HWND hwnd) { return Alive(hwnd) ? hwnd->userData : 0; }

int GetSystemMetrics(int index) {
  if (index == SM_CXSCREEN) return Registry().screenWidth;
  if (index == SM_CYSCREEN) return Registry().screenHeight;
  return 0;
}

void SetScreenSize(int width, int height) {
  Registry().screenWidth = width;
  Registry().screenHeight = height;
}

HWND SetFocus(HWND hwnd) {
  auto& reg = Registry();
  HWND old = reg.focus;
  if (hwnd && !Alive(hwnd)) return nullptr;
  // Counts requests rather than changes, so asking for the focus again on the same window still
  // raises it; a dead handle has already been turned away.
  ++reg.focusRequests;
  if (old == hwnd) return old;
  // Stored before either message goes out, so GetFocus already names the new window inside the old
  // one's WM_KILLFOCUS handler.
  reg.focus = hwnd;
  if (Alive(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return Alive(Registry().focus) ? Registry().focus : nullptr; }

unsigned long FocusRequestCount() { return Registry().focusRequests; }

HWND SetActiveWindow(HWND hwnd) {
  auto& reg = Registry();
  HWND old = reg.active;
  if (hwnd && !Alive(hwnd)) return nullptr;
  if (old == hwnd) return old;
  reg.active = hwnd;
  if (Alive(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
  if (hwnd) SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  return old;
}

HWND GetActiveWindow() { return Alive(Registry().active) ? Registry().active : nullptr; }

BOOL SetForegroundWindow(HWND hwnd) {
  if (!Alive(hwnd)) return 0;
  // Set before the activation, so a WM_ACTIVATE handler already sees the new foreground window.
  Registry().foreground = hwnd;
  SetActiveWindow(hwnd);
  return 1;
}

HWND GetForegroundWindow() { return Alive(Registry().foreground) ? Registry().foreground : nullptr; }

// Frees the window objects without sending WM_DESTROY, so handles from before must not be used
// again. The serial and focus request counters run on, which keeps serials from repeating after a
// reset.
void ResetWindows() {
  auto& reg = Registry();
  reg.windows.clear();
  reg.classes.clear();
  reg.queue.clear();
  reg.quitPosted = false;
  reg.quitCode = 0;
  reg.stalled = false;
  reg.focus = reg.active = reg.foreground = nullptr;
  reg.screenWidth = 1920;
  reg.screenHeight = 1080;
  reg.desktop.reset();
  reg.registeredMessages.clear();
  reg.waitHandler = nullptr;
}
