#include "kernel/cut_ahead.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

#include "kernel/cut_context.h"
#include "kernel/cut_pool.h"
#include "kernel/cut_results.h"
#include "kernel/cut_services.h"
#include "kernel/height_queries.h"
#include "kernel/node_update.h"
#include "kernel/per_position_cutter.h"
#include "kernel/stock_grid.h"
#include "kernel/sweep_cutter.h"
#include "kernel/zone_reach.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CUT_AHEAD_RELAX() _mm_pause()
#else
#define CUT_AHEAD_RELAX() ((void)0)
#endif

namespace {

// Positions handed out and not yet merged, at most: the run thread waits for
// the oldest beyond that.
constexpr unsigned kQueueLength = 128;
// Rows of one position, at most: a larger footprint is cut on the calling
// thread.
constexpr int kRowMax = 512;
// How far (mm) every tip of a move must stay below the lower bound of its
// reach for the bound to stand in for the exact value: the positions' tips
// are the move's ends and the points between, up to rounding.
constexpr double kReachMargin = 1e-6;

// A position handed out. Band b's thread cuts the rows j with j mod bands = b
// of every position: the rows near the tool's axis, which hold the most work,
// are shared out evenly, and a row stays with one thread (and its caches).
// What a band's rows found goes to the band's summary of the position.
struct AheadPosition {
    NodeRule rule;
    // A line sweep instead (the fast engine; the move in the state's moves,
    // same index): each band sweeps its rows of the move.
    bool sweep = false;
    int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
    int bands = 0;
    unsigned shapeGeneration = 0;  // a sweep's: the tool shape its move's slot holds
};

// A sweep's move but its tool shape, which changes only with the tool: the
// shape is a kilobyte the run thread would write and each band read again.
static_assert(std::is_trivially_copyable_v<SweepMove> && std::is_standard_layout_v<SweepMove>);
void CopyMoveButShape(SweepMove& to, const SweepMove& from) {
    constexpr size_t begin = offsetof(SweepMove, shape), end = begin + sizeof(NodeRule);
    std::memcpy(static_cast<void*>(&to), &from, begin);
    std::memcpy(reinterpret_cast<char*>(&to) + end, reinterpret_cast<const char*>(&from) + end,
                sizeof(SweepMove) - end);
}

// Whether two shapes hold the same tool: what PrepareToolShape fills, from
// the profile on (the envelope writes the heights before it as it goes).
bool SameToolShape(const NodeRule& a, const NodeRule& b) {
    constexpr size_t begin = offsetof(NodeRule, p);
    return std::memcmp(reinterpret_cast<const char*>(&a) + begin, reinterpret_cast<const char*>(&b) + begin,
                       sizeof(NodeRule) - begin) == 0;
}

// Positions a band's holder cuts before it lets the band go, and how far a
// band must lag behind the positions handed out for another thread to help.
constexpr unsigned kBandBatch = 8;
constexpr int kBandLag = 16;
// Threads waiting for the pool's next position are woken once this many
// positions have been handed out since the last wake (or when the run waits
// for the bands): a wake per position made every idle thread look at the
// queue for a band's work of a microsecond or less.
constexpr unsigned kWakeBatch = 8;

// The nodes positions handed out may lower, by chunks of consecutive
// positions (the union of a chunk's footprints).
struct NodeBox {
    int firstColumn, lastColumn, firstRow, lastRow;
};
constexpr unsigned kChunkLength = 16;
constexpr unsigned kChunkSlots = 16;  // more than the chunks the queue can span; a power of 2
static_assert(kQueueLength / kChunkLength + 2 <= kChunkSlots);

// A band's rows: whoever holds the band (its thread, or the run thread
// waiting on it) cuts them, position after position; next counts the
// positions cut, which is what the run thread waits on (a count of bands
// per position, added to by every thread, kept one line busy between them).
struct AheadBand {
    alignas(64) std::atomic<int> held{0};
    alignas(64) std::atomic<unsigned> next{0};
    alignas(64) CutBandResults scratch;  // used by the holder only
    // The holder's copy of the sweep being cut (the envelope keeps state in
    // its shape), the shape that of generation shapeGeneration.
    SweepMove move;
    unsigned shapeGeneration = 0;
    // What its rows of each position in the queue found (same index), a line
    // each: the run thread reads one while the band writes the next.
    struct alignas(64) Summary {
        RowsCutSummary s;
    };
    Summary summaries[kQueueLength];
};

struct CutAheadState {
    bool allowed = false;
    CutAheadDrainHook hook = nullptr;
    int bands = 0;
    std::unique_ptr<AheadPosition[]> queue;
    std::unique_ptr<SweepMove[]> moves;  // the sweeps' moves, by queue slot (apart: the positions stay compact)
    std::unique_ptr<AheadBand[]> bandStates;
    alignas(64) std::atomic<unsigned> handed{0};  // positions handed out (the threads read it)
    alignas(64) std::atomic<int> idle{0};         // threads that may be waiting for the pool's next position
    alignas(64) NodeBox chunks[kChunkSlots];
    unsigned merged = 0;              // positions merged (the run thread's)
    // The tool shape of the last sweep handed out and its number, counted
    // over the process so that no slot of an earlier run matches it.
    NodeRule sweepShape;
    bool sweepShapeKnown = false;
    unsigned sweepShapeGeneration = 0;
    unsigned passed = 0;              // every band has cut the positions before this one (the run thread's)
    unsigned wokenAt = 0;             // positions handed out at the last wake (the run thread's)
    unsigned long long handedInAll = 0;  // positions handed out since the globals' reset
    // Positions that could be handed out since the last drain, and in the
    // run of them before it (the run thread's).
    unsigned runLength = 0, lastRunLength = 0;
    bool lastHanded = false;
    bool clearedAfter = false, summaryResetAfter = false, sweepClearedAfter = false;
};

CutAheadState gAhead;
// Wakes the threads waiting for the pool's next position, if any, for the
// positions handed out up to now (once for each count handed out).
void WakeIdleBands() {
    CutAheadState& a = gAhead;
    const unsigned handed = a.handed.load(std::memory_order_relaxed);
    if (a.wokenAt == handed) return;
    a.wokenAt = handed;
    if (a.idle.load(std::memory_order_seq_cst) > 0) WakeCutThreads();
}

bool Pending() { return gAhead.handed.load(std::memory_order_relaxed) != gAhead.merged; }

// A position whose results hold nothing but the removal and the directions:
// no check, contact, mark, volume, requirement or view update can arise.
bool ResultsStayPlain(const NodeRule& R) {
    return R.batch && !R.reproject && !R.fast && !R.optimising && R.arborLevel == ARBOR_CHECK_NO &&
           NodeRuleCutsPlain(R) && !R.clearanceTest && !R.shankRequirement;
}

// Cuts band b's rows of the positions handed out before limit, when no
// other thread holds the band; false when one does.
bool CutBandAhead(int b, unsigned limit);

// Whether every band has cut position number. The bands' counts are read
// again only once the run thread has merged up to the least of them: each
// lies on a line its band writes with every position.
bool BandsPassed(unsigned number) {
    CutAheadState& a = gAhead;
    if (static_cast<int>(a.passed - number) > 0) return true;
    unsigned least = number + kQueueLength;
    for (int b = 0; b < a.bands; ++b) {
        const unsigned next = a.bandStates[b].next.load(std::memory_order_acquire);
        if (static_cast<int>(next - number) <= 0) return false;
        if (static_cast<int>(next - least) < 0) least = next;
    }
    a.passed = least;
    return true;
}

// Waits until every band has cut position number; a band whose thread has
// not taken it up (descheduled on a busy machine, or asleep) is cut here.
void WaitForBands(unsigned number) {
    if (BandsPassed(number)) return;
    WakeIdleBands();
    for (unsigned spins = 1; !BandsPassed(number); ++spins) {
        CUT_AHEAD_RELAX();
        if (spins % 64 != 0) continue;
        for (int b = 0; b < gAhead.bands; ++b)
            if (static_cast<int>(gAhead.bandStates[b].next.load(std::memory_order_relaxed) - number) <= 0)
                CutBandAhead(b, number + 1);
        if (spins % 1024 != 0) continue;
        if (gAhead.idle.load(std::memory_order_seq_cst) > 0) WakeCutThreads();
        sched_yield();
    }
}

// The oldest position handed out into the shared records, as CutRowsInBands
// leaves them: cleared for the position, then its rows in order.
void MergeOldest() {
    CutAheadState& a = gAhead;
    const AheadPosition& p = a.queue[a.merged % kQueueLength];
    WaitForBands(a.merged);
    CutResult& c = gCutResult;
    const unsigned slot = a.merged % kQueueLength;
    if (p.sweep) {
        ClearResultsForSweep();
        for (int b = 0; b < p.bands; ++b) c.materialRemoved |= a.bandStates[b].summaries[slot].s.removed;
    } else {
        // The rows in order: the first code is that of the first row with one,
        // the last that of the last, and the summary takes every code after it.
        ClearCutResultForPosition();
        int firstRow = -1, lastRow = -1, firstCode = -1, lastCode = -1;
        unsigned mask = 0;
        for (int b = 0; b < p.bands; ++b) {
            const RowsCutSummary& r = a.bandStates[b].summaries[slot].s;
            c.materialRemoved |= r.removed;
            mask |= r.codeMask;
            if (r.firstRow >= 0 && (firstRow < 0 || r.firstRow < firstRow)) {
                firstRow = r.firstRow;
                firstCode = r.firstCode;
            }
            if (r.lastRow > lastRow) {
                lastRow = r.lastRow;
                lastCode = r.lastCode;
            }
        }
        TakeBandCutDirections(c, firstCode, lastCode, mask);
    }
    if (c.materialRemoved) gStockGrid.state = STOCK_STATE_CUT;
    ++a.merged;
}

}  // namespace

