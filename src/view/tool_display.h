// The modeless tool display window: its state, its handle and what its next
// paint draws, and the tool's display name used across the program's texts.
#pragma once
#include <array>
#include <string>

#include "definitions/tool_table.h"
#include "platform/window/window_types.h"

struct ToolRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct ToolDisplayState {
  int figureScale = 0;   // 0 whole tool with holder, 1 without holder, 2 cutting end
  ToolRect figureRect;
  std::array<ToolRect, 11> slotRects{};
  ToolRect forwardRect;
  ToolRect backRect;
  int arrowState = 0;
  int tickCount = 0;
  unsigned timerId = 0;
  int stepCount = 0, stepLimit = 0;
};

constexpr int TOOL_REPAINT_ALL = 0;
constexpr int TOOL_REPAINT_FIGURE_DATA_STRIP = 1;

extern ToolDisplayState gToolDisplay;
extern HWND gToolDialogWindow;     // nullptr while the window is closed
extern int gToolDialogRepaint;

// The tool's own name when it has one, else its type name by gLanguageEnglish;
// "No Tool" / "工具無し" for an undefined tool.
void FormatToolTypeName(const ToolRecord& tool, std::string& out);

// The tool display window, a modeless dialog.
constexpr int IDD_TOOL_DISPLAY = 214;
intptr_t ToolDisplayDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void ResetToolDisplayGlobals();
