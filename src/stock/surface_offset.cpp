#include "stock/surface_offset.h"

// Arrives with the stock offset; until then nothing is offset.
int OffsetHeightGrid(float* /*destination*/, const float* /*source*/, double /*value*/) {
  return 0;
}