int gCutAheadMinNodes = CUT_AHEAD_MIN_NODES;
int gCutAheadMinSweepNodes = CUT_AHEAD_MIN_SWEEP_NODES;

void AllowCutAhead(bool allow, CutAheadDrainHook hook) {
    CutAheadState& a = gAhead;
    DrainCutAhead();
    a.allowed = false;
    a.hook = nullptr;
    const CutPool& pool = gCutPool;
    // Every band a thread of its own: the run thread goes on stepping.
    if (!allow || !pool.running || pool.threadCount < 1) return;
    if (!a.queue) a.queue = std::make_unique<AheadPosition[]>(kQueueLength);
    if (!a.moves) a.moves = std::make_unique<SweepMove[]>(kQueueLength);
    if (a.bands != pool.threadCount) return;
    a.allowed = true;
    a.hook = hook;
}

bool CutAheadAllowed() { return gAhead.allowed; }

unsigned long long PositionsHandedAhead() { return gAhead.handedInAll; }

bool CutsAheadPending() { return Pending(); }

bool LastPositionHandedAhead() { return gAhead.lastHanded; }

void ForgetLastPositionHanded() { gAhead.lastHanded = false; }

namespace {

// Whether a footprint of rows x columns nodes is handed out at all (else the
// queue is drained for it).
// shortRunsStay: a sweep, cut here while its run between drains is short
// and its footprint small (nothing of such a run is pending, so nothing is
// drained for it).
bool HandOutFootprint(long long rows, long long columns, int minNodes, bool shortRunsStay) {
    CutAheadState& a = gAhead;
    const bool handed = a.allowed && rows > 0 && rows <= kRowMax && rows * columns >= minNodes &&
                        rows * columns <= CUT_AHEAD_MAX_NODES;
    if (!handed) {
        DrainCutAhead();
        return false;
    }
    if (!shortRunsStay || minNodes <= 0) return true;
    ++a.runLength;
    // Once one is pending the rest follow it: cut here, a sweep would not
    // see what those before it leave.
    return Pending() || rows * columns >= CUT_AHEAD_MIN_LONE_SWEEP_NODES || a.runLength >= CUT_AHEAD_MIN_RUN ||
           a.lastRunLength >= CUT_AHEAD_MIN_RUN;
}

// The next slot, the oldest position merged first when the queue is full.
AheadPosition& NextSlot() {
    CutAheadState& a = gAhead;
    if (a.handed.load(std::memory_order_relaxed) - a.merged >= kQueueLength) MergeOldest();
    return a.queue[a.handed.load(std::memory_order_relaxed) % kQueueLength];
}

// The slot p filled (rows, columns, what to cut) handed to the bands.
void Publish(AheadPosition& p) {
    CutAheadState& a = gAhead;
    const unsigned number = a.handed.load(std::memory_order_relaxed);
    p.bands = a.bands;
    NodeBox& chunk = a.chunks[(number / kChunkLength) % kChunkSlots];
    if (number % kChunkLength == 0) {
        chunk = NodeBox{p.firstColumn, p.lastColumn, p.firstRow, p.lastRow};
    } else {
        chunk.firstColumn = std::min(chunk.firstColumn, p.firstColumn);
        chunk.lastColumn = std::max(chunk.lastColumn, p.lastColumn);
        chunk.firstRow = std::min(chunk.firstRow, p.firstRow);
        chunk.lastRow = std::max(chunk.lastRow, p.lastRow);
    }
    // Either a thread about to wait sees the position or this thread sees it waiting.
    a.handed.store(number + 1, std::memory_order_seq_cst);
    if (number + 1 - a.wokenAt >= kWakeBatch) WakeIdleBands();
    a.lastHanded = true;
    a.clearedAfter = a.summaryResetAfter = a.sweepClearedAfter = false;
    ++a.handedInAll;
}

// A sweep whose results hold nothing but the removal: no view, mark, zone
// check or watched node, and rows as its lines, independent of each other.
bool SweepStaysPlain(const SweepMove& m) {
    return m.batch && !m.reproject && !m.radiusOffsetMarks && !m.rapidMarks && !m.zoneHits && m.planSplittable &&
           m.planRowLines && !m.zonesMayCut;
}

}  // namespace

