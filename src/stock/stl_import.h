// Stocks from meshes, and the pitch a new stock gets.
//
// A load runs DetectStlType (STL only), ScanStlBounds, AllocStockGrid with the
// coordinates, CalcStockZFromStl; FillGridHoles with [DMFdata] STL FILTER and
// DrawStlWireframe with STL CHECK. Each node gets the highest triangle above
// it, so undercuts and the mesh's underside do not reach the grid.
#pragma once
#include <string>

#include "platform/window/window_types.h"
#include "stock/stl_reader.h"
#include "stock/stock_file_kinds.h"

// The STL kind of a file (2 text, 3 binary, 4 byte-swapped binary); 0 when
// it is no STL. A file whose size fits its binary count exactly is binary even
// when its header reads like text.
int DetectStlType(const std::string& path);

// Reads the mesh for its extents and sizes the grid (no grid memory touched):
// origin, nx, ny, bottom, maxima, pitch (ChooseAutoStockPitch), the cell area
// and the tool for the pitch, gWorkBox. A file that holds no vertex, a vertex
// that is no finite number or a binary count beyond the file's length shows
// "Data Destroyed!"; a grid beyond the int range of nodes "Memory over! Try
// again!". Then 0, and the stock, its pitch and gWorkBox are as they were.
int ScanStlBounds(HWND hwnd, int kind, const std::string& path);
// Fills the grid's heights from the mesh (state cut, baseZ = bottomZ). 1, or 0
// with "Data Destroyed!" when the file can no longer be read as the scan read it
// (the rest stays at the bottom; the caller drops such a stock).
int CalcStockZFromStl(HWND hwnd, int kind, const std::string& path);
// A basic model (init BASIC_MODEL_NO_HEIGHT) or, with merging set, a merge
// model (init the stock bottom) on the stock's lattice into grid[nodeCount].
int CalcReferenceZFromStl(HWND hwnd, float* grid, int kind, const std::string& path, int merging);

// Applies the pitch settings (automatic pitch over gWorkBox, minimum pitch,
// moving pitch) to a new stock: the result becomes the PITCH(WORK) value and
// gStockGrid.pitch. A result not above 0 is refused: 0, nothing stored.
int ChooseAutoStockPitch();
extern int gChooseAutoStockPitchCalls;

// Fills grid (nodeCount values on the stock lattice) with init, then raises
// every node under a triangle of the mesh to the triangle's height there.
// 1, or 0 when the file could not be read to its end.
int RasterizeStlToGrid(HWND hwnd, int kind, const std::string& path, float* grid, float init);

// Where (x, y) lies against the triangle in the XY plane: 0 outside, 1 within
// 0.01 of a vertex, 2 on an edge, 3 inside.
int PointInTriangleXY(const StlTriangle& t, double x, double y);
// 1 when two of the three vertices are exactly equal.
int IsDegenerateTriangle(const float v[3][3]);
int IsDegenerateTriangleDouble(const double v[3][3]);

// [DMFdata] STL FILTER: a node left at the bottom between two raised
// neighbours of its row or column takes their mean.
void FillGridHoles();
// [DMFdata] STL CHECK: the triangles of the file drawn in red over the view.
void DrawStlWireframe(int kind, const std::string& path);

void ResetStlImportGlobals();
