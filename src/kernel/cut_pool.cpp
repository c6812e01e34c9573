#include "kernel/cut_pool.h"

#include <sched.h>

#include <algorithm>
#include <chrono>

#include "definitions/settings.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CUT_POOL_RELAX() _mm_pause()
#else
#define CUT_POOL_RELAX() ((void)0)
#endif

CutPool gCutPool;

namespace {

constexpr uint64_t kTakenOne = uint64_t{1} << 16;
constexpr int kPieceMax = 0xffff;

int PieceCapacity(int bandCount) { return bandCount > 0 ? std::min(kPieceMax, bandCount * CUT_PIECES_PER_BAND) : 1; }

void EnsurePieces() {
    CutPool& pool = gCutPool;
    const size_t want = static_cast<size_t>(PieceCapacity(pool.bandCount));
    if (pool.pieces.size() < want) pool.pieces.resize(want);
}

// Takes pieces of the position in `claim` until none is left, cutting each.
// A piece is taken by one compare-and-swap on the claim word, which also
// carries the position's number, so a thread that read the word of a position
// already finished can take nothing from it.
void CutUntakenPieces() {
    CutPool& pool = gCutPool;
    uint64_t word = pool.claim.load(std::memory_order_acquire);
    for (;;) {
        const int taken = static_cast<int>((word >> 16) & 0xffff), count = static_cast<int>(word & 0xffff);
        if (taken >= count) return;
        if (!pool.claim.compare_exchange_weak(word, word + kTakenOne, std::memory_order_acq_rel,
                                              std::memory_order_acquire))
            continue;
        CutPiece& piece = pool.pieces[taken];
        pool.pieceWork(piece);
        pool.piecesDone.fetch_add(1, std::memory_order_release);
        word = pool.claim.load(std::memory_order_acquire);
    }
}

// The caller's wait for pieces other threads are still cutting: microseconds
// of work, so it spins, yielding the processor now and then in case the
// thread cutting them has been descheduled.
void WaitForPieces(int count) {
    CutPool& pool = gCutPool;
    for (unsigned spins = 1; pool.piecesDone.load(std::memory_order_acquire) < count; ++spins) {
        CUT_POOL_RELAX();
        if (spins % 256 == 0) sched_yield();
    }
}

// The number after the last position handed out (the count wraps).
int NextPositionNumber() {
    return static_cast<int>(static_cast<unsigned>(gCutPool.position.load(std::memory_order_relaxed)) + 1u);
}

// How long a pool thread spins for the next position before it sleeps:
// positions follow each other within microseconds while a run cuts.
constexpr auto kSpinTime = std::chrono::microseconds(200);

// Waits until the position count is no longer seen; returns the new count.
// A thread that sleeps says so first, and the caller wakes the threads only
// when one does: a wake-up is a system call on the run thread's path.
int WaitForNextPosition(int seen) {
    CutPool& pool = gCutPool;
    int now = pool.position.load(std::memory_order_acquire);
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    while (now == seen) {
        for (int k = 0; k < 64 && now == seen; ++k) {
            CUT_POOL_RELAX();
            now = pool.position.load(std::memory_order_acquire);
        }
        if (now != seen || std::chrono::steady_clock::now() >= until) break;
        // On a loaded machine the run thread and the threads cutting need
        // the processor more than an idle look does.
        sched_yield();
    }
    if (now != seen) return now;
    // Announced before the last look, so that either this thread sees the new
    // count or the caller sees a sleeper (both sequentially consistent).
    pool.sleepers.fetch_add(1, std::memory_order_seq_cst);
    while ((now = pool.position.load(std::memory_order_seq_cst)) == seen) pool.position.wait(seen);
    // The run thread woke one sleeper; each wakes the next, off its path.
    if (pool.sleepers.fetch_sub(1, std::memory_order_seq_cst) > 1) pool.position.notify_one();
    return now;
}

// Hands out position number (after its pieces are set), waking a thread that
// sleeps, or every one when the threads must quit.
void PublishPosition(int number, bool all = false) {
    CutPool& pool = gCutPool;
    pool.position.store(number, std::memory_order_seq_cst);
    if (pool.sleepers.load(std::memory_order_seq_cst) <= 0) return;
    if (all) pool.position.notify_all();
    else pool.position.notify_one();
}

void CutBandPiece(CutPiece& piece) { CutBandRows(piece.firstRow, piece.lastRow, piece.results); }

int PoolThreadProc(void*) {
    CutPool& pool = gCutPool;
    int seen = 0;
    for (;;) {
        seen = WaitForNextPosition(seen);
        if (pool.quit.load(std::memory_order_acquire)) return 0;
        CutUntakenPieces();
    }
}

}  // namespace

