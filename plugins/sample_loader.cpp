// A loader module reading the sample grid file (".vkg") that the sample saver writes.
#include "sample_entry.h"
#include "sample_grid_format.h"

namespace {

struct Header {
  int nx = 0, ny = 0, level = 0;
  double pitch = 0, origin[3] = {}, max[3] = {};
};

// The open file positioned after the header, or nullptr for a file that is not one.
std::FILE *OpenGrid(const char *path, Header &h) {
  std::FILE *file = std::fopen(path, "r");
  if (!file) return nullptr;
  char magic[8] = {};
  if (std::fscanf(file, "%7s %d %d %lf %lf %lf %lf %lf %lf %lf %d", magic, &h.nx, &h.ny, &h.pitch,
                  &h.origin[0], &h.origin[1], &h.origin[2], &h.max[0], &h.max[1], &h.max[2],
                  &h.level) != 11 ||
      std::strcmp(magic, kSampleGridMagic) != 0 || h.nx < 2 || h.ny < 2 || !(h.pitch > 0)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

}  // namespace

PROBE_ENTRY(VKLOADSUFFIX)(char *suffixes) { SampleCopy(suffixes, 10, ".vkg"); }

ENTRY(VKLOADKIND)(int *english, char *name) {
  SampleCopy(name, 50, *english ? "Sample grid" : "サンプルグリッド");
}

// A file that is not a sample grid cancels the load (pitch below 0).
ENTRY(VKLOADGETWORKSIZE)(const char *path, double *max, double *origin, double *pitch) {
  Header h;
  std::FILE *file = OpenGrid(path, h);
  if (!file) {
    *pitch = -1.0;
    return;
  }
  std::fclose(file);
  for (int k = 0; k < 3; ++k) {
    max[k] = h.max[k];
    origin[k] = h.origin[k];
  }
  *pitch = h.pitch;
}

// Fills only when the host's arrays are the file's size.
ENTRY(VKLOADLOADWORK)(const char *path, double *, int *nx, int *ny, float *heights,
                      unsigned char *paint, int *) {
  Header h;
  std::FILE *file = OpenGrid(path, h);
  if (!file) return;
  if (h.nx == *nx && h.ny == *ny) {
    const int n = h.nx * h.ny;
    for (int i = 0; i < n; ++i)
      if (std::fscanf(file, "%f", &heights[i]) != 1) break;
    int value = 0;
    if (h.level >= 2 && paint)
      for (int i = 0; i < n && std::fscanf(file, "%d", &value) == 1; ++i)
        paint[i] = static_cast<unsigned char>(value);
  }
  std::fclose(file);
}
