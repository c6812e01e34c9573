// The motion codes of gNcBlock.motion, and what every reader of them asks of
// an arc: whether a motion is one, and the angle it sweeps.
#pragma once
#include <cstdint>

enum : int32_t {
  MOTION_RAPID = 0,     // G00
  MOTION_LINEAR = 1,    // G01
  MOTION_CW_ARC = 2,    // G02 (clockwise when the plane code is positive)
  MOTION_CCW_ARC = 3,   // G03
  MOTION_NURBS = 132,   // G06.2, G132
};

inline bool IsArc(int32_t motion) { return motion == MOTION_CW_ARC || motion == MOTION_CCW_ARC; }

// What an arc sweeps whose end lies in the very direction of its start from
// the centre (the cosine between the two is 1, or above by rounding).
enum class ArcClosure {
  kWholeTurn,  // an arc block, programmed or made for a corner: once round (G02 X0 Y0 I5 from the origin)
  kNoTurn,     // the corner of two offset elements that meet straight on: no way round at all
};

// The angle in radians that an arc of the motion sweeps about its centre from
// its start to its end. cosine: of the angle between the directions from the
// centre to the two ends (held to -1 at the least); cross: start x end of
// those directions (its sign tells the side of the end). The arc cosine is
// taken the other way round, 2 pi less it, where the end lies on the side the
// arc does not turn to: cross above 0 for MOTION_CW_ARC, below 0 for any other
// motion. A cosine of 1 or above gives 2 pi for kWholeTurn, 0 for kNoTurn; so
// the one sweeps (0, 2 pi], the other [0, 2 pi), and a cosine of -1 is half a
// turn either way.
double ArcSweptAngle(double cosine, double cross, int32_t motion, ArcClosure closure);
