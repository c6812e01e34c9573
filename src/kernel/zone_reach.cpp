/*
 * Works out how low the tool parts beyond the flute can come and switches off checks that cannot
 * fire at a position. ZonesFloorAboveTip gives one offset from the tip for the whole tool;
 * ZonesStayAbove adds the tip to the copy of it kept in the rule and compares the sum with a stock
 * height. ProveChecksOutOfReach uses that answer for the holder check and compares the flute's top
 * directly. The kept offset has to be filled before either of these is called.
 */
#include "kernel/zone_reach.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernel/cut_context.h"
#include "kernel/cutting_profile.h"
#include "kernel/height_queries.h"
#include "kernel/node_update.h"
#include "kernel/tool_records.h"

int gReachProofs = 1;

double ZoneMargin(double tip, double top) { return 1e-6 + 1e-12 * (std::fabs(tip) + std::fabs(top)); }

double ZonesFloorAboveTip(const NodeRule& R) {
    const ToolProfile& p = R.p;
    double floor = std::numeric_limits<double>::infinity();
    bool unknown = false;
    auto take = [&](double v) {
        // std::min would pass over a NaN and keep the old floor, so it is remembered apart and
        // makes the whole result NaN, which ZonesStayAbove answers with false.
        if (std::isnan(v)) unknown = true;
        else floor = std::min(floor, v);
    };
    // Each zone's height is linear in the radius over its part, so its ends
    // bound it.
    if (p.shankLimitSq > p.fluteLimitSq) {
        const double Rc = p.cuttingRadius, Rs = p.shankRadius;
        if (R.length3) {
            if (p.neckLimitSq > p.fluteLimitSq) {
                // With l2 = 50, Rc = 5, a neck radius of 8 inside Rs = 10 and a neck slope of 0.1,
                // the two ends are 50 and 50.3.
                const double end = std::min(p.neckRadius, Rs);
                take(R.l2);
                take(R.l2 + p.neckSlope * (end - Rc));
            }
            const double from = std::max(Rc, p.neckRadius);
            take(R.l2 + R.l3 + p.shankSlope * (from - p.neckRadius));
            take(R.l2 + R.l3 + p.shankSlope * (Rs - p.neckRadius));
        } else {
            take(R.l2);
            take(R.l2 + p.shankSlope * (Rs - Rc));
        }
    }
    if (R.arborDefined) {
        const int last = std::min(R.arborCount + 1, PROFILE_ARBOR_SLOTS - 1);
        for (int k = 1; k <= last; ++k) take(p.arborStepHeight[k]);
    }
    if (R.attachmentCheck) {
        for (int k = 0; k < R.attachmentCount && k < PROFILE_ATTACHMENT_SLOTS; ++k) take(p.attachmentStepHeight[k]);
    }
    return unknown ? std::numeric_limits<double>::quiet_NaN() : floor;
}

bool ZonesStayAbove(const NodeRule& R, double tip, double top) {
    const double floor = R.zonesFloorAboveTip;
    if (floor == std::numeric_limits<double>::infinity()) return true;
    return tip + floor > top + ZoneMargin(tip, top);  // false for a value not a number
}

void ProveChecksOutOfReach(NodeRule& R) {
    if (!gReachProofs) return;
    const double top = MoveReachCeiling();
    const int level = R.arborLevel;
    if ((level == ARBOR_CHECK_CUT || level == ARBOR_CHECK_YES || level == ARBOR_CHECK_STOP) &&
        ZonesStayAbove(R, R.tip, top))
        R.arborLevel = ARBOR_CHECK_NO;
    // A node cut trips the check only above the flute's top, a float like
    // the node heights: no node within reach is.
    if ((R.heightCheck == TOOL_CHECK_YES || R.heightCheck == TOOL_CHECK_STOP) && top <= R.lengthLimitZ)
        R.heightCheck = TOOL_CHECK_NO;
}
