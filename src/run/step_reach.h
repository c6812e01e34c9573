// Where along a stepped move the tool can meet the stock: the kernel cuts
// nothing at a position whose tool tip is above the stock's top (or above
// every node within the tool's reach there) or whose footprint misses the
// grid's XY rectangle, so those steps can be passed over. A kegaki tool
// scribes at a depth below the stock's own surface whatever its tip height,
// so for it only the footprint counts (tipMatters false).
#pragma once
#include <vector>

#include "nc/nurbs.h"

// The steps first..last (within 1..n) of the line start + k x delta (program
// axes) whose tool footprint can reach the stock, with a margin of a pitch and
// a step on every side; 0 when no step can (first and last are then unset).
int FindReachableSteps(const double* start, const double* delta, int n, bool tipMatters, int& first, int& last);

// 1 when a tool position inside the box lo..hi (program axes) can reach the
// stock, with the same margins; non-finite bounds count as reaching.
int BoxCanReachStock(const double* lo, const double* hi, bool tipMatters);

// 1 when every tool position on the segment from..to (program axes) keeps its
// tip above the highest node within reach of tool, holder and attachment (or
// that reach misses the grid): cutting there changes nothing.
int SegmentStaysInAir(const double* from, const double* to);

// A run of steps first..last of a descent along the tool axis where each step
// meets the material as the step before it did, one step lower: no node within
// the tool's reach (as it stood before the move) lies within the height of the
// whole tool assembly, and a few steps, of the tip. Above that band each
// node the tool can cut is at its envelope of the step before; below it
// nothing is reached.
struct SteadyPiece {
  int first = 0, last = 0;
  // 0 for a descent along the tool axis; else the piece lies deep below the
  // stock (FindDeepSteps) and is cut at positions a moving pitch apart in the
  // plane, this being the line's advance in the plane per step.
  double planeStep = 0.0;
};

// The steady pieces (in step order, each at least minSteps long) of the line
// start + k x delta, k = 1..n, when it runs purely along the grid's height
// axis downward; none for any other line, or where the reach cannot be read.
// Without tipMatters (a kegaki tool, which scribes below the reference surface
// at any height) every step of a line along that axis is the same, either way.
void FindSteadyDescent(const double* start, const double* delta, int n, bool tipMatters, int minSteps,
                       std::vector<SteadyPiece>& out);

// 1 when the heights the grid holds (single precision) tell each step k =
// first..last of the line start + k x delta from the one before along the
// grid's height axis: their spacing at the farthest tip from 0, with the
// whole tool's height added, is at most half a step. Each step of a steady
// piece of such a descent then lowers, or leaves, the nodes as the step
// before did.
int HeightsResolveSteps(const double* start, const double* delta, int first, int last);

// The steps of a line that moves in the plane and along the tool axis (not a
// kegaki tool's) whose whole tool assembly, as far as ToolHeightReach goes and
// a few steps more, lies below the stock's bottom: no material is there, and a
// node that stepping would cut there ends below the bottom whatever the steps
// (nodes left below the bottom by earlier moves hold no material either). The
// piece (appended to out, at least minSteps long) has its advance in the plane
// per step; only lines advancing less than half planePitch per step qualify.
void FindDeepSteps(const double* start, const double* delta, int n, bool tipMatters, int minSteps,
                   double planePitch, std::vector<SteadyPiece>& out);

// The steps of the deep piece first..last of a helix about the grid's height
// axis (an arc in the grid's plane, centre and radius in program axes along
// the plane's axes f and s, position k at the angle startAngle + k x
// angleStep, the tip falling by -dz > 0 a step) that leave every node the
// piece cuts below the stock's bottom, in place of every step: for each node
// in reach and each radius of the tool's zones, the steps (window either
// side) where the node leaves that zone's circle. A node the zone covers at
// some step stays covered up to there, and each step lowers the zone more
// than its shape can rise over the step's advance in the plane, so the cut
// there reaches at least as deep. False when that cannot be had: a tool with
// an attachment (not round), a fall too small against the advance, or more
// cuts than a quarter of the piece's steps.
bool FindDeepArcCuts(const double* centre, int f, int s, double radius, double startAngle, double angleStep,
                     double dz, int first, int last, int window, std::vector<int>& cuts);

// A span of the current NURBS curve (gNurbs) as a Bezier segment over its
// knot interval: its control points in homogeneous form (x w, y w, z w, w),
// placed as the block's points are (TransformBlockPoints; the transforms
// there are affine, so the placed curve is this segment). The segment and
// every part of it lie within the box of their projected control points.
struct SpanBezier {
  int degree = 0;
  double scale[3] = {};  // the largest coordinate of the span's control points on each axis
  double points[NURBS_ORDER_MAX][4] = {};
};

// The Bezier form of span i; false when its control points or weights are
// not finite, its knots fall, or the rotation of mode 3 is in force (it is
// not applied point by point): the span is then not bounded. Weights of any
// sign are taken: a part whose Bezier weights differ in sign is not bounded
// (SpanPartCanReachStock answers 1 for it), its halves may be.
bool MakeSpanBezier(int span, SpanBezier& out);

// 1 when a tool position on the part u0..u1 (0..1 over the knot interval) of
// the span can reach the stock (BoxCanReachStock of the part's box, widened
// by the rounding the evaluation of points far out can carry).
int SpanPartCanReachStock(const SpanBezier& span, double u0, double u1, bool tipMatters);

// 1 when the part u0..u1 of the span lies, with the whole tool assembly, below
// the stock's bottom (as for FindDeepSteps; never for a kegaki tool, tipMatters
// false) and within a sixteenth of the grid's pitch in its plane.
int SpanPartLiesDeep(const SpanBezier& span, double u0, double u1, bool tipMatters);
