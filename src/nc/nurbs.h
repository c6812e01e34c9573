// The NURBS blocks of G06.2 and G132.
#pragma once
#include <cstdint>

// Reads the NURBS definition that begins at position start of the current line.
// Not supported yet: the curve is left empty and the block moves nowhere; the
// NURBS unit replaces this.
void ReadNurbsBlocks(int32_t start);
