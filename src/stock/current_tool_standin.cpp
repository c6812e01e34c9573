// Stand-in for the kernel's tool selection until it lands: the grid readers
// only need the call to exist.
#include "stock/current_tool_calls.h"

void SelectTool(int /*pot*/, int /*refreshDisplay*/, double /*clearancePitch*/) {}
