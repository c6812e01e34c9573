// The stock as a mesh for other programs: a closed solid in ASCII STL, binary
// STL in either byte order or a VRML 2.0 IndexedFaceSet, or the bare heights as
// a VRML 2.0 ElevationGrid.
//
// The top surface is written as rectangles: runs of level cells, and of cells
// that slope in one direction only, merge into one rectangle, so a plain block
// costs a handful of faces. The solid is closed by four walls down to the stock
// bottom and a bottom face; every face runs counter-clockwise seen from outside.
// Every file written here can be read back by the STL reader.
//
// Each writer writes a new file beside the path and renames it over the path
// only when all of it is written, so a failed save leaves the old file as it was.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "stock/stock_file_kinds.h"

// The stock as STL (kinds 2..4) or facet VRML (5); 1 written, 0 not (no stock, an
// unknown kind, a file that cannot be created, a write error, more facets than a
// binary STL can count). No message: the save command reports a 0.
int WriteGridAsStlOrVrml(const std::string& path, int kind);
// The stock as a VRML elevation grid; 1 written, 0 not.
int WriteStockAsElevationGrid(const std::string& path);

// The quad P0, P1, P2, P3 as the triangles (P0, P1, P2) and (P3, P2, P1) in the
// STL form of kind (2 text, 3 binary, 4 byte-reversed binary); a triangle
// without area is left out. facets counts the triangles written. 1, or 0 on a
// write error.
int WriteQuadFacets(int kind, std::FILE* stream, const float quad[4][3], uint32_t* facets);

// Test hook: the n-th write from now on, and every one after it, fails as on a
// full disk (0: none fails).
void SetMeshWriteFailureAt(int n);
void ResetMeshExportGlobals();
