// Which instruction set the kernel's wide loops run on: each is compiled for
// AVX-512, AVX2 and plain SSE2 (every x86-64 machine), and the widest the
// processor has is taken. Every variant leaves the same heights, paint and
// cut lines to the bit; tests and benchmarks force a narrower one to compare
// them on one machine, by SetKernelVariant or by the environment variable
// VESKAL_KERNEL_VARIANT (avx512, avx2 or plain), read at the first cut.
#pragma once
#include <vector>

// The vector width in bytes stands for the variant.
enum KernelVariant : int { KERNEL_VARIANT_PLAIN = 16, KERNEL_VARIANT_AVX2 = 32, KERNEL_VARIANT_AVX512 = 64 };

// The variants this machine can run, widest first (plain always).
std::vector<int> MachineKernelVariants();
// The variant the kernel uses now.
int KernelVariantInUse();
// Forces a variant; false (nothing changed) when the machine cannot run it.
bool SetKernelVariant(int variant);
// "avx512", "avx2" or "plain"; KernelVariantFromName gives 0 for another name.
const char* KernelVariantName(int variant);
int KernelVariantFromName(const char* name);
// Back to what the environment asks for, or else the widest.
void ResetKernelVariant();
