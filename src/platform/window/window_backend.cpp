/*
 * Keeps the single set of backend hooks and carries out the frame messages a backend posts, by
 * calling the window model's own functions.
 */
#include "platform/window/window_backend.h"

#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace {
WindowBackendHooks gHooks;
}

void SetWindowBackendHooks(const WindowBackendHooks& hooks) { gHooks = hooks; }
const WindowBackendHooks& WindowBackend() { return gHooks; }

bool DispatchBackendMessage(const MSG& msg) {
  switch (msg.message) {
    case WM_BACKEND_PLACED: {
      // A window destroyed while the message was queued is skipped, yet the message still counts
      // as handled.
      if (!IsWindow(msg.hwnd)) return true;
      const int oldWidth = msg.hwnd->width, oldHeight = msg.hwnd->height;
      // The position is read as signed, so 0xFFF6 places the window at -10; the size stays
      // unsigned.
      SetWindowPos(msg.hwnd, nullptr, static_cast<int16_t>(LOWORD(msg.wParam)),
                   static_cast<int16_t>(HIWORD(msg.wParam)), LOWORD(static_cast<uintptr_t>(msg.lParam)),
                   HIWORD(static_cast<uintptr_t>(msg.lParam)), SWP_NOZORDER | SWP_NOACTIVATE);
      // What the larger window uncovered is painted, as after the user's own resizing.
      const int width = msg.hwnd->width, height = msg.hwnd->height;
      // Growing from 100 x 80 to 120 x 90 invalidates x 100 to 120, then y 80 to 90 across the
      // full width.
      if (width > oldWidth) {
        const RECT strip{oldWidth, 0, width, height};
        InvalidateRect(msg.hwnd, &strip, 1);
      }
      if (height > oldHeight) {
        const RECT strip{0, oldHeight, width, height};
        InvalidateRect(msg.hwnd, &strip, 1);
      }
      return true;
    }
    case WM_BACKEND_SHOWN: ShowWindow(msg.hwnd, static_cast<int>(msg.wParam)); return true;
    case WM_BACKEND_ACTIVATED: SetForegroundWindow(msg.hwnd); return true;
    default: return false;
  }
}
