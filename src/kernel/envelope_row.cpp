#include "kernel/envelope_row.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "kernel/cut_results.h"
#include "kernel/kernel_variant.h"
#include "kernel/stock_grid.h"

#include <immintrin.h>

// Built with -fno-math-errno (see CMakeLists.txt): sqrt then needs no error
// path and turns into the wide instruction; its results are the same.
namespace {

template <int Distance>
[[gnu::always_inline]] inline double NodeDistanceSq(double dx, double dy2) {
    if constexpr (Distance == ENVELOPE_ROW_ONLY) return dy2;
    if constexpr (Distance == ENVELOPE_COLUMN_ONLY) return dx * dx;
    return dx * dx + dy2;
}

// One lane: the branches of the node rule computed side by side and chosen by
// the node's zone, each with the rule's own operations.
// Ball: a corner centred on the axis that reaches the flute limit, so no node
// within the limit is on the side and the node's radius itself is not needed
// (the lanes beyond the limit are never read).
template <int Distance, bool Ball>
[[gnu::always_inline]] inline float EnvelopeAt(const EnvelopeRowShape& s, double x, double dy2) {
    const double dx = s.toolX - x;
    const double r2 = NodeDistanceSq<Distance>(dx, dy2);
    const double c = s.cornerCentreZ;
    if constexpr (Ball) {
        // The root taken in every lane, so that no branch keeps it scalar.
        const double root = std::sqrt(s.cornerRadiusSq - r2);
        const double corner = r2 >= s.cornerRadiusSq ? c : c - root;
        return static_cast<float>(r2 <= s.bottomLimitSq ? s.tip : corner);
    }
    const double r = std::sqrt(r2);
    double corner;
    // A lane whose zone is another computes a root it does not use; it may
    // be of a negative number, which gives a value nobody reads.
    if (s.cornerCentreOffset == 0) {
        corner = r2 >= s.cornerRadiusSq ? c : c - std::sqrt(s.cornerRadiusSq - r2);
    } else {
        const double u = r - s.cornerCentreOffset;
        corner = u >= s.cornerRadius ? c : c - std::sqrt(s.cornerRadiusSq - u * u);
    }
    const double side = s.tip + s.sideSlope * r + s.sideOffset;
    const double z = r2 <= s.bottomLimitSq ? s.tip : r2 <= s.cornerLimitSq ? corner : side;
    return static_cast<float>(z);
}

// How many nodes of a run lie within the flute limit: in all, and before
// the split index.
struct FluteCount {
    int all = 0, beforeSplit = 0;
};


template <int Distance>
[[gnu::always_inline]] inline FluteCount CountFlute(const EnvelopeRowShape& s, const double* coords, int first,
                                                    int count, int lanes, int split, double dy2) {
    int inFlute = 0, before = 0;
    for (int k = 0; k < lanes; ++k) {
        const double dx = s.toolX - coords[first + k];
        const int in = (k < count) & (NodeDistanceSq<Distance>(dx, dy2) <= s.fluteLimitSq);
        inFlute += in;
        before += in & (k < split);
    }
    return {inFlute, before};
}

template <int Distance, bool Ball>
[[gnu::always_inline]] inline void FillOnly(const EnvelopeRowShape& s, const double* coords, int first, int lanes,
                                            double dy2, float* zf) {
    for (int k = 0; k < lanes; ++k) zf[k] = EnvelopeAt<Distance, Ball>(s, coords[first + k], dy2);
}

// The nodes of first..first+count-1 within the flute limit (lanes of them
// looked at, those past count not counted); no root taken.
[[gnu::always_inline]] inline FluteCount CountInFlute(const EnvelopeRowShape& s, const double* coords, int first,
                                                      int count, int lanes, int split, double dy2, int distance) {
    if (distance == ENVELOPE_ROW_ONLY) return CountFlute<ENVELOPE_ROW_ONLY>(s, coords, first, count, lanes, split, dy2);
    if (distance == ENVELOPE_COLUMN_ONLY)
        return CountFlute<ENVELOPE_COLUMN_ONLY>(s, coords, first, count, lanes, split, dy2);
    return CountFlute<ENVELOPE_FULL>(s, coords, first, count, lanes, split, dy2);
}

// The envelope of lanes nodes from first into zf (lanes <= the nodes the row
// has from first: the nodes past a run are taken too, their heights not
// read, so that the loop ends on whole vectors).
[[gnu::always_inline]] inline void FillEnvelopeOnly(const EnvelopeRowShape& s, const double* coords, int first,
                                                    int lanes, double dy2, int distance, float* zf) {
    const bool ball = IsBallShape(s);
    if (distance == ENVELOPE_ROW_ONLY) return FillOnly<ENVELOPE_ROW_ONLY, false>(s, coords, first, lanes, dy2, zf);
    if (distance == ENVELOPE_COLUMN_ONLY)
        return ball ? FillOnly<ENVELOPE_COLUMN_ONLY, true>(s, coords, first, lanes, dy2, zf)
                    : FillOnly<ENVELOPE_COLUMN_ONLY, false>(s, coords, first, lanes, dy2, zf);
    return ball ? FillOnly<ENVELOPE_FULL, true>(s, coords, first, lanes, dy2, zf)
                : FillOnly<ENVELOPE_FULL, false>(s, coords, first, lanes, dy2, zf);
}

// The envelope of nodes first..first+count-1 into zf (lanes of them) and
// how many lie within the flute limit.
[[gnu::always_inline]] inline FluteCount FillEnvelope(const EnvelopeRowShape& s, const double* coords, int first,
                                                      int count, int lanes, int split, double dy2, int distance,
                                                      float* zf) {
    FillEnvelopeOnly(s, coords, first, lanes, dy2, distance, zf);
    return CountInFlute(s, coords, first, count, lanes, split, dy2, distance);
}

// Whether the envelope falls somewhere from the tool's centre outward over the
// n nodes within the flute limit of zf[0..count) (the first n walking outward:
// outward +1 from zf[0], -1 from zf[count - 1]); zf holds lanes values.
[[gnu::always_inline]] inline bool EnvelopeFalls(const float* zf, int count, int n, int outward, float tip,
                                                 int lanes) {
    // The pairs in whole vectors too, the lanes past them masked.
    int falls = 0;
    const int pairs = n - 1;
    const int turns = (pairs + 15) & ~15;
    if (outward > 0) {
        if (n > 0) falls |= !(zf[0] >= tip);
        const int end = std::min(1 + turns, lanes);
        for (int k = 1; k < end; ++k) falls |= (k < n) & !(zf[k] >= zf[k - 1]);
    } else {
        const int from = count - n;
        if (n > 0) falls |= !(zf[count - 1] >= tip);
        const int end = std::min(from + turns, lanes - 1);
        for (int k = from; k < end; ++k) falls |= (k < count - 1) & !(zf[k] >= zf[k + 1]);
    }
    return falls != 0;
}

// Lanes for a loop over count nodes from first: whole vectors (the widest loop
// takes sixteen nodes a turn) where the row has the nodes for them.
inline int WholeLanes(int count, int available) { return std::min((count + 15) & ~15, std::max(count, available)); }

// Nodes a turn of the wide loops take: sixteen floats, the widest vector.
constexpr int kBlock = 16;

// The node rule's direction code and paint bits of a node cut by a step whose
// cross product there is cross.
[[gnu::always_inline]] inline int CutCodeOf(bool vertical, double cross) {
    return vertical ? CUT_DIR_VERTICAL : cross < 0 ? CUT_DIR_UP : cross > 0 ? CUT_DIR_DOWN : CUT_DIR_NONE;
}
// The paint bits of a cut's direction code.
[[gnu::always_inline]] inline uint8_t CutBitsOfCode(int code) {
    return code == CUT_DIR_UP ? PAINT_UP_CUT : code == CUT_DIR_DOWN ? PAINT_DOWN_CUT : code == CUT_DIR_VERTICAL
                                                                                        ? PAINT_VERTICAL_CUT
                                                                                        : 0;
}
[[gnu::always_inline]] inline uint8_t CutBitsOf(bool vertical, double cross) {
    return CutBitsOfCode(CutCodeOf(vertical, cross));
}

// The plain cut: which nodes stand above their envelope, lane by lane; then
// the few that do, one by one, with the node rule's own operations for the
// direction, paint byte, height and cut line.
template <bool Lines>
[[gnu::always_inline]] inline unsigned LowerRow(const PlainCutPaint& q, const double* __restrict coords,
                                                const float* __restrict zf, float* __restrict heights,
                                                uint8_t* __restrict paint, int32_t* __restrict cutLines, int first,
                                                int count, int lanes, uint8_t* __restrict codes, int& from,
                                                int& to) {
    // lanes >= count: whole vectors, the lanes past the nodes masked (zf and
    // the heights hold that many, codes too).
    int any = 0;
    for (int k = 0; k < lanes; ++k) {
        const int cut = (k < count) & (zf[k] < heights[first + k]);
        codes[k] = cut ? 0 : CUT_DIR_NOT_CUT;
        any |= cut;
    }
    if (!any) return 0;
    from = 0;
    to = count - 1;
    while (codes[from] == CUT_DIR_NOT_CUT) ++from;
    while (codes[to] == CUT_DIR_NOT_CUT) --to;
    // Copies: the byte stores could otherwise alias the record.
    const double toolX = q.toolX, along = q.crossX * q.dy, crossY = q.crossY;
    const bool vertical = q.vertical, penOnly = q.penOnly;
    const uint8_t penBits = q.penCode;
    const int32_t lineValue = q.cutLineValue;
    unsigned seen = 0;
    for (int k = from; k <= to; ++k) {
        if (codes[k] == CUT_DIR_NOT_CUT) continue;
        const int node = first + k;
        const double cross = along - crossY * (toolX - coords[node]);
        const int code = CutCodeOf(vertical, cross);
        codes[k] = static_cast<uint8_t>(code);
        seen |= 1u << code;
        paint[node] = penOnly ? penBits
                              : static_cast<uint8_t>((paint[node] & 0x80) | CutBitsOf(vertical, cross) | penBits);
        heights[node] = zf[k];
        if constexpr (Lines) cutLines[node] = lineValue;
    }
    return seen;
}

// LowerRow, also giving the first and last node cut (from, to: indices of
// codes) when one is.
[[gnu::always_inline]] inline unsigned LowerRowSpan(const PlainCutPaint& q, const double* coords, const float* zf,
                                                    float* heights, uint8_t* paint, int first, int count,
                                                    int lanes, uint8_t* codes, int& from, int& to) {
    if (q.cutLines != nullptr)
        return LowerRow<true>(q, coords, zf, heights, paint, q.cutLines, first, count, lanes, codes, from, to);
    return LowerRow<false>(q, coords, zf, heights, paint, nullptr, first, count, lanes, codes, from, to);
}

#define VESKAL_MASKED [[gnu::target("avx512f,avx512bw,avx512vl")]]
// The same for a lambda within such a function (which does not take its
// function's instruction set), inlined there.
#define VESKAL_MASKED_LAMBDA __attribute__((target("avx512f,avx512bw,avx512vl"), always_inline))
// GCC's own headers leave the unused lanes of some conversions undefined on
// purpose, which its flow analysis takes for a read of an uninitialised value
// (clang has no such warning).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// The first and last node a pass over a run cut in each of its halves (the
// run's first `split` nodes the left one), as indices from the run's first
// node (-1: none cut there), taken from the cut lanes of each block of
// sixteen: a row's cut needs no code of every node to tell its ends.
struct CutEnds {
    int leftFrom = -1, leftTo = -1, rightFrom = -1, rightTo = -1;

