// The run thread's side of cutting ahead: what it hands to the bands, when it
// hands it over and wakes them, how it waits for them (cutting what no thread
// holds meanwhile) and how the results come into the shared records.
#include "kernel/cut_ahead.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

#include "kernel/ahead_queue.h"
#include "kernel/cut_context.h"
#include "kernel/cut_pool.h"
#include "kernel/cut_results.h"
#include "kernel/cut_services.h"
#include "kernel/height_queries.h"
#include "kernel/per_position_cutter.h"
#include "kernel/stock_grid.h"
#include "kernel/zone_reach.h"
#include "platform/os/worker_thread.h"


CutAheadState gAhead;

int gCutAheadMinNodes = CUT_AHEAD_MIN_NODES;
int gCutAheadMinSweepNodes = CUT_AHEAD_MIN_SWEEP_NODES;
int gCutAheadNodesPerBand = CUT_AHEAD_NODES_PER_BAND;
int gCutAheadSweepNodesPerBand = CUT_AHEAD_SWEEP_NODES_PER_BAND;
int gCutAheadSplitCycle = 0;

namespace {

static_assert(std::is_trivially_copyable_v<NodeRule> && std::is_standard_layout_v<NodeRule>);
static_assert(std::is_trivially_copyable_v<SweepMove> && std::is_standard_layout_v<SweepMove>);

// How far (mm) every tip of a move must stay below the lower bound of its
// reach for the bound to stand in for the exact value: the positions' tips
// are the move's ends and the points between, up to rounding.
constexpr double kReachMargin = 1e-6;
// Footprint nodes (or positions) filled before they are handed over: a
// hand-over is a store every band's thread reads, and a thread that follows
// the positions one by one spends more on looking than on cutting.
constexpr long long kHandOverNodes = 16384;
constexpr uint64_t kHandOverPositions = 32;
// Footprint nodes the bands may lag behind the run before a sleeping thread
// is woken for them: about 40 us of cutting, several times what the wake
// costs either thread.
constexpr long long kWakeNodes = 32768;
// The score of the full queues (2 for one at which more bands were wanted,
// -1 for one they were not) that takes a band more in play.
constexpr int kSplitScore = 32;
// How far behind the last position handed out the bands may be at a drain
// and still keep up: the positions handed over last are still being cut.
constexpr uint64_t kDrainLag = 2 * AHEAD_BAND_BATCH;
// How long the run thread spins, with nothing it can cut, before it sleeps
// until the bands have passed what it waits for.
constexpr auto kRunSpin = std::chrono::microseconds(20);

bool Pending() { return gAhead.produced != gAhead.windowStart; }

// A position whose results hold nothing but the removal and the directions:
// no check, contact, mark, volume, requirement or view update can arise.
bool ResultsStayPlain(const NodeRule& R) {
    return R.batch && !R.reproject && !R.fast && !R.optimising && R.arborLevel == ARBOR_CHECK_NO &&
           NodeRuleCutsPlain(R) && !R.clearanceTest && !R.shankRequirement;
}

// A sweep whose results hold nothing but the removal: no view, mark, zone
// check or watched node, and rows as its lines, independent of each other, or
// columns whose rows the bands may cut apart.
bool SweepStaysPlain(const SweepMove& m) {
    return m.batch && !m.reproject && !m.radiusOffsetMarks && !m.rapidMarks && !m.zoneHits && m.planSplittable &&
           (m.planRowLines || m.planAlongSplittable) && !m.zonesMayCut;
}

// Wakes the pool's sleeping threads when bands in play whose own threads
// sleep lag behind the run by enough work to pay for it, and no thread holds
// them: one such band, one thread; more, all of them. A wake is a system
// call on the run thread's path (tens of microseconds on a virtual machine),
// and threads that keep up follow the hand-overs without one.
void WakeIfBehind() {
    CutAheadState& a = gAhead;
    if (a.idle.load(std::memory_order_seq_cst) <= 0) return;
    const uint64_t lag = a.farBehind.load(std::memory_order_relaxed);
    const uint64_t limit = a.handed.load(std::memory_order_relaxed);
    const int split = a.split.load(std::memory_order_relaxed);
    int behind = 0;
    for (int b = 0; b < split; ++b) {
        const AheadBand& band = a.bandStates[b];
        behind += band.ownerAsleep.load(std::memory_order_relaxed) && !band.held.load(std::memory_order_relaxed) &&
                  band.next.load(std::memory_order_relaxed) + lag <= limit;
    }
    if (behind > 0) WakeCutThreads(behind > 1);
}

// Makes the positions filled so far the bands'.
void HandOver() {
    CutAheadState& a = gAhead;
    if (a.handed.load(std::memory_order_relaxed) == a.produced) return;
    // Either a thread about to sleep sees the positions or this thread sees it idle.
    a.handed.store(a.produced, std::memory_order_seq_cst);
    a.unpublishedNodes = 0;
    WakeIfBehind();
}

// Cuts a batch of each band in play that no thread holds and that has not
// passed position number, or else of one such band that has positions left;
// whether it cut any.
bool CutLaggingBands(uint64_t number) {
    CutAheadState& a = gAhead;
    const uint64_t limit = a.handed.load(std::memory_order_relaxed);
    bool cut = false;
    // The run thread's band first: the pool's threads take their own.
    for (int k = a.split.load(std::memory_order_relaxed) - 1; k >= 0; --k) {
        AheadBand& band = a.bandStates[k];
        if (band.next.load(std::memory_order_relaxed) > number || band.held.load(std::memory_order_relaxed)) continue;
        cut = CutBandAhead(k, limit, false) || cut;
    }
    if (cut) return true;
    // None behind is free: a band no thread holds that has positions left
    // (its thread cuts another), so that the wait is spent cutting rather
    // than asleep (on the wavy finish at a 0.05 mm grid on 8 bands, half of
    // the run thread's waits went to sleep; a band's rows move to this core
    // for a batch, which costs less than the thread left idle).
    for (int k = a.split.load(std::memory_order_relaxed) - 1; k >= 0; --k) {
        AheadBand& band = a.bandStates[k];
        if (band.next.load(std::memory_order_relaxed) >= limit || band.held.load(std::memory_order_relaxed)) continue;
        if (CutBandAhead(k, limit, false)) return true;
    }
    return false;
}

// Whether every band has passed position number. The bands' counts are read
// again only once the run thread has gone past the least of them: each lies
// on a line its band writes with every position.
bool BandsPassed(uint64_t number) {
    CutAheadState& a = gAhead;
    if (a.passed > number) return true;
    uint64_t least = std::numeric_limits<uint64_t>::max();
    const int split = a.split.load(std::memory_order_relaxed);
    for (int b = 0; b < split; ++b) {
        const uint64_t next = a.bandStates[b].next.load(std::memory_order_acquire);
        if (next <= number) return false;
        least = std::min(least, next);
    }
    a.passed = least;
    return true;
}

// Whether a band in play that no thread holds has not yet passed number.
bool UnheldBandBehind(uint64_t number) {
    CutAheadState& a = gAhead;
    const int split = a.split.load(std::memory_order_relaxed);
    for (int b = 0; b < split; ++b) {
        const AheadBand& band = a.bandStates[b];
        if (band.next.load(std::memory_order_seq_cst) <= number && !band.held.load(std::memory_order_seq_cst))
            return true;
    }
    return false;
}

// Waits until every band has passed position number, the positions up to it
// handed over: a band behind that no thread holds this thread cuts itself,
// and while those behind are held by others it cuts any other band no thread
// holds (CutLaggingBands); with none left it spins a little and then sleeps
// until they are through, or until a band behind is let go (the band that
// passes it or lets it go wakes this thread).
void WaitForBands(uint64_t number) {
    CutAheadState& a = gAhead;
    if (BandsPassed(number)) return;
    HandOver();
    while (!BandsPassed(number)) {
        bool asleep = false;
        SpinThenWait(
            a.runWake, kRunSpin,
            // Asleep, both sides sequentially consistent: either a band that
            // passes it or is let go behind it sees this thread asleep, or
            // this thread sees it passed or free.
            [&] { return asleep ? AllBandsPassed(number) || UnheldBandBehind(number) : BandsPassed(number); },
            [&] { return CutLaggingBands(number); },
            [&] {
                a.runWaitFor.store(number, std::memory_order_relaxed);
                a.runSleeping.store(1, std::memory_order_seq_cst);
                asleep = true;
            },
            [] {},
            [&] {
                a.runSleeping.store(0, std::memory_order_relaxed);
                WakeIfBehind();  // a thread may have gone to sleep meanwhile
            });
    }
}

// The last directional cut and the removal of the positions since the last
// merge, as the bands traced them, and the newest position's own summary,
// into the shared records, as CutRowsInBands leaves them after cutting the
// positions one after the other: each position clears them and cuts its rows
// in order, the last cut with a direction staying.
void MergeWindow() {
    CutAheadState& a = gAhead;
    const uint64_t newest = a.produced - 1;
    const unsigned slot = static_cast<unsigned>(newest % AHEAD_QUEUE_LENGTH);
    const AheadPosition& p = a.queue[slot];
    CutResult& c = gCutResult;
    bool removed = false;
    uint64_t position = 0;
    int row = -1, code = -1;
    for (int b = 0; b < a.bands; ++b) {
        const AheadBandTrace& t = a.bandStates[b].trace;
        removed = removed || (t.anyRemoved && t.removedPosition >= a.windowStart);
        if (!t.anyDirection || t.directionPosition < a.windowStart) continue;
        if (code < 0 || t.directionPosition > position || (t.directionPosition == position && t.directionRow > row)) {
            position = t.directionPosition;
            row = t.directionRow;
            code = t.directionCode;
        }
    }
    if (code >= 0) c.lastCutDirection = code;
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
    if (removed) gStockGrid.state = STOCK_STATE_CUT;
    a.released = a.windowStart = a.produced;
}

}  // namespace

