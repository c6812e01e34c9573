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

constexpr BOOL TRUE_ = 1;
constexpr BOOL FALSE_ = 0;

inline constexpr uint16_t LOWORD(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
inline constexpr uint16_t HIWORD(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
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
