// The queue of positions (and line sweeps) cut ahead of the run and the bands
// that cut them: the state shared by the run thread's side (cut_ahead.cpp:
// handing out, waiting, merging) and the bands' side (ahead_bands.cpp: who
// cuts which band's rows of which position). Only those two files include it.
//
// A position handed out is split by rows among the bands in play: row j goes
// to band j mod bands. Every band in play passes every position in order, so
// each row is cut by one band at a time in program order whatever thread
// holds the band. A band is held by one thread at a time (its own pool
// thread, another that has run out of its own work, or the run thread while
// it waits) and its count of positions passed is what the others wait on.
// The bands in play change only once every band has passed every position
// handed out; those that come into play then start from there.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

#include "kernel/cut_ahead.h"
#include "kernel/envelope_row.h"
#include "kernel/node_update.h"
#include "kernel/sweep_cutter.h"

// Positions handed out and not yet released, at most: the run thread waits
// for the oldest sixteenth beyond that. The longer the queue, the further a
// band may fall behind before the run thread waits for it, so that the
// threads take up each other's lag instead (on 8 bands of the wavy finish,
// 512 against 256: 1-5 % less CPU at 0.05 mm, 3-11 % at 0.025).
constexpr unsigned AHEAD_QUEUE_LENGTH = 512;
constexpr unsigned AHEAD_RELEASE_LENGTH = AHEAD_QUEUE_LENGTH / 16;
// Positions a band's holder cuts before it lets the band go: each hold costs
// a few exchanges of lines with the other cores (the hold itself, the count
// passed), and each band that goes to another thread brings its rows of the
// footprint from one core's caches to the other's and back, the same cost
// for a few positions as for many; a pool thread that takes a band of
// another thread's takes more. On the wavy finish on 8 bands, 32 and 64
// against 8 for both: 2-9 % less CPU at 0.1 and 0.05 mm, 12-17 % at 0.025.
constexpr unsigned AHEAD_BAND_BATCH = 32;
constexpr unsigned AHEAD_TAKEN_BAND_BATCH = 64;
// Bands per pool thread at most: a thread the system runs less than the
// others (a busy core, a virtual processor that shares one) holds one of its
// bands at a time, and the others take up the rest.
constexpr int AHEAD_BANDS_PER_THREAD = 2;

// A slot of the queue, written by the run thread before it hands the
// position out and read by the bands after.
struct AheadPosition {
    bool sweep = false;  // a line sweep (the move in the state's moves) instead of a node rule
    int bands = 1;       // the bands in play: row j to band j mod bands
    // Handed out right after the position before, with no drain between
    // (nothing else cut or changed the stock meanwhile).
    bool follows = false;
    int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
    // The generations of what the slot's rule holds beyond the part each
    // position writes, and of the tool shape its move holds (sweeps).
    unsigned ruleGeneration = 0;
    unsigned shapeGeneration = 0;
};

// What a band's rows cut that the run needs once every position handed out
// is in: the last cut with a direction (the position's number and row) and
// the last position that lowered a node.
struct AheadBandTrace {
    uint64_t directionPosition = 0;
    int directionRow = -1;
    int8_t directionCode = -1;
    bool anyDirection = false;
    uint64_t removedPosition = 0;
    bool anyRemoved = false;
};

// One band. held and next are each on a line of their own: the others poll
// them while the holder writes its working state.
struct AheadBand {
    alignas(64) std::atomic<int> held{0};
    // Its own pool thread (see BandOwner) sleeps, or there is none: the run
    // thread may wake one for it when it lags.
    std::atomic<bool> ownerAsleep{true};
    alignas(64) std::atomic<uint64_t> next{0};  // positions passed
    // The holder's.
    alignas(64) CutBandResults scratch;
    NodeRule rule;            // the holder's copy of the positions' rule, of generation ruleGeneration
    unsigned ruleGeneration = 0;
    // The ball its rows were cut with at position ballNumber, on ballBands
    // bands, where ballKnown.
    BallBefore ball;
    bool ballKnown = false;
    uint64_t ballNumber = 0;
    int ballBands = 0;
    SweepMove move;           // and of the sweeps' move (the envelope keeps state in its shape)
    unsigned shapeGeneration = 0;
    AheadBandTrace trace;
    // What its rows of each position in the queue found (same index), a line
    // each: the run thread reads the newest only, once every band has passed it.
    struct alignas(64) Summary {
        RowsCutSummary s;
    };
    Summary summaries[AHEAD_QUEUE_LENGTH];
};

// The nodes positions handed out may lower, by chunks of consecutive
// positions (the union of a chunk's footprints).
struct AheadNodeBox {
    int firstColumn, lastColumn, firstRow, lastRow;
};
// into widened to hold box too.
inline void WidenNodeBox(AheadNodeBox& into, const AheadNodeBox& box) {
    into.firstColumn = std::min(into.firstColumn, box.firstColumn);
    into.lastColumn = std::max(into.lastColumn, box.lastColumn);
    into.firstRow = std::min(into.firstRow, box.firstRow);
    into.lastRow = std::max(into.lastRow, box.lastRow);
}
constexpr unsigned AHEAD_CHUNK_LENGTH = 16;
constexpr unsigned AHEAD_CHUNK_SLOTS = 64;  // more than the chunks the queue can span; a power of 2
static_assert(AHEAD_QUEUE_LENGTH / AHEAD_CHUNK_LENGTH + 2 <= AHEAD_CHUNK_SLOTS);

