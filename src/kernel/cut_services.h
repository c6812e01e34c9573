// The services the run lends the cutters, installed at start-up: one copies
// the run's records into gCutMove and gCutContext, and is called as every cut
// and query begins, so that each reads the block, positions and view of that
// moment; one gives an arc's normalised sign back to the interpreter's block;
// one builds the tool display's figure of a tool just selected.
#pragma once

struct CutServices {
    void (*takeInputs)() = nullptr;
    void (*returnArcSign)() = nullptr;
    void (*refreshToolFigure)(int pot) = nullptr;
};

void SetCutServices(const CutServices& services);

// Fills gCutMove and gCutContext through the installed service (nothing
// without one).
void TakeCutInputs();

// Hands gCutMove's arc radii and directions back through the installed service.
void ReturnCutArcSign();

// Builds the tool display's figure of pot's tool through the installed service.
void RefreshToolFigure(int pot);
