#include "kernel/envelope_row.h"

#include <cmath>

#include "kernel/cut_results.h"
#include "kernel/stock_grid.h"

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
template <int Distance>
[[gnu::always_inline]] inline float EnvelopeAt(const EnvelopeRowShape& s, double x, double dy2) {
    const double dx = s.toolX - x;
    const double r2 = NodeDistanceSq<Distance>(dx, dy2);
    const double r = std::sqrt(r2);
    const double c = s.cornerCentreZ;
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

template <int Distance>
[[gnu::always_inline]] inline int FillRow(const EnvelopeRowShape& s, const double* coords, int first, int count, double dy2, float* zf) {
    int inFlute = 0;
    for (int k = 0; k < count; ++k) {
        zf[k] = EnvelopeAt<Distance>(s, coords[first + k], dy2);
        const double dx = s.toolX - coords[first + k];
        inFlute += NodeDistanceSq<Distance>(dx, dy2) <= s.fluteLimitSq;
    }
    return inFlute;
}

// The plain cut in passes that each run lane by lane: the direction code and
// bits of each node; the paint and codes of the nodes cut; their heights;
// the codes that occurred; their cut lines.
template <bool Lines>
[[gnu::always_inline]] inline unsigned LowerRow(const PlainCutPaint& q, const double* __restrict coords, const float* __restrict zf,
                         float* __restrict heights, uint8_t* __restrict paint, int32_t* __restrict cutLines,
                         int first, int count, uint8_t* __restrict codes, uint8_t* __restrict bits) {
    // Copies: the byte stores could otherwise alias the record.
    const double toolX = q.toolX, along = q.crossX * q.dy, crossY = q.crossY;
    const int notVertical = q.vertical ? 0 : 1;
    const int verticalCode = q.vertical ? CUT_DIR_VERTICAL : 0;
    const int verticalBits = q.vertical && !q.penOnly ? PAINT_VERTICAL_CUT : 0;
    const int upBits = q.penOnly ? 0 : PAINT_UP_CUT, downBits = q.penOnly ? 0 : PAINT_DOWN_CUT;
    const int keepMask = q.penOnly ? 0 : 0x80;
    const int penBits = q.penCode;
    const int32_t lineValue = q.cutLineValue;
    for (int k = 0; k < count; ++k) {
        const double cross = along - crossY * (toolX - coords[first + k]);
        const int lt = notVertical & (cross < 0), gt = notVertical & (cross > 0);
        codes[k] = static_cast<uint8_t>(verticalCode + CUT_DIR_UP * lt + CUT_DIR_DOWN * gt);
        bits[k] = static_cast<uint8_t>(verticalBits + upBits * lt + downBits * gt);
    }
    for (int k = 0; k < count; ++k) codes[k] = zf[k] < heights[first + k] ? codes[k] : CUT_DIR_NOT_CUT;
    for (int k = 0; k < count; ++k) {
        const uint8_t old = paint[first + k];
        const uint8_t byte = static_cast<uint8_t>((old & keepMask) | bits[k] | penBits);
        paint[first + k] = codes[k] != CUT_DIR_NOT_CUT ? byte : old;
    }
    for (int k = 0; k < count; ++k) {
        const float h = heights[first + k], z = zf[k];
        heights[first + k] = z < h ? z : h;
    }
    uint8_t none = 0, vertical = 0, up = 0, down = 0;
    for (int k = 0; k < count; ++k) {
        none |= codes[k] == CUT_DIR_NONE;
        vertical |= codes[k] == CUT_DIR_VERTICAL;
        up |= codes[k] == CUT_DIR_UP;
        down |= codes[k] == CUT_DIR_DOWN;
    }
    if constexpr (Lines) {
        for (int k = 0; k < count; ++k)
            cutLines[first + k] = codes[k] != CUT_DIR_NOT_CUT ? lineValue : cutLines[first + k];
    }
    return (none ? 1u << CUT_DIR_NONE : 0u) | (vertical ? 1u << CUT_DIR_VERTICAL : 0u) |
           (up ? 1u << CUT_DIR_UP : 0u) | (down ? 1u << CUT_DIR_DOWN : 0u);
}

[[gnu::always_inline]] inline unsigned LowerRowBody(const PlainCutPaint& q, const double* coords, const float* zf,
                                                    float* heights, uint8_t* paint, int first, int count,
                                                    uint8_t* codes) {
    uint8_t* bits = codes + count;
    if (q.cutLines != nullptr)
        return LowerRow<true>(q, coords, zf, heights, paint, q.cutLines, first, count, codes, bits);
    return LowerRow<false>(q, coords, zf, heights, paint, nullptr, first, count, codes, bits);
}

[[gnu::always_inline]] inline EnvelopeRowResult EnvelopeRowBody(const EnvelopeRowShape& s, const double* coords,
                                                                int first, int count, double dy2, int distance,
                                                                int outward, float* zf) {
    EnvelopeRowResult result;
    if (distance == ENVELOPE_ROW_ONLY)
        result.inFlute = FillRow<ENVELOPE_ROW_ONLY>(s, coords, first, count, dy2, zf);
    else if (distance == ENVELOPE_COLUMN_ONLY)
        result.inFlute = FillRow<ENVELOPE_COLUMN_ONLY>(s, coords, first, count, dy2, zf);
    else
        result.inFlute = FillRow<ENVELOPE_FULL>(s, coords, first, count, dy2, zf);

    // The nodes within the flute limit are those nearest the centre: the
    // first inFlute walking outward.
    const int n = result.inFlute;
    const float tip = static_cast<float>(s.tip);
    int falls = 0;
    if (outward > 0) {
        if (n > 0) falls |= !(zf[0] >= tip);
        for (int k = 1; k < n; ++k) falls |= !(zf[k] >= zf[k - 1]);
    } else {
        const int from = count - n;
        if (n > 0) falls |= !(zf[count - 1] >= tip);
        for (int k = from; k < count - 1; ++k) falls |= !(zf[k] >= zf[k + 1]);
    }
    result.rising = falls == 0;
    return result;
}

[[gnu::always_inline]] inline bool NodesAboveBody(const float* heights, int first, int count, float t, int& lo,
                                                  int& hi) {
    // From each end to the first node above: most half-rows have one near
    // both ends, or none.
    int a = 0;
    while (a < count && !(heights[first + a] > t)) ++a;
    if (a == count) return false;
    int b = count - 1;
    while (!(heights[first + b] > t)) --b;
    lo = first + a;
    hi = first + b;
    return true;
}

// The three bodies compiled for each instruction set, and the widest the
// machine has chosen once, at the first call (a plain check of the processor,
// which also holds where the loader's own choice of a version is not
// available, as under the thread checker).
#define VESKAL_WIDE_VARIANT(suffix, target)                                                                       \
    target unsigned LowerRow##suffix(const PlainCutPaint& q, const double* coords, const float* zf, float* heights, \
                                     uint8_t* paint, int first, int count, uint8_t* codes) {                       \
        return LowerRowBody(q, coords, zf, heights, paint, first, count, codes);                                    \
    }                                                                                                               \
    target EnvelopeRowResult EnvelopeRow##suffix(const EnvelopeRowShape& s, const double* coords, int first,      \
                                                 int count, double dy2, int distance, int outward, float* zf) {    \
        return EnvelopeRowBody(s, coords, first, count, dy2, distance, outward, zf);                               \
    }                                                                                                               \
    target bool NodesAbove##suffix(const float* heights, int first, int count, float t, int& lo, int& hi) {       \
        return NodesAboveBody(heights, first, count, t, lo, hi);                                                    \
    }

VESKAL_WIDE_VARIANT(Avx512, [[gnu::target("avx512f")]])
VESKAL_WIDE_VARIANT(Avx2, [[gnu::target("avx2")]])
VESKAL_WIDE_VARIANT(Plain, )
#undef VESKAL_WIDE_VARIANT

struct WideVariant {
    decltype(&LowerRowPlain) lowerRow;
    decltype(&EnvelopeRowPlain) envelopeRow;
    decltype(&NodesAbovePlain) nodesAbove;
};

WideVariant ChooseVariant() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return {LowerRowAvx512, EnvelopeRowAvx512, NodesAboveAvx512};
    if (__builtin_cpu_supports("avx2")) return {LowerRowAvx2, EnvelopeRowAvx2, NodesAboveAvx2};
    return {LowerRowPlain, EnvelopeRowPlain, NodesAbovePlain};
}

const WideVariant& Variant() {
    static const WideVariant chosen = ChooseVariant();
    return chosen;
}

}  // namespace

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
