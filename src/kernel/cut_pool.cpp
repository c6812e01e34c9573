#include "kernel/cut_pool.h"

#include <sched.h>

#include <algorithm>
#include <climits>
#include <chrono>
#include <cstdlib>

#include "kernel/cut_ahead.h"
#include "kernel/cut_context.h"
#include "kernel/cut_services.h"


CutPool gCutPool;
long long gCutOneThreadMinNodes = CUT_ONE_THREAD_MIN_NODES;

namespace {

constexpr int kPieceMax = 0xffff;

int PieceCapacity(int bandCount) { return bandCount > 0 ? std::min(kPieceMax, bandCount * CUT_PIECES_PER_BAND) : 1; }

void EnsurePieces() {
    CutPool& pool = gCutPool;
    const int want = PieceCapacity(pool.bandCount);
    if (pool.pieceCapacity >= want) return;
    pool.pieces = std::make_unique<CutPiece[]>(want);
    pool.pieceCapacity = want;
}

// The claim word of a piece of position number, untaken or taken. The word
// carries the number so that a thread late for a position finished long ago
// can take nothing from a later one.
uint32_t ClaimTag(int number, bool taken) { return static_cast<uint32_t>(number) << 1 | (taken ? 1u : 0u); }

bool TakePiece(CutPiece& piece, int number) {
    uint32_t expected = ClaimTag(number, false);
    if (piece.claim.load(std::memory_order_relaxed) != expected) return false;
    return piece.claim.compare_exchange_strong(expected, ClaimTag(number, true), std::memory_order_acq_rel,
                                               std::memory_order_relaxed);
}

// Cuts the pieces of position number that band's thread can still take: its
// own first, then any other; false when the number has no pieces. Called
// after reading the position's number (acquire), which makes its pieces
// visible.
bool CutUntakenPieces(int band, int number) {
    CutPool& pool = gCutPool;
    // A number that only woke the threads (see WakeCutThreads) has no pieces:
    // their claim words, written by whoever took them, stay unread.
    if (pool.piecesPosition.load(std::memory_order_relaxed) != number) return false;
    const int count = std::min(pool.pieceCount.load(std::memory_order_relaxed), pool.pieceCapacity);
    auto cut = [&](CutPiece& piece) {
        pool.pieceWork(piece);
        piece.done.store(number, std::memory_order_seq_cst);
        if (pool.pieceWaiter.load(std::memory_order_seq_cst)) WakeWorkerWaiters(piece.done, INT_MAX);
    };
    // The strip may already be a later position's: it only orders the tries.
    const int first = pool.firstStrip.load(std::memory_order_relaxed) % pool.bandCount;
    for (int k = (band - first + pool.bandCount) % pool.bandCount; k < count; k += pool.bandCount)
        if (TakePiece(pool.pieces[k], number)) cut(pool.pieces[k]);
    for (int k = 0; k < count; ++k)
        if (TakePiece(pool.pieces[k], number)) cut(pool.pieces[k]);
    return true;
}

// How long the caller spins for the pieces other threads are still cutting
// (microseconds of work) before it sleeps until they are in.
constexpr auto kPieceSpinTime = std::chrono::microseconds(50);

// The caller's wait for the pieces of position number other threads are
// still cutting: a spin, then a sleep on the piece's word (its cutter wakes
// the caller when it sees it waiting).
void WaitForPieces(int count, int number) {
    CutPool& pool = gCutPool;
    for (int k = 0; k < count; ++k) {
        std::atomic<int>& done = pool.pieces[k].done;
        // Either the cutter sees this thread waiting or this thread sees the piece in.
        SpinThenWait(
            done, kPieceSpinTime, [&] { return done.load(std::memory_order_acquire) == number; },
            [] { return false; }, [&] { pool.pieceWaiter.store(1, std::memory_order_seq_cst); }, [] {},
            [&] { pool.pieceWaiter.store(0, std::memory_order_relaxed); });
    }
}

// The number after the last position handed out (the count wraps).
int NextPositionNumber() {
    return static_cast<int>(static_cast<unsigned>(gCutPool.position.load(std::memory_order_relaxed)) + 1u);
}

// How long a pool thread spins for the next position before it sleeps, when
// it last cut pieces of a position: positions follow each other within
// microseconds while a run cuts. Sleeping sooner costs more than it saves:
// with the holder reaching the stock at a 0.1 mm grid (33,000 positions
// split, about 30 us apart) a 2 us spin took the run from 0.85 s to 1.23 s
// for 0.8 CPU s less. Work cut ahead has spun for its own follow-up already.
constexpr auto kSpinTime = std::chrono::microseconds(50);

// A thread back from a sleep on the position count passes on a chain wake
// of the pool (see PublishPosition) once: to the next sleeper, whether or
// not it found a position new to it itself (a thread that had already seen
// the position and went to sleep on it may be the one woken, and it must not
// end the chain). selfCounted: the thread still counts among the sleepers.
void PassChainWakeOn(int& lastChain, bool selfCounted) {
    CutPool& pool = gCutPool;
    const int chain = pool.chainGeneration.load(std::memory_order_acquire);
    if (chain == lastChain) return;
    lastChain = chain;
    if (pool.sleepers.load(std::memory_order_seq_cst) > (selfCounted ? 1 : 0)) WakeWorkerWaiters(pool.position, 1);
}

// Waits until the position count is no longer seen, spinning for spin
// first; returns the new count. A thread that sleeps says so first, and the
// caller wakes the threads only when one does: a wake-up is a system call on
// the run thread's path.
int WaitForNextPosition(int seen, std::chrono::microseconds spin, int& lastChain) {
    CutPool& pool = gCutPool;
    int now = seen;
    unsigned looks = 0;
    SpinThenWait(
        pool.position, spin,
        // The quit counts too: a thread that starts after it has seen it.
        [&] {
            now = pool.position.load(std::memory_order_acquire);
            return now != seen || pool.quit.load(std::memory_order_acquire);
        },
        // On a loaded machine the run thread and the threads cutting need
        // the processor more than an idle look does.
        [&] {
            if (++looks % 64 == 0) sched_yield();
            return false;
        },
        // Announced before the last look, so that either this thread sees
        // the new count or the caller sees a sleeper (both sequentially
        // consistent).
        [&] { pool.sleepers.fetch_add(1, std::memory_order_seq_cst); }, [&] { PassChainWakeOn(lastChain, true); },
        [&] {
            pool.sleepers.fetch_sub(1, std::memory_order_seq_cst);
            PassChainWakeOn(lastChain, false);
        });
    return now;
}

// How a hand-over wakes the sleeping threads: one that wakes the next (the
// pieces of a position, or every thread for work cut ahead), one alone (work
// cut ahead, which one thread may take up), or all at once (the end).
enum class Wake { CHAIN, ONE, ALL };

// Hands out position number (after its pieces are set), waking sleeping
// threads as wake says.
void PublishPosition(int number, Wake wake) {
    CutPool& pool = gCutPool;
    // A chain: each thread woken wakes the next, off the run thread's path.
    if (wake == Wake::CHAIN) pool.chainGeneration.fetch_add(1, std::memory_order_relaxed);
    pool.position.store(number, std::memory_order_seq_cst);
    if (pool.sleepers.load(std::memory_order_seq_cst) <= 0) return;
    WakeWorkerWaiters(pool.position, wake == Wake::ALL ? INT_MAX : 1);
}

void CutBandPiece(CutPiece& piece) { CutBandRows(piece.firstRow, piece.lastRow, piece.results); }

// arg: the thread's band.
int PoolThreadProc(void* arg) {
    CutPool& pool = gCutPool;
    const int band = static_cast<int>(reinterpret_cast<intptr_t>(arg));
    // The hand-overs before the thread's start are not its own.
    int seen = pool.position.load(std::memory_order_acquire);
    int lastChain = pool.chainGeneration.load(std::memory_order_relaxed);
    AheadCursor ahead;
    StartAheadCursor(ahead);
    bool pieces = false;  // the last position held pieces for this thread
    for (;;) {
        seen = WaitForNextPosition(seen, pieces || !CutAheadActive() ? kSpinTime : std::chrono::microseconds(0),
                                   lastChain);
        if (pool.quit.load(std::memory_order_acquire)) return 0;
        CutAheadRows(band, ahead);
        pieces = CutUntakenPieces(band, seen);
    }
}

}  // namespace

