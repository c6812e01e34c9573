/*
 * Holds one table of key states, indexed by virtual-key code and shared by setters and queries.
 * SetKeyDown records presses and releases, ScriptKeyDownAtQuery arms a countdown that
 * GetAsyncKeyState advances, and GetKeyState reads the table without changing it. Codes outside 0
 * to 255 read as up and set nothing.
 */
#include "platform/window/key_state.h"

#include <array>

#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"

namespace {
struct KeyTable {
  std::array<bool, 256> down{};
  std::array<bool, 256> pressedSinceQuery{};
  std::array<int, 256> downAtQuery{};  // 0: no script
};
KeyTable& Keys() {
  static KeyTable keys;
  return keys;
}
bool Valid(int vk) { return vk >= 0 && vk < 256; }
}  // namespace

short GetAsyncKeyState(int vk) {
  if (!Valid(vk)) return 0;
  // A run polls its stop keys here: the desktop's key events must reach the table.
  if (WindowBackend().pumpEvents) WindowBackend().pumpEvents();
  KeyTable& k = Keys();
  // With a count of 3, two queries leave 2 and then 1 and read up; the third reaches 0 and presses
  // the key.
  if (k.downAtQuery[vk] > 0 && --k.downAtQuery[vk] == 0) {
    k.down[vk] = true;
    k.pressedSinceQuery[vk] = true;
  }
  short state = k.down[vk] ? static_cast<short>(0x8000) : 0;
  if (k.pressedSinceQuery[vk]) state |= 1;
  k.pressedSinceQuery[vk] = false;
  return state;
}

short GetKeyState(int vk) {
  if (!Valid(vk)) return 0;
  return Keys().down[vk] ? static_cast<short>(0x8000) : 0;
}

void SetKeyDown(int vk, bool down) {
  if (!Valid(vk)) return;
  KeyTable& k = Keys();
  // Repeated downs of a held key are not new presses.
  if (down && !k.down[vk]) k.pressedSinceQuery[vk] = true;
  k.down[vk] = down;
  // A real key change cancels a pending script.
  k.downAtQuery[vk] = 0;
}

void ScriptKeyDownAtQuery(int vk, int queryCount) {
  if (!Valid(vk)) return;
  Keys().down[vk] = false;
  Keys().downAtQuery[vk] = queryCount < 1 ? 1 : queryCount;
}

void InjectKey(HWND hwnd, int vk, bool down) {
  SetKeyDown(vk, down);
  PostMessage(hwnd, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), down ? 1 : static_cast<LPARAM>(0xC0000001));
}

void ResetKeyState() { Keys() = KeyTable{}; }