    // Block k's cut lanes (bit l: node k + l).
    void Take(unsigned cut, int k, int split) {
        const int leftLanes = split - k;
        const unsigned leftMask = leftLanes <= 0 ? 0u : leftLanes >= 16 ? 0xFFFFu : (1u << leftLanes) - 1;
        const unsigned l = cut & leftMask, r = cut & ~leftMask;
        if (l != 0) {
            if (leftFrom < 0) leftFrom = k + __builtin_ctz(l);
            leftTo = k + 31 - __builtin_clz(l);
        }
        if (r != 0) {
            if (rightFrom < 0) rightFrom = k + __builtin_ctz(r);
            rightTo = k + 31 - __builtin_clz(r);
        }
    }
    // The first and last node cut over both halves.
    void Span(int& from, int& to) const {
        from = leftFrom >= 0 ? leftFrom : rightFrom;
        to = rightTo >= 0 ? rightTo : leftTo;
    }
};

// The direction code every node of a row's block of nodes from..to is cut
// in, told from the two ends alone, or -1 where they differ (the lanes then
// take their own). A step's cross product at a node of the row is monotone
// in the node's coordinate, the grid's coordinates rising and each of its
// operations keeping the order, so the codes change at most twice along a
// row, and a block whose ends agree holds no other code.
struct UniformCutCode {
    double toolX, along, crossY;
    explicit UniformCutCode(const PlainCutPaint& q) : toolX(q.toolX), along(q.crossX * q.dy), crossY(q.crossY) {}
    [[gnu::always_inline]] int operator()(const double* coords, int from, int to) const {
        const int a = CutCodeOf(false, along - crossY * (toolX - coords[from]));
        return a == CutCodeOf(false, along - crossY * (toolX - coords[to])) ? a : -1;
    }
};

// What a masked pass keeps for its run of nodes: the lowering's constants
// in every lane, and what it found so far. Codes: each node's CUT_DIR_* code
// is written (else only the ends of the halves are kept).
template <bool Codes>
struct MaskedLowering {
    __m512d toolX, along, crossY;
    UniformCutCode uniformCode;
    bool vertical, penOnly;
    __m128i pen;
    __m512i line;
    int32_t* cutLines;
    int split;
    unsigned seen = 0;
    CutEnds ends;

    VESKAL_MASKED explicit MaskedLowering(const PlainCutPaint& q, int splitAt)
        : toolX(_mm512_set1_pd(q.toolX)), along(_mm512_set1_pd(q.crossX * q.dy)), crossY(_mm512_set1_pd(q.crossY)),
          uniformCode(q), vertical(q.vertical), penOnly(q.penOnly), pen(_mm_set1_epi8(static_cast<char>(q.penCode))),
          line(_mm512_set1_epi32(q.cutLineValue)), cutLines(q.cutLines), split(splitAt) {}

    // Block k of the run (node first + k on, the lanes of valid), its
    // envelope z and heights h: the nodes cut lowered, codes[k..] written.
    [[gnu::always_inline]] VESKAL_MASKED inline void Block(const double* coords, float* heights, uint8_t* paint,
                                                           int node, int k, __mmask16 valid, __m512 z, __m512 h,
                                                           uint8_t* codes) {
        const __m128i notCut = _mm_set1_epi8(static_cast<char>(CUT_DIR_NOT_CUT));
        const __mmask16 cut = _mm512_mask_cmp_ps_mask(valid, z, h, _CMP_LT_OQ);
        if (cut == 0) {
            if constexpr (Codes) _mm_mask_storeu_epi8(codes + k, valid, notCut);
            return;
        }
        __m128i code, bits;
        if (vertical) {
            code = _mm_set1_epi8(CUT_DIR_VERTICAL);
            bits = _mm_set1_epi8(static_cast<char>(PAINT_VERTICAL_CUT));
            seen |= 1u << CUT_DIR_VERTICAL;
        } else if (const int uniform = uniformCode(coords, node, node + 31 - __builtin_clz(static_cast<unsigned>(valid)));
                   uniform >= 0) {
            code = _mm_set1_epi8(static_cast<char>(uniform));
            bits = _mm_set1_epi8(static_cast<char>(CutBitsOfCode(uniform)));
            seen |= 1u << uniform;
        } else {
            const __m512d zero = _mm512_setzero_pd();
            const __m512d c0 = _mm512_maskz_loadu_pd(static_cast<__mmask8>(valid), coords + node);
            const __m512d c1 = _mm512_maskz_loadu_pd(static_cast<__mmask8>(valid >> 8), coords + node + 8);
            const __m512d x0 = _mm512_sub_pd(along, _mm512_mul_pd(crossY, _mm512_sub_pd(toolX, c0)));
            const __m512d x1 = _mm512_sub_pd(along, _mm512_mul_pd(crossY, _mm512_sub_pd(toolX, c1)));
            const __mmask16 up = static_cast<__mmask16>(_mm512_cmp_pd_mask(x0, zero, _CMP_LT_OQ) |
                                                        (_mm512_cmp_pd_mask(x1, zero, _CMP_LT_OQ) << 8));
            const __mmask16 down = static_cast<__mmask16>(_mm512_cmp_pd_mask(x0, zero, _CMP_GT_OQ) |
                                                          (_mm512_cmp_pd_mask(x1, zero, _CMP_GT_OQ) << 8));
            code = _mm_mask_mov_epi8(_mm_mask_mov_epi8(_mm_setzero_si128(), down, _mm_set1_epi8(CUT_DIR_DOWN)), up,
                                     _mm_set1_epi8(CUT_DIR_UP));
            bits = _mm_mask_mov_epi8(
                _mm_mask_mov_epi8(_mm_setzero_si128(), down, _mm_set1_epi8(static_cast<char>(PAINT_DOWN_CUT))), up,
                _mm_set1_epi8(static_cast<char>(PAINT_UP_CUT)));
            if (cut & up) seen |= 1u << CUT_DIR_UP;
            if (cut & down) seen |= 1u << CUT_DIR_DOWN;
            if (cut & ~(up | down)) seen |= 1u << CUT_DIR_NONE;
        }
        if constexpr (Codes) _mm_mask_storeu_epi8(codes + k, valid, _mm_mask_mov_epi8(notCut, cut, code));
        const __m128i old = _mm_maskz_loadu_epi8(cut, paint + node);
        const __m128i high = _mm_set1_epi8(static_cast<char>(0x80));
        const __m128i byte = penOnly ? pen : _mm_or_si128(_mm_or_si128(_mm_and_si128(old, high), bits), pen);
        _mm_mask_storeu_epi8(paint + node, cut, byte);
        _mm512_mask_storeu_ps(heights + node, cut, z);
        if (cutLines != nullptr) _mm512_mask_storeu_epi32(cutLines + node, cut, line);
        ends.Take(cut, k, split);
    }

    unsigned Finish(int& from, int& to) const {
        if (seen == 0) return 0;
        ends.Span(from, to);
        return seen;
    }
};

// The lanes of a block of sixteen that hold nodes of a run of count from k.
inline __mmask16 BlockLanes(int count, int k) {
    const int left = count - k;
    return left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1);
}

// LowerRowSpan in one pass of sixteen lanes at a time, every store under the
// mask of the nodes cut (masked byte stores: AVX-512 BW). Each lane does the
// scalar operations in the same order; the lanes past count are masked, so
// nothing past them is read.
[[gnu::noinline]] VESKAL_MASKED unsigned LowerSpanMasked(const PlainCutPaint& q, const double* coords,
                                                         const float* zf, float* heights, uint8_t* paint, int first,
                                                         int count, int /*lanes*/, uint8_t* codes, int& from,
                                                         int& to) {
    MaskedLowering<true> lower(q, count);
    for (int k = 0; k < count; k += 16) {
        const __mmask16 valid = BlockLanes(count, k);
        const int node = first + k;
        lower.Block(coords, heights, paint, node, k, valid, _mm512_maskz_loadu_ps(valid, zf + k),
                    _mm512_maskz_loadu_ps(valid, heights + node), codes);
    }
    return lower.Finish(from, to);
}

// The plain cut of a ball's run of count nodes from first, the envelope
// taken only for the blocks where a node may stand above it: a node whose
// height is at least the envelope's by a margin far above the rounding of
// its operations, found without the root, is passed over (it would not be
// cut either way). The envelope of the others is that of EnvelopeAt's ball,
// lane by lane in the same operations. columnOnly: the distance across an X
// sweep alone.
//
// The test of a node: with w = c - h (c the corner centre's height), u = w
// less the margin, 2e-12 (|c| + w), and v = r^2 less the node's squared
// distance, the node stands no higher than its envelope when it is outside
// the bottom zone, u > 0 and v <= u^2 (so that c - sqrt(v) >= h, and so is
// its float). The margin is at least 1e-12 (|c| + |h|) wherever u > 0 (h
// is below c by w, so |h| <= |c| + w), a million times the rounding of the
// envelope's operations. Beyond the corner (v <= 0) the envelope is c, which
// a float below c does not exceed either.
struct BallTest {
    double c, tip, radiusSq, bottomSq, keep, less;
    // The same test first in float, twice as many lanes a vector, with
    // margins four times the rounding of its float operations (which are far
    // above those of the test in double): with uf = float(c) - h, u' = uf
    // less 2^-22 (|float(c)| + |uf|), vf = float(r^2) - float(d2) and d2
    // the node's float squared distance, a node outside the bottom zone (d2
    // above the float limit) with u' > 0 and vf + ev <= u'^2 (1 - 2^-20) is
    // one the test in double passes over too. ev, 2^-21 (r^2 + the flute
    // limit), bounds twice the error of vf for the nodes within the limit.
    float cF, absCF, radiusSqF, bottomLimitF, slackV, slackU, shrink;
    explicit BallTest(const EnvelopeRowShape& s)
        : c(s.cornerCentreZ), tip(s.tip), radiusSq(s.cornerRadiusSq), bottomSq(s.bottomLimitSq), keep(1 - 2e-12),
          less(2e-12 * std::fabs(s.cornerCentreZ)), cF(static_cast<float>(s.cornerCentreZ)), absCF(std::fabs(cF)),
          radiusSqF(static_cast<float>(s.cornerRadiusSq)),
          // Above bottomSq by more than a float squared distance's error,
          // relative and (among the smallest floats) absolute.
          bottomLimitF(static_cast<float>(s.bottomLimitSq) * (1 + 0x1p-19f) +
                       2 * std::numeric_limits<float>::denorm_min()),
          slackV(static_cast<float>(0x1p-21 * (std::fabs(s.cornerRadiusSq) + std::fabs(s.fluteLimitSq)) * (1 + 0x1p-20)) +
                 std::numeric_limits<float>::min()),
          slackU(0x1p-22f), shrink(1 - 0x1p-20f) {}
};

// BallTest's float test of a row's nodes from the columns' float squares
// d (the row's own square dy, a float too, added to each unless the distance
// is the column's alone), with the row's part taken once: the node is passed
// over where u' > 0 and (r^2 - dy + ev) - d <= u'^2 (1 - 2^-20), and, only
// on a row that does not lie beyond the bottom limit itself, d + dy is above
// it. Each operation's rounding is bounded as in BallTest (three roundings
// of at most 2^-24 (r^2 + the flute limit) each before the last, which the
// shrink takes up as it does there), so ev covers them too; and beyond the
// bottom limit d + dy is, as no float sum falls below an operand that is
// not negative. u' is taken from w in place of |w|: where w > 0 they are the
// same, and where w <= 0 neither makes u' positive.
struct BallRowTest {
    float slack;
    bool bottomTest;
    BallRowTest(const BallTest& t, double dy2, bool columnOnly) {
        const float dyF = static_cast<float>(dy2);
        slack = columnOnly ? t.radiusSqF + t.slackV : (t.radiusSqF - dyF) + t.slackV;
        bottomTest = columnOnly || !(dyF > t.bottomLimitF);
    }
};