bool HandPositionAhead(int firstRow, int lastRow) {
    gAhead.lastHanded = false;
    const NodeRule& R = gNodeRule;
    const long long columns = (R.leftHalf || R.rightHalf) ? R.lastColumn - R.firstColumn + 1LL : 0;
    if (!ResultsStayPlain(R)) {
        DrainCutAhead();
        return false;
    }
    if (!HandOutFootprint(lastRow - firstRow + 1LL, columns, gCutAheadMinNodes, false)) return false;
    AheadPosition& p = NextSlot();
    p.rule = R;
    p.sweep = false;
    p.firstRow = firstRow;
    p.lastRow = lastRow;
    p.firstColumn = R.firstColumn;
    p.lastColumn = R.lastColumn;
    Publish(p);
    return true;
}

bool HandSweepAhead(const SweepMove& m) {
    gAhead.lastHanded = false;
    // A sweep costs the run thread little besides its cut: one band cutting
    // it would leave the run thread waiting, for twice the processor time.
    if (!SweepStaysPlain(m) || gAhead.bands < 2) {
        DrainCutAhead();
        return false;
    }
    if (!HandOutFootprint(m.planLast - m.planFirst + 1LL, m.planAcross, gCutAheadMinSweepNodes, true)) return false;
    CutAheadState& a = gAhead;
    AheadPosition& p = NextSlot();
    if (!a.sweepShapeKnown || !SameToolShape(a.sweepShape, m.shape)) {
        a.sweepShape = m.shape;
        a.sweepShapeKnown = true;
        ++a.sweepShapeGeneration;
    }
    SweepMove& queued = a.moves[a.handed.load(std::memory_order_relaxed) % kQueueLength];
    CopyMoveButShape(queued, m);
    if (p.shapeGeneration != a.sweepShapeGeneration) {
        queued.shape = m.shape;
        p.shapeGeneration = a.sweepShapeGeneration;
    }
    p.sweep = true;
    p.firstRow = m.planFirst;
    p.lastRow = m.planLast;
    // The columns the sweep may lower: within its widest radius of the path.
    const double r = std::max(m.R, m.shape.p.cuttingRadius);
    p.firstColumn = std::max(0, SweepFirstIndex(std::min(m.x0, m.x1) - r, m.p, m.nx));
    p.lastColumn = std::min(m.nx - 1, SweepLastIndex(std::max(m.x0, m.x1) + r, m.p, m.nx));
    Publish(p);
    return true;
}

