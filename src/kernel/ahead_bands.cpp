// The bands' side of cutting ahead: a thread holding a band cuts its rows of
// the positions handed out in order, traces what the run will ask of them,
// and tells the run thread when it waits for them; a pool thread cuts its own
// bands first, then any band no thread holds that lags far behind, and when
// none is left follows the hand-overs for a while, naps, and then sleeps.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "kernel/ahead_queue.h"
#include "kernel/cut_pool.h"
#include "platform/os/worker_thread.h"


namespace {

// How a thread without work waits for more: while the run goes on it comes
// within microseconds, and a thread in a deep sleep costs the run thread a
// wake (tens of microseconds on a virtual machine). So it follows the
// hand-overs for a spin of at most a quarter of the work it has just done
// and kFollowSpin, then naps, looking again after each nap, and only after
// kNapTime without work sleeps until it is woken.
constexpr auto kFollowSpin = std::chrono::microseconds(10);
constexpr auto kNap = std::chrono::microseconds(50);
constexpr auto kNapTime = std::chrono::microseconds(2000);
// How far a band must lag behind the hand-overs for a thread other than its
// own to take it: one that keeps up is left to its thread (and its caches).
constexpr uint64_t kStealLag = 2 * AHEAD_BAND_BATCH;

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
    if (move.planRowLines) {
        m.lineFirst = first;
        m.lineLast = p.lastRow;
        m.lineStride = p.bands;
    } else {
        m.alongFirst = first;
        m.alongStride = p.bands;
    }
    m.out = &scratch;
    StartPlainBandResults(scratch);
    SweepLineMove(m);
    summary = RowsCutSummary{};
    summary.removed = static_cast<int8_t>(scratch.materialRemoved);
}

// The rows first, first + bands, ... of the position p, on the band's own
// copy of its rule: the position's part taken from the slot, the rest only
// when it changed.
// The ball of the band's rows at the position before serves where this one
// follows it on as many bands.
void CutPositionRows(const AheadPosition& p, uint64_t number, const NodeRule& queued, int first, AheadBand& band,
                     RowsCutSummary& summary) {
    NodeRule& rule = band.rule;
    if (band.ruleGeneration != p.ruleGeneration) {
        rule = queued;
        band.ruleGeneration = p.ruleGeneration;
    } else {
        std::memcpy(static_cast<void*>(&rule), &queued, NODE_RULE_POSITION_BYTES);
    }
    const bool chained = band.ballKnown && p.follows && band.ballNumber + 1 == number && band.ballBands == p.bands;
    band.ballKnown = CutSpacedRowsOf(rule, first, p.lastRow, p.bands, summary, band.scratch,
                                     chained ? &band.ball : nullptr, &band.ball);
    band.ballNumber = number;
    band.ballBands = p.bands;
}

void Trace(AheadBandTrace& t, const RowsCutSummary& summary, uint64_t number) {
    if (summary.lastRow >= 0) {
        t.directionPosition = number;
        t.directionRow = summary.lastRow;
        t.directionCode = summary.lastCode;
        t.anyDirection = true;
    }
    if (summary.removed) {
        t.removedPosition = number;
        t.anyRemoved = true;
    }
}

// Wakes the run thread asleep on the bands when this band, now at next and
// let go, let it through (every band has passed what it waits for) or is left
// behind by a thread that cut it for a while only (the run thread may go on
// with it; its own thread goes on at once).
void TellRunThread(uint64_t next, bool ownBand) {
    CutAheadState& a = gAhead;
    // Either the run thread about to sleep sees this band's count and that it
    // is free, or this thread sees it asleep.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!a.runSleeping.load(std::memory_order_acquire)) return;
    const uint64_t waitFor = a.runWaitFor.load(std::memory_order_relaxed);
    if (next <= waitFor ? ownBand : !AllBandsPassed(waitFor)) return;
    a.runWake.fetch_add(1, std::memory_order_release);
    WakeWorkerWaiters(a.runWake, 1);
}

}  // namespace