// The squared distances of the nodes node.. (lanes of valid) of a row: from
// the per-position squares of the columns dx2 where the caller has them.
[[gnu::always_inline]] VESKAL_MASKED inline __m512d BallDistanceSq512(const double* dx2, __m512d toolX,
                                                                     const double* coords, int node, __mmask8 lanes,
                                                                     __m512d dy, bool columnOnly) {
    __m512d d2;
    if (dx2 != nullptr) {
        d2 = _mm512_maskz_loadu_pd(lanes, dx2 + node);
    } else {
        const __m512d dx = _mm512_sub_pd(toolX, _mm512_maskz_loadu_pd(lanes, coords + node));
        d2 = _mm512_mul_pd(dx, dx);
    }
    return columnOnly ? d2 : _mm512_add_pd(d2, dy);
}

// split: the run's first nodes of the left half (CutEnds); codes written
// only where Codes.
template <bool Codes>
[[gnu::always_inline]] VESKAL_MASKED inline unsigned LowerBallRunAvx512(const EnvelopeRowShape& s,
                                                                         const PlainCutPaint& q, const double* coords,
                                                                         float* heights, uint8_t* paint, int first,
                                                                         int count, double dy2, bool columnOnly,
                                                                         int split, int /*room*/, uint8_t* codes,
                                                                         CutEnds& ends, bool spaced) {
    MaskedLowering<Codes> lower(q, split);
    const BallTest t(s);
    // Read once: the stores below may alias the shape.
    const double* const dx2 = s.dx2;
    const __m512d toolX = _mm512_set1_pd(s.toolX), dy = _mm512_set1_pd(dy2), c = _mm512_set1_pd(t.c),
                  tip = _mm512_set1_pd(t.tip), radiusSq = _mm512_set1_pd(t.radiusSq),
                  bottomSq = _mm512_set1_pd(t.bottomSq);
    const float* const dx2f = s.dx2f;
    const __m512 dyF = _mm512_set1_ps(static_cast<float>(dy2)), cF = _mm512_set1_ps(t.cF),
                 absCF = _mm512_set1_ps(t.absCF), radiusSqF = _mm512_set1_ps(t.radiusSqF),
                 bottomF = _mm512_set1_ps(t.bottomLimitF), slackV = _mm512_set1_ps(t.slackV),
                 slackU = _mm512_set1_ps(t.slackU), shrink = _mm512_set1_ps(t.shrink), zeroF = _mm512_setzero_ps();
    const BallRowTest row(t, dy2, columnOnly);
    const __m512 rowSlack = _mm512_set1_ps(row.slack);
    // Block k lowered, its squared distances r2 taken.
    auto cut = [&](int k, __mmask16 valid, const __m512d r2[2], __m512 h) VESKAL_MASKED_LAMBDA {
        __m256 zf[2];
        for (int half = 0; half < 2; ++half) {
            const __mmask8 bottom = _mm512_cmp_pd_mask(r2[half], bottomSq, _CMP_LE_OQ);
            const __mmask8 outer = _mm512_cmp_pd_mask(r2[half], radiusSq, _CMP_GE_OQ);
            const __m512d root = _mm512_sqrt_pd(_mm512_sub_pd(radiusSq, r2[half]));
            const __m512d cornerZ = _mm512_mask_blend_pd(outer, _mm512_sub_pd(c, root), c);
            zf[half] = _mm512_cvtpd_ps(_mm512_mask_blend_pd(bottom, cornerZ, tip));
        }
        const __m512 z = _mm512_castpd_ps(
            _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(zf[0])), _mm256_castps_pd(zf[1]), 1));
        lower.Block(coords, heights, paint, first + k, k, valid, z, h, codes);
    };
    auto squares = [&](int k, __mmask16 valid, __m512d r2[2]) VESKAL_MASKED_LAMBDA {
        for (int half = 0; half < 2; ++half)
            r2[half] = BallDistanceSq512(dx2, toolX, coords, first + k + 8 * half,
                                         static_cast<__mmask8>(valid >> (8 * half)), dy, columnOnly);
    };
    // The test in float (BallTest) of block k's lanes from the columns'
    // float squares, the row's part once (BallRowTest).
    auto sureOf = [&](int k, __mmask16 valid, __m512 h) VESKAL_MASKED_LAMBDA {
        const __m512 d = _mm512_maskz_loadu_ps(valid, dx2f + first + k);
        const __m512 uf = _mm512_sub_ps(cF, h);
        const __m512 up = _mm512_sub_ps(uf, _mm512_mul_ps(slackU, _mm512_add_ps(absCF, uf)));
        const __m512 vSlack = _mm512_sub_ps(rowSlack, d);
        __mmask16 sure = _mm512_cmp_ps_mask(up, zeroF, _CMP_GT_OQ);
        sure = _mm512_mask_cmp_ps_mask(sure, vSlack, _mm512_mul_ps(_mm512_mul_ps(up, up), shrink), _CMP_LE_OQ);
        if (row.bottomTest)
            sure = _mm512_mask_cmp_ps_mask(sure, columnOnly ? d : _mm512_add_ps(d, dyF), bottomF, _CMP_GT_OQ);
        return sure;
    };
    if (dx2f != nullptr && spaced) {
        // The test of every block of a stretch first, then the cut of those
        // it did not pass over (see LowerBallRunAvx2; where the row before
        // was the grid's, a branch on each block's test guesses well from
        // it, and a single pass costs less).
        if constexpr (Codes) std::memset(codes, CUT_DIR_NOT_CUT, static_cast<size_t>(count));
        for (int from = 0; from < count; from += 16 * 64) {
            const int to = std::min(count, from + 16 * 64);
            uint64_t open = 0;
            for (int k = from; k < to; k += 16) {
                const __mmask16 valid = BlockLanes(count, k);
                const __mmask16 sure = sureOf(k, valid, _mm512_maskz_loadu_ps(valid, heights + first + k));
                open |= static_cast<uint64_t>((valid & ~sure) != 0) << ((k - from) / 16);
            }
            for (; open != 0; open &= open - 1) {
                const int k = from + 16 * __builtin_ctzll(open);
                const __mmask16 valid = BlockLanes(count, k);
                __m512d r2[2];
                squares(k, valid, r2);
                cut(k, valid, r2, _mm512_maskz_loadu_ps(valid, heights + first + k));
            }
        }
    } else {
        for (int k = 0; k < count; k += 16) {
            const __mmask16 valid = BlockLanes(count, k);
            const __m512 h = _mm512_maskz_loadu_ps(valid, heights + first + k);
            __m512d r2[2];
            __mmask16 sure;
            if (dx2f != nullptr) {
                sure = sureOf(k, valid, h);
            } else {
                squares(k, valid, r2);
                // The test in float (BallTest), of sixteen lanes at once.
                const __m512 r2f = _mm512_castpd_ps(
                    _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(_mm512_cvtpd_ps(r2[0]))),
                                       _mm256_castps_pd(_mm512_cvtpd_ps(r2[1])), 1));
                const __m512 uf = _mm512_sub_ps(cF, h);
                const __m512 up = _mm512_sub_ps(uf, _mm512_mul_ps(slackU, _mm512_add_ps(absCF, _mm512_abs_ps(uf))));
                const __m512 vSlack = _mm512_add_ps(_mm512_sub_ps(radiusSqF, r2f), slackV);
                sure = _mm512_cmp_ps_mask(r2f, bottomF, _CMP_GT_OQ);
                sure = _mm512_mask_cmp_ps_mask(sure, up, zeroF, _CMP_GT_OQ);
                sure = _mm512_mask_cmp_ps_mask(sure, vSlack, _mm512_mul_ps(_mm512_mul_ps(up, up), shrink), _CMP_LE_OQ);
            }
            if ((valid & ~sure) == 0) {
                if constexpr (Codes) _mm_mask_storeu_epi8(codes + k, valid, _mm_set1_epi8(static_cast<char>(CUT_DIR_NOT_CUT)));
                continue;
            }
            if (dx2f != nullptr) squares(k, valid, r2);
            cut(k, valid, r2, h);
        }
    }
    ends = lower.ends;
    return lower.seen;
}

[[gnu::noinline]] VESKAL_MASKED unsigned LowerBallMasked(const EnvelopeRowShape& s, const PlainCutPaint& q,
                                                         const double* coords, float* heights, uint8_t* paint,
                                                         int first, int count, double dy2, bool columnOnly,
                                                         uint8_t* codes, int& from, int& to) {
    CutEnds ends;
    const unsigned seen =
        LowerBallRunAvx512<true>(s, q, coords, heights, paint, first, count, dy2, columnOnly, count, count, codes, ends,
                                 false);
    if (seen != 0) ends.Span(from, to);
    return seen;
}

#define VESKAL_AVX2 [[gnu::target("avx2")]]
// The same for a lambda within such a function (which does not take its
// function's instruction set), inlined there.
#define VESKAL_AVX2_LAMBDA __attribute__((target("avx2"), always_inline))

// 16 bytes, 0xFF where the bit of m (lane k: bit k) is set.
VESKAL_AVX2 inline __m128i BytesOfMask16(unsigned m) {
    const __m128i spread = _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(m)),
                                            _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    const __m128i bit = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    return _mm_cmpeq_epi8(_mm_and_si128(spread, bit), bit);
}

// Eight 32-bit lanes, all ones where lane k < left.
VESKAL_AVX2 inline __m256i LanesBelow(int left) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
// Four 64-bit lanes, all ones where lane k < left.
VESKAL_AVX2 inline __m256i LanesBelow64(int left) {
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(left), _mm256_setr_epi64x(0, 1, 2, 3));
}

// MaskedLowering without masked byte stores: the nodes of a block of
// sixteen that are cut are lowered by masked stores of their heights and cut
// lines, and their paint bytes by a blend of the sixteen bytes where the row
// has them (a block near the row's end by the bytes of its own nodes alone:
// the bytes past it are another row's). room: the row's nodes from the run's
// first one on.
template <bool Codes>
struct Avx2Lowering {
    __m256d toolX, along, crossY;
    UniformCutCode uniformCode;
    bool vertical, penOnly;
    uint8_t penCode;
    __m256i line;
    int32_t* cutLines;
    int split, room;
    unsigned seen = 0;
    CutEnds ends;

    VESKAL_AVX2 explicit Avx2Lowering(const PlainCutPaint& q, int splitAt, int rowRoom)
        : toolX(_mm256_set1_pd(q.toolX)), along(_mm256_set1_pd(q.crossX * q.dy)), crossY(_mm256_set1_pd(q.crossY)),
          uniformCode(q), vertical(q.vertical), penOnly(q.penOnly), penCode(q.penCode),
          line(_mm256_set1_epi32(q.cutLineValue)), cutLines(q.cutLines), split(splitAt), room(rowRoom) {}

