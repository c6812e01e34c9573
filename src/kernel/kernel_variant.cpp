#include "kernel/kernel_variant.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// A plain check of the processor, which also holds where the loader's own
// choice of a version is not available (as under the thread checker).
int WidestOfMachine() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"))
        return KERNEL_VARIANT_AVX512;
    if (__builtin_cpu_supports("avx2")) return KERNEL_VARIANT_AVX2;
#endif
    return KERNEL_VARIANT_PLAIN;
}

int ChosenAtStart() {
    const int widest = WidestOfMachine();
    const char* asked = std::getenv("VESKAL_KERNEL_VARIANT");
    const int wanted = asked != nullptr ? KernelVariantFromName(asked) : 0;
    return wanted != 0 && wanted <= widest ? wanted : widest;
}

// 0 until the first use. Read by every band at every row: relaxed, and
// changed only between cuts.
std::atomic<int> gVariant{0};

}  // namespace

std::vector<int> MachineKernelVariants() {
    std::vector<int> all;
    for (int v : {KERNEL_VARIANT_AVX512, KERNEL_VARIANT_AVX2, KERNEL_VARIANT_PLAIN})
        if (v <= WidestOfMachine()) all.push_back(v);
    return all;
}

int KernelVariantInUse() {
    int v = gVariant.load(std::memory_order_relaxed);
    if (v == 0) {
        v = ChosenAtStart();
        gVariant.store(v, std::memory_order_relaxed);
    }
    return v;
}

bool SetKernelVariant(int variant) {
    if (KernelVariantName(variant)[0] == '\0' || variant > WidestOfMachine()) return false;
    gVariant.store(variant, std::memory_order_relaxed);
    return true;
}

const char* KernelVariantName(int variant) {
    switch (variant) {
        case KERNEL_VARIANT_AVX512: return "avx512";
        case KERNEL_VARIANT_AVX2: return "avx2";
        case KERNEL_VARIANT_PLAIN: return "plain";
        default: return "";
    }
}

int KernelVariantFromName(const char* name) {
    for (int v : {KERNEL_VARIANT_AVX512, KERNEL_VARIANT_AVX2, KERNEL_VARIANT_PLAIN})
        if (std::strcmp(name, KernelVariantName(v)) == 0) return v;
    return 0;
}

void ResetKernelVariant() { gVariant.store(ChosenAtStart(), std::memory_order_relaxed); }
