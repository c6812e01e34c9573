/*
 * Keeps the cursor state in one function-local static: the handles made so far, the current
 * cursor, its position, the capture and the display count. Injected mouse input updates position
 * and cursor before it sends the message, so a window procedure that asks for either sees the new
 * values. Pictures sit in a separate map that a reset leaves alone.
 */
#include "platform/window/cursor.h"

#include <map>
#include <memory>

#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"

namespace {
struct CursorState {
  std::map<int, std::unique_ptr<Cursor>> loaded;
  HCURSOR current = nullptr;
  POINT position{0, 0};
  HWND capture = nullptr;
  int displayCount = 0;
};
CursorState& State() {
  static CursorState state;
  return state;
}
}  // namespace

namespace {
std::map<int, CursorPicture>& Pictures() {
  static std::map<int, CursorPicture> pictures;
  return pictures;
}
}  // namespace

void RegisterCursorPicture(int id, const CursorPicture& picture) { Pictures()[id] = picture; }

const CursorPicture* FindCursorPicture(int id) {
  auto it = Pictures().find(id);
  return it == Pictures().end() ? nullptr : &it->second;
}

HCURSOR LoadCursor(HINSTANCE, int id) {
  auto& loaded = State().loaded;
  auto it = loaded.find(id);
  // The map owns the Cursor through a unique_ptr, so the returned handle stays put when later ids
  // are added.
  if (it == loaded.end()) it = loaded.emplace(id, std::make_unique<Cursor>(Cursor{id})).first;
  return it->second.get();
}

int CursorId(HCURSOR cursor) { return cursor ? cursor->id : 0; }

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = State().current;
  State().current = cursor;
  return old;
}

HCURSOR GetCursor() { return State().current; }

// Gives back the previous value; 0 means a refused call or that no class cursor was set.
uintptr_t SetClassLong(HWND hwnd, int index, uintptr_t value) {
  if (!IsWindow(hwnd) || index != GCL_HCURSOR) return 0;
  HCURSOR old = hwnd->classCursor;
  hwnd->classCursor = reinterpret_cast<HCURSOR>(value);
  return reinterpret_cast<uintptr_t>(old);
}

uintptr_t GetClassLong(HWND hwnd, int index) {
  if (!IsWindow(hwnd) || index != GCL_HCURSOR) return 0;
  return reinterpret_cast<uintptr_t>(hwnd->classCursor);
}

int ShowCursor(BOOL show) { return show ? ++State().displayCount : --State().displayCount; }

BOOL GetCursorPos(POINT* point) {
  if (!point) return 0;
  *point = State().position;
  return 1;
}

BOOL SetCursorPos(int x, int y) {
  State().position = POINT{x, y};
  // Tells the backend of moves the program makes itself; NoteCursorPosition only stores a
  // position.
  if (WindowBackend().cursorMoved) WindowBackend().cursorMoved(x, y);
  return 1;
}

void NoteCursorPosition(POINT screen) { State().position = screen; }

void ShowClassCursor(HWND hwnd) {
  if (IsWindow(hwnd) && hwnd->classCursor) State().current = hwnd->classCursor;
}

HWND SetCapture(HWND hwnd) {
  HWND old = State().capture;
  // A window that is gone clears the capture instead.
  State().capture = IsWindow(hwnd) ? hwnd : nullptr;
  return old;
}

BOOL ReleaseCapture() {
  State().capture = nullptr;
  return 1;
}

// A captured window destroyed since then reads as no capture.
HWND GetCapture() { return IsWindow(State().capture) ? State().capture : nullptr; }

void InjectMouseMessage(HWND hwnd, UINT message, int clientX, int clientY, WPARAM keyFlags) {
  if (!IsWindow(hwnd)) return;
  POINT screen{clientX, clientY};
  ClientToScreen(hwnd, &screen);
  State().position = screen;
  if (hwnd->classCursor) State().current = hwnd->classCursor;
  SendMessage(hwnd, message, keyFlags, MAKELPARAM(static_cast<unsigned>(clientX), static_cast<unsigned>(clientY)));
}

void ResetCursors() {
  // Handles stay valid: loaded cursors live as long as the process.
  State().current = nullptr;
  State().position = POINT{0, 0};
  State().capture = nullptr;
  State().displayCount = 0;
}