void DrainCutAhead() {
    CutAheadState& a = gAhead;
    if (a.runLength > 0) {
        a.lastRunLength = a.runLength;
        a.runLength = 0;
    }
    if (!Pending()) return;
    while (Pending()) MergeOldest();
    a.lastHanded = false;
    if (a.hook) a.hook();
    if (a.clearedAfter) ClearCutResultForPosition();
    if (a.sweepClearedAfter) ClearResultsForSweep();
    if (a.summaryResetAfter) gCutResult.cutDirectionSummary = -1;
    a.clearedAfter = a.summaryResetAfter = a.sweepClearedAfter = false;
}

void NoteResultsCleared() {
    if (Pending()) gAhead.clearedAfter = true;
}

void NoteSummaryReset() {
    if (Pending()) gAhead.summaryResetAfter = true;
}

void NoteSweepResultsCleared() {
    if (Pending()) gAhead.sweepClearedAfter = true;
}

void SetMoveReachNearSegment(const double* p1, const double* p2, double lowestTip, double highestTip) {
    CutAheadState& a = gAhead;
    TakeCutInputs();
    // The holder's footprint reads the reach too: only the exact value will do
    // there, unless no step of it comes below the stock's top on this move.
    const int level = gCutContext.arborLevel;
    if (level != ARBOR_CHECK_NO &&
        !(gReachProofs && level != ARBOR_CHECK_OUTPUT && HolderStaysAboveTop(lowestTip))) {
        SetMoveReachTop(HighestNodeNearSegment(p1, p2));
        return;
    }
    // The nodes the pending positions may still lower (whole chunks); none
    // kept out when none is pending.
    int c0 = gStockGrid.nx, c1 = -1, r0 = gStockGrid.ny, r1 = -1;
    if (Pending()) {
        const unsigned last = a.handed.load(std::memory_order_relaxed) - 1;
        for (unsigned k = a.merged / kChunkLength; k != last / kChunkLength + 1; ++k) {
            const NodeBox& chunk = a.chunks[k % kChunkSlots];
            c0 = std::min(c0, chunk.firstColumn);
            c1 = std::max(c1, chunk.lastColumn);
            r0 = std::min(r0, chunk.firstRow);
            r1 = std::max(r1, chunk.lastRow);
        }
    }
    // A node that high anywhere outside them settles it: the search stops there.
    const double enough = highestTip + kReachMargin;
    const double stopAt = lowestTip <= highestTip && enough <= gStockGrid.topZ ? enough
                                                                              : std::numeric_limits<double>::infinity();
    bool exact = false;
    const double reach = HighestNodeNearSegmentOutside(p1, p2, c0, c1, r0, r1, stopAt, exact);
    // The lower bound serves when it keeps every tip of the move from passing
    // over (it reached stopAt): the exact value, no lower, would keep them too.
    if (exact || (std::isfinite(stopAt) && reach >= stopAt)) {
        SetMoveReachTop(reach, exact);
        return;
    }
    SetMoveReachTop(HighestNodeNearSegment(p1, p2));
}

