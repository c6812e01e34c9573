#include "stock/hand_tools.h"

// Arrives with the hand tools; until then a stroke paints nothing.
void ApplyPaintHandTool(HWND /*hwnd*/, float /*width*/) {}