    // Block k of the run (node first + k on; left nodes of it, at most 16
    // read), its envelope z and heights h (eight lanes each half): the nodes
    // cut lowered, codes[k..] written.
    [[gnu::always_inline]] VESKAL_AVX2 inline void Block(const double* coords, float* heights, uint8_t* paint,
                                                         int node, int k, int left, const __m256 z[2],
                                                         const __m256 h[2], uint8_t* codes) {
        const bool full = left >= 16;
        __m256 cutLanes[2];
        unsigned cut = 0;
        for (int half = 0; half < 2; ++half) {
            cutLanes[half] = _mm256_cmp_ps(z[half], h[half], _CMP_LT_OQ);
            if (!full) cutLanes[half] = _mm256_and_ps(cutLanes[half], _mm256_castsi256_ps(LanesBelow(left - 8 * half)));
            cut |= static_cast<unsigned>(_mm256_movemask_ps(cutLanes[half])) << (8 * half);
        }
        const __m128i notCut = _mm_set1_epi8(static_cast<char>(CUT_DIR_NOT_CUT));
        __m128i code = notCut, bits = _mm_setzero_si128();
        if (cut != 0) {
            if (vertical) {
                code = _mm_set1_epi8(CUT_DIR_VERTICAL);
                bits = _mm_set1_epi8(static_cast<char>(PAINT_VERTICAL_CUT));
                seen |= 1u << CUT_DIR_VERTICAL;
            } else if (const int uniform = uniformCode(coords, node, node + std::min(left, 16) - 1); uniform >= 0) {
                code = _mm_set1_epi8(static_cast<char>(uniform));
                bits = _mm_set1_epi8(static_cast<char>(CutBitsOfCode(uniform)));
                seen |= 1u << uniform;
            } else {
                unsigned up = 0, down = 0;
                const __m256d zero = _mm256_setzero_pd();
                for (int quarter = 0; quarter < 4; ++quarter) {
                    const double* at = coords + node + 4 * quarter;
                    const __m256d c = full ? _mm256_loadu_pd(at) : _mm256_maskload_pd(at, LanesBelow64(left - 4 * quarter));
                    const __m256d x = _mm256_sub_pd(along, _mm256_mul_pd(crossY, _mm256_sub_pd(toolX, c)));
                    up |= static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(x, zero, _CMP_LT_OQ))) << (4 * quarter);
                    down |= static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(x, zero, _CMP_GT_OQ))) << (4 * quarter);
                }
                const __m128i upBytes = BytesOfMask16(up), downBytes = BytesOfMask16(down);
                code = _mm_blendv_epi8(_mm_blendv_epi8(_mm_set1_epi8(CUT_DIR_NONE), _mm_set1_epi8(CUT_DIR_DOWN), downBytes),
                                       _mm_set1_epi8(CUT_DIR_UP), upBytes);
                bits = _mm_blendv_epi8(
                    _mm_blendv_epi8(_mm_setzero_si128(), _mm_set1_epi8(static_cast<char>(PAINT_DOWN_CUT)), downBytes),
                    _mm_set1_epi8(static_cast<char>(PAINT_UP_CUT)), upBytes);
                if (cut & up) seen |= 1u << CUT_DIR_UP;
                if (cut & down) seen |= 1u << CUT_DIR_DOWN;
                if (cut & ~(up | down)) seen |= 1u << CUT_DIR_NONE;
            }
        }
        const __m128i cutBytes = BytesOfMask16(cut);
        if constexpr (Codes) {
            const __m128i codeBytes = _mm_blendv_epi8(notCut, code, cutBytes);
            if (full) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(codes + k), codeBytes);
            } else {
                alignas(16) uint8_t lanes[16];
                _mm_store_si128(reinterpret_cast<__m128i*>(lanes), codeBytes);
                std::memcpy(codes + k, lanes, static_cast<size_t>(left));
            }
        }
        if (cut == 0) return;
        const __m128i pen = _mm_set1_epi8(static_cast<char>(penCode));
        if (room - k >= 16) {
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(paint + node));
            const __m128i byte = penOnly ? pen
                                         : _mm_or_si128(_mm_or_si128(_mm_and_si128(old, _mm_set1_epi8(static_cast<char>(0x80))), bits), pen);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(paint + node), _mm_blendv_epi8(old, byte, cutBytes));
        } else {
            alignas(16) uint8_t lanes[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes), bits);
            for (unsigned m = cut; m != 0; m &= m - 1) {
                const int l = __builtin_ctz(m);
                paint[node + l] = penOnly ? penCode : static_cast<uint8_t>((paint[node + l] & 0x80) | lanes[l] | penCode);
            }
        }
        // The heights and lines of the nodes not cut written back as they
        // were where the room has them (a masked store costs several times
        // a blend on some processors), else masked.
        for (int half = 0; half < 2; ++half) {
            if (((cut >> (8 * half)) & 0xFF) == 0) continue;
            float* const at = heights + node + 8 * half;
            if (room - k - 8 * half >= 8) {
                _mm256_storeu_ps(at, _mm256_blendv_ps(h[half], z[half], cutLanes[half]));
                if (cutLines != nullptr) {
                    __m256i* const lines = reinterpret_cast<__m256i*>(cutLines + node + 8 * half);
                    _mm256_storeu_si256(lines, _mm256_castps_si256(_mm256_blendv_ps(
                                                   _mm256_castsi256_ps(_mm256_loadu_si256(lines)),
                                                   _mm256_castsi256_ps(line), cutLanes[half])));
                }
            } else {
                const __m256i m = _mm256_castps_si256(cutLanes[half]);
                _mm256_maskstore_ps(at, m, z[half]);
                if (cutLines != nullptr) _mm256_maskstore_epi32(cutLines + node + 8 * half, m, line);
            }
        }
        ends.Take(cut, k, split);
    }

    unsigned Finish(int& from, int& to) const {
        if (seen == 0) return 0;
        ends.Span(from, to);
        return seen;
    }
};

// The squared distances of the four nodes node + 4 quarter.. (of left from
// node) of a row, from the per-position squares dx2 where the caller has them.
[[gnu::always_inline]] VESKAL_AVX2 inline __m256d Avx2DistanceSq(const double* dx2, const double* coords,
                                                                 __m256d toolX, __m256d dy, int node, int quarter,
                                                                 int left, bool columnOnly) {
    const int at = node + 4 * quarter;
    const bool full = left >= 4 * quarter + 4;
    __m256d d2;
    if (dx2 != nullptr) {
        d2 = full ? _mm256_loadu_pd(dx2 + at) : _mm256_maskload_pd(dx2 + at, LanesBelow64(left - 4 * quarter));
    } else {
        const __m256d x =
            full ? _mm256_loadu_pd(coords + at) : _mm256_maskload_pd(coords + at, LanesBelow64(left - 4 * quarter));
        const __m256d dx = _mm256_sub_pd(toolX, x);
        d2 = _mm256_mul_pd(dx, dx);
    }
    return columnOnly ? d2 : _mm256_add_pd(d2, dy);
}

// LowerBallMasked for AVX2: the same test and envelope in each lane, the
// blocks and the stores as Avx2Lowering takes them (room: see there).
template <bool Codes>
[[gnu::always_inline]] VESKAL_AVX2 inline unsigned LowerBallRunAvx2(const EnvelopeRowShape& s,
                                                                     const PlainCutPaint& q, const double* coords,
                                                                     float* heights, uint8_t* paint, int first,
                                                                     int count, double dy2, bool columnOnly, int split,
                                                                     int room, uint8_t* codes, CutEnds& ends,
                                                                     bool /*spaced*/) {
    Avx2Lowering<Codes> lower(q, split, room);
    const BallTest t(s);
    // Read once: the stores below may alias the shape.
    const double* const dx2 = s.dx2;
    const float* const dx2f = s.dx2f;
    const __m256d toolX = _mm256_set1_pd(s.toolX), dy = _mm256_set1_pd(dy2), c = _mm256_set1_pd(t.c),
                  tip = _mm256_set1_pd(t.tip), radiusSq = _mm256_set1_pd(t.radiusSq),
                  bottomSq = _mm256_set1_pd(t.bottomSq);
    const __m256 dyF = _mm256_set1_ps(static_cast<float>(dy2)), cF = _mm256_set1_ps(t.cF),
                 absCF = _mm256_set1_ps(t.absCF), radiusSqF = _mm256_set1_ps(t.radiusSqF),
                 bottomF = _mm256_set1_ps(t.bottomLimitF), slackV = _mm256_set1_ps(t.slackV),
                 slackU = _mm256_set1_ps(t.slackU), shrink = _mm256_set1_ps(t.shrink), zeroF = _mm256_setzero_ps(),
                 signF = _mm256_set1_ps(-0.0f);
    // With the columns' float squares: the row's part of the test once (see
    // BallRowTest), and the bottom zone's test only where the row itself
    // does not lie beyond it.
    const BallRowTest row(t, dy2, columnOnly);
    const __m256 rowSlack = _mm256_set1_ps(row.slack);
    // Block k's heights: whole where the room has them (a half the lowering
    // writes back whole must hold the heights of the nodes past the run too).
    auto heightsOf = [&](int k, __m256 h[2]) VESKAL_AVX2_LAMBDA {
        const int left = count - k;
        for (int half = 0; half < 2; ++half)
            h[half] = room - k - 8 * half >= 8
                          ? _mm256_loadu_ps(heights + first + k + 8 * half)
                          : _mm256_maskload_ps(heights + first + k + 8 * half, LanesBelow(left - 8 * half));
    };
    // The lanes past the run of block k's test, taken as sure.
    auto pastRun = [&](int k, int half) VESKAL_AVX2_LAMBDA {
        return _mm256_castsi256_ps(_mm256_xor_si256(LanesBelow(count - k - 8 * half), _mm256_set1_epi32(-1)));
    };
    // Block k lowered, its squared distances r2 taken.
    auto cut = [&](int k, const __m256d r2[4], const __m256 h[2]) VESKAL_AVX2_LAMBDA {
        __m128 zq[4];
        for (int quarter = 0; quarter < 4; ++quarter) {
            const __m256d bottom = _mm256_cmp_pd(r2[quarter], bottomSq, _CMP_LE_OQ);
            const __m256d outer = _mm256_cmp_pd(r2[quarter], radiusSq, _CMP_GE_OQ);
            const __m256d root = _mm256_sqrt_pd(_mm256_sub_pd(radiusSq, r2[quarter]));
            const __m256d cornerZ = _mm256_blendv_pd(_mm256_sub_pd(c, root), c, outer);
            zq[quarter] = _mm256_cvtpd_ps(_mm256_blendv_pd(cornerZ, tip, bottom));
        }
        const __m256 z[2] = {_mm256_set_m128(zq[1], zq[0]), _mm256_set_m128(zq[3], zq[2])};
        lower.Block(coords, heights, paint, first + k, k, count - k, z, h, codes);
    };
    if (dx2f != nullptr) {
        // The test of every block of a stretch first, then the cut of those
        // it did not pass over: a branch on each block's test would be
        // mistaken about as often as not.
        if constexpr (Codes) std::memset(codes, CUT_DIR_NOT_CUT, static_cast<size_t>(count));
        for (int from = 0; from < count; from += 16 * 64) {
            const int to = std::min(count, from + 16 * 64);
            uint64_t open = 0;
            for (int k = from; k < to; k += 16) {
                const int left = count - k;
                const bool full = left >= 16;
                __m256 h[2];
                heightsOf(k, h);
                __m256 allSure = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
                for (int half = 0; half < 2; ++half) {
                    const float* at = dx2f + first + k + 8 * half;
                    const __m256 d = full ? _mm256_loadu_ps(at) : _mm256_maskload_ps(at, LanesBelow(left - 8 * half));
                    const __m256 uf = _mm256_sub_ps(cF, h[half]);
                    const __m256 up = _mm256_sub_ps(uf, _mm256_mul_ps(slackU, _mm256_add_ps(absCF, uf)));
                    const __m256 vSlack = _mm256_sub_ps(rowSlack, d);
                    __m256 sure = _mm256_and_ps(
                        _mm256_cmp_ps(up, zeroF, _CMP_GT_OQ),
                        _mm256_cmp_ps(vSlack, _mm256_mul_ps(_mm256_mul_ps(up, up), shrink), _CMP_LE_OQ));
                    if (row.bottomTest)
                        sure = _mm256_and_ps(
                            sure, _mm256_cmp_ps(columnOnly ? d : _mm256_add_ps(d, dyF), bottomF, _CMP_GT_OQ));
                    if (!full) sure = _mm256_or_ps(sure, pastRun(k, half));
                    allSure = _mm256_and_ps(allSure, sure);
                }
                open |= static_cast<uint64_t>(_mm256_movemask_ps(allSure) != 0xFF) << ((k - from) / 16);
            }
            for (; open != 0; open &= open - 1) {
                const int k = from + 16 * __builtin_ctzll(open);
                __m256 h[2];
                heightsOf(k, h);
                __m256d r2[4];
                for (int quarter = 0; quarter < 4; ++quarter)
                    r2[quarter] = Avx2DistanceSq(dx2, coords, toolX, dy, first + k, quarter, count - k, columnOnly);
                cut(k, r2, h);
            }
        }
    } else {
        for (int k = 0; k < count; k += 16) {
            const int left = count - k;
            const bool full = left >= 16;
            const int node = first + k;
            __m256 h[2];
            heightsOf(k, h);
            __m256d r2[4];
            // The test in float (BallTest), eight lanes a vector; every lane
            // sure (those past the run too): the block is passed over.
            __m256 allSure = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
            for (int half = 0; half < 2; ++half) {
                r2[2 * half] = Avx2DistanceSq(dx2, coords, toolX, dy, node, 2 * half, left, columnOnly);
                r2[2 * half + 1] = Avx2DistanceSq(dx2, coords, toolX, dy, node, 2 * half + 1, left, columnOnly);
                const __m256 r2f = _mm256_set_m128(_mm256_cvtpd_ps(r2[2 * half + 1]), _mm256_cvtpd_ps(r2[2 * half]));
                const __m256 uf = _mm256_sub_ps(cF, h[half]);
                const __m256 up = _mm256_sub_ps(
                    uf, _mm256_mul_ps(slackU, _mm256_add_ps(absCF, _mm256_andnot_ps(signF, uf))));
                const __m256 vSlack = _mm256_add_ps(_mm256_sub_ps(radiusSqF, r2f), slackV);
                __m256 sure = _mm256_and_ps(
                    _mm256_and_ps(_mm256_cmp_ps(r2f, bottomF, _CMP_GT_OQ), _mm256_cmp_ps(up, zeroF, _CMP_GT_OQ)),
                    _mm256_cmp_ps(vSlack, _mm256_mul_ps(_mm256_mul_ps(up, up), shrink), _CMP_LE_OQ));
                if (!full) sure = _mm256_or_ps(sure, pastRun(k, half));
                allSure = _mm256_and_ps(allSure, sure);
            }
            if (_mm256_movemask_ps(allSure) == 0xFF) {
                if constexpr (Codes) std::memset(codes + k, CUT_DIR_NOT_CUT, static_cast<size_t>(std::min(left, 16)));
                continue;
            }
            cut(k, r2, h);
        }
    }
    ends = lower.ends;
    return lower.seen;
}

