// A simulator module that takes the stock and counts the moves it is given.
#include "sample_entry.h"

namespace {
int gMoves = 0;
}

PROBE_ENTRY(VKSIMMENUITEM)(int *english, char *name) {
  SampleCopy(name, 50, *english ? "Sample simulator" : "サンプルシミュレータ");
}

ENTRY(VKSIMGETWORK)(double *, double *, double *, int *, int *, float *, unsigned char *, int *,
                    int *ok) {
  gMoves = 0;
  *ok = 1;
}

ENTRY(VKSIMCUTWORK)(int *, int *, double *, double *, double *, int *, double *, char *,
                    int *result) {
  ++gMoves;
  *result = 1;
}

SAMPLE_EXPORT void SampleSimulatorMoves(int *moves) { *moves = gMoves; }
