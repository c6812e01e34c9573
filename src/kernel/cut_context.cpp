/*
 * Holds the records the cutters read and forwards their requests to the installed callbacks,
 * skipping null ones.
 */
#include "kernel/cut_context.h"

#include "kernel/cut_services.h"

CutMove gCutMove;
CutContext gCutContext;

// Restores the defaults declared in the header; the installed services stay in place.
void ResetCutContextGlobals() {
    gCutMove = CutMove{};
    gCutContext = CutContext{};
}

namespace {
CutServices gCutServices;
}

void SetCutServices(const CutServices& services) { gCutServices = services; }

void TakeCutInputs() {
    if (gCutServices.takeInputs != nullptr) gCutServices.takeInputs();
}

void ReturnCutArcSign() {
    if (gCutServices.returnArcSign != nullptr) gCutServices.returnArcSign();
}

void RefreshToolFigure(int pot) {
    if (gCutServices.refreshToolFigure != nullptr) gCutServices.refreshToolFigure(pot);
}
