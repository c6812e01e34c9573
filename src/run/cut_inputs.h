// The run's side of what the cutters need: as each cut begins the run copies
// the block, its flags and positions and the view's pick and lattice into the
// kernel's records, so the kernel reads only what it is handed.
#pragma once

// Copies the run's flags, the work origin, the tool positions, the watched
// node, the display lattice, the view's projection and the settings,
// controller and tool table values the cutters read into gCutContext.
void FillCutContext();

// FillCutMove and FillCutContext: everything a cut reads, taken now.
void FillCutInputs();

// Installs FillCutInputs, the arc-sign hand-back and the tool figure of a
// selected tool as the kernel's cut services (also done once as the program
// loads).
void InstallCutServices();