int BandsOfPool(int bandCount) { return bandCount > 0 ? AHEAD_BANDS_PER_THREAD * (bandCount - 1) + 1 : 0; }

bool AllBandsPassed(uint64_t number) {
    const CutAheadState& a = gAhead;
    const int split = a.split.load(std::memory_order_relaxed);
    for (int b = 0; b < split; ++b)
        if (a.bandStates[b].next.load(std::memory_order_seq_cst) <= number) return false;
    return true;
}

void AllowCutAhead(bool allow, CutAheadDrainHook hook) {
    CutAheadState& a = gAhead;
    DrainCutAhead();
    a.allowed = false;
    a.active.store(false, std::memory_order_relaxed);
    a.hook = nullptr;
    const CutPool& pool = gCutPool;
    if (!allow || !pool.running || pool.threadCount < 1 || a.bands != BandsOfPool(pool.bandCount)) return;
    a.threads.store(pool.threadCount, std::memory_order_relaxed);
    a.allowed = true;
    a.active.store(true, std::memory_order_relaxed);
    a.hook = hook;
}

bool CutAheadAllowed() { return gAhead.allowed; }

bool CutAheadActive() { return gAhead.active.load(std::memory_order_relaxed); }

unsigned long long PositionsHandedAhead() { return gAhead.handedInAll; }