bool CutBandAhead(int b, uint64_t limit, bool ownBand, uint64_t batch) {
    CutAheadState& a = gAhead;
    AheadBand& band = a.bandStates[b];
    if (band.held.exchange(1, std::memory_order_acquire) != 0) return false;
    const uint64_t start = band.next.load(std::memory_order_relaxed);
    uint64_t next = start;
    // A few at a time, so that a holder the system stops holds up little (a
    // band taken from another thread, more: see AHEAD_TAKEN_BAND_BATCH).
    const uint64_t end = std::min(limit, start + batch);
    // The batch's slots and the changing part of their rules (of a sweep, its
    // move but the shape), written by the run thread on another core: fetched
    // all at once rather than each while the position before is cut. A run
    // hands out positions or sweeps, mostly not both: the first tells which
    // (a batch of both only fetches some lines for nothing).
    const bool sweeps = start < end && a.queue[start % AHEAD_QUEUE_LENGTH].sweep;
    for (uint64_t k = start; k < end; ++k) {
        const unsigned slot = static_cast<unsigned>(k % AHEAD_QUEUE_LENGTH);
        __builtin_prefetch(&a.queue[slot]);
        if (sweeps) {
            PrefetchMoveButShape(a.moves[slot]);
        } else {
            __builtin_prefetch(&a.rules[slot]);
            __builtin_prefetch(reinterpret_cast<const char*>(&a.rules[slot]) + 64);
        }
    }
    for (; next < end; ++next) {
        const unsigned slot = static_cast<unsigned>(next % AHEAD_QUEUE_LENGTH);
        const AheadPosition& p = a.queue[slot];
        if (b < p.bands) {
            RowsCutSummary& summary = band.summaries[slot].s;
            const int first = p.firstRow + (b - p.firstRow % p.bands + p.bands) % p.bands;
            if (first > p.lastRow || p.sweep) band.ballKnown = false;
            if (first > p.lastRow)
                summary = RowsCutSummary{};
            else if (p.sweep)
                SweepRowsOf(p, a.moves[slot], first, band, summary);
            else
                CutPositionRows(p, next, a.rules[slot], first, band, summary);
            Trace(band.trace, summary, next);
        }
    }
    // The count once a batch: the others poll its line, and each store to a
    // line another core has read waits for that core to give it up.
    band.next.store(next, std::memory_order_release);
    band.held.store(0, std::memory_order_release);
    TellRunThread(next, ownBand);
    return next != start;
}

