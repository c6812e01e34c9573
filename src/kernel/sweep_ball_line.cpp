// A ball moving down or up in a vertical plane parallel to a grid axis: per
// line of nodes across the path the ball's section is a circle of radius w,
// whose lower envelope is a straight line along the path, closed by the end
// circle. Each line is walked in runs along the path, the envelope rising
// from the first node of a run on.
//
// The walk is compiled for each instruction set and the widest the machine
// has is chosen at the first call. Where a run's envelope is sure to rise
// (see RunRises), it is taken sixteen nodes at a time: the nodes above the
// height reached so far found by a comparison of whole vectors, the envelope
// of those sixteen computed side by side with the walk's own operations, so
// that the heights are the same to the bit.
//
// Built with -fno-math-errno and -fno-trapping-math (see CMakeLists.txt): the
// square root then needs no error path and becomes the wide instruction, and a
// lane may take a root or a quotient it does not use; neither option changes
// how an operation rounds.
#include <immintrin.h>

#include <bit>
#include <cstring>
#include <vector>

#include "kernel/cut_results.h"
#include "kernel/sweep_cutter.h"

bool gSweepWideLines = true;
int gSweepWideLineBytes = 64;

namespace {

// The section over one line of nodes, in the walk's frame: u = (coord - s0) *
// dir, the circle from u >= circleFrom on, the straight line before it.
struct Section {
    double s0 = 0, dir = 1, L = 0, circleFrom = 0;
    double zc1 = 0, rs2 = 0, lineBase = 0, s = 0, k = 1;
};

// The height of the section at u, in double; the circle's root is taken in
// every case, so that a lane needs no branch.
template <bool Down>
[[gnu::always_inline]] inline double SectionHeight(const Section& q, double u) {
    const double e = u - q.L;
    const double r2 = q.rs2 - e * e;
    const double circle = q.zc1 - std::sqrt(0.0 < r2 ? r2 : 0.0);
    const double line = Down ? q.lineBase - (u + q.s) / q.k : q.lineBase + (u - q.s) / q.k;
    return u >= q.circleFrom ? circle : line;
}

template <bool Down>
[[gnu::always_inline]] inline float NodeHeight(const Section& q, const double* coords, int b) {
    return static_cast<float>(SectionHeight<Down>(q, (coords[b] - q.s0) * q.dir));
}

// Why the envelope of a run rises along the walk wherever it rises at two
// places: on the straight line and on the circle alike, every operation of
// the height (a sum, a square of one sign, a quotient by k > 0, a root, the
// rounding to float) is correctly rounded and so follows u without turning
// back; only the first node (against the floor) and the pair where the walk
// passes from one to the other can fall.
// The first node needs no check where the floor is the section's own lowest
// point, in the same operations: the end circle's, w = sqrt(w2) below its
// centre, when it starts on the circle and the circle's rs2 is w2 (a ball);
// the straight line's start, lineBase, when it starts on the line.
template <bool Down>
[[gnu::always_inline]] inline bool RunRises(const Section& q, const double* coords, int from, int to, int step,
                                            float floor, bool floorIsCircleBottom) {
    auto onCircle = [&](int b) { return (coords[b] - q.s0) * q.dir >= q.circleFrom; };
    const bool circleFirst = onCircle(from);
    const bool startHolds = Down ? circleFirst && floorIsCircleBottom : !circleFirst && q.lineBase == q.lineBase;
    if (!startHolds && !(NodeHeight<Down>(q, coords, from) >= floor)) return false;
    if (circleFirst == onCircle(to)) return true;
    // The last node (in the walk) on the first side: the side changes once
    // along the walk.
    int a = from, b = to;  // a on the first side, b on the other
    while ((b - a) * step > 1) {
        const int mid = a + (b - a) / 2;
        (onCircle(mid) == circleFirst ? a : b) = mid;
    }
    return NodeHeight<Down>(q, coords, b) >= NodeHeight<Down>(q, coords, a);
}

// The walk takes a run in pieces of this many nodes.
constexpr int kLanes = 16;

// The bits of the lanes l < kLanes where a[l] > b[l], in vectors of the
// machine's own width. The wider ones call the compiler's builtins, which
// the variant of that width compiles where it takes them in (an intrinsic of
// another instruction set could not be inlined into a body of none).
typedef float Float16 __attribute__((vector_size(64)));
typedef float Float8 __attribute__((vector_size(32)));
template <int Bytes>
[[gnu::always_inline]] inline unsigned GreaterBits(const float* a, const float* b) {
    unsigned bits = 0;
    if constexpr (Bytes == 64) {
        Float16 x, y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        bits = __builtin_ia32_cmpps512_mask(x, y, _CMP_GT_OQ, 0xFFFF, _MM_FROUND_CUR_DIRECTION);
    } else if constexpr (Bytes == 32) {
        for (int v = 0; v < kLanes / 8; ++v) {
            Float8 x, y;
            std::memcpy(&x, a + 8 * v, sizeof x);
            std::memcpy(&y, b + 8 * v, sizeof y);
            bits |= static_cast<unsigned>(__builtin_ia32_movmskps256(__builtin_ia32_cmpps256(x, y, _CMP_GT_OQ)))
                    << (8 * v);
        }
    } else {
        for (int v = 0; v < kLanes / 4; ++v)
            bits |= static_cast<unsigned>(_mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(a + 4 * v), _mm_loadu_ps(b + 4 * v))))
                    << (4 * v);
    }
    return bits;
}

