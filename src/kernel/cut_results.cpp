/*
 * Defines the records cutting reports into, with a full reset and a partial clearing between
 * positions.
 */
#include "kernel/cut_results.h"

CutResult gCutResult;
ContactRecord gContact;
ToolRequirement gToolRequirement;
DirtyRect gDirtyRect;
PeakFilter gPeakFilter;

void ResetCutResultGlobals() {
    gCutResult = CutResult{};
    gContact = ContactRecord{};
    gToolRequirement = ToolRequirement{};
    gDirtyRect = DirtyRect{};
    gPeakFilter = PeakFilter{};
}

void ClearCutResultForPosition() {
    gCutResult.arborHit = 0;
    gCutResult.taperHit = 0;
    gCutResult.lengthHit = 0;
    gCutResult.chipHit = 0;
    gCutResult.attachmentHit = 0;
    gCutResult.contact = CONTACT_NONE;
    gCutResult.materialRemoved = 0;
    gCutResult.removedVolume = 0;
    gCutResult.removedMoment = 0;
    // With -1 the next code cut becomes the summary; 0 would stay mixed.
    gCutResult.cutDirectionSummary = -1;
    gContact.minRadius = 100000.0;
    gContact.maxRadius = 0;
}

// The inverted limits let the first on-screen point set all four edges.
void ResetDirtyRect() { gDirtyRect = DirtyRect{}; }
