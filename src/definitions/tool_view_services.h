// What a tool-table read and a plug-in's tool change ask of the view's tool
// display: the tool figure's buffers before the current tool is chosen, the
// display back at the whole tool, a repaint of its window. The view installs
// the hooks as its tool figure loads (view/tool_figure.cpp); without them
// nothing happens.
#pragma once

struct ToolViewHooks {
  void (*prepareFigure)() = nullptr;  // the tool figure's buffers
  void (*resetScale)() = nullptr;     // the whole tool with its holder again
  void (*repaint)() = nullptr;        // the open tool display repaints now
};
void SetToolViewHooks(const ToolViewHooks& hooks);

// The hooks as the definition units call them; each does nothing without its hook.
void PrepareToolFigureBuffers();
void ResetToolDisplayScale();
void RepaintToolDisplayWindow();
