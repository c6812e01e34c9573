// What the cutting kernel reports: the outcome of one tool position, where the
// tool touched the stock, what the current tool would need, the screen area
// that changed, and the peak filter that weights a move's volume.
#pragma once

// Cut direction codes of one cut node.
enum CutDirection : int {
    CUT_DIR_NONE = 0,      // cut with a zero cross product: no direction bits
    CUT_DIR_VERTICAL = 1,  // reached without XY motion (paint 0x30)
    CUT_DIR_UP = 2,        // paint 0x10
    CUT_DIR_DOWN = 3,      // paint 0x20
};

// Contact verdicts of the clearance test.
enum ContactKind : int { CONTACT_NONE = 0, CONTACT_TOUCHING = 1, CONTACT_NEAR = 2 };

struct CutResult {
    double removedVolume = 0;  // mm^3 at this position, summed in single precision
    double removedMoment = 0;  // radius times volume (V-VALUE TORQUE)
    int arborHit = 0;
    int taperHit = 0;
    int lengthHit = 0;
    int chipHit = 0;
    int attachmentHit = 0;
    int materialRemoved = 0;
    int contact = CONTACT_NONE;  // of the last node that touched or came near
    int lastCutDirection = CUT_DIR_NONE;
    int cutDirectionSummary = -1;  // -1 nothing cut yet, 0 mixed, else the common code
    int watchedNodeCut = 0;        // never cleared by the kernel
};

struct ContactRecord {
    int toolNo = 0;
    int overloadCutDirection = 0;  // written by the run loops, not the kernel
    double minRadius = 100000.0;
    double minRadiusHeight = 0;
    double maxRadius = 0;
    double maxRadiusHeight = 0;
    double position[3] = {0, 0, 0};
};

// Running maxima of what the current tool would need, per tool use.
struct ToolRequirement {
    double requiredLength = 0;
    double requiredHeight = 0;
    double requiredTipWidth = 0;
    double requiredCentreHeight = 0;
    double lu = 0;
    double lt = 0;  // -1.0: no taper can clear the stock
    double requiredTaperSlope = 0;
};

constexpr int DIRTY_RECT_RESET_MAX = -999999;
constexpr int DIRTY_RECT_RESET_MIN = 999999;

struct DirtyRect {
    int maxX = DIRTY_RECT_RESET_MAX;
    int maxY = DIRTY_RECT_RESET_MAX;
    int minX = DIRTY_RECT_RESET_MIN;
    int minY = DIRTY_RECT_RESET_MIN;
};

// Volume weighting of a move, set by the normal run loop before each move.
struct PeakFilter {
    int active = 0;
    double edgeDistance = 0;
    double depthThreshold = 0;
    double factor = 0;
};

extern CutResult gCutResult;
extern ContactRecord gContact;
extern ToolRequirement gToolRequirement;
extern DirtyRect gDirtyRect;
extern PeakFilter gPeakFilter;

// Start values of every record above.
void ResetCutResultGlobals();

// The clearing done before every position: hit flags, contact, sums and
// summary (lastCutDirection and watchedNodeCut stay), and the contact radii.
void ClearCutResultForPosition();

void ResetDirtyRect();

// Grows the rectangle by one screen point.
inline void GrowDirtyRect(DirtyRect& rect, int x, int y) {
    if (x > rect.maxX) rect.maxX = x;
    if (x < rect.minX) rect.minX = x;
    if (y > rect.maxY) rect.maxY = y;
    if (y < rect.minY) rect.minY = y;
}

// The summary rule: the first code cut, turned into 0 (mixed) by a later code
// of the opposite sense or without direction.
inline int CombineCutDirectionSummary(int summary, int code) {
    if (summary == -1) return code;
    if (summary == CUT_DIR_UP && (code == CUT_DIR_DOWN || code == CUT_DIR_NONE)) return 0;
    if (summary == CUT_DIR_DOWN && (code == CUT_DIR_UP || code == CUT_DIR_NONE)) return 0;
    return summary;
}

// Adds the cut directions of one band (firstCode and lastCode -1 when it cut
// none, mask a bit per code cut) after those of the bands before it: the last
// code is the band's last, and the summary is that of one thread: its first
// code, made mixed by any later code of the other sense or without direction.
// Every code of a band other than the overall first comes after it.
inline void TakeBandCutDirections(CutResult& c, int firstCode, int lastCode, unsigned mask) {
    if (lastCode >= 0) c.lastCutDirection = lastCode;
    if (firstCode < 0) return;
    int summary = c.cutDirectionSummary;
    if (summary == -1) summary = firstCode;
    for (int code = 0; code < 4; ++code)
        if (mask & (1u << code)) summary = CombineCutDirectionSummary(summary, code);
    c.cutDirectionSummary = summary;
}