void AllocWorkerArrays() {
    CutPool& pool = gCutPool;
    if (pool.running) StopCutThreads();  // the threads use the arrays being replaced
    TakeCutInputs();
    const CutContext& c = gCutContext;
    pool.bandCount = std::max(0, c.cutBands);
    pool.arraySize = std::max({0, c.cutBands, c.offsetBands});
    pool.threadHandles = pool.arraySize > 0 ? std::make_unique<WorkerThread[]>(pool.arraySize) : nullptr;
    pool.pieces.reset();
    pool.pieceCapacity = 0;
    EnsurePieces();
    pool.threadCount = 0;
}

void FreeWorkerArrays() {
    CutPool& pool = gCutPool;
    if (pool.running) StopCutThreads();
    pool.threadHandles.reset();
    pool.pieces.reset();
    pool.pieceCapacity = 0;
    pool.arraySize = 0;
    pool.threadCount = 0;
}

void StartCutThreads() {
    CutPool& pool = gCutPool;
    if (pool.running || pool.bandCount <= 0) return;
    EnsurePieces();
    if (pool.arraySize < pool.bandCount) {
        pool.arraySize = pool.bandCount;
        pool.threadHandles = std::make_unique<WorkerThread[]>(pool.arraySize);
    }
    pool.quit.store(0, std::memory_order_relaxed);
    pool.position.store(0, std::memory_order_relaxed);
    pool.pieceCount.store(0, std::memory_order_relaxed);
    pool.piecesPosition.store(0, std::memory_order_relaxed);
    for (int k = 0; k < pool.pieceCapacity; ++k) {
        pool.pieces[k].claim.store(ClaimTag(0, true), std::memory_order_relaxed);
        pool.pieces[k].done.store(0, std::memory_order_relaxed);
    }
    // The caller cuts too, so bandCount bands take bandCount - 1 threads,
    // created when work is first handed out (EnsureCutThreads): a run that
    // cuts everything itself starts none.
    pool.threadCount = pool.bandCount - 1;
    pool.threadsStarted = 0;
    ResetCutAhead();
    pool.running = 1;
}