void AllocWorkerArrays() {
    CutPool& pool = gCutPool;
    if (pool.running) StopCutThreads();  // the threads use the arrays being replaced
    pool.bandCount = std::max(0, gDefineSettings.threadncBands);
    pool.arraySize = std::max({0, gDefineSettings.threadncBands, gDefineSettings.threadnoBands});
    pool.threadHandles = pool.arraySize > 0 ? std::make_unique<WorkerThread[]>(pool.arraySize) : nullptr;
    pool.pieces.clear();
    EnsurePieces();
    pool.threadCount = 0;
}

void FreeWorkerArrays() {
    CutPool& pool = gCutPool;
    if (pool.running) StopCutThreads();
    pool.threadHandles.reset();
    pool.pieces.clear();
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
    pool.claim.store(0, std::memory_order_relaxed);
    pool.threadCount = 0;
    // The caller cuts too, so bandCount bands take bandCount - 1 threads.
    for (int k = 0; k < pool.bandCount - 1; ++k)
        if (CreateWorkerThread(pool.threadHandles[k], WORKER_STACK_BYTES, PoolThreadProc, nullptr)) ++pool.threadCount;
    pool.running = 1;
}

void StopCutThreads() {
    CutPool& pool = gCutPool;
    if (!pool.running) return;
    pool.quit.store(1, std::memory_order_release);
    PublishPosition(NextPositionNumber(), true);
    for (int k = 0; k < pool.bandCount - 1 && k < pool.arraySize; ++k) JoinWorkerThread(pool.threadHandles[k]);
    pool.quit.store(0, std::memory_order_relaxed);
    pool.threadCount = 0;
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
    if (pool.minNodesPerPiece > 0) pieces = std::min(pieces, rows * std::max(0LL, columns) / pool.minNodesPerPiece);
    return static_cast<int>(std::max(1LL, pieces));
}

void CutPiecesOnPool(int n, CutPieceWork work) {
    CutPool& pool = gCutPool;
    // Every piece of the last position has been cut: nobody counts any more.
    pool.piecesDone.store(0, std::memory_order_relaxed);
    pool.pieceWork = work;  // seen by whoever takes a piece of the number below
    const int number = NextPositionNumber();
    pool.claim.store(static_cast<uint64_t>(static_cast<uint32_t>(number)) << 32 | static_cast<uint64_t>(n),
                     std::memory_order_release);
    PublishPosition(number);
    CutUntakenPieces();
    WaitForPieces(n);
}

int PieceCapacityOfPool() { return PieceCapacity(gCutPool.bandCount); }

void CutRowsInBands(int firstRow, int lastRow, int useBands) {
    CutPool& pool = gCutPool;
    PrepareRowSums(lastRow + 1);  // normally sized once per run by SetCutGridParams
    PrepareNodeRule();
    EnsurePieces();
    const NodeRule& R = gNodeRule;
    const long long columns = (R.leftHalf || R.rightHalf) ? R.lastColumn - R.firstColumn + 1 : 0;
    const int n = useBands && pool.running ? PiecesForFootprint(firstRow, lastRow, columns) : 1;
    // On several threads the wide loop's stores of whole runs stalled the
    // workers (page faults and cross-processor flushes on a loaded machine),
    // so the pieces keep the node rule.
    gNodeRule.wideLoop = n <= 1;
    for (int k = 0; k < n; ++k) ComputeBandRows(firstRow, lastRow, n, k, pool.pieces[k].firstRow, pool.pieces[k].lastRow);
    if (n <= 1) {
        CutPiece& only = pool.pieces[0];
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
    gCutPool.threadHandles.reset();
    gCutPool.pieces.clear();
    gCutPool.bandCount = 0;
    gCutPool.threadCount = 0;
    gCutPool.arraySize = 0;
    gCutPool.running = 0;
    gCutPool.minNodesPerPiece = CUT_MIN_NODES_PER_PIECE;
}