int CutAheadBandsInPlay() { return gAhead.split.load(std::memory_order_relaxed); }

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
    const long long nodes = rows * columns;
    bool handed = a.allowed && rows > 0 && nodes >= minNodes && (minNodes <= 0 || !OneThreadPoolLeaves(nodes));
    if (handed) {
        // The pool's threads start with the first work handed out.
        EnsureCutThreads();
        handed = a.allowed;
    }
    if (!handed) {
        DrainCutAhead();
        return false;
    }
    if (!shortRunsStay || minNodes <= 0) return true;
    ++a.runLength;
    // Once one is pending the rest follow it: cut here, a sweep would not
    // see what those before it leave.
    return Pending() || nodes >= CUT_AHEAD_MIN_LONE_SWEEP_NODES || a.runLength >= CUT_AHEAD_MIN_RUN ||
           a.lastRunLength >= CUT_AHEAD_MIN_RUN;
}

// Whether more bands in play would let the bands keep up with the run, told
// at a full queue from the pool threads' bands (the run thread's own waits
// for it by design): one of them has not passed position number; and, once
// each thread has a band in play, another has nearly caught up with the
// hand-overs meanwhile, so that the threads are not all busy (a thread the
// system runs less holds the others up: its second band will go to them),
// or the pool has more than two threads. Such a pool leaves the run thread
// no band of its own, so at a full queue it waits with nothing to cut while
// every thread is behind; with a second band for each thread it cuts the
// bands their threads do not hold meanwhile (the wavy finish on 8 bands at
// 0.025 mm in the fast engine: 759 to 594 ms; on 4 bands at 0.05 mm, 539 to
// 390 ms, and the normal engine's 389 to 343 ms). A pool of one or two
// threads has the run thread's band in play already.
bool BandsWanted(uint64_t number) {
    CutAheadState& a = gAhead;
    const int threads = a.threads.load(std::memory_order_relaxed);
    const int split = a.split.load(std::memory_order_relaxed);
    const int owned = std::min(split, AHEAD_BANDS_PER_THREAD * threads);
    const uint64_t limit = a.handed.load(std::memory_order_relaxed);
    bool behind = false, caughtUp = false;
    for (int b = 0; b < owned; ++b) {
        const uint64_t next = a.bandStates[b].next.load(std::memory_order_relaxed);
        behind = behind || next <= number;
        caughtUp = caughtUp || next + 2 * AHEAD_BAND_BATCH >= limit;
    }
    return behind && (split < threads || caughtUp || threads > 2);
}

