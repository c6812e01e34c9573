#include "kernel/radius_mill_cutter.h"

// The radius-mill and kegaki cutters are not built yet: until they are, these
// tools leave the stock as it is.

void CutRadiusMillAtToolPosition(float*, uint8_t*, int32_t*, int, int, int, int, double, double, int, int, int,
                                 double, double) {}

void EngraveKegakiAtToolPosition(float*, uint8_t*, int32_t*, int, int) {}
