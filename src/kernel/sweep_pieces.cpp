#include "kernel/sweep_pieces.h"

#include <algorithm>

#include "kernel/arc_sweep.h"
#include "kernel/cut_ahead.h"
#include "kernel/cut_pool.h"
#include "kernel/node_update.h"

namespace {

// The move the pieces of the sweep being handed out copy; set before they are
// handed out and read only while they are cut.
struct SharedSweep {
    const SweepMove* move = nullptr;
    bool line = true;
};
SharedSweep gSharedSweep;

// first: the planning pass of an arc, which also gives its radius's sign
// back to the run's block (the calling thread alone).
int SweepLines(SweepMove& m, bool line, bool first) {
    if (line) {
        SweepLineMove(m);
        return 0;
    }
    return first ? SweepArcMove(m) : SweepArcShape(m);
}

void SweepPiece(CutPiece& piece) {
    SweepMove m = *gSharedSweep.move;  // its own copy: the envelope keeps state in the shape
    m.lineFirst = piece.firstRow;
    m.lineLast = piece.lastRow;
    m.out = &piece.results;
    StartBandResults(piece.results);
    SweepLines(m, gSharedSweep.line, false);
}

// A mark on a cut node's neighbours may fall on another piece's line, which
// that piece may be cutting (and whose cut would replace the mark).
bool MarksNeighbours(const SweepMove& m) {
    return m.radiusOffsetMarks || m.rapidMarks || (m.zoneHits && m.rr > m.shape.p.fluteLimitSq);
}

int PieceCount(const SweepMove& m) {
    const CutPool& pool = gCutPool;
    if (!pool.running || pool.threadCount <= 0 || !m.planSplittable || MarksNeighbours(m)) return 1;
    const long long lines = m.planLast - m.planFirst + 1;
    const int capacity = std::min(PieceCapacityOfPool(), pool.bandCount * SWEEP_PIECES_PER_BAND);
    long long n = std::min<long long>(lines, capacity);
    if (gSweepMinNodesPerPiece > 0) {
        const long long nodes = lines * m.planAcross;
        if (nodes < SWEEP_MIN_BANDED_NODES || OneThreadPoolLeaves(nodes)) return 1;
        n = std::min(n, nodes / gSweepMinNodesPerPiece);
    }
    return static_cast<int>(std::max(1LL, n));
}

}  // namespace

int SweepInPieces(SweepMove& m, bool line) {
    m.planning = true;
    m.planAlongSplittable = false;  // told by the sweeps that can cut a column's rows apart
    const int planned = SweepLines(m, line, true);
    m.planning = false;
    if (planned != 0 || m.planFirst > m.planLast) return planned;
    // A batch run's plain line sweep goes to the bands cutting ahead; any
    // other sweep is cut on the positions handed out before it.
    if (line && HandSweepAhead(m)) return 0;
    if (!line) DrainCutAhead();
    const int wanted = PieceCount(m);
    if (wanted <= 1) {
        static CutBandResults results;  // the calling thread's, kept for its buffers
        StartBandResults(results);
        m.out = &results;
        const int swept = SweepLines(m, line, false);
        if (swept == 0) MergeBandResults(results);
        return swept;
    }
    // Pieces on the grid's strips, so that a band's thread keeps its lines
    // from one move to the next.
    const int n = SplitRowsIntoPieces(m.planFirst, m.planLast, wanted);
    CutPool& pool = gCutPool;
    gSharedSweep = SharedSweep{&m, line};
    CutPiecesOnPool(n, SweepPiece);
    for (int k = 0; k < n; ++k) MergeBandResults(pool.pieces[k].results);
    return 0;
}
