// The current tool's rotationally symmetric cutting envelope, as zones by
// squared radial distance from the tool axis (bottom, corner, flute side,
// shank, arbor steps) plus the square steps of the machine head's attachment,
// with the constants the node update needs to evaluate the envelope height at
// any radius without trigonometry. Radii are from the tool axis, heights above
// the tool tip unless noted.
#pragma once

constexpr int PROFILE_ARBOR_SLOTS = 12;      // arbor zones 0..11
constexpr int PROFILE_ATTACHMENT_SLOTS = 6;  // attachment steps 0..5
constexpr double DEGREES_TO_RADIANS = 0.0174532925199433;
constexpr double BALL_SHAPE_TOLERANCE = 0.001;

struct ToolProfile {
    double cornerRadius = 0, cornerRadiusSq = 0;
    double cornerCentreOffset = 0, cornerCentreHeight = 0;
    double ovalHeight = 0, ovalRadius = 0, ovalRadiusSq = 0, ovalTangentHeight = 0;
    double flatRadius = 0, flatRadiusSq = 0;
    double bottomSlope = 0;  // -1.0 marks the elliptic bottom of an oval mill
    double bottomEndRadius = 0, bottomLimitSq = 0;
    double cornerEndRadius = 0, cornerLimitSq = 0;
    double sideSlope = 0, sideOffset = 0;
    double cuttingRadius = 0, fluteLimitSq = 0;
    double neckRadius = 0, neckLimitSq = 0, neckSlope = 0, neckTop = 0;
    double shankRadius = 0, shankLimitSq = 0, shankSlope = 0;
    double chipLimitSq = 0;
    double radiusMillCentreLimitSq = 0;
    double arborStepRadius[PROFILE_ARBOR_SLOTS] = {};
    double arborStepRadiusSq[PROFILE_ARBOR_SLOTS] = {};
    double arborStepHeight[PROFILE_ARBOR_SLOTS] = {};  // [1] is the projection length
    double arborTopHeight = 0;
    double arborRadius = 0, arborLimitSq = 0;
    double attachmentHalfWidth[PROFILE_ATTACHMENT_SLOTS] = {};
    double attachmentStepHeight[PROFILE_ATTACHMENT_SLOTS] = {};
    double attachmentOuterHalfWidth = 0;
    double attachmentDisplayHalfWidth[PROFILE_ATTACHMENT_SLOTS - 1] = {};
    double toolClearance = 0, toolClearanceRadius = 0;
    double grownCuttingRadius = 0, grownNeckRadius = 0, grownShankRadius = 0;
    double grownCuttingRadiusSq = 0, grownNeckRadiusSq = 0, grownShankRadiusSq = 0;
    double cuttingGrowth = 0, neckGrowth = 0;
};

extern ToolProfile gToolProfile;

// Whether zone k (2..11) of an ARBOR3 arbor is a cone: the divisions value of
// arbor step k - 1, read from the current tool's arbor record itself so that a
// later change of that record shows through.
int ArborStepLinear(int k);

// Arbor steps the profile uses: the record's count, kept within 0..10.
int ArborStepCountOf(int stepCount);

// Builds gToolProfile from gCurrentTool (steps 7 to 16 of the tool selection).
// Also raises the current tool's fluteLength for LENGTH2A and LENGTH3A tools.
// shankDiameter is the shank diameter to use (grown by the arbor clearance or not).
void BuildCuttingProfile(double shankDiameter);

// Clearance of the contact test and the pitch-grown radii of the requirement
// output, from the current profile, the settings and the grid pitch.
void ComputeClearanceRadii();

// The radius at which the corner arc of an oval-R mill meets its bottom
// ellipse (semi-axes a radial, b axial; corner radius R; diameter D); 0 when
// no root lies strictly between D / 2 - R and D / 2.
double SolveOvalCornerTangent(double a, double b, double R, double D);

// A shank or arbor diameter grown by the arbor clearance.
float GrowDiameterByClearance(float d);
