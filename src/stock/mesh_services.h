// The mesh side of the stock files that the stock commands call: STL and DME
// kind detection, hole filling and the check drawing of an STL, and the STL
// and VRML writers.
#pragma once
#include <string>

#include "platform/window/window_types.h"

// The STL kind of a file (2 text, 3 binary, 4 byte-swapped binary); 0 when
// it is no STL.
int DetectStlType(const std::string& path);
// [DMFdata] STL FILTER: nodes the mesh left without a height take their
// neighbours'.
void FillGridHoles();
// [DMFdata] STL CHECK: the triangles of the file over the view.
void DrawStlWireframe(int kind, const std::string& path);

// The stock as STL (kinds 2..4) or facet VRML (5); 1 written, 0 not.
int WriteGridAsStlOrVrml(const std::string& path, int kind);
// The stock as a VRML elevation grid; 1 written, 0 not.
int WriteStockAsElevationGrid(const std::string& path);
