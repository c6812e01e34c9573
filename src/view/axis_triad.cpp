#include "view/axis_triad.h"

#include "shell/program_modes.h"

int gDrawViewAxisTriadCalls = 0;

// Counted only until the overlays land.
void DrawViewAxisTriad(HDC /*dc*/) {
  if (gBatchMode) return;
  ++gDrawViewAxisTriadCalls;
}

void ResetAxisTriadGlobals() { gDrawViewAxisTriadCalls = 0; }