// Scores the split where the run thread is about to wait for the bands to
// pass position number (see BandsWanted).
void ScoreSplit(uint64_t number) {
    CutAheadState& a = gAhead;
    a.splitScore = std::clamp(a.splitScore + (BandsWanted(number) ? 2 : -1), -kSplitScore, kSplitScore);
}

// The next slot; when the queue is full, the oldest slots are released
// first (the run thread waits for the bands to pass them). Whether the bands
// had passed them by then, time after time, tells whether they keep up.
AheadPosition& NextSlot() {
    CutAheadState& a = gAhead;
    // The queue is made for the first position handed out (before the bands
    // can see any): a run that cuts everything itself does not pay for it
    // (1.4 MB written, about a millisecond).
    if (!a.queue) {
        a.queue = std::make_unique<AheadPosition[]>(AHEAD_QUEUE_LENGTH);
        a.rules = std::make_unique<NodeRule[]>(AHEAD_QUEUE_LENGTH);
        a.moves = std::make_unique<SweepMove[]>(AHEAD_QUEUE_LENGTH);
    }
    if (a.produced - a.released >= AHEAD_QUEUE_LENGTH) {
        const uint64_t number = a.released + AHEAD_RELEASE_LENGTH - 1;
        ScoreSplit(number);
        WaitForBands(number);
        a.released += AHEAD_RELEASE_LENGTH;
    }
    return a.queue[a.produced % AHEAD_QUEUE_LENGTH];
}

// The most bands in play: the pool threads' own, and the run thread's own as
// well while the pool has at most two threads. The run thread cuts its band
// while it waits for the others, and with more of them its stepping is
// worth more than its share of a position (on the wavy finish at a 0.1 mm
// grid, 8 bands took 186 ms with it against 158 ms without; on 2 bands,
// 0.65 s against 1.1 s at 0.05 mm).
int MostBandsInPlay() {
    const CutAheadState& a = gAhead;
    const int threads = a.threads.load(std::memory_order_relaxed);
    return threads <= 2 ? a.bands : AHEAD_BANDS_PER_THREAD * threads;
}

