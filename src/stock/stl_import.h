// Stocks from meshes, and the pitch a new stock gets.
#pragma once
#include <string>

#include "platform/window/window_types.h"

// Reads the mesh for its extents and sizes the grid (no grid memory touched).
int ScanStlBounds(HWND hwnd, int kind, const std::string& path);
// Fills the grid's heights from the mesh.
int CalcStockZFromStl(HWND hwnd, int kind, const std::string& path);
// Applies the pitch settings (automatic pitch over gWorkBox, minimum pitch,
// moving pitch) to a new stock: the result becomes the PITCH(WORK) value and
// gStockGrid.pitch. A result not above 0 is refused: 0, nothing stored.
int ChooseAutoStockPitch();
extern int gChooseAutoStockPitchCalls;

void ResetStlImportGlobals();
