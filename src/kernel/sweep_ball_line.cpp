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

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/cut_results.h"
#include "kernel/kernel_variant.h"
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

// The walk takes a run in pieces of this many nodes.
constexpr int kLanes = 16;

// One line of nodes across the path: its layers from node 0 of the line, its
// nodes stride apart, and where its cut nodes go.
struct Line {
    const double* coords = nullptr;
    float* heights = nullptr;
    uint8_t* paint = nullptr;
    int32_t* cutLines = nullptr;  // null: no cut-line layer
    long stride = 1;
    int nAlong = 0;
    double pitch = 1, origin = 0;  // node b of the line lies near origin + b * pitch
    // plain: a cut node only takes its height, the pen code as its paint and
    // the cut line, written here; otherwise the nodes cut and their heights
    // go to nodes and zf (room for a run's nodes), in the walk's order.
    bool plain = false;
    uint8_t penCode = 0;
    int32_t cutLineValue = 0;
    int* nodes = nullptr;
    float* zf = nullptr;
};

// The walk for each instruction set: AVX-512, AVX2, and SSE2 for every
// machine.
// GCC takes the instruction set for a whole region from its target pragma;
// clang ignores that pragma and takes the same target attribute on every
// function of the region (lambdas and templates included) instead.
#if defined(__clang__)
#define VESKAL_WALK_TARGET_BEGIN(set) _Pragma(VESKAL_WALK_TARGET_TEXT(set))
#define VESKAL_WALK_TARGET_TEXT(set) VESKAL_WALK_STR(clang attribute push(__attribute__((target(set))), apply_to = function))
#define VESKAL_WALK_TARGET_END _Pragma("clang attribute pop")
#else
#define VESKAL_WALK_TARGET_BEGIN(set) _Pragma("GCC push_options") _Pragma(VESKAL_WALK_TARGET_TEXT(set))
#define VESKAL_WALK_TARGET_TEXT(set) VESKAL_WALK_STR(GCC target(set))
#define VESKAL_WALK_TARGET_END _Pragma("GCC pop_options")
#endif
#define VESKAL_WALK_STR(text) #text

VESKAL_WALK_TARGET_BEGIN("avx512f,avx512bw,avx512vl")
namespace avx512 {
constexpr int kBytes = 64;
#include "kernel/sweep_ball_line_walk.inc"
}  // namespace avx512
VESKAL_WALK_TARGET_END

VESKAL_WALK_TARGET_BEGIN("avx2")
namespace avx2 {
constexpr int kBytes = 32;
#include "kernel/sweep_ball_line_walk.inc"
}  // namespace avx2
VESKAL_WALK_TARGET_END

namespace sse2 {
constexpr int kBytes = 16;
#include "kernel/sweep_ball_line_walk.inc"
}  // namespace sse2

}  // namespace

void SweepSlopedBallInAxisPlane(SweepMove& m, bool alongX) {
    // The kernel's variant (the widest the machine has, or the one forced),
    // no wider than the tests' limit.
    const int widest = std::min(gSweepWideLineBytes, KernelVariantInUse());
    if (widest >= KERNEL_VARIANT_AVX512)
        avx512::Sweep(m, alongX);
    else if (widest >= KERNEL_VARIANT_AVX2)
        avx2::Sweep(m, alongX);
    else
        sse2::Sweep(m, alongX);
}
