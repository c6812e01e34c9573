// What happens to one grid node when the current tool stands at one position:
// the envelope height at the node's radial distance, whether and how far the
// node is lowered, its paint byte and cut line number, the checks it raises,
// the material it contributes and how the view learns of the change.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "kernel/cut_context.h"
#include "kernel/cut_results.h"
#include "kernel/cutting_profile.h"
#include "kernel/stock_grid.h"

struct BallBefore;  // envelope_row.h

// Check levels as the kernel reads them from the settings.
enum ArborCheckLevel : int {
    ARBOR_CHECK_NO = 0,
    ARBOR_CHECK_OUTPUT = 1,
    ARBOR_CHECK_CUT = 2,
    ARBOR_CHECK_YES = 3,
    ARBOR_CHECK_STOP = 4,
};
enum ToolCheckLevel : int { TOOL_CHECK_NO = 0, TOOL_CHECK_OUTPUT = 1, TOOL_CHECK_YES = 2, TOOL_CHECK_STOP = 3 };

// Sets PAINT_PENKI on node idx = i + j * nx of the current paint layer and on
// each of its eight neighbours that exists.
void MarkNodeNeighbourhood(int idx, int i, int j);

// Writes the NC number of the block being cut into one cut-line entry.
void StoreCutLineNumber(int32_t& entry);

// The NC number StoreCutLineNumber writes: the reader's block count at the
// main level, the line in the current file in a sub-program; negated for a
// block replayed by the look-ahead (as the run's cut services give it).
int32_t CurrentCutLineNumber();

// Records a contact at squared radius r2 with the envelope at envelopeZ over a
// tip at tipZ in gContact.
void RecordContact(double r2, double envelopeZ, double tipZ);

// Projects the node (coords[i], coords[j], z) into its screen point with the
// view's projection and grows gDirtyRect; nothing in batch mode.
void ReprojectNode(int i, int j, int idx, double z);
// The same within a cut, with the context the cut has taken.
void ReprojectCutNode(int i, int j, int idx, double z);
// The same growing rect (a piece's own) instead of gDirtyRect.
void ReprojectCutNode(DirtyRect& rect, int i, int j, int idx, double z);

// What one band of rows found, combined into the shared records after the
// bands have finished, in band order, so that the outcome equals that of one
// thread cutting the bands one after the other.
struct CutBandResults {
    int arborHit = 0, taperHit = 0, lengthHit = 0, chipHit = 0, attachmentHit = 0;
    int materialRemoved = 0;
    int contact = CONTACT_NONE;
    int lastCutDirection = -1;   // -1: nothing cut with direction tracking
    int firstCutDirection = -1;
    unsigned cutDirectionMask = 0;  // bit per code cut
    int watchedNodeCut = 0;
    int marked = 0;                 // markState must become 2
    int contactRecorded = 0;
    double minRadius = 100000.0, minRadiusHeight = 0;
    double maxRadius = 0, maxRadiusHeight = 0;
    ToolRequirement requirement;
    DirtyRect dirty;
    std::vector<int> foreignMarks;   // penki marks on rows outside the band
    std::vector<int> firstRowCuts;   // nodes of the band's first row that were cut
    std::vector<float> envelopeScratch;  // the band's envelope heights of one half-row
    std::vector<uint8_t> codeScratch;    // and the cut directions of its nodes
    std::vector<double> distanceScratch;  // the squared column distances of a position's footprint
    std::vector<float> distanceScratchF;  // and the same rounded to float
};

// Everything the node updates of one position read, taken from the parameter
// blocks, the profile, the settings, the move and the run's context before the
// bands start.
// Each band works on its own copy, so the hot loop reads nothing shared.
struct NodeRule {
    // What changes from one position (or move) to the next comes first, so
    // that a position handed ahead passes on this part alone while the rest
    // stays as it was (see NODE_RULE_POSITION_BYTES).
    double toolX = 0, toolY = 0, tip = 0;
    double cornerCentreZ = 0;
    double crossX = 0, crossY = 0;
    float tipF = 0;
    float lengthLimitZ = 0;
    int sweep = 0;
    int firstColumn = 0, lastColumn = -1, centreColumn = 0, centreColumnPlus1 = 0;
    int32_t cutLineValue = 0;
    bool clearanceTest = false;
    bool leftHalf = false, rightHalf = false;
    bool vertical = false, rapidInterference = false;

