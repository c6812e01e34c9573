/*
 * Turns the selected tool's records into the constants of gToolProfile, working outward and
 * upward: bottom and corner first, then neck and shank, then arbor and attachment. Each stage
 * reads radii the one before it stored, so their order is fixed. BuildCuttingProfile runs the
 * stages; ComputeClearanceRadii then derives the clearance and the grown radii from the finished
 * profile and overwrites arbor step 0, so it must follow each build. Both refresh gCutContext
 * through TakeCutInputs before reading it.
 */
#include "kernel/cutting_profile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "kernel/clearance_mode.h"
#include "kernel/current_tool.h"
#include "kernel/cut_context.h"
#include "kernel/cut_services.h"
#include "kernel/program_flags.h"
#include "kernel/root_solvers.h"
#include "kernel/stock_grid.h"

ToolProfile gToolProfile;

namespace {

constexpr double kQuarterPi = 0.78539816339744830962;

// The A kinds share the geometry of their plain kinds; in BuildShank they differ only in also
// raising the flute length.
bool IsLength2Kind(int kind) { return kind == LENGTH_KIND_LENGTH2 || kind == LENGTH_KIND_LENGTH2A; }
bool IsLength3Kind(int kind) { return kind == LENGTH_KIND_LENGTH3 || kind == LENGTH_KIND_LENGTH3A; }

// A radius grown by the grid pitch as the requirement output measures it:
// the distance to the far corner of the cell beyond it.
double GrowByPitch(double radius, double pitch, double quarterCell) {
    // With radius 5, pitch 1 and quarterCell 0.25 this is sqrt(36 + 0.25), about 6.021: slightly
    // more than radius plus pitch, because half a cell sideways is counted too.
    return std::sqrt((radius + pitch) * (radius + pitch) + quarterCell);
}

void BuildBottomAndCorner(ToolProfile& p, const ToolRecord& t) {
    const double d = t.diameter;
    const double R0 = d / 2;
    const double B = t.bottomAngle * DEGREES_TO_RADIANS;
    const double S = t.sideAngle * DEGREES_TO_RADIANS;
    // An exact 45 degrees takes the slope 1.0 directly, which keeps the rounding of tan out of the
    // heights.
    const bool bottom45 = t.bottomAngle == 45.0f;
    const bool side45 = t.sideAngle == 45.0f;
    const bool oval = t.type == TOOL_OVAL;

    p.flatRadius = (t.type == TOOL_OTHER && B > 0 && t.bottomDiameter > 0) ? t.bottomDiameter / 2.0 : 0.0;
    if (oval) {
        p.ovalHeight = t.cornerHeight;
        p.ovalRadius = t.cornerOffset;
        p.ovalRadiusSq = p.ovalRadius * p.ovalRadius;
        // An ellipse as wide as the tool already ends at the outer radius, which leaves no room
        // for a corner arc.
        p.cornerRadius = p.ovalRadius == R0 ? 0.0 : t.cornerRadius;
        p.bottomSlope = -1.0;
    } else {
        p.cornerRadius = std::fabs(static_cast<double>(t.cornerRadius));
        p.bottomSlope = bottom45 ? 1.0 : std::tan(B);
    }
    p.cornerRadiusSq = p.cornerRadius * p.cornerRadius;

    const bool ballShape = B == 0 && S == 0 && std::fabs(R0 - p.cornerRadius) < BALL_SHAPE_TOLERANCE;

    if (S > 0) {
        p.sideSlope = side45 ? 1.0 : 1.0 / std::tan(S);
        // Chosen so that the side line meets the bottom line at R0. With R0 = 5, no flat, a 45
        // degree bottom and a 30 degree side, the offset is (1 - 1.732) * 5 = -3.66, and at radius
        // 5 the side gives 8.66 - 3.66 = 5, the bottom's own height there.
        p.sideOffset = (p.bottomSlope - p.sideSlope) * R0 - p.flatRadius * p.bottomSlope;
    }

    // x is the radius where the bottom ends and the corner arc begins.
    double x;
    if (t.type == TOOL_BALL || t.type == TOOL_TAPER_BALL) {
        x = 0;
    } else if (oval) {
        x = p.cornerRadius == 0 ? R0 : SolveOvalCornerTangent(p.ovalRadius, p.ovalHeight, p.cornerRadius, d);
    } else if (B == 0 && S == 0) {
        x = R0 - p.cornerRadius;
    } else {
        // The arc touches both lines at a distance cornerRadius / tan((B + S) / 2 + 45 degrees)
        // from the point where they cross at R0; cos(B) projects that distance onto the radius.
        // With both angles zero it reduces to the branch above.
        x = R0 - p.cornerRadius * std::cos(B) / std::tan((B + S) / 2 + kQuarterPi);
    }

    if (oval) {
        p.bottomEndRadius = x;
        if (p.ovalRadius <= R0) {
            p.cornerCentreOffset = R0;
            p.cornerCentreHeight = p.ovalTangentHeight = p.ovalHeight;
        } else {
            p.cornerCentreOffset = R0 - p.cornerRadius;
            double tt = p.ovalHeight * std::sqrt(1 - x * x / p.ovalRadiusSq);
            double u = x - p.cornerCentreOffset;
            // Sets the arc's centre so that the arc and the ellipse have the same height,
            // ovalHeight - tt, at x; otherwise the envelope would jump where the zones change.
            p.cornerCentreHeight = p.ovalHeight - (tt - std::sqrt(p.cornerRadiusSq - u * u));
            p.ovalTangentHeight = p.ovalHeight - tt;
        }
    } else {
        if (ballShape) {
            // Within the tolerance the corner is centred exactly on the axis, so a tiny leftover
            // offset does not make a ball look like a flat mill with a corner.
            x = 0;
            p.cornerCentreOffset = 0;
        } else {
            // The centre lies on the normal to the bottom line at x, hence sin(B) here and cos(B)
            // in the height below.
            p.cornerCentreOffset = x - p.cornerRadius * std::sin(B);
        }
        p.bottomEndRadius = x;
        // A negative corner radius marks a record that gives the centre height itself; its
        // magnitude was taken as the radius above.
        p.cornerCentreHeight = t.cornerRadius < 0 ? static_cast<double>(t.cornerHeight)
                                                  : (x - p.flatRadius) * p.bottomSlope + p.cornerRadius * std::cos(B);
    }

    if (oval || S == 0) {
        p.cuttingRadius = p.cornerEndRadius = R0;
        p.sideSlope = 0;
        // With a zero slope the side formula yields the corner centre's height, where the arc ends
        // at R0.
        p.sideOffset = p.cornerCentreHeight;
    } else {
        const double L = t.fluteLength;
        p.cornerEndRadius = R0 + p.cornerRadius * std::sin(S) / std::tan((B + S) / 2 + kQuarterPi);
        if (t.taperTopDiameter > 0) {
            p.cuttingRadius = t.taperTopDiameter / 2.0;
        } else if (side45 && bottom45) {
            // The special cases are the general formula in the last branch with a tangent of
            // exactly 1. For R0 = 5 and L = 20 at 45/45 it gives 5 + (20 - 5) = 20, which is L.
            p.cuttingRadius = L;
        } else if (side45) {
            p.cuttingRadius = L + R0 - R0 * std::tan(B);
        } else if (bottom45) {
            p.cuttingRadius = R0 + (L - R0) * std::tan(S);
        } else {
            p.cuttingRadius = R0 + (L - R0 * std::tan(B)) * std::tan(S);
        }
    }

    p.flatRadiusSq = p.flatRadius * p.flatRadius;
    p.bottomLimitSq = p.bottomEndRadius * p.bottomEndRadius;
    p.cornerLimitSq = p.cornerEndRadius * p.cornerEndRadius;
    p.fluteLimitSq = p.cuttingRadius * p.cuttingRadius;
    if (t.type == TOOL_RADIUS)
        p.radiusMillCentreLimitSq = static_cast<double>(t.cornerOffset) * t.cornerOffset;
    if (t.type == TOOL_VERTICAL) {
        // Radius of the inner edge of the cutting ring: diameter 50 with edge width 5 gives 20, so
        // the limit is 400.
        double inner = R0 - t.edgeWidth;
        p.chipLimitSq = inner * inner;
    } else {
        p.chipLimitSq = 0;
    }
}

// Adds the zones above the flutes. A shank no wider than the cutting radius is widened to it, so
// the shank's radius never falls below the cutting radius. Slopes are height gained per unit of
// radius.
void BuildShank(ToolProfile& p, CurrentTool& ct, double c) {
    const ToolLengthRecord& len = ct.length;
    const double Rc = p.cuttingRadius;
    const double l2 = len.neckLength, l3 = len.taperLength;
    p.shankRadius = Rc;
    p.shankLimitSq = p.fluteLimitSq;
    if (IsLength2Kind(len.kind)) {
        double Rs = c / 2;
        if (Rs <= Rc) {
            p.shankSlope = 0;
            Rs = Rc;
        } else {
            // For a cutting radius of 5, a shank radius of 10 and a taper length of 10 the slope
            // is 10 / 5 = 2.
            p.shankSlope = l3 / (Rs - Rc);
        }
        p.shankLimitSq = Rs * Rs;
        p.shankRadius = Rs;
        // The raise comes after BuildBottomAndCorner has used fluteLength for a tapered tool's
        // cutting radius; running the stages the other way round would widen that radius.
        if (len.kind == LENGTH_KIND_LENGTH2A && l2 + l3 > ct.tool.fluteLength)
            ct.tool.fluteLength = static_cast<float>(l2 + l3);
    } else if (IsLength3Kind(len.kind)) {
        double Rs = c / 2;
        if (Rs <= Rc) {
            Rs = Rc;
            p.shankSlope = p.neckSlope = 0;
            p.neckRadius = Rc;
            p.neckLimitSq = Rc * Rc;
        } else {
            p.shankLimitSq = Rs * Rs;
            // A zero shank angle would make the taper infinitely steep; the
            // shank then steps out to its full radius at the top of the neck.
            p.shankSlope = len.angleB == 0 ? 0.0 : 1.0 / std::tan(len.angleB * DEGREES_TO_RADIANS);
            if (len.angleA == 0) {
                p.neckSlope = DBL_MAX;  // a vertical neck
                p.neckRadius = Rc;
            } else {
                p.neckSlope = 1.0 / std::tan(len.angleA * DEGREES_TO_RADIANS);
                p.neckRadius = Rc + l3 / p.neckSlope;
            }
            p.neckLimitSq = p.neckRadius * p.neckRadius;
        }
        // Measured from the end of the neck length l2, not from the tip. With l3 = 10, neck radius
        // 6, shank radius 10 and a 45 degree shank angle it is (10 - 6) * 1 + 10 = 14.
        p.neckTop = (Rs - p.neckRadius) * p.shankSlope + l3;
        if (len.kind == LENGTH_KIND_LENGTH3A && l2 + p.neckTop > ct.tool.fluteLength)
            ct.tool.fluteLength = static_cast<float>(l2 + p.neckTop);
        p.shankRadius = Rs;
    }
}

void BuildArborAndAttachment(ToolProfile& p, const CurrentTool& ct) {
    const ArborRecord& a = ct.arbor;
    // Entry k is the height where step k starts and entry k + 1 where it ends, so the first step
    // rests on the projection length.
    p.arborStepHeight[1] = p.arborTopHeight = ct.length.projectionLength;
    if (!a.defined) {
        // Without an arbor its limit equals the shank's, which leaves the arbor zone empty.
        p.arborLimitSq = p.shankLimitSq;
        p.arborRadius = p.shankRadius;
    } else {
        const int n = ArborStepCountOf(a.stepCount);
        p.arborStepRadius[0] = p.shankRadius;
        p.arborStepRadiusSq[0] = p.shankRadius * p.shankRadius;
        for (int k = 1; k <= n; ++k) {
            p.arborStepHeight[k + 1] = p.arborStepHeight[k] + a.heights[k - 1];
            // ARBOR3 lists a start diameter and then each step's end diameter,
            // so the k-th entry is where step k starts.
            double r = a.diameters[k - 1] / 2.0;
            // A step narrower than what lies below it is hidden from the work, so radii never
            // decrease upward: a shank radius of 10 under steps of 8 and 15 gives 10, 10, 15.
            p.arborStepRadius[k] = std::max(p.arborStepRadius[k - 1], r);
            p.arborStepRadiusSq[k] = p.arborStepRadius[k] * p.arborStepRadius[k];
        }
        p.arborTopHeight = p.arborStepHeight[n + 1];
        if (a.kind == ARBOR_KIND_ARBOR3 && n > 0) {
            p.arborRadius = std::max(p.arborStepRadius[n], a.diameters[n] / 2.0);
            // Slot n + 1 holds the end of the last cone. The step count is capped at 10, so this
            // reaches at most slot 11, the last one.
            p.arborStepRadius[n + 1] = p.arborRadius;
            p.arborStepRadiusSq[n + 1] = p.arborRadius * p.arborRadius;
        } else {
            p.arborRadius = p.arborStepRadius[n];
        }
        p.arborLimitSq = p.arborRadius * p.arborRadius;
    }

    const AttachmentRecord& at = ct.attachment;
    if (gCutContext.machineAttachments && at.kind != 0) {
        const int count = std::clamp(at.stepCount, 0, ATTACHMENT_STEP_MAX);
        p.attachmentHalfWidth[0] = p.arborRadius;
        p.attachmentStepHeight[0] = p.arborTopHeight;
        for (int k = 1; k <= count; ++k) {
            p.attachmentHalfWidth[k] = at.widths[k - 1] / 2.0;
            p.attachmentStepHeight[k] = p.attachmentStepHeight[k - 1] + at.heights[k - 1];
        }
        p.attachmentOuterHalfWidth = p.attachmentHalfWidth[count];
    }
}

}  // namespace