void EnsureCutThreads() {
    CutPool& pool = gCutPool;
    if (!pool.running || pool.threadsStarted) return;
    pool.threadsStarted = 1;
    PrepareAheadBands();
    int created = 0;
    for (int k = 0; k < pool.bandCount - 1; ++k)
        if (CreateWorkerThread(pool.threadHandles[k], WORKER_STACK_BYTES, PoolThreadProc,
                               reinterpret_cast<void*>(static_cast<intptr_t>(k))))
            ++created;
    // A thread that cannot be created leaves its share to the others and the
    // caller (and cutting ahead, which needs one, to the caller).
    pool.threadCount = created;
    TakeAheadThreadCount(created);
}

void StopCutThreads() {
    CutPool& pool = gCutPool;
    if (!pool.running) return;
    DrainCutAhead();
    pool.quit.store(1, std::memory_order_release);
    PublishPosition(NextPositionNumber(), Wake::ALL);
    for (int k = 0; k < pool.bandCount - 1 && k < pool.arraySize; ++k) JoinWorkerThread(pool.threadHandles[k]);
    ResetCutAhead();
    pool.quit.store(0, std::memory_order_relaxed);
    pool.threadCount = 0;
    pool.threadsStarted = 0;
    pool.running = 0;
}

void ComputeBandRows(int firstRow, int lastRow, int bandCount, int band, int& bandFirst, int& bandLast) {
    auto endOf = [&](int k) {
        return firstRow + static_cast<int>(static_cast<long long>(lastRow - firstRow) * (k + 1) / bandCount);
    };
    bandFirst = band == 0 ? firstRow : endOf(band - 1) + 1;
    bandLast = endOf(band);
}

int PiecesForFootprint(int firstRow, int lastRow, long long columns) {
    const CutPool& pool = gCutPool;
    if (pool.bandCount <= 1 || pool.threadCount <= 0) return 1;
    const long long rows = lastRow - firstRow + 1;
    long long pieces = std::min<long long>(rows, PieceCapacity(pool.bandCount));
    if (pool.minNodesPerPiece > 0) {
        const long long nodes = rows * std::max(0LL, columns);
        pieces = nodes < CUT_MIN_SPLIT_NODES || OneThreadPoolLeaves(nodes) ? 1
                                                                         : std::min(pieces, nodes / pool.minNodesPerPiece);
    }
    return static_cast<int>(std::max(1LL, pieces));
}

