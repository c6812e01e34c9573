// Completion of the arc of a G02/G03 block: centre from I/J/K or R, unit
// directions to start and end, radii, swept angle and length, and the check that
// start and end lie on one circle. Works in the working plane of gPlaneAxes on
// gNcBlock and gNcModal; an invalid arc sets NC_ERROR_IJK in gNcReader and the
// block is still completed.
#pragma once
#include <cstdint>

// After a line of the HEIDENHAIN dialect with I/J words: those words (absolute,
// or relative to the start under G91) become the circle centre for this and the
// following arcs.
void TakeHeidenhainCircleCentre();

// After a line whose motion is 2 or 3.
void CompleteArcGeometry();

// The common end of arc completion, from arcCentre and startDirection (centre to
// start, not yet unit) in gNcBlock: end direction, both radii, the tolerance
// check, angle (direction, a motion code, decides its sense) and length.
// A radius of 0 leaves that direction 0; the arc then sweeps nothing unless
// start and end coincide (a full circle).
void MeasureArcFromCentre(int32_t direction);
