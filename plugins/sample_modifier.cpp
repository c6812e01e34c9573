// A modifier module that lowers the whole stock by 1 mm.
#include "sample_entry.h"

PROBE_ENTRY(VKMODMENUITEM)(int *english, char *name) {
  SampleCopy(name, 50, *english ? "Sample: lower by 1 mm" : "サンプル: 1mm下げる");
}

ENTRY(VKMODMODWORK)(double *max, double *, double *, int *nx, int *ny, float *heights,
                    unsigned char *, int *, int *ok) {
  const int n = *nx * *ny;
  for (int i = 0; i < n; ++i) heights[i] -= 1.0f;
  max[2] -= 1.0;
  *ok = 1;
}