// How many bands share a footprint of nodes nodes: one per `per` nodes
// (gCutAheadNodesPerBand for a position, gCutAheadSweepNodesPerBand for a
// sweep; at least one, at most one for each of the pool's
// threads: their second bands and the run thread's own come into play only
// when they fall behind, see MostBandsInPlay, and while there are nodes
// enough for each: a band's share of a position has a cost of its own, and
// a band that goes from thread to thread takes its state along), taken
// afresh for a footprint that asks for more bands or for one far smaller
// than the one the split was taken for (a tool of another size; the
// footprints of one tool differ at the grid's edges); and one more whenever
// the bands have fallen behind the run at a good share of the last full
// queues and drains. A change waits for every position handed out, so the
// split only grows for one footprint.
int SplitFor(long long nodes, int per) {
    CutAheadState& a = gAhead;
    if (gCutAheadSplitCycle > 0) return 1 + static_cast<int>(a.produced / gCutAheadSplitCycle % a.bands);
    if (per <= 0) return a.bands;
    int split = a.split.load(std::memory_order_relaxed);
    const int threads = std::max(1, a.threads.load(std::memory_order_relaxed));
    const long long shares = nodes / per;
    const int wanted = static_cast<int>(std::clamp<long long>(shares, 1, threads));
    if (split <= 0 || wanted > split || nodes * 4 < a.splitNodes) {
        split = wanted;
        a.splitNodes = nodes;
        a.farBehind.store(std::max<uint64_t>(2 * AHEAD_BAND_BATCH, kWakeNodes / std::max(1LL, nodes)),
                          std::memory_order_relaxed);
        a.splitScore = 0;
    }
    if (a.splitScore >= kSplitScore && split < std::min<long long>(MostBandsInPlay(), std::max<long long>(threads, shares))) {
        ++split;
        a.splitScore = 0;
    }
    return split;
}

// Puts split bands in play, once every band has passed every position handed
// out: a row may change bands. A band that comes into play has passed those
// too (its thread, or one that took it before, leaves it first).
void ChangeSplit(int split) {
    CutAheadState& a = gAhead;
    const int before = a.split.load(std::memory_order_relaxed);
    if (a.produced > 0) WaitForBands(a.produced - 1);
    for (int b = before; b < split; ++b) {
        AheadBand& band = a.bandStates[b];
        while (band.held.exchange(1, std::memory_order_acquire) != 0) RelaxWorkerCpu();
        band.next.store(a.produced, std::memory_order_relaxed);
        band.held.store(0, std::memory_order_release);
    }
    a.split.store(split, std::memory_order_relaxed);
    a.passed = a.released = a.produced;
}

// The slot p filled (rows, columns, what to cut) given to the bands, with
// the footprint's nodes.
void Publish(AheadPosition& p, long long nodes) {
    CutAheadState& a = gAhead;
    const int split = SplitFor(nodes, p.sweep ? gCutAheadSweepNodesPerBand : gCutAheadNodesPerBand);
    if (split != a.split.load(std::memory_order_relaxed)) ChangeSplit(split);
    p.bands = split;
    const uint64_t number = a.produced;
    AheadNodeBox& chunk = a.chunks[(number / AHEAD_CHUNK_LENGTH) % AHEAD_CHUNK_SLOTS];
    const AheadNodeBox box{p.firstColumn, p.lastColumn, p.firstRow, p.lastRow};
    if (number % AHEAD_CHUNK_LENGTH == 0)
        chunk = box;
    else
        WidenNodeBox(chunk, box);
    ++a.produced;
    a.unpublishedNodes += nodes;
    if (a.unpublishedNodes >= kHandOverNodes || a.produced - a.handed.load(std::memory_order_relaxed) >= kHandOverPositions)
        HandOver();
    a.lastHanded = true;
    a.clearedAfter = a.summaryResetAfter = a.sweepClearedAfter = false;
    ++a.handedInAll;
}

// Whether the parts beyond the position of two rules are the same: what
// PrepareNodeRule fills but for the position's own part.
bool SameBeyondPosition(const NodeRule& x, const NodeRule& y) {
    constexpr size_t begin = NODE_RULE_POSITION_BYTES;
    return std::memcmp(reinterpret_cast<const char*>(&x) + begin, reinterpret_cast<const char*>(&y) + begin,
                       sizeof(NodeRule) - begin) == 0;
}

// Whether two shapes hold the same tool: what PrepareToolShape fills, from
// the profile on (the envelope writes the heights before it as it goes).
bool SameToolShape(const NodeRule& x, const NodeRule& y) {
    constexpr size_t begin = offsetof(NodeRule, p);
    return std::memcmp(reinterpret_cast<const char*>(&x) + begin, reinterpret_cast<const char*>(&y) + begin,
                       sizeof(NodeRule) - begin) == 0;
}

constexpr size_t kShapeBegin = offsetof(SweepMove, shape), kShapeEnd = kShapeBegin + sizeof(NodeRule);

}  // namespace

