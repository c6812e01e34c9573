// Coordinate systems of the block interpreter: work offsets (G54..G59,
// G54.1, G10 L2/L20, the OSP G15 and G16), local coordinates (G52), G92 and
// the set-up of coordinate rotation (G68). The interpreter calls these through
// block_words.h.
#pragma once
#include "nc/block_words.h"

// The work origin of work-offset index: EXOFS, the entry (none for EXOFS
// itself), the G92 shift and the index's local shift, on one axis.
double WorkOriginOf(int32_t index, int axis);
