/*
 * Finds which zone of the tool covers a radius and takes that zone's height; the two Get forms
 * build a new shape from the current tool at each call, while ToolEnvelopeHeightOf overwrites the
 * tip and corner centre in the caller's shape.
 */
#include "kernel/tool_envelope.h"

#include <cmath>

double ToolEnvelopeHeightOf(NodeRule& shape, double tipZ, double cornerCentreZ, double r, double r2) {
    shape.tip = tipZ;
    shape.cornerCentreZ = cornerCentreZ;
    const ToolProfile& p = shape.p;
    double z;
    if (r2 <= p.fluteLimitSq) {
        z = CuttingEnvelopeHeight(shape, r2, r);
    } else {
        if (r < 0) r = std::sqrt(r2);
        if (r2 <= p.shankLimitSq)
            z = ShankEnvelopeHeight(shape, r2, r);
        else if (!(shape.arborDefined && r2 <= p.arborLimitSq && ArborEnvelopeHeight(shape, r2, r, z)))
            z = tipZ + p.sideSlope * r + p.sideOffset;
    }
    return static_cast<float>(z);
}

double GetToolEnvelopeHeight(double tipZ, double cornerCentreZ, double r, double r2) {
    NodeRule shape;
    PrepareToolShape(shape);
    // The sign is dropped so that a negative radius is not taken as the marker for r2 alone.
    return ToolEnvelopeHeightOf(shape, tipZ, cornerCentreZ, r < 0 ? -r : r, r2);
}

double GetToolEnvelopeHeightSq(double tipZ, double cornerCentreZ, double r2) {
    NodeRule shape;
    PrepareToolShape(shape);
    return ToolEnvelopeHeightOf(shape, tipZ, cornerCentreZ, -1, r2);
}