void CopyMoveButShape(SweepMove& to, const SweepMove& from) {
    std::memcpy(static_cast<void*>(&to), &from, kShapeBegin);
    std::memcpy(reinterpret_cast<char*>(&to) + kShapeEnd, reinterpret_cast<const char*>(&from) + kShapeEnd,
                sizeof(SweepMove) - kShapeEnd);
}

void PrefetchMoveButShape(const SweepMove& move) {
    const char* const at = reinterpret_cast<const char*>(&move);
    for (size_t k = 0; k < kShapeBegin; k += 64) __builtin_prefetch(at + k);
    for (size_t k = kShapeEnd; k < sizeof(SweepMove); k += 64) __builtin_prefetch(at + k);
}

bool HandPositionAhead(int firstRow, int lastRow) {
    CutAheadState& a = gAhead;
    a.lastHanded = false;
    const NodeRule& R = gNodeRule;
    const long long columns = (R.leftHalf || R.rightHalf) ? R.lastColumn - R.firstColumn + 1LL : 0;
    if (!ResultsStayPlain(R)) {
        DrainCutAhead();
        return false;
    }
    const long long rows = lastRow - firstRow + 1LL;
    if (!HandOutFootprint(rows, columns, gCutAheadMinNodes, false)) return false;
    AheadPosition& p = NextSlot();
    // The slot's rule takes what lies beyond the position only when it
    // changed since it last did.
    if (!a.lastRuleKnown || !SameBeyondPosition(a.lastRule, R)) {
        a.lastRule = R;
        a.lastRuleKnown = true;
        ++a.ruleGeneration;
    }
    NodeRule& rule = a.rules[a.produced % AHEAD_QUEUE_LENGTH];
    if (p.ruleGeneration != a.ruleGeneration) {
        rule = R;
        p.ruleGeneration = a.ruleGeneration;
    } else {
        std::memcpy(static_cast<void*>(&rule), &R, NODE_RULE_POSITION_BYTES);
    }
    p.sweep = false;
    p.firstRow = firstRow;
    p.lastRow = lastRow;
    p.firstColumn = R.firstColumn;
    p.lastColumn = R.lastColumn;
    p.follows = a.chainOpen;
    Publish(p, rows * std::max(1LL, columns));
    a.chainOpen = true;
    return true;
}

bool HandSweepAhead(const SweepMove& m) {
    CutAheadState& a = gAhead;
    a.lastHanded = false;
    a.chainOpen = false;
    if (!SweepStaysPlain(m)) {
        DrainCutAhead();
        return false;
    }
    const long long rows = m.planLast - m.planFirst + 1LL;
    if (!HandOutFootprint(rows, m.planAcross, gCutAheadMinSweepNodes, true)) return false;
    AheadPosition& p = NextSlot();
    if (!a.sweepShapeKnown || !SameToolShape(a.sweepShape, m.shape)) {
        a.sweepShape = m.shape;
        a.sweepShapeKnown = true;
        ++a.sweepShapeGeneration;
    }
    SweepMove& queued = a.moves[a.produced % AHEAD_QUEUE_LENGTH];
    CopyMoveButShape(queued, m);
    if (p.shapeGeneration != a.sweepShapeGeneration) {
        queued.shape = m.shape;
        p.shapeGeneration = a.sweepShapeGeneration;
    }
    p.sweep = true;
    // The rows and columns the sweep may lower: its outer lines, and within
    // its widest radius of the path across them.
    const double r = std::max(m.R, m.shape.p.cuttingRadius);
    if (m.planRowLines) {
        p.firstRow = m.planFirst;
        p.lastRow = m.planLast;
        p.firstColumn = std::max(0, SweepFirstIndex(std::min(m.x0, m.x1) - r, m.p, m.nx));
        p.lastColumn = std::min(m.nx - 1, SweepLastIndex(std::max(m.x0, m.x1) + r, m.p, m.nx));
    } else {
        p.firstColumn = m.planFirst;
        p.lastColumn = m.planLast;
        p.firstRow = std::max(0, SweepFirstIndex(std::min(m.y0, m.y1) - r, m.p, m.ny));
        p.lastRow = std::min(m.ny - 1, SweepLastIndex(std::max(m.y0, m.y1) + r, m.p, m.ny));
    }
    Publish(p, rows * std::max(1LL, m.planAcross));
    return true;
}

