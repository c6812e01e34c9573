// The common case of the per-position cutter as one loop over a run of nodes
// of a row: the cutting part's envelope (flat bottom, ball or torus corner,
// flute side) at every node, written so that the compiler turns it into wide
// instructions, the width taken at run time for the machine it runs on. Each
// lane does the operations of the node-by-node rule in the same order, so the
// heights are the same to the bit.
#pragma once
#include <cstdint>
#include <limits>

// The envelope of the cutting part for one position.
struct EnvelopeRowShape {
    double toolX = 0;
    double tip = 0, cornerCentreZ = 0;
    double bottomLimitSq = 0, cornerLimitSq = 0, fluteLimitSq = 0;
    double cornerRadius = 0, cornerRadiusSq = 0, cornerCentreOffset = 0;
    double sideSlope = 0, sideOffset = 0;
    // Where the caller has them: (toolX - coords[i])^2 for the columns i of
    // the position's footprint, taken once for all its rows (null: from the
    // coordinates).
    const double* dx2 = nullptr;
    const float* dx2f = nullptr;  // the same rounded to float, for a first test in float
    // Set by the caller once a position: 1 / the grid's pitch (0: from the
    // coordinates), and BallCornerRisesFromTip.
    double invPitch = 0;
    bool cornerRisesFromTip = false;
    // The first and last node within the flute limit of the row cut before
    // (a start for this row's search; -1: none).
    int fluteHintLo = -1, fluteHintHi = -1;
};

// The squared distances (toolX - coords[i])^2 of columns first..last into
// dx2[i], and the same rounded to float into dx2f[i]: a position's table for
// all its rows (EnvelopeRowShape::dx2), in the machine's widest vectors.
void ColumnDistancesSq(double toolX, const double* coords, int first, int last, double* dx2, float* dx2f);

// A ball: a corner centred on the axis that reaches the flute limit.
inline bool IsBallShape(const EnvelopeRowShape& s) {
    return s.cornerCentreOffset == 0 && s.cornerLimitSq >= s.fluteLimitSq;
}

// Whether a ball's envelope is nowhere below the tip in its corner: where the
// corner starts, its lowest point, it is not (the ball's rows then need not
// tell it node by node).
bool BallCornerRisesFromTip(const EnvelopeRowShape& s);

// Which distance a node of the row is measured by: the full one, only the
// one along the row (across a Y sweep) or only the row's (across an X sweep).
enum EnvelopeDistance : int { ENVELOPE_FULL = 0, ENVELOPE_ROW_ONLY = 1, ENVELOPE_COLUMN_ONLY = 2 };

// What the loop found for nodes first..first+count-1 (memory order).
struct EnvelopeRowResult {
    int inFlute = 0;       // how many of them lie within the flute limit
    bool rising = false;   // their heights never fall from the tool's centre outward
};

// Writes zf[k], the envelope (rounded to float) of node first + k, and tells
// which nodes lie within the flute limit. outward is +1 when the run is walked
// from first upward (the right half of a row), -1 from its last node down;
// rising compares in that order, starting from the tip.
EnvelopeRowResult CuttingEnvelopeRow(const EnvelopeRowShape& s, const double* coords, int first, int count,
                                     double dy2, int distance, int outward, float* zf);

// What the plain cut of a run of nodes writes: the pen code, with the bits of
// the direction the step crosses each node in unless painting plainly.
struct PlainCutPaint {
    double toolX = 0, dy = 0;     // the tool point's column less the row's, and row offset
    double crossX = 0, crossY = 0;  // the step's XY motion
    bool vertical = false;        // a step without XY motion
    bool penOnly = false;         // the fast engine: the pen code is the whole byte
    uint8_t penCode = 0;
    int32_t* cutLines = nullptr;  // null: no cut-line layer
    int32_t cutLineValue = 0;
};

// Lowers each node first + k (k < count) that stands above zf[k] to it, with
// its paint byte and cut line; codes[k] becomes the node's CUT_DIR_* code, or
// CUT_DIR_NOT_CUT (codes holds count bytes).
// Returns the codes of the nodes cut, a bit per code.
constexpr uint8_t CUT_DIR_NOT_CUT = 0xFF;
unsigned LowerRowToEnvelope(const PlainCutPaint& q, const double* coords, const float* zf, float* heights,
                            uint8_t* paint, int first, int count, uint8_t* codes);

// The first and last of nodes first..first+count-1 (memory order) that stand
// above t: false when none does. Nodes no higher than the tip are never cut.
bool FindNodesAbove(const float* heights, int first, int count, float t, int& lo, int& hi);

