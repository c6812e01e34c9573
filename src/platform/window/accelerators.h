// Accelerator tables: a key with its modifier state that becomes a command.
#pragma once
#include <vector>

#include "platform/window/window_types.h"

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};

struct AcceleratorTable {
  std::vector<ACCEL> entries;
};

HACCEL CreateAcceleratorTable(const std::vector<ACCEL>& entries);
BOOL DestroyAcceleratorTable(HACCEL table);
// For a WM_KEYDOWN (or WM_SYSKEYDOWN) whose key and Shift, Ctrl and Alt state match
// an entry: sends WM_COMMAND (MAKEWPARAM(cmd, 1), 0) to hwnd and returns 1.
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);
void ResetAccelerators();