// One line of nodes across the path: its layers from node 0 of the line, its
// nodes stride apart, and where its cut nodes go.
struct Line {
    const double* coords = nullptr;
    float* heights = nullptr;
    uint8_t* paint = nullptr;
    int32_t* cutLines = nullptr;  // null: no cut-line layer
    long stride = 1;
    int nAlong = 0;
    // plain: a cut node only takes its height, the pen code as its paint and
    // the cut line, written here; otherwise the nodes cut and their heights
    // go to nodes and zf (room for a run's nodes), in the walk's order.
    bool plain = false;
    uint8_t penCode = 0;
    int32_t cutLineValue = 0;
    int* nodes = nullptr;
    float* zf = nullptr;
};

// The run from node `from` to node `to` (step +1 or -1) in whole vectors: how
// many nodes it cuts, the same nodes to the same heights as the walk node by
// node, which the caller takes instead where this returns -1 (nothing done).
template <int Bytes, bool Down, bool Contiguous>
[[gnu::always_inline]] inline int WideRunCuts(const Section& q, const Line& r, int from, int to, int step,
                                              float startFloor, bool floorIsCircleBottom) {
    constexpr int W = kLanes;
    const double* __restrict coords = r.coords;
    float* __restrict heights = r.heights;
    const long stride = Contiguous ? 1 : r.stride;
    const int nAlong = r.nAlong;
    if (nAlong < W || !RunRises<Down>(q, coords, from, to, step, startFloor, floorIsCircleBottom)) return -1;
    const int n = (to - from) * step + 1;
    const double s0 = q.s0, dir = q.dir;
    float floor[W];
    for (int l = 0; l < W; ++l) floor[l] = startFloor;
    int cuts = 0;
    // Pieces of W nodes in the walk's order; each is a window of W nodes on
    // the line, moved back from the line's end where it would pass it.
    for (int p0 = 0; p0 < n; p0 += W) {
        const int len = n - p0 < W ? n - p0 : W;
        const int first = from + p0 * step, last = first + (len - 1) * step;
        const int memLo = step > 0 ? first : last;
        const int w0 = memLo < nAlong - W ? memLo : nAlong - W;
        const unsigned inPiece = ((len == W ? 0u : 1u << len) - 1u) << (memLo - w0);
        float h[W];
        if (Contiguous)
            std::memcpy(h, heights + w0, sizeof h);
        else
            for (int l = 0; l < W; ++l) h[l] = heights[(w0 + l) * stride];
        // The envelope rises along the walk, so a node no higher than a
        // height it took before is not cut.
        if ((GreaterBits<Bytes>(h, floor) & inPiece) == 0) continue;
        float z[W];
        for (int l = 0; l < W; ++l) {
            const double u = (coords[w0 + l] - s0) * dir;
            z[l] = static_cast<float>(SectionHeight<Down>(q, u));
        }
        unsigned cut = GreaterBits<Bytes>(h, z) & inPiece;
        const float reached = z[last - w0];
        for (int l = 0; l < W; ++l) floor[l] = reached;
        if (cut == 0) continue;
        if (r.plain) {
            cuts += std::popcount(cut);
            for (; cut != 0; cut &= cut - 1) {
                const int l = std::countr_zero(cut);
                const long node = (w0 + l) * stride;
                heights[node] = z[l];
                r.paint[node] = r.penCode;
                if (r.cutLines != nullptr) r.cutLines[node] = r.cutLineValue;
            }
            continue;
        }
        while (cut != 0) {
            const int l = step > 0 ? std::countr_zero(cut) : 31 - std::countl_zero(cut);
            cut &= ~(1u << l);
            r.nodes[cuts] = w0 + l;
            r.zf[cuts] = z[l];
            ++cuts;
        }
    }
    return cuts;
}

