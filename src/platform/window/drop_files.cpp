/*
 * Keeps the records of dropped files and answers queries about them. A drop, whether sent at once
 * or posted, becomes a heap record in one table, and its address travels as the WPARAM of
 * WM_DROPFILES. The receiver reads names through that handle until DragFinish erases the record or
 * ResetDrops clears the table. Queries look the handle up first, so a finished or null one yields
 * 0 or an empty name.
 */
#include "platform/window/drop_files.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"

namespace {
std::unordered_map<DropRecord*, std::unique_ptr<DropRecord>>& Drops() {
  static std::unordered_map<DropRecord*, std::unique_ptr<DropRecord>> drops;
  return drops;
}
bool Live(HDROP drop) { return drop && Drops().count(drop) != 0; }
}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  if (IsWindow(hwnd)) hwnd->acceptFiles = accept != 0;
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
  if (!Live(drop)) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->files.size());
  if (index >= drop->files.size()) return 0;
  const std::string& name = drop->files[index];
  if (!buffer || size == 0) return static_cast<UINT>(name.size());
  // One byte is kept for the terminator: a 10-character name with size 5 copies 4 characters and
  // returns 4, not the full length.
  size_t n = std::min<size_t>(name.size(), size - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

std::string DragQueryFileName(HDROP drop, UINT index) {
  if (!Live(drop) || index >= drop->files.size()) return std::string();
  return drop->files[index];
}

void DragFinish(HDROP drop) { Drops().erase(drop); }

namespace {
HDROP NewDrop(const std::vector<std::string>& files, POINT point) {
  auto record = std::make_unique<DropRecord>();
  record->files = files;
  record->point = point;
  // Taken before the move empties record; the address stays good because the table takes over the
  // same heap object.
  HDROP drop = record.get();
  Drops().emplace(drop, std::move(record));
  return drop;
}
}  // namespace

bool InjectDroppedFiles(HWND hwnd, const std::vector<std::string>& files) {
  // Unlike PostDroppedFiles, an empty list is still delivered here.
  if (!IsWindow(hwnd) || !hwnd->acceptFiles) return false;
  SendMessage(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(NewDrop(files, POINT{0, 0})), 0);
  return true;
}

bool PostDroppedFiles(HWND hwnd, const std::vector<std::string>& files, POINT client) {
  if (!IsWindow(hwnd) || !hwnd->acceptFiles || files.empty()) return false;
  return PostMessage(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(NewDrop(files, client)), 0) != 0;
}

void ResetDrops() { Drops().clear(); }