namespace {

// How far a band must lag behind for thread `own` to take it when it is not
// its own: a thread in play, kStealLag; a thread none of whose bands is in
// play takes only one that lags far behind (its thread asleep or stopped).
uint64_t LagToTake(int own, int split) {
    return own < split ? kStealLag : std::max(kStealLag, gAhead.farBehind.load(std::memory_order_relaxed));
}

// Cuts a batch of thread own's bands (the one furthest behind that no thread
// holds), or else of the band furthest behind that no thread holds, when it
// lags far enough; false when there is none this thread can cut.
bool CutSomeBand(int own) {
    CutAheadState& a = gAhead;
    const uint64_t limit = a.handed.load(std::memory_order_acquire);
    const int split = a.split.load(std::memory_order_relaxed);
    const uint64_t lag = LagToTake(own, split);
    int mine = -1, other = -1;
    uint64_t leastMine = limit, leastOther = limit >= lag ? limit - lag + 1 : 0;
    for (int b = 0; b < split; ++b) {
        const AheadBand& band = a.bandStates[b];
        if (band.held.load(std::memory_order_relaxed)) continue;
        const uint64_t next = band.next.load(std::memory_order_relaxed);
        if (BandOwner(b) == own) {
            if (next < leastMine) leastMine = next, mine = b;
        } else if (next < leastOther) {
            leastOther = next, other = b;
        }
    }
    // The thread goes on with its own band where it has no other in play.
    if (mine >= 0) return CutBandAhead(mine, limit, split <= a.threads.load(std::memory_order_relaxed));
    return other >= 0 && CutBandAhead(other, limit, false, AHEAD_TAKEN_BAND_BATCH);
}

// Whether a band no thread holds has positions thread own could cut now.
bool WorkLeft(int own) {
    CutAheadState& a = gAhead;
    const uint64_t limit = a.handed.load(std::memory_order_seq_cst);
    const int split = a.split.load(std::memory_order_relaxed);
    const uint64_t lag = LagToTake(own, split);
    for (int b = 0; b < split; ++b) {
        const AheadBand& band = a.bandStates[b];
        const uint64_t next = band.next.load(std::memory_order_relaxed);
        if (next < limit && (BandOwner(b) == own || next + lag <= limit) && !band.held.load(std::memory_order_relaxed))
            return true;
    }
    return false;
}

// Marks thread own's bands as its sleeping or not.
void MarkAsleep(int own, bool asleep) {
    CutAheadState& a = gAhead;
    for (int b = own; b < a.bands && BandOwner(b) == own; b += std::max(1, a.threads.load(std::memory_order_relaxed)))
        a.bandStates[b].ownerAsleep.store(asleep, std::memory_order_relaxed);
}

// Spins until positions after `seen` are handed over (true) or until `until`.
bool FollowHanding(uint64_t seen, std::chrono::steady_clock::time_point until) {
    for (;;) {
        for (int k = 0; k < 256; ++k) {
            if (gAhead.handed.load(std::memory_order_acquire) != seen) return true;
            RelaxWorkerCpu();
        }
        if (std::chrono::steady_clock::now() >= until) return false;
    }
}

}  // namespace

void CutAheadRows(int own, AheadCursor& cursor) {
    CutAheadState& a = gAhead;
    if (cursor.idle) {
        cursor.idle = false;
        a.idle.fetch_sub(1, std::memory_order_seq_cst);
    }
    if (BandOwner(own) != own) return;  // a thread the pool has beyond the bands
    MarkAsleep(own, false);
    using Clock = std::chrono::steady_clock;
    // The pool's count of positions: a position of pieces (or a wake) the
    // thread takes up at once.
    const int poolSeen = gCutPool.position.load(std::memory_order_acquire);
    for (;;) {
        const uint64_t seen = a.handed.load(std::memory_order_acquire);
        const auto from = Clock::now();
        if (CutSomeBand(own)) {
            while (CutSomeBand(own)) {
            }
            cursor.lastWork = Clock::now();
            cursor.spin = std::min<std::chrono::nanoseconds>(kFollowSpin, (cursor.lastWork - from) / 4);
            continue;
        }
        // Only a thread that has cut within the nap time follows: one woken
        // for nothing, or whose bands are out of play, sleeps at once. The
        // work it did before it left to look at the pool's count (a wake for
        // the others is one) counts too: else every wake while the threads
        // follow sends to sleep those that find nothing at once, and their
        // wakes cost the run thread (at a 0.1 mm grid 3,500 of them, about
        // a seventh of its time).
        const bool follow = from < cursor.lastWork + kNapTime && own < a.split.load(std::memory_order_relaxed) &&
                            gCutPool.position.load(std::memory_order_relaxed) == poolSeen;
        if (follow && FollowHanding(seen, cursor.lastWork + cursor.spin)) continue;
        if (follow) {
            NapWorkerThread(kNap);
            continue;
        }
        // About to sleep until woken: said first, then looked again.
        MarkAsleep(own, true);
        a.idle.fetch_add(1, std::memory_order_seq_cst);
        if (!WorkLeft(own)) break;
        a.idle.fetch_sub(1, std::memory_order_seq_cst);
        MarkAsleep(own, false);
    }
    cursor.idle = true;
}

void StartAheadCursor(AheadCursor& cursor) {
    cursor = AheadCursor{};
    cursor.idle = true;
    gAhead.idle.fetch_add(1, std::memory_order_seq_cst);
}
