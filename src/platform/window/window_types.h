// The basic types of our window message model. Handles are opaque; message and
// command numbers keep the values the rest of the program was designed with.
#pragma once
#include <cstdint>

struct Window;                 // defined by the window layer
using HWND = Window*;
using UINT = unsigned int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using BOOL = int;
using COLORREF = uint32_t;     // 0x00BBGGRR
using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;

struct Menu;                   // platform/window/menu.h
struct Cursor;                 // platform/window/cursor.h
struct AcceleratorTable;       // platform/window/accelerators.h
struct DropRecord;             // platform/window/drop_files.h
struct Instance;               // the program's module: resources are ours, so it carries nothing
using HMENU = Menu*;
using HCURSOR = Cursor*;
using HACCEL = AcceleratorTable*;
using HDROP = DropRecord*;
using HINSTANCE = Instance*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
// Dialog procedures answer 1 for a message they handled, 0 otherwise.
using DLGPROC = intptr_t (*)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
};

constexpr BOOL TRUE_ = 1;
constexpr BOOL FALSE_ = 0;

inline constexpr uint16_t LOWORD(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
inline constexpr uint16_t HIWORD(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
inline constexpr WPARAM MAKEWPARAM(unsigned lo, unsigned hi) {
  return static_cast<WPARAM>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16));
}
inline constexpr LPARAM MAKELPARAM(unsigned lo, unsigned hi) {
  return static_cast<LPARAM>(static_cast<int32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
// Signed coordinates packed in an LPARAM of a mouse message.
inline constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<int16_t>(l & 0xFFFF); }
inline constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }
inline constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr int GetRValue(COLORREF c) { return c & 0xFF; }
inline constexpr int GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
inline constexpr int GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

// A point of the window system: two 32-bit integers.
struct POINT {
  int32_t x;
  int32_t y;
};