namespace {

// How long a thread that has caught up waits for the next position by
// spinning: while the run thread steps ahead one follows within microseconds,
// and a yield on a busy machine can lose the processor for milliseconds.
constexpr auto kFollowTime = std::chrono::microseconds(3);

// Spins until a position after cursor is handed out (true) or for kFollowTime.
bool FollowHanding(unsigned cursor) {
    const auto until = std::chrono::steady_clock::now() + kFollowTime;
    for (;;) {
        for (int k = 0; k < 256; ++k) {
            if (gAhead.handed.load(std::memory_order_acquire) != cursor) return true;
            CUT_AHEAD_RELAX();
        }
        if (std::chrono::steady_clock::now() >= until) return false;
    }
}

}  // namespace

namespace {

// The rows first, first + bands, ... of the sweep p, on the band's own copy
// of its move.
void SweepRowsOf(const AheadPosition& p, const SweepMove& move, int first, AheadBand& band,
                 RowsCutSummary& summary) {
    SweepMove& m = band.move;
    CopyMoveButShape(m, move);
    if (band.shapeGeneration != p.shapeGeneration) {
        m.shape = move.shape;
        band.shapeGeneration = p.shapeGeneration;
    }
    CutBandResults& scratch = band.scratch;
    m.lineFirst = first;
    m.lineLast = p.lastRow;
    m.lineStride = p.bands;
    m.out = &scratch;
    StartPlainBandResults(scratch);
    SweepLineMove(m);
    summary = RowsCutSummary{};
    summary.removed = static_cast<int8_t>(scratch.materialRemoved);
}

bool CutBandAhead(int b, unsigned limit) {
    CutAheadState& a = gAhead;
    AheadBand& band = a.bandStates[b];
    if (band.held.exchange(1, std::memory_order_acquire) != 0) return false;
    unsigned next = band.next.load(std::memory_order_relaxed);
    // A few at a time, so that a holder the system stops holds up little; the
    // band's own thread may have gone past limit since the caller looked.
    for (unsigned k = 0; k < kBandBatch && static_cast<int>(limit - next) > 0; ++k, ++next) {
        const AheadPosition& p = a.queue[next % kQueueLength];
        RowsCutSummary& summary = band.summaries[next % kQueueLength].s;
        const int first = p.firstRow + (b - p.firstRow % p.bands + p.bands) % p.bands;
        if (first > p.lastRow)
            summary = RowsCutSummary{};
        else if (p.sweep)
            SweepRowsOf(p, a.moves[next % kQueueLength], first, band, summary);
        else
            CutSpacedRowsOf(p.rule, first, p.lastRow, p.bands, summary, band.scratch);
        band.next.store(next + 1, std::memory_order_release);
    }
    band.held.store(0, std::memory_order_release);
    return true;
}

}  // namespace

