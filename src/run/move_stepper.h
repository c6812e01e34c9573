// The steps of one move, shared by the normal run, the fast engine and the
// plug-in simulation: the positions along a line or an arc in n steps and
// along a NURBS curve span by span, each handed to the engine's own action,
// and the checks that end a move or the run. Only the action differs between
// the engines: the kernel's cut and its evaluation, or the module's CUTWORK.
#pragma once
#include "platform/window/window_types.h"

enum StepOutcome : int { STEP_GO_ON = 0, STEP_END_MOVE = 1 };

// How an engine wants a line or an arc stepped.
struct StepForm {
  int count = 1;                 // n, at least 1
  bool singlePrecision = false;  // per-step line deltas rounded to float (the plug-in run)
  double normalRise = 0.0;       // an arc's rise along the plane normal over the whole move
  bool turnedPlane = false;      // arcs of the three-dimensional arc mode run in their turned frame
  // Lines: the steps whose tool footprint cannot reach the stock are passed
  // over (the kernel's cut would do nothing there), so a huge move costs only
  // its steps near the stock; so are the pieces of a line whose tip stays
  // above every node within the tool's reach, and the whole of an arc that
  // cannot reach the stock. The first and the last step are always taken.
  bool jumpUnreachable = false;
  bool tipMatters = true;  // false: only the footprint counts (a kegaki tool scribes at any height)
  // When set, the first and the last step of each run of passed-over steps are
  // handed to it (positions placed as for a step taken) in place of the cut:
  // the optimised program joins the air steps between them into one block.
  int (*airStep)(HWND hwnd, int k, int n, const double* step) = nullptr;
  // When set, a line descending along the tool axis far into or below the
  // material (for a kegaki tool any line along that axis) is not stepped where
  // each step only repeats the one before, one step lower (see
  // FindSteadyDescent): the first two steps of such a piece
  // are taken, this action brings the stock to where the piece's second last
  // step leaves it (the engine's cut, its results not looked at), and the
  // piece's last step is taken again in full. The heights, paint and lines
  // stepping leaves come out the same: each node ends at its lowest envelope.
  // A line that also moves in the plane is treated so where its whole tool
  // assembly lies below the stock's bottom (see FindDeepSteps), with deep
  // steps a moving pitch apart in the plane in the middle of the piece.
  int (*deepStep)(HWND hwnd, int k, int n, const double* step) = nullptr;
  // With deepStep: only the descents along the tool axis whose heights the
  // grid resolves step by step (HeightsResolveSteps), where every step of a
  // piece has the results of the one before it (an optimising run records
  // the kind and feed of each step).
  bool deepOnlyRepeating = false;
  // With deepStep: a helix about the grid's height axis that descends with
  // the whole tool below the stock's bottom is cut there only where a node
  // leaves one of the tool's zone circles (see FindDeepArcCuts): each node it
  // cuts ends below the bottom, maybe not as deep as stepping leaves it.
  bool deepArcs = false;
};

// The action at step k of n: gPreviousToolPosition and gControlPoint hold the
// step's ends, step[3] its change along the plane's first, second and normal
// axes. It answers STEP_GO_ON or STEP_END_MOVE.
using StepAction = int (*)(HWND hwnd, int k, int n, const double* step);
// Steps the current block (gNcBlock) k = 1..n while the action goes on;
// STEP_END_MOVE when it stopped the move.
int StepAlongMove(HWND hwnd, const StepForm& form, StepAction action);

// The action at point k of the m points of a NURBS span: the points are the
// current block's start and end (through TransformBlockPoints) and are in
// gPreviousToolPosition and gControlPoint; last: the curve's very last point;
// stepLength: the span's length / m.
using CurveAction = int (*)(HWND hwnd, int k, int m, bool last, double stepLength);
constexpr int CURVE_NOT_USABLE = -1;
// Steps the NURBS curve of the current block; CURVE_NOT_USABLE when its data
// cannot be evaluated, else the last outcome of the action. The block's motion
// is a rapid afterwards. With jumpUnreachable, the points of a piece of a span
// that cannot reach the stock (tipMatters as for lines) are not handed to the
// action, but for the span's last point: the piece lies within the hull of the
// control points of its Bezier form where the weights are positive and the
// knots rise, and the box of those, placed as the block's points are, misses
// the stock's reach (see SpanPartCanReachStock). A span has at most 2^31 - 1
// points.
// When airPoint is given, the first and the last point of each piece passed
// over are handed to it (placed as for a point taken) in place of the action.
// When deepPoint is given, a piece that lies with the whole tool below the
// stock's bottom within a sixteenth of the grid's pitch in the plane
// (SpanPartLiesDeep) hands only its last point to it, as the deep steps of a
// line (see StepForm): the nodes it cuts end below the bottom, at depths that
// may differ from stepping's.
int StepAlongNurbsCurve(HWND hwnd, CurveAction action, bool jumpUnreachable = false, bool tipMatters = true,
                        CurveAction airPoint = nullptr, CurveAction deepPoint = nullptr);

// An NC error of the reader ends the run: 1 (and gRunStopped set), else 0.
int EndRunOnNcError();
// After a cut step or a whole-move sweep: an alarm whose interference check
// stops the run, or the escape key (which stops it), ends the move.
int CheckStepEnd(HWND hwnd);
// An interference held back for the end of the move goes to its log now.
void LogPendingInterference();
