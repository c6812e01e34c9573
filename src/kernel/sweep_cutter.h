// The fast engine's cutter of whole moves: a line or an arc swept in one pass,
// so that each node the move can reach is visited once and lowered to the
// lowest height the tool reaches over it anywhere along the move.
#pragma once
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "kernel/cut_context.h"
#include "kernel/node_update.h"
#include "kernel/tool_envelope.h"

// Sweeps the move of the block being cut, as the cut services give it (the
// caller has made its start the previous position and its end the control
// point). An arc's negative start radius is made positive (see SweepArcMove). The layers and sizes are those of
// gStockGrid; runMode is the run's RunMode. Returns 0 when the move was swept
// (also when nothing was cut), -1 when an arc cannot be swept or a sloped
// move's holder may meet the stock: nothing has been cut and the caller cuts
// it position by position. After a sweep the volume sums are 0;
// materialRemoved, arborHit and taperHit tell what it did.
int SweepToolAlongMove(float* heights, uint8_t* paint, int nx, int ny, int maxI, int maxJ, double pitch,
                       int runMode);

// The results a sweep starts from (what a sweep's results hold is merged in).
void ClearResultsForSweep();

// What the line and the arc sweeps share for one call.
struct SweepMove {
    float* heights = nullptr;
    uint8_t* paint = nullptr;
    int32_t* cutLines = nullptr;  // null when the layer does not exist
    const double* coords = nullptr;
    int nx = 0, ny = 0, maxI = 0, maxJ = 0;
    double p = 1;
    int runMode = 0;
    double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;  // start and end in the grid frame (tips)
    double zc = 0;                                          // corner centre at the start
    double R = 0, rr = 0;                                   // footprint of a planar sweep
    NodeRule shape;                                         // the tool, for the envelope
    CutMove move;                                           // the move, an arc's radius made positive
    double workOrigin[3] = {};

    bool batch = false, reproject = false, radiusOffsetMarks = false, rapidMarks = false, zoneHits = false;
    // A node beyond the flute limit may be cut (the holder check then has a say).
    bool zonesMayCut = false;
    uint8_t penCode = 0;
    int32_t cutLineValue = 0;
    int watchedNode = -1;
    float watchedHeight = 0;
    bool heightTest = true;

    // What the sweep found (flags, contact, dirty rectangle), for the piece
    // being cut; merged in piece order after every piece is cut.
    CutBandResults* out = nullptr;
    // The piece: the outer lines of the sweep's loop it cuts (rows, or
    // columns for a move along the rows), lineFirst and every lineStride-th
    // line after it up to lineLast.
    int lineFirst = INT_MIN, lineLast = INT_MAX, lineStride = 1;
    // And of a sweep whose outer lines are columns, the rows of each it cuts:
    // those alongFirst + k * alongStride (a band's rows of the move).
    int alongFirst = 0, alongStride = 1;
    // The planning pass: the sweep only records its outer lines, the nodes
    // across each and whether its lines may be cut in separate pieces.
    bool planning = false;
    int planFirst = 0, planLast = -1;
    long long planAcross = 0;
    bool planSplittable = false;
    bool planRowLines = true;  // the outer lines are the grid's rows
    // Outer lines that are columns whose rows may be cut apart (alongStride).
    bool planAlongSplittable = false;
};

// Footprint nodes (outer lines times the nodes across) worth a piece of their
// own: below that the hand-over costs more than it saves. 0: every sweep
// takes as many pieces as its lines and the pool allow, however small.
constexpr int SWEEP_MIN_NODES_PER_PIECE = 512;
// The smallest footprint handed to the bands at all: the wait for the last
// piece costs about the same for every move, and a smaller one gained nothing
// (on the wavy finish, a 6 mm ball: a 0.1 mm grid, 3,800 nodes a move, stays
// on the calling thread; 0.05 mm, 15,000 nodes, takes 16 pieces, 1.5x).
constexpr int SWEEP_MIN_BANDED_NODES = 8192;
// At most this many pieces per band: fewer, larger pieces than the normal
// engine's, as a sweep's lines hold little work each.
constexpr int SWEEP_PIECES_PER_BAND = 2;
extern int gSweepMinNodesPerPiece;
// false: the sloped ball's runs along the path are walked node by node only
// (the tests compare both ways); true: in the wide loop where it may.
extern bool gSweepWideLines;
// The widest vectors (bytes: 64, 32 or 16) the walk may take where the
// processor has them; the tests take each in turn.
extern int gSweepWideLineBytes;

// The envelope of the move's tool (rounded to float) at r (r < 0: from r2).
inline float SweepEnvelope(SweepMove& m, double tipZ, double cornerCentreZ, double r, double r2) {
    return static_cast<float>(ToolEnvelopeHeightOf(m.shape, tipZ, cornerCentreZ, r, r2));
}

// In the planning pass records lo..hi (the sweep's outer lines, `across`
// nodes each) and returns false; otherwise narrows lo..hi to the piece's lines
// and returns whether any remain. splittable false: the lines depend on each
// other and are cut in one piece; rowLines false: the lines are columns.
bool TakeSweepLines(SweepMove& m, int& lo, int& hi, long long across, bool splittable = true, bool rowLines = true);

// Lowers node (i, j) from h to z (the caller has found z < h). d2 >= 0 runs the
// zone test with that squared distance; withRapidMarks applies to lines only.
void SweepNodeUpdate(SweepMove& m, int i, int j, int idx, float z, float h, double d2, bool withRapidMarks);

// Whether a sloped move (a line, or an arc when line is false) whose tip comes
// down to lowestTip, swept with its cutting part alone, would leave out a zone
// beyond the flute limit (shank, holder, attachment) that the holder check
// lets cut and that may come down to a node within the move's reach (the
// stock's top for an arc). Such a move is cut position by position.
bool SlopedSweepLeavesOutZones(const SweepMove& m, bool line, double lowestTip);

// The line sweep of a set-up move (one piece of it, or all).
void SweepLineMove(SweepMove& m);

// A ball moving down or up in a vertical plane parallel to a grid axis (X
// when alongX), as part of SweepLineMove (kernel/sweep_ball_line.cpp).
void SweepSlopedBallInAxisPlane(SweepMove& m, bool alongX);

// Grid index of a lower bound (ceil) and of an upper bound (trunc) in units of
// the pitch, kept within -1..n so that values far off the grid convert safely.
// (Inline, so that the wide variants of a sweep take them in.)
inline int SweepFirstIndex(double b, double p, int n) {
    const double v = std::ceil(b / p);
    if (!(v >= -1)) return -1;
    return v > n ? n : static_cast<int>(v);
}
inline int SweepLastIndex(double b, double p, int n) {
    const double v = std::trunc(b / p);
    if (!(v >= -1)) return -1;
    return v > n ? n : static_cast<int>(v);
}
// Drops a range that misses 0..n-1 (false), else clamps it.
inline bool SweepClampRange(int& lo, int& hi, int n) {
    if (lo >= n || hi < 0) return false;
    lo = std::max(lo, 0);
    hi = std::min(hi, n - 1);
    return true;
}
