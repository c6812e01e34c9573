/*
 * Sums the height differences between the two layers over all nodes and scales the sum to a
 * volume.
 */
#include "kernel/removed_volume.h"

#include "kernel/stock_grid.h"

double gRemovedVolumeTotal = 0.0;

void ComputeRemovedVolume() {
    const StockGrid& g = gStockGrid;
    const float* current = g.heights;
    const float* other = OtherHeightsOf(current);
    // Cleared before the checks, so an early return leaves 0 and not the last result.
    gRemovedVolumeTotal = 0.0;
    if (current == nullptr || other == nullptr || g.nx <= 0 || g.ny <= 0) return;
    // A backup kept as one height is read as that height, not written first.
    const bool uniform = KeptAsOneHeight(other);
    const float height = g.backupHeight;
    double total = 0.0;
    for (int j = 0; j < g.ny; ++j) {
        const double rowWeight = (j == 0 || j == g.maxJ) ? 0.5 : 1.0;
        const float* c = current + static_cast<long>(j) * g.nx;
        const float* o = other + static_cast<long>(j) * g.nx;
        double row = 0.0;
        for (int i = 0; i < g.nx; ++i) {
            const double d = static_cast<double>(c[i]) - (uniform ? height : o[i]);
            // On a 2 by 2 grid lowered by 1 everywhere, each node weighs a quarter and the total
            // is -1, one cell of depth 1.
            row += (i == 0 || i == g.maxI) ? 0.5 * d : d;
        }
        total += rowWeight * row;
    }
    gRemovedVolumeTotal = total * g.cellArea;
}

void ResetRemovedVolumeGlobals() { gRemovedVolumeTotal = 0.0; }