template <int Bytes, bool Down>
[[gnu::always_inline]] inline void SweepLines(SweepMove& m, bool alongX) {
    const ToolProfile& p = m.shape.p;
    const double Rc = p.cuttingRadius;
    const double c0 = alongX ? m.y0 : m.x0;
    const double s0 = alongX ? m.x0 : m.y0, s1 = alongX ? m.x1 : m.y1;
    const int nAcross = alongX ? m.ny : m.nx, nAlong = alongX ? m.nx : m.ny;
    int aLo = SweepFirstIndex(c0 - Rc, m.p, nAcross), aHi = SweepLastIndex(c0 + Rc, m.p, nAcross);
    int bLo = SweepFirstIndex(std::min(s0, s1) - Rc, m.p, nAlong),
        bHi = SweepLastIndex(std::max(s0, s1) + Rc, m.p, nAlong);
    if (!SweepClampRange(aLo, aHi, nAcross) || !SweepClampRange(bLo, bHi, nAlong)) return;
    if (!TakeSweepLines(m, aLo, aHi, bHi - bLo + 1)) return;
    const double L = std::fabs(s1 - s0);
    const double k = L / std::fabs(m.z1 - m.z0);
    const double dir = s1 > s0 ? 1.0 : -1.0;
    const double zc1 = m.z1 + p.cornerCentreHeight;
    const double root = std::sqrt(1 + k * k);
    // The nodes one run cuts and their heights, where the walk does not write
    // them itself.
    thread_local std::vector<int> nodeBuffer;
    thread_local std::vector<float> heightBuffer;
    if (nodeBuffer.size() < static_cast<size_t>(nAlong)) {
        nodeBuffer.resize(nAlong);
        heightBuffer.resize(nAlong);
    }
    // A cut node takes only its height, paint and cut line: no view, mark or
    // watched node.
    const bool plainCuts = !m.reproject && !m.radiusOffsetMarks && !m.rapidMarks;
    const int watchedLine = m.watchedNode < 0 ? -1 : alongX ? m.watchedNode / m.nx : m.watchedNode % m.nx;
    // The end circle's radius is the flute limit's: its lowest point is the
    // floor a downward run starts from.
    const bool ballCircle = p.cornerRadiusSq == p.fluteLimitSq;

    for (int a = aLo; a <= aHi; ++a) {
        const double d = c0 - m.coords[a];
        const double w2 = p.fluteLimitSq - d * d;
        if (w2 < 0) continue;
        const double w = std::sqrt(w2);
        const double rs2 = p.cornerRadiusSq - d * d;
        const double s = w / root;
        const double lineBase = m.z0 + Rc - s * k;
        const double circleFrom = Down ? L - s : L + s;
        const Section q{s0, dir, L, circleFrom, zc1, rs2, lineBase, s, k};
        const long lineStart = alongX ? static_cast<long>(a) * m.nx : a;
        Line line;
        line.coords = m.coords;
        line.heights = m.heights + lineStart;
        line.paint = m.paint + lineStart;
        line.cutLines = m.cutLines != nullptr ? m.cutLines + lineStart : nullptr;
        line.stride = alongX ? 1 : m.nx;
        line.nAlong = nAlong;
        line.plain = plainCuts && (m.batch || watchedLine != a);
        line.penCode = m.penCode;
        line.cutLineValue = m.cutLineValue;
        line.nodes = nodeBuffer.data();
        line.zf = heightBuffer.data();
        // One run of columns (or rows) along the path between u = uFrom and
        // u = uTo, the envelope rising from its first node on.
        auto run = [&](double uFrom, double uTo, float floor, bool openFrom) {
            const double xFrom = s0 + dir * uFrom, xTo = s0 + dir * uTo;
            const bool ascending = xTo >= xFrom;
            int from = ascending ? SweepFirstIndex(xFrom, m.p, nAlong) : SweepLastIndex(xFrom, m.p, nAlong);
            int to = ascending ? SweepLastIndex(xTo, m.p, nAlong) : SweepFirstIndex(xTo, m.p, nAlong);
            from = std::clamp(from, bLo, bHi);
            to = std::clamp(to, bLo, bHi);
            const int step = ascending ? 1 : -1;
            const double uLo = std::min(uFrom, uTo), uHi = std::max(uFrom, uTo);
            auto outside = [&](int b) {
                const double u = (m.coords[b] - s0) * dir;
                return u < uLo || u > uHi || (openFrom && u == uFrom);
            };
            // u follows the walk, so the nodes it leaves out lie at the run's ends.
            while ((to - from) * step >= 0 && outside(from)) from += step;
            while ((to - from) * step >= 0 && outside(to)) to -= step;
            if ((to - from) * step < 0) return;
            if (gSweepWideLines) {
                const int cuts =
                    alongX ? WideRunCuts<Bytes, Down, true>(q, line, from, to, step, floor, ballCircle)
                           : WideRunCuts<Bytes, Down, false>(q, line, from, to, step, floor, ballCircle);
                if (cuts > 0 && line.plain) m.out->materialRemoved = 1;
                if (!line.plain)
                    for (int c = 0; c < cuts; ++c) {
                        const int b = line.nodes[c];
                        const int i = alongX ? b : a, j = alongX ? a : b;
                        const int idx = i + j * m.nx;
                        SweepNodeUpdate(m, i, j, idx, line.zf[c], m.heights[idx], -1, true);
                    }
                if (cuts >= 0) return;
            }
            for (int b = from; b != to + step; b += step) {
                const int i = alongX ? b : a, j = alongX ? a : b;
                const int idx = i + j * m.nx;
                const float h = m.heights[idx];
                if (h <= floor) continue;
                if (outside(b)) continue;
                const float z = NodeHeight<Down>(q, m.coords, b);
                floor = z;
                if (z < h) SweepNodeUpdate(m, i, j, idx, z, h, -1, true);
            }
        };
        if (Down) {
            const float floor = static_cast<float>(zc1 - w);
            run(L, -s, floor, false);
            run(L, L + w, floor, true);  // beyond the end; the end's own node was taken above
        } else {
            run(s, L + w, static_cast<float>(lineBase), false);
        }
    }
}

