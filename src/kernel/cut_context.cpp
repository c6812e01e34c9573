#include "kernel/cut_context.h"

CutMove gCutMove;
CutContext gCutContext;

void ResetCutContextGlobals() {
    gCutMove = CutMove{};
    gCutContext = CutContext{};
}
