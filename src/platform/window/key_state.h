// Key state as a table. GetAsyncKeyState reads whether a key is down now; the
// headless backend lets a test set keys, or script a key to go down at the Nth
// query of it (for example ESCAPE down once N blocks have polled it).
#pragma once
#include "platform/window/window_types.h"

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F12 = 0x7B;

// Bit 15 set while the key is down; bit 0 when it was pressed since the last query.
short GetAsyncKeyState(int vk);
// Bit 15 set while down (as of the messages delivered so far).
short GetKeyState(int vk);

// Backend and test control.
void SetKeyDown(int vk, bool down);
// The key reads as up for the first queryCount - 1 queries from now and down from
// the queryCount-th on.
void ScriptKeyDownAtQuery(int vk, int queryCount);
// Sets the key and posts WM_KEYDOWN / WM_KEYUP to the window.
void InjectKey(HWND hwnd, int vk, bool down);
void ResetKeyState();
