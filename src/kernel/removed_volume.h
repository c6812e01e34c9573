// The volume between the current height layer and the other one (the backup
// taken at the start of the run), integrated over the whole stock.
#pragma once

// Cubic millimetres of the last ComputeRemovedVolume: negative when material
// was removed, positive when material was added.
extern double gRemovedVolumeTotal;

// gRemovedVolumeTotal = the trapezoid-rule integral of current - other over
// the grid (border nodes count half a cell, corner nodes a quarter). Without
// the backup layers there is nothing to compare with and the total is 0.
void ComputeRemovedVolume();

void ResetRemovedVolumeGlobals();
