// What the checks of a position can reach. The parts of the tool beyond the
// flute limit (a shank wider than the flute, the holder's steps, the
// attachment's) each have a lowest point above the tip: where that stands
// above every node within the move's reach, no node can stand above their
// envelope, and the holder check can neither cut, mark nor record anything.
// The same for the flute length check where the stock never rises above the
// flute's top. Such a position is cut by the plain rules, which leave the
// same results by construction.
#pragma once

struct NodeRule;

// The margin by which a zone's lowest point must clear a height near tip and
// top: far more than the rounding of a zone's height from the tip and its
// offset (a few ulps of values of at most thousands of millimetres).
double ZoneMargin(double tip, double top);

// The lowest height above the tip of any zone beyond the flute limit of R's
// tool; +infinity when it has none, not a number when it cannot be told.
// PrepareToolShape keeps it in R.zonesFloorAboveTip.
double ZonesFloorAboveTip(const NodeRule& R);

// Whether no zone beyond the flute limit of R's tool (as PrepareToolShape
// left it), with its tip at tip or above, comes down to a node no higher
// than top.
bool ZonesStayAbove(const NodeRule& R, double tip, double top);

// The position's node rule with the checks that cannot fire at it taken out:
// the holder check (but for OUTPUT, whose needed lengths every zone node
// feeds) where no zone reaches, the flute length check (YES and STOP) where
// no node within reach rises above the flute's top.
void ProveChecksOutOfReach(NodeRule& R);

// 1: the proofs above are made (the run's setting); 0: every check walks its
// zones as set (the tests compare both).
extern int gReachProofs;