[[gnu::noinline]] VESKAL_AVX2 unsigned LowerBallAvx2(const EnvelopeRowShape& s, const PlainCutPaint& q,
                                                     const double* coords, float* heights, uint8_t* paint, int first,
                                                     int count, double dy2, bool columnOnly, uint8_t* codes,
                                                     int& from, int& to) {
    CutEnds ends;
    const unsigned seen = LowerBallRunAvx2<true>(s, q, coords, heights, paint, first, count, dy2, columnOnly, count,
                                                  count, codes, ends, false);
    if (seen != 0) ends.Span(from, to);
    return seen;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// LowerBallMasked in plain code for machines without wide vectors: the test
// of a block of sixteen, lane by lane in a loop the compiler widens to what
// the machine has, then the nodes cut one by one, each with the same
// operations as a lane of the wide passes.
template <bool Codes>
[[gnu::always_inline]] inline unsigned LowerBallRunPlain(const EnvelopeRowShape& s, const PlainCutPaint& q,
                                                          const double* coords, float* heights, uint8_t* paint,
                                                          int first, int count, double dy2, bool columnOnly, int split,
                                                          int /*room*/, uint8_t* codes, CutEnds& ends,
                                                          bool /*spaced*/) {
    const BallTest t(s);
    const double toolX = s.toolX;
    const double* const dx2 = s.dx2;
    const float* const dx2f = s.dx2f;
    const float dyF = static_cast<float>(dy2);
    const double along = q.crossX * q.dy, crossY = q.crossY, crossToolX = q.toolX;
    const bool vertical = q.vertical, penOnly = q.penOnly;
    const uint8_t penCode = q.penCode;
    int32_t* const cutLines = q.cutLines;
    const int32_t lineValue = q.cutLineValue;
    const BallRowTest row(t, dy2, columnOnly);
    unsigned seen = 0;
    for (int k = 0; k < count; k += 16) {
        const int n = std::min(16, count - k);
        const int node = first + k;
        double r2[16], v[16];
        int maybe = 0;
        if (dx2f != nullptr) {
            // The test in float, the row's part once (BallRowTest).
            for (int l = 0; l < n; ++l) {
                const float d = dx2f[node + l];
                const float uf = t.cF - heights[node + l];
                const float up = uf - t.slackU * (t.absCF + uf);
                const bool beyond = !row.bottomTest || (columnOnly ? d : d + dyF) > t.bottomLimitF;
                maybe |= !(beyond & (up > 0) & (row.slack - d <= up * up * t.shrink));
            }
            if (!maybe) {
                if constexpr (Codes) std::memset(codes + k, CUT_DIR_NOT_CUT, static_cast<size_t>(n));
                continue;
            }
        }
        for (int l = 0; l < n; ++l) {
            const double dx = toolX - coords[node + l];
            const double d2 = dx2 != nullptr ? dx2[node + l] : dx * dx;
            r2[l] = columnOnly ? d2 : d2 + dy2;
            v[l] = t.radiusSq - r2[l];
            if (dx2f != nullptr) continue;
            // The test in float (BallTest).
            const float r2f = static_cast<float>(r2[l]);
            const float uf = t.cF - heights[node + l];
            const float up = uf - t.slackU * (t.absCF + std::fabs(uf));
            maybe |= !((r2f > t.bottomLimitF) & (up > 0) & (t.radiusSqF - r2f + t.slackV <= up * up * t.shrink));
        }
        if (!maybe) {
            if constexpr (Codes) std::memset(codes + k, CUT_DIR_NOT_CUT, static_cast<size_t>(n));
            continue;
        }
        unsigned cut = 0;
        for (int l = 0; l < n; ++l) {
            const double root = std::sqrt(v[l]);
            const float z = static_cast<float>(r2[l] <= t.bottomSq ? t.tip : r2[l] >= t.radiusSq ? t.c : t.c - root);
            const int at = node + l;
            if (!(z < heights[at])) {
                if constexpr (Codes) codes[k + l] = CUT_DIR_NOT_CUT;
                continue;
            }
            const double cross = along - crossY * (crossToolX - coords[at]);
            const int code = CutCodeOf(vertical, cross);
            if constexpr (Codes) codes[k + l] = static_cast<uint8_t>(code);
            seen |= 1u << code;
            paint[at] = penOnly ? penCode
                                : static_cast<uint8_t>((paint[at] & 0x80) | CutBitsOf(vertical, cross) | penCode);
            heights[at] = z;
            if (cutLines != nullptr) cutLines[at] = lineValue;
            cut |= 1u << l;
        }
        if (cut != 0) ends.Take(cut, k, split);
    }
    return seen;
}

[[gnu::noinline]] unsigned LowerBallPlain(const EnvelopeRowShape& s, const PlainCutPaint& q, const double* coords,
                                          float* heights, uint8_t* paint, int first, int count, double dy2,
                                          bool columnOnly, uint8_t* codes, int& from, int& to) {
    CutEnds ends;
    const unsigned seen =
        LowerBallRunPlain<true>(s, q, coords, heights, paint, first, count, dy2, columnOnly, count, count, codes, ends,
                                false);
    if (seen != 0) ends.Span(from, to);
    return seen;
}

// The lowering the plain cuts below take: LowerRowSpan compiled for their
// instruction set, or LowerSpanMasked.
using LowerSpanFn = unsigned (*)(const PlainCutPaint& q, const double* coords, const float* zf, float* heights,
                                 uint8_t* paint, int first, int count, int lanes, uint8_t* codes, int& from, int& to);

// The ball's plain cut in one call, where the envelope is known to rise
// outward (LowerBallMasked), or null where the machine has no such pass.
using LowerBallFn = unsigned (*)(const EnvelopeRowShape& s, const PlainCutPaint& q, const double* coords,
                                 float* heights, uint8_t* paint, int first, int count, double dy2, bool columnOnly,
                                 uint8_t* codes, int& from, int& to);

// Whether a ball's envelope rises outward over the nodes within the flute
// limit of both halves of a row (nLeft ending at leftEnd, nRight from
// rightStart), found without taking it at every node: the distances of a
// half fall toward the centre where every node of it but the one nearest the
// centre lies on its side of the tool point (the grid's coordinates rise, and
// every operation on them keeps the order), and the envelope follows the
// distance (the tip, then the corner, then the corner's centre height) but
// where the corner starts, whose first node must not be below the tip.
template <int Distance>
[[gnu::always_inline]] inline bool BallRunRises(const EnvelopeRowShape& s, const double* coords, int lo, int hi,
                                                int leftEnd, int rightStart, int nLeft, int nRight, double dy2) {
    const float tip = static_cast<float>(s.tip);
    if (!(tip == tip)) return false;
    auto dxAt = [&](int i) { return s.toolX - coords[i]; };
    auto r2At = [&](int i) { return NodeDistanceSq<Distance>(dxAt(i), dy2); };
    if (leftEnd >= lo) {
        const double d = dxAt(leftEnd);
        if (!(d >= 0) && !(d < 0 && (leftEnd == lo || (dxAt(leftEnd - 1) >= 0 && r2At(leftEnd) <= r2At(leftEnd - 1)))))
            return false;
    }
    if (rightStart <= hi) {
        const double d = dxAt(rightStart);
        if (!(d <= 0) &&
            !(d > 0 && (rightStart == hi || (dxAt(rightStart + 1) <= 0 && r2At(rightStart) <= r2At(rightStart + 1)))))
            return false;
    }
    // The envelope of every corner node is at least that where the corner
    // starts (it grows with the distance): told for the position at once.
    if (s.cornerRisesFromTip) return true;
    for (int k = 0; k < nLeft; ++k) {
        if (r2At(leftEnd - k) <= s.bottomLimitSq) continue;
        if (!(EnvelopeAt<Distance, true>(s, coords[leftEnd - k], dy2) >= tip)) return false;
        break;
    }
    for (int k = 0; k < nRight; ++k) {
        if (r2At(rightStart + k) <= s.bottomLimitSq) continue;
        if (!(EnvelopeAt<Distance, true>(s, coords[rightStart + k], dy2) >= tip)) return false;
        break;
    }
    return true;
}

// Each half's first and last node cut (result's left and right), from the
// run's (from, to: indices of codes), the first nLeft nodes the left half's.
inline void SplitCutsByHalf(const uint8_t* codes, int nLeft, int from, int to, PlainWholeRowCut& result) {
    if (from < nLeft) {
        result.leftFrom = from;
        int k = std::min(to, nLeft - 1);
        while (codes[k] == CUT_DIR_NOT_CUT) --k;
        result.leftTo = k;
    }
    if (to >= nLeft) {
        int k = std::max(from, nLeft);
        while (codes[k] == CUT_DIR_NOT_CUT) ++k;
        result.rightFrom = k - nLeft;
        result.rightTo = to - nLeft;
    }
}

// The nodes of rangeLo..rangeHi within the flute limit: first..last, as the
// node's own test tells them (they lie about the tool point, the grid's
// coordinates rising and every operation on them keeping the order), found
// from where the limit falls on the row and then node by node at its ends;
// false when there are none.
template <int Distance>
// knownReach: where the caller has taken it, the square root of the flute
// limit less dy2 (negative: taken here).
[[gnu::always_inline]] inline bool FluteNodesOfRow(const EnvelopeRowShape& s, const double* coords, int rangeLo,
                                                   int rangeHi, double dy2, int hintLo, int hintHi, int& first,
                                                   int& last, double knownReach = -1) {
    auto in = [&](int i) { return NodeDistanceSq<Distance>(s.toolX - coords[i], dy2) <= s.fluteLimitSq; };
    if (rangeHi < rangeLo) return false;
    int a = -1, b = -1;
    // The row before's nodes, where the caller has them: a few steps off.
    if (hintLo >= rangeLo && hintLo <= hintHi && hintHi <= rangeHi) {
        a = hintLo;
        b = hintHi;
        if (!in(a) && !(s.toolX - coords[a] > 0)) a = -1;  // not left of the tool point: searched afresh
    }
    if (a < 0) {
        const double reach2 = Distance == ENVELOPE_FULL ? s.fluteLimitSq - dy2 : s.fluteLimitSq;
        if (!(reach2 >= 0)) return false;
        const double reach = knownReach >= 0 ? knownReach : std::sqrt(reach2);
        // The grid's pitch from its coordinates, the estimate kept within the run.
        const double perNode = s.invPitch > 0 ? s.invPitch
                               : rangeHi > rangeLo ? (rangeHi - rangeLo) / (coords[rangeHi] - coords[rangeLo])
                               : rangeLo > 0 ? 1 / (coords[rangeLo] - coords[rangeLo - 1])
                                             : 1.0;
        if (!(perNode > 0)) return false;
        auto estimate = [&](double x) {
            const double k = rangeLo + (x - coords[rangeLo]) * perNode;
            return k <= rangeLo ? rangeLo : k >= rangeHi ? rangeHi : static_cast<int>(k);
        };
        a = estimate(s.toolX - reach);
        b = estimate(s.toolX + reach);
    }
    {
        // Where the limit falls next to both starts (the common case: the
        // walks below would each stop after a node), told by tests taken side
        // by side instead of one after the other.
        const bool inA = in(a), inBefore = in(std::max(a - 1, rangeLo)), inAfter = in(std::min(a + 1, rangeHi));
        const bool inB = in(b), inPast = in(std::min(b + 1, rangeHi));
        const int at = inA ? (a == rangeLo || !inBefore ? a : -1)
                           : (a < rangeHi && s.toolX - coords[a] > 0 && inAfter ? a + 1 : -1);
        if (at >= 0 && b >= at && inB && (b == rangeHi || !inPast)) {
            first = at;
            last = b;
            return true;
        }
    }
    if (in(a)) {
        while (a > rangeLo && in(a - 1)) --a;
    } else {
        // Walk in toward the tool point; past it no node is nearer.
        while (a < rangeHi && !in(a) && s.toolX - coords[a] > 0) ++a;
        if (!in(a)) return false;
    }
    if (b < a) b = a;
    if (in(b)) {
        while (b < rangeHi && in(b + 1)) ++b;
    } else {
        while (b > a && !in(b)) --b;
    }
    first = a;
    last = b;
    return true;
}

// The plain cut of a ball's whole row where its envelope rises outward from
// the tip over both halves (BallRunRises): every node within the flute limit
// in one pass of lowerBall, the nodes no higher than the tip among them left
// as they are (none is below an envelope that rises from the tip). False
// where the envelope may not rise: the row is then cut as before.
inline bool BallRowInOnePass(const EnvelopeRowShape& s, const PlainCutPaint& q, const double* coords, float* heights,
                             uint8_t* paint, int rangeLo, int centre, int rangeHi, double dy2, int distance,
                             uint8_t* codes, LowerBallFn lowerBall, PlainWholeRowCut& result) {
    const bool full = distance == ENVELOPE_FULL;
    int a, b;
    if (!(full ? FluteNodesOfRow<ENVELOPE_FULL>(s, coords, rangeLo, rangeHi, dy2, s.fluteHintLo, s.fluteHintHi, a, b)
               : FluteNodesOfRow<ENVELOPE_COLUMN_ONLY>(s, coords, rangeLo, rangeHi, dy2, s.fluteHintLo, s.fluteHintHi,
                                                       a, b))) {
        result.outcome = PLAIN_ROW_NONE_ABOVE;
        return true;
    }
    const int leftEnd = std::min(centre, b), rightStart = std::max(centre + 1, a);
    const int nLeft = std::max(0, leftEnd - a + 1), nRight = std::max(0, b - rightStart + 1);
    if (!(full ? BallRunRises<ENVELOPE_FULL>(s, coords, a, b, leftEnd, rightStart, nLeft, nRight, dy2)
               : BallRunRises<ENVELOPE_COLUMN_ONLY>(s, coords, a, b, leftEnd, rightStart, nLeft, nRight, dy2)))
        return false;
    result.outcome = PLAIN_ROW_CUT;
    result.lo = a;
    result.hi = b;
    result.leftCount = nLeft;
    result.rightCount = nRight;
    result.first = a;
    int from, to;
    result.seen = lowerBall(s, q, coords, heights, paint, a, nLeft + nRight, dy2, !full, codes, from, to);
    if (result.seen != 0) SplitCutsByHalf(codes, nLeft, from, to, result);
    return true;
}

// CutBallRows row by row: Next finds the next row to cut and its run within
// the flute limit, the variant's lowering cuts it (a call in its own
// instruction set), and Take takes in what it cut.
struct BallRowsWalk {
    BallRowsJob& job;
    const EnvelopeRowShape s;  // a copy: the paint stores could alias the caller's
    PlainCutPaint q;
    int hintLo, hintHi;
    BallRowsCut out;
    int j;
    bool started = false;
    // The row being cut: its run a..a+count-1, the first nLeft of them the
    // left half's, and its squared distance across.
    long base = 0;
    int a = 0, count = 0, nLeft = 0;
    double dy2 = 0;
    // Rows further apart than one, whose search starts from where the flute
    // limit falls: the next row's reach (FluteNodesOfRow), its root taken
    // before this row is cut, so that the row's cut hides its latency.
    int reachRow = -1;
    double reach = -1;

    // The ball before (BallBefore), where it passes nodes over: with u a
    // node's coordinate less toolX and e the ball before's toolX less it,
    // a node whose 2 e u > k0 - (dy^2 - dyBefore^2) is not cut.
    bool chained = false;
    double e = 0, k0 = 0, uLimit = 0;
    // The node at a row's k, in nodes from coordinate 0: atBase + k perK;
    // perK 0 where the axes stand too near in X for that (a row is then
    // passed over whole or not at all).
    double atBase = 0, perK = 0;
    // The last row cut's cross product part along, and its last node cut.
    double lastAlong = 0;
    int lastNode = 0;

    [[gnu::always_inline]] BallRowsWalk(BallRowsJob& cut, int from)
        : job(cut), s(*cut.shape), q(cut.paint), hintLo(cut.hintLo), hintHi(cut.hintHi), j(from) {
        if (job.before != nullptr) StartChain(*job.before);
    }

    // With d and dB a node's distances from this ball's axis and from the
    // one's before, both within the sphere's radius r (the flute limit lies
    // within it), this envelope less that one is rise + (d^2 - dB^2) /
    // (sqrt(r^2 - dB^2) + sqrt(r^2 - d^2)), at least rise + (d^2 - dB^2) / 2r
    // where d > dB. So it stands above by more than margin (the rounding of
    // both envelopes, the root's near the rim at most the root of its
    // radicand's, and how far either tip and bottom zone lie from the
    // sphere) where d^2 - dB^2 = 2 e u - e^2 + dy^2 - dyBefore^2 exceeds
    // 2r max(0, margin - rise) and its own rounding. Such a node lies nearer
    // the axis before than this one, within the flute limit there too.
    void StartChain(const BallBefore& b) {
        if (!IsBallShape(s) || b.cornerRadiusSq != s.cornerRadiusSq || b.fluteLimitSq != s.fluteLimitSq ||
            b.bottomLimitSq != s.bottomLimitSq || !(s.cornerRadiusSq > 0) || !(s.fluteLimitSq <= s.cornerRadiusSq) ||
            !(s.invPitch > 0))
            return;
        const double r = std::sqrt(s.cornerRadiusSq);
        const double margin = 1e-6 + 1e-12 * (std::fabs(b.cornerCentreZ) + std::fabs(s.cornerCentreZ)) +
                              std::fabs(b.tip - (b.cornerCentreZ - r)) + std::fabs(s.tip - (s.cornerCentreZ - r)) +
                              s.bottomLimitSq / r;
        const double rise = s.cornerCentreZ - b.cornerCentreZ;
        e = b.toolX - s.toolX;
        k0 = 2 * r * (1 + 1e-9) * std::max(0.0, margin - rise) + 1e-9 + e * e;
        const double invPitch = s.invPitch;
        uLimit = std::sqrt(s.fluteLimitSq) + 2 / invPitch;
        atBase = s.toolX * invPitch;
        perK = std::fabs(e) < 1e-6 ? 0 : invPitch / (2 * e);
        chained = std::isfinite(k0) && std::isfinite(e) && std::isfinite(perK) && std::isfinite(atBase);
    }

    // floor and ceil without the library: the walk of the plain variant has
    // no rounding instruction.
    static int Floor(double x) {
        const int i = static_cast<int>(x);
        return i > x ? i - 1 : i;
    }
    static int Ceil(double x) {
        const int i = static_cast<int>(x);
        return i < x ? i + 1 : i;
    }

    // The row's run a..b without the nodes at one end the ball before
    // passes over; false when none is left.
    [[gnu::always_inline]] bool Shorten(int& lo, int& hi) const {
        const BallBefore& b = *job.before;
        if (j < b.firstRow || j > b.lastRow) return true;
        const double after = b.toolY - job.coords[j];
        const double k = k0 - (dy2 - after * after);
        if (perK == 0) {
            // The coordinates' term at most 2 |e| uLimit either way.
            if (k < -2 * std::fabs(e) * uLimit && lo >= b.firstColumn && hi <= b.lastColumn) return false;
            return true;
        }
        // Where 2 e u = k falls, in nodes (the rounding of this estimate
        // far within the node kept on either side).
        const double at = std::clamp(atBase + k * perK, -1e9, 1e9);
        if (e > 0) {
            // Nodes beyond at: from the second node past it on.
            const int from = std::max(std::max(lo, Floor(at) + 2), b.firstColumn);
            if (hi <= b.lastColumn && from <= hi) hi = from - 1;
        } else {
            const int to = std::min(hi, Ceil(at) - 2);
            if (lo >= b.firstColumn && to >= lo) lo = to + 1;
        }
        return lo <= hi;
    }

    // The next row that has nodes within the flute limit; false at the last
    // row, or at a row the row-by-row cut must take.
    [[gnu::always_inline]] bool Next() {
        if (started) j += job.step;
        started = true;
        const double* const coords = job.coords;
        for (; j <= job.lastRow; j += job.step) {
            base = j * job.nx;
            if (job.watchedNode >= base && job.watchedNode < base + job.nx) return false;
            const double dy = job.toolY - coords[j];
            dy2 = dy * dy;
            const double known = reachRow == j ? reach : -1;
            if (job.step > 1 && j + job.step <= job.lastRow) {
                const double after = job.toolY - coords[j + job.step];
                const double reach2 = s.fluteLimitSq - after * after;
                reachRow = j + job.step;
                reach = reach2 >= 0 ? std::sqrt(reach2) : -1;
            }
            int b;
            if (!FluteNodesOfRow<ENVELOPE_FULL>(s, coords, job.rangeLo, job.rangeHi, dy2, hintLo, hintHi, a, b,
                                                known)) {
                hintLo = hintHi = -1;
                continue;
            }
            const int leftEnd = std::min(job.centre, b), rightStart = std::max(job.centre + 1, a);
            nLeft = std::max(0, leftEnd - a + 1);
            const int nRight = std::max(0, b - rightStart + 1);
            if (!BallRunRises<ENVELOPE_FULL>(s, coords, a, b, leftEnd, rightStart, nLeft, nRight, dy2)) return false;
            if (job.step == 1) {
                hintLo = a;
                hintHi = b;
            }
            if (chained) {
                if (!Shorten(a, b)) continue;
                nLeft = std::max(0, std::min(job.centre, b) - a + 1);
            }
            count = b - a + 1;
            q.dy = dy;
            q.cutLines = job.cutLines != nullptr ? job.cutLines + base : nullptr;
            // The next row's layers about where this row's run ends, on their
            // way while this row is cut: the ends of a run move with the tool,
            // onto lines no row near has brought in, and a band's next row
            // lies rows away, where the processor's own fetching does not
            // look ahead.
            auto fetch = [&](long at) {
                __builtin_prefetch(job.heights + at, 1);
                __builtin_prefetch(job.paintLayer + at, 1);
                if (job.cutLines != nullptr) __builtin_prefetch(job.cutLines + at, 1);
            };
            if (j + job.step <= job.lastRow) {
                const long next = base + job.step * job.nx;
                fetch(next + a);
                fetch(next + b);
            }
            // And the lines past this run's ends, where the positions after
            // cut next.
            fetch(base + std::max(0, a - 16));
            fetch(base + std::min<long>(job.nx - 1, b + 16));
            return true;
        }
        return false;
    }

    // The row's nodes no other thread touches from a on.
    int Room() const { return job.rangeHi + 1 - a; }

    [[gnu::always_inline]] void Take(unsigned seen, const CutEnds& ends) {
        if (seen == 0) return;
        out.removed = true;
        if (!job.directions) return;
        out.codeMask |= seen;
        // The codes of the row's first and last cut in the node rule's order
        // (each half from the centre outward, the left first), with the
        // lowering's operations; the last one once the rows are cut, from
        // the last row's.
        const double along = q.crossX * q.dy;
        if (out.firstRow < 0) {
            out.firstRow = j;
            out.firstCode = CodeAt(along, a + (ends.leftTo >= 0 ? ends.leftTo : ends.rightFrom));
        }
        out.lastRow = j;
        lastAlong = along;
        lastNode = a + (ends.rightTo >= 0 ? ends.rightTo : ends.leftFrom);
    }

    int CodeAt(double along, int node) const {
        return CutCodeOf(q.vertical, along - q.crossY * (q.toolX - job.coords[node]));
    }

    [[gnu::always_inline]] BallRowsCut Done() {
        job.hintLo = hintLo;
        job.hintHi = hintHi;
        if (out.lastRow >= 0) out.lastCode = CodeAt(lastAlong, lastNode);
        out.next = j;
        return out;
    }
};

[[gnu::always_inline]] inline EnvelopeRowResult EnvelopeRowBody(const EnvelopeRowShape& s, const double* coords,
                                                                int first, int count, double dy2, int distance,
                                                                int outward, float* zf, int available) {
    EnvelopeRowResult result;
    const int lanes = WholeLanes(count, available);
    result.inFlute = FillEnvelope(s, coords, first, count, lanes, 0, dy2, distance, zf).all;
    // The nodes within the flute limit are those nearest the centre: the
    // first inFlute walking outward.
    result.rising = !EnvelopeFalls(zf, count, result.inFlute, outward, static_cast<float>(s.tip), lanes);
    return result;
}

// Bytes: the width of the machine's vectors, so that each comparison and
// choice is one instruction (a wider vector type would be split, and its
// choice taken lane by lane).
template <int Bytes>
struct FloatLanes;
template <>
struct FloatLanes<64> {
    typedef float type __attribute__((vector_size(64)));
};
template <>
struct FloatLanes<32> {
    typedef float type __attribute__((vector_size(32)));
};
template <>
struct FloatLanes<16> {
    typedef float type __attribute__((vector_size(16)));
};

// Whether one of the kBlock heights from h stands above t, in vectors of
// the machine's width.
template <int Bytes>
[[gnu::always_inline]] inline bool BlockAbove(const float* h, float t) {
    using Lanes = typename FloatLanes<Bytes>::type;
    using Masks = decltype(Lanes{} > Lanes{});
    constexpr int kLanes = Bytes / static_cast<int>(sizeof(float));
    // t in every lane (0 + t: a negative zero compares as t would).
    const Lanes tv = Lanes{} + t;
    Lanes v;
    std::memcpy(&v, h, sizeof v);
    Masks above = v > tv;
    for (int k = kLanes; k < kBlock; k += kLanes) {
        std::memcpy(&v, h + k, sizeof v);
        above |= v > tv;
    }
    // Halved down to four lanes, each step one instruction (a test lane by
    // lane would cost more than the comparisons).
    using Quarter = int __attribute__((vector_size(16)));
    Quarter q;
    if constexpr (Bytes == 64) {
        using Half = int __attribute__((vector_size(32)));
        Half lo, hi;
        std::memcpy(&lo, &above, sizeof lo);
        std::memcpy(&hi, reinterpret_cast<const char*>(&above) + sizeof lo, sizeof hi);
        lo |= hi;
        Quarter a, b;
        std::memcpy(&a, &lo, sizeof a);
        std::memcpy(&b, reinterpret_cast<const char*>(&lo) + sizeof a, sizeof b);
        q = a | b;
    } else if constexpr (Bytes == 32) {
        Quarter a, b;
        std::memcpy(&a, &above, sizeof a);
        std::memcpy(&b, reinterpret_cast<const char*>(&above) + sizeof a, sizeof b);
        q = a | b;
    } else {
        q = above;
    }
    return (q[0] | q[1] | q[2] | q[3]) != 0;
}
static_assert(kBlock == 16);

template <int Bytes>
[[gnu::always_inline]] inline bool NodesAboveBody(const float* heights, int first, int count, float t, int& lo,
                                                  int& hi) {
    // From each end to the first node above, a block of nodes at a time:
    // most half-rows have one near both ends, or none.
    const float* h = heights + first;
    int a = 0;
    while (a + kBlock <= count && !BlockAbove<Bytes>(h + a, t)) a += kBlock;
    while (a < count && !(h[a] > t)) ++a;
    if (a == count) return false;
    // Node a is above: the search down from the end stops there at the latest.
    int b = count - 1;
    while (b - kBlock >= a && !BlockAbove<Bytes>(h + b - kBlock + 1, t)) b -= kBlock;
    while (!(h[b] > t)) --b;
    lo = first + a;
    hi = first + b;
    return true;
}

// The run of rangeLo..rangeHi from its first to its last node above the tip,
// into the row's lo..hi: false where no node is above it, or where the run is
// shorter than minNodes (then marked short).
template <int Bytes, class RowCut>
[[gnu::always_inline]] inline bool RowRunAboveTip(const float* heights, int rangeLo, int rangeHi, float tip,
                                                  int minNodes, RowCut& result) {
    int lo, hi;
    if (!NodesAboveBody<Bytes>(heights, rangeLo, rangeHi - rangeLo + 1, tip, lo, hi)) return false;
    result.lo = lo;
    result.hi = hi;
    if (hi - lo + 1 < minNodes) {
        result.outcome = PLAIN_ROW_SHORT;
        return false;
    }
    return true;
}

template <int Bytes>
[[gnu::always_inline]] inline PlainRowCut PlainCutBody(const EnvelopeRowShape& s, const PlainCutPaint& q,
                                                       const double* coords, float* heights, uint8_t* paint,
                                                       int rowNodes, int rangeLo, int rangeHi, int minNodes,
                                                       double dy2, int distance, int outward, float* zf,
                                                       uint8_t* codes, LowerSpanFn lowerSpan) {
    PlainRowCut result;
    if (!RowRunAboveTip<Bytes>(heights, rangeLo, rangeHi, static_cast<float>(s.tip), minNodes, result)) return result;
    const int lo = result.lo, hi = result.hi, count = hi - lo + 1;
    const EnvelopeRowResult found =
        EnvelopeRowBody(s, coords, lo, count, dy2, distance, outward, zf, rowNodes - lo);
    result.inFlute = found.inFlute;
    if (!found.rising) {
        result.outcome = PLAIN_ROW_NOT_RISING;
        return result;
    }
    result.outcome = PLAIN_ROW_CUT;
    const int n = found.inFlute;
    if (n <= 0) return result;
    const int first = outward > 0 ? lo : hi - (n - 1);
    // zf's lanes past those filled are masked.
    const int lanes = WholeLanes(n, rowNodes - first);
    result.seen = lowerSpan(q, coords, zf + (first - lo), heights, paint, first, n, lanes, codes,
                               result.firstCut, result.lastCut);
    return result;
}

template <int Bytes>
[[gnu::always_inline]] inline PlainWholeRowCut PlainRowBody(const EnvelopeRowShape& s, const PlainCutPaint& q,
                                                             const double* coords, float* heights, uint8_t* paint,
                                                             int rowNodes, int rangeLo, int centre, int rangeHi,
                                                             int minNodes, double dy2, int distance, float* zf,
                                                             uint8_t* codes, LowerSpanFn lowerSpan,
                                                             LowerBallFn lowerBall) {
    PlainWholeRowCut result;
    if (!RowRunAboveTip<Bytes>(heights, rangeLo, rangeHi, static_cast<float>(s.tip), minNodes, result)) return result;
    const int lo = result.lo, hi = result.hi, count = hi - lo + 1;
    // Nodes up to the centre column are the left half's, walked downward.
    const int lanes = WholeLanes(count, rowNodes - lo);
    const FluteCount in = CountInFlute(s, coords, lo, count, lanes, centre + 1 - lo, dy2, distance);
    const int nLeft = in.beforeSplit, nRight = in.all - in.beforeSplit;
    const int leftEnd = std::min(centre, hi), rightStart = std::max(centre + 1, lo);
    const float tip = static_cast<float>(s.tip);
    // The nodes within the flute limit, one run about the centre: the only
    // ones whose envelope is read (the lanes past them are masked).
    const int n = nLeft + nRight;
    const int first = nLeft > 0 ? leftEnd - nLeft + 1 : rightStart;
    // A ball's envelope is taken in the cut itself, where needed, once it is
    // known to rise.
    const bool ballCut =
        lowerBall != nullptr && n > 0 && IsBallShape(s) && distance != ENVELOPE_ROW_ONLY &&
        (distance == ENVELOPE_FULL
             ? BallRunRises<ENVELOPE_FULL>(s, coords, lo, hi, leftEnd, rightStart, nLeft, nRight, dy2)
             : BallRunRises<ENVELOPE_COLUMN_ONLY>(s, coords, lo, hi, leftEnd, rightStart, nLeft, nRight, dy2));
    if (!ballCut) {
        if (n > 0)
            FillEnvelopeOnly(s, coords, first, WholeLanes(n, rowNodes - first), dy2, distance, zf + (first - lo));
        if ((leftEnd >= lo && EnvelopeFalls(zf, leftEnd - lo + 1, nLeft, -1, tip, lanes)) ||
            (rightStart <= hi &&
             EnvelopeFalls(zf + (rightStart - lo), hi - rightStart + 1, nRight, 1, tip, lanes - (rightStart - lo)))) {
            result.outcome = PLAIN_ROW_NOT_RISING;
            return result;
        }
    }
    result.outcome = PLAIN_ROW_CUT;
    result.leftCount = nLeft;
    result.rightCount = nRight;
    if (n <= 0) return result;
    result.first = first;
    int from, to;
    result.seen = ballCut ? lowerBall(s, q, coords, heights, paint, first, n, dy2, distance == ENVELOPE_COLUMN_ONLY,
                                      codes, from, to)
                          : lowerSpan(q, coords, zf + (first - lo), heights, paint, first, n,
                                      WholeLanes(n, rowNodes - first), codes, from, to);
    if (result.seen != 0) SplitCutsByHalf(codes, nLeft, from, to, result);
    return result;
}

template <int Bytes>
[[gnu::always_inline]] inline double HighestInBoxBody(const float* heights, long rowStride, int columns, int rows,
                                                      double highest, double stopAt) {
    // Lane-wise maxima over all rows, one reduction at the end (and one a
    // row where the search may stop early).
    using Lanes = typename FloatLanes<Bytes>::type;
    constexpr int kLanes = Bytes / static_cast<int>(sizeof(float));
    if (columns <= 0 || rows <= 0) return highest;
    const bool mayStop = stopAt < std::numeric_limits<double>::infinity();
    if (columns < kLanes) {
        for (int j = 0; j < rows; ++j) {
            for (int k = 0; k < columns; ++k) highest = std::max(highest, double(heights[j * rowStride + k]));
            if (highest >= stopAt) return highest;
        }
        return highest;
    }
    // Heights that are not numbers are passed over, as a comparison in order
    // would.
    Lanes top = Lanes{} - std::numeric_limits<float>::infinity();
    auto reduce = [&] {
        float best = top[0];
        for (int l = 1; l < kLanes; ++l) best = top[l] > best ? top[l] : best;
        return std::max(highest, double(best));
    };
    for (int j = 0; j < rows; ++j) {
        const float* row = heights + j * rowStride;
        auto take = [&](int k) {
            Lanes v;
            std::memcpy(&v, row + k, sizeof v);
            top = v > top ? v : top;
        };
        for (int k = 0; k + kLanes <= columns; k += kLanes) take(k);
        take(columns - kLanes);  // the last lanes again with the rest: a maximum may overlap
        if (mayStop) {
            const double found = reduce();
            if (found >= stopAt) return found;
        }
    }
    return reduce();
}

// The bodies compiled for each instruction set; the one in use is chosen at
// every call (kernel_variant.h).
// LowerRowSpan compiled for an instruction set without masked byte stores.
#define VESKAL_LOWER_SPAN(suffix, target)                                                                          \
    [[gnu::noinline]] target unsigned LowerSpan##suffix(const PlainCutPaint& q, const double* coords,               \
                                                        const float* zf, float* heights, uint8_t* paint, int first,   \
                                                        int count, int lanes, uint8_t* codes, int& from, int& to) {   \
        return LowerRowSpan(q, coords, zf, heights, paint, first, count, lanes, codes, from, to);                   \
    }
