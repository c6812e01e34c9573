// Stand-ins for kernel services that are declared but not built yet.
#include "kernel/removed_volume.h"

double gRemovedVolumeTotal = 0.0;

// Until the volume integral exists the report shows no removed volume.
void ComputeRemovedVolume() { gRemovedVolumeTotal = 0.0; }

void ResetRemovedVolumeGlobals() { gRemovedVolumeTotal = 0.0; }
