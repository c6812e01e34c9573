// Completion of the arc of a G02/G03 block: centre from I/J/K or R, unit
// directions to start and end, radii, swept angle and length, and the check that
// start and end lie on one circle. Works in the working plane of gPlaneAxes on
// gNcBlock and gNcModal; an invalid arc sets NC_ERROR_IJK in gNcReader and the
// block is still completed.
#pragma once
#include <cstdint>

struct NcBlock;

// After a line of the HEIDENHAIN dialect with I/J words: those words (absolute,
// or relative to the start under G91) become the circle centre for this and the
// following arcs.
void TakeHeidenhainCircleCentre();

// After a line whose motion is 2 or 3.
void CompleteArcGeometry();

// The common end of arc completion, from arcCentre and startDirection (centre to
// start, not yet unit) in gNcBlock: end direction, both radii, the tolerance
// check, angle (direction, a motion code, decides its sense) and length.
// A radius of 0 leaves that direction 0.
void MeasureArcFromCentre(int32_t direction);

// The angle an arc block sweeps (ArcSweptAngle of nc/motion.h, once round where
// the end direction meets the start's) from its unit directions and radii, in
// the working plane: a full turn where it ends at its start, nothing where its
// start or its end lies on the centre.
double ArcBlockSweptAngle(const NcBlock& b, int32_t motion);

// An arc block whose centre, start (previousWords) and end (words) are set, as
// the corner arcs of radius compensation are made: unit directions and radii
// from the centre to both ends, swept angle and length, in gNcBlock; no
// tolerance check (both ends lie on the corner's circle).
void MeasureArcBetweenEnds();
