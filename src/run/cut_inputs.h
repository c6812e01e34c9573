// The run's side of what the cutters need: before each cut the run copies
// the block, its flags and positions and the view's pick and lattice into the
// kernel's records, so the kernel reads only what it is handed.
#pragma once

// Copies the run's flags, the work origin, the tool positions, the watched
// node, the display lattice and the view's projection into gCutContext.
void FillCutContext();

// FillCutMove and FillCutContext: everything a cut reads, taken now.
void FillCutInputs();