int ArborStepCountOf(int stepCount) { return std::clamp(stepCount, 0, kArborMaxSteps); }

int ArborStepLinear(int k) {
    // Zone k belongs to step k - 1, whose entry is at index k - 2: zone 2 reads divisions[0].
    // Zones outside the range count as not linear.
    if (k < 2 || k > kArborMaxSteps + 1) return 0;
    return gCurrentTool.arbor.divisions[k - 2];
}

void BuildCuttingProfile(double shankDiameter) {
    // Must come first, as the attachment stage reads machineAttachments from gCutContext. The
    // profile is then updated in place, not cleared, so fields of zones this tool lacks keep their
    // earlier values.
    TakeCutInputs();
    ToolProfile& p = gToolProfile;
    BuildBottomAndCorner(p, gCurrentTool.tool);
    BuildShank(p, gCurrentTool, shankDiameter);
    BuildArborAndAttachment(p, gCurrentTool);
}

void ComputeClearanceRadii() {
    ToolProfile& p = gToolProfile;
    const double pitch = gStockGrid.pitch;
    const double q = gStockGrid.cellArea * 0.25;
    TakeCutInputs();
    const CutContext& s = gCutContext;
    const double Rc = p.cuttingRadius;

    if (gFastEngine) {
        // The fast engine overrides every setting; after it, an optimising run forces the pitch
        // clearance whatever mode is set.
        p.toolClearance = 0;
    } else if (gOptimisingRun || s.toolClearanceMode == CLEARANCE_FROM_PITCH) {
        p.toolClearance = GrowByPitch(Rc, pitch, q) - Rc;
    } else if (s.toolClearanceMode == CLEARANCE_VALUE) {
        p.toolClearance = s.toolClearance;
    } else {
        p.toolClearance = 0;
    }
    p.toolClearanceRadius = Rc + p.toolClearance;

    const int kind = gCurrentTool.length.kind;
    // Leaves the grown radii and arbor step 0 untouched; only the tool clearance above is updated.
    if (kind == LENGTH_KIND_NONE) return;
    // For these length types the radii pass through ungrown, so both growths come out zero.
    const bool keepRadii = s.lengthType == 3 || s.lengthType == 4;
    auto grow = [&](double r) { return keepRadii ? r : GrowByPitch(r, pitch, q); };
    p.grownCuttingRadius = grow(Rc);
    p.cuttingGrowth = p.grownCuttingRadius - Rc;
    if (IsLength3Kind(kind)) {
        p.grownNeckRadius = grow(p.neckRadius);
        p.grownShankRadius = grow(p.shankRadius);
        p.neckGrowth = p.grownNeckRadius - p.neckRadius;
    } else if (IsLength2Kind(kind)) {
        p.grownShankRadius = grow(p.shankRadius);
        // This kind has no neck of its own, so the neck fields repeat the cutting radius.
        p.grownNeckRadius = p.grownCuttingRadius;
        p.neckGrowth = p.cuttingGrowth;
    } else {
        p.grownNeckRadius = p.grownShankRadius = p.grownCuttingRadius;
        p.neckGrowth = p.cuttingGrowth;
    }
    p.grownCuttingRadiusSq = p.grownCuttingRadius * p.grownCuttingRadius;
    p.grownNeckRadiusSq = p.grownNeckRadius * p.grownNeckRadius;
    p.grownShankRadiusSq = p.grownShankRadius * p.grownShankRadius;
    if (gCurrentTool.arbor.defined) {
        // Replaces the ungrown shank radius stored by BuildArborAndAttachment, so that the arbor
        // zones start where the grown shank ends.
        p.arborStepRadius[0] = p.grownShankRadius;
        p.arborStepRadiusSq[0] = p.grownShankRadiusSq;
    }
}