    float* heights = nullptr;
    uint8_t* paint = nullptr;
    int32_t* cutLines = nullptr;  // null when the layer does not exist
    uint8_t* markPaint = nullptr;  // the grid's current paint layer
    const double* coords = nullptr;
    int16_t* screenXY = nullptr;
    int nx = 0, maxI = 0, maxJ = 0, nodeCount = 0;
    double cellArea = 0;

    ToolProfile p;
    bool oval = false, hollowCorner = false, length2 = false, length3 = false, neckAnglePositive = false;
    double l2 = 0, l3 = 0, halfDiameter = 0;
    bool arborDefined = false;
    int arborKind = 0, arborCount = 0;
    int arborLinear[PROFILE_ARBOR_SLOTS] = {};
    bool attachmentCheck = false;
    int attachmentCount = 0;
    // ZonesFloorAboveTip of the above, taken once with them.
    double zonesFloorAboveTip = std::numeric_limits<double>::infinity();

    int arborLevel = 0, heightCheck = 0, chipCheck = 0;
    bool radiusOffsetMarks = false, optimising = false;
    bool volumeWanted = false, torque = false, fast = false, batch = false, reproject = false;
    bool shankRequirement = false;
    uint8_t penCode = 0;
    int watchedNode = -1;
    float watchedHeight = 0;
    bool heightTest = true;
    int latticeStep = 1;
    ProjectNodeFn project = nullptr;
    bool wideLoop = true;  // the common case by the wide loop, on every thread
    PeakFilter peak;
};

// The bytes of a NodeRule that a position changes (those before `heights`).
constexpr size_t NODE_RULE_POSITION_BYTES = offsetof(NodeRule, heights);

extern NodeRule gNodeRule;

// Whether a node the rule cuts needs nothing but its height, paint and cut
// line, and its point in the view where the run shows the cut: no mark, check
// or volume.
inline bool NodeRuleCutsPlain(const NodeRule& R) {
    return !R.radiusOffsetMarks && !R.rapidInterference && !(R.chipCheck >= TOOL_CHECK_OUTPUT && R.p.chipLimitSq > 0) &&
           R.heightCheck == TOOL_CHECK_NO && !R.volumeWanted;
}

// 1: every half-row is cut by the node-by-node rule alone, without the wide
// loop of the common case (which gives the same results; tests compare them).
extern int gNodeByNodeOnly;

// The fewest nodes above the tip in a half-row for which the wide loop pays;
// a shorter run is cut by the node rule.
constexpr int WIDE_LOOP_MIN_NODES = 8;
extern int gWideLoopMinNodes;

// Takes the snapshot of the position published in gCutStepParams.
void PrepareNodeRule();

// Fills the tool-shape part of R (profile, corner kind, lengths, arbor,
// attachment) from the current tool; PrepareNodeRule does this too.
void PrepareToolShape(NodeRule& R);

// The paint byte of a node the normal run cuts: the pen code with the bits of
// the direction the step crosses the node in (dx, dy: the tool point less the
// node), the top bit of the old byte kept; code is that direction's CUT_DIR_*.
// The fast engine paints the plain pen code instead.
inline uint8_t DirectionalPaintByte(const NodeRule& R, uint8_t old, double dx, double dy, int& code) {
    uint8_t bits;
    if (R.vertical) {
        code = CUT_DIR_VERTICAL;
        bits = PAINT_VERTICAL_CUT;
    } else {
        const double cross = R.crossX * dy - R.crossY * dx;
        if (cross < 0) {
            code = CUT_DIR_UP;
            bits = PAINT_UP_CUT;
        } else if (cross > 0) {
            code = CUT_DIR_DOWN;
            bits = PAINT_DOWN_CUT;
        } else {
            code = CUT_DIR_NONE;
            bits = 0;
        }
    }
    return static_cast<uint8_t>((old & 0x80) | bits | R.penCode);
}