template <int Bytes>
[[gnu::always_inline]] inline void SweepLinesBody(SweepMove& m, bool alongX) {
    if (m.z1 < m.z0)
        SweepLines<Bytes, true>(m, alongX);
    else
        SweepLines<Bytes, false>(m, alongX);
}

// The body compiled for each instruction set, and the widest the machine has
// chosen by a plain check of the processor, made once (it also holds where
// the loader's own choice of a version is not available, as under the thread
// checker).
#define VESKAL_WIDE_VARIANT(suffix, target, bytes)                                  \
    target [[gnu::flatten]] void SweepLines##suffix(SweepMove& m, bool alongX) { \
        SweepLinesBody<bytes>(m, alongX);                                           \
    }

VESKAL_WIDE_VARIANT(Avx512, [[gnu::target("avx512f")]], 64)
VESKAL_WIDE_VARIANT(Avx2, [[gnu::target("avx2")]], 32)
VESKAL_WIDE_VARIANT(Plain, , 16)
#undef VESKAL_WIDE_VARIANT

// What the processor has, taken once.
struct Widths {
    bool avx512 = false, avx2 = false;
};
Widths MachineWidths() {
    __builtin_cpu_init();
    return {__builtin_cpu_supports("avx512f") != 0, __builtin_cpu_supports("avx2") != 0};
}

}  // namespace

void SweepSlopedBallInAxisPlane(SweepMove& m, bool alongX) {
    static const Widths machine = MachineWidths();
    const int widest = gSweepWideLineBytes;
    if (widest >= 64 && machine.avx512)
        SweepLinesAvx512(m, alongX);
    else if (widest >= 32 && machine.avx2)
        SweepLinesAvx2(m, alongX);
    else
        SweepLinesPlain(m, alongX);
}
