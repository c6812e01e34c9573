// The rotary (tilted) load: a DMF stock turned about an axis parallel to X or
// Y while it is loaded, by walking every cross-section of the source as a
// closed outline and keeping the top of the turned material over each node.
// The rotation also serves the mesh readers (ApplyRotaryToPoint).
#pragma once
#include <string>

enum RotaryAxis : int { ROTARY_AXIS_X = 0, ROTARY_AXIS_Y = 1, ROTARY_AXIS_Z = 2 };

// Set by the rotation dialog or the command line for one load command.
struct RotaryLoad {
  int pending = 0;
  int axis = ROTARY_AXIS_X;
  double centre[3] = {};
  double angle = 0.0;  // degrees
  double sine = 0.0, cosine = 1.0;
};

extern RotaryLoad gRotaryLoad;

// Turn in place by gRotaryLoad: a vector about the origin, a point about the centre.
void ApplyRotaryToVector(double v[3]);
void ApplyRotaryToPoint(double p[3]);

// Pass 1 over the open file (from its start): the turned bounds and the new
// grid size, set into gStockGrid (nx, ny, counts, pitch, origin, bottom) and
// gWorkBox. 0, with the stock unchanged, for a refused header, a short file, a
// turned stock too large for a grid, or the Z axis (its pass 2 would walk
// columns the rotation moves points across).
int ScanRotaryDmfBounds();
// Pass 2, after AllocStockGrid for the size pass 1 set: the turned heights. 1,
// or 0 on a short file.
int ReadRotaryDmfBody();

// The whole rotary DMF load: both passes, FinishStockDefinition, and the paint
// and block numbers cleared (a turned stock carries heights only). Messages: the
// Z axis refused, "Data Destroyed!", "Memory over! Try again!". 1 loaded, else 0.
int LoadRotaryDmfStock(const std::string& path);
// A loader plug-in's stock, already in the grid, turned the same way through a
// DMF written to a temporary file of its own (removed afterwards). A failed write
// shows "Please close some applications and try again!" ("Resource Over!") or
// "Write Error" ("Disk Over?") with the file and why, and leaves the stock as
// the plug-in made it.
// 1 turned, else 0.
int RotatePluginStockThroughDmf();

void ResetDmfRotaryGlobals();
