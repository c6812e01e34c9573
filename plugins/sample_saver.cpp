// A saver module writing the sample grid file (".vkg").
#include "sample_entry.h"
#include "sample_grid_format.h"

namespace {
// Level 1 holds until the host calls VKSAVEGETSAVELEVEL; the save then writes the level in the
// header and uses it to decide on paint.
int gSaveLevel = 1;
}

PROBE_ENTRY(VKSAVESUFFIX)(char *suffixes) { SampleCopy(suffixes, 10, ".vkg"); }

ENTRY(VKSAVEKIND)(int *english, char *name) {
  SampleCopy(name, 50, *english ? "Sample grid" : "サンプルグリッド");
}

ENTRY(VKSAVEGETSAVELEVEL)(int *saveLevel) { gSaveLevel = *saveLevel; }

ENTRY(VKSAVESAVEWORK)(const char *path, double *max, double *origin, double *pitch, int *nx, int *ny,
                      float *heights, unsigned char *paint, int *) {
  std::FILE *file = std::fopen(path, "w");
  if (!file) return;
  // The eleven fields stand in the order the loader scans them; 17 significant digits bring each
  // double back exactly, as 9 do for the float heights below.
  std::fprintf(file, "%s %d %d %.17g %.17g %.17g %.17g %.17g %.17g %.17g %d\n", kSampleGridMagic, *nx,
               *ny, *pitch, origin[0], origin[1], origin[2], max[0], max[1], max[2], gSaveLevel);
  const int n = *nx * *ny;
  for (int i = 0; i < n; ++i) std::fprintf(file, "%.9g\n", heights[i]);
  if (gSaveLevel >= 2 && paint)
    for (int i = 0; i < n; ++i) std::fprintf(file, "%d\n", paint[i]);
  std::fclose(file);
}
