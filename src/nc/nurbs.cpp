#include "nc/nurbs.h"

void ReadNurbsBlocks(int32_t) {}
