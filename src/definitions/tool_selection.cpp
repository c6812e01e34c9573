/*
 * Copies a pot's records from the tool table into gCurrentTool, adds the machine's attachment,
 * grows the holder parts by the clearance and has the cutting profile built. Growth works on the
 * copies, so the table keeps its nominal sizes and a pot can be selected again with another
 * clearance. A pot that is not defined stops the work early, with the previous length, arbor and
 * profile still in place.
 */
#include "definitions/tool_selection.h"

#include <algorithm>

#include "definitions/machine_table.h"
#include "definitions/tool_table.h"
#include "definitions/settings.h"
#include "kernel/current_tool.h"
#include "kernel/cut_services.h"
#include "kernel/cutting_profile.h"
#include "kernel/stock_grid.h"

namespace {

// Copies the machine's initial attachment. An attachment number outside the
// table means no attachment rather than a read past it.
void TakeInitialAttachment(CurrentTool& ct, ToolProfile& p) {
    if (gMachine.attachmentCount <= 0) {
        ct.attachment = AttachmentRecord{};
    } else {
        const int number = gMachine.initialAttachment;
        ct.attachment = (number >= 0 && number < ATTACHMENT_COUNT) ? gAttachments[number] : AttachmentRecord{};
    }
    // A tool without a length item carries no attachment either.
    if (ct.length.kind == LENGTH_KIND_NONE) ct.attachment.kind = 0;
    if (gMachine.attachmentCount > 0 && ct.attachment.kind != 0) {
        const int count = std::clamp(ct.attachment.stepCount, 0, ATTACHMENT_STEP_MAX);
        // Taken before GrowByArborClearance runs, so the display gets the nominal size: a width of
        // 30 gives 15.
        for (int k = 1; k <= count; ++k) p.attachmentDisplayHalfWidth[k - 1] = ct.attachment.widths[k - 1] * 0.5;
    }
    ct.attachmentCheck = gDefineSettings.arborLevel != 0 && gMachine.attachmentCount > 0 && ct.attachment.kind != 0;
}

// Grows the shank, arbor and attachment by the arbor clearance; returns the
// shank diameter this profile uses.
double GrowByArborClearance(CurrentTool& ct, double clearancePitch) {
    double shank = ct.length.shankDiameter;
    const DefineSettings& s = gDefineSettings;
    // Written as a negation so that a NaN pitch also means no growth.
    if (!(clearancePitch > 0) || s.arborClearanceMode == CLEARANCE_NONE) return shank;
    // The grown shank is only returned; ct.length keeps the nominal diameter. Other length kinds
    // return it unchanged.
    if (ct.length.kind == LENGTH_KIND_LENGTH2 || ct.length.kind == LENGTH_KIND_LENGTH3)
        shank = GrowDiameterByClearance(ct.length.shankDiameter);
    if (ct.arbor.defined) {
        const int n = ArborStepCountOf(ct.arbor.stepCount);
        // ARBOR3 steps have a diameter at both ends, so 2 steps use 3 diameters.
        const int diameters = ct.arbor.kind == ARBOR_KIND_ARBOR3 && n > 0 ? n + 1 : n;
        for (int k = 0; k < diameters; ++k) ct.arbor.diameters[k] = GrowDiameterByClearance(ct.arbor.diameters[k]);
    }
    if (gMachine.attachmentCount > 0) {
        const int count = std::clamp(ct.attachment.stepCount, 0, ATTACHMENT_STEP_MAX);
        // The clearance applies on both sides of a width: with a clearance of 0.5 a width of 40
        // becomes 41.
        const double grow = s.arborClearanceMode == CLEARANCE_VALUE ? 2 * s.arborClearance : 2 * clearancePitch;
        for (int k = 0; k < count; ++k) ct.attachment.widths[k] = static_cast<float>(ct.attachment.widths[k] + grow);
    }
    return shank;
}

void TakeOptimisedFeeds(CurrentTool& ct) {
    const OptFeedTable& f = ct.optFeed;
    if (f.present[OPT_F_A]) {
        const int pairs = std::clamp(f.pairCount[OPT_F_A], 0, kOptFeedMaxPairs);
        ct.optFeedStart = f.values[OPT_F_A][0];
        // values[0] is the starting feed and pair i stores its feed in values[i + 1], so this is
        // the feed of the last pair. Without pairs it equals the start.
        ct.optFeedMax = f.values[OPT_F_A][pairs];
    } else {
        ct.optFeedStart = 50.0f;
        ct.optFeedMax = std::max({gMachine.maxFeedrate[0], gMachine.maxFeedrate[1], gMachine.maxFeedrate[2]});
    }
}

}  // namespace

void SelectTool(int pot, int refreshDisplay, double clearancePitch) {
    CurrentTool& ct = gCurrentTool;
    if (!IsToolPot(pot)) {
        ct.tool = ToolRecord{};
        return;
    }
    ct.tool = gToolTable.tools[pot];
    if (!ct.tool.defined) return;
    ct.length = gToolTable.lengths[pot];
    ct.arbor = gToolTable.arbors[pot];
    ct.optFeed = gToolTable.optFeeds[pot];

    const float shift = gToolTable.shifts[pot];
    // The marker counts only in pot 0; in a magazine pot the same number is an ordinary shift.
    ct.shift = (pot == 0 && shift == kNoShiftMarker) ? 0.0f : shift;
    // A pen outside the code table (a plug-in may give any number) keeps the
    // current pen, as a negative pen of pot 0 does.
    const int pen = gToolTable.pens[pot];
    if (pen >= 0 && pen < static_cast<int>(PAINT_PEN_CODES.size())) {
        ct.pen = pen;
        ct.penCode = PAINT_PEN_CODES[pen];
    }

    // Must come before TakeInitialAttachment, which already writes the display widths into the new
    // profile.
    gToolProfile = ToolProfile{};
    TakeInitialAttachment(ct, gToolProfile);
    const double shank = GrowByArborClearance(ct, clearancePitch);
    BuildCuttingProfile(shank);
    TakeOptimisedFeeds(ct);
    if (refreshDisplay) RefreshToolFigure(pot);
    if (pot > 0) ct.temporary = 0;
    ComputeClearanceRadii();
}