VESKAL_LOWER_SPAN(Avx2, [[gnu::target("avx2")]])
VESKAL_LOWER_SPAN(Plain, )
#undef VESKAL_LOWER_SPAN

#define VESKAL_WIDE_VARIANT(suffix, target, bytes, lower, ball, rows)                                            \
    target void ColumnDistances##suffix(double toolX, const double* __restrict coords, int first, int last,      \
                                        double* __restrict dx2, float* __restrict dx2f) {                          \
        for (int i = first; i <= last; ++i) {                                                                       \
            const double dx = toolX - coords[i];                                                                    \
            dx2[i] = dx * dx;                                                                                       \
            dx2f[i] = static_cast<float>(dx * dx);                                                                  \
        }                                                                                                           \
    }                                                                                                               \
    target unsigned LowerRow##suffix(const PlainCutPaint& q, const double* coords, const float* zf, float* heights, \
                                     uint8_t* paint, int first, int count, uint8_t* codes) {                       \
        int from, to;                                                                                               \
        return lower(q, coords, zf, heights, paint, first, count, count, codes, from, to);                          \
    }                                                                                                               \
    target EnvelopeRowResult EnvelopeRow##suffix(const EnvelopeRowShape& s, const double* coords, int first,      \
                                                 int count, double dy2, int distance, int outward, float* zf) {    \
        return EnvelopeRowBody(s, coords, first, count, dy2, distance, outward, zf, count);                               \
    }                                                                                                               \
    target bool NodesAbove##suffix(const float* heights, int first, int count, float t, int& lo, int& hi) {       \
        return NodesAboveBody<bytes>(heights, first, count, t, lo, hi);                                             \
    }                                                                                                               \
    target PlainRowCut PlainCut##suffix(const EnvelopeRowShape& s, const PlainCutPaint& q, const double* coords,   \
                                        float* heights, uint8_t* paint, int rowNodes, int rangeLo, int rangeHi,    \
                                        int minNodes, double dy2, int distance, int outward, float* zf,            \
                                        uint8_t* codes) {                                                           \
        return PlainCutBody<bytes>(s, q, coords, heights, paint, rowNodes, rangeLo, rangeHi, minNodes, dy2,        \
                                   distance, outward, zf, codes, lower);                                           \
    }                                                                                                               \
    target PlainWholeRowCut PlainRow##suffix(const EnvelopeRowShape& s, const PlainCutPaint& q,                   \
                                             const double* coords, float* heights, uint8_t* paint, int rowNodes,    \
                                             int rangeLo, int centre, int rangeHi, int minNodes, double dy2,        \
                                             int distance, float* zf, uint8_t* codes) {                             \
        return PlainRowBody<bytes>(s, q, coords, heights, paint, rowNodes, rangeLo, centre, rangeHi, minNodes, dy2,\
                            distance, zf, codes, lower, ball);                                                      \
    }                                                                                                               \
    target double HighestInBox##suffix(const float* heights, long rowStride, int columns, int rows,               \
                                       double highest, double stopAt) {                                             \
        return HighestInBoxBody<bytes>(heights, rowStride, columns, rows, highest, stopAt);                         \
    }                                                                                                               \
    target BallRowsCut BallRows##suffix(BallRowsJob& job, int from) {                                            \
        BallRowsWalk walk(job, from);                                                                               \
        while (walk.Next()) {                                                                                       \
            CutEnds ends;                                                                                           \
            const unsigned seen = rows<false>(walk.s, walk.q, job.coords, job.heights + walk.base,                  \
                                              job.paintLayer + walk.base, walk.a, walk.count, walk.dy2, false,      \
                                              walk.nLeft, walk.Room(), nullptr, ends, job.step > 1);                \
            walk.Take(seen, ends);                                                                                  \
        }                                                                                                           \
        return walk.Done();                                                                                         \
    }                                                                                                               \
    target bool BallRow##suffix(const EnvelopeRowShape& s, const PlainCutPaint& q, const double* coords,          \
                                float* heights, uint8_t* paint, int rangeLo, int centre, int rangeHi, double dy2,   \
                                int distance, uint8_t* codes, PlainWholeRowCut& result) {                           \
        return BallRowInOnePass(s, q, coords, heights, paint, rangeLo, centre, rangeHi, dy2, distance, codes, ball, \
                                result);                                                                            \
    }

