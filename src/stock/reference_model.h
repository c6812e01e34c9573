// The basic and merge models on the stock lattice and the difference paint.
#pragma once
#include <string>

#include "platform/window/window_types.h"

// Loads a model from a grid file, an STL file or a loader plug-in onto the
// stock lattice (BASIC_MODEL_NO_HEIGHT where it has none); modelHeights is the
// heights pointer of the basic or the merge model. 1 when loaded, else 0.
int LoadReferenceModel(HWND hwnd, const std::string& path, float*& modelHeights);

// Difference paint of one node's paint byte: pen mode replaces / clears the pen
// field with the difference pen's code, penki mode sets / clears the penki bit.
void SetCellPaint(unsigned char& paint);
void ClearCellPaint(unsigned char& paint);
// Gives every node within radius of a node painted with pen (1..7, 99 penki)
// the same paint.
void GrowPaintByRadius(int pen, double radius);
