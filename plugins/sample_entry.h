// How the sample modules export their entries: C names, visible, in the spelling
// chosen at build time (plain, or with a leading underscore).
#pragma once

#define SAMPLE_CAT2(a, b) a##b
#define SAMPLE_CAT(a, b) SAMPLE_CAT2(a, b)
#ifndef SAMPLE_PREFIX
#define SAMPLE_PREFIX
#endif
#ifndef SAMPLE_PROBE_PREFIX
#define SAMPLE_PROBE_PREFIX
#endif
#define SAMPLE_EXPORT extern "C" __attribute__((visibility("default")))
// The probe entry and every other entry may be spelt differently.
#define PROBE_ENTRY(name) SAMPLE_EXPORT void SAMPLE_CAT(SAMPLE_PROBE_PREFIX, name)
#define ENTRY(name) SAMPLE_EXPORT void SAMPLE_CAT(SAMPLE_PREFIX, name)

#include <cstdio>
#include <cstring>

// Copies text into a module's fixed buffer of size bytes, always terminated.
inline void SampleCopy(char *buffer, std::size_t size, const char *text) {
  std::snprintf(buffer, size, "%s", text);
}
