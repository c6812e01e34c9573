// Cutting ahead of the run: while a batch run of either engine allows it,
// the positions the run thread prepares are handed to the cutting pool's
// threads through a bounded queue instead of being cut at once, and the run
// thread goes on stepping. A position's rows are split among bands (row j to
// band j mod the position's bands); every band passes every position in
// program order, held by one thread at a time: its own pool thread, another
// that has run out of its own work, or the run thread while it waits for the
// bands (the pool has two bands for each of its threads and one for the run
// thread; how many are in play depends on the footprints and on whether the
// threads keep up, see ahead_queue.h). The
// results of the positions handed out are merged into the shared records, as
// one thread cutting the rows would have left them, when the run needs them
// (DrainCutAhead): every reader of the grid or of those records between
// positions drains first.
//
// Only a position whose results cannot hold a check, a contact, a mark, a
// volume, a requirement or a view change is handed out: what it leaves in the
// records is whether material was removed and the cut directions, and nothing
// the run decides from a step depends on more.
//
// The fast engine's whole-move line sweeps go the same way: a sweep whose
// outer lines are rows, that can raise no check, mark or view change, is
// queued as a position, each band sweeping its rows of the move; what it
// leaves in the records is whether material was removed.
//
// Positions are handed to the bands several at a time where they are small,
// and a sleeping thread is woken only once enough work waits for it; a
// thread without work follows the hand-overs for a spin bounded by the work
// it has just done and then sleeps, and so does the run thread while it waits
// with nothing it can cut itself. A position's footprint decides how many
// bands share it, so that a small one keeps to few.
#pragma once
#include <chrono>

struct SweepMove;

// A footprint of fewer nodes is cut on the calling thread: handing it out
// costs the run thread about what cutting it does (on the wavy finish at a
// 0.25 mm grid, 625 nodes a position, 8 bands took 207 ms and twice the
// processor time against 187 ms on one thread).
constexpr int CUT_AHEAD_MIN_NODES = 1024;
extern int gCutAheadMinNodes;  // CUT_AHEAD_MIN_NODES; 0 hands out every footprint
// The same for a sweep, which the run thread hands over with less work than
// a position (on the wavy finish at a 0.25 mm grid, about 600 nodes a move,
// 8 bands took 143-163 ms so against 194-201 ms with 1,024 as the limit).
constexpr int CUT_AHEAD_MIN_SWEEP_NODES = 256;
extern int gCutAheadMinSweepNodes;
// The fewest sweeps between two drains worth handing out when each has fewer
// than CUT_AHEAD_MIN_LONE_SWEEP_NODES nodes: a run of them costs a wake of the
// bands and a wait for all of them at the drain. While the run before was
// shorter, such sweeps are cut on the calling thread until the run reaches
// this length or one of it is handed out (those after it follow it). A holder
// that reaches the stock every other move drains after each sweep: on the
// wavy finish at a 0.25 mm grid (about 600 nodes a sweep) 8 bands took 204 ms
// against 166 ms on one thread, and 146 ms so; at 0.1 mm (about 3,800 nodes)
// the lone sweeps handed out still pay. With gCutAheadMinSweepNodes 0 every
// sweep is handed out.
constexpr unsigned CUT_AHEAD_MIN_RUN = 4;
constexpr long long CUT_AHEAD_MIN_LONE_SWEEP_NODES = 2048;
// Footprint nodes per band of a position: a smaller footprint is shared by
// fewer bands (at least one), as each band's share of a position costs a
// set-up of its own. 0: every position takes all bands.
constexpr int CUT_AHEAD_NODES_PER_BAND = 512;
extern int gCutAheadNodesPerBand;
// The same for a sweep, whose nodes cost less each and whose set-up is small:
// on the wavy finish at a 0.25 mm grid (about 630 nodes a move) a single band
// fell behind the run, which then cut it at the drains itself (the run took
// 120-170 ms on 8 bands and waited 130 ms of it; 100-130 ms with 3 bands).
constexpr int CUT_AHEAD_SWEEP_NODES_PER_BAND = 200;
extern int gCutAheadSweepNodesPerBand;
// Tests: n > 0 takes the split through 1, 2, ... up to every band and round
// again, a step every n positions, whatever the footprints (0: as above).
extern int gCutAheadSplitCycle;