void CutAheadRows(int band, AheadCursor& cursor) {
    CutAheadState& a = gAhead;
    if (cursor.idle) {
        cursor.idle = false;
        a.idle.fetch_sub(1, std::memory_order_seq_cst);
    }
    if (band >= a.bands) return;  // a thread the pool has beyond the bands
    AheadBand& own = a.bandStates[band];
    bool following = false;  // this call has cut: positions keep coming
    for (;;) {
        bool cut = false;
        for (unsigned end; (end = a.handed.load(std::memory_order_acquire)) !=
                           own.next.load(std::memory_order_relaxed);) {
            if (!CutBandAhead(band, end)) break;  // another thread holds it
            cut = true;
        }
        // A band far behind, its thread not run by the system, is helped.
        // Looked for every few positions only: each band's count lies on a
        // line its band writes with every position.
        const unsigned end = a.handed.load(std::memory_order_acquire);
        const bool look = static_cast<int>(end - cursor.lookedAt) >= kBandLag / 2;
        if (look) cursor.lookedAt = end;
        for (int k = 1; look && k < a.bands; ++k) {
            const int other = (band + k) % a.bands;
            if (static_cast<int>(end - a.bandStates[other].next.load(std::memory_order_relaxed)) > kBandLag &&
                CutBandAhead(other, end))
                cut = true;
        }
        following = following || cut;
        if (cut || (following && FollowHanding(own.next.load(std::memory_order_relaxed)))) continue;
        // About to wait for the pool's next position: said first, then looked again.
        a.idle.fetch_add(1, std::memory_order_seq_cst);
        if (a.handed.load(std::memory_order_seq_cst) == own.next.load(std::memory_order_relaxed)) break;
        a.idle.fetch_sub(1, std::memory_order_seq_cst);
    }
    cursor.idle = true;
}

void StartAheadCursor(AheadCursor& cursor) {
    cursor = AheadCursor{};
    cursor.idle = true;
    gAhead.idle.fetch_add(1, std::memory_order_seq_cst);
}

void ResetCutAhead() {
    CutAheadState& a = gAhead;
    // A band for each thread the pool is to have, before they start.
    a.bands = std::max(0, gCutPool.bandCount - 1);
    a.bandStates = a.bands > 0 ? std::make_unique<AheadBand[]>(a.bands) : nullptr;
    a.allowed = false;
    a.hook = nullptr;
    a.handed.store(0, std::memory_order_relaxed);
    a.idle.store(0, std::memory_order_relaxed);
    a.merged = 0;
    a.passed = 0;
    a.wokenAt = 0;
    a.runLength = a.lastRunLength = 0;
    a.lastHanded = a.clearedAfter = a.summaryResetAfter = a.sweepClearedAfter = false;
    a.sweepShapeKnown = false;
}

void ResetCutAheadGlobals() {
    ResetCutAhead();
    gCutAheadMinNodes = CUT_AHEAD_MIN_NODES;
    gCutAheadMinSweepNodes = CUT_AHEAD_MIN_SWEEP_NODES;
    gAhead.queue.reset();
    gAhead.moves.reset();
    gAhead.bandStates.reset();
    gAhead.bands = 0;
    gAhead.handedInAll = 0;
}