void DrainCutAhead() {
    CutAheadState& a = gAhead;
    a.chainOpen = false;
    if (a.runLength > 0) {
        a.lastRunLength = a.runLength;
        a.runLength = 0;
    }
    if (!Pending()) return;
    // A drain that finds the bands far behind tells, as a full queue does,
    // that they do not keep up: a run that drains often may never fill it.
    if (a.produced - a.windowStart > kDrainLag) ScoreSplit(a.produced - 1 - kDrainLag);
    WaitForBands(a.produced - 1);
    MergeWindow();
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
    // The nodes the positions not yet passed by every band may still lower
    // (whole chunks); none kept out when none is pending.
    int c0 = gStockGrid.nx, c1 = -1, r0 = gStockGrid.ny, r1 = -1;
    if (a.produced != a.released) {
        // The chunks before the newest one are whole: their union changes
        // only when one is released or the newest one is full.
        const uint64_t first = a.released / AHEAD_CHUNK_LENGTH, newest = (a.produced - 1) / AHEAD_CHUNK_LENGTH;
        if (a.completeFirst != first || a.completeEnd != newest) {
            AheadNodeBox box{c0, c1, r0, r1};
            for (uint64_t k = first; k != newest; ++k) WidenNodeBox(box, a.chunks[k % AHEAD_CHUNK_SLOTS]);
            a.completeFirst = first;
            a.completeEnd = newest;
            a.completeBox = box;
        }
        AheadNodeBox box = a.completeBox;
        WidenNodeBox(box, a.chunks[newest % AHEAD_CHUNK_SLOTS]);
        c0 = box.firstColumn;
        c1 = box.lastColumn;
        r0 = box.firstRow;
        r1 = box.lastRow;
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

void ResetCutAhead() {
    CutAheadState& a = gAhead;
    // The pool's bands, before its threads start.
    a.bands = BandsOfPool(gCutPool.bandCount);
    a.bandStates.reset();  // made with the pool's threads (PrepareAheadBands)
    a.allowed = false;
    a.active.store(false, std::memory_order_relaxed);
    a.hook = nullptr;
    a.handed.store(0, std::memory_order_relaxed);
    a.idle.store(0, std::memory_order_relaxed);
    a.runSleeping.store(0, std::memory_order_relaxed);
    a.produced = a.released = a.windowStart = a.passed = 0;
    a.completeFirst = a.completeEnd = CutAheadState::kNoChunks;
    a.unpublishedNodes = 0;
    a.split.store(0, std::memory_order_relaxed);
    a.threads.store(0, std::memory_order_relaxed);
    a.splitNodes = 0;
    a.splitScore = 0;
    a.runLength = a.lastRunLength = 0;
    a.lastHanded = a.clearedAfter = a.summaryResetAfter = a.sweepClearedAfter = false;
    a.lastRuleKnown = a.sweepShapeKnown = false;
    a.chainOpen = false;
}

void PrepareAheadBands() {
    CutAheadState& a = gAhead;
    if (a.bands > 0 && !a.bandStates) a.bandStates = std::make_unique<AheadBand[]>(a.bands);
}

void TakeAheadThreadCount(int threads) {
    CutAheadState& a = gAhead;
    if (!a.allowed) return;
    if (threads < 1) {
        // Nothing is handed out yet: the run cuts on, every position itself.
        a.allowed = false;
        a.active.store(false, std::memory_order_relaxed);
        a.hook = nullptr;
        return;
    }
    a.threads.store(threads, std::memory_order_relaxed);
}

void ResetCutAheadGlobals() {
    ResetCutAhead();
    gCutAheadMinNodes = CUT_AHEAD_MIN_NODES;
    gCutAheadMinSweepNodes = CUT_AHEAD_MIN_SWEEP_NODES;
    gCutAheadNodesPerBand = CUT_AHEAD_NODES_PER_BAND;
    gCutAheadSweepNodesPerBand = CUT_AHEAD_SWEEP_NODES_PER_BAND;
    gCutAheadSplitCycle = 0;
    gAhead.queue.reset();
    gAhead.rules.reset();
    gAhead.moves.reset();
    gAhead.bandStates.reset();
    gAhead.bands = 0;
    gAhead.handedInAll = 0;
}
