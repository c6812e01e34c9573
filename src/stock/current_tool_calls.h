// The kernel service the grid readers call when a file brings a new pitch:
// the current tool's cutting profile is rebuilt for it. Declared here until
// the kernel's current-tool header is on hand; the kernel owns the behaviour.
#pragma once

void SelectTool(int pot, int refreshDisplay, double clearancePitch);
