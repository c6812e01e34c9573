// The single-instance kinds in one module, copied by a test under the names
// "vknccom", "vkeditor" and "vksync": each load finds only its own kind's entries.
// The NC-communication entries offer only the whole-file probe; the offset-exchange
// entries are spelt with an underscore and offer only PUT, and its INIT refuses.
#include "sample_entry.h"

namespace {
int gToolFileCalls = 0;
}

ENTRY(VKNCCOMTOOLF)(const char *, int *type, float *diameter, float *, float *, float *, float *,
                    float *, float *, float *, char *name, float *, int *, int *result) {
  ++gToolFileCalls;
  *type = 1;
  *diameter = 8.0f;
  SampleCopy(name, 256, "SAMPLE BALL 8");
  *result = 1;
}

ENTRY(VKEDITORFINDWINDOW)(const char *, int *linked) { *linked = 1; }
ENTRY(VKEDITORJUMP2)(int *) {}

SAMPLE_EXPORT void _VKSYNCPUT(float *, float *, float *, float *, float (*)[3], int *) {}
SAMPLE_EXPORT void _VKSYNCINIT(int *ok) { *ok = 0; }

SAMPLE_EXPORT void SampleToolFileCalls(int *calls) { *calls = gToolFileCalls; }