struct CutAheadState {
    bool allowed = false;
    std::atomic<bool> active{false};  // allowed, as the pool's threads read it
    CutAheadDrainHook hook = nullptr;
    // The bands: AHEAD_BANDS_PER_THREAD for each pool thread the pool may have
    // and one for the run thread, the last.
    int bands = 0;
    std::atomic<int> threads{0};  // the pool's threads that run (0 while cutting ahead is not allowed)
    std::atomic<int> split{0};  // the bands in play (the first split), changed by the run thread alone
    // How far behind the hand-overs a band in play must lag for a sleeping
    // thread to be woken for it: about kWakeNodes of its footprints.
    std::atomic<uint64_t> farBehind{2 * AHEAD_BAND_BATCH};

    // The slots, their rules (positions) and moves (sweeps), by index.
    std::unique_ptr<AheadPosition[]> queue;
    std::unique_ptr<NodeRule[]> rules;
    std::unique_ptr<SweepMove[]> moves;
    std::unique_ptr<AheadBand[]> bandStates;

    // Positions the bands may cut: the first `handed` (the threads read it).
    alignas(64) std::atomic<uint64_t> handed{0};
    // Pool threads that left their work to wait for the pool's next position.
    alignas(64) std::atomic<int> idle{0};
    // The run thread asleep until every band has passed runWaitFor, woken
    // through runWake by the band that finds them passed.
    alignas(64) std::atomic<int> runSleeping{0};
    std::atomic<uint64_t> runWaitFor{0};
    std::atomic<int> runWake{0};

    // The run thread's own from here.
    alignas(64) AheadNodeBox chunks[AHEAD_CHUNK_SLOTS];
    // The union of the chunks from completeFirst up to completeEnd (not
    // included), every one of them whole, as the run thread's queries of the
    // nodes still pending last took it: a query per move would otherwise go
    // through every chunk of the queue. kNoChunks: none taken since the
    // positions were last counted from 0.
    static constexpr uint64_t kNoChunks = ~uint64_t{0};
    uint64_t completeFirst = kNoChunks, completeEnd = kNoChunks;
    AheadNodeBox completeBox{};
    uint64_t produced = 0;     // slots filled (handed or about to be)
    uint64_t released = 0;     // slots free again: every band has passed the positions before
    uint64_t windowStart = 0;  // the first position whose results are not yet in the shared records
    uint64_t passed = 0;       // every band has passed the positions before this one
    long long unpublishedNodes = 0;  // footprint nodes filled since the last hand-over
    long long splitNodes = 0;        // the footprint the split was taken for
    int splitScore = 0;              // of the full queues since (see SplitFor)
    // The rule and tool shape last handed out and their generations, counted
    // over the process so that no slot of an earlier run matches them.
    NodeRule lastRule;
    bool lastRuleKnown = false;
    unsigned ruleGeneration = 0;
    NodeRule sweepShape;
    bool sweepShapeKnown = false;
    unsigned sweepShapeGeneration = 0;
    unsigned long long handedInAll = 0;  // positions handed out since the globals' reset
    // Positions that could be handed out since the last drain, and in the
    // run of them before it.
    unsigned runLength = 0, lastRunLength = 0;
    bool lastHanded = false;
    bool chainOpen = false;  // the next position handed out follows the one before (AheadPosition::follows)
    bool clearedAfter = false, summaryResetAfter = false, sweepClearedAfter = false;
};

extern CutAheadState gAhead;

// The pool thread whose own band b is: bands t, t + threads, ... of the first
// AHEAD_BANDS_PER_THREAD * threads are thread t's; -1 for the others.
inline int BandOwner(int b) {
    const int threads = gAhead.threads.load(std::memory_order_relaxed);
    return threads > 0 && b < AHEAD_BANDS_PER_THREAD * threads ? b % threads : -1;
}

// Copies a sweep's move but its tool shape, which changes only with the
// tool: the shape is a kilobyte the run thread would write and each band read again.
void CopyMoveButShape(SweepMove& to, const SweepMove& from);
// Asks for the lines CopyMoveButShape reads of move.
void PrefetchMoveButShape(const SweepMove& move);

// Whether every band in play has passed position number (the band's counts
// read with acquire: what they cut is visible).
bool AllBandsPassed(uint64_t number);

// The bands of a pool of bandCount bands (threadnc): see CutAheadState::bands.
int BandsOfPool(int bandCount);

// The holder's work on band b: cuts its rows of the positions handed out
// before limit, batch of them at most, when no other thread holds it; true
// when it passed any. ownBand: the caller's own band (a band it takes from
// another, it tells the sleeping run thread of).
bool CutBandAhead(int b, uint64_t limit, bool ownBand, uint64_t batch = AHEAD_BAND_BATCH);