// The zone heights of the tool shape in R, over its tip and corner-centre
// heights (R.tip, R.cornerCentreZ), at squared radial distance r2; r is the
// square root of r2 (CuttingEnvelopeHeight also takes r < 0 and then derives
// it where a zone needs it). The cutting part holds within the flute limit,
// the shank within the shank limit; the arbor gives false where no step
// holds the radius.
double CuttingEnvelopeHeight(const NodeRule& R, double r2, double r);
double ShankEnvelopeHeight(const NodeRule& R, double r2, double r);
bool ArborEnvelopeHeight(const NodeRule& R, double r2, double r, double& z);

// Per-row sums of removed volume and moment, kept for the grid's rows so that
// the total is added up row by row whatever the band split.
struct RowSums {
    std::vector<float> volume;
    std::vector<float> moment;
};
extern RowSums gRowSums;
void PrepareRowSums(int ny);

// Cuts rows firstRow..lastRow at the position published in gCutStepParams.
// Results go to `out` (cleared first); the per-row volume and moment to the
// row sums of the grid block.
void CutBandRows(int firstRow, int lastRow, CutBandResults& out);

// What a band's rows of a position found when nothing but the removal and
// the cut directions can come of them: the first and the last of its rows
// that cut a node with a direction (-1: none) and their codes, a mask bit per
// code cut, and whether any node was lowered. The bands' summaries give the
// position's outcome in row order (see cut_results.h).
struct RowsCutSummary {
    int firstRow = -1, lastRow = -1;
    int8_t firstCode = -1, lastCode = -1;
    uint8_t codeMask = 0;
    int8_t removed = 0;
};

// Rows firstRow, firstRow + step, ... up to lastRow of the position of rule (not
// gNodeRule, and read in place: it must stay unchanged while they are cut),
// summed up in summary; scratch holds the band's working space and the rest
// of its results. Reads no shared record (the contact and requirement
// records start from their start values), so only a position that cannot
// touch them, nor the row sums or marks, may be cut so (see cut_ahead.h).
// before: the ball these rows were cut with at the position before (see
// BallBefore; null: none); after, where given, takes this position's ball
// once the rows are cut (so it may be before); false when there is none to
// take (the rows were not cut as a ball's).
bool CutSpacedRowsOf(const NodeRule& rule, int firstRow, int lastRow, int step, RowsCutSummary& summary,
                     CutBandResults& scratch, const BallBefore* before = nullptr, BallBefore* after = nullptr);

// Adds one band's results (call in band order, bands[k] holding firstRow..lastRow).
void MergeBandResults(const CutBandResults& band);
// Makes out the results of a band that has cut nothing yet (the contact and
// requirement records start from the shared ones).
void StartBandResults(CutBandResults& out);
// The same, the contact and requirement records from their start values
// (reads no shared record: for a cut whose results cannot touch them).
void StartPlainBandResults(CutBandResults& out);
// Records a contact as RecordContact does, into a band's results.
void RecordBandContact(CutBandResults& out, double r2, double envelopeZ, double tipZ);
// Applies the marks the bands left on rows outside their own, and sums the
// row volumes of rows firstRow..lastRow in row order.
void FinishBandMerge(const CutBandResults* const* bands, const int* firstRows, const int* lastRows, int bandCount,
                     int firstRow, int lastRow);

// Envelope heights of the zones at squared radius r2 (r its square root) for
// the tool part of R (tip, corner-centre height, profile, arbor and
// attachment). The arbor and attachment forms give false where no step holds
// the node, which is then left alone.
double CuttingZoneHeight(const NodeRule& R, double r2, double r);
bool ArborZoneHeight(const NodeRule& R, double r2, double r, double& z);
bool AttachmentZoneHeight(const NodeRule& R, double adx, double ady, double& z);
// The shank requirement of a node the shank reaches under ARBOR CHECK OUTPUT:
// raises lu, lt and the taper slope in q and returns the zone height with lu in
// place of the length under the neck.
float ApplyShankRequirement(const NodeRule& R, ToolRequirement& q, double z, double r2, double r, float h);
