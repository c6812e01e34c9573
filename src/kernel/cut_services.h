// The services the run lends the cutters, installed at start-up: one copies
// the run's records into gCutMove and gCutContext, and is called as every cut
// and query begins, so that each reads the block, positions and view of that
// moment; one gives an arc's normalised sign back to the interpreter's block.
#pragma once

struct CutServices {
    void (*takeInputs)() = nullptr;
    void (*returnArcSign)() = nullptr;
};

void SetCutServices(const CutServices& services);

// Fills gCutMove and gCutContext through the installed service (nothing
// without one).
void TakeCutInputs();

// Hands gCutMove's arc radii and directions back through the installed service.
void ReturnCutArcSign();