// The run thread's call after the shared records took the results of the
// positions drained (the run's own state that follows a step's result).
using CutAheadDrainHook = void (*)();

// Allowed by the engines' batch runs while the pool runs a thread or more;
// the run drains before it forbids it (allow false drains too).
void AllowCutAhead(bool allow, CutAheadDrainHook hook);
bool CutAheadAllowed();
// The same as the pool's threads read it, from any thread.
bool CutAheadActive();
// How many positions were handed out since ResetCutAheadGlobals.
unsigned long long PositionsHandedAhead();
// How many bands share the positions handed out now (0 before the first).
int CutAheadBandsInPlay();

// Positions handed out whose results are not yet in the shared records.
bool CutsAheadPending();

// The position just prepared (gNodeRule, rows firstRow..lastRow) handed to the
// pool's threads: true, its results pending; false when it is to be cut on the
// calling thread now, after every position handed out before it is drained.
bool HandPositionAhead(int firstRow, int lastRow);

// The line sweep m just planned (its lines planFirst..planLast) handed to the
// pool's threads as HandPositionAhead hands a position; false when it is to
// be swept on the calling thread now, after every position handed out before
// it is drained. Its results start as ClearResultsForSweep leaves them.
bool HandSweepAhead(const SweepMove& m);

// 1 while the position last started by CutAtToolPosition (or the sweep last
// planned) was handed out.
bool LastPositionHandedAhead();
void ForgetLastPositionHanded();

// Waits for every position handed out and merges their results in order, then
// calls the run's hook and applies what the run thread cleared after them.
void DrainCutAhead();

// The run thread cleared the shared results after the last position handed
// out (a position not cut, or the direction summary at a block's start):
// applied again after that position's results when drained.
void NoteResultsCleared();
void NoteSummaryReset();
// The same for the clear a sweep starts from (ClearResultsForSweep).
void NoteSweepResultsCleared();

// The reach of the straight move p1-p2 for the cutter and the run loop
// (SetMoveReachTop of HighestNodeNearSegment), its tips lowestTip..highestTip.
// Without a holder check, a lower bound serves where every tip of the move
// stays below it, as the exact value, no lower, then decides nothing
// differently (no tip is above either): the search stops at the first rows
// holding a node above every tip, and while positions are pending it passes
// over the nodes they may still lower. Else the exact value, after a drain.
void SetMoveReachNearSegment(const double* p1, const double* p2, double lowestTip, double highestTip);

// A pool thread's place in the work handed out.
struct AheadCursor {
    bool idle = false;  // it left CutAheadRows to wait for the pool's next position
    // When it last cut, and how long it then follows the hand-overs.
    std::chrono::steady_clock::time_point lastWork{};
    std::chrono::nanoseconds spin{0};
};
// The pool thread of band `band`: cuts its band's rows of every position
// handed out, then those of any band no thread holds that lags behind, and of
// those that follow within a spin bounded by the work it has done; then
// returns to wait for the pool's next position (it is woken when work waits).
void CutAheadRows(int band, AheadCursor& cursor);
// A pool thread's cursor at its start, when it waits for its first position.
void StartAheadCursor(AheadCursor& cursor);
// At the start of the pool's threads (before they are created) and after
// they are joined: nothing handed out, the pool's bands.
void ResetCutAhead();
// When the pool's threads are created (EnsureCutThreads): the bands' states
// first, then how many threads run (none: no cutting ahead in this run).
void PrepareAheadBands();
void TakeAheadThreadCount(int threads);

void ResetCutAheadGlobals();