double SolveOvalCornerTangent(double a, double b, double R, double D) {
    const double h = D / 2;
    const double lo = h - R;
    Complex roots[4];
    // A slot the solver leaves unwritten stays NaN and fails both comparisons below.
    for (Complex& z : roots) z = Complex{NAN, 0};
    int count;
    if (a == b) {
        // Equal slopes of arc and ellipse at x, squared, give a quartic; for a circle it drops to
        // this quadratic and k below would divide by zero. With a = b = 10, R = 2, D = 16 the
        // roots are 7.5 and 5. Squaring let in the 5, and only 7.5 lies between 6 and 8.
        SolveQuadratic(R * R / (a * a) - 1, 2 * lo, -lo * lo, roots);
        count = 2;
    } else {
        const double k = 1 / (a * a - b * b);
        const double a4 = a * a * a * a;
        SolveQuartic(1, -2 * lo, R * R * b * b * k + lo * lo - a4 * k, 2 * a4 * lo * k, -a4 * lo * lo * k, roots);
        count = 4;
    }
    for (int n = 0; n < count; ++n) {
        const double x = roots[n].re;
        if (x > lo && x < h) return x;
    }
    return 0;
}

float GrowDiameterByClearance(float d) {
    TakeCutInputs();
    const CutContext& s = gCutContext;
    if (s.arborClearanceMode == CLEARANCE_VALUE) return static_cast<float>(d + 2 * s.arborClearance);
    if (s.arborClearanceMode == CLEARANCE_FROM_PITCH) {
        const double p = gStockGrid.pitch;
        const double r = d / 2.0 + p;
        // The same far-corner growth as GrowByPitch, applied to the radius and doubled: diameter
        // 20 at pitch 1 gives 2 * sqrt(121.25), about 22.02.
        return static_cast<float>(2 * std::sqrt(r * r + (p / 2) * (p / 2)));
    }
    return d;
}
