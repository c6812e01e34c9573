// Generators that turn one programmed block into simple moves for the block
// driver to hand out one per call: the holes of the drilling, tapping and
// boring cycles, and the straight moves that enclose the arc around an outside
// corner of radius compensation. Pure computations over the points passed in
// and the controller and run settings; the caller owns the lists.
#pragma once
#include <cstdint>

// The moves of one canned-cycle block along the tool axis (3 - first - second):
// positioning, R level, clearance, the cutting moves of the cycle code and the
// return, once per hole (repeat holes step on under G91). Points are appended
// to motions/points from count 0; at most capacity fit. Returns 1, or 0 when
// the block asks for more moves than capacity (the list then holds the first
// capacity moves).
int ExpandCannedCycle(int32_t cycleCode, const double startWords[3], const double endWords[3],
                      double bottom, double rPoint, double peckDepth, int32_t repeat,
                      int32_t incremental, int32_t returnMode, double initialLevel,
                      double thirdLevel, int32_t first, int32_t second, int32_t& count,
                      int32_t* motions, double (*points)[3], int32_t capacity);

// The R level and the hole bottom of a cycle on the tool axis, from the words
// ExpandCannedCycle takes (absolute, incremental from the initial level, or
// the HEIDENHAIN set-up from the initial level).
void CannedCycleLevels(double bottom, double rPoint, int32_t incremental, double initialLevel, double& rLevel,
                       double& bottomLevel);

// Appends to points the corner of the arc from start to end about centre
// (radius, MOTION_CW_ARC or MOTION_CCW_ARC), enclosed by its tangents: one
// meeting point up to a quarter turn, else two points a radius out along the
// tangents; then the arc's end. Nothing is appended past capacity.
void AppendArcEnvelopePoints(int32_t direction, const double start[3], const double end[3],
                             const double centre[3], double radius, int32_t first, int32_t second,
                             int32_t& count, double (*points)[3], int32_t capacity);
