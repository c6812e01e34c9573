// Files dropped on a window that accepts them (WS_EX_ACCEPTFILES or DragAcceptFiles).
#pragma once
#include <string>
#include <vector>

#include "platform/canvas/gdi_types.h"
#include "platform/window/window_types.h"

struct DropRecord {
  std::vector<std::string> files;
  POINT point;
};

void DragAcceptFiles(HWND hwnd, BOOL accept);
// With index 0xFFFFFFFF the file count; else copies the index-th name into buffer
// (cut to size - 1 characters and terminated; buffer may be null) and returns its length.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
std::string DragQueryFileName(HDROP drop, UINT index);
void DragFinish(HDROP drop);

// Headless input: sends WM_DROPFILES to a window that accepts files; returns whether
// it was delivered. The record is freed by DragFinish (or at reset).
bool InjectDroppedFiles(HWND hwnd, const std::vector<std::string>& files);
void ResetDrops();
