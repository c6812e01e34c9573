// The cutting worker pool: the rows of one position (or the lines of one
// fast-engine sweep), split into pieces of consecutive rows along strips of
// the grid that belong to the bands in turn, cut by pool threads that live for
// one run of either engine and by the calling thread. Each thread takes the pieces of its own strips first and
// then any not yet taken, so the work spreads however it lies in the rows and
// a thread the system has not run holds up nothing it has not started. The
// pieces' results are merged in row order, which gives the outcome of one
// thread cutting them one after the other.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/node_update.h"
#include "platform/os/worker_thread.h"

// One piece of a position: consecutive rows, its claim word (the position's
// number twice, plus 1 once taken), the number of the position it was last
// cut for, and what cutting it found. The rows and results are read only by
// the thread that took the piece, and by the caller once it is cut.
struct CutPiece {
    // Apart from the rows and results, which the taker writes while others
    // look for pieces to take.
    alignas(64) std::atomic<uint32_t> claim{0};
    std::atomic<int> done{0};  // the position's number once cut
    alignas(64) int firstRow = 0;
    int lastRow = -1;
    CutBandResults results;
};

// The fewest footprint nodes worth a piece of their own: below that a piece's
// hand-over and merge cost more than cutting its nodes on the calling thread
// (a 6 mm ball at a 0.1 mm grid makes 4 pieces).
constexpr int CUT_MIN_NODES_PER_PIECE = 768;
// A footprint of fewer nodes stays whole on the calling thread: two pieces of
// it cost more to hand over and wait for than they save (a holder's footprint
// at a 0.5 mm grid, 1,600 nodes, most passed over: 8 bands took 0.30 s on the
// wavy job against 0.22 s on one thread).
constexpr int CUT_MIN_SPLIT_NODES = 2048;
// With a single pool thread (threadnc 2) a footprint of fewer nodes stays
// whole on the calling thread, cut ahead or not: that thread would cut while
// the run thread only steps, and a position it cuts costs it more than the
// run thread's own cut does (on the wavy finish at a 0.1 mm grid, 3,700
// nodes a position, threadnc 2 took 0.67-0.85 s against 0.47-0.74 s on one
// thread; at 0.025 mm, 58,000 nodes, 3.9-5.2 s against 4.2-7.5 s).
constexpr long long CUT_ONE_THREAD_MIN_NODES = 16384;
extern long long gCutOneThreadMinNodes;  // CUT_ONE_THREAD_MIN_NODES; 0: as with more threads
// At most this many pieces per band, so that a slow or late thread leaves
// little for the others to wait on.
constexpr int CUT_PIECES_PER_BAND = 4;

// The work of one piece: its rows into its results (the normal engine's
// node rule, or the fast engine's sweep of a move).
using CutPieceWork = void (*)(CutPiece& piece);

struct CutPool {
    int bandCount = 0;    // threadnc: 0 no pool
    int minNodesPerPiece = CUT_MIN_NODES_PER_PIECE;  // 0: every position takes all pieces its rows give
    int threadCount = 0;  // pool threads that run (or will, once started): at most bandCount - 1
    int threadsStarted = 0;  // 1 once they are created, at the first work handed out
    int arraySize = 0;    // entries of threadHandles: max(threadnc, threadno)
    std::unique_ptr<WorkerThread[]> threadHandles;
    int running = 0;  // 1 between StartCutThreads and StopCutThreads

    // The hand-over. `position` counts the positions handed out (the threads
    // wait on it); `pieceCount` pieces of it are set, those of the position
    // numbered `piecesPosition` (other numbers only wake the threads). Each on
    // a line of its own: the threads poll `position` while the others are
    // written.
    alignas(64) std::atomic<int> position{0};
    std::atomic<int> pieceCount{0};
    std::atomic<int> piecesPosition{0};
    std::atomic<int> quit{0};
    alignas(64) std::atomic<int> sleepers{0};  // pool threads asleep on `position`
    std::atomic<int> chainGeneration{0};       // counts the wakes each woken thread passes on
    std::atomic<int> pieceWaiter{0};           // the caller sleeps on a piece's `done`
    alignas(64) CutPieceWork pieceWork = nullptr;  // what the pieces of the position handed out take
    std::unique_ptr<CutPiece[]> pieces;  // bandCount * CUT_PIECES_PER_BAND entries, or 1 without a pool
    int pieceCapacity = 0;
    // The rows of a strip: the grid's rows fall into strips of this height,
    // strip s belonging to band s mod bandCount, so that a band's thread cuts
    // the same rows (kept in its caches) from one position to the next.
    int stripRows = 0;
    std::atomic<int> firstStrip{0};  // the strip of the position's first piece

    // Band order for the merge, kept between positions.
    std::vector<const CutBandResults*> mergeResults;
    std::vector<int> mergeFirstRows, mergeLastRows;
};

extern CutPool gCutPool;

// At start-up after the settings: the handle array for max(threadnc, threadno)
// threads and the pieces for threadnc bands.
void AllocWorkerArrays();
void FreeWorkerArrays();

// Starts the pool for a run: its threads are created when work is first
// handed out, so that a run that cuts everything on the calling thread pays
// for none (threadCount tells how many it is to have until then).
void StartCutThreads();
// Creates the pool threads of the running pool unless they are (at the
// first work handed out); each waits for the first position. A thread that
// cannot be created leaves its share to the others and the caller.
void EnsureCutThreads();
// Tells every pool thread to quit and joins it.
void StopCutThreads();

// Cuts rows firstRow..lastRow of the published position (its node rule
// prepared by PrepareNodeRule) split into pieces for
// the pool (or as one piece without a pool) and combines the results. A small
// footprint takes fewer pieces, down to the calling thread alone; the results
// are the same for every split.
void CutRowsInBands(int firstRow, int lastRow, int useBands);

// Cuts pieces 0..n-1, whose rows the caller has set (n at most
// PieceCapacityOfPool()), by work on the running pool's threads and the calling
// thread; returns when every piece is cut. The caller merges the results.
void CutPiecesOnPool(int n, CutPieceWork work);
// Splits rows firstRow..lastRow into the pieces (set in the pool) that the
// grid's strips make of them, about wanted pieces; returns their count. The
// strip height is kept while the footprint keeps about its size, so the rows
// stay with their bands.
int SplitRowsIntoPieces(int firstRow, int lastRow, int wanted);
// Wakes the pool's sleeping threads for work handed out other than pieces
// (see cut_ahead.h): one, or all; nothing without a running pool.
void WakeCutThreads(bool all);
// How many pieces one position may take: bandCount * CUT_PIECES_PER_BAND, 1
// without a pool.
int PieceCapacityOfPool();
// Whether a footprint of nodes nodes stays on the calling thread because the
// pool has a single thread (gCutOneThreadMinNodes).
bool OneThreadPoolLeaves(long long nodes);

// Band k of n over firstRow..lastRow, the first bands taking the extra rows.
void ComputeBandRows(int firstRow, int lastRow, int bandCount, int band, int& bandFirst, int& bandLast);

// How many pieces the rows firstRow..lastRow of a footprint of columns
// columns are split into: 1 (the calling thread alone) up to the pool's.
int PiecesForFootprint(int firstRow, int lastRow, long long columns);

void ResetCutPoolGlobals();
