// The geometry of cutter radius compensation: the offset element of one block,
// the side of the turn between two kept blocks, the intersection of two offset
// elements and the rounding to NC units in which positions are compared.
#pragma once
#include <cstdint>

enum : int32_t {
  COMP_OFFSET_START_UP = 0,  // the element that leads onto the offset path
  COMP_OFFSET_NORMAL = 1,
  COMP_OFFSET_CANCEL = 2,    // the element that leads off it
};

// Errors of IntersectOffsetElements.
enum : int32_t {
  INTERSECT_OK = 0,
  INTERSECT_OFF_ELEMENT = -1,  // no solution lies on both elements
  INTERSECT_DEGENERATE = -2,   // parallel lines, concentric arcs, a zero-length line
};

// The length in least input increments (UNIT), rounded half away from zero;
// lengths beyond the int32 range saturate. Two positions are equal in NC units
// when their rounded values are.
int32_t RoundToNcUnits(double length);

// Fills offsetNewest of gNcLookAhead from gNcBlock and the signed compRadius
// (positive: the tool centre left of the travel). mode COMP_OFFSET_*. Sets
// NC_ERROR_REVERSE_ARC under CHECK REVERSE ARC when an offset radius turns
// negative.
void ComputeCutterCompOffset(int32_t mode);

// Sets outsideCorner of gNcLookAhead from the turn between the end of older
// and the start of previous; returns it.
int32_t ComputeCornerTurn();

// One offset element as the intersection takes it: a line or rapid from start
// to end, or an arc about centre of the given radius.
struct OffsetElement {
  int32_t motion = 0;
  double start[3] = {};
  double end[3] = {};
  double centre[3] = {};
  double radius = 0.0;
};

// Up to two solutions: per solution the parameter along each element (0 at
// its start, 1 at its end) and the point on each (the same plane coordinates,
// each with its own tool-axis coordinate).
struct OffsetIntersection {
  int32_t count = 0;
  double t1[2] = {};
  double t2[2] = {};
  double points1[2][3] = {};
  double points2[2][3] = {};
  int32_t error = INTERSECT_OK;
};

// Intersects two offset elements in the plane of the axes first and second:
// two lines, a line and an arc (in either order), or two arcs. A rapid is a
// line here: taken as an arc it would meet a circle left over from an earlier
// block.
void IntersectOffsetElements(const OffsetElement& e1, const OffsetElement& e2, int32_t first,
                             int32_t second, OffsetIntersection& out);
void IntersectOffsetLines(const OffsetElement& e1, const OffsetElement& e2, int32_t first,
                          int32_t second, OffsetIntersection& out);
// The line's results go to slot 1 when lineFirst is 1, else to slot 2.
void IntersectOffsetLineArc(const OffsetElement& line, const OffsetElement& arc, int lineFirst,
                            int32_t first, int32_t second, OffsetIntersection& out);
void IntersectOffsetArcs(const OffsetElement& e1, const OffsetElement& e2, int32_t first,
                         int32_t second, OffsetIntersection& out);