void CutPiecesOnPool(int n, CutPieceWork work) {
    CutPool& pool = gCutPool;
    EnsureCutThreads();
    pool.pieceWork = work;  // seen by whoever reads the number below
    const int number = NextPositionNumber();
    for (int k = 0; k < n; ++k) pool.pieces[k].claim.store(ClaimTag(number, false), std::memory_order_relaxed);
    pool.pieceCount.store(n, std::memory_order_relaxed);
    pool.piecesPosition.store(number, std::memory_order_relaxed);
    PublishPosition(number, Wake::CHAIN);  // makes the pieces visible to whoever reads the number
    CutUntakenPieces(pool.bandCount - 1, number);
    WaitForPieces(n, number);
}

void WakeCutThreads(bool all) {
    // All of them one after the other: a wake is a system call and, on a
    // virtual machine, an interrupt to another processor; seven of them cost
    // the run thread more than cutting a position (at a 0.1 mm grid, a
    // seventh of its time).
    if (gCutPool.running) PublishPosition(NextPositionNumber(), all ? Wake::CHAIN : Wake::ONE);
}

int PieceCapacityOfPool() { return PieceCapacity(gCutPool.bandCount); }

bool OneThreadPoolLeaves(long long nodes) { return gCutPool.threadCount == 1 && nodes < gCutOneThreadMinNodes; }

int SplitRowsIntoPieces(int firstRow, int lastRow, int wanted) {
    CutPool& pool = gCutPool;
    const int rows = lastRow - firstRow + 1;
    const int want = (rows + wanted - 1) / wanted;
    int& h = pool.stripRows;
    if (h <= 0 || std::abs(h - want) * 4 > want) h = want;
    if (lastRow / h - firstRow / h + 1 > pool.pieceCapacity) h = (rows + pool.pieceCapacity - 2) / (pool.pieceCapacity - 1);
    const int firstStrip = firstRow / h, n = lastRow / h - firstStrip + 1;
    for (int k = 0; k < n; ++k) {
        CutPiece& piece = pool.pieces[k];
        const int strip = firstStrip + k;
        piece.firstRow = std::max(firstRow, strip * h);
        piece.lastRow = std::min(lastRow, strip * h + h - 1);
    }
    pool.firstStrip.store(firstStrip, std::memory_order_relaxed);
    return n;
}

void CutRowsInBands(int firstRow, int lastRow, int useBands) {
    CutPool& pool = gCutPool;
    PrepareRowSums(lastRow + 1);  // normally sized once per run by SetCutGridParams
    EnsurePieces();
    const NodeRule& R = gNodeRule;
    const long long columns = (R.leftHalf || R.rightHalf) ? R.lastColumn - R.firstColumn + 1 : 0;
    const int wanted = useBands && pool.running ? PiecesForFootprint(firstRow, lastRow, columns) : 1;
    const int n = wanted <= 1 ? 1 : SplitRowsIntoPieces(firstRow, lastRow, wanted);
    if (n <= 1) {
        CutPiece& only = pool.pieces[0];
        only.firstRow = firstRow;
        only.lastRow = lastRow;
        CutBandRows(only.firstRow, only.lastRow, only.results);
    } else {
        CutPiecesOnPool(n, CutBandPiece);
    }

    pool.mergeResults.resize(n);
    pool.mergeFirstRows.resize(n);
    pool.mergeLastRows.resize(n);
    for (int k = 0; k < n; ++k) {
        const CutPiece& piece = pool.pieces[k];
        MergeBandResults(piece.results);
        pool.mergeResults[k] = &piece.results;
        pool.mergeFirstRows[k] = piece.firstRow;
        pool.mergeLastRows[k] = piece.lastRow;
    }
    FinishBandMerge(pool.mergeResults.data(), pool.mergeFirstRows.data(), pool.mergeLastRows.data(), n, firstRow,
                    lastRow);
}

void ResetCutPoolGlobals() {
    StopCutThreads();
    ResetCutAheadGlobals();
    gCutPool.threadHandles.reset();
    gCutPool.pieces.reset();
    gCutPool.pieceCapacity = 0;
    gCutPool.stripRows = 0;
    gCutPool.bandCount = 0;
    gCutPool.threadCount = 0;
    gCutPool.arraySize = 0;
    gCutPool.running = 0;
    gCutPool.minNodesPerPiece = CUT_MIN_NODES_PER_PIECE;
    gCutOneThreadMinNodes = CUT_ONE_THREAD_MIN_NODES;
}
