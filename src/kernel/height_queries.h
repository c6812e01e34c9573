// Read-only height queries on the stock grid, used between cutting steps (each
// first waits for the positions being cut ahead, see cut_ahead.h): how
// high the current tool must stand to clear the stock under a point or along a
// segment, and where a move's rectangle first rises above a height.
#pragma once

// The start value of the maximum searches; a sampled segment that meets no
// node returns it, and the callers decide what that means.
constexpr double STOCK_HEIGHT_NONE = -9999999.0;

// The tool dropped onto the stock at point (x, y in the grid frame, z a tip
// height): the lowest tip height, not below z, at which no node inside the
// footprint rises above the envelope (moved inward by the tool clearance).
// A 32-bit float value.
double FindMaxStockHeightUnderTool(const double* point);

// The same along the XY segment p1-p2 (program frame, taken to the grid's by
// the work origin the cut services give), sampled at the moving
// pitch when the segment is parallel to an axis (or a point); for a diagonal
// segment the highest node of the box widened by the footprint radius, or the
// higher end point's z when the box misses the grid.
double FindMaxStockHeightAlongSegment(const double* p1, const double* p2);

// The highest node within reach of the current tool (cutting part, holder and
// attachment) anywhere along the segment p1-p2 (program frame, the plane axes
// of the grid), so that a move whose tip stays above it cannot meet the stock;
// STOCK_HEIGHT_NONE when that reach misses the grid, +infinity when searching
// it would visit more nodes than stepping the move.
double HighestNodeNearSegment(const double* p1, const double* p2);

// The highest node the move being cut can reach: set by the run engines for
// each move (HighestNodeNearSegment for a straight one, +infinity when not
// known). MoveReachTop is the lower of it and the stock's top: the holder steps
// above it and the tool positions whose tip is above it cannot meet the stock,
// so one tall node far off does not widen or add the cuts of every move.
// exact false: top is a lower bound of that node, which serves for the
// decisions above (the caller has made sure none differs).
void SetMoveReachTop(double top, bool exact = true);
double MoveReachTop();
// A height no node within the move's reach stands above: MoveReachTop where it
// is exact, else the stock's top.
double MoveReachCeiling();
// false: MoveReachTop is a lower bound (SetMoveReachTop's exact).
bool MoveReachExact();

// HighestNodeNearSegment without reading the nodes of columns
// firstColumn..lastColumn of rows firstRow..lastRow: exact (and true) when the
// searched box misses them or no node decides the value, else the highest
// node of the rest (STOCK_HEIGHT_NONE when none is left), a lower bound. The
// search stops at the first rows that bring it to stopAt or above: that
// lower bound then (exact false).
double HighestNodeNearSegmentOutside(const double* p1, const double* p2, int firstColumn, int lastColumn,
                                     int firstRow, int lastRow, double stopAt, bool& exact);

// 1 and out = the program-frame X and Y of the first node (rows from the
// first up, columns from the first up) of the XY rectangle of p1-p2 that
// stands strictly above z (program frame); 0 when there is none, without a
// stock, and in the path-only run modes.
int FindStockAboveHeight(const double* p1, const double* p2, double z, double* out);

// The radius the tool-shaped queries search within, from the profile and the
// ARBOR CHECK level.
double QueryFootprintRadius();