// The plain cut of a half-row in one call: the nodes of rangeLo..rangeHi
// (memory order) above the tip are found, and when there are at least
// minNodes of them and their envelope rises outward, those within the flute
// limit are lowered to it (as LowerRowToEnvelope; zf and codes as there, zf
// from node lo, codes from the first node lowered).
enum PlainRowOutcome : int {
    PLAIN_ROW_NONE_ABOVE = 0,  // no node above the tip: nothing to do
    PLAIN_ROW_SHORT,           // fewer than minNodes: nothing done
    PLAIN_ROW_NOT_RISING,      // zf filled, nothing lowered
    PLAIN_ROW_CUT,             // lowered
};
struct PlainRowCut {
    int outcome = PLAIN_ROW_NONE_ABOVE;
    int lo = 0, hi = -1;  // the first and last node above the tip
    int inFlute = 0;
    unsigned seen = 0;    // the codes of the nodes cut, a bit per code
    int firstCut = 0, lastCut = -1;  // when seen: the first and last node cut, as indices of codes
};
// rowNodes: the nodes of the row (coords and zf hold at least as many).
PlainRowCut CutPlainHalfRow(const EnvelopeRowShape& s, const PlainCutPaint& q, const double* coords, float* heights,
                            uint8_t* paint, int rowNodes, int rangeLo, int rangeHi, int minNodes, double dy2,
                            int distance, int outward, float* zf, uint8_t* codes);

// The larger of highest and the highest of the heights of a box of rows x
// columns nodes, from heights[0], rows rowStride apart; or, once a row brings
// it to stopAt or above, that value, from the rows up to there.
double HighestInBox(const float* heights, long rowStride, int columns, int rows, double highest,
                    double stopAt = std::numeric_limits<double>::infinity());

// The plain cut of a whole row whose halves are measured alike, without a
// holder check: nodes rangeLo..centre are the left half (walked downward from
// centre), centre + 1..rangeHi the right. Outcomes as CutPlainHalfRow's (lo
// and hi over the row); the envelope must rise outward on both halves. The
// nodes lowered are first.. (leftCount of the left half, then rightCount of
// the right), their codes from codes[0]; each half's first and last node cut
// index those codes from the half's own first node (-1: none cut).
struct PlainWholeRowCut {
    int outcome = PLAIN_ROW_NONE_ABOVE;
    int lo = 0, hi = -1;
    unsigned seen = 0;
    int first = 0, leftCount = 0, rightCount = 0;
    int leftFrom = -1, leftTo = -1, rightFrom = -1, rightTo = -1;
};
PlainWholeRowCut CutPlainRow(const EnvelopeRowShape& s, const PlainCutPaint& q, const double* coords, float* heights,
                             uint8_t* paint, int rowNodes, int rangeLo, int centre, int rangeHi, int minNodes,
                             double dy2, int distance, float* zf, uint8_t* codes);

// The ball a band cut its rows with at the position before (the same tool,
// nothing cut or changed between): every node of those rows within its flute
// limit stands no higher than that ball's envelope, and heights only fall
// since. A node where this position's envelope stands above that one by more
// than either's rounding is then not cut, and its row's run need not reach it.
struct BallBefore {
    double toolX = 0, toolY = 0, cornerCentreZ = 0, tip = 0;
    double cornerRadiusSq = 0, fluteLimitSq = 0, bottomLimitSq = 0;
    int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;  // the band's rows and the columns it cut
};

// A ball's rows of one position, measured by the full distance (no sweep),
// each cut as CutPlainRow cuts it where its envelope rises outward over both
// halves, without the code of every node cut: rows from, from + step, ... up
// to lastRow, until one that the row-by-row cut must take (its envelope may
// not rise, or the watched node lies on it).
struct BallRowsJob {
    const EnvelopeRowShape* shape = nullptr;  // with the columns' squared distances (dx2, dx2f)
    PlainCutPaint paint;                      // dy and cutLines are the row's
    const double* coords = nullptr;
    float* heights = nullptr;  // the layers, rows nx apart
    uint8_t* paintLayer = nullptr;
    int32_t* cutLines = nullptr;  // null: no cut-line layer
    long nx = 0;
    double toolY = 0;
    // The position's columns (their nodes no other thread reads or writes
    // meanwhile), the left half up to centre.
    int rangeLo = 0, centre = 0, rangeHi = -1;
    int lastRow = -1, step = 1;
    int watchedNode = -1;
    bool directions = true;  // whether the cut directions are wanted (the fast engine paints the pen alone)
    // In and out: the flute nodes of the row cut before, where the next row's
    // search starts (-1: none); kept only where step is 1.
    int hintLo = -1, hintHi = -1;
    const BallBefore* before = nullptr;  // null: none known
};
struct BallRowsCut {
    int next = 0;  // the first row left to the row-by-row cut (past lastRow: none)
    bool removed = false;
    unsigned codeMask = 0;  // the codes of the nodes cut, a bit per code
    // The first and the last row that cut a node with a direction, and the
    // codes of its cuts first and last in the node rule's order (-1: none).
    int firstRow = -1, lastRow = -1;
    int firstCode = -1, lastCode = -1;
};
BallRowsCut CutBallRows(BallRowsJob& job, int from);
