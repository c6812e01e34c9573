// The height of the current tool's envelope at a radial distance from its
// axis, as the whole-move sweeps take it: the zones of the node update
// (bottom, corner, flute side, shank, arbor), with the flute side carried on
// beyond the shank where no arbor step holds the radius. Results are rounded
// to 32-bit floats, as the grid stores them.
#pragma once

#include "kernel/node_update.h"

// tipZ: the tool tip; cornerCentreZ: the corner (ball) centre; r >= 0 and
// r2 = r * r. Reads the current tool on every call.
double GetToolEnvelopeHeight(double tipZ, double cornerCentreZ, double r, double r2);
// The same from r2 alone; the square root is taken where a zone needs it.
double GetToolEnvelopeHeightSq(double tipZ, double cornerCentreZ, double r2);

// The tool shape taken once for many evaluations (a sweep): PrepareToolShape
// (node_update.h) fills it, then the tip and corner-centre heights are set.
// r < 0: derived from r2 where needed.
double ToolEnvelopeHeightOf(NodeRule& shape, double tipZ, double cornerCentreZ, double r, double r2);
