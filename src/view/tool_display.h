// The modeless tool display window: its state, its handle and what its next
// paint draws, and the tool's display name used across the program's texts.
#pragma once
#include <array>
#include <string>

#include "definitions/tool_table.h"
#include "platform/canvas/gdi_types.h"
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
constexpr int TOOL_REPAINT_STRIP = 2;
constexpr int TOOL_PAINT_WITH_ARROWS = 3;  // PaintToolDisplay: figure, data and strip, as 1
constexpr int TOOL_STRIP_SLOTS = 11;
constexpr int TOOL_SELECT_SLOT = 5;
constexpr unsigned TOOL_ARROW_TIMER = 5;

extern ToolDisplayState gToolDisplay;
extern HWND gToolDialogWindow;     // nullptr while the window is closed
extern int gToolDialogRepaint;

// The tool's own name when it has one, else its type name by gLanguageEnglish;
// "No Tool" / "工具無し" for an undefined tool.
void FormatToolTypeName(const ToolRecord& tool, std::string& out);

// The window's procedure, which hands what the user does to these, is
// ToolDisplayDlgProc of shell/input/tool_display_messages.h.

// The pot strip cell k (0..10) shows: gNextToolNo + k - 5 wrapped once into 1..highestPot.
int ToolStripPot(int slot);
// One turn of the magazine: gNextToolNo + 1 (1 past the highest pot) or - 1
// (the highest pot below 1).
void StepNextToolForward();
void StepNextToolBack();

// Paints into a DC of gToolDialogWindow: what 1 or 3 the figure, the data text
// and the strip, 2 the strip only. Nothing in batch mode or without the window.
void PaintToolDisplay(int what);
// The dimension and holder columns beside the figure and the window title.
void DrawToolDataText(HDC dc, RECT figure, int pot, const ToolRecord& tool, const ToolLengthRecord& length,
                      const ArborRecord& arbor);
// Moves line 15 pixels down, then draws in it, sunken, the label of labelIndex
// and the value as "=%6.2f". Indices past the message file's labels name the
// T-throw's own lines (TOOL_LABEL_DISK_HEIGHT ..).
void DrawToolDimensionLine(HDC dc, int labelIndex, RECT& line, double value);
constexpr int TOOL_LABEL_DISK_HEIGHT = 19;
constexpr int TOOL_LABEL_THROW_CORNER = 20;
constexpr int TOOL_LABEL_UPPER_CORNER = 21;
constexpr int TOOL_LABEL_NECK_DIAMETER = 22;
// The four characters of a data-text label in the interface's language.
std::string ToolDataLabel(int labelIndex);
// The caption limit of the window title, in bytes with the terminator.
constexpr size_t TOOL_TITLE_BUFFER = 1024;

void ResetToolDisplayGlobals();