VESKAL_WIDE_VARIANT(Avx512, [[gnu::target("avx512f,avx512bw,avx512vl")]], 64, LowerSpanMasked, LowerBallMasked,
                    LowerBallRunAvx512)
VESKAL_WIDE_VARIANT(Avx2, [[gnu::target("avx2")]], 32, LowerSpanAvx2, LowerBallAvx2, LowerBallRunAvx2)
VESKAL_WIDE_VARIANT(Plain, , 16, LowerSpanPlain, LowerBallPlain, LowerBallRunPlain)
#undef VESKAL_WIDE_VARIANT

struct WideVariant {
    decltype(&ColumnDistancesPlain) columnDistances;
    decltype(&LowerRowPlain) lowerRow;
    decltype(&EnvelopeRowPlain) envelopeRow;
    decltype(&NodesAbovePlain) nodesAbove;
    decltype(&PlainCutPlain) plainCut;
    decltype(&HighestInBoxPlain) highestInBox;
    decltype(&PlainRowPlain) plainRow;
    decltype(&BallRowPlain) ballRow;
    decltype(&BallRowsPlain) ballRows;
};

constexpr WideVariant kAvx512 = {ColumnDistancesAvx512, LowerRowAvx512,     EnvelopeRowAvx512, NodesAboveAvx512, PlainCutAvx512,
                                 HighestInBoxAvx512, PlainRowAvx512,    BallRowAvx512, BallRowsAvx512};
