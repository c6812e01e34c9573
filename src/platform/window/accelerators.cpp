/*
 * Owns the accelerator tables in one registry, keyed by the pointer that serves as the handle, and
 * turns a key-down message matching an entry into a WM_COMMAND.
 */
#include "platform/window/accelerators.h"

#include <memory>
#include <unordered_map>

#include "platform/window/key_state.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace {
std::unordered_map<AcceleratorTable*, std::unique_ptr<AcceleratorTable>>& Tables() {
  static std::unordered_map<AcceleratorTable*, std::unique_ptr<AcceleratorTable>> tables;
  return tables;
}
bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
}  // namespace

HACCEL CreateAcceleratorTable(const std::vector<ACCEL>& entries) {
  auto table = std::make_unique<AcceleratorTable>();
  table->entries = entries;
  HACCEL handle = table.get();
  Tables().emplace(handle, std::move(table));
  return handle;
}

BOOL DestroyAcceleratorTable(HACCEL table) { return Tables().erase(table) ? 1 : 0; }

int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
  // The handle is looked up before it is dereferenced, so a null or destroyed one yields 0.
  if (!msg || !Tables().count(table)) return 0;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return 0;
  for (const ACCEL& a : table->entries) {
    if (!(a.fVirt & FVIRTKEY) || a.key != msg->wParam) continue;
    // Modifiers must match both ways: with Ctrl and Shift held, an entry of FVIRTKEY | FCONTROL
    // (0x09) is skipped, as Shift is down but not asked for.
    if (((a.fVirt & FSHIFT) != 0) != Down(VK_SHIFT)) continue;
    if (((a.fVirt & FCONTROL) != 0) != Down(VK_CONTROL)) continue;
    if (((a.fVirt & FALT) != 0) != Down(VK_MENU)) continue;
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}

void ResetAccelerators() { Tables().clear(); }
