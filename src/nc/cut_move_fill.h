// The interpreter's side of what the cutters need: the block being cut and
// the NC number its cut nodes are given, copied into the kernel's move record.
#pragma once
#include <cstdint>

// The NC number of the block being cut: the reader's block count at the main
// level, the line in the current file in a sub-program; negated for a block
// replayed by the look-ahead.
int32_t BlockCutLineNumber();

// Copies gNcBlock, the plane and the cut line number into gCutMove.
void FillCutMove();

// Takes the arc's radii and directions of gCutMove back into gNcBlock: the
// whole-move sweep makes a negative start radius positive (the same arc), and
// the block keeps that form.
void TakeBackCutMoveArc();