constexpr WideVariant kAvx2 = {ColumnDistancesAvx2, LowerRowAvx2,     EnvelopeRowAvx2, NodesAboveAvx2, PlainCutAvx2,
                               HighestInBoxAvx2, PlainRowAvx2,    BallRowAvx2, BallRowsAvx2};
constexpr WideVariant kPlain = {ColumnDistancesPlain, LowerRowPlain,     EnvelopeRowPlain, NodesAbovePlain, PlainCutPlain,
                                HighestInBoxPlain, PlainRowPlain,    BallRowPlain, BallRowsPlain};

// The variant in use (see kernel_variant.h), looked up at every call: a
// test or benchmark may force another between cuts.
const WideVariant& Variant() {
    const int v = KernelVariantInUse();
    return v == KERNEL_VARIANT_AVX512 ? kAvx512 : v == KERNEL_VARIANT_AVX2 ? kAvx2 : kPlain;
}

}  // namespace

bool BallCornerRisesFromTip(const EnvelopeRowShape& s) {
    // EnvelopeAt's ball where the corner starts, in its operations: each of
    // them keeps the order, so no corner node further out is lower.
    const double root = std::sqrt(s.cornerRadiusSq - s.bottomLimitSq);
    const double corner = s.bottomLimitSq >= s.cornerRadiusSq ? s.cornerCentreZ : s.cornerCentreZ - root;
    return IsBallShape(s) && static_cast<float>(corner) >= static_cast<float>(s.tip);
}

void ColumnDistancesSq(double toolX, const double* coords, int first, int last, double* dx2, float* dx2f) {
    Variant().columnDistances(toolX, coords, first, last, dx2, dx2f);
}

unsigned LowerRowToEnvelope(const PlainCutPaint& q, const double* coords, const float* zf, float* heights,
                            uint8_t* paint, int first, int count, uint8_t* codes) {
    return Variant().lowerRow(q, coords, zf, heights, paint, first, count, codes);
}

EnvelopeRowResult CuttingEnvelopeRow(const EnvelopeRowShape& s, const double* coords, int first, int count,
                                     double dy2, int distance, int outward, float* zf) {
    return Variant().envelopeRow(s, coords, first, count, dy2, distance, outward, zf);
}

bool FindNodesAbove(const float* heights, int first, int count, float t, int& lo, int& hi) {
    return Variant().nodesAbove(heights, first, count, t, lo, hi);
}

PlainRowCut CutPlainHalfRow(const EnvelopeRowShape& s, const PlainCutPaint& q, const double* coords, float* heights,
                            uint8_t* paint, int rowNodes, int rangeLo, int rangeHi, int minNodes, double dy2,
                            int distance, int outward, float* zf, uint8_t* codes) {
    return Variant().plainCut(s, q, coords, heights, paint, rowNodes, rangeLo, rangeHi, minNodes, dy2, distance,
                              outward, zf, codes);
}

double HighestInBox(const float* heights, long rowStride, int columns, int rows, double highest, double stopAt) {
    return Variant().highestInBox(heights, rowStride, columns, rows, highest, stopAt);
}

PlainWholeRowCut CutPlainRow(const EnvelopeRowShape& s, const PlainCutPaint& q, const double* coords, float* heights,
                             uint8_t* paint, int rowNodes, int rangeLo, int centre, int rangeHi, int minNodes,
                             double dy2, int distance, float* zf, uint8_t* codes) {
    const WideVariant& v = Variant();
    // A ball's row in one pass over the nodes within its flute limit, found
    // from the grid's order, where its envelope rises outward.
    // One object returned on every path, written where the caller reads it
    // (a copy of the record the row call wrote field by field stalled the
    // load of it).
    PlainWholeRowCut result;
    if (!(IsBallShape(s) && distance != ENVELOPE_ROW_ONLY &&
          v.ballRow(s, q, coords, heights, paint, rangeLo, centre, rangeHi, dy2, distance, codes, result)))
        result = v.plainRow(s, q, coords, heights, paint, rowNodes, rangeLo, centre, rangeHi, minNodes, dy2, distance,
                            zf, codes);
    return result;
}

BallRowsCut CutBallRows(BallRowsJob& job, int from) { return Variant().ballRows(job, from); }
